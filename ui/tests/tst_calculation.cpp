// The calculation page of the main window: the troops' pace, both timing
// groups, notices and failures, the recent targets that calculations record,
// a change of locale, and what the window is given to calculate with.

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>
#include <stdexcept>
#include <utility>

#include "runtime/datetime.h"
#include "runtime/process_locale.h"
#include "ui/Unit1.h"
#include "ui/tests/window_test.h"

namespace {

using qor::test::kFailure;
using qor::test::kNotice;

const QString kOption = kNotice + QStringLiteral("Bitte gewünschte Option wählen!");
const QString kTooLate =
    kNotice + QStringLiteral("Die Truppen können nicht mehr rechtzeitig ankommen!");

// The sixth line of a report. It can be compared as a constant because the window's clock stands
// at a fixed time.
const QString kNowLine = QStringLiteral("Aktuelle Zeit: ") + qor::test::kStartTime;

// A settings file with the recent targets 1:1 (oldest) to count:1.
QByteArray RecentTargetsIni(int count) {
    QByteArray ini = "[Recent]\r\n";
    // The keys have two digits: a count of 10 gives 01=1:1 up to 10=10:1, oldest first.
    for (int i = 1; i <= count; ++i) ini += QString::asprintf("%02d=%d:1\r\n", i, i).toLatin1();
    return ini;
}

}  // namespace

class TestCalculation : public qor::test::WindowTest {
    Q_OBJECT

  private slots:
    // ---- Calculations -------------------------------------------------------

    // Each check box stands for its own kind of troop: alone, it sets the pace.
    void troopBoxesSetTheirOwnPace_data() {
        QTest::addColumn<QString>("box");
        // The pace is compared as text, in minutes per field and with a decimal comma, just as the
        // report writes it.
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
        // With all four coordinates 0, start and target are the same field; the distance plays no
        // part and the checked box alone decides the pace line.
        for (const char *field : {"Edit1", "Edit2", "Edit3", "Edit4"}) Set(field, "0");
        W<QCheckBox>(qPrintable(box))->setChecked(true);
        // Departure now is the option that needs no time typed in.
        Check("RadioButton3");
        Click("Button3");
        // value(3) yields an empty string if the report is too short, so the comparison fails
        // instead of reading past the end.
        QCOMPARE(Report().value(3), "Langsamste Einheit benötigt: " + pace + "min/Feld");
    }

