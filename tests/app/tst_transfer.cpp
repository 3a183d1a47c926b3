// "Lesen", "Schreiben" and the service buttons end to end: the real main window
// and HID component against the virtual transmitter.
#include "AppFixture.h"
#include "ConfigTransfer.h"
#include "LivePolling.h"
#include "LogView.h"
#include "TestRegistry.h"
#include "TrafficReading.h"
#include "TransferPrompts.h"
#include "common/HexDump.h"
#include "protocol/Requests.h"
#include "protocol/SettingsFrame.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using config::SettingId;
using sim::Fault;

namespace {

// Drives the main window's buttons against the virtual transmitter and checks three sides of each
// exchange: the bytes in the trace file, the window's log and dialog, and the configuration held
// by each end. A typical test puts a different configuration or a fault into the transmitter,
// waits for the connection, clicks, and then waits for the dialog to close or to show its error
// text. The dialog's time passes through the fixture's timers, which the tests advance by hand,
// while replies arrive through the event loop. This lets a test decide which of the two comes
// first.
bool containsRun(const QStringList& all, const QStringList& run)
{
    // Written as a sum so that a run longer than the list ends the loop at once instead of
    // producing a negative bound.
    for (qsizetype i = 0; i + run.size() <= all.size(); ++i)
        if (all.mid(i, run.size()) == run)
            return true;
    return false;
}

// A snapshot of the values in the order of their ids, taken before and after an operation to show
// that nothing changed. It relies on the ids running from 0 to SettingCount - 1.
QList<QVariant> settingValues(const config::Settings& settings)
{
    QList<QVariant> values;
    for (int i = 0; i < config::SettingCount; ++i)
        values << settings.value(static_cast<SettingId>(i));
    return values;
}

// The transmitter is reached only inside the callback, which copies the fields into a local. The
// return relies on withTransmitter() having run the callback by then.
protocol::ConfigFields transmitterConfiguration(AppFixture& f)
{
    protocol::ConfigFields fields;
    f.backend->withTransmitter([&fields](sim::VirtualTransmitter& t) { fields = t.configuration(); });
    return fields;
}

// Changes the transmitter's side only. The window keeps its own settings, so the two differ until
// a read or a write brings them together.
void setTransmitterConfiguration(AppFixture& f, const protocol::ConfigFields& fields)
{
    f.backend->withTransmitter([&fields](sim::VirtualTransmitter& t) { t.setConfiguration(fields); });
}

// A configuration that differs from the window's start-up one in every field it
// can: range "200mS", linear compensation at 20 °C, output 1 inverted switch
// points at 100 Hz with delays, output 2 temperature pulses at 1 kHz.
protocol::ConfigFields otherConfiguration()
{
    protocol::ConfigFields f;
    f.generalFlags = protocol::gflag::LinearCompensation;
    f.rangeIndex = 0;
    // In tenths, shown in the window as 2,5.
    f.tkLin10 = 25;
    // Minus five in tenths, kept as the byte 206 (0xCE); the window has to read it as a signed
    // value to show -5,0.
    f.zkTrim10 = static_cast<quint8>(-50);
    f.fullScaleDevice = 2000000; // 200 mS in tenths of a microsiemens
    // Switch points in tenths of a microsiemens: 500000 is 50000 µS, or 50,0 mS, and 1500000 is
    // 150,0 mS. The two delays differ, so a mix-up of on and off would be noticed.
    f.out[0] = {protocol::oflag::Inverted, 500000, 1500000, 250, 17};
    f.out[1] = {protocol::oflag::SourceTemperature | protocol::oflag::Pulses | protocol::oflag::Pulse1kHz, 0,
                1000000, 0, 0};
    return f;
}

// A request as the trace shows it: the given bytes, then zeros up to 64.
QString paddedReport(const QString& spacedBytes)
{
    // Only short requests are filled up; text that already has 64 bytes comes back unchanged.
    QStringList bytes = spacedBytes.split(QLatin1Char(' '));
    while (bytes.size() < protocol::ReportSize)
        bytes << QStringLiteral("00");
    return bytes.join(QLatin1Char(' '));
}

// Keeps what the transfer would have told the user in a message box.
class RecordingTransferPrompts : public TransferPrompts {
public:
    explicit RecordingTransferPrompts(QStringList& texts) : m_texts(texts) {}
    void refused(const QString& text) override { m_texts << text; }

private:
    // Refers to a list in the test, which must still exist whenever a refusal is reported.
    QStringList& m_texts;
};

// Looks up the transfer dialog's parts by object name, once per test. The pointers are borrowed
// from the form and a part that is not found is null, so the object names must stay in step with
// the dialog.
struct Dialog {
    explicit Dialog(const AppFixture& f)
        : window(f.form->form2()), label(window->findChild<QLabel*>(QStringLiteral("Label1"))),
          bar(window->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))),
          log(window->findChild<QPlainTextEdit*>(QStringLiteral("Log"))),
          close(window->findChild<QAbstractButton*>(QStringLiteral("Button1")))
    {
    }
    // Must stay the first member: members are initialised in the order of declaration, and the
    // other four are looked up through it.
    TForm2* window;
    QLabel* label;
    QProgressBar* bar;
    QPlainTextEdit* log;
    QAbstractButton* close;
};

} // namespace

