#pragma once
// What every test of the main window shares: a fixed platform and locale, a
// clock that the test sets, a temporary working directory for the settings
// file, one answerer for the modal boxes, finding controls by object name,
// rows of lists, and switching pages.
//
// A test class derives from WindowTest, which sets up and tears down each
// test function in its init() and cleanup(), and ends its file with
// QOR_WINDOW_TEST_MAIN.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "runtime/datetime.h"
#include "runtime/game_clock.h"
#include "runtime/locale_settings.h"
#include "runtime/zone_rules.h"
#include "ui/Unit1.h"
#include "ui/prepare_application.h"

class QAbstractItemModel;
class QComboBox;
class QLineEdit;
class QListView;
class QMessageBox;
class QPlainTextEdit;
class QWidget;
class ReminderTray;

namespace qor::test {

// The settings file that the window reads at the start and writes at the end,
// in the current directory.
extern const QString kSettingsFile;

// The offscreen platform with one screen of 1280 x 1024 pixels, and a German
// C library locale for what reads it besides the window. Called before the
// application object exists.
void UseFixedPlatformAndLocale();

// The offscreen platform with one screen of width x height pixels whose
// windows have frames (of the size the platform gives them). Called before
// the application object exists.
void UseOffscreenScreen(int width, int height);

// The time of the window's clock at the start of each test. It lies in the
// past on purpose: a window that read the wall clock instead would find every
// departure of the tests too late.
inline constexpr const char *kStartTime = "15.12.2021 08:00:00";

// The German locale settings the window is given, the same on every platform
// and machine, and a whole date and time in it ("15.12.2021 09:15:00") as a
// DateTime.
qor::LocaleSettings German();
qor::DateTime At(const char *germanText);

// The entries of a model's rows, whole (the lists show the start of a long one).
QStringList Rows(const QAbstractItemModel *model);

// The lines of a memo; none for an empty one.
QStringList Lines(const QPlainTextEdit *memo);

// The title of the boxes that tell and of those that show a failure, before
// their text as DialogAnswerer keeps them.
inline const QString kNotice = QStringLiteral("qorNotice: ");
inline const QString kFailure = QStringLiteral("qorFailure: ");

// The about text on the castles page, line by line.
extern const QStringList kAbout;

// Two castles (one with an umlaut, stored as a single Windows-1252 byte) and three targets.
extern const QByteArray kTwoCastlesThreeTargets;

// Closes each modal box as soon as its event loop runs, and keeps it as
// "objectName: text" (a box that is no message box: the texts of its labels,
// joined by "|"). A test takes the boxes it expects; WindowTest fails on any
// box that nobody took.
class DialogAnswerer : public QObject {
  public:
    // How a message box is closed. Without one it is accepted. A box that a
    // closer has not closed after 20 tries, and any other dialog, is accepted
    // by force, so that no test hangs.
    using Closer = std::function<void(QMessageBox &box)>;

    explicit DialogAnswerer(Closer closer = {});
    QStringList Take();

  private:
    void Answer();

    Closer closer_;
    QTimer timer_;
    QStringList seen_;
    QPointer<QWidget> current_;
    int attempts_ = 0;
};

class WindowTest : public QObject {
    Q_OBJECT

  private slots:
    // A fresh temporary working directory and answerer.
    void init();
    // Closes the window, returns to the old directory and fails on any box
    // that the test did not take.
    void cleanup();

  protected:
    // Closes the boxes from now on with closer.
    void UseCloser(DialogAnswerer::Closer closer);

    // Sets the window's clock to a time the game's clock shows; it stays there
    // until set again. A time in the hour that comes twice is its first one.
    void SetNow(const char *germanText);
    // Sets the computer's clock to a point in time.
    void SetNowAt(qor::Instant computerClock);
    // The game clock's lead and zone, until the next test: UTC without a lead
    // by default. The window follows at once, as it shares the clock.
    void SetGameClock(std::int64_t leadMs, qor::SharedZone zone);
    // Gives the window other locale settings, as a change of the system's
    // locale would; they stay until the next test.
    void ChangeLocale(const qor::LocaleSettings &settings);

    // What the window is given: the test's clock and locale settings, and
    // the settings file in the temporary directory.
    TForm1::Services Services();
    // Writes the settings file (unless there is no content) and makes the
    // window; Start shows it too.
    void Create(std::optional<QByteArray> settings = std::nullopt);
    void Start(std::optional<QByteArray> settings = std::nullopt);
    // Closes the window as the program does (close(), which saves the lists),
    // then destroys it.
    void Close();
    // Closes the window and reads what it saved; "<no file>" without a file.
    QByteArray StopAndReadFile();

    // The control by its object name; ends the test program when there is none.
    template <class T>
    T *W(const QString &name) {
        T *widget = form_->findChild<T *>(name);
        if (widget == nullptr) ControlMissing(name);
        return widget;
    }
    QLineEdit *E(const char *name);
    QString Text(const char *name);
    void Set(const char *name, const QString &text);
    // Clicks the button, or presses the key on the widget, on its page.
    void Click(const char *name);
    void Key(const char *name, Qt::Key key);
    void Check(const char *name);
    QComboBox *Combo(const char *name);
    QListView *List(const char *name);
    void ClickRow(const char *name, int row);
    QStringList Report();  // the report's lines
    QStringList ListRows(const QString &list);
    QStringList ComboRows(const QString &chooser);
    QList<int> SelectedRows(const QString &list);

    // The tab page that holds the widget, or nullptr.
    static QWidget *PageOf(QWidget *widget);
    // Brings the widget's page to the front; ClickPageTab does it as a user would,
    // with a click on the page's tab.
    void ShowPage(QWidget *widget);
    void ClickPageTab(QWidget *widget);

    // The start's fields: Edit1, Edit2, Edit5, Edit12, Edit13.
    QStringList StartAndUpgradeFields();
    // The castle editor's six fields, Edit14 to Edit19.
    QStringList EditorFields();
    void SetEditor(const QStringList &fields);

    ReminderTray *Reminders();
    // The reminder menu's entries; a separator is an empty text.
    QStringList MenuEntries();

    // A 45-minute march: "Pikeniere" (9 min/field) over 5 fields.
    void PrepareMarch(const QString &targetX = "13", const QString &targetY = "14");
    // Asks when to leave to arrive at 15.12.2021 10:00:00; the march of
    // PrepareMarch departs at 09:15.
    void ArriveAtTen();

    std::unique_ptr<TForm1> form_;
    std::unique_ptr<DialogAnswerer> answerer_;

    // The temporary folder the program sees (TMPDIR, TMP, TEMP), where a
    // failed save at the program's end keeps the lists; empty at each start.
    QString TemporaryFolder() const;

  private:
    [[noreturn]] static void ControlMissing(const QString &name);

    qor::Instant now_;  // the computer's clock
    qor::GameClock clock_;
    qor::LocaleSettings locale_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QTemporaryDir> temporary_;
    QList<std::optional<QByteArray>> oldTemporary_;  // TMPDIR, TMP, TEMP before the test
    QString oldDir_;
};

}  // namespace qor::test

#define QOR_WINDOW_TEST_MAIN(TestClass)         \
    int main(int argc, char *argv[]) {          \
        qor::test::UseFixedPlatformAndLocale(); \
        QApplication application(argc, argv);   \
        PrepareApplication();                   \
        TestClass test;                         \
        return QTest::qExec(&test, argc, argv); \
    }
