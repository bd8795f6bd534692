// The list model of the castles and the targets: an entry by its row, an entry
// replaced by its row, and the program's list-index failure for a row outside
// the list.

#include <QSignalSpy>
#include <QtTest>
#include <string_view>
#include <utility>

#include "places/entry_list.h"
#include "runtime/failure.h"
#include "ui/entry_list_model.h"

class TestEntryListModel : public QObject {
    Q_OBJECT

  private slots:
    void entryByRow_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("result");  // the entry or the failure's message
        // clang-format off
        QTest::newRow("first")           << 0  << "512:388";
        QTest::newRow("last")            << 1  << "7:8";
        QTest::newRow("no selection")    << -1 << "Listenindex überschreitet das Maximum (-1)";
        QTest::newRow("one past the end") << 2 << "Listenindex überschreitet das Maximum (2)";
        // clang-format on
    }
    void entryByRow() {
        QFETCH(int, row);
        QFETCH(QString, result);
        qor::EntryList entries;
        entries.push_back("512:388");
        entries.push_back("7:8");
        EntryListModel model;
        model.assign(std::move(entries));
        QString seen;
        try {
            const std::string_view entry = model.at(row);
            seen = QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size()));
        } catch (const qor::Failure &failure) {
            seen = QString::fromUtf8(failure.what());
        }
        QCOMPARE(seen, result);
    }

    // A row outside the list fails as at() does and changes nothing.
    void replaceByRow_data() { entryByRow_data(); }
    void replaceByRow() {
        QFETCH(int, row);
        QFETCH(QString, result);
        qor::EntryList entries;
        entries.push_back("512:388");
        entries.push_back("7:8");
        EntryListModel model;
        model.assign(std::move(entries));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QStringList expected = {"512:388", "7:8"};
        QString failure;
        try {
            model.replace(row, "1:1");
            expected[row] = "1:1";
        } catch (const qor::Failure &error) {
            failure = QString::fromUtf8(error.what());
        }
        QCOMPARE(failure, result.startsWith("Listenindex") ? result : QString());
        QStringList rows;
        for (int i = 0; i < model.rowCount(); ++i) {
            const std::string_view entry = model.at(i);
            rows << QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size()));
        }
        QCOMPARE(rows, expected);
        QCOMPARE(changed.count(), failure.isEmpty() ? 1 : 0);
        if (failure.isEmpty()) QCOMPARE(changed[0][0].toModelIndex().row(), row);
    }
};

QTEST_GUILESS_MAIN(TestEntryListModel)
#include "tst_entry_list_model.moc"
