// The start-up warm-up: whichever way the program leaves after starting it
// (the window shown, or a bad option refused at once), the fonts stay usable
// and the helper thread ends instead of hanging the exit.
#include "StartupWarmUp.h"
#include "TestRegistry.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QTest>

class TestStartupWarmUp : public QObject {
    Q_OBJECT

private slots:
    void endsWhicheverWayTheStartGoes_data()
    {
        QTest::addColumn<bool>("fill");
        QTest::addColumn<bool>("finishEarly");
        QTest::newRow("window shown") << true << true;
        QTest::newRow("window shown, ended by the destructor") << true << false;
        QTest::newRow("refused before the window") << false << true;
        QTest::newRow("refused, ended by the destructor") << false << false;
    }

    void endsWhicheverWayTheStartGoes()
    {
        QFETCH(bool, fill);
        QFETCH(bool, finishEarly);
        {
            StartupWarmUp warmUp;
            if (fill)
                warmUp.fillFontDatabase();
            // The main thread uses fonts while the database may still be filled.
            QVERIFY(QFontMetrics(QFont()).height() > 0);
            if (finishEarly) {
                warmUp.finish();
                warmUp.finish();
            }
        }
        QVERIFY(!QFontDatabase::families().isEmpty());
    }
};

KSD_REGISTER_TEST(TestStartupWarmUp);
#include "tst_startup.moc"
