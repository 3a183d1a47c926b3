// Live polling end to end: the real main window and HID component against the
// virtual transmitter, with its drifting readings and its stored configuration.
#include "AppFixture.h"
#include "LivePolling.h"
#include "LogView.h"
#include "TestRegistry.h"
#include "TrafficReading.h"
#include "protocol/Measurement.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;
using config::SettingId;
using sim::Fault;

namespace {

// The match line is followed by the readings, so tests compare it with the first line of the
// detail text or as a prefix ending in a newline. The mismatch line is expected to be the whole
// text.
const QString kMatch = QStringLiteral("CRC Stimmt mit Konfig überein");
const QString kMismatch = QStringLiteral("CRC Stimmt NICHT mit Konfig überein");

// The reports the backend traced in one direction ("->" sent, "<-" received).
QList<protocol::TUsbReport> tracedReports(const QString& path, const QString& direction)
{
    // Keeps the order in which the trace lists the reports, so a caller can take last() as the
    // newest one. Each traced line is hex text and is decoded to bytes first.
    QList<protocol::TUsbReport> reports;
    for (const QString& hex : traffic::traced(path, direction))
        reports << protocol::TUsbReport::fromByteArray(QByteArray::fromHex(hex.toLatin1()));
    return reports;
}

// The live labels, so that a test can tell whether a reply changed them.
struct LiveView {
    // Holds the label texts and the numbers behind them, because a reply could change one without
    // the other. The defaulted comparison is exact even for the doubles, which suits a check that
    // nothing touched them at all.
    QStringList texts;
    double temp = 0;
    double lf = 0;
    bool operator==(const LiveView&) const = default;
};

LiveView liveView(const AppFixture& f)
{
    LiveView view;
    for (const char* name : {"TempLabel", "OhmLabel", "LFLabelUnKomp", "LFLabelKomp", "Label43"})
        view.texts << f.find<QLabel>(name)->text();
    view.temp = f.form->polling().LiveTemp();
    view.lf = f.form->polling().LiveLF();
    return view;
}

// Tells that some reading is on the label, not that a new one has just come in: once true, it says
// nothing about later replies. A test that needs a fresh reading has to compare label texts, as
// readingsLayNothingOutAgain does.
bool readingShown(const AppFixture& f)
{
    return f.find<QLabel>("TempLabel")->text().endsWith(QStringLiteral(" °C"));
}

// Counts the layout requests a widget receives.
class LayoutRequests : public QObject {
public:
    // Counting starts with construction, so requests still pending from earlier changes have to be
    // processed before the counter is created. Otherwise they would be counted as caused by the
    // step under test.
    explicit LayoutRequests(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The comparison adds 1 for a layout request and 0 for other events. Returning false
        // passes the event on, so the widget still lays itself out as it would without the
        // counter.
        count += event->type() == QEvent::LayoutRequest;
        return false;
    }
};

} // namespace

