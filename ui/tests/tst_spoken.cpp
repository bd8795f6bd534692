// What a screen reader is told besides the controls' names: the results with
// their labels and each change of the lists in words; and the focus ring from
// the start. (That the tab bar names its page, the screen-reader test checks.)

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include "ui/access_aids.h"
#include "ui/legible_look.h"
#include "ui/tests/window_test.h"

class TestSpoken : public qor::test::WindowTest {
    Q_OBJECT

  private slots:
    // The result fields are read with their labels, and a calculation tells
    // its answer so.
    void resultsAreReadWithTheirLabels_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("description");
        QTest::newRow("departure") << "RadioButton1"
                                   << "Edit6"
                                   << "15.12.2021 10:00:00"
                                   << "Button2"
                                   << "Edit8"
                                   << "Abmarsch um: 15.12.2021 09:15:00";
        QTest::newRow("arrival") << "RadioButton4"
                                 << "Edit9"
                                 << "15.12.2021 10:00:00"
                                 << "Button3"
                                 << "Edit10"
                                 << "Ankunft um: 15.12.2021 10:45:00";
    }
    void resultsAreReadWithTheirLabels() {
        QFETCH(QString, option);
        QFETCH(QString, field);
        QFETCH(QString, input);
        QFETCH(QString, button);
        QFETCH(QString, result);
        QFETCH(QString, description);
        Start();
        QAccessibleInterface *answer = QAccessible::queryAccessibleInterface(E(qPrintable(result)));
        QCOMPARE(answer->text(QAccessible::Description), description.section(' ', 0, 1));
        PrepareMarch();
        Check(qPrintable(option));
        Set(qPrintable(field), input);
        auto *announcement = form_->findChild<qor::Announcement *>();
        QSignalSpy said(announcement, &qor::Announcement::said);
        Click(qPrintable(button));
        QCOMPARE(answer->text(QAccessible::Description), description);
        // Told as well once the answer has the focus.
        QTRY_COMPARE(said.size(), 1);
        QCOMPARE(said.first().first().toString(), description);
    }

    // Each change of the lists is told in words, as a notification that shows
    // with its message as name. (That a screen reader hears it, the
    // screen-reader test checks.)
    void listChangesAreTold_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("castleRow");  // selected first; -1: none
        QTest::addColumn<int>("targetRow");
        QTest::addColumn<QString>("message");
        const QString nord = "Nordburg, 512:388, Pferde 3, Fußtruppen 0, Räder 1";
        const QString editor = "Neu, 1:2, Pferde 3, Fußtruppen 4, Räder 5";
        // "castle appended" deletes the first castle, then changes with none selected.
        // clang-format off
        QTest::newRow("castle added")       << "Button1" << -1 << -1 << "Burg hinzugefügt: " + editor;
        QTest::newRow("castle changed")     << "Button5" << 0  << -1 << "Burg geändert: " + editor;
        QTest::newRow("castle appended")    << "Button5" << -1 << -1 << "Burg hinzugefügt: " + editor;
        QTest::newRow("castle deleted")     << "Button4" << 0  << -1 << "Burg gelöscht: " + nord;
        QTest::newRow("no castle deleted")  << "Button4" << -1 << -1 << "Keine Burg ausgewählt, nichts gelöscht";
        QTest::newRow("target removed")     << "Button6" << -1 << 1  << "Ziel entfernt: 100:200";
        QTest::newRow("no target removed")  << "Button6" << -1 << -1 << "Kein Ziel ausgewählt, nichts entfernt";
        QTest::newRow("all targets cleared")<< "Button7" << -1 << -1 << "Alle letzten Ziele gelöscht";
        // clang-format on
    }
    void listChangesAreTold() {
        QFETCH(QString, button);
        QFETCH(int, castleRow);
        QFETCH(int, targetRow);
        QFETCH(QString, message);
        Start(qor::test::kTwoCastlesThreeTargets);
        if (QByteArray(QTest::currentDataTag()) == "castle appended") {
            // "ändern" with no castle selected, after "Burg löschen"
            ClickRow("ListBox1", 0);
            Click("Button4");
            QApplication::processEvents();
        }
        if (castleRow >= 0) ClickRow("ListBox1", castleRow);
        if (targetRow >= 0) ClickRow("ListBox2", targetRow);
        SetEditor({"1", "2", "Neu", "3", "4", "5"});
        auto *announcement = form_->findChild<qor::Announcement *>();
        QSignalSpy said(announcement, &qor::Announcement::said);
        Click(qPrintable(button));
        QTRY_COMPARE(said.size(), 1);
        QCOMPARE(said.first().first().toString(), message);
        // A screen reader meets it as a notification named by its message,
        // shown; it takes no room and leaves the controls where they are.
        QAccessibleInterface *told = QAccessible::queryAccessibleInterface(announcement);
        QCOMPARE(told->role(), QAccessible::Notification);
        QCOMPARE(told->text(QAccessible::Name), message);
        QVERIFY(announcement->isVisible());
        QVERIFY(announcement->size().isEmpty());
        // The same change again is told again.
        if (button == "Button1") {
            Click(qPrintable(button));
            QTRY_COMPARE(said.size(), 2);
            QCOMPARE(said.last().first().toString(), message);
        }
    }

    // The focus ring shows from the start, before any key was pressed: a
    // check box that takes the focus changes at least a ring's worth of pixels.
    void focusShowsFromTheStart() {
        Start();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        auto *box = W<QCheckBox>("CheckBox1");
        W<QTabWidget>("PageControl1")->tabBar()->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        const QImage before = box->grab().toImage();
        box->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        const QImage after = box->grab().toImage();
        int strong = 0;
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                if (qor::ContrastRatio(QColor(before.pixel(x, y)), QColor(after.pixel(x, y))) >=
                    3.0)
                    ++strong;
            }
        }
        QVERIFY2(strong >= 2 * box->height(), qPrintable(QString::number(strong)));
        // A click does not hide it again.
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(form_->testAttribute(Qt::WA_KeyboardFocusChange));
    }
};

QOR_WINDOW_TEST_MAIN(TestSpoken)
#include "tst_spoken.moc"
