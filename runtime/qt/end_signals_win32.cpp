// The end signals on Windows. Ending the desktop session reaches the program
// through Qt's session management: before the session ends, the windows close
// as the user would close them, so the lists are saved. Ctrl+C, Ctrl+Break
// and closing the console window come to a handler that runs on a thread of
// its own; it hands the closing to the event loop.

#include <windows.h>

#include <QApplication>
#include <QMetaObject>
#include <QSessionManager>
#include <atomic>

#include "runtime/qt/end_signals.h"
#include "runtime/save_guard.h"

namespace qor {

namespace {

std::atomic<int> eventsSeen{0};
bool endRequested = false;   // the windows are closed by the session or the console
HANDLE loopEnded = nullptr;  // set once the event loop has ended

void CloseAllWindows() {
    endRequested = true;
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

void EndProcess(int exitCode) {
    ExitProcess(static_cast<UINT>(exitCode));
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
        return FALSE;
    }
    if (eventsSeen.fetch_add(1) == 0) {
        QMetaObject::invokeMethod(qApp, &CloseAllWindows, Qt::QueuedConnection);
    } else {
        RequestEnd(EndProcess, static_cast<int>(STATUS_CONTROL_C_EXIT));
    }
    // The system ends the process as soon as this returns from a closed
    // console, so the handler waits for the save (the system allows 5 s).
    if (event == CTRL_CLOSE_EVENT && loopEnded != nullptr) WaitForSingleObject(loopEnded, 5000);
    return TRUE;
}

}  // namespace

void CloseWindowsOnEndSignals() {
    // Windows asks before the session ends; the windows close (and save)
    // while the session still waits for the answer.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp,
                     [](QSessionManager &) { CloseAllWindows(); });
    loopEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] {
        if (loopEnded != nullptr) SetEvent(loopEnded);
    });
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

bool EndRequested() {
    return endRequested;
}

}  // namespace qor
