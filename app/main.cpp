#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>

#include "Unit1.h"
#include "runtime/qt/display.h"

namespace {

int signalPipe[2] = {-1, -1};

void OnEndSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// When the desktop session ends the program (SIGTERM, SIGHUP) or Ctrl+C stops
// it in a terminal, it closes its window as if the user had, so the castles
// and targets are saved.
void CloseWindowOnEndSignals(QWidget &window) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window, notifier] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(signalPipe[0], &byte, 1);
        notifier->setEnabled(false);
        window.close();
    });
    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        ::sigaction(signalNumber, &action, nullptr);
    }
}

}  // namespace

int main(int argc, char *argv[]) {
    if (!qor::DisplayFound(argc, argv)) {
        std::fprintf(stderr, "%s\n", qor::kNoDisplayMessage);
        return 1;
    }
    QApplication application(argc, argv);
    // The desktop groups the window under qor.desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("qor"));
    TForm1 form1;
    CloseWindowOnEndSignals(form1);
    form1.show();
    return application.exec();
}
