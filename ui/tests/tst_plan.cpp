// The attack plan's window: opened from the main window, filled from every
// castle, its table soonest departure first and counted down, by keyboard,
// copied and saved.

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "calc/plan.h"
#include "calc/reminders.h"
#include "runtime/tests/locale_test_support.h"
#include "runtime/zone_rules.h"
#include "ui/entry_list_model.h"
#include "ui/plan_window.h"
#include "ui/reminder_tray.h"
#include "ui/tests/window_test.h"

using qor::test::At;
using qor::test::German;
using qor::test::kFailure;
using qor::test::kNotice;

namespace {

// Two castles that march onto 13:14 and one whose entry does not read.
const QByteArray kCastles =
    "[Burgen]\r\n01=10:10:Heim:0:0:0\r\n02=10:20:Fern:0:0:0\r\n03=x:1:Kaputt:0:0:0\r\n";

// The table's rows, cell by cell joined by " | ".
QStringList TableRows(const QAbstractItemModel *model) {
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column) {
            cells << model->data(model->index(row, column)).toString();
        }
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

}  // namespace

class TestPlan : public qor::test::WindowTest {
    Q_OBJECT

  private:
    QAction *PlanAction() { return W<QAction>(QStringLiteral("PlanAction")); }
    QWidget *Plan() { return W<QWidget>(QStringLiteral("PlanWindow")); }
    QTableView *Table() { return W<QTableView>(QStringLiteral("PlanTable")); }
    QStringList PlanRows() { return TableRows(Table()->model()); }

    // Opens the plan onto 13:14 and fills it for an arrival at 10:00.
    void FillOntoThirteenFourteen(const QString &arrival = QStringLiteral("15.12.2021 10:00:00")) {
        Set("Edit3", "13");
        Set("Edit4", "14");
        Check("CheckBox1");  // Pikeniere, 9 min/field
        PlanAction()->trigger();
        Set("PlanArrival", arrival);
        Click("PlanFill");
        QCOMPARE(answerer_->Take(),
                 QStringList{kNotice + "Nicht eingeplant:\nx:1:Kaputt:0:0:0: 'x' ist kein "
                                       "gültiger Integerwert"});
    }

    QString PlanClock() { return E("PlanClock")->text(); }
    // The notice beside the clock; "" while it is hidden.
    QString ClockNotice() {
        auto *notice = W<QLabel>(QStringLiteral("PlanClockNotice"));
        return notice->isVisible() ? notice->text() : QString();
    }
    // Types the lead and leaves the field by Enter, as a user does.
    void TypeOffset(const QString &seconds) {
        QLineEdit *offset = E("PlanClockOffset");
        offset->selectAll();
        QTest::keyClicks(offset, seconds);
        QTest::keyClick(offset, Qt::Key_Return);
    }
    // Chooses the game's zone by its name, as the list's keys do.
    void ChooseZone(const QString &name) {
        QComboBox *zone = Combo("PlanClockZone");
        const int row = zone->findText(name, Qt::MatchExactly);
        QVERIFY2(row >= 0, qPrintable(name));
        zone->setCurrentIndex(row);
        emit zone->activated(row);
    }
    // "Aktuelle Zeit" and "Abmarsch" of a march that leaves "jetzt" in the main window.
    QStringList NowOfTheMainWindow() {
        PrepareMarch();
        Check("RadioButton3");
        Click("Button3");
        return Report().mid(5, 2);
    }

