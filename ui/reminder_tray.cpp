#include "ui/reminder_tray.h"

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

QString Q(const std::string &text) {
    return QString::fromStdString(text);
}

}  // namespace

ReminderTray::ReminderTray(QWidget *window, qor::LocaleSettings locale, qor::Clock clock)
    : QObject(window), window_(window), locale_(std::move(locale)), clock_(std::move(clock)) {
    setObjectName(QStringLiteral("ReminderTray"));
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &ReminderTray::Check);
    hideTimer_.setSingleShot(true);
    hideTimer_.setInterval(kTrayMessageMs);
    connect(&hideTimer_, &QTimer::timeout, this, [this] {
        if (tray_ != nullptr && reminders_.Empty()) tray_->hide();
    });
    window_->installEventFilter(this);
}

ReminderTray::~ReminderTray() = default;

void ReminderTray::SetLocale(qor::LocaleSettings locale) {
    locale_ = std::move(locale);
    Guarded([this] { Changed(); });
}

void ReminderTray::Add(const std::string &start, const std::string &target,
                       qor::DateTime departure) {
    if (reminders_.Add(start, target, departure, clock_())) Changed();
}

void ReminderTray::Check() {
    Guarded([this] {
        const std::vector<qor::ReminderNotice> notices = reminders_.Due(clock_());
        for (const qor::ReminderNotice &notice : notices) {
            Notify(Q(qor::ReminderText(notice, locale_)),
                   notice.moment == qor::ReminderMoment::Departure);
        }
        if (!notices.empty()) Changed();
    });
    Rearm();
}

void ReminderTray::Rearm() {
    const std::optional<std::int64_t> untilMs = reminders_.MillisecondsUntilNext(clock_());
    if (!untilMs) {
        timer_.stop();
        return;
    }
    timer_.start(static_cast<int>(std::clamp<std::int64_t>(*untilMs, 0, kLookAtLeastEveryMs)));
}

// The departure itself must not pass unseen: its notice stays until the user
// closes it, and the window asks for attention as well.
void ReminderTray::Notify(const QString &text, bool departure) {
    const QString title = qor::ApplicationTitle();
    emit notified(title, text);
    const auto withoutService = [this, title, text, departure] {
        if (tray_ != nullptr && QSystemTrayIcon::isSystemTrayAvailable() &&
            QSystemTrayIcon::supportsMessages()) {
            tray_->show();  // also for the last departure, whose reminder is done
            tray_->showMessage(title, text, tray_->icon(), kTrayMessageMs);
            hideTimer_.start();
        } else if (!departure) {
            AskForAttention();
        }
    };
    if (!SendDesktopNotification(title, title, text, departure, this, withoutService)) {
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
    const qor::DateTime now = clock_();
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("ReminderMenu"));
    for (const qor::Reminder &reminder : pending) {
        QMenu *entry = menu->addMenu(Q(qor::ReminderLabel(reminder, now, locale_)));
        QAction *remove = entry->addAction(QStringLiteral("Erinnerung entfernen"));
        remove->setObjectName(QStringLiteral("RemoveReminder"));
        connect(remove, &QAction::triggered, this,
                [this, id = reminder.id] { Guarded([this, id] { Remove(id); }); });
    }
    if (!pending.empty()) {
        menu->addSeparator();
        QAction *removeAll = menu->addAction(QStringLiteral("Alle Erinnerungen entfernen"));
        removeAll->setObjectName(QStringLiteral("RemoveAllReminders"));
        connect(removeAll, &QAction::triggered, this, [this] { Guarded([this] { RemoveAll(); }); });
    }

    if (tray_ == nullptr && !pending.empty() && QSystemTrayIcon::isSystemTrayAvailable()) {
        QIcon icon = window_->windowIcon();
        if (icon.isNull()) icon = window_->style()->standardIcon(QStyle::SP_MessageBoxInformation);
        tray_ = new QSystemTrayIcon(icon, this);
        connect(tray_, &QSystemTrayIcon::activated, this, [this](auto reason) {
            if (reason == QSystemTrayIcon::Trigger && !reminders_.Empty()) {
                menu_->popup(QCursor::pos());
            }
        });
    }
    if (tray_ != nullptr) {
        tray_->setContextMenu(menu.get());
        if (pending.empty()) {
            if (!hideTimer_.isActive()) tray_->hide();
        } else {
            tray_->setToolTip(qor::ApplicationTitle() + QLatin1Char('\n') +
                              Q(qor::ReminderLabel(pending.front(), now, locale_)));
            tray_->show();
        }
    }
    // The old menu may be open: it goes once its events are done.
    if (menu_ != nullptr) menu_.release()->deleteLater();
    menu_ = std::move(menu);
    Rearm();
}

void ReminderTray::Remove(std::uint64_t id) {
    if (reminders_.Remove(id)) Changed();
}

void ReminderTray::RemoveAll() {
    reminders_.Clear();
    Changed();
}

bool ReminderTray::eventFilter(QObject *watched, QEvent *event) {
    if (watched == window_) {
        if (event->type() == QEvent::Close) {
            // Reminders last as long as the window: closing it drops them.
            hideTimer_.stop();
            Guarded([this] { RemoveAll(); });
        } else if (event->type() == QEvent::WindowIconChange && tray_ != nullptr) {
            if (!window_->windowIcon().isNull()) tray_->setIcon(window_->windowIcon());
        }
    }
    return QObject::eventFilter(watched, event);
}

void ReminderTray::Guarded(const std::function<void()> &action) {
    qor::RunGuarded(window_, action);
}
