// Where the window is put: at its place where it fits on the screen, else
// moved the least needed onto the screen's available area. The program runs
// on a screen of 1366 x 768 pixels at 125 %, on which the window's place is
// too low.

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include "ui/tests/window_test.h"
#include "ui/window_place.h"

class TestWindowPlace : public qor::test::WindowTest {
    Q_OBJECT

  private slots:
    void placeInside_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("corner");
        const QRect screen(0, 0, 1280, 1024);
        const QRect below(0, 0, 1366, 728);      // a panel 40 pixels high at the bottom
        const QRect beside(1366, 0, 1024, 768);  // a second screen right of the first
        // clang-format off
        QTest::newRow("fits")                   << QRect(199, 107, 780, 543)  << screen << QPoint(199, 107);
        QTest::newRow("fits exactly")           << QRect(500, 481, 780, 543)  << screen << QPoint(500, 481);
        QTest::newRow("too far right")          << QRect(600, 107, 780, 543)  << screen << QPoint(500, 107);
        QTest::newRow("too low")                << QRect(199, 300, 780, 543)  << below  << QPoint(199, 185);
        QTest::newRow("too far right and low")  << QRect(900, 600, 780, 543)  << below  << QPoint(586, 185);
        QTest::newRow("left of and above")      << QRect(-50, -20, 780, 543)  << screen << QPoint(0, 0);
        QTest::newRow("second screen")          << QRect(1300, 107, 780, 543) << beside << QPoint(1366, 107);
        QTest::newRow("second screen, right")   << QRect(1700, 107, 780, 543) << beside << QPoint(1610, 107);
        QTest::newRow("screen narrower")        << QRect(199, 107, 780, 543)  << QRect(0, 0, 640, 1024) << QPoint(0, 107);
        QTest::newRow("screen lower")           << QRect(199, 107, 780, 543)  << QRect(0, 0, 1280, 480) << QPoint(199, 0);
        QTest::newRow("screen smaller")         << QRect(199, 107, 780, 543)  << QRect(0, 0, 640, 480)  << QPoint(0, 0);
        QTest::newRow("screen smaller, offset") << QRect(199, 107, 780, 543)  << QRect(30, 25, 640, 480) << QPoint(30, 25);
        // clang-format on
    }
    void placeInside() {
        QFETCH(QRect, frame);
        QFETCH(QRect, available);
        QFETCH(QPoint, corner);
        QCOMPARE(qor::PlaceInside(frame, available), corner);
    }

    // 1366 x 768 at 125 % is 1093 x 614 for the window: at 199, 107 its
    // bottom would lie beyond the screen's. It keeps its left edge and goes
    // up just as far as needed.
    void windowStaysOnTheScreen() {
        QScreen *screen = QGuiApplication::primaryScreen();
        QCOMPARE(screen->devicePixelRatio(), 1.25);
        const QRect available = screen->availableGeometry();
        QVERIFY(available.height() < 107 + 543);
        Start();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        const QRect frame = form_->frameGeometry();
        QVERIFY2(frame.height() > form_->height(), "the platform gives no frame");
        QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                           .arg(frame.x())
                                                           .arg(frame.y())
                                                           .arg(frame.width())
                                                           .arg(frame.height())));
        QCOMPARE(frame.left(), 199);
        QCOMPARE(frame.bottom(), available.bottom());
    }
};

int main(int argc, char *argv[]) {
    qor::test::UseFixedPlatformAndLocale();
    qor::test::UseOffscreenScreen(1366, 768);
    qputenv("QT_SCALE_FACTOR", "1.25");
    QApplication application(argc, argv);
    PrepareApplication();
    TestWindowPlace test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_place.moc"