    // Fixed date-times: the report names the clock's time and both ends of the
    // march. A date typed without its year is in the year of the window's clock.
    void calculationAtFixedTimes_data() {
        // The field takes the typed time and resultField shows the computed end of the march,
        // which lasts 45 minutes: an arrival at 10:00 gives a departure at 09:15, a departure at
        // 10:00 an arrival at 10:45. The rows without a year use the day after the clock's date,
        // so the wished time still lies ahead.
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("resultField");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("departure");
        QTest::addColumn<QString>("arrival");
        // clang-format off
        QTest::newRow("arrival um")            << "RadioButton1" << "Edit6" << "15.12.2021 10:00:00" << "Button2" << "Edit8"  << "15.12.2021 09:15:00" << "15.12.2021 09:15:00" << "15.12.2021 10:00:00";
        QTest::newRow("departure um")          << "RadioButton4" << "Edit9" << "15.12.2021 10:00:00" << "Button3" << "Edit10" << "15.12.2021 10:45:00" << "15.12.2021 10:00:00" << "15.12.2021 10:45:00";
        QTest::newRow("arrival um, no year")   << "RadioButton1" << "Edit6" << "16.12. 10:00"        << "Button2" << "Edit8"  << "16.12.2021 09:15:00" << "16.12.2021 09:15:00" << "16.12.2021 10:00:00";
        QTest::newRow("departure um, no year") << "RadioButton4" << "Edit9" << "16.12. 10:00"        << "Button3" << "Edit10" << "16.12.2021 10:45:00" << "16.12.2021 10:00:00" << "16.12.2021 10:45:00";
        // clang-format on
    }
    void calculationAtFixedTimes() {
        QFETCH(QString, radio);
        QFETCH(QString, field);
        QFETCH(QString, input);
        QFETCH(QString, button);
        QFETCH(QString, resultField);
        QFETCH(QString, result);
        QFETCH(QString, departure);
        QFETCH(QString, arrival);
        Start();
        // From 10:10 to 13:14 it is 3 fields one way and 4 the other, so 5 in a straight line; at
        // 9 minutes a field that makes the 45 minutes expected below.
        PrepareMarch();
        Check(qPrintable(radio));
        Set(qPrintable(field), input);
        Click(qPrintable(button));
        QCOMPARE(Text(qPrintable(resultField)), result);
        const QStringList report = Report();
        // The size is checked first, since a failed QCOMPARE leaves the test before the lines are
        // read by index.
        QCOMPARE(report.size(), 8);
        QCOMPARE(report.mid(0, 5), (QStringList{
                                       "Startkoordinaten: 10:10",
                                       "Zielkoordinaten: 13:14",
                                       "Zurückzulegender Weg: 5 Felder",
                                       "Langsamste Einheit benötigt: 9min/Feld",
                                       "Benötigte Zeit für den Weg: 0:0:45:0",
                                   }));
        QCOMPARE(report[5], kNowLine);
        QCOMPARE(report[6], "Abmarsch: " + departure);
        QCOMPARE(report[7], "Ankunft: " + arrival);
        // The report has no scroll bar: all eight lines must be in view.
        auto *memo = W<QPlainTextEdit>("Memo1");
        // The scroll bar's range depends on the size the report is laid out in, so the window has
        // to be on the screen before it is read.
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QCOMPARE(memo->verticalScrollBar()->value(), 0);
        // A maximum of 0 means that there is nowhere to scroll to: no line lies outside the view.
        QCOMPARE(memo->verticalScrollBar()->maximum(), 0);
        // Calculating also records the target, which is then listed and chosen in the box of
        // recent targets.
        QCOMPARE(ListRows("ListBox2"), QStringList{"13:14"});
        QCOMPARE(Combo("ComboBox2")->currentText(), "13:14");
    }

    // Durations and "now" count from the clock's time, 08:00:00.
    void calculationFromNow_data() {
        // An arrival in 01:30:00 means 09:30, and 45 minutes of march before it give 08:45. The
        // text 00:90:00 must come to the same, as 90 minutes are accepted and carried into the
        // hours. Without a troop the march takes no time, so arrival and departure are both 08:00.
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("field");  // empty: no input
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("troops");
        QTest::addColumn<QString>("departure");
        QTest::addColumn<QString>("arrival");
        QTest::addColumn<bool>("resultIsDeparture");
        // clang-format off
        QTest::newRow("arrival in 01:30:00")          << "RadioButton2" << "Edit7"  << "01:30:00" << "Button2" << true  << "15.12.2021 08:45:00" << "15.12.2021 09:30:00" << true;
        QTest::newRow("arrival in, minutes above 59") << "RadioButton2" << "Edit7"  << "00:90:00" << "Button2" << true  << "15.12.2021 08:45:00" << "15.12.2021 09:30:00" << true;
        QTest::newRow("departure now")                << "RadioButton3" << ""       << ""         << "Button3" << true  << "15.12.2021 08:00:00" << "15.12.2021 08:45:00" << false;
        QTest::newRow("departure now, no troop")      << "RadioButton3" << ""       << ""         << "Button3" << false << "15.12.2021 08:00:00" << "15.12.2021 08:00:00" << false;
        QTest::newRow("departure in 01:00:00")        << "RadioButton5" << "Edit11" << "01:00:00" << "Button3" << true  << "15.12.2021 09:00:00" << "15.12.2021 09:45:00" << false;
        // clang-format on
    }
    void calculationFromNow() {
        QFETCH(QString, radio);
        QFETCH(QString, field);
        QFETCH(QString, input);
        QFETCH(QString, button);
        QFETCH(bool, troops);
        QFETCH(QString, departure);
        QFETCH(QString, arrival);
        QFETCH(bool, resultIsDeparture);
        Start();
        PrepareMarch();
        // PrepareMarch leaves this one troop checked; without it there is no pace, and the time
        // for the way becomes zero.
        if (!troops) W<QCheckBox>("CheckBox1")->setChecked(false);
        Check(qPrintable(radio));
        // Departure now has no field to fill, which its row marks with an empty name.
        if (!field.isEmpty()) Set(qPrintable(field), input);
        Click(qPrintable(button));
        const QStringList report = Report();
        QCOMPARE(report.size(), 8);
        QCOMPARE(report[4], troops ? "Benötigte Zeit für den Weg: 0:0:45:0"
                                   : "Benötigte Zeit für den Weg: 0:0:0:0");
        QCOMPARE(report[5], kNowLine);
        QCOMPARE(report[6], "Abmarsch: " + departure);
        QCOMPARE(report[7], "Ankunft: " + arrival);
        // Button2 writes its result, a departure, to Edit8; Button3 writes an arrival to Edit10.
        QCOMPARE(Text(resultIsDeparture ? "Edit8" : "Edit10"),
                 resultIsDeparture ? departure : arrival);
    }

