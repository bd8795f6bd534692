/*
 * Runs a real main window inside a test process and drives it the way a user would, with clicks,
 * keys and field texts. Before each test, init builds a fixed world of clock, locale, settings
 * folder and temporary folder; Start then creates the form on it, and cleanup takes everything
 * down again. The form and the tests share now_ and locale_, which the form reaches through
 * callbacks, so a test can change them while the window is open. Modal dialogs are answered from a
 * timer, and cleanup fails the test if it left any of their texts untaken.
 */
#include "ui/tests/window_test.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <utility>

#include "runtime/process_locale.h"
#include "runtime/tests/locale_test_support.h"
#include "storage/settings_file.h"
#include "ui/reminder_tray.h"

namespace qor::test {

const QString kSettingsFile = QString::fromLatin1(qor::kSettingsFileName);

const QStringList kAbout = {
    QStringLiteral("qor rarorozozarezurev - Marschzeitrechner v0.4b"),
    QString(),
    QString(),
    QStringLiteral("in Form von Rohstoffen an eine meiner Burgen immer"),
    QStringLiteral("willkommen ;)"),
    QString(),
    QStringLiteral("Bei weiteren Ideen oder Bugs einfach kurz ne email an"),
    QStringLiteral("die Adresse im Projekt-Repository, ich kümmer mich dann drum :)"),
};

// The literal is split after \xFC because a hex escape swallows every hex digit that follows, and
// the "d" of "dwacht" is one. The byte is a Latin-1 "ü", so this text is not valid UTF-8.
const QByteArray kTwoCastlesThreeTargets =
    "[Burgen]\r\n01=512:388:Nordburg:3:0:1\r\n02=498:402:S\xFC"
    "dwacht:2:2:0\r\n\r\n[Recent]\r\n01=530:377\r\n02=100:200\r\n03=7:8\r\n";

// Call it before the QApplication is constructed, since the platform plugin is chosen and set up
// there. A later UseOffscreenScreen call, still before that point, replaces the screen size set
// here.
void UseFixedPlatformAndLocale() {
    UseOffscreenScreen(1280, 1024);
    qputenv("LC_ALL", "de_DE.UTF-8");
}

void UseOffscreenScreen(int width, int height) {
    // The platform reads its screens from a file, for the life of the
    // program. Its options are separated by colons: the file is named
    // relative to the current directory, without a drive letter, so it lies
    // in a folder there (removed at the end).
    static QTemporaryDir dir(QDir::current().filePath(QStringLiteral("qor-screens-XXXXXX")));
    const QString path =
        QDir::current().relativeFilePath(dir.filePath(QStringLiteral("screens.json")));
    // The folder is static, so a second call reopens the same file, and WriteOnly truncates it:
    // the last size wins.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    file.write(QStringLiteral(R"({"windowFrameMargins": true, "screens": [{"name": "Screen",
        "x": 0, "y": 0, "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96,
        "dpr": 1}]})")
                   .arg(width)
                   .arg(height)
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
}

QStringList Rows(const QAbstractItemModel *model) {
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        rows << model->data(model->index(row, 0), Qt::EditRole).toString();
    }
    return rows;
}

qor::LocaleSettings German() {
    return qor::test_locales::GermanDottedSettings();
}

qor::DateTime At(const char *germanText) {
    return qor::ReadDateTime(germanText, German(), 2000);
}

