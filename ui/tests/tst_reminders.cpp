// The departure reminders of the main window: which calculations keep one,
// the tray's menu, the notices by the clock, and closing the window.

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>
#include <vector>

#include "calc/reminders.h"
#include "runtime/datetime.h"
#include "runtime/qt/message_boxes.h"
#include "runtime/tests/locale_test_support.h"
#include "ui/Unit1.h"
#include "ui/reminder_tray.h"
#include "ui/tests/window_test.h"

using qor::test::German;

// Works the window like a user: a calculation is clicked together, and its reminder is read back
// from the pending list, the menus or the notified signal. Start comes first in each test and
// PrepareMarch before a calculation; it sets a march from 10:10 to 13:14 that takes 45 minutes.
// Time is the test's own: SetNow moves the clock and Check makes the reminders look at it, so that
// notices need no waiting. Only the test of the timer leaves that look to the event loop.
class TestReminders : public qor::test::WindowTest {
    Q_OBJECT

    QStringList TrayEntries() {
        QStringList entries;
        // Actions without a text, such as separators, stay in the list as empty strings, so the
        // expected lists fix their places too.
        for (const QAction *action : Reminders()->TrayMenu()->actions()) entries << action->text();
        return entries;
    }

  private slots:
    // ---- Departure reminders ------------------------------------------------

    // Every calculation with a departure still to come keeps a reminder; "jetzt" does not.
    void calculationsKeepReminders_data() {
        // The radio, field and button columns hold object names of widgets; kept says whether one
        // reminder or none is pending afterwards, and boxes lists the message boxes expected on
        // the way.
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QStringList>("boxes");
        const QStringList none;
        const QStringList tooLate = {qor::test::kNotice +
                                     "Die Truppen können nicht mehr rechtzeitig ankommen!"};
        // clang-format off
        QTest::newRow("arrival um")           << "RadioButton1" << "Edit6"  << "15.12.2021 10:00:00" << "Button2" << true  << none;
        QTest::newRow("arrival in")           << "RadioButton2" << "Edit7"  << "01:30:00"            << "Button2" << true  << none;
        // The march takes 45 minutes, so an arrival in 30 would have needed a departure 15 minutes
        // ago: a box appears and no reminder is kept. The 90 minutes of the row above leave 45 to
        // spare.
        QTest::newRow("arrival in, too late") << "RadioButton2" << "Edit7"  << "00:30:00"            << "Button2" << false << tooLate;
        QTest::newRow("departure now")        << "RadioButton3" << ""       << ""                    << "Button3" << false << none;
        QTest::newRow("departure um")         << "RadioButton4" << "Edit9"  << "15.12.2021 10:00:00" << "Button3" << true  << none;
        // Unlike an arrival that is too late, a departure in the past is calculated without any
        // box; it just leaves no reminder.
        QTest::newRow("departure um, past")   << "RadioButton4" << "Edit9"  << "15.12.2020 10:00:00" << "Button3" << false << none;
        QTest::newRow("departure in")         << "RadioButton5" << "Edit11" << "01:00:00"            << "Button3" << true  << none;
        // clang-format on
    }
    void calculationsKeepReminders() {
        QFETCH(QString, radio);
        QFETCH(QString, field);
        QFETCH(QString, input);
        QFETCH(QString, button);
        QFETCH(bool, kept);
        QFETCH(QStringList, boxes);
        Start();
        PrepareMarch();
        Check(qPrintable(radio));
        // Only "departure now" has no field, as it takes no time from the user.
        if (!field.isEmpty()) Set(qPrintable(field), input);
        Click(qPrintable(button));
        QCOMPARE(answerer_->Take(), boxes);
        const std::vector<qor::Reminder> pending = Reminders()->Pending();
        QCOMPARE(pending.size(), kept ? 1u : 0u);
        // Without a reminder the vector is empty, and pending[0] below must not be reached.
        if (!kept) return;
        QCOMPARE(pending[0].start, "10:10");
        QCOMPARE(pending[0].target, "13:14");
        // The reminder must hold the very departure that the user reads: the seventh line of the
        // report, without its first ten characters, has to equal the departure written in German
        // settings.
        QCOMPARE(QString::fromStdString(qor::DateTimeText(pending[0].departure, German())),
                 Report()[6].mid(10));
    }

