// The main window with an entry of 140 million characters in each list, far
// more than Qt's text layout can take. Loading, showing and saving it takes
// seconds and gigabytes, so the test carries the label "soak".

#include <QByteArray>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QStringList>
#include <QtTest>

#include "ui/entry_list_model.h"
#include "ui/tests/window_test.h"

namespace {

class TestHugeEntries : public qor::test::WindowTest {
    Q_OBJECT

  private slots:
    // An entry longer than Qt's text layout can take (beyond about 130 million
    // characters it crashes): the lists and the choosers show its start, the
    // fields get the start of its parts as far as a field holds, the rest of
    // the split is right, and the file keeps the entries byte for byte.
    void hugeEntriesShowTheirStart() {
        const qsizetype huge = 140'000'000;
        const QByteArray ini = "[Burgen]\r\n01=1:2:" + QByteArray(huge, 'N') +
                               ":3:4:5\r\n\r\n[Recent]\r\n01=9:" + QByteArray(huge, '8') + "\r\n";
        Start(ini);
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        form_->grab();  // paints the choosers and the start's and the target's fields
        const int field = E("Edit16")->maxLength();
        QVERIFY2(field >= 100'000 && field < huge, qPrintable(QString::number(field)));
        for (QComboBox *chooser : {Combo("ComboBox1"), Combo("ComboBox2")}) {
            QCOMPARE(chooser->currentText().size(), EntryListModel::kShownCharacters);
        }
        QCOMPARE(StartAndUpgradeFields(), (QStringList{"1", "2", "3", "4", "5"}));
        QCOMPARE(Text("Edit3"), QStringLiteral("9"));
        QCOMPARE(Text("Edit4"), QString(field, u'8'));

        ShowPage(List("ListBox1"));
        ClickRow("ListBox1", 0);
        form_->grab();  // the lists and the editor
        QCOMPARE(EditorFields(), (QStringList{"1", "2", QString(field, u'N'), "3", "4", "5"}));
        QCOMPARE(StopAndReadFile(), ini);
    }
};

}  // namespace

QOR_WINDOW_TEST_MAIN(TestHugeEntries)
#include "tst_huge_entries.moc"