    // The option typed into is the one calculated: typing into a time field
    // chooses its option, and Enter in a field calculates that field's option,
    // whichever option of the group was checked before.
    void theOptionTypedIntoIsCalculated_data() {
        QTest::addColumn<QString>("checkedBefore");  // empty: none
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("typed");     // else written by setText, as the program would
        QTest::addColumn<QString>("press");  // a button, or empty: Enter in the field
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("resultField");
        QTest::addColumn<QString>("result");
        // clang-format off
        QTest::newRow("typed into in, um checked, Enter")       << "RadioButton1" << "Edit7"  << "01:30:00"            << true  << ""        << "RadioButton2" << "Edit8"  << "15.12.2021 08:45:00";
        QTest::newRow("typed into um, in checked, Berechnen")   << "RadioButton2" << "Edit6"  << "15.12.2021 10:00:00" << true  << "Button2" << "RadioButton1" << "Edit8"  << "15.12.2021 09:15:00";
        QTest::newRow("typed into um, none checked, Berechnen") << ""             << "Edit6"  << "15.12.2021 10:00:00" << true  << "Button2" << "RadioButton1" << "Edit8"  << "15.12.2021 09:15:00";
        QTest::newRow("typed into um, jetzt checked, Enter")    << "RadioButton3" << "Edit9"  << "15.12.2021 10:00:00" << true  << ""        << "RadioButton4" << "Edit10" << "15.12.2021 10:45:00";
        QTest::newRow("typed into in, um checked, Berechnen")   << "RadioButton4" << "Edit11" << "01:00:00"            << true  << "Button3" << "RadioButton5" << "Edit10" << "15.12.2021 09:45:00";
        QTest::newRow("Enter in in, um checked")                << "RadioButton1" << "Edit7"  << "01:30:00"            << false << ""        << "RadioButton2" << "Edit8"  << "15.12.2021 08:45:00";
        QTest::newRow("Enter in in, jetzt checked")             << "RadioButton3" << "Edit11" << "01:00:00"            << false << ""        << "RadioButton5" << "Edit10" << "15.12.2021 09:45:00";
        // Written, not typed: the option checked before is calculated.
        QTest::newRow("written into in, um checked, Berechnen") << "RadioButton1" << "Edit7"  << "01:30:00"            << false << "Button2" << "RadioButton1" << "Edit8"  << "15.12.2021 09:15:00";
        QTest::newRow("written into um, jetzt checked")         << "RadioButton3" << "Edit9"  << "15.12.2021 10:00:00" << false << "Button3" << "RadioButton3" << "Edit10" << "15.12.2021 08:45:00";
        // clang-format on
    }
    void theOptionTypedIntoIsCalculated() {
        QFETCH(QString, checkedBefore);
        QFETCH(QString, field);
        QFETCH(QString, input);
        QFETCH(bool, typed);
        QFETCH(QString, press);
        QFETCH(QString, option);
        QFETCH(QString, resultField);
        QFETCH(QString, result);
        Start();
        PrepareMarch();
        // The other group's fields hold texts that calculate, so that a wrong
        // option would give a result too.
        Set("Edit6", "15.12.2021 10:00:00");
        Set("Edit9", "15.12.2021 10:00:00");
        if (!checkedBefore.isEmpty()) Check(qPrintable(checkedBefore));
        QLineEdit *edit = E(qPrintable(field));
        if (typed) {
            edit->clear();
            QTest::keyClicks(edit, input);
        } else {
            Set(qPrintable(field), input);
        }
        QCOMPARE(edit->text(), input);
        if (press.isEmpty()) {
            QTest::keyClick(edit, Qt::Key_Return);
        } else {
            Click(qPrintable(press));
        }
        QVERIFY(W<QRadioButton>(option)->isChecked());
        QCOMPARE(Text(qPrintable(resultField)), result);
        QCOMPARE(Report().size(), 8);
    }

