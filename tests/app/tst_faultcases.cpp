// What the window does when the transmitter goes away, stays silent, answers
// late or sends a damaged reply: end to end against the virtual transmitter.
#include "AppFixture.h"
#include "LivePolling.h"
#include "LogView.h"
#include "TForm3.h"
#include "TestRegistry.h"
#include "TrafficReading.h"
#include "common/HexDump.h"
#include "protocol/Crc16.h"
#include "protocol/Measurement.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using config::SettingId;
using sim::Fault;

namespace {

const QString kTimeOut = QStringLiteral("Die Zeit ist abgelaufen. Verbindungsproblem.");

// Collects the live labels in a fixed order, so that two snapshots can be compared as a whole to
// see whether a reading changed the display.
QStringList liveTexts(const AppFixture& f)
{
    QStringList texts;
    for (const char* name : {"TempLabel", "OhmLabel", "LFLabelUnKomp", "LFLabelKomp", "Label43"})
        texts << f.find<QLabel>(name)->text();
    return texts;
}

// Copies the value of every setting, so that a later comparison shows any change. The loop relies
// on the ids running from 0 to SettingCount - 1 without gaps.
QList<QVariant> settingValues(const config::Settings& settings)
{
    QList<QVariant> values;
    for (int i = 0; i < config::SettingCount; ++i)
        values << settings.value(static_cast<SettingId>(i));
    return values;
}

// The window's state while it polls against the virtual transmitter, with the
// trace of everything sent and received.
struct Polling {
    // Members are initialised in the order of their declaration, which must stay: trace needs dir,
    // and accepted needs the form that f has built.
    AppFixture f;
    QTemporaryDir dir;
    QString trace = dir.filePath(QStringLiteral("trace.txt"));
    QSignalSpy accepted{&f.form->polling(), &LivePolling::measurementAccepted};

    Polling()
    {
        // QVERIFY would merely leave the constructor and let the test go on without a trace, so a
        // failure ends the program here.
        if (!f.backend->setTraceFile(trace))
            qFatal("no trace file");
    }
    // The count covers the whole trace so far. Tests compare two counts and do not rely on the
    // absolute number.
    qsizetype sent() const { return traffic::traced(trace, QStringLiteral("->")).size(); }
    // Waits for the next accepted reading, ticking as polling does.
    bool nextReading()
    {
        // The count is taken first, so a reading accepted earlier does not satisfy the wait. The
        // result is false if pollUntil() gives up.
        const qsizetype before = accepted.size();
        return f.pollUntil([&] { return accepted.size() > before; });
    }
};

protocol::TUsbReport errorReply()
{
    protocol::TUsbReport reply = protocol::replyHeader(3, protocol::letter::Error);
    reply[protocol::pos::Version] = 0;
    return reply;
}

// Presses "Lesen" on a silent transmitter and lets the dialog's time run out.
void pressLesenUntilTimeOut(AppFixture& f)
{
    f.find<QAbstractButton>("BtnLesen")->click();
    // One tick more than the dialog counts, so its time is safely over. The click must return
    // while the dialog is still running, or this line would come too late.
    f.timers.advance((TForm2::Ticks + 1) * TForm2::TickMs);
}

} // namespace

// The tests unplug the virtual transmitter or give it a Fault, then move time on with
// timers.advance() or pollUntil(). Snapshots of the labels, the settings and the number of reports
// sent are taken before the disturbance and compared afterwards. Where a test sets the fault
// matters: before waitConnected() it affects the first exchange, after a good reading it leaves
// values on display that must survive.
class TestFaultCases : public QObject {
    Q_OBJECT
private slots:
    void pollingWaitsThroughADisconnection()
    {
        Polling p;
        QVERIFY(p.f.waitConnected());
        QVERIFY(p.nextReading());

        p.f.backend->setPlugged(false);
        // The window notices the unplugging through the event loop, not at once. Counting before
        // that could include a request that still goes out.
        QTRY_VERIFY_WITH_TIMEOUT(!p.f.form->easyHid().IsConnected(), 30000);
        const qsizetype sent = p.sent();
        const QStringList shown = liveTexts(p.f);
        // Time moves on by one interval at a time, so polling gets five separate chances to send
        // something.
        for (int tick = 0; tick < 5; ++tick)
            p.f.timers.advance(LivePolling::IntervalMs);
        // Nothing was sent and nothing said, but polling still runs.
        QCOMPARE(p.sent(), sent);
        QVERIFY(p.f.form->polling().livePolling());
        QVERIFY(p.f.form->polling().getTimer().isActive());
        QCOMPARE(liveTexts(p.f), shown);

        // Back again, the next ticks bring readings without anyone pressing a button.
        p.f.backend->setPlugged(true);
        QVERIFY(p.f.waitConnected());
        QVERIFY(p.nextReading());
        // The count stood still during the gap, so the new reading comes from a new request.
        QVERIFY(p.sent() > sent);
    }

    void lostMeasurementRepliesAreAskedForAgain()
    {
        Polling p;
        QVERIFY(p.f.waitConnected());
        QVERIFY(p.nextReading());
        const QStringList shown = liveTexts(p.f);
        const double temp = p.f.form->polling().LiveTemp();

        // The fault comes after a good reading, so the labels hold real values that the silence
        // must not clear.
        p.f.backend->setFault(Fault::NoReply);
        for (int tick = 1; tick <= 5; ++tick) {
            // The count is taken anew for each tick. This demands exactly one request per
            // interval, neither a skipped one nor an extra repeat.
            const qsizetype sent = p.sent();
            p.f.timers.advance(LivePolling::IntervalMs);
            QCOMPARE(p.sent(), sent + 1); // each tick asks again, answered or not
        }
        QCOMPARE(liveTexts(p.f), shown);
        QCOMPARE(p.f.form->polling().LiveTemp(), temp);
        QVERIFY(p.f.form->polling().livePolling());
        // Missing replies are no configuration mismatch, so the warning window must stay closed.
        QVERIFY(!p.f.form->form3()->isVisible());

        p.f.backend->setFault(Fault::None);
        QVERIFY(p.nextReading());
    }