class TestLivePolling : public QObject {
    Q_OBJECT
private slots:
    void matchingConfigurationShowsReadings()
    {
        AppFixture f;
        QTemporaryDir dir;
        const QString trace = dir.filePath(QStringLiteral("trace.txt"));
        // Tracing starts before the wait for the connection, so that the reply behind the first
        // shown reading is in the file.
        QVERIFY(f.backend->setTraceFile(trace));
        QVERIFY(f.waitConnected());
        QVERIFY(f.form->polling().livePolling());

        QVERIFY(f.pollUntil([&] { return readingShown(f); }));
        const QStringList details = f.form->polling().detailText().split(QLatin1Char('\n'));
        QCOMPARE(details.first(), kMatch);
        QVERIFY(f.find<QLabel>("OhmLabel")->text().endsWith(QStringLiteral(" Ohm")));
        QVERIFY(f.find<QLabel>("LFLabelUnKomp")->text().endsWith(QStringLiteral(" µS")));
        QVERIFY(f.find<QLabel>("LFLabelKomp")->text().endsWith(QStringLiteral(" µS")));
        QVERIFY(f.find<QLabel>("Label43")->text().startsWith(QStringLiteral("Int. Shunt: ")));
        QVERIFY(traffic::afterLastReply(f.find<LogView>("Memo_Log"))
                    .last()
                    .startsWith(QStringLiteral("CRC Empfangen: ")));

        // The shown values are the ones of the reply that came in.
        const QList<protocol::TUsbReport> received = tracedReports(trace, QStringLiteral("<-"));
        QVERIFY(!received.isEmpty());
        // The newest traced reply has to be the one on screen. This holds because no event loop
        // runs between the end of pollUntil and the reads below, apart from anything the fixture's
        // helpers do.
        const protocol::TUsbReport& reply = received.last();
        QCOMPARE(reply[protocol::pos::Letter], protocol::letter::Measurement);
        // The reply carries the temperature in tenths of a degree at byte 14, so a raw 253 is
        // shown as 25.3. The conductivity at byte 20 and the resistance at byte 10 are 32-bit
        // values taken over unscaled.
        QCOMPARE(f.form->polling().LiveTemp(), reply.u16(14) / 10.0);
        QCOMPARE(f.form->polling().LiveLF(), double(reply.u32(20)));
        QVERIFY(f.form->polling().LiveTemp() >= 20 && f.form->polling().LiveTemp() <= 30);
        QVERIFY(details.contains(QStringLiteral("Ohm: %1").arg(reply.u32(10))));

        // Any settings change ends polling before the next request.
        f.form->settings().setNumber(SettingId::SE_TK_LIN, 4.0);
        // Checked straight after setNumber, without returning to the event loop: polling, its
        // timer and the button's icon must all be switched off within the call. A deferred stop
        // could let one more request out.
        QVERIFY(!f.form->polling().livePolling());
        QVERIFY(!f.form->polling().getTimer().isActive());
        QVERIFY(f.find<QAbstractButton>("SB_Autoget")->icon().isNull());
    }

    // New readings on the "Live" page lay nothing out again: each label keeps
    // its place and size, so that a reading repaints the labels alone.
    void readingsLayNothingOutAgain()
    {
        AppFixture f;
        auto* page = f.find<QWidget>("TabSheet7");
        f.find<QTabWidget>("PageControl1")->setCurrentWidget(page);
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        QVERIFY(f.waitConnected());
        QVERIFY(f.pollUntil([&] { return readingShown(f); }));
        // Delivers the layout requests left over from showing the window and from the first
        // reading, so that the counter below starts from a settled page.
        QCoreApplication::processEvents();

        auto* ohm = f.find<QLabel>("OhmLabel");
        const QRect place = ohm->geometry();
        LayoutRequests layouts(page);
        const QString before = ohm->text();
        // Waits for a resistance that differs from the one on screen, which the transmitter's
        // drifting values bring sooner or later. A reply with the same text would prove nothing
        // about the layout.
        QVERIFY(f.pollUntil([&] { return ohm->text() != before; }));
        // Layout requests are posted rather than sent, so they reach the counter only once events
        // are processed. Without this step the count could be 0 merely because a request was still
        // queued.
        QCoreApplication::processEvents();
        QCOMPARE(layouts.count, 0);
        QCOMPARE(ohm->geometry(), place);
    }

    // The widest reading each label can show fits it, in the window's font and
    // in a larger one, without the page being laid out again for it.
    void widestReadingsFitTheirLabels_data()
    {
        QTest::addColumn<int>("pointSizeStep");
        QTest::newRow("the window's font") << 0;
        QTest::newRow("a larger font") << 4;
    }
    void widestReadingsFitTheirLabels()
    {
        QFETCH(int, pointSizeStep);
        AppFixture f;
        auto* page = f.find<QWidget>("TabSheet7");
        f.find<QTabWidget>("PageControl1")->setCurrentWidget(page);
        // The font is changed before the window is shown, so the labels get their room in the
        // first layout. Step 0 leaves the window's font untouched.
        if (pointSizeStep) {
            QFont font = f.form->font();
            font.setPointSize(font.pointSize() + pointSizeStep);
            f.form->setFont(font);
        }
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        QCoreApplication::processEvents();

        // Each raw value is the largest its field can hold: 65535 in 16 bits, 4294967295 in 32
        // bits and 255 in 8 bits. The texts come from the protocol's own formatting functions, so
        // a change of format is covered too.
        const QList<std::pair<const char*, QString>> widest{
            {"TempLabel", protocol::temperatureText(0xFFFF)},
            {"OhmLabel", protocol::ohmText(0xFFFFFFFF)},
            {"LFLabelUnKomp", protocol::conductivityText(0xFFFFFFFF)},
            {"LFLabelKomp", protocol::conductivityText(0xFFFFFFFF)},
            {"Label43", protocol::shuntText(0xFF)}};
        LayoutRequests layouts(page);
        for (const auto& [name, text] : widest) {
            auto* label = f.find<QLabel>(name);
            const QSize before = label->size();
            label->setText(text);
            QCoreApplication::processEvents();
            // The size hint follows the new text at once, while the width is the room the label
            // really has. Together with the unchanged size below, this shows that the room was
            // reserved beforehand and not gained by growing.
            QVERIFY2(label->width() >= label->sizeHint().width(),
                     qPrintable(QStringLiteral("%1: %2 < %3")
                                    .arg(QLatin1String(name))
                                    .arg(label->width())
                                    .arg(label->sizeHint().width())));
            QCOMPARE(label->size(), before);
        }
        QCOMPARE(layouts.count, 0);
    }

