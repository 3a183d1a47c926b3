/*
 * Checks whether a number field should take a key, given its text, caret and selection. Each row
 * is packed into a config::KeyEdit and passed to config::acceptNumberKey with a number of decimals
 * and an upper bound. One table works with whole numbers up to 250 and varies caret and selection;
 * the other allows two decimals and always types at the end. The rows show that a digit is judged
 * by the text it would produce, not by the text already there.
 */
#include "TestRegistry.h"
#include "config/KeyFilter.h"

#include <QTest>

class TestKeyFilter : public QObject {
    Q_OBJECT
private slots:
    void delayKeys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("accepted");
        // 250 passes and 251 does not, so the bound itself is allowed.
        QTest::newRow("25 + 0 = 250") << "25" << 2 << 0 << 0 << "0" << true;
        QTest::newRow("25 + 1 = 251") << "25" << 2 << 0 << 0 << "1" << false;
        QTest::newRow("comma without decimals") << "25" << 2 << 0 << 0 << "," << false;
        QTest::newRow("point") << "25" << 2 << 0 << 0 << "." << false;
        QTest::newRow("letter") << "25" << 2 << 0 << 0 << "a" << false;
        QTest::newRow("minus") << "" << 0 << 0 << 0 << "-" << false;
        QTest::newRow("backspace on empty") << "" << 0 << 0 << 0 << "\b" << false;
        QTest::newRow("backspace") << "25" << 2 << 0 << 0 << "\b" << true;
        QTest::newRow("caret in front of 12: 912") << "12" << 0 << 0 << 0 << "9" << false;
        QTest::newRow("caret in front of 12: 112") << "12" << 0 << 0 << 0 << "1" << true;
        QTest::newRow("caret in the middle: 2|5 + 9 = 295") << "25" << 1 << 0 << 0 << "9" << false;
        // The selection covers the first two characters and the key replaces them, giving 19,
        // although the caret stands at 3.
        QTest::newRow("selection replaced: [99]9 -> 19") << "999" << 3 << 0 << 2 << "1" << true;
        QTest::newRow("over the bound, backspace corrects it") << "300" << 3 << 0 << 0 << "\b" << true;
        QTest::newRow("over the bound, digit refused") << "300" << 3 << 0 << 0 << "0" << false;
        QTest::newRow("not a number: digit refused") << "abc" << 3 << 0 << 0 << "1" << false;
        // Backspace leaves "ab", still not a number, and passes all the same. Otherwise the user
        // could not delete such a text step by step.
        QTest::newRow("not a number: backspace passes") << "abc" << 3 << 0 << 0 << "\b" << true;
        QTest::newRow("not a number: replaced whole") << "abc" << 3 << 0 << 3 << "7" << true;
    }
    void delayKeys()
    {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QString, key);
        QFETCH(bool, accepted);
        const config::KeyEdit edit{text, cursor, selStart, selLength};
        // Only the first character of the key column is used, so a row's key must not be empty.
        QCOMPARE(config::acceptNumberKey(edit, 0, 250, key.at(0)), accepted);
    }

    void decimals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("first comma") << "12"
                                     << "," << true;
        QTest::newRow("second comma") << "1,2"
                                      << "," << false;
        QTest::newRow("second decimal") << "1,2"
                                        << "5" << true;
        // 1,25 and 5 would give 1,255, one decimal too many, while the row above stops at 1,25.
        QTest::newRow("third decimal") << "1,25"
                                       << "5" << false;
    }
    void decimals()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(bool, accepted);
        const config::KeyEdit edit{text, int(text.size()), 0, 0};
        // The bound of 1000 lies far above the rows' numbers, so only the comma and the decimals
        // decide.
        QCOMPARE(config::acceptNumberKey(edit, 2, 1000, key.at(0)), accepted);
    }
};

KSD_REGISTER_TEST(TestKeyFilter);
#include "tst_keyfilter.moc"