    void measurementWithBadValueCrcIsShown()
    {
        Polling p;
        auto* memoLog = p.f.find<LogView>("Memo_Log");
        // Set before the connection, so the very first reading already carries the wrong CRC. The
        // change of the labels below can then come from no intact reading.
        p.f.backend->setFault(Fault::BadValueCrc);
        QVERIFY(p.f.waitConnected());
        const QStringList before = liveTexts(p.f);

        QVERIFY(p.nextReading());
        QVERIFY(liveTexts(p.f) != before);
        QVERIFY(p.f.find<QLabel>("TempLabel")->text().endsWith(QStringLiteral(" °C")));
        // The log names the CRC the transmitter sent, which is not the one of its values.
        const protocol::TUsbReport reply = protocol::TUsbReport::fromByteArray(
            QByteArray::fromHex(traffic::traced(p.trace, QStringLiteral("<-")).last().toLatin1()));
        // The last received report in the trace is the damaged one. Its own CRC is compared with
        // one computed from MeasurementCrcFirst up to, but not including, MeasurementCrcLow, which
        // proves that the fault took effect.
        const quint16 sentCrc = reply.u16(protocol::MeasurementCrcLow);
        QVERIFY(sentCrc != protocol::Crc16(reply.data() + protocol::MeasurementCrcFirst,
                                           protocol::MeasurementCrcLow - protocol::MeasurementCrcFirst));
        QCOMPARE(traffic::afterLastReply(memoLog).last(),
                 QStringLiteral("CRC Empfangen: ") + hexdump::hex4(sentCrc));
    }

    void unansweredLesenTimesOut()
    {
        AppFixture f;
        f.backend->setFault(Fault::NoReply);
        QVERIFY(f.waitConnected());
        const QList<QVariant> before = settingValues(f.form->settings());

        pressLesenUntilTimeOut(f);
        auto* label = f.form->form2()->findChild<QLabel*>(QStringLiteral("Label1"));
        QCOMPARE(label->text(), kTimeOut);
        QVERIFY(f.form->form2()->isVisible());
        // The dialog has stopped counting but stays open, so that the user can read the message.
        QVERIFY(!f.form->form2()->isRunning());
        QCOMPARE(settingValues(f.form->settings()), before);
        // Polling waits for the user; more time changes nothing.
        f.timers.advance(5 * LivePolling::IntervalMs);
        QVERIFY(!f.form->polling().livePolling());
        QCOMPARE(label->text(), kTimeOut);
    }

    void lateErrorReplyIsShownAfterTheTimeOut()
    {
        AppFixture f;
        f.backend->setFault(Fault::NoReply);
        QVERIFY(f.waitConnected());
        const QList<QVariant> before = settingValues(f.form->settings());
        pressLesenUntilTimeOut(f);
        auto* log = f.form->form2()->findChild<QPlainTextEdit*>(QStringLiteral("Log"));
        // The log is still hidden after the time-out, so its appearance below must come from the
        // injected reply.
        QVERIFY(log->isHidden());

        // The NoReply fault is still set. The report is put in from outside and does not answer a
        // request.
        f.backend->injectReport(errorReply());
        QTRY_VERIFY_WITH_TIMEOUT(!log->isHidden(), 30000);
        QCOMPARE(log->toPlainText(),
                 QStringLiteral("Kommunikationsfehler\nBitte die Konfiguration erneut senden."));
        QVERIFY(f.form->form2()->isVisible());
        // The late reply may change the dialog, but neither the settings nor the stopped polling.
        QCOMPARE(settingValues(f.form->settings()), before);
        QVERIFY(!f.form->polling().livePolling());
    }

    void mismatchWhileTheWarningIsOpen()
    {
        Polling p;
        const QString& details = p.f.form->polling().detailText();
        QSignalSpy checked(&p.f.form->polling(), &LivePolling::configurationChecked);
        QVERIFY(p.f.waitConnected());
        // The value changes in the window and is not sent, so the window's configuration no longer
        // matches the one in the transmitter.
        p.f.form->settings().setNumber(SettingId::FSE_ZK, 1.5);
        p.f.form->polling().SB_AutogetClick();
        QVERIFY(p.f.pollUntil([&] { return p.f.form->form3()->isVisible(); }));
        const QStringList shown = liveTexts(p.f);

        // Polling switched on again with the warning still open meets the same
        // mismatch: the one warning stays, polling goes off again.
        p.f.form->polling().SB_AutogetClick();
        // Counted after polling is switched on again, so the wait below needs a new check and is
        // not met by the one that opened the warning.
        const qsizetype mismatches = checked.count();
        QVERIFY(p.f.pollUntil([&] { return checked.count() > mismatches; }));
        QCOMPARE(checked.last().first().toBool(), false);
        QVERIFY(p.f.form->form3()->isVisible());
        // A second warning window would be another TForm3 child of the form and make this 2.
        QCOMPARE(p.f.form->findChildren<TForm3*>().size(), 1);
        QVERIFY(!p.f.form->polling().livePolling());
        QVERIFY(!p.f.form->polling().getTimer().isActive());
        QCOMPARE(details, QStringLiteral("CRC Stimmt NICHT mit Konfig überein"));
        QCOMPARE(liveTexts(p.f), shown);
    }
};

KSD_REGISTER_TEST(TestFaultCases);
#include "tst_faultcases.moc"