    void mismatchStopsPollingAndOffersToRead()
    {
        AppFixture f;
        // Bound once and read again by the waits below. That works only as long as detailText()
        // returns a reference to the string that polling keeps updating; a copy would never
        // change.
        const QString& details = f.form->polling().detailText();
        QVERIFY(f.waitConnected());
        QStatusBar* bar = f.form->statusBar();
        const auto saysHeld = [bar] {
            return bar->currentMessage().startsWith(QStringLiteral("Messwerte angehalten"));
        };
        // The value makes the window differ from the transmitter, whose own value is 0 as the read
        // at the end shows. Polling already stops on the edit itself, before any reply has been
        // compared.
        f.form->settings().setNumber(SettingId::FSE_ZK, 1.5);
        QVERIFY(!f.form->polling().livePolling());
        // The status bar says why the readings stopped and what brings them back.
        QTRY_VERIFY(saysHeld());
        QVERIFY(bar->currentMessage().contains(QStringLiteral("„Lesen“")));
        const LiveView before = liveView(f);

        // Polling can be switched on again although the configurations still differ. The hint in
        // the status bar has to go at once, and only the next reply finds the mismatch.
        f.form->polling().SB_AutogetClick();
        QVERIFY(!f.find<QAbstractButton>("SB_Autoget")->icon().isNull());
        QCOMPARE(f.find<QAbstractButton>("SB_Autoget")->text(), QStringLiteral("Ein"));
        QVERIFY(bar->currentMessage().isEmpty());
        QVERIFY(f.pollUntil([&] { return details == kMismatch; }));
        QVERIFY(!f.form->polling().livePolling());
        QVERIFY(!f.form->polling().getTimer().isActive());
        QVERIFY(f.find<QAbstractButton>("SB_Autoget")->icon().isNull());
        QCOMPARE(f.find<QAbstractButton>("SB_Autoget")->text(), QStringLiteral("Aus"));
        QTRY_VERIFY(saysHeld());
        QVERIFY(f.form->form3()->isVisible());
        // The mismatching reply carried readings as well, but none of them may reach the labels or
        // the two live values.
        QVERIFY(liveView(f) == before);

        // "Konfig Lesen" reads the transmitter's configuration; polling resumes
        // and the two configurations agree.
        f.form->form3()->findChild<QAbstractButton*>(QStringLiteral("Button2"))->click();
        QVERIFY(!f.form->form3()->isVisible());
        QVERIFY(f.form->form2()->isVisible());
        // form2 stays open while the configuration is read, and its closing marks the end of the
        // transfer. Reading takes many more steps than one poll, hence 30 seconds instead of the 5
        // that QTRY_VERIFY allows.
        QTRY_VERIFY_WITH_TIMEOUT(!f.form->form2()->isVisible(), 30000);
        // The edited 1.5 has been replaced by the transmitter's 0, which is why the next reply can
        // match.
        QCOMPARE(f.form->settings().number(SettingId::FSE_ZK), 0.0);
        QVERIFY(f.form->polling().livePolling());
        QCOMPARE(bar->currentMessage(), QStringLiteral("Konfiguration gelesen"));
        QVERIFY(f.pollUntil([&] { return readingShown(f); }));
        QCOMPARE(details.split(QLatin1Char('\n')).first(), kMatch);
        QVERIFY(!f.form->form3()->isVisible());
    }

