// Drives the real main window by its controls' object names: start-up from a
// settings file, calculations, choosers, the castles page and shut-down.

#include <sys/stat.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <memory>
#include <optional>

#include "places/settings_file.h"
#include "runtime/datetime.h"
#include "runtime/process_locale.h"
#include "runtime/qt/message_boxes.h"
#include "ui/Unit1.h"
#include "ui/reminder_tray.h"
#include "ui/tests/window_test.h"

namespace {

using qor::test::kSettingsFile;
using qor::test::Rows;

// Dialogs are compared as one text each, with this prefix for a notice and the next for a failure
// in front of the message.
const QString kNotice = QStringLiteral("qorNotice: ");
const QString kFailure = QStringLiteral("qorFailure: ");
// The end of the message shown at the close when the settings file could not be read at the start.
const QString kNotSaved =
    QStringLiteral("Die Listen wurden nicht gespeichert, die Datei bleibt unverändert.");
// Shown when a calculate button is clicked while no option of its own group is checked.
const QString kOption = kNotice + QStringLiteral("Bitte gewünschte Option wählen!");
// Shown when the wished arrival lies no further ahead than the march takes.
const QString kTooLate =
    kNotice + QStringLiteral("Die Truppen können nicht mehr rechtzeitig ankommen!");

// One item per line of the about text. The empty items are blank lines and count, because the
// tests compare the whole list or the joined text.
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

// Two castles (one with an umlaut, stored as a single Windows-1252 byte) and three targets.
const QByteArray kTwoCastlesThreeTargets =
    "[Burgen]\r\n01=512:388:Nordburg:3:0:1\r\n02=498:402:S\xFC"
    "dwacht:2:2:0\r\n\r\n[Recent]\r\n01=530:377\r\n02=100:200\r\n03=7:8\r\n";

QStringList Lines(const QPlainTextEdit *memo) {
    const QString text = memo->toPlainText();
    // Splitting an empty text would give one empty line; an empty memo must compare equal to an
    // empty list.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

qor::LocaleSettings German() {
    // Names the locale outright, so expected values do not depend on LC_ALL, which
    // localeChangeIsFollowed changes for a while.
    return qor::LocaleSettingsOf("de_DE.UTF-8");
}

// A date-time text of the German locale as a DateTime.
qor::DateTime At(const char *germanText) {
    return qor::ReadDateTime(germanText, German());
}

// A date-time text of the German locale ("15.12.2026 10:00:00", or the date
// alone at midnight) as a QDateTime.
QDateTime ParseGerman(const QString &text) {
    // "15.12.2026" has ten characters and no time. Without this branch such a text would not match
    // the longer format and would give an invalid date-time.
    if (text.size() == 10) return QDateTime(QDate::fromString(text, "dd.MM.yyyy"), QTime(0, 0));
    return QDateTime::fromString(text, "dd.MM.yyyy HH:mm:ss");
}

// The contrast ratio of two colours (1 to 21) by the relative luminance of sRGB.
double Contrast(QRgb a, QRgb b) {
    const auto luminance = [](QRgb colour) {
        // Turns one sRGB byte into linear light: 0 gives 0 and 255 gives 1. The three weights
        // below add up to 1, so white has luminance 1.
        const auto channel = [](int value) {
            const double c = value / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) +
               0.0722 * channel(qBlue(colour));
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black and
    // white give 1.05 / 0.05 = 21, two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

// A settings file with the recent targets 1:1 (oldest) to count:1.
QByteArray RecentTargetsIni(int count) {
    QByteArray ini = "[Recent]\r\n";
    // Keys have at least two digits: a count of 10 gives 01=1:1 up to 10=10:1. The file order is
    // oldest first.
    for (int i = 1; i <= count; ++i) ini += QString::asprintf("%02d=%d:1\r\n", i, i).toLatin1();
    return ini;
}

// Each test opens a fresh window with Start, optionally from the text of a settings file, fills
// and clicks controls by object name and compares fields, lists, report and dialogs. A message box
// goes to answerer_, whose Take hands over the texts recorded since the last call. PrepareMarch
// sets up a march of known length that most calculations build on, and ArriveAtTen makes a first
// result for tests that check what a later step keeps. The shut-down tests destroy the window and
// then look at the file it wrote.
class TestForm1 : public qor::test::WindowTest {
    Q_OBJECT

  private:
    QLineEdit *E(const char *name) { return W<QLineEdit>(name); }
    QString Text(const char *name) { return E(name)->text(); }
    void Set(const char *name, const QString &text) { E(name)->setText(text); }
    // The button may lie on the tab page that is not showing, where a mouse click would not reach
    // it, so its page comes up first.
    void Click(const char *name) {
        auto *button = W<QAbstractButton>(name);
        ShowPage(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // As with Click, the widget's page must be showing before the key is sent.
    void Key(const char *name, Qt::Key key) {
        auto *widget = W<QWidget>(name);
        ShowPage(widget);
        QTest::keyClick(widget, key);
    }
    // Sets the state instead of clicking, so a box that is already checked stays checked and the
    // page does not matter.
    void Check(const char *name) { W<QAbstractButton>(name)->setChecked(true); }
    QStringList Report() { return Lines(W<QPlainTextEdit>("Memo1")); }
    QComboBox *Combo(const char *name) { return W<QComboBox>(name); }
    QListView *List(const char *name) { return W<QListView>(name); }
    // Clicks the middle of the row as the list lays it out. The event goes to the viewport,
    // because that is the widget which receives the mouse in an item view. A row outside the list
    // has no valid rectangle; the QVERIFY then records the failure but leaves only this helper,
    // not the calling test.
    void ClickRow(const char *name, int row) {
        QListView *list = List(name);
        ShowPage(list);
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QVERIFY(rect.isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // The order is start x, start y and the three levels, that is a castle entry without its name.
    QStringList StartAndUpgradeFields() {
        return {Text("Edit1"), Text("Edit2"), Text("Edit5"), Text("Edit12"), Text("Edit13")};
    }
    // The same order as the parts of a castle entry: x, y, name and three levels.
    QStringList EditorFields() {
        return {Text("Edit14"), Text("Edit15"), Text("Edit16"),
                Text("Edit17"), Text("Edit18"), Text("Edit19")};
    }
    // QStringList::value gives an empty text beyond the end, so a shorter list empties the
    // remaining fields.
    void SetEditor(const QStringList &fields) {
        const char *names[] = {"Edit14", "Edit15", "Edit16", "Edit17", "Edit18", "Edit19"};
        for (int i = 0; i < 6; ++i) Set(names[i], fields.value(i));
    }
    ReminderTray *Reminders() { return W<ReminderTray>("ReminderTray"); }
    // The reminder menu's entries; a separator is an empty text.
    QStringList MenuEntries() {
        QStringList entries;
        // Submenu entries appear with their titles like plain actions.
        for (const QAction *action : Reminders()->Menu()->actions()) entries << action->text();
        return entries;
    }
    // A 45-minute march: "Pikeniere" (9 min/field) over 5 fields.
    void PrepareMarch(const QString &targetX = "13", const QString &targetY = "14") {
        // From 10:10 to 13:14 the distances are 3 and 4, so the way is the root of 9 + 16, 5
        // fields, and at 9 minutes a field takes 45 minutes. Tests that change the target keep to
        // such whole distances or do not check the time.
        Set("Edit1", "10");
        Set("Edit2", "10");
        Set("Edit3", targetX);
        Set("Edit4", targetY);
        Check("CheckBox1");
    }
    // Asks when to leave to arrive at 15.12.2036 10:00:00; the march of
    // PrepareMarch departs at 09:15.
    void ArriveAtTen() {
        Check("RadioButton1");
        // The year lies far ahead, so the departure counts as still to come and gives both a
        // result and a reminder.
        Set("Edit6", "15.12.2036 10:00:00");
        Click("Button2");
    }

  private slots:
    // Runs before each test function and each data row, so no state of a window carries over. The
    // window itself opens in Start, because the tests differ in the settings file they begin with.
    void init() { SetUpWindow(); }
    void cleanup() { TearDownWindow(); }

    // ---- Initial state -----------------------------------------------------

    void initialControls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");  // width/height -1: not fixed
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        // The object name doubles as the name of the data row, so a failure tells which control is
        // wrong.
        const auto row = [](const char *name, QRect geometry, const QString &text,
                            bool enabled = true) {
            QTest::newRow(name) << QString::fromLatin1(name) << geometry << text << enabled;
        };
        // Left out, width and height become -1 and are not compared; this serves labels and
        // choosers whose size follows from font or style.
        const auto at = [](int x, int y, int w = -1, int h = -1) { return QRect(x, y, w, h); };
        row("PageControl1", at(0, 0, 769, 513), "");
        row("Label1", at(8, 24), "Truppen");
        // Tops, widths and captions belong together by index. Boxes of one kind stand 24 apart,
        // and a step of 40 opens the next block, as from 120 to 160.
        const int tops[] = {48, 72, 96, 120, 160, 184, 208, 232, 256, 296, 320, 344, 384, 408, 448};
        const int widths[] = {217, 217, 241, 217, 201, 193, 233, 177,
                              225, 233, 233, 225, 225, 201, 201};
        // Compared letter by letter, with a comma in some paces and a point in others; the report
        // writes the paces on its own.
        const char *captions[] = {
            "Pikeniere (9min/Feld - upgrade)",
            "Schildträger (11,25min/Feld - upgrade)",
            "Schwertkämpfer (9min/Feld - upgrade)",
            "Berserker (11,25min/Feld - upgrade)",
            "Kundschafter (4,5min/Feld - upgrade)",
            "Packesel (4,5min/Feld - upgrade)",
            "berittene Kämpfer (5,25min/Feld - upgrade)",
            "Ritter (6min/Feld - upgrade)",
            "Schwere Kavallerie (7,5min/Feld - upgrade)",
            "Tribok (18min/Feld - upgrade)",
            "Belagerungsturm (18.75min/Feld - upgrade)",
            "Transportschiff (5.25min/Feld - upgrade)",
            "Siedlungstruppe (22.5min/Feld - upgrade)",
            "Missionar (22.5min/Feld - upgrade)",
            "Heerführer (4.5min/Feld - upgrade)",
        };
        static QByteArray names[15];
        for (int i = 0; i < 15; ++i) {
            // The boxes are numbered from 1, the arrays from 0.
            names[i] = "CheckBox" + QByteArray::number(i + 1);
            row(names[i].constData(), at(8, tops[i], widths[i], 17),
                QString::fromUtf8(captions[i]));
        }
        row("GroupBox1", at(272, 16, 473, 97), "Start/Ziel");
        row("Memo1", at(448, 120, 297, 129), "");
        row("GroupBox2", at(272, 256, 233, 209), "Ankunft - > Abmarsch");
        row("GroupBox3", at(512, 256, 233, 209), "Abmarsch - > Ankunft");
        row("GroupBox5", at(272, 120, 161, 129), "Upgrades");
        row("ComboBox1", at(448, 40, 153), "");
        row("Label2", at(16, 32), "Start:");
        row("Label3", at(16, 64), "Ziel:");
        row("Edit1", at(64, 24, 33, 21), "");
        row("Edit2", at(104, 24, 33, 21), "");
        row("Edit3", at(64, 64, 33, 21), "");
        row("Edit4", at(104, 64, 33, 21), "");
        row("ComboBox2", at(176, 64, 153), "");
        row("Label4", at(16, 24), "Pferde:");
        row("Label9", at(16, 56), "Fusstruppen:");
        row("Label10", at(16, 88), "Räder:");
        // The three levels on this page are disabled: they come from a castle, not from typing.
        row("Edit5", at(104, 20, 33, 21), "0", false);
        row("Edit12", at(104, 56, 33, 21), "0", false);
        row("Edit13", at(104, 88, 33, 21), "0", false);
        row("Label5", at(8, 24), "Gewünschte Ankunft:");
        row("RadioButton1", at(24, 48, 113, 17), "um");
        row("RadioButton2", at(24, 72, 113, 17), "in");
        // The sample texts show the expected form but are no valid input: calculating with them
        // fails, as failuresStopTheHandler checks.
        row("Edit6", at(64, 48, 121, 21), "dd.mm.yyyy hh:mm:ss");
        row("Edit7", at(64, 72, 121, 21), "hh:mm:ss");
        row("Button2", at(24, 128, 75, 25), "Berechnen");
        row("Label6", at(8, 160), "Abmarsch um:");
        row("Edit8", at(64, 176, 121, 21), "", false);
        row("Label7", at(16, 24), "Gewünschter Abmarsch:");
        row("RadioButton3", at(24, 48, 113, 17), "jetzt");
        row("RadioButton4", at(24, 72, 41, 17), "um");
        row("Edit9", at(72, 72, 121, 21), "dd.mm.yyyy hh:mm:ss");
        row("RadioButton5", at(24, 96, 113, 17), "in");
        row("Edit11", at(72, 96, 121, 21), "hh:mm:ss");
        row("Button3", at(24, 128, 75, 25), "Berechnen");
        row("Label8", at(16, 160), "Ankunft um:");
        row("Edit10", at(72, 176, 121, 21), "", false);
        row("GroupBox6", at(8, 8, 393, 217), "eigene Burgen");
        row("GroupBox4", at(8, 240, 393, 217), "letzte Ziele");
        // The about text is disabled too, and its line breaks count in the comparison.
        row("Memo2", at(408, 328, 329, 129), kAbout.join(QLatin1Char('\n')), false);
        row("ListBox1", at(16, 24, 185, 137), "");
        row("Button4", at(56, 168, 105, 25), "Burg löschen");
        row("Label11", at(224, 24), "neue Burg hinzufügen:");
        row("Edit14", at(224, 40, 41, 21), "");
        row("Edit15", at(304, 40, 41, 21), "");
        row("Edit16", at(224, 64, 121, 21), "name der burg");
        row("Label12", at(224, 88), "Pferde:");
        row("Edit17", at(304, 88, 41, 21), "0");
        row("Label13", at(224, 112), "Fußtruppen:");
        row("Edit18", at(304, 112, 41, 21), "0");
        row("Label14", at(224, 136), "Räder:");
        row("Edit19", at(304, 136, 41, 21), "0");
        row("Button1", at(216, 168, 65, 25), "hinzufügen");
        // Stays disabled until a castle is selected in the list.
        row("Button5", at(288, 168, 65, 25), "ändern", false);
        row("ListBox2", at(16, 24, 185, 177), "");
        row("Button6", at(224, 72, 129, 25), "aus Liste entfernen");
        row("Button7", at(224, 128, 129, 25), "gesamte Liste löschen");
    }
    void initialControls() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        Start();
        auto *widget = form_->findChild<QWidget *>(name);
        QVERIFY(widget != nullptr);
        // A control on the hidden tab page reports itself as not visible, so its page has to come
        // up before the check.
        ShowPage(widget);
        QVERIFY(widget->isVisible());
        QCOMPARE(widget->isEnabled(), enabled);
        // The position is relative to the parent, so controls in a group box are measured from the
        // box and several may share the same numbers.
        QCOMPARE(widget->pos(), geometry.topLeft());
        if (geometry.width() >= 0) QCOMPARE(widget->width(), geometry.width());
        if (geometry.height() >= 0) QCOMPARE(widget->height(), geometry.height());
        // Each kind of widget keeps its text under another name. For the lists, the choosers and
        // the tab control it stays empty, which is what their rows expect.
        QString actual;
        if (auto *edit = qobject_cast<QLineEdit *>(widget)) actual = edit->text();
        if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            actual = button->text();
            // No option is checked at the start, so a calculation without a choice ends in a
            // notice instead of using a default.
            QVERIFY(!button->isChecked());
        }
        if (auto *label = qobject_cast<QLabel *>(widget)) actual = label->text();
        if (auto *group = qobject_cast<QGroupBox *>(widget)) actual = group->title();
        if (auto *memo = qobject_cast<QPlainTextEdit *>(widget)) actual = memo->toPlainText();
        if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            // The choosers offer existing entries and take no free text; empty, they have no
            // current index.
            QVERIFY(!combo->isEditable());
            QCOMPARE(combo->count(), 0);
            QCOMPARE(combo->currentIndex(), -1);
        }
        if (auto *list = qobject_cast<QListView *>(widget)) QCOMPARE(list->model()->rowCount(), 0);
        QCOMPARE(actual, text);
    }
    void windowAtStart() {
        Start();
        // Compares the beginning alone, so the title may go on after the version.
        QVERIFY(form_->windowTitle().startsWith("qor - rarorozozarezurev - v0.4b"));
        QCOMPARE(W<QTabWidget>("PageControl1")->currentIndex(), 0);
        QCOMPARE(form_->pos(), QPoint(199, 107));
    }

    // The program's icon, drawn for each usual size, comes with the program.
    void windowHasTheProgramIcon() {
        Start();
        const QIcon icon = form_->windowIcon();
        QVERIFY(!icon.isNull());
        for (const int size : {16, 32, 48, 256}) {
            // The list of sizes holds what the icon really contains; a pixmap request alone could
            // be met by scaling another size.
            QVERIFY2(icon.availableSizes().contains(QSize(size, size)),
                     qPrintable(QString::number(size)));
        }
        // The exact size is present, so the picture is taken as drawn, without scaling.
        const QImage small = icon.pixmap(QSize(16, 16)).toImage();
        QCOMPARE(small.size(), QSize(16, 16));
        QCOMPARE(small.pixelColor(8, 1).alpha(), 255);  // drawn, not an empty picture
    }

    // ---- Start-up from the settings file -----------------------------------

    void startup_data() {
        // No value means that there is no file, an empty array that there is an empty one. Both
        // must lead to the same empty window.
        QTest::addColumn<std::optional<QByteArray>>("ini");
        QTest::addColumn<QStringList>("castles");
        QTest::addColumn<QStringList>("startFields");  // Edit1, Edit2, Edit5, Edit12, Edit13
        QTest::addColumn<QStringList>("chooserTargets");
        QTest::addColumn<int>("targetIndex");
        QTest::addColumn<QStringList>("targetFields");  // Edit3, Edit4
        using Ini = std::optional<QByteArray>;
        // Without a castle the level fields keep their initial 0, while the coordinates stay
        // empty.
        const QStringList noStart = {"", "", "0", "0", "0"};
        // clang-format off
        QTest::newRow("no file")                        << Ini()                                                 << QStringList()                                               << noStart                                << QStringList()                           << -1 << QStringList{"", ""};
        // The chooser shows the targets newest first, the reverse of the file, and the newest
        // fills the target fields.
        QTest::newRow("two castles, three targets")     << Ini(kTwoCastlesThreeTargets)                          << QStringList{"512:388:Nordburg:3:0:1", "498:402:Südwacht:2:2:0"} << QStringList{"512", "388", "3", "0", "1"} << QStringList{"7:8", "100:200", "530:377"} << 0 << QStringList{"7", "8"};
        QTest::newRow("targets only")                   << Ini("[Burgen]\r\n\r\n[Recent]\r\n01=1:2\r\n02=3:4\r\n") << QStringList()                                               << noStart                                << QStringList{"3:4", "1:2"}               << 0 << QStringList{"3", "4"};
        QTest::newRow("empty file")                     << Ini(QByteArray())                                     << QStringList()                                               << noStart                                << QStringList()                           << -1 << QStringList{"", ""};
        QTest::newRow("castles only")                   << Ini("[Burgen]\r\n01=5:6:A:1:2:3\r\n")                 << QStringList{"5:6:A:1:2:3"}                                  << QStringList{"5", "6", "1", "2", "3"}   << QStringList()                           << -1 << QStringList{"", ""};
        // A castle without levels empties the level fields instead of leaving their 0. The second
        // castle has levels, which must not slip into the first one's place.
        QTest::newRow("first castle with empty levels") << Ini("[Burgen]\r\n01=5:6\r\n02=7:8:B:1:1:1\r\n")       << QStringList{"5:6", "7:8:B:1:1:1"}                           << QStringList{"5", "6", "", "", ""}      << QStringList()                           << -1 << QStringList{"", ""};
        // The entry stays whole in the lists, but the fields get its first two parts, 1 and 2, and
        // the 3 is left out.
        QTest::newRow("newest target with two colons")  << Ini("[Recent]\r\n01=1:2:3\r\n")                       << QStringList()                                               << noStart                                << QStringList{"1:2:3"}                    << 0 << QStringList{"1", "2"};
        // clang-format on
    }
    void startup() {
        QFETCH(std::optional<QByteArray>, ini);
        QFETCH(QStringList, castles);
        QFETCH(QStringList, startFields);
        QFETCH(QStringList, chooserTargets);
        QFETCH(int, targetIndex);
        QFETCH(QStringList, targetFields);
        Start(ini);
        QCOMPARE(ListRows("ListBox1"), castles);
        QCOMPARE(ComboRows("ComboBox1"), castles);
        QCOMPARE(Combo("ComboBox1")->currentIndex(), castles.isEmpty() ? -1 : 0);
        QCOMPARE(StartAndUpgradeFields(), startFields);
        QStringList oldestFirst = chooserTargets;
        // The target list runs in file order, the chooser the other way round, so one column
        // serves to check both.
        std::reverse(oldestFirst.begin(), oldestFirst.end());
        QCOMPARE(ListRows("ListBox2"), oldestFirst);
        QCOMPARE(ComboRows("ComboBox2"), chooserTargets);
        QCOMPARE(Combo("ComboBox2")->currentIndex(), targetIndex);
        QCOMPARE((QStringList{Text("Edit3"), Text("Edit4")}), targetFields);
        // Filling the target fields at the start is not a calculation: the report stays empty.
        QCOMPARE(Report(), QStringList());
        QCOMPARE(Lines(W<QPlainTextEdit>("Memo2")), kAbout);
    }

    // A long castle list loads in one go; the first castle is applied.
    void manyCastlesLoad() {
        QByteArray ini = "[Burgen]\r\n";
        // The key is 01 on each line. All lines count all the same, so keys neither identify nor
        // replace entries.
        for (int i = 1; i <= 100000; ++i) ini += "01=" + QByteArray::number(i) + ":1:B:0:0:0\r\n";
        Start(ini);
        QCOMPARE(ListRows("ListBox1").size(), 100000);
        QCOMPARE(Text("Edit1"), "1");
    }

    // Very long entries: the lists and the drop-down lists lay out only their
    // start, which looks the same (bench_lists times the repaints).
    void longEntriesLookTheSame() {
        // W is a wide letter, so the entry runs far past the visible width of the lists.
        const QByteArray name(200000, 'W');
        QByteArray ini = "[Burgen]\r\n";
        for (int i = 0; i < 12; ++i) ini += "01=1:2:" + name + ":0:0:0\r\n";
        ini += "\r\n[Recent]\r\n01=" + name + ":1\r\n";
        Start(ini);
        QListView *castles = List("ListBox1");
        QListView *targets = List("ListBox2");
        ShowPage(castles);
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));

        for (int i = 0; i < 10; ++i) {
            // repaint draws at once, where update would merge several requests into one.
            castles->viewport()->repaint();
            targets->viewport()->repaint();
        }
        // The choosers sit on the other page, which must show before their popups can open in
        // place.
        ShowPage(Combo("ComboBox1"));
        for (QComboBox *chooser : {Combo("ComboBox1"), Combo("ComboBox2")}) {
            for (int i = 0; i < 3; ++i) {
                chooser->showPopup();
                // Lets the popup really be laid out and drawn before it is hidden again.
                QCoreApplication::processEvents();
                chooser->hidePopup();
                QCoreApplication::processEvents();
            }
        }

        ShowPage(castles);
        QCoreApplication::processEvents();
        // Taken with the delegate that the window itself installed.
        const QImage shortened = castles->viewport()->grab().toImage();
        // Qt's plain delegate lays out the whole text and serves as the measure: both pictures
        // must match pixel by pixel. A view does not take ownership of its delegate, so the list
        // is also given as its parent.
        castles->setItemDelegate(new QStyledItemDelegate(castles));
        const QImage whole = castles->viewport()->grab().toImage();
        QCOMPARE(shortened, whole);
    }

    // ---- Calculations --------------------------------------------------------

    // Date-times far from now give exact results.
    // Each check box stands for its own kind of troop: alone, it sets the pace.
    void troopBoxesSetTheirOwnPace_data() {
        // The second column holds the pace as the report writes it, with a decimal comma.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("pace");
        // clang-format off
        QTest::newRow("Pikeniere")          << "CheckBox1"  << "9";
        QTest::newRow("Schildträger")       << "CheckBox2"  << "11,25";
        QTest::newRow("Schwertkämpfer")     << "CheckBox3"  << "9";
        QTest::newRow("Berserker")          << "CheckBox4"  << "11,25";
        QTest::newRow("Kundschafter")       << "CheckBox5"  << "4,5";
        QTest::newRow("Packesel")           << "CheckBox6"  << "4,5";
        QTest::newRow("berittene Kämpfer")  << "CheckBox7"  << "5,25";
        QTest::newRow("Ritter")             << "CheckBox8"  << "6";
        QTest::newRow("Schwere Kavallerie") << "CheckBox9"  << "7,5";
        QTest::newRow("Tribok")             << "CheckBox10" << "18";
        QTest::newRow("Belagerungsturm")    << "CheckBox11" << "18,75";
        QTest::newRow("Transportschiff")    << "CheckBox12" << "5,25";
        QTest::newRow("Siedlungstruppe")    << "CheckBox13" << "22,5";
        QTest::newRow("Missionar")          << "CheckBox14" << "22,5";
        QTest::newRow("Heerführer")         << "CheckBox15" << "4,5";
        // clang-format on
    }
    void troopBoxesSetTheirOwnPace() {
        QFETCH(QString, box);
        QFETCH(QString, pace);
        Start();
        // Start and target are the same point. The way is then 0 fields, but the report still
        // names the slowest pace, which is all this test needs.
        for (const char *field : {"Edit1", "Edit2", "Edit3", "Edit4"}) Set(field, "0");
        // With one box checked, the slowest troop is that troop; a box tied to another kind would
        // show another pace.
        W<QCheckBox>(qPrintable(box))->setChecked(true);
        Check("RadioButton3");
        Click("Button3");
        // The pace stands in the fourth line. QStringList::value gives an empty text if the report
        // is shorter, so the comparison fails without a crash.
        QCOMPARE(Report().value(3), "Langsamste Einheit benötigt: " + pace + "min/Feld");
    }

    void calculationAtFixedTimes_data() {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("resultField");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("departure");
        QTest::addColumn<QString>("arrival");
        // clang-format off
        QTest::newRow("arrival um")   << "RadioButton1" << "Edit6" << "Button2" << "Edit8"  << "15.12.2036 09:15:00" << "15.12.2036 09:15:00" << "15.12.2036 10:00:00";
        // The same 45 minutes in the two directions: arrival at 10:00 means leaving at 09:15, and
        // leaving at 10:00 means arriving at 10:45.
        QTest::newRow("departure um") << "RadioButton4" << "Edit9" << "Button3" << "Edit10" << "15.12.2036 10:45:00" << "15.12.2036 10:00:00" << "15.12.2036 10:45:00";
        // clang-format on
    }
    void calculationAtFixedTimes() {
        QFETCH(QString, radio);
        QFETCH(QString, field);
        QFETCH(QString, button);
        QFETCH(QString, resultField);
        QFETCH(QString, result);
        QFETCH(QString, departure);
        QFETCH(QString, arrival);
        Start();
        PrepareMarch();
        Check(qPrintable(radio));
        Set(qPrintable(field), "15.12.2036 10:00:00");
        Click(qPrintable(button));
        QCOMPARE(Text(qPrintable(resultField)), result);
        const QStringList report = Report();
        QCOMPARE(report.size(), 8);
        // The first five lines depend on the march alone, so they are the same for both rows. The
        // 45 minutes stand in the third place of the time.
        QCOMPARE(report.mid(0, 5), (QStringList{
                                       "Startkoordinaten: 10:10",
                                       "Zielkoordinaten: 13:14",
                                       "Zurückzulegender Weg: 5 Felder",
                                       "Langsamste Einheit benötigt: 9min/Feld",
                                       "Benötigte Zeit für den Weg: 0:0:45:0",
                                   }));
        QVERIFY2(report[5].startsWith("Aktuelle Zeit: "), qPrintable(report[5]));
        // "Aktuelle Zeit: " is 15 characters long; the rest is the time.
        const QDateTime now = ParseGerman(report[5].mid(15));
        // Allows for the time between the click and this look at the clock.
        QVERIFY(qAbs(now.secsTo(QDateTime::currentDateTime())) < 5);
        QCOMPARE(report[6], "Abmarsch: " + departure);
        QCOMPARE(report[7], "Ankunft: " + arrival);
        // The report has no scroll bar: all eight lines must be in view.
        auto *memo = W<QPlainTextEdit>("Memo1");
        // The scroll range is settled once the window is laid out on screen.
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QCOMPARE(memo->verticalScrollBar()->value(), 0);
        // A maximum of 0 means that nothing is left to scroll to.
        QCOMPARE(memo->verticalScrollBar()->maximum(), 0);
        // A calculation also records its target, in the list and as the chooser's current entry.
        QCOMPARE(ListRows("ListBox2"), QStringList{"13:14"});
        QCOMPARE(Combo("ComboBox2")->currentText(), "13:14");
    }

    // Durations and "now": results are checked against the clock.
    void calculationFromNow_data() {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("field");  // empty: no input
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("troops");
        // Expected minutes after the click: an arrival in 90 minutes with a march of 45 means
        // leaving in 45.
        QTest::addColumn<int>("departureMinutes");  // from now
        QTest::addColumn<int>("arrivalMinutes");
        QTest::addColumn<bool>("resultIsDeparture");
        // clang-format off
        QTest::newRow("arrival in 01:30:00")          << "RadioButton2" << "Edit7"  << "01:30:00" << "Button2" << true  << 45 << 90  << true;
        // The minutes may go above 59: 00:90:00 counts as the same 90 minutes as 01:30:00.
        QTest::newRow("arrival in, minutes above 59") << "RadioButton2" << "Edit7"  << "00:90:00" << "Button2" << true  << 45 << 90  << true;
        QTest::newRow("departure now")                << "RadioButton3" << ""       << ""         << "Button3" << true  << 0  << 45  << false;
        // Without a troop the pace and so the march time are 0, and arrival equals departure. This
        // is a result, not a failure.
        QTest::newRow("departure now, no troop")      << "RadioButton3" << ""       << ""         << "Button3" << false << 0  << 0   << false;
        // Leaving in 60 minutes and marching 45 gives an arrival 105 minutes from now.
        QTest::newRow("departure in 01:00:00")        << "RadioButton5" << "Edit11" << "01:00:00" << "Button3" << true  << 60 << 105 << false;
        // clang-format on
    }
    void calculationFromNow() {
        QFETCH(QString, radio);
        QFETCH(QString, field);
        QFETCH(QString, input);
        QFETCH(QString, button);
        QFETCH(bool, troops);
        QFETCH(int, departureMinutes);
        QFETCH(int, arrivalMinutes);
        QFETCH(bool, resultIsDeparture);
        Start();
        PrepareMarch();
        // PrepareMarch has checked this box; here the march goes without troops.
        if (!troops) W<QCheckBox>("CheckBox1")->setChecked(false);
        Check(qPrintable(radio));
        if (!field.isEmpty()) Set(qPrintable(field), input);
        // Taken before the click, so the program's own "now" can only be the same or a little
        // later.
        const QDateTime before = QDateTime::currentDateTime();
        Click(qPrintable(button));
        const QStringList report = Report();
        QCOMPARE(report.size(), 8);
        QCOMPARE(report[4], troops ? "Benötigte Zeit für den Weg: 0:0:45:0"
                                   : "Benötigte Zeit für den Weg: 0:0:0:0");
        QVERIFY(report[6].startsWith("Abmarsch: "));
        QVERIFY(report[7].startsWith("Ankunft: "));
        // "Abmarsch: " has 10 characters and "Ankunft: " has 9; the date-time follows.
        const QDateTime departure = ParseGerman(report[6].mid(10));
        const QDateTime arrival = ParseGerman(report[7].mid(9));
        // Three seconds cover the time the click takes and the seconds that the texts cut off.
        QVERIFY2(qAbs(before.secsTo(departure) - departureMinutes * 60) <= 3,
                 qPrintable(report[6]));
        QVERIFY2(qAbs(before.secsTo(arrival) - arrivalMinutes * 60) <= 3, qPrintable(report[7]));
        const QString result = Text(resultIsDeparture ? "Edit8" : "Edit10");
        // The result field and the report must show the same text, not just the same moment.
        QCOMPARE(result, resultIsDeparture ? report[6].mid(10) : report[7].mid(9));
    }

    void calculationWithoutOptionShowsNotice() {
        Start();
        PrepareMarch();
        // This option belongs to the departure group. It serves Button3 but is no choice for
        // Button2, whose group stays unchecked.
        Check("RadioButton4");
        Set("Edit9", "15.12.2036 10:00:00");
        Click("Button3");  // a report and a target to keep
        const QStringList report = Report();
        const QString arrival = Text("Edit10");
        // Another target, so that a wrongly recorded calculation would show up as a second entry
        // in the list.
        Set("Edit3", "99");
        Click("Button2");  // no option in its group
        QCOMPARE(answerer_->Take(), QStringList{kOption});
        // In an exclusive group Qt keeps the checked button checked, so a call to
        // setChecked(false) has no effect until the exclusiveness is off.
        W<QRadioButton>("RadioButton4")->setAutoExclusive(false);
        W<QRadioButton>("RadioButton4")->setChecked(false);
        Click("Button3");
        QCOMPARE(answerer_->Take(), QStringList{kOption});
        // The check for an option comes before any change: report, results and target list stay as
        // they were.
        QCOMPARE(Report(), report);
        QCOMPARE(Text("Edit8"), QString());
        QCOMPARE(Text("Edit10"), arrival);
        QCOMPARE(ListRows("ListBox2"), QStringList{"13:14"});
    }

    void failuresStopTheHandler_data() {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        // Tells the two stages apart. Times are read before the report is cleared, so a bad time
        // leaves the old report; levels and coordinates are read afterwards and leave it empty.
        QTest::addColumn<bool>("reportEmptied");  // the calculation itself started
        // clang-format off
        QTest::newRow("initial date text")     << "RadioButton1" << "Edit6"  << "dd.mm.yyyy hh:mm:ss" << "Button2" << "'dd.mm.yyyy hh:mm:ss' ist kein gültiger Datums- und Zeitwert" << false;
        // The hours are read first, so the message quotes "hh" and not the whole text.
        QTest::newRow("initial duration text") << "RadioButton2" << "Edit7"  << "hh:mm:ss"            << "Button2" << "'hh' ist kein gültiger Integerwert"                            << false;
        // The first two characters are taken as the hours, which here gives "1:".
        QTest::newRow("one-digit hour")        << "RadioButton2" << "Edit7"  << "1:30:00"             << "Button2" << "'1:' ist kein gültiger Integerwert"                            << false;
        // The parts are numbers, so reading them succeeds; it is the hour 24 that is refused, with
        // the whole text in the message.
        QTest::newRow("hour 24 as delay")      << "RadioButton5" << "Edit11" << "24:00:00"            << "Button3" << "'24:00:00' ist kein gültiger Datums- und Zeitwert"             << false;
        // Here the time is fine and the calculation has begun when the level fails.
        QTest::newRow("bad level")             << "RadioButton3" << "Edit5"  << "x"                   << "Button3" << "'x' ist kein gültiger Integerwert"                             << true;
        QTest::newRow("empty coordinate")      << "RadioButton4" << "Edit4"  << ""                    << "Button3" << "'' ist kein gültiger Integerwert"                              << true;
        // clang-format on
    }
    void failuresStopTheHandler() {
        QFETCH(QString, radio);
        QFETCH(QString, field);
        QFETCH(QString, input);
        QFETCH(QString, button);
        QFETCH(QString, message);
        QFETCH(bool, reportEmptied);
        Start();
        PrepareMarch();
        ArriveAtTen();  // a report, a result and a target to keep
        const QStringList report = Report();
        QCOMPARE(report.size(), 8);
        // Gives the row with RadioButton4 a valid time, so that its empty coordinate is what
        // fails.
        Set("Edit9", "15.12.2036 10:00:00");
        // A new target: if the failed calculation were recorded, the list would get a second
        // entry.
        Set("Edit3", "20");
        Check(qPrintable(radio));
        Set(qPrintable(field), input);
        Click(qPrintable(button));
        const QStringList dialogs = answerer_->Take();
        QCOMPARE(dialogs.size(), 1);
        // Compares the beginning alone and leaves open what may follow in the dialog.
        QVERIFY2(dialogs[0].startsWith(kFailure + message), qPrintable(dialogs[0]));
        QCOMPARE(Report(), reportEmptied ? QStringList() : report);
        // The result of the earlier calculation stays, even in the rows that empty the report.
        QCOMPARE(Text("Edit8"), "15.12.2036 09:15:00");
        QCOMPARE(Text("Edit10"), QString());
        QCOMPARE(ListRows("ListBox2"), QStringList{"13:14"});
    }

    // The wished arrival cannot be reached: no departure is shown.
    void tooLate_data() {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("arrival");  // empty: about ten minutes from now
        // clang-format off
        QTest::newRow("um in the past")            << "RadioButton1" << "Edit6" << "01.01.2001 10:00:00" << "01.01.2001 10:00:00";
        // Ten minutes are less than the march of 45, so the departure would lie in the past.
        QTest::newRow("in shorter than the march") << "RadioButton2" << "Edit7" << "00:10:00"            << "";
        // The limit itself is too late: leaving exactly now to arrive in 45 minutes is refused.
        QTest::newRow("in equal to the march")     << "RadioButton2" << "Edit7" << "00:45:00"            << "";
        // clang-format on
    }
    void tooLate() {
        QFETCH(QString, radio);
        QFETCH(QString, field);
        QFETCH(QString, input);
        QFETCH(QString, arrival);
        Start();
        PrepareMarch();
        // Puts a valid departure into Edit8 first, so that emptying it can be seen.
        ArriveAtTen();
        QCOMPARE(Text("Edit8"), "15.12.2036 09:15:00");
        // From 10:10 to 7:14 the distances are again 3 and 4, so the march still takes 45 minutes
        // while the target differs.
        Set("Edit3", "7");  // the same 5 fields
        Check(qPrintable(radio));
        Set(qPrintable(field), input);
        Click("Button2");
        QCOMPARE(answerer_->Take(), QStringList{kTooLate});
        QCOMPARE(Text("Edit8"), QString());
        const QStringList report = Report();
        // One line less than usual: the line with the departure is missing.
        QCOMPARE(report.size(), 7);
        QCOMPARE(report[4], "Benötigte Zeit für den Weg: 0:0:45:0");
        QVERIFY(report[5].startsWith("Aktuelle Zeit: "));
        QVERIFY2(report[6].startsWith("Ankunft: "), qPrintable(report[6]));
        // An arrival counted from now changes with the clock, so only the fixed one is compared as
        // text.
        if (!arrival.isEmpty()) QCOMPARE(report[6], "Ankunft: " + arrival);
        QVERIFY(!report.join('\n').contains("Abmarsch"));
        QCOMPARE(ListRows("ListBox2"), (QStringList{"13:14", "7:14"}));  // recorded all the same
    }

    void targetsAreRecordedNewestFirst() {
        QByteArray ini = "[Recent]\r\n";
        for (int i = 1; i <= 10; ++i) ini += QString::asprintf("%02d=%d:1\r\n", i, i).toLatin1();
        Start(ini);
        // Moves the chooser off its first entry. A rebuild would put it back to 0, so the 3 that
        // remains proves that nothing was rebuilt.
        Combo("ComboBox2")->setCurrentIndex(3);
        PrepareMarch("5", "1");  // already listed: nothing changes, not even the chooser
        Check("RadioButton3");
        Click("Button3");
        QCOMPARE(ListRows("ListBox2").size(), 10);
        QCOMPARE(ListRows("ListBox2").first(), "1:1");
        QCOMPARE(Combo("ComboBox2")->currentIndex(), 3);
        // The list holds ten targets at most: 1:1 goes and the rows now run from 2:1 to 11:1.
        Set("Edit3", "11");  // an eleventh: the oldest goes, the new one comes first
        Click("Button3");
        const QStringList rows = ListRows("ListBox2");
        QCOMPARE(rows.size(), 10);
        QCOMPARE(rows.first(), "2:1");
        QCOMPARE(rows.last(), "11:1");
        QCOMPARE(ComboRows("ComboBox2").first(), "11:1");
        QCOMPARE(Combo("ComboBox2")->currentIndex(), 0);
    }

    // Recording a target never moves the user's selection in "letzte Ziele":
    // "aus Liste entfernen" then removes what the user chose, or nothing.
    void recordingKeepsTheTargetListSelection() {
        Start(RecentTargetsIni(10));  // 1:1 (oldest) to 10:1
        PrepareMarch("11", "1");
        Check("RadioButton3");
        // Row 0 is 1:1, the very entry that the next new target pushes out.
        ClickRow("ListBox2", 0);
        QCOMPARE(SelectedRows("ListBox2"), QList<int>{0});
        Click("Button3");  // an eleventh drops the selected oldest entry
        QCOMPARE(SelectedRows("ListBox2"), QList<int>());
        // The selection went with its entry and did not pass to the new row 0, so this click must
        // not remove anything.
        Click("Button6");
        QStringList expected;
        // The full list after the eleventh target, 2:1 to 11:1.
        for (int i = 2; i <= 11; ++i) expected << QString::asprintf("%d:1", i);
        QCOMPARE(ListRows("ListBox2"), expected);

        ClickRow("ListBox2", 4);  // the fifth, 6:1
        Set("Edit3", "12");
        Click("Button3");  // a twelfth drops 2:1; 6:1 stays selected a row higher
        // The selection follows the entry, not the row number: with 2:1 gone, 6:1 moves from row 4
        // to row 3.
        QCOMPARE(SelectedRows("ListBox2"), QList<int>{3});
        Click("Button6");
        // Follows the two steps: 2:1 fell out when 12:1 was recorded, and 6:1 was removed by the
        // click. Nine entries remain.
        expected.removeFirst();
        expected.removeOne("6:1");
        expected << "12:1";
        QCOMPARE(ListRows("ListBox2"), expected);
    }

    // With nothing selected, nothing is selected after recording, also when the
    // list holds a current entry only because the user tabbed into it.
    void recordingSelectsNothingInTheTargetList() {
        Start(RecentTargetsIni(10));
        QListView *list = List("ListBox2");
        ShowPage(list);
        // Keyboard focus is given only in an active window, so the test waits for that before it
        // sets the focus.
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        list->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(list->hasFocus());
        // In Qt the current entry and the selected entries are separate. This is the state in
        // which code that goes by the current entry would remove a target nobody selected.
        QCOMPARE(list->currentIndex().row(), 0);  // tabbing makes the first entry current
        QCOMPARE(SelectedRows("ListBox2"), QList<int>());
        PrepareMarch("11", "1");
        Check("RadioButton3");
        Click("Button3");
        QCOMPARE(SelectedRows("ListBox2"), QList<int>());
        // Nothing is selected, so the list must keep its ten targets, 2:1 to 11:1.
        Click("Button6");
        QCOMPARE(ListRows("ListBox2").size(), 10);
        QCOMPARE(ListRows("ListBox2").first(), "2:1");
        // Once more after the rebuild, to cover a list without a current entry; the twelfth target
        // pushes out 2:1.
        Set("Edit3", "12");
        Click("Button3");  // nothing current or selected at all
        QCOMPARE(SelectedRows("ListBox2"), QList<int>());
        Click("Button6");
        QCOMPARE(ListRows("ListBox2").size(), 10);
        QCOMPARE(ListRows("ListBox2").first(), "3:1");
    }

    // The locale is read again when it changes: texts follow the new one.
    void localeChangeIsFollowed() {
        Start();
        PrepareMarch();
        Check("RadioButton4");
        const qor::LocaleSettings german = qor::LocaleSettingsOf("de_DE.UTF-8");
        const qor::LocaleSettings plain = qor::LocaleSettingsOf("C");
        // If both locales were the same, for instance because the German one is not installed, the
        // rest would prove nothing.
        QVERIFY(!(german == plain));
        const qor::DateTime departure = qor::ReadDateTime("15.12.2036 10:00:00", german);
        const qor::DateTime arrival = qor::ReadDateTime("15.12.2036 10:45:00", german);
        // The variable must change before the event is sent, because the window reads the locale
        // while it handles it.
        qputenv("LC_ALL", "C");
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(form_.get(), &change);
        // Set back at once for the tests that follow. sendEvent has already run the handler, so
        // the window goes on with the settings it read then.
        qputenv("LC_ALL", "de_DE.UTF-8");
        // The input is written in the new form too, which shows that reading follows the locale as
        // well as writing.
        Set("Edit9", QString::fromStdString(qor::DateTimeText(departure, plain)));
        Click("Button3");
        QCOMPARE(Text("Edit10"), QString::fromStdString(qor::DateTimeText(arrival, plain)));
        // Rules out that the plain form merely looks like the German one.
        QVERIFY(Text("Edit10") != "15.12.2036 10:45:00");
    }

    // ---- Choosers ------------------------------------------------------------

    void castleChooserAppliesUserSelectionOnly() {
        Start(kTwoCastlesThreeTargets);
        QComboBox *chooser = Combo("ComboBox1");
        // The index changes, yet the fields keep Nordburg's numbers.
        chooser->setCurrentIndex(1);  // the program's selection applies nothing
        QCOMPARE(StartAndUpgradeFields(), (QStringList{"512", "388", "3", "0", "1"}));
        // Down needs a row below the current one, so the chooser goes back to the first of its two
        // castles.
        chooser->setCurrentIndex(0);
        QTest::keyClick(chooser, Qt::Key_Down);
        QCOMPARE(chooser->currentIndex(), 1);
        QCOMPARE(StartAndUpgradeFields(), (QStringList{"498", "402", "2", "2", "0"}));
        QTest::keyClick(chooser, Qt::Key_Up);
        QCOMPARE(StartAndUpgradeFields(), (QStringList{"512", "388", "3", "0", "1"}));
        // Only "498:402:Südwacht" begins with a 4, so the typed character selects row 1 and
        // applies it as a key press does.
        QTest::keyClicks(chooser, "4");  // type-ahead
        QCOMPARE(chooser->currentIndex(), 1);
        QCOMPARE(Text("Edit1"), "498");
        Set("Edit1", "1");  // typed by hand, then Backspace applies the castle again
        QTest::keyClick(chooser, Qt::Key_Backspace);
        QCOMPARE(Text("Edit1"), "498");
    }

    void emptyCastleChooserBackspaceEmptiesFields() {
        Start();
        // Typed values, to show that they are overwritten with nothing rather than left standing.
        Set("Edit1", "1");
        Set("Edit2", "2");
        QTest::keyClick(Combo("ComboBox1"), Qt::Key_Backspace);
        QCOMPARE(StartAndUpgradeFields(), (QStringList{"", "", "", "", ""}));
    }

    void targetChooserAppliesUserSelectionOnly() {
        // The constant ends inside [Recent], so one more line simply adds a target. Being the
        // newest, it comes first in the chooser and fills the fields at the start.
        Start(kTwoCastlesThreeTargets + "04=1:2:3\r\n");
        QComboBox *chooser = Combo("ComboBox2");
        QCOMPARE(Text("Edit4"), "2");  // the start-up split stops at the second colon
        // The chooser now lists 1:2:3, 7:8, 100:200 and 530:377; the program's choice of row 2
        // leaves the fields alone, and Down then goes to row 3.
        chooser->setCurrentIndex(2);
        QCOMPARE(Text("Edit3"), "1");
        QTest::keyClick(chooser, Qt::Key_Down);
        QCOMPARE((QStringList{Text("Edit3"), Text("Edit4")}), (QStringList{"530", "377"}));
        chooser->setCurrentIndex(0);
        QTest::keyClick(chooser, Qt::Key_Backspace);  // the chooser's split drops later colons
        // From 1:2:3 the chooser takes 1 and then the rest without its colon, 23, while the
        // start-up made 1 and 2 of it.
        QCOMPARE((QStringList{Text("Edit3"), Text("Edit4")}), (QStringList{"1", "23"}));
        // Deletes the whole target list; the chooser is left without entries and Backspace then
        // empties both fields.
        Click("Button7");
        Set("Edit3", "9");
        QTest::keyClick(chooser, Qt::Key_Backspace);
        QCOMPARE((QStringList{Text("Edit3"), Text("Edit4")}), (QStringList{"", ""}));
    }

    // ---- Castles page ----------------------------------------------------------

    void addCastle() {
        Start();
        // The texts are joined with colons in the order of the editor fields.
        SetEditor({"10", "20", "Nord", "1", "2", "3"});
        Click("Button1");
        QCOMPARE(ListRows("ListBox1"), QStringList{"10:20:Nord:1:2:3"});
        QCOMPARE(Combo("ComboBox1")->currentText(), "10:20:Nord:1:2:3");
        // The only castle is also the first, so its numbers go to the calculation page at once.
        QCOMPARE(StartAndUpgradeFields(), (QStringList{"10", "20", "1", "2", "3"}));
        // Overwritten by the next addition, which applies the first castle again and not the one
        // just added.
        Set("Edit1", "77");
        SetEditor({"30", "40", "Süd", "", "", ""});
        Click("Button1");
        Click("Button1");  // the editor keeps its texts: the same castle twice
        // Empty levels stay as empty parts, so "Süd" is followed by three colons, and a castle
        // that is already listed is added again.
        QCOMPARE(ListRows("ListBox1"),
                 (QStringList{"10:20:Nord:1:2:3", "30:40:Süd:::", "30:40:Süd:::"}));
        QCOMPARE(ComboRows("ComboBox1"), ListRows("ListBox1"));
        QCOMPARE(Combo("ComboBox1")->currentIndex(), 0);
        QCOMPARE(StartAndUpgradeFields(), (QStringList{"10", "20", "1", "2", "3"}));
        QCOMPARE(EditorFields(), (QStringList{"30", "40", "Süd", "", "", ""}));
    }

    void selectCastleInList() {
        Start(kTwoCastlesThreeTargets);
        ClickRow("ListBox1", 1);
        QVERIFY(W<QPushButton>("Button5")->isEnabled());
        QCOMPARE(EditorFields(), (QStringList{"498", "402", "Südwacht", "2", "2", "0"}));
        // Changes the editor without touching the list, so the next click on the same row has
        // something to restore.
        SetEditor({"a", "b", "c", "d", "e", "f"});
        ClickRow("ListBox1", 1);  // clicking the selected entry again restores it
        QCOMPARE(EditorFields(), (QStringList{"498", "402", "Südwacht", "2", "2", "0"}));
        // Moving the selection by key goes the same way as a click.
        QTest::keyClick(List("ListBox1"), Qt::Key_Up);
        QCOMPARE(EditorFields(), (QStringList{"512", "388", "Nordburg", "3", "0", "1"}));
        QTest::keyClicks(List("ListBox1"), "4");  // type-ahead
        QCOMPARE(SelectedRows("ListBox1"), QList<int>{1});
        QCOMPARE(Text("Edit14"), "498");
        // Selecting on this page fills the editor alone; the start fields still hold the first
        // castle.
        QCOMPARE(StartAndUpgradeFields(), (QStringList{"512", "388", "3", "0", "1"}));
    }

    void changeCastle() {
        Start(kTwoCastlesThreeTargets);
        ClickRow("ListBox1", 0);
        // Changes the first level in the editor; the list keeps its old entry until "ändern" is
        // clicked.
        Set("Edit17", "5");
        Set("Edit1", "1");  // typed start coordinates are overwritten
        Click("Button5");
        // The entry is replaced in its own row, so the order stays and the row stays selected.
        QCOMPARE(ListRows("ListBox1"),
                 (QStringList{"512:388:Nordburg:5:0:1", "498:402:Südwacht:2:2:0"}));
        QCOMPARE(SelectedRows("ListBox1"), QList<int>{0});
        QCOMPARE(StartAndUpgradeFields(), (QStringList{"512", "388", "5", "0", "1"}));
        ClickRow("ListBox1", 1);
        // Changes the second castle. If that one were applied, Edit1 would show 499 instead of
        // 512.
        Set("Edit14", "499");
        Click("Button5");  // the first castle, not the changed one, is applied
        QCOMPARE(ListRows("ListBox1")[1], "499:402:Südwacht:2:2:0");
        QCOMPARE(SelectedRows("ListBox1"), QList<int>{1});
        QCOMPARE(Combo("ComboBox1")->currentIndex(), 0);
        QCOMPARE(Text("Edit1"), "512");
    }

    void deleteCastle() {
        Start(kTwoCastlesThreeTargets);
        // Selecting it puts its six parts into the editor, which the later click on "ändern"
        // relies on.
        ClickRow("ListBox1", 0);  // the castle chosen on the calculation page
        Click("Button4");
        QCOMPARE(ListRows("ListBox1"), QStringList{"498:402:Südwacht:2:2:0"});
        QCOMPARE(SelectedRows("ListBox1"), QList<int>());
        QCOMPARE(Combo("ComboBox1")->currentIndex(), 0);
        QCOMPARE(Combo("ComboBox1")->currentText(), "498:402:Südwacht:2:2:0");
        // The chooser moves on to the remaining castle, but the start fields still hold the
        // deleted one.
        QCOMPARE(StartAndUpgradeFields(), (QStringList{"512", "388", "3", "0", "1"}));
        Click("Button4");  // nothing selected: nothing removed
        QCOMPARE(ListRows("ListBox1").size(), 1);
        Click("Button5");  // "ändern" without a selection appends the editor's castle
        QCOMPARE(ListRows("ListBox1"),
                 (QStringList{"498:402:Südwacht:2:2:0", "512:388:Nordburg:3:0:1"}));
        QCOMPARE(SelectedRows("ListBox1"), QList<int>());
        // Appending applies the first castle, which is now Südwacht, although the appended one is
        // Nordburg.
        QCOMPARE(Text("Edit1"), "498");
        // The deletion clears the selection, so both castles need a click of their own before
        // "Burg löschen" takes them.
        ClickRow("ListBox1", 0);
        Click("Button4");
        ClickRow("ListBox1", 0);
        Click("Button4");
        QCOMPARE(ComboRows("ComboBox1"), QStringList());
        QCOMPARE(Combo("ComboBox1")->currentIndex(), -1);
        // With the list empty, the fields keep the numbers applied last.
        QCOMPARE(Text("Edit1"), "498");
    }

    void backspaceInEmptyCastleListFails() {
        Start();
        // The key runs the selection's handler without any row. It enables the button, and then
        // reading row -1 fails with the list-index message, so the editor fields are left
        // untouched by it and are still empty from Start.
        Key("ListBox1", Qt::Key_Backspace);
        QCOMPARE(answerer_->Take(),
                 QStringList{kFailure + "Listenindex überschreitet das Maximum (-1)"});
        QVERIFY(W<QPushButton>("Button5")->isEnabled());
        QCOMPARE(EditorFields(), (QStringList{"", "", "", "", "", ""}));
    }

    void targetListHandlers() {
        Start(kTwoCastlesThreeTargets);
        QComboBox *chooser = Combo("ComboBox2");
        // Any index but 0 would do; the rebuild is recognised by the return to 0.
        chooser->setCurrentIndex(2);
        // The list runs oldest first, so row 1 is 100:200. The fields still show the newest target
        // from the start-up, 7:8.
        ClickRow("ListBox2", 1);  // rebuilds the chooser, newest selected; fields untouched
        QCOMPARE(chooser->currentIndex(), 0);
        QCOMPARE((QStringList{Text("Edit3"), Text("Edit4")}), (QStringList{"7", "8"}));
        // Removes 100:200. The list keeps the file order, the chooser the reverse of it, and
        // nothing is selected afterwards.
        Click("Button6");
        QCOMPARE(ListRows("ListBox2"), (QStringList{"530:377", "7:8"}));
        QCOMPARE(ComboRows("ComboBox2"), (QStringList{"7:8", "530:377"}));
        QCOMPARE(SelectedRows("ListBox2"), QList<int>());
        // Moves the chooser again, so that the rebuild can be seen although no entry is removed.
        chooser->setCurrentIndex(1);
        Click("Button6");  // nothing selected: nothing removed, the chooser rebuilt
        QCOMPARE(ListRows("ListBox2").size(), 2);
        QCOMPARE(chooser->currentIndex(), 0);
        Click("Button7");
        QCOMPARE(ListRows("ListBox2"), QStringList());
        QCOMPARE(ComboRows("ComboBox2"), QStringList());
        // Clearing the lists does not clear the fields.
        QCOMPARE(Text("Edit3"), "7");
        // After clearing, recording starts anew from an empty list.
        PrepareMarch("3", "4");
        Check("RadioButton3");
        Click("Button3");
        QCOMPARE(ListRows("ListBox2"), QStringList{"3:4"});
        QCOMPARE(chooser->currentText(), "3:4");
    }

    // ---- Keyboard, screen readers, legibility ----------------------------------

    // Tab from the page's tab through the whole page and back: each timing group
    // is one stop, on its checked option or on its first while none is checked.
    void tabStops_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QStringList>("stops");
        // The part of the page before the timing groups, the same in the three rows. Edit5, Edit12
        // and Edit13 are missing because disabled fields take no focus.
        const QStringList upToMemo = {
            "CheckBox1",  "CheckBox2",  "CheckBox3",  "CheckBox4",  "CheckBox5",  "CheckBox6",
            "CheckBox7",  "CheckBox8",  "CheckBox9",  "CheckBox10", "CheckBox11", "CheckBox12",
            "CheckBox13", "CheckBox14", "CheckBox15", "Edit1",      "Edit2",      "Edit3",
            "Edit4",      "ComboBox2",  "Memo1",
        };
        // clang-format off
        QTest::newRow("none checked")             << 0 << QStringList()                                << upToMemo + QStringList{"RadioButton1", "Edit6", "Edit7", "Button2", "RadioButton3", "Edit9", "Button3", "Edit11", "ComboBox1"};
        // A checked option becomes the group's stop at its own place in the order: RadioButton2
        // takes over from RadioButton1, and RadioButton5 comes after Button3, so the departure
        // group now begins with Edit9.
        QTest::newRow("second and third checked") << 0 << QStringList{"RadioButton2", "RadioButton5"} << upToMemo + QStringList{"RadioButton2", "Edit6", "Edit7", "Button2", "Edit9", "Button3", "RadioButton5", "Edit11", "ComboBox1"};
        QTest::newRow("middle option checked")    << 0 << QStringList{"RadioButton1", "RadioButton4"} << upToMemo + QStringList{"RadioButton1", "Edit6", "Edit7", "Button2", "RadioButton4", "Edit9", "Button3", "Edit11", "ComboBox1"};
        // "ändern" is missing because nothing is selected yet and the button is disabled.
        QTest::newRow("castles page")             << 1 << QStringList()                                << QStringList{"ListBox1", "Edit14", "Edit15", "Edit16", "Button1", "Button4", "Edit17", "Edit18", "Edit19", "ListBox2", "Button6", "Button7"};
        // clang-format on
    }
    void tabStops() {
        QFETCH(int, page);
        QFETCH(QStringList, checked);
        QFETCH(QStringList, stops);
        Start();
        // Options are checked before the focus enters the page, since they decide where it stops.
        for (const QString &name : checked) Check(qPrintable(name));
        auto *pages = W<QTabWidget>("PageControl1");
        pages->setCurrentIndex(page);
        // The name that Qt itself gives to the tab bar of a QTabWidget.
        QWidget *tabs = pages->findChild<QWidget *>("qt_tabwidget_tabbar");
        // Without an active window there is no focus widget, and the key presses below would have
        // no receiver.
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        tabs->setFocus(Qt::TabFocusReason);
        QStringList seen;
        // The page has 30 stops at most. The limit ends the loop if the focus never comes back to
        // the tab bar.
        for (int i = 0; i < 60; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // Back at the tab bar the round is complete; the bar itself is not in the expected
            // list.
            if (QApplication::focusWidget() == tabs) break;
            seen << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(seen, stops);
        // Backwards the same stops in reverse.
        QStringList back;
        for (int i = 0; i < 60; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            if (QApplication::focusWidget() == tabs) break;
            // Putting each stop in front turns the backward walk into reading order, so it
            // compares with the same list.
            back.prepend(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(back, stops);
    }

    // A whole calculation in each group with the keyboard alone, from the page's tab.
    void calculationByKeyboardAlone() {
        Start();
        auto *pages = W<QTabWidget>("PageControl1");
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        pages->findChild<QWidget *>("qt_tabwidget_tabbar")->setFocus(Qt::TabFocusReason);
        // Looks up the focus widget anew for each press, since Tab moves it between two presses.
        const auto press = [](Qt::Key key, int times = 1) {
            for (int i = 0; i < times; ++i) QTest::keyClick(QApplication::focusWidget(), key);
        };
        const auto type = [](const QString &text) {
            QTest::keyClicks(QApplication::focusWidget(), text);
        };
        const auto focused = [] { return QApplication::focusWidget()->objectName(); };

        press(Qt::Key_Tab);
        QCOMPARE(focused(), "CheckBox1");
        press(Qt::Key_Space);  // Pikeniere, 9 min a field
        // Fourteen steps lead to CheckBox15, the fifteenth to the first coordinate.
        press(Qt::Key_Tab, 15);
        QCOMPARE(focused(), "Edit1");
        // The four coordinates follow one another in the tab order; the Tab after the last one
        // leads to the target chooser.
        for (const char *coordinate : {"10", "10", "13", "14"}) {
            type(coordinate);
            press(Qt::Key_Tab);
        }
        QCOMPARE(focused(), "ComboBox2");
        // Past the report to the first option; nothing is checked in the group yet.
        press(Qt::Key_Tab, 2);
        QCOMPARE(focused(), "RadioButton1");
        press(Qt::Key_Space);
        press(Qt::Key_Tab);
        QCOMPARE(focused(), "Edit6");
        // Entering a line edit with Tab selects its whole text, so the typing takes its place.
        type("15.12.2036 10:00:00");  // replaces the selected sample text
        // Past Edit7 to the button.
        press(Qt::Key_Tab, 2);
        QCOMPARE(focused(), "Button2");
        press(Qt::Key_Space);
        QCOMPARE(Text("Edit8"), "15.12.2036 09:15:00");

        // The departure group: the arrows move to "um", Space checks it; once the
        // focus has left the group, Shift+Tab comes back to the checked option.
        press(Qt::Key_Tab);
        // The group has no checked option yet, so its first one is the stop.
        QCOMPARE(focused(), "RadioButton3");
        press(Qt::Key_Down);
        QCOMPARE(focused(), "RadioButton4");
        // The arrow moves the focus only. If it checked the option as well, passing through the
        // group would change the user's choice.
        QVERIFY(!W<QRadioButton>("RadioButton4")->isChecked());
        press(Qt::Key_Tab);
        press(Qt::Key_Backtab);
        QCOMPARE(focused(), "RadioButton3");  // nothing checked: the first option
        press(Qt::Key_Down);
        press(Qt::Key_Space);
        QVERIFY(W<QRadioButton>("RadioButton4")->isChecked());
        press(Qt::Key_Tab);
        QCOMPARE(focused(), "Edit9");
        type("15.12.2036 10:00:00");
        // Back from the time field into the group, which now has a checked option to stop on.
        press(Qt::Key_Backtab);
        QCOMPARE(focused(), "RadioButton4");
        // Through Edit9 again and on to the button.
        press(Qt::Key_Tab, 2);
        QCOMPARE(focused(), "Button3");
        press(Qt::Key_Space);
        QCOMPARE(Text("Edit10"), "15.12.2036 10:45:00");
        // The report must agree with the result field: the typed march takes 45 minutes.
        QCOMPARE(Report().value(4), "Benötigte Zeit für den Weg: 0:0:45:0");
        QCOMPARE(Report().value(7), "Ankunft: 15.12.2036 10:45:00");
    }

    // Each field is read out by its own name; a label that names a field is its buddy.
    void accessibleNames_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");  // empty: no label names it
        // Names are read as UTF-8 because some hold umlauts; object names and labels are plain
        // ASCII. A field without a label of its own, such as each y field, leaves the last part
        // out.
        const auto row = [](const char *field, const char *name, const char *label = "") {
            QTest::newRow(field) << QString::fromLatin1(field) << QString::fromUtf8(name)
                                 << QString::fromLatin1(label);
        };
        row("Edit1", "Start X", "Label2");
        row("Edit2", "Start Y");
        row("Edit3", "Ziel X", "Label3");
        row("Edit4", "Ziel Y");
        row("ComboBox1", "Startburg");
        row("ComboBox2", "Ziel aus den letzten Zielen");
        row("Edit5", "Pferde der Startburg", "Label4");
        row("Edit12", "Fußtruppen der Startburg", "Label9");
        row("Edit13", "Räder der Startburg", "Label10");
        row("Memo1", "Bericht");
        row("Edit6", "Gewünschte Ankunft um");
        row("Edit7", "Gewünschte Ankunft in");
        row("Edit8", "Abmarsch um", "Label6");
        row("Edit9", "Gewünschter Abmarsch um");
        row("Edit11", "Gewünschter Abmarsch in");
        row("Edit10", "Ankunft um", "Label8");
        row("ListBox1", "eigene Burgen");
        row("Edit14", "Burg X", "Label11");
        row("Edit15", "Burg Y");
        row("Edit16", "Name der Burg");
        row("Edit17", "Pferde der Burg", "Label12");
        row("Edit18", "Fußtruppen der Burg", "Label13");
        row("Edit19", "Räder der Burg", "Label14");
        row("ListBox2", "letzte Ziele");
        row("Memo2", "Über qor");
    }
    void accessibleNames() {
        QFETCH(QString, field);
        QFETCH(QString, name);
        QFETCH(QString, label);
        // With entries in the choosers it shows whether the current entry takes the place of the
        // accessible name.
        Start(kTwoCastlesThreeTargets);  // choosers with a current entry
        auto *widget = W<QWidget>(qPrintable(field));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        // A chooser must give out both: its fixed name and, as its value, the entry that is
        // chosen.
        if (auto *chooser = qobject_cast<QComboBox *>(widget)) {
            QVERIFY(!chooser->currentText().isEmpty());
            QCOMPARE(accessible->text(QAccessible::Value), chooser->currentText());
        }
        if (!label.isEmpty()) QCOMPARE(W<QLabel>(qPrintable(label))->buddy(), widget);
        // No further label may point to the field, or it would be announced under two names. With
        // no label expected, none may name it.
        for (QLabel *other : form_->findChildren<QLabel *>()) {
            if (other->objectName() != label) QVERIFY(other->buddy() != widget);
        }
    }
    void accessibleNamesAreUnique() {
        Start(kTwoCastlesThreeTargets);
        // The pattern covers the whole object name, so helper widgets inside the choosers and
        // lists do not count.
        const QRegularExpression field("^(Edit|ComboBox|ListBox|Memo)\\d+$");
        QStringList names;
        for (QWidget *widget : form_->findChildren<QWidget *>(field)) {
            const QString name =
                QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
            QVERIFY2(!name.isEmpty(), qPrintable(widget->objectName()));
            names << name;
        }
        // Checked before duplicates are removed, so that a renamed or missing field is told apart
        // from a name used twice.
        QCOMPARE(names.size(), 25);  // 19 edit fields, 2 choosers, 2 lists, 2 memos
        names.removeDuplicates();
        QCOMPARE(names.size(), 25);
    }

    // The disabled results and the about text: measured on the rendered field,
    // the text stands at least 4.5:1 against the background.
    void disabledTextIsLegible_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("Edit8") << "Edit8";
        QTest::newRow("Edit10") << "Edit10";
        QTest::newRow("Memo2") << "Memo2";
    }
    void disabledTextIsLegible() {
        QFETCH(QString, field);
        Start();
        auto *widget = W<QWidget>(qPrintable(field));
        // The two result fields are empty at the start, and without text there would be no
        // contrast to measure. The about text has its own.
        if (auto *edit = qobject_cast<QLineEdit *>(widget)) edit->setText("15.12.2036 09:15:00");
        ShowPage(widget);
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        // The test is about the colours of the disabled state, so it must really be measured in
        // that state.
        QVERIFY(!widget->isEnabled());
        // Inside the frame only.
        const QImage image = widget->grab(widget->rect().adjusted(3, 3, -3, -3)).toImage();
        // Counts the pixels of each colour; both the background and the text colour are taken from
        // these counts.
        QHash<QRgb, int> counts;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
        }
        // The most frequent colour wins. The start value needs no special care: a colour that does
        // not occur counts 0, so the first one found replaces it.
        QRgb background = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > counts.value(background)) background = it.key();
        }
        // The text's colour: that of its darkest pixels (the edges of the
        // strokes are drawn softened), leaving out a few stray ones.
        QList<double> ratios;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            // One ratio per pixel, not per colour, so that the position in the sorted list says
            // how many pixels are at least that strong. Background pixels give 1.
            for (int i = 0; i < it.value(); ++i) ratios << Contrast(it.key(), background);
        }
        // Strongest contrast first.
        std::sort(ratios.begin(), ratios.end(), std::greater<>());
        QVERIFY(ratios.size() > 5);
        // The fifth strongest pixel decides, so up to four stray ones cannot carry the test.
        QVERIFY2(ratios[4] >= 4.5, qPrintable(QString::number(ratios[4])));
    }

    // A drop-down holds eight entries; with more, a scroll bar shows.
    void chooserShowsScrollBarBeyondEightEntries_data() {
        // Eight and nine lie on the two sides of the limit; thirty is well beyond it.
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("scrollBar");
        QTest::newRow("8") << 8 << false;
        QTest::newRow("9") << 9 << true;
        QTest::newRow("30") << 30 << true;
    }
    void chooserShowsScrollBarBeyondEightEntries() {
        QFETCH(int, entries);
        QFETCH(bool, scrollBar);
        QByteArray ini = "[Burgen]\r\n";
        // Repeated keys do no harm here, since each line counts as an entry of its own.
        for (int i = 0; i < entries; ++i) ini += "01=" + QByteArray::number(i) + ":1:B:0:0:0\r\n";
        ini += "\r\n[Recent]\r\n";
        for (int i = 0; i < entries; ++i) ini += "01=" + QByteArray::number(i) + ":2\r\n";
        Start(ini);
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        for (QComboBox *chooser : {Combo("ComboBox1"), Combo("ComboBox2")}) {
            // Makes sure that the entries were loaded, so the scroll bar is judged on the right
            // number of rows.
            QCOMPARE(chooser->count() > 8, scrollBar);
            chooser->showPopup();
            // The popup is a window of its own, and its scroll bar is settled once that window is
            // shown.
            QVERIFY(QTest::qWaitForWindowExposed(chooser->view()->window()));
            QCOMPARE(chooser->view()->verticalScrollBar()->isVisible(), scrollBar);
            chooser->hidePopup();
        }
    }

    // ---- Edit fields -----------------------------------------------------------

    void editFieldsKeepWindows1252Only_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // clang-format off
        QTest::newRow("umlauts and euro") << "Süd€ß"                                                  << "Süd€ß";
        QTest::newRow("outside the set")  << "ałb"                                                    << "ab";
        // The character outside the set takes two UTF-16 units, and both must go; one half left
        // behind would be no valid text.
        QTest::newRow("surrogate pair")   << QString::fromUtf8("x\xF0\x9F\x98\x80y")                   << "xy";
        QTest::newRow("line breaks")      << "a\r\nb\nc"                                              << "abc";
        QTest::newRow("only outside")     << "łŁ"                                                     << "";
        QTest::newRow("null character")   << QStringLiteral("a") + QChar(0) + QStringLiteral("b")     << "ab";
        // clang-format on
    }
    void editFieldsKeepWindows1252Only() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        Start();
        QLineEdit *edit = E("Edit16");
        // The field starts with a sample text, which has to go first.
        edit->clear();
        edit->insert(typed);  // the path of typing and pasting
        QCOMPARE(edit->text(), kept);
        // The cursor stands after the kept characters, not at the place it would have without the
        // dropped ones.
        QCOMPARE(edit->cursorPosition(), kept.size());
        // The second pass types in front of the first result, so a correct run gives the kept text
        // twice.
        edit->setCursorPosition(0);
        // Typed character by character (a pair of surrogates as one key).
        for (qsizetype i = 0; i < typed.size();) {
            // A character beyond the first 65536 arrives as two units in one key event. Sent as
            // halves, it would not be the input that a keyboard delivers.
            const qsizetype length = typed.at(i).isHighSurrogate() ? 2 : 1;
            // The key code stays unknown, so the line edit goes by the text of the event.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed.mid(i, length));
            QCoreApplication::sendEvent(edit, &key);
            i += length;
        }
        QCOMPARE(edit->text(), kept + kept);
    }

    // No length limit: long texts from the file and long pastes are kept whole,
    // through the choosers, the editor and "ändern".
    void editFieldsKeepLongTexts() {
        // QLineEdit stops at 32767 characters by default. The lengths used in this test, 40000,
        // 50000 and 70000, all lie above that.
        const QByteArray x(40000, '7');
        const QByteArray name(50000, 'n');
        const QByteArray entry = x + ":2:" + name + ":0:0:0";
        Start("[Burgen]\r\n01=" + entry + "\r\n\r\n[Recent]\r\n01=" + x + ":5\r\n");
        QCOMPARE(Text("Edit1"), QString::fromLatin1(x));
        QCOMPARE(Text("Edit3"), QString::fromLatin1(x));
        ClickRow("ListBox1", 0);
        QCOMPARE(Text("Edit16"), QString::fromLatin1(name));
        // "ändern" joins the entry again from the six editor fields, so a part cut on the way
        // would show in the list.
        Click("Button5");
        QCOMPARE(ListRows("ListBox1"), QStringList{QString::fromLatin1(entry)});
        QLineEdit *edit = E("Edit4");
        edit->clear();
        edit->insert(QString(70000, u'9'));  // the path of pasting
        QCOMPARE(edit->text().size(), 70000);
    }

    // ---- Coordinate pairs pasted ----------------------------------------------

    // Through the real shortcuts, into the x or the y field of each pair.
    void pastedCoordinatePairFillsBothFields_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("clipboard");
        // Two usual shortcuts for pasting; both must take the same way to the pair of fields.
        const QKeySequence ctrlV(Qt::CTRL | Qt::Key_V);
        const QKeySequence shiftInsert(Qt::SHIFT | Qt::Key_Insert);
        // clang-format off
        QTest::newRow("start x, Ctrl+V")               << "Edit1"  << "Edit1"  << "Edit2"  << ctrlV       << "512|390";
        // Pasted into the y field, the pair still fills x first. Blanks and brackets around it are
        // left out.
        QTest::newRow("start y, Shift+Insert")         << "Edit2"  << "Edit1"  << "Edit2"  << shiftInsert << " (512:390) ";
        QTest::newRow("target x, Shift+Insert")        << "Edit3"  << "Edit3"  << "Edit4"  << shiftInsert << "512;390";
        // Square brackets, blanks around the separator and a line break at the end are accepted
        // too.
        QTest::newRow("target y, Ctrl+V")              << "Edit4"  << "Edit3"  << "Edit4"  << ctrlV       << "[512 | 390]\n";
        QTest::newRow("castle editor x, Ctrl+V")       << "Edit14" << "Edit14" << "Edit15" << ctrlV       << "(512|390)";
        QTest::newRow("castle editor y, Shift+Insert") << "Edit15" << "Edit14" << "Edit15" << shiftInsert << "512|390";
        // clang-format on
    }
    void pastedCoordinatePairFillsBothFields() {
        QFETCH(QString, field);
        QFETCH(QString, x);
        QFETCH(QString, y);
        QFETCH(QKeySequence, keys);
        QFETCH(QString, clipboard);
        Start();
        const char *all[] = {"Edit1", "Edit2", "Edit3", "Edit4", "Edit14", "Edit15", "Edit16"};
        // The same mark in all seven fields shows afterwards which were written to: the two of the
        // pair and no others.
        for (const char *name : all) Set(name, "7");
        QGuiApplication::clipboard()->setText(clipboard);
        QLineEdit *edit = E(qPrintable(field));
        ShowPage(edit);
        edit->setFocus();
        QTest::keySequence(edit, keys);
        for (const char *name : all) {
            // x and y are QStrings, so these comparisons go by the characters and not by the
            // address of the literal.
            const QString expected = name == x ? "512" : name == y ? "390" : "7";
            QCOMPARE(Text(name), expected);
        }
        QCOMPARE(ListRows("ListBox1"), QStringList());  // pasting adds no castle
    }

    // Any other text lands in the field as before; typing a pair does too.
    void ordinaryPasteIsUnchanged_data() {
        QTest::addColumn<QString>("clipboard");
        // A third number makes it no pair, so the text is not split at its first separator either.
        QTest::newRow("three numbers") << "512|390|7";
        QTest::newRow("a name") << "Nordburg";
        QTest::newRow("no separator") << "512 390";
        // A pair counts only when nothing but blanks or brackets surrounds it.
        QTest::newRow("text around the pair") << "Burg (512|390)";
    }
    void ordinaryPasteIsUnchanged() {
        QFETCH(QString, clipboard);
        Start();
        Set("Edit3", "1");
        Set("Edit4", "2");
        QGuiApplication::clipboard()->setText(clipboard);
        QLineEdit *edit = E("Edit3");
        edit->setFocus();
        // Drops a selection and puts the cursor at the end, so the pasted text must follow the 1
        // instead of replacing it.
        edit->end(false);
        QTest::keySequence(edit, QKeySequence(Qt::CTRL | Qt::Key_V));
        QCOMPARE(Text("Edit3"), "1" + clipboard);
        QCOMPARE(Text("Edit4"), "2");
        Set("Edit3", QString());
        // Typing arrives one character at a time and stays in its field, although the finished
        // text is a pair.
        QTest::keyClicks(edit, "512|390");
        QCOMPARE(Text("Edit3"), "512|390");
        QCOMPARE(Text("Edit4"), "2");
    }

    // The paste entry of a field's context menu takes the same way.
    void contextMenuPaste_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        // clang-format off
        QTest::newRow("pair")       << "(512|390)" << "512"       << "390";
        // Set leaves the cursor at the end of the text, so the name is added after the 1, and
        // Edit2 keeps its 2.
        QTest::newRow("other text") << "Nordburg"  << "1Nordburg" << "2";
        // clang-format on
    }
    void contextMenuPaste() {
        QFETCH(QString, clipboard);
        QFETCH(QString, x);
        QFETCH(QString, y);
        Start();
        Set("Edit1", "1");
        Set("Edit2", "2");
        QGuiApplication::clipboard()->setText(clipboard);
        QLineEdit *edit = E("Edit1");
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        // Built by hand like a right click inside the field; the menu needs the global position as
        // well as the local one.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                edit->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(edit, &event);
        // The menu opens without blocking, so the test can pick it up as the active popup.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        // Looks for the entry by its object name, which does not depend on the language of the
        // menu text.
        auto *paste = menu->findChild<QAction *>("edit-paste");
        QVERIFY(paste != nullptr);
        QVERIFY(paste->isEnabled());
        // Runs the entry as a click on it would.
        paste->trigger();
        menu->close();
        QCOMPARE(Text("Edit1"), x);
        QCOMPARE(Text("Edit2"), y);
    }

    // ---- Departure reminders ------------------------------------------------

    // Every calculation with a departure still to come keeps a reminder; "jetzt" does not.
    void calculationsKeepReminders_data() {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("button");
        // Whether a reminder is expected: the departure must be known and lie in the future.
        QTest::addColumn<bool>("kept");
        // clang-format off
        QTest::newRow("arrival um")           << "RadioButton1" << "Edit6"  << "15.12.2036 10:00:00" << "Button2" << true;
        QTest::newRow("arrival in")           << "RadioButton2" << "Edit7"  << "01:30:00"            << "Button2" << true;
        // Thirty minutes are less than the 45 of the march. The calculation ends with the too-late
        // notice and there is no departure to remind of.
        QTest::newRow("arrival in, too late") << "RadioButton2" << "Edit7"  << "00:30:00"            << "Button2" << false;
        QTest::newRow("departure now")        << "RadioButton3" << ""       << ""                    << "Button3" << false;
        QTest::newRow("departure um")         << "RadioButton4" << "Edit9"  << "15.12.2036 10:00:00" << "Button3" << true;
        // A wished departure in the past still gives a result, but nothing to wait for.
        QTest::newRow("departure um, past")   << "RadioButton4" << "Edit9"  << "15.12.2020 10:00:00" << "Button3" << false;
        QTest::newRow("departure in")         << "RadioButton5" << "Edit11" << "01:00:00"            << "Button3" << true;
        // clang-format on
    }
    void calculationsKeepReminders() {
        QFETCH(QString, radio);
        QFETCH(QString, field);
        QFETCH(QString, input);
        QFETCH(QString, button);
        QFETCH(bool, kept);
        Start();
        PrepareMarch();
        Check(qPrintable(radio));
        if (!field.isEmpty()) Set(qPrintable(field), input);
        Click(qPrintable(button));
        answerer_->Take();  // the too-late notice
        const std::vector<qor::Reminder> pending = Reminders()->Pending();
        QCOMPARE(pending.size(), kept ? 1u : 0u);
        if (!kept) return;
        QCOMPARE(pending[0].start, "10:10");
        QCOMPARE(pending[0].target, "13:14");
        // Compared as text, because the reminder keeps its departure as a number; the report's
        // line must show the same moment.
        QCOMPARE(QString::fromStdString(qor::DateTimeText(pending[0].departure, German())),
                 Report()[6].mid(10));
    }

    // Soonest first in the tray's menu, which removes one or all.
    void reminderMenuListsAndRemoves() {
        Start();
        PrepareMarch();
        const auto calculate = [this](const char *radio, const char *field, const char *button) {
            Check(radio);
            Set(field, "15.12.2036 10:00:00");
            Click(button);
        };
        calculate("RadioButton4", "Edit9", "Button3");  // departs 10:00
        calculate("RadioButton1", "Edit6", "Button2");  // departs 09:15
        // Start, target and departure are those of the first calculation, and the menu below lists
        // them once.
        calculate("RadioButton4", "Edit9", "Button3");  // the same once more
        // From 10:10 to 16:18 the distances are 6 and 8, so 10 fields and 90 minutes: arrival at
        // 10:00 means leaving at 08:30.
        Set("Edit3", "16");
        Set("Edit4", "18");
        calculate("RadioButton1", "Edit6", "Button2");  // 10 fields: departs 08:30
        QCOMPARE(MenuEntries(), (QStringList{
                                    "15.12.2036 08:30:00: 10:10 → 16:18",
                                    "15.12.2036 09:15:00: 10:10 → 13:14",
                                    "15.12.2036 10:00:00: 10:10 → 13:14",
                                    "",
                                    "Alle Erinnerungen entfernen",
                                }));
        // Index 1 is the departure at 09:15, since the menu sorts by time and not by the order of
        // the calculations. Each reminder has a submenu of its own.
        QMenu *second = Reminders()->Menu()->actions()[1]->menu();
        QVERIFY(second != nullptr);
        QCOMPARE(second->actions().size(), 1);
        QCOMPARE(second->actions()[0]->text(), "Erinnerung entfernen");
        second->actions()[0]->trigger();
        // The menu must be read again: removing a reminder changes its entries.
        QCOMPARE(MenuEntries(), (QStringList{
                                    "15.12.2036 08:30:00: 10:10 → 16:18",
                                    "15.12.2036 10:00:00: 10:10 → 13:14",
                                    "",
                                    "Alle Erinnerungen entfernen",
                                }));
        Reminders()->Menu()->findChild<QAction *>("RemoveAllReminders")->trigger();
        QCOMPARE(Reminders()->Pending().size(), 0u);
        // Without reminders the separator and the entry to remove all are gone too.
        QCOMPARE(MenuEntries(), QStringList());
    }

    // The notices come by the clock: a minute before and at the departure, once each.
    void remindersNotifyByTheClock() {
        Start();
        PrepareMarch();
        qor::DateTime now = At("15.12.2036 09:00:00");
        // The clock reads the local variable by reference, so each assignment to now moves the
        // time. It is set before the calculation, so that the departure lies 15 minutes ahead by
        // this clock.
        Reminders()->SetClock([&now] { return now; });
        ArriveAtTen();  // departs 09:15
        // Set up after the calculation and before the first look, so it sees the notices of the
        // looks below.
        QSignalSpy spy(Reminders(), &ReminderTray::notified);
        // The order counts, because each look goes on from the state of the one before. The first
        // is one second short of the warning, the next exactly a minute before the departure.
        const struct {
            const char *clock;
            QString text;  // empty: none
        } looks[] = {
            {"15.12.2036 09:13:59", ""},
            {"15.12.2036 09:14:00", "Abmarsch in 1 Minute"},
            {"15.12.2036 09:14:30", ""},
            {"15.12.2036 08:00:00", ""},  // clock put back: no second warning
            {"15.12.2036 09:15:00", "Jetzt abmarschieren"},
            {"15.12.2036 09:20:00", ""},
        };
        for (const auto &look : looks) {
            now = At(look.clock);
            Reminders()->Check();
            if (look.text.isEmpty()) {
                QVERIFY2(spy.isEmpty(), look.clock);
                continue;
            }
            QCOMPARE(spy.size(), 1);
            // Taking the notice out leaves the spy empty, so each look is judged by itself.
            const QList<QVariant> notice = spy.takeFirst();
            QCOMPARE(notice[0].toString(), qor::ApplicationTitle());
            QCOMPARE(notice[1].toString(),
                     look.text + "\nStart: 10:10, Ziel: 13:14\nAbmarsch: 15.12.2036 09:15:00");
        }
        // With its departure notice given, a reminder has done its work and is removed, from the
        // menu as well.
        QCOMPARE(Reminders()->Pending().size(), 0u);
        QCOMPARE(MenuEntries(), QStringList());
    }

    // Nobody calls Check: the timer looks at the clock by itself.
    void remindersLookAtTheClockByThemselves() {
        Start();
        PrepareMarch();
        qor::DateTime now = At("15.12.2036 09:00:00");
        Reminders()->SetClock([&now] { return now; });
        ArriveAtTen();
        QSignalSpy spy(Reminders(), &ReminderTray::notified);
        // Both moments are past at the next look. One notice comes, the departure; a warning of
        // one minute would be untrue by now.
        now = At("15.12.2036 12:00:00");  // the machine slept past the departure
        // Waits in the event loop, where the timer can fire.
        QTRY_COMPARE(spy.size(), 1);
        QVERIFY(spy[0][1].toString().startsWith("Jetzt abmarschieren\n"));
    }

    // Closing the window drops the reminders and saves the lists as before.
    void closingDropsReminders() {
        Start();
        PrepareMarch();
        ArriveAtTen();
        QCOMPARE(Reminders()->Pending().size(), 1u);
        // close hides the window but leaves the object alive, so its reminders can still be asked
        // for.
        QVERIFY(form_->close());
        QCOMPARE(Reminders()->Pending().size(), 0u);
        // The target of the calculation is saved, and there is no trace of the reminder in the
        // file.
        QCOMPARE(StopAndReadFile(), QByteArray("[Burgen]\r\n\r\n[Recent]\r\n01=13:14\r\n"));
    }

    // ---- Shut-down -------------------------------------------------------------

    void shutdownWritesTheFile() {
        Start(kTwoCastlesThreeTargets);
        // Byte for byte the same: line ends, numbering and the single byte for the umlaut survive
        // loading and saving.
        QCOMPARE(StopAndReadFile(), kTwoCastlesThreeTargets);  // unchanged, written back
        // The first window has just written the file; it must go, so that the second one starts
        // with empty lists.
        QVERIFY(QFile::remove(kSettingsFile));
        Start();
        SetEditor({"1", "2", "Mühle", "0", "0", "0"});
        Click("Button1");
        PrepareMarch();
        Check("RadioButton3");
        Click("Button3");
        // The umlaut is written as one byte. The h after the escape is no hexadecimal digit and so
        // ends it, unlike the d in the constant at the top, where the literal is split.
        QCOMPARE(StopAndReadFile(),
                 QByteArray("[Burgen]\r\n01=1:2:M\xFChle:0:0:0\r\n\r\n[Recent]\r\n01=13:14\r\n"));
    }

    void shutdownWithNothingWritesEmptySections() {
        Start();
        // Both section headers and the blank line between them are written even when there is
        // nothing to list.
        QCOMPARE(StopAndReadFile(), QByteArray("[Burgen]\r\n\r\n[Recent]\r\n"));
    }

    void shutdownFailureIsShown() {
        QVERIFY(QDir().mkdir(kSettingsFile));  // counts as no file, but cannot be replaced
        Start();
        QCOMPARE(ListRows("ListBox1"), QStringList());
        // Destroying the window saves the lists, and here that must end in a message instead of
        // passing silently.
        form_.reset();
        QCOMPARE(answerer_->Take(), QStringList{kFailure + "Dateizugriff verweigert."});
    }

    // An unreadable file: the window opens without the about text, and the
    // file is not replaced when no copy of it can be kept.
    void failedLoadKeepsTheFile() {
        // Under Linux this file can be opened, but reading from its start fails with an
        // input/output error, number 5. This gives a read failure without special hardware or
        // rights.
        QVERIFY(QFile::link("/proc/self/mem", kSettingsFile));
        Start();
        const QStringList dialogs = answerer_->Take();
        QCOMPARE(dialogs.size(), 1);
        QVERIFY2(dialogs[0].startsWith(kFailure), qPrintable(dialogs[0]));
        // The about text is put in after the loading, so a failed load leaves the memo with its
        // own name as text.
        QCOMPARE(W<QPlainTextEdit>("Memo2")->toPlainText(), "Memo2");
        QCOMPARE(Report(), QStringList());
        // The close must not write the empty lists over a file whose content was never seen.
        form_.reset();
        // The message names qor.ini, not the copy, and says that nothing was saved.
        QCOMPARE(answerer_->Take(),
                 QStringList{kFailure + "„qor.ini“ konnte nicht gelesen werden: E/A-Fehler 5. " +
                             kNotSaved});
        // The link itself is still in place: the file was neither replaced nor renamed.
        QCOMPARE(QFileInfo(kSettingsFile).symLinkTarget(), "/proc/self/mem");
        // The copy failed as well, so no half-made one may stay behind.
        QVERIFY(!QFile::exists(kSettingsFile + ".bak"));
    }

    // A pipe or a device as qor.ini fails at once, at the start and at the
    // close, and is never written into.
    void pipesAndDevicesFailAtStartAndClose_data() {
        QTest::addColumn<QString>("device");
        QTest::newRow("pipe") << QString();
        QTest::newRow("/dev/zero") << "/dev/zero";
        QTest::newRow("/dev/full") << "/dev/full";
    }
    void pipesAndDevicesFailAtStartAndClose() {
        QFETCH(QString, device);
        if (device.isEmpty()) {
            // Opening a pipe for reading normally waits for a writer, and here there is none. A
            // window that opened it in the plain way would hang the test.
            QCOMPARE(::mkfifo(qor::kSettingsFileName, 0644), 0);
        } else {
            // The link makes the device appear under the name of the settings file.
            QVERIFY(QFile::link(device, kSettingsFile));
        }
        Start();
        QCOMPARE(answerer_->Take(), QStringList{kFailure + "Dateizugriff verweigert."});
        QCOMPARE(W<QPlainTextEdit>("Memo2")->toPlainText(), "Memo2");
        form_.reset();
        QCOMPARE(answerer_->Take(),
                 QStringList{kFailure +
                             "„qor.ini“ konnte nicht gelesen werden: Dateizugriff verweigert. " +
                             kNotSaved});
        // QDir::System belongs in the filter, because pipes and devices are not listed without it.
        // The folder must hold the one entry, with no copy and no temporary file.
        QCOMPARE(
            QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{kSettingsFile});
        if (device.isEmpty()) {
            // The pipe is still a pipe and has not been replaced by a regular file.
            QVERIFY(QFileInfo(kSettingsFile).isFile() == false);
        } else {
            QCOMPARE(QFileInfo(kSettingsFile).symLinkTarget(), device);
        }
    }

    // Another window saved qor.ini meanwhile: its version is kept beside the
    // file, and a notice says where.
    void versionSavedMeanwhileIsKeptAndNamed() {
        Start(kTwoCastlesThreeTargets);
        const QByteArray theirs = "[Burgen]\r\n01=1:1:Andere:0:0:0\r\n\r\n[Recent]\r\n";
        {
            // Written under another name and then moved into place, so the settings file is a
            // different file from the one that was loaded, as after another program's save.
            QFile other("other");
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write(theirs);
        }
        // QFile::rename does not overwrite an existing file, so the old one has to go first.
        QVERIFY(QFile::remove(kSettingsFile));
        QVERIFY(QFile::rename("other", kSettingsFile));
        // The window that closes last wins: its own lists are in the file.
        QCOMPARE(StopAndReadFile(), kTwoCastlesThreeTargets);
        // The part between the file's name and .bak is left open; the notice below must name the
        // very file found here.
        const QStringList kept = QDir().entryList({kSettingsFile + ".*.bak"}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QFile backup(kept[0]);
        QVERIFY(backup.open(QIODevice::ReadOnly));
        QCOMPARE(backup.readAll(), theirs);
        QCOMPARE(answerer_->Take(),
                 QStringList{kNotice +
                             "„qor.ini“ wurde seit dem Start von einem anderen Fenster oder "
                             "Programm geändert. Diese Fassung liegt jetzt in „" +
                             kept[0] + "“, gespeichert wurden die Listen dieses Fensters."});
    }

    // A second window on the same file warns once it shows; saving the same
    // lists again is no change worth a notice.
    void secondWindowIsWarned() {
        Start(kTwoCastlesThreeTargets);
        // A single window gives no warning, so the one below comes from the second.
        QCOMPARE(answerer_->Take(), QStringList());
        // Built directly and not through Start, so that the first window stays open in form_.
        auto second = std::make_unique<TForm1>();
        second->show();
        const QString warning = kNotice +
                                "Ein anderes Fenster dieses Programms benutzt schon „qor.ini“ in "
                                "diesem Ordner. Wer zuletzt schließt, ersetzt die Datei; die "
                                "Fassung des anderen Fensters bleibt dann als Sicherungskopie "
                                "daneben erhalten.";
        QStringList seen;
        // The warning comes through the event loop after the window shows. Take hands out each
        // dialog once, so the results of repeated tries are collected.
        QTRY_VERIFY(!(seen += answerer_->Take()).isEmpty());
        QCOMPARE(seen, QStringList{warning});
        // The second window closes first and saves the lists it loaded; the first then finds a
        // file with the same content.
        second.reset();
        QCOMPARE(StopAndReadFile(), kTwoCastlesThreeTargets);
        QCOMPARE(answerer_->Take(), QStringList());
        // Neither a backup copy nor a leftover of the check for other windows may remain in the
        // folder, hidden files included.
        QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{kSettingsFile});
    }
};

QOR_WINDOW_TEST_MAIN(TestForm1)
#include "tst_form1.moc"
