/*
 * Keeps departure reminders, tells of those that fall due and shows the pending ones in two menus.
 * A single-shot timer drives it: Check takes the due notices, sends each through Notify and has
 * Rearm set the next look. Whatever alters the list ends in Changed, which builds both menus anew,
 * adjusts the tray icon and arms the timer again. planIds_ marks which reminders came from the
 * plan, so a path that removes reminders has to keep it in step with reminders_.
 */
#include "ui/reminder_tray.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QMenu>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "runtime/qt/message_boxes.h"
#include "ui/desktop_notification.h"

namespace {

// The longest wait between two looks at the wall clock.
constexpr int kLookAtLeastEveryMs = 1000;
// How long a message at the tray icon is shown.
constexpr int kTrayMessageMs = 10000;
// The most reminders the menu lists one by one; a plan may hold thousands.
constexpr std::size_t kMenuReminders = 20;
// The sound of a plan's notice, from the desktop's sound theme.
constexpr const char *kPlanSound = "alarm-clock-elapsed";

QString Q(const std::string &text) {
    return QString::fromStdString(text);
}

}  // namespace

ReminderTray::ReminderTray(QWidget *window, qor::LocaleSettings locale, qor::GameClock clock)
    : QObject(window), window_(window), locale_(std::move(locale)), clock_(std::move(clock)) {
    setObjectName(QStringLiteral("ReminderTray"));
    timer_.setSingleShot(true);
    // Qt's default coarse timer may be off by about five percent; a departure should be told on
    // time.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &ReminderTray::Check);
    hideTimer_.setSingleShot(true);
    hideTimer_.setInterval(kTrayMessageMs);
    connect(&hideTimer_, &QTimer::timeout, this, [this] {
        // Reminders may have been added while the message was shown; the icon then stays.
        if (tray_ != nullptr && reminders_.Empty()) tray_->hide();
    });
    window_->installEventFilter(this);
    windowAction_ = new QAction(QStringLiteral("Erinnerungen"), window_);
    windowAction_->setObjectName(QStringLiteral("ShowReminders"));
    windowAction_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_E));
    windowAction_->setShortcutContext(Qt::WindowShortcut);
    connect(windowAction_, &QAction::triggered, this, &ReminderTray::OpenAtWindow);
    noneMenu_ = std::make_unique<QMenu>();
    noneMenu_->setObjectName(QStringLiteral("NoReminders"));
    noneMenu_->addAction(QStringLiteral("Keine Erinnerungen"))->setEnabled(false);
    // Builds the first menus, so that menu_ is set before OpenAtWindow can read it, and arms the
    // timer.
    Changed();
}

// Defined here because the header only declares QMenu, and unique_ptr needs the full type to
// delete one.
ReminderTray::~ReminderTray() = default;

