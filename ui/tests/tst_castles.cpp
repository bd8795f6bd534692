// The castles and the recent targets: the choosers on the calculation page and
// the lists, the castle editor and its buttons on the castles page.

#include <QComboBox>
#include <QListView>
#include <QPushButton>
#include <QtTest>

#include "ui/Unit1.h"
#include "ui/tests/window_test.h"

namespace {

using qor::test::kFailure;
using qor::test::kTwoCastlesThreeTargets;

}  // namespace

// Drives one window per test through the base class: Start opens it, from a settings text where
// one is given, and the helpers reach the controls by object name. A castle entry reads x:y:name
// followed by three levels, a target entry x:y. What the user picks in a chooser is copied to the
// calculation fields, while a selection made by the program leaves them alone. Adding or changing
// a castle applies the first castle again; deleting one does not.
class TestCastles : public qor::test::WindowTest {
    Q_OBJECT

  private slots:
    // ---- Choosers -----------------------------------------------------------

    void castleChooserAppliesUserSelectionOnly() {
        // Start-up applies the first castle, 512:388:Nordburg:3:0:1, so the five fields hold its
        // numbers without the name.
        Start(kTwoCastlesThreeTargets);
        QComboBox *chooser = Combo("ComboBox1");
        chooser->setCurrentIndex(1);  // the program's selection applies nothing
        QCOMPARE(StartAndUpgradeFields(), (QStringList{"512", "388", "3", "0", "1"}));
        // Back to the first row, since Down could not move on from the second of two castles.
        chooser->setCurrentIndex(0);
        QTest::keyClick(chooser, Qt::Key_Down);
        QCOMPARE(chooser->currentIndex(), 1);
        QCOMPARE(StartAndUpgradeFields(), (QStringList{"498", "402", "2", "2", "0"}));
        QTest::keyClick(chooser, Qt::Key_Up);
        QCOMPARE(StartAndUpgradeFields(), (QStringList{"512", "388", "3", "0", "1"}));
        QTest::keyClicks(chooser, "4");  // type-ahead
        QCOMPARE(chooser->currentIndex(), 1);
        QCOMPARE(Text("Edit1"), "498");
        Set("Edit1", "1");  // typed by hand, then Backspace applies the castle again
        QTest::keyClick(chooser, Qt::Key_Backspace);
        QCOMPARE(Text("Edit1"), "498");
    }

    // With no entry to apply, Backspace still runs the chooser's handler on an empty text, so even
    // the level fields, which start at 0, become empty.
    void emptyCastleChooserBackspaceEmptiesFields() {
        Start();
        Set("Edit1", "1");
        Set("Edit2", "2");
        QTest::keyClick(Combo("ComboBox1"), Qt::Key_Backspace);
        QCOMPARE(StartAndUpgradeFields(), (QStringList{"", "", "", "", ""}));
    }

    void targetChooserAppliesUserSelectionOnly() {
        // The added line falls into the [Recent] section that ends the text. As the newest target
        // it becomes row 0 of the chooser, which lists 1:2:3, 7:8, 100:200 and 530:377.
        Start(kTwoCastlesThreeTargets + "04=1:2:3\r\n");
        QComboBox *chooser = Combo("ComboBox2");
        QCOMPARE(Text("Edit4"), "2");  // the start-up split stops at the second colon
        // Row 2 is 100:200; Edit3 keeps the 1 from start-up until a key makes the choice the
        // user's.
        chooser->setCurrentIndex(2);
        QCOMPARE(Text("Edit3"), "1");
        QTest::keyClick(chooser, Qt::Key_Down);
        QCOMPARE((QStringList{Text("Edit3"), Text("Edit4")}), (QStringList{"530", "377"}));
        chooser->setCurrentIndex(0);
        QTest::keyClick(chooser, Qt::Key_Backspace);  // the chooser's split drops later colons
        QCOMPARE((QStringList{Text("Edit3"), Text("Edit4")}), (QStringList{"1", "23"}));
        // Emptying the target list empties the chooser too, so the next Backspace has no entry to
        // split.
        Click("Button7");
        Set("Edit3", "9");
        QTest::keyClick(chooser, Qt::Key_Backspace);
        QCOMPARE((QStringList{Text("Edit3"), Text("Edit4")}), (QStringList{"", ""}));
    }