    void calculationWithoutOptionShowsNotice() {
        Start();
        PrepareMarch();
        Check("RadioButton4");
        Set("Edit9", "15.12.2021 10:00:00");
        Click("Button3");  // a report and a target to keep
        const QStringList report = Report();
        const QString arrival = Text("Edit10");
        // A different target makes a calculation visible: if one of the clicks below did
        // calculate, the report or the list would show 99:14.
        Set("Edit3", "99");
        Click("Button2");  // no option in its group
        QCOMPARE(answerer_->Take(), QStringList{kOption});
        // Qt does not let setChecked(false) clear the checked button of an exclusive group, so the
        // exclusiveness is switched off first. Only then does the group of Button3 have no option
        // either.
        W<QRadioButton>("RadioButton4")->setAutoExclusive(false);
        W<QRadioButton>("RadioButton4")->setChecked(false);
        Click("Button3");
        QCOMPARE(answerer_->Take(), QStringList{kOption});
        // After both notices everything is as the first calculation left it: the report, its
        // arrival and the single recorded target. Edit8 was never filled.
        QCOMPARE(Report(), report);
        QCOMPARE(Text("Edit8"), QString());
        QCOMPARE(Text("Edit10"), arrival);
        QCOMPARE(ListRows("ListBox2"), QStringList{"13:14"});
    }

    void failuresStopTheHandler_data() {
        // The rows show the order of the handler's steps. A time text is converted before the
        // report is emptied, so a bad one leaves the old report standing; level and coordinates
        // are converted afterwards, so a bad one leaves an empty report. The messages quote the
        // piece that failed: of 1:30:00 the first two characters, '1:', are taken as the hour. As
        // a delay 24:00:00 fails too, although 90 minutes pass as a duration.
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("reportEmptied");  // the calculation itself started
        // clang-format off
        QTest::newRow("initial date text")     << "RadioButton1" << "Edit6"  << "dd.mm.yyyy hh:mm:ss" << "Button2" << "'dd.mm.yyyy hh:mm:ss' ist kein gültiger Datums- und Zeitwert" << false;
        QTest::newRow("initial duration text") << "RadioButton2" << "Edit7"  << "hh:mm:ss"            << "Button2" << "'hh' ist kein gültiger Integerwert"                            << false;
        QTest::newRow("one-digit hour")        << "RadioButton2" << "Edit7"  << "1:30:00"             << "Button2" << "'1:' ist kein gültiger Integerwert"                            << false;
        QTest::newRow("hour 24 as delay")      << "RadioButton5" << "Edit11" << "24:00:00"            << "Button3" << "'24:00:00' ist kein gültiger Datums- und Zeitwert"             << false;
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
        // Leaves a report of eight lines, 09:15:00 in Edit8 and 13:14 in the list, so that the
        // checks below can tell kept from emptied.
        ArriveAtTen();  // a report, a result and a target to keep
        const QStringList report = Report();
        QCOMPARE(report.size(), 8);
        // The row with the empty coordinate departs at a given time and needs a valid one here, so
        // that the coordinate is the only thing wrong.
        Set("Edit9", "15.12.2021 10:00:00");
        // A target not yet listed: if a failing calculation recorded it, the list would grow.
        Set("Edit3", "20");
        Check(qPrintable(radio));
        Set(qPrintable(field), input);
        Click(qPrintable(button));
        const QStringList dialogs = answerer_->Take();
        QCOMPARE(dialogs.size(), 1);
        // Only the start is compared, so the dialog may say more after the message.
        QVERIFY2(dialogs[0].startsWith(kFailure + message), qPrintable(dialogs[0]));
        // An emptied report has no lines at all; otherwise it must equal the earlier one line by
        // line.
        QCOMPARE(Report(), reportEmptied ? QStringList() : report);
        QCOMPARE(Text("Edit8"), "15.12.2021 09:15:00");
        QCOMPARE(Text("Edit10"), QString());
        QCOMPARE(ListRows("ListBox2"), QStringList{"13:14"});
    }