class TestTransfer : public QObject {
    Q_OBJECT
private slots:
    void writeSendsTheWindowsConfiguration()
    {
        AppFixture f;
        // Gives the transmitter something else than the window shows, so the comparison at the end
        // can succeed only if the write really took effect.
        setTransmitterConfiguration(f, otherConfiguration());
        QTemporaryDir dir;
        const QString trace = dir.filePath(QStringLiteral("trace.txt"));
        // Traced from before the connection, so the count of sent reports below covers everything
        // since then.
        QVERIFY(f.backend->setTraceFile(trace));
        auto* memoLog = f.find<LogView>("Memo_Log");
        const Dialog dialog(f);
        QVERIFY(f.waitConnected());
        QVERIFY(f.form->polling().livePolling());
        // There must be something in the log beforehand, otherwise the exact line count after the
        // click would not prove that it was cleared.
        QVERIFY(!memoLog->toPlainText().isEmpty());

        f.find<QAbstractButton>("BtnSchreiben")->click();
        // Polling stops with the click itself, before any reply, so no measurement request gets
        // between the write and its answer.
        QVERIFY(!f.form->polling().livePolling());
        QVERIFY(dialog.window->isVisible());
        QCOMPARE(dialog.label->text(), QStringLiteral("Schreibe Konfiguration"));
        QVERIFY(dialog.window->isRunning());
        // The dialog's text field stays hidden during the transfer; a failed reply is what brings
        // it up.
        QVERIFY(dialog.log->isHidden());
        // The log starts afresh with the request: its title, the dump and the
        // bytes after the start byte as they went out, plus one 0.
        const QStringList sendLines = traffic::memoLines(memoLog);
        // One title, eight dump lines for the 64 bytes at eight to a line, and the HEXS line.
        QCOMPARE(sendLines.size(), 1 + 8 + 1);
        QCOMPARE(sendLines.first(), QStringLiteral("Sende Config:"));
        const QStringList sent = traffic::traced(trace, QStringLiteral("->"));
        // Exactly one report has gone out, so live polling did not add a request of its own.
        QCOMPARE(sent.size(), 1);
        // mid(3) drops the first byte's two digits and the space after it. The spaces between the
        // remaining bytes go too, and the extra byte is appended as 00.
        QCOMPARE(sendLines.last(), QStringLiteral("HEXS:") + sent.first().mid(3).remove(QLatin1Char(' ')) +
                                       QStringLiteral("00"));

        // A confirmed transfer closes the dialog by itself, so its disappearance marks the end of
        // the exchange.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.window->isVisible(), 30000);
        // The lines have to follow one another without a gap, which also fixes the order of the
        // checks: length, device type, version, then CRC.
        QVERIFY(containsRun(traffic::memoLines(memoLog),
                            {QStringLiteral("Config Senden empfangen"), QStringLiteral("Länge OK"),
                             QStringLiteral("Gerätetyp OK"), QStringLiteral("Version OK"),
                             QStringLiteral("CRC OK:")}));
        QVERIFY(!dialog.window->isRunning());
        QVERIFY(f.form->polling().livePolling());
        QCOMPARE(f.form->statusBar()->currentMessage(),
                 QStringLiteral("Konfiguration geschrieben – die KSD hat sie bestätigt"));
        // The window was never edited, so what it sent must equal the start-up configuration the
        // transmitter began with before it was given another one.
        QCOMPARE(transmitterConfiguration(f), sim::VirtualTransmitter::startupConfiguration());

        // The transmitter now runs what the window shows: the next reading is shown.
        auto* temp = f.find<QLabel>("TempLabel");
        // A reading is shown with its unit only if the reply matches the window's configuration,
        // so this wait also tests that both sides now agree.
        QVERIFY(f.pollUntil([&] { return temp->text().endsWith(QStringLiteral(" °C")); }));
        QCOMPARE(f.form->polling().detailText().split(QLatin1Char('\n')).first(),
                 QStringLiteral("CRC Stimmt mit Konfig überein"));
        QVERIFY(f.form->polling().LiveTemp() >= 20 && f.form->polling().LiveTemp() <= 30);
    }

