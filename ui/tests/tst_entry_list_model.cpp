// The list model of the castles and the targets: an entry by its row, an entry
// replaced by its row, and the program's list-index failure for a row outside
// the list; what the lists show and a screen reader reads of a long entry.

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

    // The lists show the start of an entry, never half a character; the whole
    // entry stays the edit text. A screen reader reads the start of its words.
    void startOfLongEntries_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("shown");
        const qsizetype shown = EntryListModel::kShownCharacters;
        const QString emoji = QStringLiteral("\U0001F3F0");  // two UTF-16 units, four UTF-8 bytes
        // clang-format off
        QTest::newRow("short")                 << "10:10:Heimat:2:1:0"        << "10:10:Heimat:2:1:0";
        QTest::newRow("as long as shown")      << QString(shown, u'x')        << QString(shown, u'x');
        QTest::newRow("one more")              << QString(shown + 1, u'x')    << QString(shown, u'x');
        QTest::newRow("two-byte characters")   << QString(3 * shown, u'\xfc') << QString(shown, u'\xfc');
        QTest::newRow("pairs end at the cut")  << emoji.repeated(shown)       << emoji.repeated(shown / 2);
        QTest::newRow("a pair across the cut") << "a" + emoji.repeated(shown) << "a" + emoji.repeated(shown / 2 - 1);
        // clang-format on
    }
    void startOfLongEntries() {
        QFETCH(QString, entry);
        QFETCH(QString, shown);
        const QByteArray bytes = entry.toUtf8();
        qor::EntryList entries;
        entries.push_back(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        EntryListModel model(nullptr,
                             [](std::string_view text) { return "Burg " + std::string(text); });
        model.assign(entries);
        EntryListModel unspoken;
        unspoken.assign(std::move(entries));
        const QModelIndex row = model.index(0);
        QCOMPARE(model.data(row, Qt::DisplayRole).toString(), shown);
        QCOMPARE(model.data(row, Qt::EditRole).toString(), entry);
        const QString spoken = model.data(row, Qt::AccessibleTextRole).toString();
        QVERIFY(spoken.size() <= EntryListModel::kShownCharacters);
        QVERIFY(("Burg " + entry).startsWith(spoken));
        // All of it, or as much as is shown (less half a character).
        QVERIFY(spoken == "Burg " + entry || spoken.size() >= EntryListModel::kShownCharacters - 1);
        QVERIFY(!unspoken.data(unspoken.index(0), Qt::AccessibleTextRole).isValid());
    }
};

QTEST_GUILESS_MAIN(TestEntryListModel)
#include "tst_entry_list_model.moc"