    // The wished arrival cannot be reached: no departure is shown.
    void tooLate_data() {
        // The clock stands at 08:00 and the march takes 45 minutes. An arrival at 08:10 would need
        // a departure in the past. One at exactly 08:45 would mean leaving at 08:00 sharp, and
        // that counts as too late as well: the departure must lie after now.
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("arrival");
        // clang-format off
        QTest::newRow("um in the past")            << "RadioButton1" << "Edit6" << "01.01.2001 10:00:00" << "01.01.2001 10:00:00";
        QTest::newRow("in shorter than the march") << "RadioButton2" << "Edit7" << "00:10:00"            << "15.12.2021 08:10:00";
        QTest::newRow("in equal to the march")     << "RadioButton2" << "Edit7" << "00:45:00"            << "15.12.2021 08:45:00";
        // clang-format on
    }
    void tooLate() {
        QFETCH(QString, radio);
        QFETCH(QString, field);
        QFETCH(QString, input);
        QFETCH(QString, arrival);
        Start();
        PrepareMarch();
        ArriveAtTen();
        // Makes sure there is an old departure in the field, or the check that it is cleared would
        // prove nothing.
        QCOMPARE(Text("Edit8"), "15.12.2021 09:15:00");
        // From 10:10 to 7:14 it is again 3 and 4 fields, so the march still takes 45 minutes while
        // the target is a new one for the list.
        Set("Edit3", "7");  // the same 5 fields
        Check(qPrintable(radio));
        Set(qPrintable(field), input);
        Click("Button2");
        QCOMPARE(answerer_->Take(), QStringList{kTooLate});
        QCOMPARE(Text("Edit8"), QString());
        const QStringList report = Report();
        // One line fewer than usual: the departure is left out, and the arrival moves up to the
        // seventh place.
        QCOMPARE(report.size(), 7);
        QCOMPARE(report[4], "Benötigte Zeit für den Weg: 0:0:45:0");
        QCOMPARE(report[5], kNowLine);
        QCOMPARE(report[6], "Ankunft: " + arrival);
        QVERIFY(!report.join('\n').contains("Abmarsch"));
        QCOMPARE(ListRows("ListBox2"), (QStringList{"13:14", "7:14"}));  // recorded all the same
    }

    // ---- Recent targets recorded --------------------------------------------