QStringList Lines(const QPlainTextEdit *memo) {
    const QString text = memo->toPlainText();
    // Splitting an empty string would give a list with one empty line, so an empty memo is handled
    // apart.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// ---- DialogAnswerer ---------------------------------------------------------

DialogAnswerer::DialogAnswerer(Closer closer) : closer_(std::move(closer)) {
    // A zero timer fires whenever an event loop has nothing else to do, including the nested loop
    // of a modal dialog's exec(). That is how a dialog gets answered while the test is still
    // blocked inside the click that opened it.
    connect(&timer_, &QTimer::timeout, this, [this] { Answer(); });
    timer_.start(0);
}

QStringList DialogAnswerer::Take() {
    // Taking the texts also empties the list, so each is reported once and cleanup sees just those
    // no test asked for.
    return std::exchange(seen_, {});
}

void DialogAnswerer::Answer() {
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    auto *box = qobject_cast<QMessageBox *>(modal);
    // The timer can find the same dialog many times before it closes, so its text is noted only
    // when the modal widget differs from the last one.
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
    // The closer gets 20 tries at a message box. The 21st pass notes that the box would not close
    // and falls through to accept(), as later passes do without a further note, so a closer that
    // does nothing cannot hang the test.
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

namespace {

// QDir::tempPath() depends on TMPDIR on Unix and on TMP or TEMP on Windows, so all three are
// redirected.
const char *const kTemporaryVariables[] = {"TMPDIR", "TMP", "TEMP"};

}  // namespace

QString WindowTest::TemporaryFolder() const {
    return temporary_->path();
}

void WindowTest::init() {
    // The window's clock has no lead and shows UTC, a zone without changes,
    // until a test gives it another: it never reads the process's zone.
    clock_ = qor::GameClock([this] { return now_; }, 0, qor::FixedZone(0));
    // Needs clock_ to be set already, because SetNow works with its zone and lead.
    SetNow(kStartTime);
    locale_ = German();
    oldDir_ = QDir::currentPath();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    temporary_ = std::make_unique<QTemporaryDir>();
    QVERIFY(temporary_->isValid());
    oldTemporary_.clear();
    for (const char *name : kTemporaryVariables) {
        // qgetenv returns an empty array both for an unset variable and for an empty one; the
        // optional keeps them apart, so cleanup can unset or restore correctly.
        oldTemporary_.append(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                             : std::nullopt);
        qputenv(name, QDir::toNativeSeparators(temporary_->path()).toLocal8Bit());
    }
    // The settings path is a relative name, so this puts the settings file of each test in a fresh
    // folder.
    QVERIFY(QDir::setCurrent(dir_->path()));
    answerer_ = std::make_unique<DialogAnswerer>();
}

void WindowTest::UseCloser(DialogAnswerer::Closer closer) {
    // Replacing the answerer would discard texts it has noted, so any that are still untaken fail
    // the test here, and the old answerer stays.
    const QStringList seen = answerer_->Take();
    QVERIFY2(seen.isEmpty(), qPrintable(seen.join(QLatin1Char('\n'))));
    answerer_ = std::make_unique<DialogAnswerer>(std::move(closer));
}

void WindowTest::cleanup() {
    // The window closes while the answerer still runs, so a dialog opened by closing is answered
    // and noted too.
    Close();
    const QStringList unexpected = answerer_ != nullptr ? answerer_->Take() : QStringList();
    answerer_.reset();
    // Leave the folder before deleting it: Windows does not remove a process's current directory.
    QDir::setCurrent(oldDir_);
    dir_.reset();
    for (int i = 0; i < oldTemporary_.size(); ++i) {
        if (oldTemporary_[i]) {
            qputenv(kTemporaryVariables[i], *oldTemporary_[i]);
        } else {
            qunsetenv(kTemporaryVariables[i]);
        }
    }
    temporary_.reset();
    // This check comes last because a failing QVERIFY returns at once and would skip the restoring
    // above.
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
}

TForm1::Services WindowTest::Services() {
    return {.clock = clock_,
            .localeSource = [this] { return locale_; },
            .settingsPath = qor::kSettingsFileName};
}

void WindowTest::Create(std::optional<QByteArray> settings) {
    // No value leaves the folder without a settings file, while an empty array creates an empty
    // one. The file object ends with this block, so the data is written out before the form is
    // created.
    if (settings) {
        QFile file(kSettingsFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(*settings), settings->size());
    }
    form_ = std::make_unique<TForm1>(Services());
}

void WindowTest::Start(std::optional<QByteArray> settings) {
    Create(std::move(settings));
    // A failed check in Create returns only from Create, so the form may be missing here.
    if (form_ != nullptr) form_->show();
}

void WindowTest::SetNow(const char *germanText) {
    // The computer's clock as the game's clock without its lead shows it.
    const qor::ZonedTime local = qor::ResolveLocal(clock_.Zone(), At(germanText));
    // With a lead of 60000 ms, "15.12.2021 10:00:00" sets now_ to one minute before that local
    // time. SetGameClock does not adjust now_, so set lead and zone first, then the time.
    now_ = qor::Instant{qor::InstantOf(local).value().ms - clock_.LeadMs()};
}

void WindowTest::SetNowAt(qor::Instant computerClock) {
    now_ = computerClock;
}

void WindowTest::SetGameClock(std::int64_t leadMs, qor::SharedZone zone) {
    clock_.Set(leadMs, std::move(zone));
}

void WindowTest::ChangeLocale(const qor::LocaleSettings &settings) {
    // The new locale must be in place before the event goes out: sendEvent delivers it at once,
    // and localeSource reads locale_ when called.
    locale_ = settings;
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(form_.get(), &change);
}

void WindowTest::Close() {
    // Destroying a widget sends it no close event, so close() comes first to let the form's
    // closing code run. A second call finds no form and does nothing.
    if (form_ != nullptr) form_->close();
    form_.reset();
}

QByteArray WindowTest::StopAndReadFile() {
    // Closing first lets the file include whatever the form writes on its way out.
    Close();
    QFile file(kSettingsFile);
    if (!file.open(QIODevice::ReadOnly)) return "<no file>";
    return file.readAll();
}

QLineEdit *WindowTest::E(const char *name) {
    return W<QLineEdit>(QString::fromLatin1(name));
}

QString WindowTest::Text(const char *name) {
    return E(name)->text();
}

void WindowTest::Set(const char *name, const QString &text) {
    E(name)->setText(text);
}

void WindowTest::Click(const char *name) {
    auto *button = W<QAbstractButton>(QString::fromLatin1(name));
    // The control's tab page must be in front, or the click would go to a hidden widget.
    ShowPage(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

void WindowTest::Key(const char *name, Qt::Key key) {
    auto *widget = W<QWidget>(QString::fromLatin1(name));
    ShowPage(widget);
    QTest::keyClick(widget, key);
}

void WindowTest::Check(const char *name) {
    // setChecked emits toggled but not clicked, and needs no visible page.
    W<QAbstractButton>(QString::fromLatin1(name))->setChecked(true);
}

QComboBox *WindowTest::Combo(const char *name) {
    return W<QComboBox>(QString::fromLatin1(name));
}

QListView *WindowTest::List(const char *name) {
    return W<QListView>(QString::fromLatin1(name));
}

void WindowTest::ClickRow(const char *name, int row) {
    QListView *list = List(name);
    ShowPage(list);
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    // A row outside the model gives an invalid index and so an empty rectangle; the test fails
    // here instead of clicking somewhere else.
    QVERIFY(rect.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

QStringList WindowTest::Report() {
    return Lines(W<QPlainTextEdit>(QStringLiteral("Memo1")));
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

QStringList WindowTest::StartAndUpgradeFields() {
    return {Text("Edit1"), Text("Edit2"), Text("Edit5"), Text("Edit12"), Text("Edit13")};
}

QStringList WindowTest::EditorFields() {
    return {Text("Edit14"), Text("Edit15"), Text("Edit16"),
            Text("Edit17"), Text("Edit18"), Text("Edit19")};
}

void WindowTest::SetEditor(const QStringList &fields) {
    const char *names[] = {"Edit14", "Edit15", "Edit16", "Edit17", "Edit18", "Edit19"};
    // value(i) gives an empty string past the end of the list, so {"1", "2"} fills Edit14 and
    // Edit15 and clears the other four.
    for (int i = 0; i < 6; ++i) Set(names[i], fields.value(i));
}

ReminderTray *WindowTest::Reminders() {
    return W<ReminderTray>(QStringLiteral("ReminderTray"));
}

QStringList WindowTest::MenuEntries() {
    QStringList entries;
    for (const QAction *action : Reminders()->Menu()->actions()) entries << action->text();
    return entries;
}

void WindowTest::PrepareMarch(const QString &targetX, const QString &targetY) {
    Set("Edit1", "10");
    Set("Edit2", "10");
    Set("Edit3", targetX);
    Set("Edit4", targetY);
    Check("CheckBox1");
}

void WindowTest::ArriveAtTen() {
    Check("RadioButton1");
    Set("Edit6", "15.12.2021 10:00:00");
    Click("Button2");
}

QWidget *WindowTest::PageOf(QWidget *widget) {
    // The search starts with the widget itself and ends in null when no ancestor is a page;
    // ShowPage then changes nothing.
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
    // indexOf gives -1 for a widget on no page. Unlike ShowPage, which switches directly, this
    // goes through a real click on the tab, and only if another page is in front.
    if (index < 0 || index == pages->currentIndex()) return;
    QTabBar *bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

void WindowTest::ControlMissing(const QString &name) {
    // qFatal ends the whole test program, not just the current test function.
    qFatal("no control %s", qPrintable(name));
}

}  // namespace qor::test
