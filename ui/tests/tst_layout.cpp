// The main window as it looks and as keyboard and screen-reader users meet it:
// the controls at the start, the icon, long entries, tab stops, a calculation
// by keyboard alone, accessible names, legible disabled text, the choosers'
// scroll bars, and the helpers the window is made of.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "runtime/tests/test_platform.h"
#include "ui/Unit1.h"
#include "ui/access_aids.h"
#include "ui/coordinate_paste.h"
#include "ui/cp1252_validator.h"
#include "ui/entry_list_model.h"
#include "ui/legible_look.h"
#include "ui/reminder_tray.h"
#include "ui/reversed_rows.h"
#include "ui/start_of_entry_delegate.h"
#include "ui/tests/window_test.h"
#include "ui/user_choice.h"

namespace {

using qor::test::kAbout;
using qor::test::kFailure;
using qor::test::kNotice;
using qor::test::kTwoCastlesThreeTargets;

// The starts of the expected message boxes, the kind of box followed by its text. They are
// compared with startsWith(), so whatever a box adds after them does not matter.
const QString kOption = kNotice + QStringLiteral("Bitte gewünschte Option wählen!");
const QString kTooLate =
    kNotice + QStringLiteral("Die Truppen können nicht mehr rechtzeitig ankommen!");

// The classes of the objects under root that findChildren finds as T.
template <class T>
QStringList ClassesOf(const QObject &root) {
    QStringList classes;
    for (const T *object : root.findChildren<T *>()) {
        // findChildren() also matches subclasses of T, while className() gives the class the
        // object itself declares, so a stranger among the matches shows up by name.
        classes << QString::fromLatin1(object->metaObject()->className());
    }
    return classes;
}

QStringList Repeated(int times, const char *text) {
    return QStringList(times, QString::fromLatin1(text));
}

}  // namespace

// Most tests start the window with an empty or a given ini text, act on it through the fixture's
// helpers, and look controls up by object name, so those names are part of what is tested. Many
// tests come in pairs, a _data method filling the table and a method of the same name running once
// per row. Focus tests wait for the window to be active first, because without that no widget has
// the keyboard focus; tests of painted content wait until it is exposed.
class TestLayout : public qor::test::WindowTest {
    Q_OBJECT

  private slots:
    // ---- Initial state ------------------------------------------------------