    void konfigLesenWhileDisconnectedOnlyCloses()
    {
        AppFixture f(StoredPreferences{}, false);
        f.form->statusPanel(1)->setText(QStringLiteral("anlage.vek"));
        auto* memoLog = f.find<LogView>("Memo_Log");
        f.form->form3()->show();
        const QString logBefore = memoLog->toPlainText();

        f.form->form3()->findChild<QAbstractButton*>(QStringLiteral("Button2"))->click();
        // Only form3 closes. Nothing that belongs to a transfer may happen: form2 stays hidden, no
        // line is logged, and the panel keeps the file name. Live polling remains switched on as
        // well, ready for a connection.
        QVERIFY(!f.form->form3()->isVisible());
        QVERIFY(!f.form->form2()->isVisible());
        QCOMPARE(memoLog->toPlainText(), logBefore);
        QCOMPARE(f.form->statusPanel(1)->text(), QStringLiteral("anlage.vek"));
        QVERIFY(f.form->polling().livePolling());
    }

    // The detail memo shows the last reply's check and readings: in the service
    // view as they come, elsewhere once it is shown.
    void detailMemoShowsTheLastReply_data()
    {
        QTest::addColumn<bool>("service");
        QTest::newRow("service view") << true;
        QTest::newRow("memo hidden") << false;
    }
    void detailMemoShowsTheLastReply()
    {
        QFETCH(bool, service);
        StoredPreferences p;
        if (service)
            p.intern = prefs::ServiceModeCode;
        AppFixture f(p);
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        QVERIFY(f.waitConnected());
        // With the service code stored, the program starts with polling off, so both rows switch
        // it on explicitly.
        f.form->polling().setLivePolling(true);
        f.find<QTabWidget>("PageControl1")->setCurrentWidget(f.find<QWidget>("TabSheet7"));
        auto* memo = f.find<QPlainTextEdit>("Memo3");
        QCOMPARE(memo->isVisible(), service);
        QVERIFY(f.pollUntil([&] { return readingShown(f); }));
        const QString& details = f.form->polling().detailText();
        QVERIFY(details.startsWith(kMatch + QLatin1Char('\n')));
        // Outside the service view the hidden memo must still lag behind the detail text; in the
        // service view the two must already be equal.
        QCOMPARE(memo->toPlainText() == details, service);

        // Showing the memo has to fill it within the call. The comparison follows without
        // processing events, so no new reply can change the detail text in between. In the service
        // row the memo is already visible and up to date.
        memo->show();
        QCOMPARE(memo->toPlainText(), details);
    }

    void autogetTwiceRestoresTheState_data()
    {
        QTest::addColumn<QVariant>("intern");
        QTest::addColumn<bool>("polling");
        // An invalid variant leaves the stored preferences at their defaults, with which polling
        // starts on. The service code makes it start off.
        QTest::newRow("from on") << QVariant() << true;
        QTest::newRow("from off") << QVariant(prefs::ServiceModeCode) << false;
    }
    void autogetTwiceRestoresTheState()
    {
        QFETCH(QVariant, intern);
        QFETCH(bool, polling);
        StoredPreferences p;
        if (intern.isValid())
            p.intern = intern;
        AppFixture f(p);
        QTemporaryDir dir;
        const QString trace = dir.filePath(QStringLiteral("trace.txt"));
        QVERIFY(f.backend->setTraceFile(trace));
        QVERIFY(f.waitConnected());
        auto* autoget = f.find<QAbstractButton>("SB_Autoget");
        QCOMPARE(f.form->polling().livePolling(), polling);
        // The two clicks follow each other without an event loop, so the timer cannot fire in
        // between. An unchanged number of sent reports therefore shows that the click handler
        // itself sends no request.
        const qsizetype sent = tracedReports(trace, QStringLiteral("->")).size();

        autoget->click();
        QCOMPARE(f.form->polling().livePolling(), !polling);
        // The icon is set only while polling is on. After the first click from "on" it must be
        // null, and from "off" it must be there.
        QCOMPARE(autoget->icon().isNull(), polling);
        autoget->click();
        QCOMPARE(f.form->polling().livePolling(), polling);
        QCOMPARE(f.form->polling().getTimer().isActive(), polling);
        QCOMPARE(autoget->icon().isNull(), !polling);
        QCOMPARE(tracedReports(trace, QStringLiteral("->")).size(), sent);
    }