    // Soonest first in the tray's menu, which removes one or all.
    void reminderMenuListsAndRemoves() {
        Start();
        PrepareMarch();
        // The same 10:00 serves as departure or as arrival, depending on the radio button.
        const auto calculate = [this](const char *radio, const char *field, const char *button) {
            Check(radio);
            Set(field, "15.12.2021 10:00:00");
            Click(button);
        };
        calculate("RadioButton4", "Edit9", "Button3");  // departs 10:00
        calculate("RadioButton1", "Edit6", "Button2");  // departs 09:15
        // Repeating a calculation must not add a second entry: four calculations give the three
        // reminders expected below.
        calculate("RadioButton4", "Edit9", "Button3");  // the same once more
        // From 10:10 to 16:18 is 6 and 8 fields across, so 10 in a straight line instead of 5 (3
        // and 4). The march doubles to 90 minutes, and an arrival at 10:00 means leaving at 08:30.
        Set("Edit3", "16");
        Set("Edit4", "18");
        calculate("RadioButton1", "Edit6", "Button2");  // 10 fields: departs 08:30
        // The order is that of the departures, not of the calculations: the last one calculated
        // comes first.
        QCOMPARE(MenuEntries(), (QStringList{
                                    "08:30:00 Abmarsch 10:10 → 16:18",
                                    "09:15:00 Abmarsch 10:10 → 13:14",
                                    "10:00:00 Abmarsch 10:10 → 13:14",
                                    "",
                                    "Alle Erinnerungen entfernen",
                                }));
        // Index 1 is the 09:15 entry. Taking one from the middle shows that its neighbours on both
        // sides stay.
        QMenu *second = Reminders()->Menu()->actions()[1]->menu();
        QVERIFY(second != nullptr);
        QCOMPARE(second->actions().size(), 1);
        QCOMPARE(second->actions()[0]->text(), "Erinnerung entfernen");
        second->actions()[0]->trigger();
        QCOMPARE(MenuEntries(), (QStringList{
                                    "08:30:00 Abmarsch 10:10 → 16:18",
                                    "10:00:00 Abmarsch 10:10 → 13:14",
                                    "",
                                    "Alle Erinnerungen entfernen",
                                }));
        Reminders()->Menu()->findChild<QAction *>("RemoveAllReminders")->trigger();
        QCOMPARE(Reminders()->Pending().size(), 0u);
        // With the last reminder the separator and the entry to remove all go as well, leaving the
        // menu empty.
        QCOMPARE(MenuEntries(), QStringList());
    }

    // The tray icon's menu shows the window, then the reminders' entries.
    void trayMenuShowsTheWindow() {
        Start();
        QCOMPARE(TrayEntries(), QStringList{"Fenster zeigen"});
        PrepareMarch();
        ArriveAtTen();
        QCOMPARE(TrayEntries(),
                 (QStringList{"Fenster zeigen", "", "09:15:00 Abmarsch 10:10 → 13:14", "",
                              "Alle Erinnerungen entfernen"}));
        form_->showMinimized();
        // The window system may change the window's state with a delay, so the test waits for it
        // here and after the restore.
        QTRY_VERIFY(form_->isMinimized());
        Reminders()->TrayMenu()->findChild<QAction *>("ShowWindow")->trigger();
        QTRY_VERIFY(!form_->isMinimized());
        QVERIFY(form_->isVisible());
    }

