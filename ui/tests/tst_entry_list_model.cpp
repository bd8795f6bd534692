// The list model of the castles and the targets: an entry by its row, and the
// program's list-index failure for a row outside the list.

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
};

QTEST_GUILESS_MAIN(TestEntryListModel)
#include "tst_entry_list_model.moc"