    void readTakesOverTheTransmittersConfiguration()
    {
        AppFixture f;
        const protocol::ConfigFields other = otherConfiguration();
        setTransmitterConfiguration(f, other);
        auto* memoLog = f.find<LogView>("Memo_Log");
        const Dialog dialog(f);
        QVERIFY(f.waitConnected());
        // As if a configuration file had been opened.
        f.form->statusPanel(1)->setText(QStringLiteral("anlage.vek"));
        // Enabled by hand so that the test can see the read switch it off again.
        f.find<QAction>("Speichern1")->setEnabled(true);

        f.find<QAbstractButton>("BtnLesen")->click();
        // The file name and the save action go at the click, not at the reply: from then on the
        // window no longer stands for that file.
        QCOMPARE(f.form->statusPanel(1)->text(), QString());
        QVERIFY(!f.find<QAction>("Speichern1")->isEnabled());
        QVERIFY(!f.form->polling().livePolling());
        QVERIFY(dialog.window->isVisible());
        QCOMPARE(dialog.label->text(), QStringLiteral("Lese Konfiguration"));

        QTRY_VERIFY_WITH_TIMEOUT(!dialog.window->isVisible(), 30000);
        QVERIFY(f.form->polling().livePolling());
        QCOMPARE(f.form->statusBar()->currentMessage(), QStringLiteral("Konfiguration gelesen"));
        // Translates the window's settings back into the transmitter's fields, so that one
        // comparison covers the complete configuration.
        const protocol::ConfigFrameResult shown =
            protocol::configFieldsFromSettings(f.form->settings(), f.form->rules());
        // The fields mean something only when the conversion succeeded, so this comes before the
        // comparison.
        QVERIFY2(shown.ok(), qPrintable(shown.error));
        QCOMPARE(shown.fields, other);
        // From here on the controls themselves are checked, because the settings could be right
        // while a control still shows an old value.
        QCOMPARE(f.find<QComboBox>("CB_Messbereich")->currentText(), QStringLiteral("200mS"));
        QVERIFY(f.find<QRadioButton>("RB_LF")->isChecked());
        QVERIFY(f.find<QRadioButton>("RB_TK_LIN")->isChecked());
        QVERIFY(f.find<QRadioButton>("RB_RT_20")->isChecked());
        QCOMPARE(f.find<QDoubleSpinBox>("SE_TK_LIN")->value(), 2.5);
        QCOMPARE(f.find<QDoubleSpinBox>("FSE_ZK")->value(), -5.0);
        QVERIFY(f.find<QCheckBox>("CB_Relais_Invert")->isChecked());
        // Output 1 was set up without the 1 kHz flag and output 2 with it, so the two buttons must
        // come out differently.
        QVERIFY(!f.find<QRadioButton>("RB_Relais1_1k")->isChecked());
        // 500000 tenths of a microsiemens are 50000 µS, shown as 50,0 in the 200mS range.
        QCOMPARE(f.find<QDoubleSpinBox>("FloatSpinEdit_relais_min")->value(), 50.0);
        QCOMPARE(f.find<QDoubleSpinBox>("FloatSpinEdit_relais_max")->value(), 150.0);
        QCOMPARE(f.find<QLineEdit>("edit_relais_verz_ein")->text(), QStringLiteral("250"));
        QCOMPARE(f.find<QLineEdit>("edit_relais_verz_aus")->text(), QStringLiteral("17"));
        QVERIFY(f.find<QRadioButton>("RB_Relais2_1k")->isChecked());
        const QStringList logged = traffic::memoLines(memoLog);
        // The log gives the raw device values, not the numbers shown in the controls.
        QVERIFY(logged.contains(QStringLiteral("Relais 1 min in 1/10 µS: 500000")));
        QVERIFY(logged.contains(QStringLiteral("Relais 1 Verz ein: 250")));
        QVERIFY(logged.contains(QStringLiteral("Relais 2 max in 1/10 µS: 1000000")));

        auto* temp = f.find<QLabel>("TempLabel");
        // Polling has to work with the configuration just read; the first detail line then
        // confirms that the CRC matches.
        QVERIFY(f.pollUntil([&] { return temp->text().endsWith(QStringLiteral(" °C")); }));
        QCOMPARE(f.form->polling().detailText().split(QLatin1Char('\n')).first(),
                 QStringLiteral("CRC Stimmt mit Konfig überein"));
    }