    void measurementHeaderFaultOnlyLogs_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("line");
        // The fault travels through the table as an int and is cast back in the test. Here the
        // reply announces one byte more than the 29 expected.
        QTest::newRow("wrong length")
            << int(Fault::WrongLength) << QStringLiteral("Länge NOK: Erwartet 29, empfangen: 30");
        QTest::newRow("wrong device type") << int(Fault::WrongDeviceType) << QStringLiteral("Gerätetyp NOK");
        QTest::newRow("wrong version") << int(Fault::WrongVersion) << QStringLiteral("Version NOK");
    }
    void measurementHeaderFaultOnlyLogs()
    {
        QFETCH(int, fault);
        QFETCH(QString, line);
        AppFixture f;
        // Set before the connection is awaited, so that even the first reply is faulty. Otherwise
        // a good reading could reach the labels and spoil the comparison with the earlier view.
        f.backend->setFault(static_cast<Fault>(fault));
        auto* memoLog = f.find<LogView>("Memo_Log");
        const LiveView before = liveView(f);
        QVERIFY(f.waitConnected());

        QVERIFY(f.pollUntil([&] { return traffic::memoLines(memoLog).contains(line); }));
        // The list must match exactly: after the faulty header nothing more of the reply is
        // evaluated or logged, so no CRC line follows.
        QCOMPARE(traffic::afterLastReply(memoLog),
                 (QStringList{QStringLiteral("Messdaten empfangen"), line}));
        QVERIFY(liveView(f) == before);
        QVERIFY(!f.form->form3()->isVisible());
        QVERIFY(f.form->polling().livePolling());
        // Unlike a CRC mismatch, a broken header says nothing about the configuration. Polling and
        // its timer go on and form3 stays hidden.
        QVERIFY(f.form->polling().getTimer().isActive());

        // Polling went on: once the transmitter answers properly, values show.
        f.backend->setFault(Fault::None);
        QVERIFY(f.pollUntil([&] { return readingShown(f); }));
    }

    void configurationBeyondTheFrameIsNotCompared()
    {
        // A delay the window cannot send: the transmitter may hold one, and
        // "Lesen" takes it over as it is.
        protocol::ConfigFields stored = sim::VirtualTransmitter::startupConfiguration();
        // Starts from the transmitter's startup configuration and changes only these two delays,
        // so they alone can make the comparison impossible.
        stored.out[0].delayOn = 255;
        stored.out[0].delayOff = 255;
        AppFixture f;
        f.backend->withTransmitter([&stored](sim::VirtualTransmitter& t) { t.setConfiguration(stored); });
        auto* memoLog = f.find<LogView>("Memo_Log");
        const QString& details = f.form->polling().detailText();
        QVERIFY(f.waitConnected());

        f.find<QAbstractButton>("BtnLesen")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!f.form->form2()->isVisible(), 30000);
        QCOMPARE(f.find<QLineEdit>("edit_relais_verz_ein")->text(), QStringLiteral("255"));
        QVERIFY(f.form->polling().livePolling());
        // Taken after the configuration has been read, so that only what later replies do to the
        // labels counts as a change.
        const LiveView before = liveView(f);

        QVERIFY(f.pollUntil(
            [&] { return details.startsWith(QStringLiteral("Konfiguration nicht vergleichbar: ")); }));
        // The message names the output counting from 1, so out[0] appears as 1. The same text must
        // also stand in the log as a line of its own.
        QVERIFY2(details.contains(QStringLiteral("Optokoppler 1")), qPrintable(details));
        QVERIFY(traffic::memoLines(memoLog).contains(details));
        QVERIFY(liveView(f) == before);
        QVERIFY(!f.form->form3()->isVisible());
        QVERIFY(f.form->polling().livePolling());

        // Receiving goes on with the next reply.
        const auto replies = [memoLog] {
            return traffic::memoLines(memoLog).count(QStringLiteral("Messdaten empfangen"));
        };
        const qsizetype seen = replies();
        // A second reply must arrive and end the same way. This shows that an impossible
        // comparison, unlike a mismatch, neither stops polling nor blocks reception.
        QVERIFY(f.pollUntil([&] { return replies() > seen; }));
        QVERIFY(details.startsWith(QStringLiteral("Konfiguration nicht vergleichbar: ")));
        QVERIFY(liveView(f) == before);
    }
};

KSD_REGISTER_TEST(TestLivePolling);
#include "tst_livepolling.moc"
