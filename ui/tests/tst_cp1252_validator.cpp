// The edit fields' validator on its own: what it keeps and where the cursor goes.

#include <QtTest>

#include "ui/cp1252_validator.h"

// Each row gives a text with a cursor position and what must be left of both. Positions count
// UTF-16 units, and the cursor moves back by the number of dropped units in front of it.
class TestCp1252Validator : public QObject {
    Q_OBJECT

  private slots:
    void keepsWindows1252AndMovesTheCursorBack_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("pos");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("keptPos");
        const QString smiley = QString::fromUtf8("\xF0\x9F\x98\x80");  // two UTF-16 units
        const QChar loneHigh(0xD83D);
        // clang-format off
        QTest::newRow("all kept")                << "Süd€ß"                   << 5 << "Süd€ß" << 5;
        QTest::newRow("empty")                   << ""                        << 0 << ""      << 0;
        QTest::newRow("dropped before cursor")   << "ałb"                     << 3 << "ab"    << 2;
        QTest::newRow("dropped at cursor")       << "ałb"                     << 1 << "ab"    << 1;
        QTest::newRow("cursor after dropped")    << "ałb"                     << 2 << "ab"    << 1;
        QTest::newRow("surrogate pair")          << "x" + smiley + "y"        << 4 << "xy"    << 2;
        // Position 2 lies between the two halves of the pair: only the first half counts as
        // dropped before the cursor, so 2 becomes 1.
        QTest::newRow("cursor inside the pair")  << "x" + smiley + "y"        << 2 << "xy"    << 1;
        QTest::newRow("lone surrogate")          << "a" + QString(loneHigh) + "b" << 3 << "ab" << 2;
        // The text has six units; dropping the three line-break characters moves the cursor from 6
        // to 3.
        QTest::newRow("line breaks")             << "a\r\nb\nc"               << 6 << "abc"   << 3;
        QTest::newRow("null character")          << "a" + QString(QChar(0)) + "b" << 3 << "ab" << 2;
        QTest::newRow("only outside")            << "łŁ"                      << 2 << ""      << 0;
        QTest::newRow("control characters kept") << "a\tb"                    << 3 << "a\tb"  << 3;
        // clang-format on
    }
    void keepsWindows1252AndMovesTheCursorBack() {
        QFETCH(QString, input);
        QFETCH(int, pos);
        QFETCH(QString, kept);
        QFETCH(int, keptPos);
        const Cp1252Validator validator;
        // The validator changes both arguments in place, so they must be variables. It answers
        // Acceptable even when characters go, because what remains is valid.
        QCOMPARE(validator.validate(input, pos), QValidator::Acceptable);
        QCOMPARE(input, kept);
        QCOMPARE(pos, keptPos);
    }
};

QTEST_GUILESS_MAIN(TestCp1252Validator)
#include "tst_cp1252_validator.moc"
