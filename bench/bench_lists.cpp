// Figures for lists with very long entries: repainting the two lists and
// opening the two drop-down lists, with twelve castles and a target of 200,000
// characters each. Runs the real window in a temporary directory.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "ui/Unit1.h"
#include "ui/prepare_application.h"

namespace {

// Climbs from the widget through its parents to the first one whose object name starts with
// "TabSheet" and makes that the current page. If none is found, the page stays as it is. Pending
// events are handled either way, so the switch is finished before a caller starts its timer.
void ShowPageOf(TForm1 &form, QWidget *widget) {
    while (widget != nullptr && !widget->objectName().startsWith(QStringLiteral("TabSheet"))) {
        widget = widget->parentWidget();
    }
    if (widget != nullptr) {
        form.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentWidget(widget);
    }
    QCoreApplication::processEvents();
}

// Sorts its own copy, so the caller's order stays. The list must not be empty; nine values give
// index 4, the fifth smallest.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char *argv[]) {
    // Has to come before QApplication is constructed, because the platform is chosen there. A
    // platform that is already set stays.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    PrepareApplication();
    QTemporaryDir dir;
    // The relative name qor.ini below resolves against this directory, so the change must come
    // before the file is written.
    if (!dir.isValid() || !QDir::setCurrent(dir.path())) return 1;

    const QByteArray name(200000, 'W');
    QByteArray ini = "[Burgen]\r\n";
    for (int i = 0; i < 12; ++i) ini += "01=1:2:" + name + ":0:0:0\r\n";
    ini += "\r\n[Recent]\r\n01=" + name + ":1\r\n";
    {
        // The block closes the file, which flushes it, before the window is built.
        QFile file(QStringLiteral("qor.ini"));
        if (!file.open(QIODevice::WriteOnly) || file.write(ini) != ini.size()) return 1;
    }

    constexpr int kRounds = 9;
    std::vector<double> repaints, popups;
    {
        // The window lives in a block of its own and is gone before the temporary directory is
        // removed.
        TForm1 form;
        form.show();
        QCoreApplication::processEvents();
        auto *castles = form.findChild<QListView *>(QStringLiteral("ListBox1"));
        auto *targets = form.findChild<QListView *>(QStringLiteral("ListBox2"));
        auto *castleChooser = form.findChild<QComboBox *>(QStringLiteral("ComboBox1"));
        auto *targetChooser = form.findChild<QComboBox *>(QStringLiteral("ComboBox2"));
        for (int round = 0; round < kRounds; ++round) {
            ShowPageOf(form, castles);
            QElapsedTimer timer;
            timer.start();
            // repaint() paints at once, where update() would only queue the work and leave it
            // outside the measured time.
            castles->viewport()->repaint();
            targets->viewport()->repaint();
            repaints.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);

            ShowPageOf(form, castleChooser);
            timer.start();
            for (QComboBox *chooser : {castleChooser, targetChooser}) {
                // Events are handled after the opening and again after the closing, so the work
                // both have queued counts too.
                chooser->showPopup();
                QCoreApplication::processEvents();
                chooser->hidePopup();
                QCoreApplication::processEvents();
            }
            popups.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::printf("== Lists with 13 entries of 200,000 characters, median of %d rounds\n", kRounds);
    std::printf("%-44s %8.2f ms\n", "repaint of both lists", Median(repaints));
    std::printf("%-44s %8.2f ms\n", "open and close of both drop-down lists", Median(popups));
    return 0;
}