    void readPressedTwiceHandlesBothReplies()
    {
        AppFixture f;
        const protocol::ConfigFields other = otherConfiguration();
        setTransmitterConfiguration(f, other);
        QTemporaryDir dir;
        const QString trace = dir.filePath(QStringLiteral("trace.txt"));
        QVERIFY(f.backend->setTraceFile(trace));
        auto* memoLog = f.find<LogView>("Memo_Log");
        const Dialog dialog(f);
        QVERIFY(f.waitConnected());

        // The replies are handed over only once the event loop runs again, so
        // both requests are out before the first reply is handled.
        f.find<QAbstractButton>("BtnLesen")->click();
        // Lets the first operation use up two ticks, so that a restart can be told from a dialog
        // that simply runs on.
        f.timers.advance(2 * TForm2::TickMs);
        QCOMPARE(dialog.window->tickCount(), 2);
        f.find<QAbstractButton>("BtnLesen")->click();
        // The second click starts the time-out from zero again, so the later request gets its full
        // time.
        QCOMPARE(dialog.window->tickCount(), 0);
        QCOMPARE(dialog.bar->value(), 0);
        QCOMPARE(traffic::traced(trace, QStringLiteral("->")).size(), 2);

        // Waits for both replies, not just for the dialog to close, since the dialog may already
        // be gone after the first one.
        QTRY_COMPARE_WITH_TIMEOUT(traffic::memoLines(memoLog).count(QStringLiteral("Config lesen empfangen")),
                                  2, 30000);
        QVERIFY(!dialog.window->isVisible());
        // Handling the same configuration twice must give the same result as handling it once.
        QCOMPARE(protocol::configFieldsFromSettings(f.form->settings(), f.form->rules()).fields, other);
        QVERIFY(f.form->polling().livePolling());
    }

    // Builds the same seven failures for reading and for writing. The expected log of the first
    // four grows with each check the reply passes: a wrong version, for example, is logged only
    // after length and device type were found right.
    void failedReplyChangesNothing_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QStringList>("logged");
        QTest::addColumn<QString>("dialogText");