    // This table pins the window's geometry as the program has always had it:
    // every control's place and size, text and state at the start.
    void initialControls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");  // width/height -1: not fixed
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        // The object name doubles as the row's tag, so a failure names the control and one control
        // can be run alone.
        const auto row = [](const char *name, QRect geometry, const QString &text,
                            bool enabled = true) {
            QTest::newRow(name) << QString::fromLatin1(name) << geometry << text << enabled;
        };
        // Without a size the rectangle has width and height -1, and initialControls() then
        // compares the place alone. The labels use this.
        const auto at = [](int x, int y, int w = -1, int h = -1) { return QRect(x, y, w, h); };
        row("PageControl1", at(0, 0, 769, 513), "");
        row("Label1", at(8, 24), "Truppen");
        // Entry i of the tops, the widths and the captions belongs to CheckBox i + 1. Boxes of one
        // troop group are 24 pixels apart and groups 40, as from 120 to 160; a new troop has to be
        // entered in all three arrays and in both counts of 15 below.
        const int tops[] = {48, 72, 96, 120, 160, 184, 208, 232, 256, 296, 320, 344, 384, 408, 448};
        const int widths[] = {217, 217, 241, 217, 201, 193, 233, 177,
                              225, 233, 233, 225, 225, 201, 201};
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
            names[i] = "CheckBox" + QByteArray::number(i + 1);
            row(names[i].constData(), at(8, tops[i], widths[i], 17),
                QString::fromUtf8(captions[i]));
        }
        // Places are relative to the parent widget, not to the window. That is how RadioButton1
        // and RadioButton3 can both be at 24, 48: they sit in different group boxes.
        row("GroupBox1", at(272, 16, 473, 97), "Start/Ziel");
        row("Memo1", at(448, 120, 297, 129), "");
        row("GroupBox2", at(272, 256, 233, 209), "Ankunft - > Abmarsch");
        row("GroupBox3", at(512, 256, 233, 209), "Abmarsch - > Ankunft");
        row("GroupBox5", at(272, 120, 161, 129), "Upgrades");
        // The choosers fix their width but leave out the height.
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
        row("Edit5", at(104, 20, 33, 21), "0");
        row("Edit12", at(104, 56, 33, 21), "0");
        row("Edit13", at(104, 88, 33, 21), "0");
        row("Label5", at(8, 24), "Gewünschte Ankunft:");
        row("RadioButton1", at(24, 48, 113, 17), "um");
        row("RadioButton2", at(24, 72, 113, 17), "in");
        // The format hint is real text in the field, not a Qt placeholder. Calculating without
        // replacing it fails as an invalid date, which focusStaysAfterFailureOrNotice() relies on.
        row("Edit6", at(64, 48, 121, 21), "dd.mm.yyyy hh:mm:ss");
        row("Edit7", at(64, 72, 121, 21), "hh:mm:ss");
        row("Button2", at(24, 128, 75, 25), "Berechnen");
        row("Label6", at(8, 160), "Abmarsch um:");
        row("Edit8", at(64, 176, 121, 21), "");
        row("Label7", at(16, 24), "Gewünschter Abmarsch:");
        row("RadioButton3", at(24, 48, 113, 17), "jetzt");
        row("RadioButton4", at(24, 72, 41, 17), "um");
        row("Edit9", at(72, 72, 121, 21), "dd.mm.yyyy hh:mm:ss");
        row("RadioButton5", at(24, 96, 113, 17), "in");
        row("Edit11", at(72, 96, 121, 21), "hh:mm:ss");
        row("Button3", at(24, 128, 75, 25), "Berechnen");
        row("Label8", at(16, 160), "Ankunft um:");
        row("Edit10", at(72, 176, 121, 21), "");
        row("GroupBox6", at(8, 8, 393, 217), "eigene Burgen");
        row("GroupBox4", at(8, 240, 393, 217), "letzte Ziele");
        // toPlainText() separates lines with a single newline, so the lines are joined the same
        // way.
        row("Memo2", at(408, 328, 329, 129), kAbout.join(QLatin1Char('\n')));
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
        // The one row that expects a disabled control.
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
        // A widget on a tab page that is not the current one counts as hidden, so its page must
        // come to the front before isVisible() is asked.
        ShowPage(widget);
        QVERIFY(widget->isVisible());
        QCOMPARE(widget->isEnabled(), enabled);
        // The results, the start castle's levels and the about text are shown
        // only: read-only, but reachable and readable.
        const bool shownOnly =
            QStringList{"Edit5", "Edit12", "Edit13", "Edit8", "Edit10", "Memo2"}.contains(name);
        // This checks both directions: the listed fields must be read-only and the remaining ones
        // must not be. Memo1 is not in the list, so the report stays editable.
        if (auto *edit = qobject_cast<QLineEdit *>(widget)) QCOMPARE(edit->isReadOnly(), shownOnly);
        if (auto *memo = qobject_cast<QPlainTextEdit *>(widget)) {
            QCOMPARE(memo->isReadOnly(), shownOnly);
        }
        QCOMPARE(widget->pos(), geometry.topLeft());
        // A size of -1 in the table skips the comparison.
        if (geometry.width() >= 0) QCOMPARE(widget->width(), geometry.width());
        if (geometry.height() >= 0) QCOMPARE(widget->height(), geometry.height());
        // The casts give null for the wrong kind of widget, so at most one of them fills in the
        // text. The tab widget, the choosers and the lists leave it empty, which matches the empty
        // text in their rows.
        QString actual;
        if (auto *edit = qobject_cast<QLineEdit *>(widget)) actual = edit->text();
        // QAbstractButton covers push buttons, check boxes and options alike, so this also proves
        // that no troop and no option is chosen at the start.
        if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            actual = button->text();
            QVERIFY(!button->isChecked());
        }
        if (auto *label = qobject_cast<QLabel *>(widget)) actual = label->text();
        if (auto *group = qobject_cast<QGroupBox *>(widget)) actual = group->title();
        if (auto *memo = qobject_cast<QPlainTextEdit *>(widget)) actual = memo->toPlainText();
        if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            QVERIFY(!combo->isEditable());
            QCOMPARE(combo->count(), 0);
            QCOMPARE(combo->currentIndex(), -1);
        }
        if (auto *list = qobject_cast<QListView *>(widget)) QCOMPARE(list->model()->rowCount(), 0);
        QCOMPARE(actual, text);
    }

    void windowAtStart() {
        Start();
        // Only the start of the title is fixed; something may follow it.
        QVERIFY(form_->windowTitle().startsWith("qor - rarorozozarezurev - v0.4b"));
        QCOMPARE(W<QTabWidget>("PageControl1")->currentIndex(), 0);
        // For a top-level window pos() includes the frame, so this is the place of the frame's
        // corner, not of the contents.
        QCOMPARE(form_->pos(), QPoint(199, 107));
    }

    // Every control writes in Carlito, the window's font, at 8 points; the
    // report and the about text at 10 pixels. On Windows, whose own drawing of
    // it is pale, with vertical hinting only; elsewhere as the desktop says.
    void windowFont() {
        Start();
        // Brings the second page to the front as well, so that its widgets have been shown before
        // their fonts are read.
        ShowPage(W<QPlainTextEdit>("Memo2"));
        const QFont::HintingPreference hinting = qor::test_platform::OnWindows()
                                                     ? QFont::PreferVerticalHinting
                                                     : QFont::PreferDefaultHinting;
        const QList<QWidget *> memos{W<QWidget>("Memo1"), W<QWidget>("Memo2")};
        for (const QWidget *widget : form_->findChildren<QWidget *>()) {
            const QString name = widget->objectName();
            // QFontInfo tells which font is really used. The widget's own font() would still say
            // Carlito if the font were missing and another had taken its place.
            QVERIFY2(QFontInfo(widget->font()).family() == "Carlito", qPrintable(name));
            // A memo has inner widgets such as its viewport and scroll bars, which carry the
            // memo's font and so have to be sorted with it.
            const auto inMemo = [widget](const QWidget *memo) {
                return memo->isAncestorOf(widget) || memo == widget;
            };
            if (std::any_of(memos.begin(), memos.end(), inMemo)) {
                QCOMPARE(widget->font().pixelSize(), 10);
            } else {
                // A font sized in pixels reports a point size of -1 and the other way round, so
                // these checks also pin the unit in which the size was given.
                QCOMPARE(widget->font().pointSize(), 8);
            }
            QVERIFY2(widget->font().hintingPreference() == hinting, qPrintable(name));
        }
    }

    // The program's icon, drawn for each usual size, comes with the program;
    // the window takes it once it has been painted.
    void windowHasTheProgramIcon() {
        Start();
        // The icon is set after the first painting, so asking for it right after Start() could
        // come too early. Exposure and one round of events give the window time to paint.
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QCoreApplication::processEvents();
        const QIcon icon = form_->windowIcon();
        QVERIFY(!icon.isNull());
        for (const int size : {16, 32, 48, 256}) {
            QVERIFY2(icon.availableSizes().contains(QSize(size, size)),
                     qPrintable(QString::number(size)));
        }
        // Checks the smallest size by its content: a pixel in the middle near the upper edge must
        // be fully opaque.
        const QImage small = icon.pixmap(QSize(16, 16)).toImage();
        QCOMPARE(small.size(), QSize(16, 16));
        QCOMPARE(small.pixelColor(8, 1).alpha(), 255);  // drawn, not an empty picture
    }

    // Very long entries: the lists and the drop-down lists lay out only their
    // start, which looks the same (bench_lists times the repaints).
    void longEntriesLookTheSame() {
        const QByteArray name(200000, 'W');
        QByteArray ini = "[Burgen]\r\n";
        // Every castle has the same key "01", and each line still becomes an entry of its own.
        // Twelve names of 200,000 characters make 2.4 million characters in the list.
        for (int i = 0; i < 12; ++i) ini += "01=1:2:" + name + ":0:0:0\r\n";
        ini += "\r\n[Recent]\r\n01=" + name + ":1\r\n";
        Start(ini);
        QListView *castles = List("ListBox1");
        QListView *targets = List("ListBox2");
        ShowPage(castles);
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));

        for (int i = 0; i < 10; ++i) {
            // repaint() draws at once, whereas ten calls of update() could be merged into a single
            // painting.
            castles->viewport()->repaint();
            targets->viewport()->repaint();
        }
        ShowPage(Combo("ComboBox1"));
        for (QComboBox *chooser : {Combo("ComboBox1"), Combo("ComboBox2")}) {
            for (int i = 0; i < 3; ++i) {
                chooser->showPopup();
                // Events are handled between opening and closing, since otherwise the drop-down
                // could be closed again before it has been drawn.
                QCoreApplication::processEvents();
                chooser->hidePopup();
                QCoreApplication::processEvents();
            }
        }

        ShowPage(castles);
        QCoreApplication::processEvents();
        // Taken with the window's own delegate, which has to happen before it is replaced by Qt's
        // plain one for the comparison.
        const QImage shortened = castles->viewport()->grab().toImage();
        // A view does not take ownership of its delegate; the list is passed as the parent so that
        // it deletes it.
        castles->setItemDelegate(new QStyledItemDelegate(castles));
        const QImage whole = castles->viewport()->grab().toImage();
        // Compared pixel by pixel, so the place where the start of an entry is cut off must lie
        // outside what the list can show.
        QCOMPARE(shortened, whole);
    }

    // ---- Keyboard, screen readers, legibility -------------------------------

    // Tab from the page's tab through the whole page and back: each timing group
    // is one stop, on its checked option or on its first while none is checked;
    // each result comes right after its group's "Berechnen".
    void tabStops_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QStringList>("stops");
        // The stops before the timing groups, the same whatever option is checked, so the three
        // rows of the first page share them.
        const QStringList upToMemo = {
            "CheckBox1",  "CheckBox2",  "CheckBox3",  "CheckBox4",  "CheckBox5",  "CheckBox6",
            "CheckBox7",  "CheckBox8",  "CheckBox9",  "CheckBox10", "CheckBox11", "CheckBox12",
            "CheckBox13", "CheckBox14", "CheckBox15", "Edit1",      "Edit2",      "Edit3",
            "Edit4",      "ComboBox2",  "Memo1",
        };
        // clang-format off
        QTest::newRow("none checked")             << 0 << QStringList()                                << upToMemo + QStringList{"RadioButton1", "Edit6", "Edit7", "Button2", "Edit8", "RadioButton3", "Edit9", "Button3", "Edit10", "Edit11", "Edit5", "Edit12", "Edit13", "ComboBox1"};
        // The stop lies at the checked option's own place in the tab order, not at the place of
        // the group's first option. With RadioButton5 checked it therefore comes after Edit10,
        // just before its field Edit11.
        QTest::newRow("second and third checked") << 0 << QStringList{"RadioButton2", "RadioButton5"} << upToMemo + QStringList{"RadioButton2", "Edit6", "Edit7", "Button2", "Edit8", "Edit9", "Button3", "Edit10", "RadioButton5", "Edit11", "Edit5", "Edit12", "Edit13", "ComboBox1"};
        QTest::newRow("middle option checked")    << 0 << QStringList{"RadioButton1", "RadioButton4"} << upToMemo + QStringList{"RadioButton1", "Edit6", "Edit7", "Button2", "Edit8", "RadioButton4", "Edit9", "Button3", "Edit10", "Edit11", "Edit5", "Edit12", "Edit13", "ComboBox1"};
        // Button5 is missing because it is disabled at the start, and a disabled widget is passed
        // over by Tab.
        QTest::newRow("castles page")             << 1 << QStringList()                                << QStringList{"ListBox1", "Edit14", "Edit15", "Edit16", "Button1", "Button4", "Edit17", "Edit18", "Edit19", "ListBox2", "Button6", "Button7", "Memo2"};
        // clang-format on
    }
    void tabStops() {
        QFETCH(int, page);
        QFETCH(QStringList, checked);
        QFETCH(QStringList, stops);
        Start();
        for (const QString &name : checked) Check(qPrintable(name));
        auto *pages = W<QTabWidget>("PageControl1");
        pages->setCurrentIndex(page);
        // This is the object name Qt itself gives to the bar inside a QTabWidget.
        QWidget *tabs = pages->findChild<QWidget *>("qt_tabwidget_tabbar");
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        tabs->setFocus(Qt::TabFocusReason);
        QStringList seen;
        // The longest round has 35 stops. The limit of 60 ends the walk if the focus gets stuck or
        // circles without coming back to the tabs, so the test fails on the comparison instead of
        // hanging.
        for (int i = 0; i < 60; ++i) {
            // The key goes to whatever has the focus now. Memo1 is editable and yet must pass Tab
            // on; if it took the key as text, its name would fill the rest of the list.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == tabs) break;
            seen << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(seen, stops);
        // Backwards the same stops in reverse.
        QStringList back;
        // The forward walk has ended on the tab bar, so the backward walk starts from the same
        // place.
        for (int i = 0; i < 60; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            if (QApplication::focusWidget() == tabs) break;
            // Prepending turns the backward walk into forward order, which lets the same expected
            // list serve for both.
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
        const auto press = [](Qt::Key key, int times = 1) {
            // The focused widget is looked up again for every press, as each Tab moves the focus.
            for (int i = 0; i < times; ++i) QTest::keyClick(QApplication::focusWidget(), key);
        };
        const auto type = [](const QString &text) {
            QTest::keyClicks(QApplication::focusWidget(), text);
        };
        const auto focused = [] { return QApplication::focusWidget()->objectName(); };

        press(Qt::Key_Tab);
        QCOMPARE(focused(), "CheckBox1");
        press(Qt::Key_Space);  // Pikeniere, 9 min a field
        // Fourteen presses pass the remaining troop boxes, and the fifteenth reaches the first
        // coordinate.
        press(Qt::Key_Tab, 15);
        QCOMPARE(focused(), "Edit1");
        // From 10:10 to 13:14 is 3 across and 4 down, a distance of 5 fields, which takes 45
        // minutes at 9 minutes a field. The Tab after the fourth number leaves the coordinates.
        for (const char *coordinate : {"10", "10", "13", "14"}) {
            type(coordinate);
            press(Qt::Key_Tab);
        }
        QCOMPARE(focused(), "ComboBox2");
        // The first press goes to the report, the second out of it to the arrival group, which
        // stops on its first option while none is checked.
        press(Qt::Key_Tab, 2);
        QCOMPARE(focused(), "RadioButton1");
        press(Qt::Key_Space);
        press(Qt::Key_Tab);
        QCOMPARE(focused(), "Edit6");
        type("15.12.2021 10:00:00");  // replaces the selected sample text
        press(Qt::Key_Tab, 2);
        QCOMPARE(focused(), "Button2");
        press(Qt::Key_Space);
        // 10:00 less the 45 minutes of the march.
        QCOMPARE(Text("Edit8"), "15.12.2021 09:15:00");

        // The departure group: the arrows move to "um", Space checks it; once the
        // focus has left the group, Shift+Tab comes back to the checked option.
        press(Qt::Key_Tab);
        // One press is enough because the calculation has moved the focus from Button2 to its
        // answer, Edit8. Had it stayed on the button, this Tab would end on Edit8.
        QCOMPARE(focused(), "RadioButton3");
        press(Qt::Key_Down);
        QCOMPARE(focused(), "RadioButton4");
        // An arrow moves the focus without choosing. Plain Qt options would be checked by the
        // arrow, and a listener would change the choice just by going through the group.
        QVERIFY(!W<QRadioButton>("RadioButton4")->isChecked());
        press(Qt::Key_Tab);
        press(Qt::Key_Backtab);
        QCOMPARE(focused(), "RadioButton3");  // nothing checked: the first option
        press(Qt::Key_Down);
        press(Qt::Key_Space);
        QVERIFY(W<QRadioButton>("RadioButton4")->isChecked());
        press(Qt::Key_Tab);
        QCOMPARE(focused(), "Edit9");
        type("15.12.2021 10:00:00");
        // Going back from Edit9 must reach RadioButton4, now that it is checked, and not the
        // group's first option.
        press(Qt::Key_Backtab);
        QCOMPARE(focused(), "RadioButton4");
        press(Qt::Key_Tab, 2);
        QCOMPARE(focused(), "Button3");
        press(Qt::Key_Space);
        QCOMPARE(Text("Edit10"), "15.12.2021 10:45:00");
        // value() gives an empty string for a line that does not exist, so a missing report fails
        // the comparison and is not read out of range. The duration is written as days, hours,
        // minutes and seconds.
        QCOMPARE(Report().value(4), "Benötigte Zeit für den Weg: 0:0:45:0");
        QCOMPARE(Report().value(7), "Ankunft: 15.12.2021 10:45:00");
    }

    // Enter in a time field calculates its group, as its "Berechnen" would, and
    // the focus goes to the answer.
    void enterInATimeFieldCalculates_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("answer");
        QTest::newRow("arrival at") << "RadioButton1"
                                    << "Edit6"
                                    << "15.12.2021 10:00:00"
                                    << "Edit8"
                                    << "15.12.2021 09:15:00";
        // The clock stands at 08:00, so the wanted arrival is 09:30, and 45 minutes before that is
        // 08:45.
        QTest::newRow("arrival in") << "RadioButton2"
                                    << "Edit7"
                                    << "01:30:00"
                                    << "Edit8"
                                    << "15.12.2021 08:45:00";
        QTest::newRow("departure at") << "RadioButton4"
                                      << "Edit9"
                                      << "15.12.2021 10:00:00"
                                      << "Edit10"
                                      << "15.12.2021 10:45:00";
        // Departure at 09:00, one hour after the clock's 08:00, plus the 45 minutes of the march.
        QTest::newRow("departure in") << "RadioButton5"
                                      << "Edit11"
                                      << "01:00:00"
                                      << "Edit10"
                                      << "15.12.2021 09:45:00";
    }
    void enterInATimeFieldCalculates() {
        QFETCH(QString, option);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QFETCH(QString, answer);
        Start();
        PrepareMarch();
        Check(qPrintable(option));
        Set(qPrintable(field), typed);
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        // The focus is put into the field first, so that finding it on the answer afterwards
        // proves that it moved.
        E(qPrintable(field))->setFocus();
        Key(qPrintable(field), Qt::Key_Return);
        QCOMPARE(Text(qPrintable(result)), answer);
        QCOMPARE(QApplication::focusWidget(), E(qPrintable(result)));
        // Eight lines are the full report, so Enter has run the whole calculation and not just
        // filled in the result.
        QCOMPARE(Report().size(), 8);
    }

    // After a failure or a notice the focus stays where it was.
    void focusStaysAfterFailureOrNotice_data() {
        QTest::addColumn<QString>("option");  // empty: none chosen
        QTest::addColumn<QString>("arrival");
        QTest::addColumn<QString>("seen");
        // The arrival is valid here, so the missing option is the only reason for the notice.
        QTest::newRow("no option") << ""
                                   << "15.12.2021 10:00:00" << kOption;
        // The untouched format hint cannot be read as a date. This ends in a failure box, while
        // the other two rows end in a notice.
        QTest::newRow("no date")
            << "RadioButton1"
            << "dd.mm.yyyy hh:mm:ss"
            << kFailure + "'dd.mm.yyyy hh:mm:ss' ist kein gültiger Datums- und Zeitwert";
        // The year 2000 lies far before the test's clock in December 2021, so even a march of no
        // length would come too late.
        QTest::newRow("too late") << "RadioButton1"
                                  << "15.12.2000 10:00:00" << kTooLate;
    }
    void focusStaysAfterFailureOrNotice() {
        QFETCH(QString, option);
        QFETCH(QString, arrival);
        QFETCH(QString, seen);
        Start();
        PrepareMarch();
        if (!option.isEmpty()) Check(qPrintable(option));
        Set("Edit6", arrival);
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        W<QPushButton>("Button2")->setFocus();
        Key("Button2", Qt::Key_Space);
        const QStringList boxes = answerer_->Take();
        // Exactly one box must have appeared. The check also protects the access to the first
        // element below.
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith(seen), qPrintable(boxes[0]));
        // This asks the window for its own focus widget, which it remembers even while it is not
        // the active window. The application's focus widget could be null just after a box has
        // closed.
        QCOMPARE(form_->focusWidget(), W<QPushButton>("Button2"));
    }

    // Each field is read out by its own name; a label that names a field is its buddy.
    void accessibleNames_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");  // empty: no label names it
        // The names contain umlauts and are read as UTF-8; object names are plain ASCII.
        const auto row = [](const char *field, const char *name, const char *label = "") {
            QTest::newRow(field) << QString::fromLatin1(field) << QString::fromUtf8(name)
                                 << QString::fromLatin1(label);
        };
        row("Edit1", "Start X", "Label2");
        // "Start:" stands before two fields, but a label can have a single buddy, so it belongs to
        // X. Y gets its name without a label.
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
        row("Edit8", "Ergebnis: Abmarsch um", "Label6");
        row("Edit9", "Gewünschter Abmarsch um");
        row("Edit11", "Gewünschter Abmarsch in");
        row("Edit10", "Ergebnis: Ankunft um", "Label8");
        row("ListBox1", "eigene Burgen");
        row("Edit14", "Burg X", "Label11");
        row("Edit15", "Burg Y");
        row("Edit16", "Name der Burg");
        row("Edit17", "Pferde der Burg", "Label12");
        row("Edit18", "Fußtruppen der Burg", "Label13");
        row("Edit19", "Räder der Burg", "Label14");
        row("ListBox2", "letzte Ziele");
        row("Memo2", "Über qor");
        // Names a listener can tell apart where the captions repeat.
        row("Button2", "Abmarsch berechnen");
        // Both buttons show "Berechnen", and "um" and "in" each appear in both groups. The spoken
        // names therefore say what is calculated or given.
        row("Button3", "Ankunft berechnen");
        row("RadioButton1", "Ankunft um");
        row("RadioButton2", "Ankunft in");
        row("RadioButton3", "Abmarsch jetzt");
        row("RadioButton4", "Abmarsch um");
        row("RadioButton5", "Abmarsch in");
        // The caption "Ankunft - > Abmarsch" contains an arrow made of signs; the spoken name puts
        // a word in its place.
        row("GroupBox2", "Ankunft zu Abmarsch");
        row("GroupBox3", "Abmarsch zu Ankunft");
    }
    void accessibleNames() {
        QFETCH(QString, field);
        QFETCH(QString, name);
        QFETCH(QString, label);
        Start(kTwoCastlesThreeTargets);  // choosers with a current entry
        auto *widget = W<QWidget>(qPrintable(field));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        if (!label.isEmpty()) QCOMPARE(W<QLabel>(qPrintable(label))->buddy(), widget);
        // The reverse check: no other named label may claim the field, or the rows without a label
        // would hide a wrong buddy.
        for (QLabel *other : form_->findChildren<QLabel *>()) {
            if (other->objectName() != label) QVERIFY(other->buddy() != widget);
        }
    }

    void accessibleNamesAreUnique() {
        Start(kTwoCastlesThreeTargets);
        // The pattern takes in the numbered controls and leaves out the inner widgets Qt creates.
        // Labels and group boxes are left out on purpose, since the comparison is about what a
        // user operates or reads.
        const QRegularExpression field(
            "^(Edit|ComboBox|ListBox|Memo|Button|RadioButton|CheckBox)\\d+$");
        QStringList names;
        for (QWidget *widget : form_->findChildren<QWidget *>(field)) {
            const QString name =
                QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
            QVERIFY2(!name.isEmpty(), qPrintable(widget->objectName()));
            names << name;
        }
        // 19 edit fields, 2 choosers, 2 lists, 2 memos, 7 buttons, 5 options, 15 troops
        QCOMPARE(names.size(), 52);
        names.removeDuplicates();
        QCOMPARE(names.size(), 52);
    }

    // The choosers tell their current entry as words, as value and as text, also
    // the new one when the user picks another, and the list marks it selected.
    // (That the change reaches a screen reader, the screen-reader test checks.)
    void choosersTellTheirEntry_data() {
        QTest::addColumn<QString>("chooser");
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<QString>("next");
        QTest::newRow("castle") << "ComboBox1"
                                << "Nordburg, 512:388, Pferde 3, Fußtruppen 0, Räder 1"
                                << "Südwacht, 498:402, Pferde 2, Fußtruppen 2, Räder 0";
        // This chooser runs from the newest target to the oldest: it starts on 7:8, whereas the
        // list on the other page has 530:377 in its first row.
        QTest::newRow("target") << "ComboBox2"
                                << "7:8"
                                << "100:200";
    }
    void choosersTellTheirEntry() {
        QFETCH(QString, chooser);
        QFETCH(QString, spoken);
        QFETCH(QString, next);
        Start(kTwoCastlesThreeTargets);
        QComboBox *combo = Combo(qPrintable(chooser));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(combo);
        QCOMPARE(accessible->text(QAccessible::Value), spoken);
        QVERIFY(accessible->textInterface() != nullptr);
        // Some readers ask for the value and others for the text, so both ways must give the same
        // words.
        QCOMPARE(
            accessible->textInterface()->text(0, accessible->textInterface()->characterCount()),
            spoken);
        // The key changes the entry with the drop-down closed. The interface fetched before must
        // tell the new entry without being asked for again.
        Key(qPrintable(chooser), Qt::Key_Down);
        QCOMPARE(accessible->text(QAccessible::Value), next);
        // The drop-down's view keeps its own selection, which could otherwise stay on the former
        // row after a change made while it is closed.
        const QModelIndexList selected = combo->view()->selectionModel()->selectedIndexes();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().row(), combo->currentIndex());
    }

    // The castle list reads its entries as words, and shows them as they are.
    void castleListReadsAsWords() {
        Start(kTwoCastlesThreeTargets);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(List("ListBox1"));
        QCOMPARE(list->childCount(), 2);
        QCOMPARE(list->child(0)->text(QAccessible::Name),
                 "Nordburg, 512:388, Pferde 3, Fußtruppen 0, Räder 1");
        // The spoken words come from the parts of this text: the name moves to the front, the two
        // coordinates follow, and the last three numbers become horses, foot troops and wheels.
        QCOMPARE(ListRows("ListBox1").first(), "512:388:Nordburg:3:0:1");
        QAccessibleInterface *targets = QAccessible::queryAccessibleInterface(List("ListBox2"));
        // A target is just a pair of coordinates and is read as it stands.
        QCOMPARE(targets->child(0)->text(QAccessible::Name), "530:377");
    }

    // The tab bar offers its two tabs, not the scroll buttons Qt keeps hidden.
    void tabBarOffersItsTabsOnly() {
        Start();
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(
            W<QTabWidget>("PageControl1")->findChild<QTabBar *>());
        // The scroll buttons are child widgets of the bar, so a count by child widgets would give
        // more than two.
        QCOMPARE(bar->childCount(), 2);
        const QStringList names = {"Wegberechnung", "Burgen"};
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(bar->child(i)->role(), QAccessible::PageTab);
            QCOMPARE(bar->child(i)->text(QAccessible::Name), names[i]);
            // A screen reader goes from the bar to a tab and from the tab back to its position, so
            // both directions have to agree.
            QCOMPARE(bar->indexOfChild(bar->child(i)), i);
            QCOMPARE(bar->child(i)->state().selected, i == 0);
        }
        // Pressing through the accessibility interface must switch the page just as a click on the
        // tab does.
        bar->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(W<QTabWidget>("PageControl1")->currentIndex(), 1);
    }

    // A drop-down holds eight entries; with more, a scroll bar shows.
    void chooserShowsScrollBarBeyondEightEntries_data() {
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("scrollBar");
        // Eight and nine are the two sides of the limit; thirty stands for a list well beyond it.
        QTest::newRow("8") << 8 << false;
        QTest::newRow("9") << 9 << true;
        QTest::newRow("30") << 30 << true;
    }
    void chooserShowsScrollBarBeyondEightEntries() {
        QFETCH(int, entries);
        QFETCH(bool, scrollBar);
        QByteArray ini = "[Burgen]\r\n";
        // The repeated key "01" is no obstacle, since every line becomes an entry. The numbers
        // differ so that no two entries are the same.
        for (int i = 0; i < entries; ++i) ini += "01=" + QByteArray::number(i) + ":1:B:0:0:0\r\n";
        ini += "\r\n[Recent]\r\n";
        for (int i = 0; i < entries; ++i) ini += "01=" + QByteArray::number(i) + ":2\r\n";
        Start(ini);
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        for (QComboBox *chooser : {Combo("ComboBox1"), Combo("ComboBox2")}) {
            // Makes sure that the entries were loaded as intended before the scroll bar is judged.
            // An empty chooser would show none either and let the row with eight entries pass.
            QCOMPARE(chooser->count() > 8, scrollBar);
            chooser->showPopup();
            // The scroll bar's visibility is settled once the drop-down is really on the screen,
            // so the test waits for its window.
            QVERIFY(QTest::qWaitForWindowExposed(chooser->view()->window()));
            QCOMPARE(chooser->view()->verticalScrollBar()->isVisible(), scrollBar);
            chooser->hidePopup();
        }
    }

    // ---- The helpers the window is made of ----------------------------------

    // Each helper is found by its own class, not as any object of its Qt base
    // class: the chooser's newest-first rows are not the lists' model.
    void helpersAreFoundByTheirOwnClass() {
        Start();
        // If ReversedRows were looked up by its Qt base class, the first match could be another
        // model. The comparison with the chooser's own model shows that the right object was
        // found.
        QCOMPARE(form_->findChild<ReversedRows *>(), Combo("ComboBox2")->model());
        const QList<EntryListModel *> lists = form_->findChildren<EntryListModel *>();
        // The pointers are converted to the base class because the views hand out their models as
        // that. The order counts too: the castles' model comes first, the targets' second.
        QCOMPARE(
            (QList<QAbstractItemModel *>(lists.begin(), lists.end())),
            (QList<QAbstractItemModel *>{List("ListBox1")->model(), List("ListBox2")->model()}));
        // Each pair holds the class names found and those expected, so one comparison checks both
        // the number and the class. There are as many validators as edit fields, 19, and as many
        // delegates as lists and choosers together, 4. A control added with such a helper changes
        // the number here.
        const QList<std::pair<QStringList, QStringList>> found = {
            {ClassesOf<EntryListModel>(*form_), Repeated(2, "EntryListModel")},
            {ClassesOf<ReversedRows>(*form_), Repeated(1, "ReversedRows")},
            {ClassesOf<Cp1252Validator>(*form_), Repeated(19, "Cp1252Validator")},
            {ClassesOf<StartOfEntryDelegate>(*form_), Repeated(4, "StartOfEntryDelegate")},
            {ClassesOf<qor::OptionGroupTabStop>(*form_), Repeated(2, "qor::OptionGroupTabStop")},
            {ClassesOf<qor::SpokenChooser>(*form_), Repeated(2, "qor::SpokenChooser")},
            {ClassesOf<qor::LegibleLook>(*form_), Repeated(1, "qor::LegibleLook")},
            {ClassesOf<ReminderTray>(*form_), Repeated(1, "ReminderTray")},
            {ClassesOf<UserChoice>(*form_), Repeated(1, "UserChoice")},
            {ClassesOf<CoordinatePaste>(*form_), Repeated(1, "CoordinatePaste")},
        };
        for (const auto &[classes, expected] : found) QCOMPARE(classes, expected);
    }
};

// The test class is declared in a .cpp file, so the code moc generates for it has to be included
// here, after the class.
QOR_WINDOW_TEST_MAIN(TestLayout)
#include "tst_layout.moc"
