// The targets' chooser shows the list newest first: the rows of the list in
// reverse order, following every change of the list, checked by Qt's model
// tester for consistent signals throughout.

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QtTest>
#include <string>

#include "places/entry_list.h"
#include "ui/entry_list_model.h"
#include "ui/reversed_rows.h"

namespace {

QStringList Rows(const QAbstractItemModel &model) {
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        rows << model.data(model.index(row, 0)).toString();
    }
    return rows;
}

// Applies the changes written as "+x" (append x), "-r" (remove row r), "-r,n"
// (remove n rows from r), "r=x" (replace row r by x), "=a b c" (assign).
void Change(EntryListModel &list, const QString &change) {
    if (change.startsWith('+')) {
        list.append(change.mid(1).toStdString());
    } else if (change.startsWith('-')) {
        const QStringList parts = change.mid(1).split(',');
        list.remove(parts[0].toInt(), parts.size() > 1 ? parts[1].toInt() : 1);
    } else if (change.startsWith('=')) {
        qor::EntryList entries;
        for (const QString &entry : change.mid(1).split(' ', Qt::SkipEmptyParts)) {
            entries.push_back(entry.toStdString());
        }
        list.assign(std::move(entries));
    } else {
        const qsizetype equals = change.indexOf('=');
        list.replace(change.left(equals).toInt(), change.mid(equals + 1).toStdString());
    }
}

}  // namespace

class TestReversedRows : public QObject {
    Q_OBJECT

  private slots:
    void followsTheList_data() {
        QTest::addColumn<QStringList>("changes");  // applied to the list "a b c" in turn
        QTest::addColumn<QStringList>("shown");
        // clang-format off
        QTest::newRow("as assigned")           << QStringList{}                    << QStringList{"c", "b", "a"};
        QTest::newRow("appended shows first")  << QStringList{"+d"}                << QStringList{"d", "c", "b", "a"};
        QTest::newRow("two appended")          << QStringList{"+d", "+e"}          << QStringList{"e", "d", "c", "b", "a"};
        QTest::newRow("oldest removed")        << QStringList{"-0"}                << QStringList{"c", "b"};
        QTest::newRow("newest removed")        << QStringList{"-2"}                << QStringList{"b", "a"};
        QTest::newRow("two oldest removed")    << QStringList{"-0,2"}              << QStringList{"c"};
        QTest::newRow("full list turns over")  << QStringList{"-0", "+d"}          << QStringList{"d", "c", "b"};
        QTest::newRow("oldest replaced")       << QStringList{"0=x"}               << QStringList{"c", "b", "x"};
        QTest::newRow("newest replaced")       << QStringList{"2=x"}               << QStringList{"x", "b", "a"};
        QTest::newRow("cleared")               << QStringList{"="}                 << QStringList{};
        QTest::newRow("cleared, then one")     << QStringList{"=", "+z"}           << QStringList{"z"};
        QTest::newRow("assigned anew")         << QStringList{"=p q"}              << QStringList{"q", "p"};
        QTest::newRow("all removed one by one") << QStringList{"-1", "-0", "-0"}   << QStringList{};
        // clang-format on
    }
    void followsTheList() {
        QFETCH(QStringList, changes);
        QFETCH(QStringList, shown);
        EntryListModel list;
        ReversedRows reversed(&list);
        QAbstractItemModelTester tester(&reversed,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        Change(list, "=a b c");
        for (const QString &change : changes) {
            Change(list, change);
            if (QTest::currentTestFailed()) return;
        }
        QCOMPARE(Rows(reversed), shown);
    }

    // A row the chooser holds on to (its current entry) stays on its entry
    // while entries come and go around it.
    void keptRowStaysOnItsEntry() {
        EntryListModel list;
        ReversedRows reversed(&list);
        Change(list, "=a b c d");
        const QPersistentModelIndex b = reversed.index(2);
        QCOMPARE(b.data().toString(), "b");
        Change(list, "+e");
        Change(list, "-0");
        Change(list, "-2");
        QCOMPARE(b.row(), 2);
        QCOMPARE(b.data().toString(), "b");
        QCOMPARE(Rows(reversed), (QStringList{"e", "c", "b"}));
        Change(list, "-0");
        QVERIFY(!b.isValid());
    }

    void changedRowsAreSignalledWhereShown() {
        EntryListModel list;
        ReversedRows reversed(&list);
        Change(list, "=a b c");
        QSignalSpy changed(&reversed, &QAbstractItemModel::dataChanged);
        Change(list, "0=x");
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].toModelIndex().row(), 2);
        QCOMPARE(changed[0][1].toModelIndex().row(), 2);
    }

    // Each model is found by its own class among its parent's children, as
    // the window's chooser finds its newest-first list.
    void foundByItsOwnClass() {
        QObject parent;
        auto *list = new EntryListModel(&parent);
        auto *reversed = new ReversedRows(list, &parent);
        QCOMPARE(parent.findChild<ReversedRows *>(), reversed);
        QCOMPARE(parent.findChildren<EntryListModel *>(), QList<EntryListModel *>{list});
        QCOMPARE(qobject_cast<ReversedRows *>(list), nullptr);
        QCOMPARE(qobject_cast<EntryListModel *>(reversed), nullptr);
    }
};

QTEST_GUILESS_MAIN(TestReversedRows)
#include "tst_reversed_rows.moc"