    // ---- Castles page -------------------------------------------------------

    void addCastle() {
        Start();
        // The first castle of an empty list also becomes the chooser's current entry and fills the
        // start fields.
        SetEditor({"10", "20", "Nord", "1", "2", "3"});
        Click("Button1");
        QCOMPARE(ListRows("ListBox1"), QStringList{"10:20:Nord:1:2:3"});
        QCOMPARE(Combo("ComboBox1")->currentText(), "10:20:Nord:1:2:3");
        QCOMPARE(StartAndUpgradeFields(), (QStringList{"10", "20", "1", "2", "3"}));
        // Shows that adding applies the first castle again: the 77 gives way to 10, not to the new
        // castle's 30.
        Set("Edit1", "77");
        SetEditor({"30", "40", "Süd", "", "", ""});
        Click("Button1");
        Click("Button1");  // the editor keeps its texts: the same castle twice
        QCOMPARE(ListRows("ListBox1"),
                 (QStringList{"10:20:Nord:1:2:3", "30:40:Süd:::", "30:40:Süd:::"}));
        QCOMPARE(ComboRows("ComboBox1"), ListRows("ListBox1"));
        QCOMPARE(Combo("ComboBox1")->currentIndex(), 0);
        QCOMPARE(StartAndUpgradeFields(), (QStringList{"10", "20", "1", "2", "3"}));
        QCOMPARE(EditorFields(), (QStringList{"30", "40", "Süd", "", "", ""}));
    }

    void selectCastleInList() {
        Start(kTwoCastlesThreeTargets);
        // The "ändern" button is disabled at the start; selecting a castle enables it.
        ClickRow("ListBox1", 1);
        QVERIFY(W<QPushButton>("Button5")->isEnabled());
        QCOMPARE(EditorFields(), (QStringList{"498", "402", "Südwacht", "2", "2", "0"}));
        SetEditor({"a", "b", "c", "d", "e", "f"});
        ClickRow("ListBox1", 1);  // clicking the selected entry again restores it
        QCOMPARE(EditorFields(), (QStringList{"498", "402", "Südwacht", "2", "2", "0"}));
        // Moving by key fills the editor just as a click does.
        QTest::keyClick(List("ListBox1"), Qt::Key_Up);
        QCOMPARE(EditorFields(), (QStringList{"512", "388", "Nordburg", "3", "0", "1"}));
        QTest::keyClicks(List("ListBox1"), "4");  // type-ahead
        QCOMPARE(SelectedRows("ListBox1"), QList<int>{1});
        QCOMPARE(Text("Edit14"), "498");
        QCOMPARE(StartAndUpgradeFields(), (QStringList{"512", "388", "3", "0", "1"}));
    }

    void changeCastle() {
        Start(kTwoCastlesThreeTargets);
        ClickRow("ListBox1", 0);
        // Edit17 holds the first level, so Nordburg's 3:0:1 turns into 5:0:1.
        Set("Edit17", "5");
        Set("Edit1", "1");  // typed start coordinates are overwritten
        Click("Button5");
        QCOMPARE(ListRows("ListBox1"),
                 (QStringList{"512:388:Nordburg:5:0:1", "498:402:Südwacht:2:2:0"}));
        QCOMPARE(SelectedRows("ListBox1"), QList<int>{0});
        QCOMPARE(StartAndUpgradeFields(), (QStringList{"512", "388", "5", "0", "1"}));
        ClickRow("ListBox1", 1);
        Set("Edit14", "499");
        Click("Button5");  // the first castle, not the changed one, is applied
        QCOMPARE(ListRows("ListBox1")[1], "499:402:Südwacht:2:2:0");
        QCOMPARE(SelectedRows("ListBox1"), QList<int>{1});
        QCOMPARE(Combo("ComboBox1")->currentIndex(), 0);
        QCOMPARE(Text("Edit1"), "512");
    }