        const QString length = QStringLiteral("Länge OK");
        const QString type = QStringLiteral("Gerätetyp OK");
        const QString version = QStringLiteral("Version OK");
        // Shared by the error reply and the unknown error; the dialog tells the user the same in
        // both cases, and only the log differs.
        const QString again = QStringLiteral("Kommunikationsfehler\nBitte die Konfiguration erneut senden.");
        for (const bool read : {true, false}) {
            const QString first =
                read ? QStringLiteral("Config lesen empfangen") : QStringLiteral("Config Senden empfangen");
            const char* op = read ? "Lesen" : "Schreiben";

            // What the transmitter answers with a correct CRC, then with both CRC bytes inverted.
            sim::VirtualTransmitter t;
            // A private transmitter answers the request here, so the expected CRC values come from
            // a real reply instead of being fixed numbers.
            QByteArray request = protocol::configReadRequest();
            // Must match what the test itself puts into its transmitter, or the CRC worked out
            // here would belong to another configuration.
            if (read)
                t.setConfiguration(otherConfiguration());
            else
                request = protocol::buildConfigWriteRequest(sim::VirtualTransmitter::startupConfiguration());
            protocol::TUsbReport bad =
                t.handle(protocol::TUsbReport::fromSendBuffer(request), 0).front().report;
            // Read before the bytes are spoilt, so it holds the CRC the window works out for
            // itself.
            const quint16 expected = bad.u16(protocol::ConfigReplyCrcLow);
            // Inverting each byte changes all its bits: 0x1234, for example, would become 0xEDCB,
            // so the two values in the message can never be equal.
            bad[protocol::ConfigReplyCrcLow] ^= 0xFF;
            bad[protocol::ConfigReplyCrcHigh] ^= 0xFF;
            const quint16 received = bad.u16(protocol::ConfigReplyCrcLow);

            QTest::addRow("%s, wrong length", op)
                << read << int(Fault::WrongLength)
                << QStringList{first, QStringLiteral("Länge NOK: Erwartet 37, empfangen: 38")}
                << QStringLiteral("Länge nicht OK, Erwartet 37, empfangen: 38");
            QTest::addRow("%s, wrong device type", op)
                << read << int(Fault::WrongDeviceType)
                << QStringList{first, length, QStringLiteral("Gerätetyp NOK")}
                << QStringLiteral("Falsche Messzelle.");
            QTest::addRow("%s, wrong version", op)
                << read << int(Fault::WrongVersion)
                << QStringList{first, length, type, QStringLiteral("Version NOK")}
                << QStringLiteral("Versionskonflikt.");
            // The last check in the row, so the three before it must be logged as passed. The log
            // then gives both CRC values and the bytes concerned.
            QTest::addRow("%s, bad CRC", op)
                << read << int(Fault::BadCrc)
                << QStringList{first,
                               length,
                               type,
                               version,
                               QStringLiteral("!!! CRC Fehler !!!"),
                               QStringLiteral("CRC Soll: ") + hexdump::hex4(expected),
                               QStringLiteral("CRC Empfangen: ") + hexdump::hex4(received),
                               QStringLiteral("HEXS:") +
                                   QString::fromLatin1(bad.slice(4, 58).toHex().toUpper())}
                << QStringLiteral("CRC Fehler. \nErwartet: %1\nEmpfangen: %2")
                       .arg(hexdump::hex4(expected), hexdump::hex4(received));
            // An error reply ends the handling before the length check, so not even the line
            // announcing the received configuration is logged.
            QTest::addRow("%s, error reply", op)
                << read << int(Fault::ErrorReply) << QStringList{QStringLiteral("Kommunikationsfehler")}
                << again;
            QTest::addRow("%s, unknown error", op)
                << read << int(Fault::UnknownError) << QStringList{QStringLiteral("Fehler unbekannt")}
                << again;
            QTest::addRow("%s, CRC error at the transmitter", op)
                << read << int(Fault::ReceiverCrc)
                << QStringList{QStringLiteral("Übertragungsproblem / CRC Fehler auf der Empfängerseite")}
                << QStringLiteral("CRC Fehler bei der KSD.\nBitte die Konfiguration erneut senden.");
        }
    }
    void failedReplyChangesNothing()
    {
        QFETCH(bool, read);
        QFETCH(int, fault);
        QFETCH(QStringList, logged);
        QFETCH(QString, dialogText);

        AppFixture f;
        // A read must offer something different from the window's settings, otherwise a
        // configuration taken over by mistake would go unnoticed.
        if (read)
            setTransmitterConfiguration(f, otherConfiguration());
        // Set before the connection, so that the first reply to the click is already the faulty
        // one.
        f.backend->setFault(static_cast<Fault>(fault));
        auto* memoLog = f.find<LogView>("Memo_Log");
        const Dialog dialog(f);
        QVERIFY(f.waitConnected());
        QVERIFY(f.form->polling().livePolling());
        // Taken after connecting, so that the later comparison covers the transfer alone.
        const QList<QVariant> before = settingValues(f.form->settings());

        f.find<QAbstractButton>(read ? "BtnLesen" : "BtnSchreiben")->click();
        // The error text becoming visible is the sign that the reply has been handled; unlike
        // after a success, the dialog stays open.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.log->isHidden(), 30000);
        QCOMPARE(traffic::afterLastReply(memoLog), logged);
        QCOMPARE(dialog.log->toPlainText(), dialogText);
        // The label keeps naming the operation, and the reason for the failure is given only in
        // the text field.
        QCOMPARE(dialog.label->text(),
                 read ? QStringLiteral("Lese Konfiguration") : QStringLiteral("Schreibe Konfiguration"));
        QVERIFY(dialog.window->isVisible());
        QVERIFY(!dialog.window->isRunning());
        QCOMPARE(settingValues(f.form->settings()), before);
        QVERIFY(!f.form->polling().livePolling());
        // The polling timer is checked as well as the flag, since a timer left running could still
        // send requests.
        QVERIFY(!f.form->polling().getTimer().isActive());

        // "Schließen" only hides the dialog; polling waits for the user.
        dialog.close->click();
        QVERIFY(!dialog.window->isVisible());
        QVERIFY(!f.form->polling().livePolling());
    }

    void noReplyTimesOut()
    {
        AppFixture f;
        const protocol::ConfigFields other = otherConfiguration();
        setTransmitterConfiguration(f, other);
        // The request goes out as usual but is never answered, so only the dialog's own clock can
        // end the operation.
        f.backend->setFault(Fault::NoReply);
        auto* memoLog = f.find<LogView>("Memo_Log");
        const Dialog dialog(f);
        QString textAtFullBar;
        // Catches the label at the moment the bar becomes full. Reading it after the timers have
        // moved on could miss a time-out text that came one tick too early.
        connect(dialog.bar, &QProgressBar::valueChanged, dialog.bar, [&](int value) {
            if (value == TForm2::Ticks)
                textAtFullBar = dialog.label->text();
        });
        QVERIFY(f.waitConnected());

        f.find<QAbstractButton>("BtnSchreiben")->click();
        // The bar is full at the 30th tick with the operation text still shown;
        // the time-out comes one tick later.
        f.timers.advance(TForm2::Ticks * TForm2::TickMs);
        QCOMPARE(dialog.label->text(), QStringLiteral("Schreibe Konfiguration"));
        QVERIFY(dialog.window->isRunning());
        f.timers.advance(TForm2::TickMs);
        QCOMPARE(dialog.label->text(), QStringLiteral("Die Zeit ist abgelaufen. Verbindungsproblem."));
        QCOMPARE(textAtFullBar, QStringLiteral("Schreibe Konfiguration"));
        // The tick that reports the time-out leaves the bar at its maximum.
        QCOMPARE(dialog.bar->value(), 30);
        QVERIFY(!dialog.window->isRunning());
        QVERIFY(dialog.window->isVisible());
        // After a time-out the message is in the label and the text field stays hidden, which sets
        // it apart from a failed reply.
        QVERIFY(dialog.log->isHidden());
        QVERIFY(!f.form->polling().livePolling());
        // Nothing but the request was logged, and nothing was stored.
        const QStringList logged = traffic::memoLines(memoLog);
        // The same ten lines as for a successful write before its answer, so no reply has been
        // logged.
        QCOMPARE(logged.size(), 1 + 8 + 1);
        QCOMPARE(logged.first(), QStringLiteral("Sende Config:"));
        // The write must not have reached the stored configuration, which is still the one set at
        // the start.
        QCOMPARE(transmitterConfiguration(f), other);
    }

    void lateReplyStillFillsTheControls()
    {
        AppFixture f;
        const protocol::ConfigFields other = otherConfiguration();
        setTransmitterConfiguration(f, other);
        f.backend->setFault(Fault::Delayed, 50);
        const Dialog dialog(f);
        QVERIFY(f.waitConnected());
        // Kept to show that the time-out alone changes no setting.
        const QList<QVariant> before = settingValues(f.form->settings());

        // The dialog's time passes before the event loop can hand the reply over.
        f.find<QAbstractButton>("BtnLesen")->click();
        // One tick more than the bar has, which is what it takes to reach the time-out. Nothing
        // runs the event loop here, so the reply cannot get in first.
        f.timers.advance((TForm2::Ticks + 1) * TForm2::TickMs);
        QCOMPARE(dialog.label->text(), QStringLiteral("Die Zeit ist abgelaufen. Verbindungsproblem."));
        QVERIFY(dialog.window->isVisible());
        QCOMPARE(settingValues(f.form->settings()), before);

        // The reply is accepted although the time has run out: it closes the dialog that still
        // shows the time-out text.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.window->isVisible(), 30000);
        QCOMPARE(protocol::configFieldsFromSettings(f.form->settings(), f.form->rules()).fields, other);
        // The late success also brings polling back, just as one in time does.
        QVERIFY(f.form->polling().livePolling());
    }

    void buttonsDoNothingWhileDisconnected_data()
    {
        QTest::addColumn<QString>("button");
        // The two transfer buttons and the five service buttons, each in a row of its own, so a
        // failure names the button.
        for (const char* name : {"BtnLesen", "BtnSchreiben", "BtnGetVersion", "BtnSetFreQ1", "BtnSetFreQ2",
                                 "BtnMesswert", "BtnMesswert2"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void buttonsDoNothingWhileDisconnected()
    {
        QFETCH(QString, button);
        AppFixture f(StoredPreferences{}, false);
        QTemporaryDir dir;
        const QString trace = dir.filePath(QStringLiteral("trace.txt"));
        QVERIFY(f.backend->setTraceFile(trace));
        // Put there so that a read which clears the file name before checking the connection would
        // be caught.
        f.form->statusPanel(1)->setText(QStringLiteral("anlage.vek"));
        auto* memoLog = f.find<LogView>("Memo_Log");
        const QString logBefore = memoLog->toPlainText();
        const QList<QVariant> settingsBefore = settingValues(f.form->settings());
        QStringList refusals;
        // Replaces the message box, so a refusal would be recorded here instead of stopping the
        // test with an open dialog.
        f.form->transfer()->setPrompts(std::make_unique<RecordingTransferPrompts>(refusals));

        f.form->findChild<QAbstractButton*>(button)->click();
        QCOMPARE(memoLog->toPlainText(), logBefore);
        QVERIFY(!f.form->form2()->isVisible());
        // Being disconnected is no refusal: the user gets no message through the prompts, and no
        // message box may appear either.
        QVERIFY(refusals.isEmpty());
        QVERIFY(f.form->findChildren<QMessageBox*>().isEmpty());
        QCOMPARE(f.form->statusPanel(1)->text(), QStringLiteral("anlage.vek"));
        // Polling is left on, so it can carry on once there is a connection.
        QVERIFY(f.form->polling().livePolling());
        QCOMPARE(settingValues(f.form->settings()), settingsBefore);
        // The strongest check comes from the trace: not one report was sent.
        QVERIFY(traffic::traced(trace, QStringLiteral("->")).isEmpty());
    }

    // A setting the transmitter cannot keep as the window shows it.
    void settingThatCannotBeSentIsNotSent_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("a delay that is no whole second") << "delay" << QStringList{"Optokoppler 2", "300"};
        // What a file with "Messbereich=-1" leaves; it would go out as 0xFF.
        QTest::newRow("an empty range list") << "range" << QStringList{"Messbereich: nichts ausgewählt"};
    }
    void settingThatCannotBeSentIsNotSent()
    {
        QFETCH(QString, setting);
        QFETCH(QStringList, named);
        AppFixture f;
        QTemporaryDir dir;
        const QString trace = dir.filePath(QStringLiteral("trace.txt"));
        QVERIFY(f.backend->setTraceFile(trace));
        auto* memoLog = f.find<LogView>("Memo_Log");
        QVERIFY(f.waitConnected());
        // The value is set in the settings or the rules directly, not through a control that might
        // correct it first.
        if (setting == QLatin1String("delay"))
            f.form->settings().setText(SettingId::edit_relais_verz_ein2, QStringLiteral("300"));
        else
            f.form->rules().selectRange(-1);
        // The change may have switched polling off. It is turned on again, so that the check after
        // the click can see the click itself stop it.
        if (!f.form->polling().livePolling())
            f.form->polling().SB_AutogetClick();
        QVERIFY(f.form->polling().livePolling());
        // The transmitter's state and the number of reports sent so far are noted right before the
        // click, because polling may already have sent some.
        const protocol::ConfigFields stored = transmitterConfiguration(f);
        const qsizetype sentBefore = traffic::traced(trace, QStringLiteral("->")).size();

        QStringList refusals;
        f.form->transfer()->setPrompts(std::make_unique<RecordingTransferPrompts>(refusals));
        f.find<QAbstractButton>("BtnSchreiben")->click();
        // One message only, even though the conversion behind it covers the whole configuration.
        QCOMPARE(refusals.size(), 1);
        for (const QString& part : named)
            QVERIFY2(refusals.first().contains(part), qPrintable(refusals.first()));
        QVERIFY(refusals.first().contains(QStringLiteral("nichts gesendet")));
        // An unchanged count means that the refusal came before anything went out.
        QCOMPARE(traffic::traced(trace, QStringLiteral("->")).size(), sentBefore);
        // The log is empty and the dialog stays closed, so the transfer never got as far as
        // showing a request.
        QVERIFY(memoLog->toPlainText().isEmpty());
        QVERIFY(!f.form->form2()->isVisible());
        // Polling stays off after a refusal, in contrast to the click without a connection, which
        // leaves it running.
        QVERIFY(!f.form->polling().livePolling());
        QCOMPARE(transmitterConfiguration(f), stored);
    }

    void serviceRequests_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("spin");
        QTest::addColumn<int>("hertz");
        QTest::addColumn<QString>("request");
        QTest::addColumn<int>("tenthHz");
        // The fixed beginning of the request; the rows append the frequency and a closing 00.
        const QString setFreq = QStringLiteral("42 08 56 45 4B 54 66 ");
        const QString messwert = QStringLiteral("42 07 56 45 4B 4D 00 00 00");
        // Spares each row the conversions to QString, which the column types require. An empty
        // spin means there is no frequency to enter.
        const auto row = [](const char* name, const char* button, const char* spin, int hertz,
                            const QString& request, int tenthHz) {
            QTest::newRow(name) << QString::fromLatin1(button) << QString::fromLatin1(spin) << hertz
                                << request << tenthHz;
        };
        // The frequency goes out in tenths of a hertz, high byte first: 100 Hz is 1000, or 0x03E8,
        // and therefore 03 E8. For 50 Hz it is 500, or 0x01F4.
        row("Set Freq. 1 at 100 Hz", "BtnSetFreQ1", "SpinEditFreq1", 100,
            setFreq + QStringLiteral("03 E8 00"), 1000);
        // Both pages send the same command; only the spin edit differs.
        row("Set Freq. 1 at 50 Hz", "BtnSetFreQ1", "SpinEditFreq1", 50, setFreq + QStringLiteral("01 F4 00"),
            500);
        row("Set Freq. 2 at 50 Hz", "BtnSetFreQ2", "SpinEditFreq2", 50, setFreq + QStringLiteral("01 F4 00"),
            500);
        // The expected -1 says that the transmitter was given no test frequency, so these requests
        // must not set one.
        row("Messwert", "BtnMesswert", "", 0, messwert, -1);
        row("Messwert 2", "BtnMesswert2", "", 0, messwert, -1);
        row("Get Version", "BtnGetVersion", "", 0, QStringLiteral("42 01 76"), -1);
    }
    void serviceRequests()
    {
        QFETCH(QString, button);
        QFETCH(QString, spin);
        QFETCH(int, hertz);
        QFETCH(QString, request);
        QFETCH(int, tenthHz);

        StoredPreferences service;
        // Starts the window in service mode, to which these buttons belong.
        service.intern = prefs::ServiceModeCode;
        AppFixture f(service);
        QTemporaryDir dir;
        const QString trace = dir.filePath(QStringLiteral("trace.txt"));
        QVERIFY(f.backend->setTraceFile(trace));
        auto* memoLog = f.find<LogView>("Memo_Log");
        QVERIFY(f.waitConnected());
        // Only the rows that set a frequency name a spin edit.
        if (!spin.isEmpty())
            f.form->findChild<QSpinBox*>(spin)->setValue(hertz);

        f.form->findChild<QAbstractButton*>(button)->click();
        // The comparison with a list of one covers the number of requests as well as their bytes.
        QCOMPARE(traffic::traced(trace, QStringLiteral("->")), QStringList{paddedReport(request)});
        // The trace shows the answer before the window has necessarily handled it, so a second
        // wait, for the log, follows.
        QTRY_COMPARE_WITH_TIMEOUT(traffic::traced(trace, QStringLiteral("<-")).size(), 1, 30000);
        // The answer is only dumped: "X", the dump whose first line shows the
        // answer's first eight bytes, and nothing else.
        QTRY_VERIFY_WITH_TIMEOUT(traffic::memoLines(memoLog).contains(QStringLiteral("X")), 30000);
        const QStringList logged = traffic::memoLines(memoLog);
        // Searched from the end, so that the dump belongs to the latest answer. The size check
        // then shows that nothing follows the dump.
        const qsizetype x = logged.lastIndexOf(QStringLiteral("X"));
        QCOMPARE(logged.size(), x + 1 + traffic::ReplyDumpLines);
        const QString answer = traffic::traced(trace, QStringLiteral("<-")).first();
        // Eight bytes take two digits each with seven spaces between them, 8 * 3 - 1 = 23
        // characters; the dump line begins with a space of its own.
        QVERIFY2(logged.at(x + 1).startsWith(QLatin1Char(' ') + answer.left(8 * 3 - 1)),
                 qPrintable(logged.at(x + 1)));
        QVERIFY(!f.form->form2()->isVisible());
        // A service request switches polling off and does not bring it back after the answer,
        // unlike a successful read or write.
        QVERIFY(!f.form->polling().livePolling());
        int testFrequency = 0;
        f.backend->withTransmitter(
            [&testFrequency](sim::VirtualTransmitter& t) { testFrequency = t.testFrequencyTenthHz(); });
        // Asks the transmitter itself, which shows that the frequency was understood and not
        // merely sent: 50 Hz must arrive as 500.
        QCOMPARE(testFrequency, tenthHz);
    }
};

KSD_REGISTER_TEST(TestTransfer);
#include "tst_transfer.moc"