    void targetsAreRecordedNewestFirst() {
        QByteArray ini = "[Recent]\r\n";
        for (int i = 1; i <= 10; ++i) ini += QString::asprintf("%02d=%d:1\r\n", i, i).toLatin1();
        Start(ini);
        // The box lists the newest first, so index 3 is 7:1. Neither end is chosen, so that a jump
        // to the new or the old entry would be noticed.
        Combo("ComboBox2")->setCurrentIndex(3);
        PrepareMarch("5", "1");  // already listed: nothing changes, not even the chooser
        Check("RadioButton3");
        Click("Button3");
        QCOMPARE(ListRows("ListBox2").size(), 10);
        // The list runs the other way from the box, with the oldest entry at the top.
        QCOMPARE(ListRows("ListBox2").first(), "1:1");
        QCOMPARE(Combo("ComboBox2")->currentIndex(), 3);
        Set("Edit3", "11");  // an eleventh: the oldest goes, the new one comes first
        Click("Button3");
        const QStringList rows = ListRows("ListBox2");
        // Ten is the limit: 1:1 made room for 11:1, which stands last in the list and first in the
        // box.
        QCOMPARE(rows.size(), 10);
        QCOMPARE(rows.first(), "2:1");
        QCOMPARE(rows.last(), "11:1");
        QCOMPARE(ComboRows("ComboBox2").first(), "11:1");
        // A newly recorded target does move the chooser, unlike the repeated one above.
        QCOMPARE(Combo("ComboBox2")->currentIndex(), 0);
    }

    // Recording a target never moves the user's selection in "letzte Ziele":
    // "aus Liste entfernen" then removes what the user chose, or nothing.
    void recordingKeepsTheTargetListSelection() {
        Start(RecentTargetsIni(10));  // 1:1 (oldest) to 10:1
        PrepareMarch("11", "1");
        Check("RadioButton3");
        ClickRow("ListBox2", 0);
        QCOMPARE(SelectedRows("ListBox2"), QList<int>{0});
        Click("Button3");  // an eleventh drops the selected oldest entry
        // Row 0 now holds 2:1. The selection must not pass to it, or the next click would remove a
        // target the user never chose.
        QCOMPARE(SelectedRows("ListBox2"), QList<int>());
        // Button6 is the button that removes the selected target; with nothing selected it leaves
        // all ten, 2:1 to 11:1.
        Click("Button6");
        QStringList expected;
        for (int i = 2; i <= 11; ++i) expected << QString::asprintf("%d:1", i);
        QCOMPARE(ListRows("ListBox2"), expected);

        ClickRow("ListBox2", 4);  // the fifth, 6:1
        Set("Edit3", "12");
        Click("Button3");  // a twelfth drops 2:1; 6:1 stays selected a row higher
        // The selection follows the entry and not the row number: with 2:1 gone, row 4 would be
        // 7:1.
        QCOMPARE(SelectedRows("ListBox2"), QList<int>{3});
        Click("Button6");
        // Two entries are missing from the ten: 2:1, pushed out by the twelfth target, and 6:1,
        // removed by the button. With 12:1 added, nine remain.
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
        // A widget gets the keyboard focus only in an active window, so the test waits for that
        // before it tabs into the list.
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        list->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(list->hasFocus());
        // Current and selected are two things in a Qt view: the first entry is current here
        // although nothing is selected. The next check holds them apart, as the rest of the test
        // depends on it.
        QCOMPARE(list->currentIndex().row(), 0);  // tabbing makes the first entry current
        QCOMPARE(SelectedRows("ListBox2"), QList<int>());
        PrepareMarch("11", "1");
        Check("RadioButton3");
        // Drops 1:1, the very entry that is current. Whatever entry becomes current in its place
        // must not become selected.
        Click("Button3");
        QCOMPARE(SelectedRows("ListBox2"), QList<int>());
        // If removing went by the current entry instead of the selected one, a target would
        // disappear here and nine would be left.
        Click("Button6");
        QCOMPARE(ListRows("ListBox2").size(), 10);
        QCOMPARE(ListRows("ListBox2").first(), "2:1");
        Set("Edit3", "12");
        Click("Button3");  // nothing current or selected at all
        QCOMPARE(SelectedRows("ListBox2"), QList<int>());
        Click("Button6");
        QCOMPARE(ListRows("ListBox2").size(), 10);
        // The twelfth target pushed out 2:1, and the button again took nothing away.
        QCOMPARE(ListRows("ListBox2").first(), "3:1");
    }

    // ---- Locale -------------------------------------------------------------

