/*
 * Checks the number texts of numfmt: a comma for decimals, a point for thousands where grouping is
 * wanted, and strict reading of input. Most tests come in pairs, a _data function that fills a
 * table and a function of the same name without the suffix that runs once for each row. The whole
 * class runs under a US English default locale, so results that followed the default locale would
 * show the wrong separators.
 */
#include "TestRegistry.h"
#include "common/NumberFormat.h"

#include <QLocale>
#include <QTest>

class TestNumberFormat : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // The default locale belongs to the whole process, so it is set back to the system's once
    // these tests are done.
    void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }

    void general_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("one decimal") << 23.5 << "23,5";
        QTest::newRow("whole") << 4000.0 << "4000";
        QTest::newRow("negative") << -1.5 << "-1,5";
        QTest::newRow("zero") << 0.0 << "0";
        // A negative zero compares equal to zero but keeps its sign bit, which a plain conversion
        // would print as "-0".
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("15 significant digits") << 1.0 / 3.0 << "0,333333333333333";
        // The sum is 0.30000000000000004 as a double. The stray digit is the 17th, so 15
        // significant digits hide it.
        QTest::newRow("binary noise hidden") << 0.1 + 0.2 << "0,3";
        // All 15 digits are written out, with neither an exponent nor thousands points.
        QTest::newRow("large whole") << 123456789012345.0 << "123456789012345";
        QTest::newRow("tenth") << 6553.5 << "6553,5";
    }
    void general()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(numfmt::formatGeneral(value), text);
    }

    void fixed_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("thousands") << 2500.0 << 1 << "2.500,0";
        QTest::newRow("millions") << 1234567.891 << 3 << "1.234.567,891";
        QTest::newRow("small") << 1.0 << 1 << "1,0";
        QTest::newRow("no decimals") << 5000.0 << 0 << "5.000";
        QTest::newRow("negative") << -12345.6 << 1 << "-12.345,6";
        // The value rounds to -0.0, so the sign has to be decided after rounding.
        QTest::newRow("rounds to zero unsigned") << -0.01 << 1 << "0,0";
        QTest::newRow("three digits no point") << 999.5 << 1 << "999,5";
        // Rounded as printf rounds: the exact binary value, a tie to even.
        QTest::newRow("tie to even down") << 0.125 << 2 << "0,12";
        // 0.375 is exact in binary and lies midway between 0.37 and 0.38, so the even digit 8
        // wins. In the row before, 0.12 wins over 0.13 for the same reason.
        QTest::newRow("tie to even up") << 0.375 << 2 << "0,38";
        // The nearest double to 2.675 is slightly smaller, about 2.67499999999999982, so this is
        // no tie and goes down.
        QTest::newRow("just below a half") << 2.675 << 2 << "2,67";
        // Rounding turns six digits into seven, so the points must be placed in the rounded
        // number: grouping 999999 first would miss the new one.
        QTest::newRow("rounds up to a new group") << 999999.5 << 0 << "1.000.000";
        QTest::newRow("negative rounds up to a new group") << -999.95 << 1 << "-1.000,0";
        QTest::newRow("half rounds to zero unsigned") << -0.5 << 0 << "0";
        // A 64-bit integer ends near 9.2e18, so the whole part cannot pass through one.
        QTest::newRow("beyond 64 bits") << 1e21 << 0 << "1.000.000.000.000.000.000.000";
        // At 18 decimals the digits of the stored binary value appear, not zeros after 123,456.
        QTest::newRow("most decimals") << 123.456 << 18 << "123,456000000000003070";
        // A request for 25 decimals is cut to 18 and not refused.
        QTest::newRow("more decimals than allowed") << 0.5 << 25 << "0,500000000000000000";
    }
    void fixed()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(numfmt::formatFixed(value, decimals), text);
    }

    void fixedPlain_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("no thousands point") << 2500.0 << 1 << "2500,0";
        QTest::newRow("millions") << 1234567.891 << 3 << "1234567,891";
        QTest::newRow("negative") << -12345.6 << 1 << "-12345,6";
        QTest::newRow("rounds to zero unsigned") << -0.01 << 1 << "0,0";
    }
    void fixedPlain()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(numfmt::formatFixedPlain(value, decimals), text);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("comma") << "2,5" << true << 2.5;
        QTest::newRow("whole") << "250" << true << 250.0;
        QTest::newRow("negative") << "-1,5" << true << -1.5;
        // A blank and a backspace character are dropped before the number is read.
        QTest::newRow("blanks and control characters") << " 12\b" << true << 12.0;
        QTest::newRow("trailing comma") << "7," << true << 7.0;
        QTest::newRow("point is not a decimal separator") << "2.5" << false << 0.0;
        // Reading it as 4 or as 4000 would both be a guess, so a point makes the text invalid.
        // Grouped text in the style of formatFixed is therefore no valid input.
        QTest::newRow("thousands point refused") << "4.000" << false << 0.0;
        QTest::newRow("letters") << "12a" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("two commas") << "1,2,3" << false << 0.0;
        QTest::newRow("sign only") << "-" << false << 0.0;
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        const auto parsed = numfmt::parseNumber(text);
        QCOMPARE(parsed.has_value(), valid);
        // An invalid text gives an empty optional, which must not be dereferenced. The 0.0 in
        // those rows is filler that is never compared.
        if (valid)
            QCOMPARE(*parsed, value);
    }

    void parseInteger_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("value");
        QTest::newRow("plain") << "250" << true << qint64(250);
        QTest::newRow("negative") << "-1" << true << qint64(-1);
        QTest::newRow("blanks") << " 7 " << true << qint64(7);
        // Decimals are refused, not rounded or cut off.
        QTest::newRow("decimal") << "2,5" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        // Twenty digits exceed the largest qint64, which has nineteen. The result is empty and not
        // a wrapped or clamped number.
        QTest::newRow("overflow") << "99999999999999999999" << false << qint64(0);
    }
    void parseInteger()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, value);
        const auto parsed = numfmt::parseInteger(text);
        QCOMPARE(parsed.has_value(), valid);
        if (valid)
            QCOMPARE(*parsed, value);
    }

    void roundHalfEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("rounded");
        QTest::newRow("0.5") << 0.5 << qint64(0);
        QTest::newRow("1.5") << 1.5 << qint64(2);
        QTest::newRow("2.5") << 2.5 << qint64(2);
        // Just a tie looks for the even neighbour: 276.5 gives 276 and -3.5 gives -4, while 2.6
        // goes to the nearest whole number, 3.
        QTest::newRow("276.5") << 276.5 << qint64(276);
        QTest::newRow("-2.5") << -2.5 << qint64(-2);
        QTest::newRow("-3.5") << -3.5 << qint64(-4);
        QTest::newRow("2.6") << 2.6 << qint64(3);
        QTest::newRow("-120.4") << -120.4 << qint64(-120);
    }
    void roundHalfEven()
    {
        QFETCH(double, value);
        QFETCH(qint64, rounded);
        QCOMPARE(numfmt::roundHalfEven(value), rounded);
    }

    // What a one-decimal spin edit keeps of a value.
    void roundToOneDecimal_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        QTest::newRow("already") << 4000.5 << 4000.5;
        QTest::newRow("down") << 449.64 << 449.6;
        QTest::newRow("up") << -13.46 << -13.5;
        // 0.25 is exact in binary, so it is a true tie between 0.2 and 0.3.
        QTest::newRow("half to even") << 0.25 << 0.2;
        QTest::newRow("device value") << 2.0 / 3.0 << 0.7;
        // Far too large for a 64-bit integer and without decimals to round, so it must come back
        // as it is.
        QTest::newRow("huge") << 1e300 << 1e300;
    }
    void roundToOneDecimal()
    {
        QFETCH(double, value);
        QFETCH(double, rounded);
        // QCOMPARE allows doubles a tiny relative difference, so the last bits need not agree.
        QCOMPARE(numfmt::roundToDecimals(value, 1), rounded);
    }

    void wholeNumbers()
    {
        // No thousands point here, unlike formatFixed, which groups 5000 as 5.000.
        QCOMPARE(numfmt::formatInteger(45000), QStringLiteral("45000"));
        QCOMPARE(numfmt::formatInteger(-1), QStringLiteral("-1"));
    }
};

KSD_REGISTER_TEST(TestNumberFormat);
#include "tst_numberformat.moc"
