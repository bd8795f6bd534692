#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <cstdio>
#include <memory>

#include "runtime/qt/display.h"
#include "runtime/qt/end_signals.h"
#include "runtime/running_mark.h"
#include "storage/settings_file.h"
#include "ui/Unit1.h"
#include "ui/prepare_application.h"

int main(int argc, char *argv[]) {
    // The Windows installer and uninstaller wait while the program runs.
    const qor::RunningMark running;
    if (!qor::DisplayFound(argc, argv)) {
        std::fprintf(stderr, "%s\n", qor::kNoDisplayMessage);
        return 1;
    }
    std::unique_ptr<QApplication> application;
    {
        // A display that is named but does not answer ends the program with one line too.
        const qor::DisplayStartWatch watch;
        application = std::make_unique<QApplication>(argc, argv);
    }
    // The desktop groups the window under qor.desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("qor"));
    // When the desktop session ends the program or Ctrl+C stops it in a
    // terminal, it closes its window as if the user had, so the castles and
    // targets are saved.
    qor::CloseWindowsOnEndSignals();
    PrepareApplication();
    TForm1 form1;
    // When the display goes away, the window saves its lists as at its close
    // (without hiding: nothing may touch the dead display).
    const qor::DisplayLossWatch displayLoss(
        [&form1] {
            QCloseEvent close;
            QCoreApplication::sendEvent(&form1, &close);
        },
        QDir::current().absoluteFilePath(QString::fromUtf8(qor::kSettingsFileName)));
    form1.show();
    return application->exec();
}
