#include "ui/tests/window_test.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <utility>

#include "places/settings_file.h"

namespace qor::test {

const QString kSettingsFile = QString::fromLatin1(qor::kSettingsFileName);

void UseFixedPlatformAndLocale() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "de_DE.UTF-8");
}

QStringList Rows(const QAbstractItemModel *model) {
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        rows << model->data(model->index(row, 0)).toString();
    }
    return rows;
}

// ---- DialogAnswerer ---------------------------------------------------------

DialogAnswerer::DialogAnswerer(Closer closer) : closer_(std::move(closer)) {
    connect(&timer_, &QTimer::timeout, this, [this] { Answer(); });
    timer_.start(0);
}

QStringList DialogAnswerer::Take() {
    return std::exchange(seen_, {});
}

void DialogAnswerer::Answer() {
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    auto *box = qobject_cast<QMessageBox *>(modal);
    if (modal != current_) {
        current_ = modal;
        attempts_ = 0;
        QString text;
        if (box != nullptr) {
            text = box->text();
        } else {
            QStringList labels;
            for (const QLabel *label : modal->findChildren<QLabel *>()) labels << label->text();
            text = labels.join(QLatin1Char('|'));
        }
        seen_ << modal->objectName() + QStringLiteral(": ") + text;
    }
    if (box != nullptr && closer_) {
        if (++attempts_ <= 20) {
            closer_(*box);
            return;
        }
        if (attempts_ == 21)
            seen_ << QStringLiteral("box that would not close: ") + modal->objectName();
    }
    if (auto *dialog = qobject_cast<QDialog *>(modal)) {
        dialog->accept();
    } else {
        modal->close();
    }
}

// ---- WindowTest -------------------------------------------------------------

void WindowTest::SetUpWindow(DialogAnswerer::Closer closer) {
    oldDir_ = QDir::currentPath();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir::setCurrent(dir_->path()));
    answerer_ = std::make_unique<DialogAnswerer>(std::move(closer));
}

void WindowTest::TearDownWindow() {
    form_.reset();
    const QStringList unexpected = answerer_ != nullptr ? answerer_->Take() : QStringList();
    answerer_.reset();
    QDir::setCurrent(oldDir_);
    dir_.reset();
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
}

void WindowTest::Start(std::optional<QByteArray> settings) {
    if (settings) {
        QFile file(kSettingsFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(*settings), settings->size());
    }
    form_ = std::make_unique<TForm1>();
    form_->show();
}

QByteArray WindowTest::StopAndReadFile() {
    form_.reset();
    QFile file(kSettingsFile);
    if (!file.open(QIODevice::ReadOnly)) return "<no file>";
    return file.readAll();
}

QStringList WindowTest::ListRows(const QString &list) {
    return Rows(W<QListView>(list)->model());
}

QStringList WindowTest::ComboRows(const QString &chooser) {
    return Rows(W<QComboBox>(chooser)->model());
}

QList<int> WindowTest::SelectedRows(const QString &list) {
    QList<int> rows;
    for (const QModelIndex &index : W<QListView>(list)->selectionModel()->selectedRows()) {
        rows << index.row();
    }
    return rows;
}

QWidget *WindowTest::PageOf(QWidget *widget) {
    while (widget != nullptr && !widget->objectName().startsWith(QStringLiteral("TabSheet"))) {
        widget = widget->parentWidget();
    }
    return widget;
}

void WindowTest::ShowPage(QWidget *widget) {
    if (QWidget *page = PageOf(widget)) {
        W<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentWidget(page);
    }
}

void WindowTest::ClickPageTab(QWidget *widget) {
    auto *pages = W<QTabWidget>(QStringLiteral("PageControl1"));
    const int index = pages->indexOf(PageOf(widget));
    if (index < 0 || index == pages->currentIndex()) return;
    QTabBar *bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

void WindowTest::ControlMissing(const QString &name) {
    qFatal("no control %s", qPrintable(name));
}

}  // namespace qor::test