    void deleteCastle() {
        Start(kTwoCastlesThreeTargets);
        // The click also copies Nordburg into the editor, where it stays after the deletion and is
        // appended again further down.
        ClickRow("ListBox1", 0);  // the castle chosen on the calculation page
        Click("Button4");
        QCOMPARE(ListRows("ListBox1"), QStringList{"498:402:Südwacht:2:2:0"});
        QCOMPARE(SelectedRows("ListBox1"), QList<int>());
        QCOMPARE(Combo("ComboBox1")->currentIndex(), 0);
        QCOMPARE(Combo("ComboBox1")->currentText(), "498:402:Südwacht:2:2:0");
        // Deleting selects the remaining castle in the chooser but does not apply it: the fields
        // still show the deleted one.
        QCOMPARE(StartAndUpgradeFields(), (QStringList{"512", "388", "3", "0", "1"}));
        Click("Button4");  // nothing selected: nothing removed
        QCOMPARE(ListRows("ListBox1").size(), 1);
        Click("Button5");  // "ändern" without a selection appends the editor's castle
        QCOMPARE(ListRows("ListBox1"),
                 (QStringList{"498:402:Südwacht:2:2:0", "512:388:Nordburg:3:0:1"}));
        QCOMPARE(SelectedRows("ListBox1"), QList<int>());
        QCOMPARE(Text("Edit1"), "498");
        // A deletion leaves nothing selected, so a row has to be clicked before each further one.
        ClickRow("ListBox1", 0);
        Click("Button4");
        ClickRow("ListBox1", 0);
        Click("Button4");
        QCOMPARE(ComboRows("ComboBox1"), QStringList());
        QCOMPARE(Combo("ComboBox1")->currentIndex(), -1);
        QCOMPARE(Text("Edit1"), "498");
    }

    void backspaceInEmptyCastleListFails() {
        Start();
        // The handler asks for the entry of row -1. The button is enabled all the same, so that
        // step does not depend on the failing read.
        Key("ListBox1", Qt::Key_Backspace);
        QCOMPARE(answerer_->Take(),
                 QStringList{kFailure + "Listenindex überschreitet das Maximum (-1)"});
        QVERIFY(W<QPushButton>("Button5")->isEnabled());
        QCOMPARE(EditorFields(), (QStringList{"", "", "", "", "", ""}));
    }

    void targetListHandlers() {
        Start(kTwoCastlesThreeTargets);
        QComboBox *chooser = Combo("ComboBox2");
        // Moves the chooser off its first entry, so that the rebuild shows as a return to index 0.
        chooser->setCurrentIndex(2);
        ClickRow("ListBox2", 1);  // rebuilds the chooser, newest selected; fields untouched
        QCOMPARE(chooser->currentIndex(), 0);
        QCOMPARE((QStringList{Text("Edit3"), Text("Edit4")}), (QStringList{"7", "8"}));
        // The list runs oldest first, so the clicked row 1 is 100:200; the chooser shows the rest
        // in reverse.
        Click("Button6");
        QCOMPARE(ListRows("ListBox2"), (QStringList{"530:377", "7:8"}));
        QCOMPARE(ComboRows("ComboBox2"), (QStringList{"7:8", "530:377"}));
        QCOMPARE(SelectedRows("ListBox2"), QList<int>());
        chooser->setCurrentIndex(1);
        Click("Button6");  // nothing selected: nothing removed, the chooser rebuilt
        QCOMPARE(ListRows("ListBox2").size(), 2);
        QCOMPARE(chooser->currentIndex(), 0);
        Click("Button7");
        QCOMPARE(ListRows("ListBox2"), QStringList());
        QCOMPARE(ComboRows("ComboBox2"), QStringList());
        QCOMPARE(Text("Edit3"), "7");
        // A calculation with departure now records its target, which is the only entry after the
        // clearing.
        PrepareMarch("3", "4");
        Check("RadioButton3");
        Click("Button3");
        QCOMPARE(ListRows("ListBox2"), QStringList{"3:4"});
        QCOMPARE(chooser->currentText(), "3:4");
    }
};

QOR_WINDOW_TEST_MAIN(TestCastles)
#include "tst_castles.moc"