    void SelectRow(int row) {
        Table()->selectionModel()->setCurrentIndex(
            Table()->model()->index(row, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

  private slots:
    // The window is built when first opened, with the calculation page's
    // target and the slowest ticked troop; opened again it keeps what the
    // user typed and comes to the front.
    void opensWithTheTargetAndTheSlowestTroop() {
        Start(kCastles);
        QVERIFY(form_->findChild<PlanWindow *>() == nullptr);
        QCOMPARE(PlanAction()->text(), QStringLiteral("Angriffsplan…"));
        QCOMPARE(PlanAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
        Set("Edit3", "530");
        Set("Edit4", "377");
        Check("CheckBox1");  // Pikeniere 9
        Check("CheckBox2");  // Schildträger 11.25, the slowest
        Check("CheckBox8");  // Ritter 6
        PlanAction()->trigger();
        QVERIFY(Plan()->isVisible());
        QCOMPARE(Plan()->windowTitle(), QStringLiteral("Angriffsplan"));
        QVERIFY(Plan()->isWindow());
        QCOMPARE(Text("PlanTargetX"), QStringLiteral("530"));
        QCOMPARE(Text("PlanTargetY"), QStringLiteral("377"));
        QCOMPARE(Combo("PlanTroop")->currentIndex(), 1);
        QCOMPARE(Combo("PlanTroop")->count(), 15);
        QCOMPARE(Combo("PlanTroop")->itemText(14), QStringLiteral("Heerführer"));
        QCOMPARE(Plan()->focusWidget(), E("PlanArrival"));

        Set("PlanTargetX", "1");
        PlanAction()->trigger();
        QCOMPARE(Text("PlanTargetX"), QStringLiteral("1"));
        QCOMPARE(form_->findChildren<PlanWindow *>().size(), 1);

        // Closed and opened again: the page's target anew.
        Plan()->close();
        PlanAction()->trigger();
        QCOMPARE(Text("PlanTargetX"), QStringLiteral("530"));
    }

    // Under the start castle's levels a foot troop can be faster than a rider.
    void theSlowestTroopUnderTheStartCastlesLevels() {
        Start();
        Set("Edit12", "20");  // foot level 20: Pikeniere 4.5
        Check("CheckBox1");
        Check("CheckBox8");  // Ritter 6
        PlanAction()->trigger();
        QCOMPARE(Combo("PlanTroop")->currentIndex(), 7);
    }

    // Ctrl+P opens it on both pages.
    void ctrlPOnBothPages() {
        Start();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        for (const char *field : {"Edit3", "Edit14"}) {
            ShowPage(E(field));
            E(field)->setFocus();
            QTest::keyClick(E(field), Qt::Key_P, Qt::ControlModifier);
            QTRY_VERIFY(form_->findChild<PlanWindow *>() != nullptr && Plan()->isVisible());
            Plan()->close();
            form_->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        }
    }

    // The menus of the target fields and of the report offer the plan.
    void contextMenusOfferThePlan() {
        Start();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        for (const char *name : {"Edit3", "Edit4", "Memo1"}) {
            QWidget *widget = W<QWidget>(QString::fromLatin1(name));
            if (auto *memo = qobject_cast<QPlainTextEdit *>(widget)) widget = memo->viewport();
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                    widget->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(widget, &event);
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY2(menu != nullptr, name);
            QVERIFY2(menu->actions().contains(PlanAction()), name);
            menu->close();
        }
        // The start's fields keep their own menu only.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                E("Edit1")->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(E("Edit1"), &event);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        QVERIFY(!menu->actions().contains(PlanAction()));
        menu->close();
    }

    // "Alle Burgen": one march from every castle, soonest departure first,
    // with the time left; a castle that does not read is named.
    void fillPlansEveryCastleSoonestFirst() {
        Start(kCastles);
        FillOntoThirteenFourteen();
        QStringList headers;
        for (int column = 0; column < Table()->model()->columnCount(); ++column) {
            headers << Table()->model()->headerData(column, Qt::Horizontal).toString();
        }
        QCOMPARE(headers, (QStringList{"Burg", "Ziel", "Truppe", "Laufzeit", "Abmarsch", "Ankunft",
                                       "Noch"}));
        QCOMPARE(PlanRows(),
                 (QStringList{"Fern (10:20) | 13:14 | Pikeniere | 0:1:0:22 | 15.12.2021 08:59:38 | "
                              "15.12.2021 10:00:00 | 0:59:38",
                              "Heim (10:10) | 13:14 | Pikeniere | 0:0:45:0 | 15.12.2021 09:15:00 | "
                              "15.12.2021 10:00:00 | 1:15:00"}));
        QCOMPARE(W<QLabel>(QStringLiteral("PlanStatus"))->text(),
                 QStringLiteral("2 Märsche auf 13:14 eingeplant"));
    }

    // In Berlin on the night summer time begins, the marches last their real
    // time: the plan's departures are the calculation page's, and the time
    // left counts the hour that is skipped as gone. Its reminders fire at
    // the departure's point in time.
    void acrossTheNightTheClockIsPutForward() {
        SetGameClock(0, qor::RuleZone("CET-1CEST,M3.5.0,M10.5.0/3"));
        SetNow("29.03.2099 00:00:00");
        Start(kCastles);
        FillOntoThirteenFourteen(QStringLiteral("29.03.2099 03:30:00"));
        QCOMPARE(PlanRows(),
                 (QStringList{"Fern (10:20) | 13:14 | Pikeniere | 0:1:0:22 | 29.03.2099 01:29:38 | "
                              "29.03.2099 03:30:00 | 1:29:38",
                              "Heim (10:10) | 13:14 | Pikeniere | 0:0:45:0 | 29.03.2099 01:45:00 | "
                              "29.03.2099 03:30:00 | 1:45:00"}));
        PrepareMarch();  // Heim's march from 10:10
        Check("RadioButton1");
        Set("Edit6", "29.03.2099 03:30:00");
        Click("Button2");
        QCOMPARE(Text("Edit8"), QStringLiteral("29.03.2099 01:45:00"));

        SetNow("29.03.2099 01:29:38");
        Reminders()->Check();
        // Fern's is done; the page's departure is Heim's to the second, kept once.
        QCOMPARE(Reminders()->Pending().size(), 1u);
        QCOMPARE(Reminders()->Pending().front().start, "10:10");
    }

    // The game clock's lead, typed in seconds, moves the plan's clock and
    // every "now" of the main window; the notice beside the clock says so
    // while there is one. 0 gives back the computer's clock.
    void theClocksLeadMovesEveryNow() {
        Start(kCastles);
        PlanAction()->trigger();
        QCOMPARE(PlanClock(), QStringLiteral("15.12.2021 08:00:00"));
        QCOMPARE(E("PlanClockOffset")->text(), QStringLiteral("0"));
        QCOMPARE(Combo("PlanClockZone")->currentText(), QStringLiteral("Systemzeit"));
        QCOMPARE(Combo("PlanClockZone")->itemText(0), QStringLiteral("Systemzeit"));
        QVERIFY(Combo("PlanClockZone")->findText(QStringLiteral("Europe/Berlin")) > 0);
        QCOMPARE(ClockNotice(), QString());

        TypeOffset(QStringLiteral("3600"));
        QCOMPARE(PlanClock(), QStringLiteral("15.12.2021 09:00:00"));
        QCOMPARE(ClockNotice(), QStringLiteral("Die Spieluhr geht 3600 Sekunden vor"));
        QCOMPARE(NowOfTheMainWindow(), (QStringList{"Aktuelle Zeit: 15.12.2021 09:00:00",
                                                    "Abmarsch: 15.12.2021 09:00:00"}));
        TypeOffset(QStringLiteral("-1,5"));
        QCOMPARE(PlanClock(), QStringLiteral("15.12.2021 07:59:58"));
        QCOMPARE(ClockNotice(), QStringLiteral("Die Spieluhr geht 1,5 Sekunden nach"));
        TypeOffset(QStringLiteral("0"));
        QCOMPARE(ClockNotice(), QString());
        QCOMPARE(NowOfTheMainWindow(), (QStringList{"Aktuelle Zeit: 15.12.2021 08:00:00",
                                                    "Abmarsch: 15.12.2021 08:00:00"}));
        // A lead that does not read is said and the field shows the lead kept.
        TypeOffset(QStringLiteral("zwei"));
        QCOMPARE(answerer_->Take(),
                 QStringList{kFailure + "'zwei' ist kein gültiger Gleitkommawert."});
        QCOMPARE(E("PlanClockOffset")->text(), QStringLiteral("0"));
    }

    // The game's zone shows every time of both windows, and moves the plan's
    // departures with the reminders: the wished arrival is the game's time.
    void theGamesZone() {
        Start(kCastles);
        FillOntoThirteenFourteen();
        ChooseZone(QStringLiteral("Europe/Berlin"));  // UTC 08:00 is 09:00 in Berlin
        QCOMPARE(PlanClock(), QStringLiteral("15.12.2021 09:00:00"));
        QCOMPARE(ClockNotice(), QStringLiteral("Zeitzone des Spiels: Europe/Berlin"));
        QVERIFY(
            PlanRows()[0].endsWith(QStringLiteral("| 15.12.2021 08:59:38 | "
                                                  "15.12.2021 10:00:00 | zu spät")));
        QCOMPARE(Reminders()->Pending().size(), 1u);  // Fern's departure has gone by
        QCOMPARE(NowOfTheMainWindow(), (QStringList{"Aktuelle Zeit: 15.12.2021 09:00:00",
                                                    "Abmarsch: 15.12.2021 09:00:00"}));
        ChooseZone(QStringLiteral("Systemzeit"));
        QCOMPARE(ClockNotice(), QString());
        QCOMPARE(Reminders()->Pending().size(), 2u);
    }

    // The lead by what the game shows: the time typed is what the game
    // showed at the moment of Enter, however long the typing took.
    void theLeadByWhatTheGameShows() {
        Start(kCastles);
        PlanAction()->trigger();
        QLineEdit *shown = E("PlanClockGameTime");
        QTest::keyClicks(shown, QStringLiteral("08:00:0"));
        SetNow("15.12.2021 08:00:03");  // the typing took three seconds
        QTest::keyClicks(shown, QStringLiteral("7"));
        QTest::keyClick(shown, Qt::Key_Return);
        QCOMPARE(E("PlanClockOffset")->text(), QStringLiteral("4"));
        QCOMPARE(PlanClock(), QStringLiteral("15.12.2021 08:00:07"));
        QCOMPARE(ClockNotice(), QStringLiteral("Die Spieluhr geht 4 Sekunden vor"));
        // Set again while the lead is 4: the difference to the computer's clock.
        shown->setText(QStringLiteral("08:00:00"));
        QTest::keyClick(shown, Qt::Key_Return);
        QCOMPARE(E("PlanClockOffset")->text(), QStringLiteral("-3"));
        QCOMPARE(PlanClock(), QStringLiteral("15.12.2021 08:00:00"));
    }

    // The clock is kept in qor-plan.ini's [Uhr] and read at the next start,
    // so that the main window's "now" is the game's before the plan opens.
    // Without a change of the clock no [Uhr] is written.
    void theClockIsKeptPerWorld() {
        Start(kCastles);
        FillOntoThirteenFourteen();
        StopAndReadFile();
        QFile plain(QStringLiteral("qor-plan.ini"));
        QVERIFY(plain.open(QIODevice::ReadOnly));
        QVERIFY(!plain.readAll().contains("[Uhr]"));
        plain.close();

        Start(kCastles);
        PlanAction()->trigger();
        TypeOffset(QStringLiteral("2"));
        ChooseZone(QStringLiteral("America/New_York"));
        StopAndReadFile();
        QFile file(QStringLiteral("qor-plan.ini"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(file.readAll().endsWith("[Uhr]\r\nVersatz=2\r\nZone=America/New_York\r\n"),
                 "no [Uhr]");
        file.close();

        SetGameClock(0, qor::FixedZone(0));  // the computer's clock, as at a start
        Start(kCastles);
        QCOMPARE(NowOfTheMainWindow(), (QStringList{"Aktuelle Zeit: 15.12.2021 03:00:02",
                                                    "Abmarsch: 15.12.2021 03:00:02"}));
        PlanAction()->trigger();
        QCOMPARE(E("PlanClockOffset")->text(), QStringLiteral("2"));
        QCOMPARE(Combo("PlanClockZone")->currentText(), QStringLiteral("America/New_York"));
        QCOMPARE(PlanClock(), QStringLiteral("15.12.2021 03:00:02"));
        QCOMPARE(ClockNotice(), QStringLiteral("Die Spieluhr geht 2 Sekunden vor; Zeitzone des "
                                               "Spiels: America/New_York"));
    }

    // A zone this system does not know is said at the start; the clock stays
    // the computer's and the file keeps the setting as it was.
    void anUnknownZoneIsSaidAndKept() {
        const QByteArray kept = "[Plan]\r\nAbstand=0\r\n[Uhr]\r\nVersatz=5\r\nZone=Mond/Krater\r\n";
        {
            QFile file(QStringLiteral("qor-plan.ini"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(kept);
        }
        Start(kCastles);
        QStringList boxes;
        QTRY_VERIFY(!(boxes += answerer_->Take()).isEmpty());
        QCOMPARE(boxes, QStringList{kNotice + "Unbekannte Zeitzone: Mond/Krater"});
        QCOMPARE(NowOfTheMainWindow(), (QStringList{"Aktuelle Zeit: 15.12.2021 08:00:00",
                                                    "Abmarsch: 15.12.2021 08:00:00"}));
        PlanAction()->trigger();
        QCOMPARE(Combo("PlanClockZone")->currentText(), QStringLiteral("Mond/Krater"));
        StopAndReadFile();
        QFile file(QStringLiteral("qor-plan.ini"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), kept);
    }

    // A wished arrival in the hour the clock skips or shows twice is read by
    // a stated rule, which the window says beside it.
    void anArrivalInTheHourSkippedOrRepeated() {
        SetGameClock(0, qor::RuleZone("CET-1CEST,M3.5.0,M10.5.0/3"));
        SetNow("28.03.2099 12:00:00");
        Start(kCastles);
        PlanAction()->trigger();
        auto *reading = W<QLabel>(QStringLiteral("PlanArrivalReading"));
        Set("PlanArrival", "29.03.2099 02:30:00");
        QVERIFY(reading->isVisible());
        QCOMPARE(reading->text(),
                 QStringLiteral("Die Ankunft 29.03.2099 02:30:00 fällt in die Stunde, die beim "
                                "Vorstellen der Uhr ausfällt; genommen wird 29.03.2099 03:30:00."));
        Set("PlanArrival", "25.10.2099 02:30:00");
        QVERIFY(reading->text().contains(QStringLiteral("kommt zweimal vor")));
        Set("PlanArrival", "29.03.2099 04:00:00");
        QVERIFY(!reading->isVisible());
        Set("PlanArrival", "29.03.2099 02:30:00");
        Set("PlanTargetX", "13");
        Set("PlanTargetY", "14");
        Click("PlanFill");
        QCOMPARE(answerer_->Take().size(), 1);  // Kaputt's entry does not read
        QCOMPARE(PlanRows().size(), 2);
        // Read as 03:30:00 summer time: 1:00:22 before it is 01:29:38 winter time.
        QVERIFY2(PlanRows()[0].contains(QStringLiteral("| 29.03.2099 01:29:38 |")),
                 qPrintable(PlanRows()[0]));
    }

    // Filling again replaces that target's marches only; a departure that
    // lies before now says so in words.
    void fillAgainReplacesThatTargetsMarches() {
        Start(kCastles);
        FillOntoThirteenFourteen();
        Set("PlanTargetX", "10");
        Set("PlanTargetY", "11");
        Click("PlanFill");
        answerer_->Take();
        QCOMPARE(PlanRows().size(), 4);
        Set("PlanTargetX", "13");
        Set("PlanTargetY", "14");
        FillOntoThirteenFourteen(QStringLiteral("15.12.2021 08:50:00"));
        const QStringList rows = PlanRows();
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.filter(QStringLiteral("| 13:14 |")).size(), 2);
        QVERIFY2(rows[0].startsWith(QStringLiteral("Fern (10:20) | 13:14")), qPrintable(rows[0]));
        QVERIFY2(rows[0].endsWith(QStringLiteral("| zu spät")), qPrintable(rows[0]));
        QVERIFY2(rows[1].endsWith(QStringLiteral("| 0:05:00")), qPrintable(rows[1]));
    }

    // Without castles "Alle Burgen" says so and keeps the target's marches.
    void fillWithoutCastlesKeepsThePlan() {
        Start(kCastles);
        FillOntoThirteenFourteen();
        const QStringList rows = PlanRows();
        for (int i = 0; i < 3; ++i) {
            ClickRow("ListBox1", 0);
            Click("Button4");  // the castle deleted
        }
        QCOMPARE(ListRows(QStringLiteral("ListBox1")), QStringList());
        Click("PlanFill");
        QCOMPARE(answerer_->Take(), QStringList{kNotice + "Es sind keine Burgen eingetragen."});
        QCOMPARE(PlanRows(), rows);
    }

    void badInputIsRefusedInGerman() {
        Start(kCastles);
        PlanAction()->trigger();
        Set("PlanTargetX", "13");
        Set("PlanTargetY", "");
        Set("PlanArrival", "15.12.2021 10:00:00");
        Click("PlanFill");
        QCOMPARE(answerer_->Take(), QStringList{kFailure + "'' ist kein gültiger Integerwert."});
        Set("PlanTargetY", "14");
        Set("PlanArrival", "morgen");
        Click("PlanFill");
        QCOMPARE(answerer_->Take(),
                 QStringList{kFailure + "'morgen' ist kein gültiger Datums- und Zeitwert."});
        QCOMPARE(PlanRows(), QStringList());
    }

    // A castle from the chooser onto the target; the troop changed in its cell.
    void addOneCastleAndChangeItsTroop() {
        Start(kCastles);
        PlanAction()->trigger();
        Set("PlanTargetX", "13");
        Set("PlanTargetY", "14");
        Set("PlanArrival", "15.12.2021 10:00:00");
        Combo("PlanCastle")->setCurrentIndex(0);
        Click("PlanAdd");
        QCOMPARE(PlanRows(), QStringList{"Heim (10:10) | 13:14 | Pikeniere | 0:0:45:0 | "
                                         "15.12.2021 09:15:00 | 15.12.2021 10:00:00 | 1:15:00"});
        QAbstractItemModel *model = Table()->model();
        QVERIFY(model->flags(model->index(0, 2)) & Qt::ItemIsEditable);
        QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(model->setData(model->index(0, 2), 14));  // Heerführer, 4.5 min/field
        QCOMPARE(PlanRows(), QStringList{"Heim (10:10) | 13:14 | Heerführer | 0:0:22:30 | "
                                         "15.12.2021 09:37:30 | 15.12.2021 10:00:00 | 1:37:30"});
        QCOMPARE(Reminders()->Pending().size(), 1u);  // the reminder follows
        QCOMPARE(QString::fromStdString(
                     qor::DateTimeText(Reminders()->Pending()[0].departure, German())),
                 QStringLiteral("15.12.2021 09:37:30"));
        Combo("PlanCastle")->setCurrentIndex(2);
        Click("PlanAdd");
        QCOMPARE(answerer_->Take(), QStringList{kFailure + "'x' ist kein gültiger Integerwert."});
        QCOMPARE(PlanRows().size(), 1);
    }

    // A change of the system's locale writes the table's dates anew: the
    // views are told that every cell changed.
    void theTableFollowsTheLocale() {
        Start(kCastles);
        FillOntoThirteenFourteen();
        QSignalSpy reset(Table()->model(), &QAbstractItemModel::modelReset);
        ChangeLocale(qor::test_locales::UsSettings());
        QCOMPARE(reset.count(), 1);
        QVERIFY2(PlanRows()[0].contains(QStringLiteral("| 12/15/2021 08:59:38 AM |")),
                 qPrintable(PlanRows()[0]));
    }

    // Spaced arrivals in the order the user gives: the one moved later lands last.
    void spacingAndTheOrderOfLanding() {
        Start(kCastles);
        FillOntoThirteenFourteen();
        W<QSpinBox>(QStringLiteral("PlanSpacing"))->setValue(3);
        QStringList rows = PlanRows();
        QVERIFY2(rows[0].startsWith("Fern") && rows[0].contains("| 15.12.2021 10:00:03 |"),
                 qPrintable(rows[0]));
        QVERIFY2(rows[1].startsWith("Heim") && rows[1].contains("| 15.12.2021 10:00:00 |"),
                 qPrintable(rows[1]));
        SelectRow(1);  // Heim
        Click("PlanLater");
        rows = PlanRows();
        QVERIFY2(rows[1].startsWith("Heim") && rows[1].contains("| 15.12.2021 10:00:03 |"),
                 qPrintable(rows[1]));
        QCOMPARE(Table()->selectionModel()->selectedRows().value(0).row(), 1);
        Click("PlanLater");
        QCOMPARE(W<QLabel>(QStringLiteral("PlanStatus"))->text(),
                 QStringLiteral("Der Marsch landet schon als letzter"));
    }

    // Each second only the time left of the rows shown is told anew, and the
    // game's time.
    void countdownRedrawsOnlyTheRowsShown() {
        QByteArray castles = "[Burgen]\r\n";
        for (int i = 0; i < 300; ++i) {
            castles += QByteArray::number(i + 1).rightJustified(2, '0') + "=" +
                       QByteArray::number(i) + ":0:B:0:0:0\r\n";
        }
        Start(castles);
        PlanAction()->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(Plan()));
        Set("PlanTargetX", "0");
        Set("PlanTargetY", "300");
        Set("PlanArrival", "18.12.2021 12:00:00");
        Click("PlanFill");
        QAbstractItemModel *model = Table()->model();
        QCOMPARE(model->rowCount(), 300);
        const QString before = model->data(model->index(0, 6)).toString();
        QVERIFY2(before != QStringLiteral("zu spät"), qPrintable(before));
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        QCOMPARE(PlanClock(), QStringLiteral("15.12.2021 08:00:00"));
        SetNow("15.12.2021 08:00:01");
        QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), 3000);
        QCOMPARE(PlanClock(), QStringLiteral("15.12.2021 08:00:01"));  // the clock with it
        const QModelIndex first = changed[0][0].value<QModelIndex>();
        const QModelIndex last = changed[0][1].value<QModelIndex>();
        QCOMPARE(first.column(), 6);
        QCOMPARE(last.column(), 6);
        QCOMPARE(first.row(), Table()->rowAt(0));
        QCOMPARE(last.row(), Table()->rowAt(Table()->viewport()->height() - 1));
        QVERIFY2(last.row() < 100, qPrintable(QString::number(last.row())));
        QVERIFY(model->data(model->index(0, 6)).toString() != before);
    }

    // By keys alone: Tab through every control, arrows in the table, Delete removes.
    void everythingByKeyboard() {
        Start(kCastles);
        FillOntoThirteenFourteen();
        Plan()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Plan()));
        E("PlanTargetX")->setFocus();
        QStringList order;
        for (int i = 0; i < 22; ++i) {
            order << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(order, (QStringList{
                            "PlanTargetX",       "PlanTargetY",  "PlanArrival",     "PlanFill",
                            "PlanTroop",         "PlanSpacing",  "PlanCastle",      "PlanAdd",
                            "PlanTable",         "PlanEarlier",  "PlanLater",       "PlanRemove",
                            "PlanCopy",          "PlanCopyBB",   "PlanSave",        "PlanSound",
                            "PlanStatus",        "PlanClock",    "PlanClockOffset", "PlanClockZone",
                            "PlanClockGameTime", "PlanClockTake"}));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("PlanTargetX"));

        Table()->setFocus();
        SelectRow(0);
        QTest::keyClick(Table(), Qt::Key_Down);
        QCOMPARE(Table()->currentIndex().row(), 1);
        QTest::keyClick(Table(), Qt::Key_Delete);  // Heim
        QCOMPARE(PlanRows().size(), 1);
        QVERIFY(PlanRows()[0].startsWith(QStringLiteral("Fern")));
        QCOMPARE(Table()->currentIndex().row(), 0);
        QTest::keyClick(Table(), Qt::Key_Delete);
        QCOMPARE(PlanRows(), QStringList());
        QTest::keyClick(Table(), Qt::Key_Delete);  // nothing left: nothing happens
    }

    // Every control has a name a screen reader says.
    void everyControlHasAnAccessibleName() {
        Start();
        PlanAction()->trigger();
        int controls = 0;
        for (QWidget *widget : Plan()->findChildren<QWidget *>()) {
            if (widget->focusPolicy() == Qt::NoFocus) continue;
            if (widget->objectName().startsWith(QStringLiteral("qt_"))) continue;
            if (widget->parentWidget() != Plan()) continue;
            ++controls;
            QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
        }
        QCOMPARE(controls, 22);
    }

    // "Kopieren" and "Als BB-Code" put the table on the clipboard.
    void copiesForASpreadsheetAndAForum() {
        Start(kCastles);
        FillOntoThirteenFourteen();
        QApplication::clipboard()->clear();
        Click("PlanCopy");
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("Burg\tZiel\tTruppe\tLaufzeit\tAbmarsch\tAnkunft\tNoch\n"
                                "Fern (10:20)\t13:14\tPikeniere\t0:1:0:22\t15.12.2021 "
                                "08:59:38\t15.12.2021 10:00:00\t0:59:38\n"
                                "Heim (10:10)\t13:14\tPikeniere\t0:0:45:0\t15.12.2021 "
                                "09:15:00\t15.12.2021 10:00:00\t1:15:00\n"));
        Click("PlanCopyBB");
        const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), QStringLiteral("[table]"));
        QCOMPARE(lines.value(1), QStringLiteral("[**]Burg[||]Ziel[||]Truppe[||]Laufzeit[||]"
                                                "Abmarsch[||]Ankunft[||]Noch[/**]"));
        QCOMPARE(lines.value(2), QStringLiteral("[*]Fern ([coord]10|20[/coord])[|][coord]13|14"
                                                "[/coord][|]Pikeniere[|]0:1:0:22[|]15.12.2021 "
                                                "08:59:38[|]15.12.2021 10:00:00[|]0:59:38[/*]"));
        QCOMPARE(lines.value(4), QStringLiteral("[/table]"));
    }

    // Every march of the plan is reminded of; the tray's menu shows the plan.
    void everyMarchIsReminded() {
        Start(kCastles);
        FillOntoThirteenFourteen();
        std::vector<qor::Reminder> pending = Reminders()->Pending();
        QCOMPARE(pending.size(), 2u);
        QCOMPARE(pending[0].start, "10:20");
        QCOMPARE(pending[0].target, "13:14");
        QCOMPARE(QString::fromStdString(qor::DateTimeText(pending[0].departure, German())),
                 QStringLiteral("15.12.2021 08:59:38"));
        QCOMPARE(pending[1].start, "10:10");
        QCOMPARE(MenuEntries(),
                 (QStringList{"08:59:38 Abmarsch 10:20 → 13:14", "09:15:00 Abmarsch 10:10 → 13:14",
                              "", "Alle Erinnerungen entfernen", "", "Angriffsplan…"}));
        QCOMPARE(Reminders()->Menu()->actions().last(), PlanAction());

        SelectRow(0);
        Click("PlanRemove");
        pending = Reminders()->Pending();
        QCOMPARE(pending.size(), 1u);
        QCOMPARE(pending[0].start, "10:10");
        // A single calculation's reminder stays when the plan changes.
        PrepareMarch("12", "12");  // departs 09:34:33
        ArriveAtTen();
        Click("PlanFill");
        answerer_->Take();
        QCOMPARE(Reminders()->Pending().size(), 3u);
    }

    // At a march's departure the plan window says so in its status line, as
    // an alert that a screen reader reads.
    void departureIsAnnouncedAsAnAlert() {
        Start(kCastles);
        FillOntoThirteenFourteen();
        Plan()->close();
        // (The offscreen platform has no accessibility bridge: the alert event
        // itself is seen through AT-SPI on a real display.)
        SetNow("15.12.2021 08:59:38");
        Reminders()->Check();
        auto *alert = W<QLabel>(QStringLiteral("PlanAlert"));
        QVERIFY(Plan()->isVisible());
        QVERIFY(alert->isVisible());
        QVERIFY2(alert->text().startsWith(QStringLiteral("Jetzt abmarschieren\nStart: 10:20")),
                 qPrintable(alert->text()));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(alert);
        QCOMPARE(accessible->role(), QAccessible::AlertMessage);
        QCOMPARE(accessible->text(QAccessible::Name), alert->text());
        auto *status = W<QLabel>(QStringLiteral("PlanStatus"));
        QCOMPARE(status->text(), alert->text());
        QCOMPARE(QAccessible::queryAccessibleInterface(status)->text(QAccessible::Name),
                 alert->text());
        QCOMPARE(W<QCheckBox>(QStringLiteral("PlanSound"))->isChecked(), true);
    }

    // The plan lives in qor-plan.ini: written at the close, read at the next
    // start with its reminders; qor.ini is written as without a plan.
    void keptInItsOwnFile() {
        Start(kCastles);
        const QByteArray withoutPlan = StopAndReadFile();
        Start(kCastles);
        FillOntoThirteenFourteen();
        W<QSpinBox>(QStringLiteral("PlanSpacing"))->setValue(1);
        QCOMPARE(StopAndReadFile(), withoutPlan);
        QFile file(QStringLiteral("qor-plan.ini"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(),
                 QByteArray("[Plan]\r\nAbstand=1\r\n"
                            "Marsch1=13|14|0|2021-12-15 10:00:00|10:10:Heim:0:0:0\r\n"
                            "Marsch2=13|14|0|2021-12-15 10:00:00|10:20:Fern:0:0:0\r\n"));
        file.close();

        Start(kCastles);
        QCOMPARE(Reminders()->Pending().size(), 2u);
        PlanAction()->trigger();
        QCOMPARE(W<QSpinBox>(QStringLiteral("PlanSpacing"))->value(), 1);
        QCOMPARE(PlanRows().size(), 2);
        QVERIFY(
            PlanRows()[0].startsWith(QStringLiteral("Fern (10:20) | 13:14 | Pikeniere | "
                                                    "0:1:0:22 | 15.12.2021 08:59:39")));
    }

    // A qor-plan.ini that is no plan is said at the start and left as it is.
    void aBadPlanFileIsSaidAndKept() {
        const QByteArray bad = "[Plan]\nAbstand=viel\n";
        {
            QFile file(QStringLiteral("qor-plan.ini"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bad);
        }
        Start(kCastles);
        const QStringList boxes = answerer_->Take();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith(kFailure + "Die Datei \u201Eqor-plan.ini\u201C enthält "
                                                "keinen lesbaren Angriffsplan (Zeile 2: Der "
                                                "Abstand \u201Eviel\u201C"),
                 qPrintable(boxes[0]));
        StopAndReadFile();
        QFile file(QStringLiteral("qor-plan.ini"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bad);
    }

    // Saved in either form, UTF-8; a file that cannot be written is said in German.
    void savedAsCsvOrBbCode() {
        const qor::LocaleSettings locale = German();
        EntryListModel castles;
        qor::EntryList entries;
        entries.push_back("10:10:Heim:0:0:0");
        castles.assign(std::move(entries));
        qor::Plan plan;
        plan.Fill(castles.entries(), 13, 14, 0, At("15.12.2021 10:00:00"));
        QTemporaryDir dir;
        QString name;
        QString filter;
        int asked = 0;
        PlanServices services;
        services.plan = &plan;
        services.locale = &locale;
        services.clock = qor::GameClock::OfLocalTimes([] { return At("15.12.2021 08:00:00"); });
        services.castles = &castles;
        services.askSaveName = [&](QWidget *, QString *chosen) {
            ++asked;
            *chosen = filter;
            return name;
        };
        PlanWindow window(std::move(services));
        window.PlanReplaced();
        window.show();
        auto *save = window.findChild<QPushButton *>(QStringLiteral("PlanSave"));
        const auto read = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
        };

        name = dir.filePath(QStringLiteral("plan.csv"));
        filter = QString::fromUtf8(kPlanCsvFilter);
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(read(name), QByteArray("\xEF\xBB\xBF"
                                        "Burg;Ziel;Truppe;Laufzeit;Abmarsch;Ankunft;Noch\r\n"
                                        "Heim (10:10);13:14;Pikeniere;0:0:45:0;15.12.2021 "
                                        "09:15:00;15.12.2021 10:00:00;1:15:00\r\n"));

        name = dir.filePath(QStringLiteral("plan.txt"));
        filter = QString::fromUtf8(kPlanBbFilter);
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(read(name).startsWith("[table]\n[**]Burg[||]"));
        QVERIFY(read(name).contains("[*]Heim ([coord]10|10[/coord])[|][coord]13|14[/coord]"));

        name = dir.filePath(QStringLiteral("fehlt/plan.csv"));
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(answerer_->Take(), QStringList{kFailure + "Die Datei \u201E" + name +
                                                "\u201C konnte nicht gespeichert werden."});
        name.clear();  // cancelled
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(asked, 4);
        QCOMPARE(answerer_->Take(), QStringList());
    }
};

QOR_WINDOW_TEST_MAIN(TestPlan)
#include "tst_plan.moc"
