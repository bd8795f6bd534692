// The end signals on POSIX systems: a handler that only writes a byte to a
// socket pair, which the event loop reads.

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <cerrno>
#include <csignal>

#include "runtime/qt/end_signals.h"
#include "runtime/save_guard.h"

namespace qor {

namespace {

int signalPipe[2] = {-1, -1};
std::atomic<int> signalsSeen{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Ends the process by the signal's own default action, so whoever started it
// sees how it ended. Async-signal-safe; inside the handler the signal is
// blocked and ends the process as soon as the handler returns.
void EndBySignal(int signalNumber) {
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signalNumber, &action, nullptr);
    ::raise(signalNumber);
}

void OnEndSignal(int signalNumber) {
    const int savedErrno = errno;
    if (signalsSeen.fetch_add(1) == 0) {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
    } else {
        RequestEnd(EndBySignal, signalNumber);
    }
    errno = savedErrno;
}

bool closeRequested = false;
bool mainLoopEnded = false;
bool closing = false;  // the windows are being closed (and save as they close)

void CloseAllWindows() {
    closeRequested = true;
    closing = true;
    QApplication::closeAllWindows();
    closing = false;
    QCoreApplication::quit();
}

// After the first signal, a window that shows before the event loop has ended
// is closed as soon as the loop runs: the main window, when the signal came
// while its start showed a box. A box that a window shows while it closes (a
// save that failed) stays; the next signal ends the program.
class CloseWhenShown : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (closeRequested && !mainLoopEnded && !closing && event->type() == QEvent::Show &&
            watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()) {
            QTimer::singleShot(0, qApp, [] {
                if (!mainLoopEnded) CloseAllWindows();
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void CloseWindowsOnEndSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(signalPipe[0], &byte, 1);
        closeRequested = true;
        CloseAllWindows();
    });
    qApp->installEventFilter(new CloseWhenShown(qApp));
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { mainLoopEnded = true; });

    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        ::sigaction(signalNumber, &action, nullptr);
    }
}

bool EndRequested() {
    return closeRequested;
}

}  // namespace qor
