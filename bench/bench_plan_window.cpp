// Figures for the attack plan's window in the real main window: opening it,
// filling it from 10,000 castles ("Alle Burgen", the table shown and the
// reminders set), and one second of countdown, of which only the rows shown
// are told anew. Runs in a temporary directory on the offscreen platform.
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "runtime/datetime.h"
#include "runtime/tests/locale_test_support.h"
#include "ui/Unit1.h"

int main(int argc, char *argv[]) {
    // A platform given from outside is kept. The variable has to be set before QApplication is
    // built, since Qt picks its platform plugin there.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir dir;
    // Moving into the temporary directory comes before any file access, so the relative name
    // qor.ini below lands there and disappears with dir.
    if (!dir.isValid() || !QDir::setCurrent(dir.path())) return 1;
    constexpr int kCastles = 10000;
    QByteArray ini = "[Burgen]\r\n";
    for (int i = 0; i < kCastles; ++i) {
        // Gives each castle its own coordinates within 0 to 99: i = 1234 becomes 34:12. Every line
        // has the same key, 01.
        ini += "01=" + QByteArray::number(i % 100) + ":" + QByteArray::number(i / 100) +
               ":Burg:3:10:1\r\n";
    }
    {
        // The inner block ends the life of file, which flushes and closes it before the form is
        // built.
        QFile file(QStringLiteral("qor.ini"));
        if (!file.open(QIODevice::WriteOnly) || file.write(ini) != ini.size()) return 1;
    }
    const qor::LocaleSettings german = qor::test_locales::GermanDottedSettings();
    // The form's clock reads this variable by reference, so changing it later moves the form's
    // time.
    qor::DateTime now = qor::ReadDateTime("28.12.9998 08:00:00", german, 9998);
    TForm1 form([&now] { return now; }, [&german] { return german; });
    form.show();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    // The plan's window is looked up only after the trigger, as it is built at first use.
    form.findChild<QAction *>(QStringLiteral("PlanAction"))->trigger();
    auto *plan = form.findChild<QWidget *>(QStringLiteral("PlanWindow"));
    QCoreApplication::processEvents();
    const double openMs = timer.nsecsElapsed() / 1e6;

    plan->findChild<QLineEdit *>(QStringLiteral("PlanTargetX"))->setText(QStringLiteral("50"));
    plan->findChild<QLineEdit *>(QStringLiteral("PlanTargetY"))->setText(QStringLiteral("50"));
    plan->findChild<QLineEdit *>(QStringLiteral("PlanArrival"))
        ->setText(QStringLiteral("30.12.9998 20:00:00"));
    auto *table = plan->findChild<QTableView *>(QStringLiteral("PlanTable"));
    QAbstractItemModel *model = table->model();
    int cellsAsked = 0;
    timer.restart();
    plan->findChild<QPushButton *>(QStringLiteral("PlanFill"))->click();
    // repaint() draws at once, where update() would only queue the drawing, so painting the table
    // counts towards fillMs.
    table->viewport()->repaint();
    const double fillMs = timer.nsecsElapsed() / 1e6;

    int changedRows = 0;
    int changedColumns = 0;
    // Connected only after the fill, so that its signals are not counted. Rows add up over several
    // signals, while the column count is that of the last one.
    QObject::connect(model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex &first, const QModelIndex &last) {
                         changedRows += last.row() - first.row() + 1;
                         changedColumns = last.column() - first.column() + 1;
                     });
    // A DateTime counts days, so one second is 1/86400.
    now += 1.0 / 86400;
    QElapsedTimer tick;
    tick.start();
    // Ends after the first pass that reports changed rows, or after 3 seconds without one; the
    // figure printed is then 0.
    while (changedRows == 0 && tick.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    (void)cellsAsked;
    std::printf("== The attack plan's window (%d castles, offscreen)\n", kCastles);
    std::printf("opening the window (built at first use)   %8.1f ms\n", openMs);
    std::printf("Alle Burgen: filled, shown, reminders set   %8.1f ms (%d rows)\n", fillMs,
                model->rowCount());
    std::printf("one second of countdown: rows told anew     %8d of %d, %d column(s)\n",
                changedRows, model->rowCount(), changedColumns);
    plan->close();
    form.close();
    return 0;
}
