// The end of a Windows session. Windows asks every window whether the
// session may end (WM_QUERYENDSESSION), tells the windows still there that
// it ends (WM_ENDSESSION), and may end the process as soon as that has been
// handled: the lists must be in qor.ini by then, before any window is
// destroyed and before the event loop runs again. Runs on Windows' own
// platform, which gives the window a handle.

#include <windows.h>

#include <QApplication>
#include <QFile>
#include <QtTest>

#include "runtime/qt/end_signals.h"
#include "ui/Unit1.h"
#include "ui/tests/window_test.h"

namespace {

using qor::test::kTwoCastlesThreeTargets;

QByteArray SettingsFile() {
    QFile file(qor::test::kSettingsFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

}  // namespace

class TestSessionEnd : public qor::test::WindowTest {
    Q_OBJECT

  private slots:
    void initTestCase() { qor::CloseWindowsOnEndSignals(); }

    void endOfSessionSavesBeforeItsLastMessageReturns() {
        Start(kTwoCastlesThreeTargets);
        SetEditor({"1", "2", "Neu", "0", "0", "0"});
        Click("Button1");
        QVERIFY(form_->isVisible());
        const HWND window = reinterpret_cast<HWND>(form_->winId());

        QCOMPARE(SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), LRESULT{1});
        SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        // Nothing has run since: this is what Windows would leave.
        const QByteArray saved = SettingsFile();
        QVERIFY2(saved.contains("03=1:2:Neu:0:0:0\r\n"), saved.constData());
        QVERIFY(!form_->isVisible());
        // The window goes later, without a second save.
        QVERIFY(QFile::remove(qor::test::kSettingsFile));
        form_.reset();
        QVERIFY(!QFile::exists(qor::test::kSettingsFile));
    }
};

int main(int argc, char *argv[]) {
    qor::test::UseFixedPlatformAndLocale();
    qputenv("QT_QPA_PLATFORM", "windows");
    QApplication application(argc, argv);
    PrepareApplication();
    TestSessionEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_session_end_win32.moc"