void ReminderTray::ShowWindow() {
    // Clears only the minimised flag, so a window that was maximised comes back maximised.
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void ReminderTray::OpenAtWindow() {
    QMenu *menu = reminders_.Empty() ? noneMenu_.get() : menu_.get();
    const QWidget *focus = window_->focusWidget();
    // The menu opens at the lower left corner of the focused widget, or at the window's top left
    // corner when no visible widget has the focus.
    const QPoint at = focus != nullptr && focus->isVisible()
                          ? focus->mapToGlobal(QPoint(0, focus->height()))
                          : window_->mapToGlobal(QPoint(0, 0));
    menu->popup(at);
}

void ReminderTray::Add(const std::string &start, const std::string &target, qor::DateTime departure,
                       qor::Instant departureAt) {
    if (reminders_.Add(start, target, departure, departureAt, clock_.NowInstant())) Changed();
}

void ReminderTray::SetLocale(qor::LocaleSettings locale) {
    locale_ = std::move(locale);
    Guarded([this] { Changed(); });
}

void ReminderTray::Add(const std::string &start, const std::string &target,
                       qor::DateTime departure) {
    // A local time that yields no instant adds nothing.
    if (const auto at = qor::InstantOf(qor::ResolveLocal(clock_.Zone(), departure))) {
        Add(start, target, departure, *at);
    }
}

void ReminderTray::SetPlanReminders(const std::vector<qor::DepartureReminder> &reminders) {
    Guarded([this, &reminders] {
        // The old plan reminders go first, while planIds_ still names them; clearing the set
        // earlier would leave them in the list with nothing marking them as the plan's.
        reminders_.Remove(std::vector<std::uint64_t>(planIds_.begin(), planIds_.end()));
        planIds_.clear();
        const qor::Instant now = clock_.NowInstant();
        for (const qor::DepartureReminder &reminder : reminders) {
            if (const auto id = reminders_.Keep(reminder.start, reminder.target, reminder.departure,
                                                reminder.departureAt, now)) {
                planIds_.insert(*id);
            }
        }
    });
    Changed();
}

void ReminderTray::Check() {
    Guarded([this] {
        const std::vector<qor::ReminderNotice> notices = reminders_.Due(clock_.NowInstant());
        for (const qor::ReminderNotice &notice : notices) {
            const bool departure = notice.moment == qor::ReminderMoment::Departure;
            // Looked up before the erase below, because the sound and planDeparture still depend
            // on it. The earlier notice leaves the id in place, so that the departure is still
            // known as the plan's.
            const bool plan = planIds_.count(notice.reminder.id) > 0;
            if (plan && departure) planIds_.erase(notice.reminder.id);
            const QString text = Q(qor::ReminderText(notice, locale_));
            Notify(text, departure, plan && planSound_);
            if (plan && departure) emit planDeparture(text);
        }
        // Comes after the notices: a tray message shown by then has started hideTimer_, which
        // keeps Changed from hiding the icon when the last reminder is gone.
        if (!notices.empty()) Changed();
    });
    // Needed even when nothing was due, since the timer fires once and Changed was not called.
    Rearm();
}

void ReminderTray::Rearm() {
    const std::optional<std::int64_t> untilMs =
        reminders_.MillisecondsUntilNext(clock_.NowInstant());
    if (!untilMs) {
        timer_.stop();
        return;
    }
    // With 90000 ms to go the timer waits 1000, with 400 it waits 400, and an overdue deadline
    // gives 0, a look as soon as events are handled. The upper bound also makes the value fit an
    // int.
    timer_.start(static_cast<int>(std::clamp<std::int64_t>(*untilMs, 0, kLookAtLeastEveryMs)));
}

// The departure itself must not pass unseen: its notice stays until the user
// closes it, and the window asks for attention as well.
void ReminderTray::Notify(const QString &text, bool departure, bool sound) {
    const QString title = qor::ApplicationTitle();
    emit notified(title, text);
    // Captures copies, since the notification call receives it as a callback and may run it after
    // Notify has returned. For a departure it does not ask for attention, because Notify does so
    // itself at its end.
    const auto withoutService = [this, title, text, departure, sound] {
        if (sound) QApplication::beep();
        if (tray_ != nullptr && QSystemTrayIcon::isSystemTrayAvailable() &&
            QSystemTrayIcon::supportsMessages()) {
            tray_->show();  // also for the last departure, whose reminder is done
            tray_->showMessage(title, text, tray_->icon(), kTrayMessageMs);
            // Starting it again restarts the full time, so a later message is not cut short by an
            // earlier one.
            hideTimer_.start();
        } else if (!departure) {
            AskForAttention();
        }
    };
    if (!SendDesktopNotification(title, title, text, departure, this, withoutService,
                                 sound ? QString::fromLatin1(kPlanSound) : QString())) {
        withoutService();
    }
    if (departure) AskForAttention();
}

void ReminderTray::AskForAttention() {
    QApplication::alert(window_);
    emit attentionAsked();
}

void ReminderTray::Changed() {
    const std::vector<qor::Reminder> pending = reminders_.Pending();
    const qor::DateTime now = clock_.LocalNow();
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("ReminderMenu"));
    for (const qor::Reminder &reminder : pending) {
        // Only submenus have been added so far, so the action count equals the reminders listed.
        // With 23 pending, 20 get a submenu and the next pass writes "… und 3 weitere" and stops.
        if (menu->actions().size() == static_cast<qsizetype>(kMenuReminders)) {
            menu->addAction(QStringLiteral("… und %1 weitere").arg(pending.size() - kMenuReminders))
                ->setEnabled(false);
            break;
        }
        QMenu *entry = menu->addMenu(Q(qor::ReminderLabel(reminder, now, locale_)));
        QAction *remove = entry->addAction(QStringLiteral("Erinnerung entfernen"));
        remove->setObjectName(QStringLiteral("RemoveReminder"));
        // The id is copied, as the loop's reminder is gone by the time the entry is chosen.
        connect(remove, &QAction::triggered, this,
                [this, id = reminder.id] { Guarded([this, id] { Remove(id); }); });
    }
    if (!pending.empty()) {
        menu->addSeparator();
        QAction *removeAll = menu->addAction(QStringLiteral("Alle Erinnerungen entfernen"));
        removeAll->setObjectName(QStringLiteral("RemoveAllReminders"));
        connect(removeAll, &QAction::triggered, this, [this] { Guarded([this] { RemoveAll(); }); });
        if (planAction_ != nullptr && !planIds_.empty()) {
            menu->addSeparator();
            menu->addAction(planAction_);
        }
    }

    auto trayMenu = std::make_unique<QMenu>();
    trayMenu->setObjectName(QStringLiteral("TrayMenu"));
    QAction *show = trayMenu->addAction(QStringLiteral("Fenster zeigen"));
    show->setObjectName(QStringLiteral("ShowWindow"));
    connect(show, &QAction::triggered, this, &ReminderTray::ShowWindow);
    if (!pending.empty()) trayMenu->addSeparator();
    // The tray menu shows the same actions, which still belong to menu; both menus therefore have
    // to be replaced together.
    trayMenu->addActions(menu->actions());

    // The icon is made at the first pending reminder and kept from then on, merely hidden and
    // shown. If no tray is available yet, a later change tries again.
    if (tray_ == nullptr && !pending.empty() && QSystemTrayIcon::isSystemTrayAvailable()) {
        QIcon icon = window_->windowIcon();
        if (icon.isNull()) icon = window_->style()->standardIcon(QStyle::SP_MessageBoxInformation);
        tray_ = new QSystemTrayIcon(icon, this);
        connect(tray_, &QSystemTrayIcon::activated, this, [this](auto reason) {
            if (reason == QSystemTrayIcon::Trigger) {
                // Reads trayMenu_ at the click, so it opens the latest menu, not the one from when
                // the icon was made.
                trayMenu_->popup(QCursor::pos());
            }
        });
    }
    if (tray_ != nullptr) {
        // The icon does not own its context menu, so the new one is set before the old one is
        // given up for deletion.
        tray_->setContextMenu(trayMenu.get());
        if (pending.empty()) {
            // While a last message is up, hiding is left to hideTimer_.
            if (!hideTimer_.isActive()) tray_->hide();
        } else {
            tray_->setToolTip(qor::ApplicationTitle() + QLatin1Char('\n') +
                              Q(qor::ReminderLabel(pending.front(), now, locale_)));
            tray_->show();
        }
    }
    // The old menu may be open: it goes once its events are done.
    if (menu_ != nullptr) menu_.release()->deleteLater();
    if (trayMenu_ != nullptr) trayMenu_.release()->deleteLater();
    menu_ = std::move(menu);
    trayMenu_ = std::move(trayMenu);
    Rearm();
}

void ReminderTray::Remove(std::uint64_t id) {
    // Erased before Changed runs, which offers planAction_ only while planIds_ has entries. An id
    // that is not the plan's is simply not found.
    planIds_.erase(id);
    if (reminders_.Remove(id)) Changed();
}

void ReminderTray::RemoveAll() {
    reminders_.Clear();
    planIds_.clear();
    Changed();
}

bool ReminderTray::eventFilter(QObject *watched, QEvent *event) {
    if (watched == window_) {
        if (event->type() == QEvent::Close) {
            // Reminders last as long as the window: closing it drops them.
            hideTimer_.stop();
            // With hideTimer_ stopped, the Changed within hides the icon at once.
            Guarded([this] { RemoveAll(); });
        } else if (event->type() == QEvent::WindowIconChange && tray_ != nullptr) {
            if (!window_->windowIcon().isNull()) tray_->setIcon(window_->windowIcon());
        }
    }
    // The base class returns false, so the window still receives the event.
    return QObject::eventFilter(watched, event);
}

void ReminderTray::Guarded(const std::function<void()> &action) {
    qor::RunGuarded(window_, action);
}