    // The locale is read again when it changes: texts follow the new one.
    void localeChangeIsFollowed() {
        Start();
        PrepareMarch();
        Check("RadioButton4");
        const qor::LocaleSettings plain;
        // If the two settings were equal, the change would go unnoticed and the test would pass
        // without showing anything.
        QVERIFY(!(qor::test::German() == plain));
        const qor::DateTime departure = qor::test::At("15.12.2021 10:00:00");
        const qor::DateTime arrival = qor::test::At("15.12.2021 10:45:00");
        ChangeLocale(plain);
        // The departure is typed in the new locale's form, because the window must now read dates
        // by it as well as write them.
        Set("Edit9", QString::fromStdString(qor::DateTimeText(departure, plain)));
        Click("Button3");
        QCOMPARE(Text("Edit10"), QString::fromStdString(qor::DateTimeText(arrival, plain)));
        // The same arrival in the German form must not appear; this rules out that both locales
        // happen to write it alike.
        QVERIFY(Text("Edit10") != "15.12.2021 10:45:00");
    }

    // ---- The window's services ------------------------------------------------

    // new TForm1(nullptr), Qt's everyday idiom, makes the program's own
    // window: the process's clock and locale settings, and qor.ini in the
    // current directory. The departure lies far ahead, so the wall clock
    // cannot make it too late; the texts are those of the process's locale.
    void windowWithAParentOnlyIsTheProgramsWindow() {
        form_.reset(new TForm1(nullptr));
        form_->show();
        const qor::LocaleSettings process = qor::ProcessLocaleSettings();
        const auto text = [&process](const char *germanText) {
            return QString::fromStdString(qor::DateTimeText(qor::test::At(germanText), process));
        };
        // A year of two digits would be read near today's: the process's
        // locale must write all four for the test not to depend on the date.
        QVERIFY2(qor::ReadDateTime(text("28.12.9998 10:00:00").toStdString(), process, 2000) ==
                     qor::test::At("28.12.9998 10:00:00"),
                 "the process's locale writes years of fewer than four digits");
        PrepareMarch();
        Check("RadioButton4");
        Set("Edit9", text("28.12.9998 10:00:00"));
        Click("Button3");
        QCOMPARE(Text("Edit10"), text("28.12.9998 10:45:00"));
        QCOMPARE(Report().mid(6), (QStringList{"Abmarsch: " + text("28.12.9998 10:00:00"),
                                               "Ankunft: " + text("28.12.9998 10:45:00")}));
        QCOMPARE(StopAndReadFile(), QByteArray("[Burgen]\r\n\r\n[Recent]\r\n01=13:14\r\n"));
    }

    // A window without a clock or a locale source is a fault of the code that
    // makes it: refused at once with a plain message, before it reads or
    // shows anything.
    void emptyServicesAreRefusedAtOnce_data() {
        QTest::addColumn<bool>("clock");
        QTest::addColumn<QString>("message");
        QTest::newRow("no clock")
            << false << "TForm1: Services::clock is empty; the window needs one to work";
        QTest::newRow("no locale source")
            << true << "TForm1: Services::localeSource is empty; the window needs one to work";
    }
    void emptyServicesAreRefusedAtOnce() {
        QFETCH(bool, clock);
        QFETCH(QString, message);
        TForm1::Services services = Services();
        if (clock) {
            services.localeSource = nullptr;
        } else {
            services.clock = qor::GameClock(nullptr, 0, nullptr);
        }
        QString refused;
        try {
            TForm1 form(std::move(services));
        } catch (const std::invalid_argument &error) {
            refused = QString::fromUtf8(error.what());
        }
        QCOMPARE(refused, message);
        QVERIFY(!QFile::exists(qor::test::kSettingsFile));  // nothing read, nothing written
    }
};

// The moc file is included after the class because a class with Q_OBJECT that is defined in a
// source file needs its generated code in that same file.
QOR_WINDOW_TEST_MAIN(TestCalculation)
#include "tst_calculation.moc"
