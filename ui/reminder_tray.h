#pragma once
// The departure reminders while the program runs: a tray icon lists the
// pending ones, soonest first, and removes one or all; a desktop notification
// tells when a departure is a minute away and when it has come. Without a
// notification service or tray the window asks for attention instead.

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "calc/march.h"
#include "calc/reminders.h"
#include "runtime/datetime.h"
#include "runtime/game_clock.h"
#include "runtime/locale_settings.h"

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

class ReminderTray : public QObject {
    Q_OBJECT
  public:
    // Lives as a child of window; its texts are written in locale until
    // SetLocale gives others; clock is read at each look. The reminders wait
    // on the clock's absolute time line.
    ReminderTray(QWidget *window, qor::LocaleSettings locale, qor::GameClock clock);
    ~ReminderTray() override;

    // The locale settings of the texts from now on, the menu's at once.
    void SetLocale(qor::LocaleSettings locale);

    // A reminder of a departure after now; the same start, target and departure
    // once. departureAt is the departure's point in time; without it, the local
    // time is read in the clock's zone (qor::ResolveLocal).
    void Add(const std::string &start, const std::string &target, qor::DateTime departure,
             qor::Instant departureAt);
    void Add(const std::string &start, const std::string &target, qor::DateTime departure);

    // The reminders of the attack plan's marches, in place of those it gave
    // before. Their notices come with a sound while it is on; the menu then
    // offers action, which shows the plan.
    void SetPlanReminders(const std::vector<qor::DepartureReminder> &reminders);
    void SetPlanSound(bool on) { planSound_ = on; }
    void SetPlanAction(QAction *action) { planAction_ = action; }

    // Gives the notices that are due and looks again at the next deadline,
    // at the latest a second later: the wall clock decides, so a machine that
    // slept or a clock that was set is followed within a second.
    void Check();

    std::vector<qor::Reminder> Pending() const { return reminders_.Pending(); }
    // The menu of the tray icon: one submenu a reminder, soonest first, each
    // with an entry that removes it, then one entry that removes all.
    QMenu *Menu() const { return menu_.get(); }
    // The tray icon's menu: "Fenster zeigen", then the reminders' entries.
    QMenu *TrayMenu() const { return trayMenu_.get(); }
    // The reminders from the window by keyboard: an action (Alt+E, and in
    // the window's context menu) that opens their menu at the focus.
    QAction *WindowAction() const { return windowAction_; }

  public slots:
    // Brings the window to the front, restored if it was minimised.
    void ShowWindow();
    // Opens the reminders' menu at the window's focus ("Keine Erinnerungen"
    // while none is pending).
    void OpenAtWindow();

  signals:
    void notified(const QString &title, const QString &text);
    void attentionAsked();                    // the window was made to ask for attention
    void planDeparture(const QString &text);  // a march of the plan is to depart now

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void Changed();  // the menu, the tray icon and the timer follow the reminders
    void Notify(const QString &text, bool departure, bool sound = false);
    void AskForAttention();
    void Rearm();
    void Remove(std::uint64_t id);
    void RemoveAll();
    void Guarded(const std::function<void()> &action);

    QWidget *window_;
    qor::LocaleSettings locale_;
    qor::GameClock clock_;
    qor::DepartureReminders reminders_;
    QTimer timer_;
    QTimer hideTimer_;  // keeps the icon while its last message is shown
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QMenu> trayMenu_;
    std::unique_ptr<QMenu> noneMenu_;  // what OpenAtWindow shows while none is pending
    QAction *windowAction_ = nullptr;
    QSystemTrayIcon *tray_ = nullptr;
    std::set<std::uint64_t> planIds_;  // the plan's reminders
    bool planSound_ = true;
    QAction *planAction_ = nullptr;
};