    // Alt+E in the window, and its context menu, open the reminders' menu at
    // the focus; an entry there removes its reminder.
    void remindersFromTheWindow_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Alt+E") << true;
        QTest::newRow("context menu") << false;
    }
    void remindersFromTheWindow() {
        QFETCH(bool, byKey);
        Start();
        // Key presses and focus need an active window; without the wait the shortcut could go
        // nowhere.
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        QAction *open = form_->findChild<QAction *>("ShowReminders");
        QVERIFY(form_->actions().contains(open));
        // Under this policy Qt builds the context menu from the form's own actions. Together with
        // the check above this proves that the entry is offered there, so the "context menu" row
        // may simply trigger the action.
        QCOMPARE(form_->contextMenuPolicy(), Qt::ActionsContextMenu);
        const auto openMenu = [&] {
            E("Edit1")->setFocus();
            if (byKey) {
                QTest::keyClick(E("Edit1"), Qt::Key_E, Qt::AltModifier);
            } else {
                open->trigger();
            }
        };
        openMenu();
        auto *none = form_->findChild<QMenu *>("NoReminders");
        QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
        QCOMPARE(QApplication::activePopupWidget()->actions().first()->text(),
                 "Keine Erinnerungen");
        // An open popup would take the input meant for the window, so it is closed before the
        // calculation.
        QApplication::activePopupWidget()->close();
        QVERIFY(none == nullptr || !none->isVisible());
        PrepareMarch();
        ArriveAtTen();
        openMenu();
        QTRY_VERIFY(QApplication::activePopupWidget() == Reminders()->Menu());
        QMenu *menu = Reminders()->Menu();
        QTest::keyClick(menu, Qt::Key_Down);
        QCOMPARE(menu->activeAction(), menu->actions().first());
        QCOMPARE(menu->activeAction()->text(), "09:15:00 Abmarsch 10:10 → 13:14");
        // Down, Right, Down, Enter: the entry's own menu, "Erinnerung entfernen".
        QTest::keyClick(menu, Qt::Key_Right);
        QMenu *entry = menu->actions().first()->menu();
        // The submenu has to be the active popup before it gets keys of its own.
        QTRY_VERIFY(QApplication::activePopupWidget() == entry);
        QTest::keyClick(entry, Qt::Key_Down);
        QCOMPARE(entry->activeAction()->text(), "Erinnerung entfernen");
        QTest::keyClick(entry, Qt::Key_Return);
        QTRY_COMPARE(Reminders()->Pending().size(), 0u);
    }

    // The notices come by the clock: a minute before and at the departure, once each.
    void remindersNotifyByTheClock() {
        Start();
        PrepareMarch();
        // Set before the calculation, so that the departure at 09:15 is still ahead and its
        // warning, due at 09:14, has not been missed.
        SetNow("15.12.2021 09:00:00");
        ArriveAtTen();  // departs 09:15
        QSignalSpy spy(Reminders(), &ReminderTray::notified);
        const struct {
            const char *clock;
            QString text;  // empty: none
        } looks[] = {
            {"15.12.2021 09:13:59", ""},
            {"15.12.2021 09:14:00", "Abmarsch in 1 Minute"},
            {"15.12.2021 09:14:30", ""},
            {"15.12.2021 08:00:00", ""},  // clock put back: no second warning
            {"15.12.2021 09:15:00", "Jetzt abmarschieren"},
            {"15.12.2021 09:20:00", ""},
        };
        // The looks build on each other and must keep their order. At 09:13:59 there are 61
        // seconds left and nothing comes; at 09:14:00 there are exactly 60 and the warning does.
        for (const auto &look : looks) {
            SetNow(look.clock);
            Reminders()->Check();
            if (look.text.isEmpty()) {
                QVERIFY2(spy.isEmpty(), look.clock);
                continue;
            }
            QCOMPARE(spy.size(), 1);
            // Taking the notice out empties the spy again, so the next look counts only what is
            // new.
            const QList<QVariant> notice = spy.takeFirst();
            QCOMPARE(notice[0].toString(), qor::ApplicationTitle());
            QCOMPARE(notice[1].toString(),
                     look.text + "\nStart: 10:10, Ziel: 13:14\nAbmarsch: 15.12.2021 09:15:00");
        }
        // The notice at the departure also ends the reminder; nobody has to remove it.
        QCOMPARE(Reminders()->Pending().size(), 0u);
        QCOMPARE(MenuEntries(), QStringList());
    }

    // Nobody calls Check: the timer looks at the clock by itself.
    void remindersLookAtTheClockByThemselves() {
        Start();
        PrepareMarch();
        SetNow("15.12.2021 09:00:00");
        ArriveAtTen();
        QSignalSpy spy(Reminders(), &ReminderTray::notified);
        // The jump passes 09:14 and 09:15 in one go. Only the notice of the departure may follow,
        // not the missed warning as well.
        SetNow("15.12.2021 12:00:00");  // the machine slept past the departure
        // Waiting here runs the event loop, without which no timer would fire.
        QTRY_COMPARE(spy.size(), 1);
        QVERIFY(spy[0][1].toString().startsWith("Jetzt abmarschieren\n"));
    }

    // The reminders are written in the window's locale settings: a change of
    // the system's locale reaches the menu at once and the notices after it.
    void remindersFollowTheWindowsLocale() {
        Start();
        PrepareMarch();
        SetNow("15.12.2021 09:00:00");
        ArriveAtTen();  // departs 09:15
        const qor::LocaleSettings us = qor::test_locales::UsSettings();
        const qor::DateAndTime departure =
            qor::DateAndTimeTexts(qor::test::At("15.12.2021 09:15:00"), us);
        // Pins the American form as a literal, since the other expectations are built with the
        // program's own formatting and would follow an error in it.
        QCOMPARE(departure.time, "09:15:00 AM");
        ChangeLocale(us);
        // Neither a new calculation nor a Check lies between the change and this look, so the
        // existing entry itself must have been rewritten.
        QCOMPARE(MenuEntries(), (QStringList{"09:15:00 AM Abmarsch 10:10 → 13:14", "",
                                             "Alle Erinnerungen entfernen"}));
        QSignalSpy spy(Reminders(), &ReminderTray::notified);
        SetNow("15.12.2021 09:14:00");
        Reminders()->Check();
        QCOMPARE(spy.size(), 1);
        QCOMPARE(
            spy[0][1].toString(),
            QString::fromStdString("Abmarsch in 1 Minute\nStart: 10:10, Ziel: 13:14\nAbmarsch: " +
                                   departure.date + " " + departure.time));
    }

    // Closing the window drops the reminders and saves the lists as before.
    void closingDropsReminders() {
        Start();
        PrepareMarch();
        ArriveAtTen();
        QCOMPARE(Reminders()->Pending().size(), 1u);
        QVERIFY(form_->close());
        // Closing only hides the form here; it still exists, so the reminders can be asked for and
        // must already be gone.
        QCOMPARE(Reminders()->Pending().size(), 0u);
        // The file holds the target 13:14 among the recent ones, but no trace of the reminder.
        QCOMPARE(StopAndReadFile(), QByteArray("[Burgen]\r\n\r\n[Recent]\r\n01=13:14\r\n"));
    }
};

// The class with Q_OBJECT stands in a .cpp file, so the output of moc has to be included after it;
// otherwise its meta-object would be missing when linking.
QOR_WINDOW_TEST_MAIN(TestReminders)
#include "tst_reminders.moc"
