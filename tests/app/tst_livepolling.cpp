// Live polling end to end: the real main window and HID component against the
// virtual transmitter, with its drifting readings and its stored configuration.
#include "AppFixture.h"
#include "LivePolling.h"
#include "LogView.h"
#include "ReadingLabel.h"
#include "TestRegistry.h"
#include "TrafficReading.h"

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

const QString kMatch = QStringLiteral("CRC Stimmt mit Konfig überein");
const QString kMismatch = QStringLiteral("CRC Stimmt NICHT mit Konfig überein");

// The reports the backend traced in one direction ("->" sent, "<-" received).
QList<protocol::TUsbReport> tracedReports(const QString& path, const QString& direction)
{
    QList<protocol::TUsbReport> reports;
    for (const QString& hex : traffic::traced(path, direction))
        reports << protocol::TUsbReport::fromByteArray(QByteArray::fromHex(hex.toLatin1()));
    return reports;
}

// The live labels, so that a test can tell whether a reply changed them.
struct LiveView {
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

bool readingShown(const AppFixture& f)
{
    return f.find<QLabel>("TempLabel")->text().endsWith(QStringLiteral(" °C"));
}

// Counts the layout requests a widget receives.
class LayoutRequests : public QObject {
public:
    explicit LayoutRequests(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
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
        const protocol::TUsbReport& reply = received.last();
        QCOMPARE(reply[protocol::pos::Letter], protocol::letter::Measurement);
        QCOMPARE(f.form->polling().LiveTemp(), reply.u16(14) / 10.0);
        QCOMPARE(f.form->polling().LiveLF(), double(reply.u32(20)));
        QVERIFY(f.form->polling().LiveTemp() >= 20 && f.form->polling().LiveTemp() <= 30);
        QVERIFY(details.contains(QStringLiteral("Ohm: %1").arg(reply.u32(10))));

        // Any settings change ends polling before the next request.
        f.form->settings().setNumber(SettingId::SE_TK_LIN, 4.0);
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
        QCoreApplication::processEvents();

        auto* ohm = f.find<QLabel>("OhmLabel");
        const QRect place = ohm->geometry();
        LayoutRequests layouts(page);
        const QString before = ohm->text();
        QVERIFY(f.pollUntil([&] { return ohm->text() != before; }));
        QCoreApplication::processEvents();
        QCOMPARE(layouts.count, 0);
        QCOMPARE(ohm->geometry(), place);
    }

    // A reading that comes while another page is shown is measured when the
    // "Live" page comes into sight again: every text fits its label there.
    void readingsFromOutOfSightFitWhenShown()
    {
        AppFixture f;
        auto* pages = f.find<QTabWidget>("PageControl1");
        pages->setCurrentWidget(f.find<QWidget>("TabSheet7"));
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        pages->setCurrentWidget(f.find<QWidget>("TabSheet1"));
        QCoreApplication::processEvents();

        const QList<QLabel*> labels{f.find<QLabel>("OhmLabel"), f.find<QLabel>("TempLabel"),
                                    f.find<QLabel>("LFLabelUnKomp"), f.find<QLabel>("LFLabelKomp")};
        // Far wider than any reading the labels were sized for.
        for (QLabel* label : labels)
            readinglabel::show(label, label->text() + QStringLiteral(" 888.888.888.888.888.888.888,8 µS"));
        pages->setCurrentWidget(f.find<QWidget>("TabSheet7"));
        QCoreApplication::processEvents();
        for (QLabel* label : labels)
            QVERIFY2(label->width() >= label->sizeHint().width(),
                     qPrintable(QStringLiteral("%1: %2 < %3")
                                    .arg(label->objectName())
                                    .arg(label->width())
                                    .arg(label->sizeHint().width())));
    }

    // A reading label measures a new text only when it may need another size,
    // yet always ends with the size a full measurement gives: texts that differ
    // in digits only, grow by a digit, change sign or unit, or shrink again.
    void readingLabelSizeFollowsItsText_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("digits only") << QStringList{u"21,4 °C"_s, u"23,9 °C"_s, u"11,1 °C"_s, u"88,8 °C"_s};
        // The same shape; in a font whose digits differ in width, another width.
        QTest::newRow("narrow and wide digits")
            << QStringList{u"111,1 Ohm"_s, u"888,8 Ohm"_s, u"111,1 Ohm"_s};
        QTest::newRow("a digit more and less")
            << QStringList{u"9,9 °C"_s, u"10,0 °C"_s, u"9,8 °C"_s, u"100,0 °C"_s, u"1,0 °C"_s};
        QTest::newRow("sign and unit")
            << QStringList{u"1,234 µS"_s, u"-1,234 µS"_s, u"1,234 Ohm"_s, u"1.234,567 µS"_s, u"1,234 µS"_s};
        QTest::newRow("narrow and wide characters")
            << QStringList{u"111,1 Ohm"_s, u"WWW,W Ohm"_s, u"iii,i Ohm"_s, u"111,1 Ohm"_s};
    }

    void readingLabelSizeFollowsItsText()
    {
        QFETCH(QStringList, texts);
        QWidget window;
        auto* label = new QLabel(texts.first(), &window);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setMinimumWidth(10);
        readinglabel::hold(label);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const QString& text : texts) {
            readinglabel::show(label, text);
            QCOMPARE(label->text(), text);
            const QSize measured(std::max(10, label->sizeHint().width()), label->sizeHint().height());
            QVERIFY2(label->minimumSize() == measured && label->maximumSize() == measured, qPrintable(text));
        }
    }

    // A reading label paints its text itself, pixel for pixel as the
    // selectable label would: in the reading's bold font and in a normal one,
    // in its fitted height and in a taller one, enabled and disabled.
    void readingLabelPaintsAsTheLabelDoes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<int>("extraHeight");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("temperature") << u"23,4 °C"_s << true << 0 << true;
        QTest::newRow("conductivity, taller") << u"1.234,567 µS"_s << true << 7 << true;
        QTest::newRow("resistance, normal font") << u"12.345,6 Ohm"_s << false << 0 << true;
        QTest::newRow("shunt, disabled") << u"Int. Shunt: 3"_s << true << 3 << false;
        QTest::newRow("nothing yet") << u"n/a"_s << true << 1 << true;
    }

    void readingLabelPaintsAsTheLabelDoes()
    {
        QFETCH(QString, text);
        QFETCH(bool, bold);
        QFETCH(int, extraHeight);
        QFETCH(bool, enabled);
        struct OwnPaint : QObject {
            int painted = 0;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (event->type() != QEvent::Paint || !readinglabel::paint(qobject_cast<QLabel*>(watched)))
                    return false;
                ++painted;
                return true;
            }
        } ownPaint;
        QWidget window;
        std::array<QLabel*, 2> labels{new QLabel(&window), new QLabel(&window)};
        for (QLabel* label : labels) {
            QFont font = label->font();
            font.setBold(bold);
            label->setFont(font);
            label->setTextFormat(Qt::PlainText);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            label->setText(text);
            label->resize(label->sizeHint() + QSize(9, extraHeight));
            label->setEnabled(enabled);
        }
        labels[1]->move(0, 50);
        labels[0]->installEventFilter(&ownPaint);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage own = labels[0]->grab().toImage();
        QVERIFY(ownPaint.painted > 0);
        QCOMPARE(own, labels[1]->grab().toImage());

        // The next reading, and then another font: nothing of the text before stays.
        for (QLabel* label : labels)
            label->setText(text + QStringLiteral("7"));
        QCOMPARE(labels[0]->grab().toImage(), labels[1]->grab().toImage());
        for (QLabel* label : labels) {
            QFont font = label->font();
            font.setBold(!bold);
            label->setFont(font);
        }
        QCOMPARE(labels[0]->grab().toImage(), labels[1]->grab().toImage());
    }

    void mismatchStopsPollingAndOffersToRead()
    {
        AppFixture f;
        const QString& details = f.form->polling().detailText();
        QVERIFY(f.waitConnected());
        QStatusBar* bar = f.form->statusBar();
        const auto saysHeld = [bar] {
            return bar->currentMessage().startsWith(QStringLiteral("Messwerte angehalten"));
        };
        f.form->settings().setNumber(SettingId::FSE_ZK, 1.5);
        QVERIFY(!f.form->polling().livePolling());
        // The status bar says why the readings stopped and what brings them back.
        QTRY_VERIFY(saysHeld());
        QVERIFY(bar->currentMessage().contains(QStringLiteral("„Lesen“")));
        const LiveView before = liveView(f);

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
        QVERIFY(liveView(f) == before);

        // "Konfig Lesen" reads the transmitter's configuration; polling resumes
        // and the two configurations agree.
        f.form->form3()->findChild<QAbstractButton*>(QStringLiteral("Button2"))->click();
        QVERIFY(!f.form->form3()->isVisible());
        QVERIFY(f.form->form2()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!f.form->form2()->isVisible(), 30000);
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
        f.form->polling().setLivePolling(true);
        f.find<QTabWidget>("PageControl1")->setCurrentWidget(f.find<QWidget>("TabSheet7"));
        auto* memo = f.find<QPlainTextEdit>("Memo3");
        QCOMPARE(memo->isVisible(), service);
        QVERIFY(f.pollUntil([&] { return readingShown(f); }));
        const QString& details = f.form->polling().detailText();
        QVERIFY(details.startsWith(kMatch + QLatin1Char('\n')));
        QCOMPARE(memo->toPlainText() == details, service);

        memo->show();
        QCOMPARE(memo->toPlainText(), details);
    }

    void autogetTwiceRestoresTheState_data()
    {
        QTest::addColumn<QVariant>("intern");
        QTest::addColumn<bool>("polling");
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
        const qsizetype sent = tracedReports(trace, QStringLiteral("->")).size();

        autoget->click();
        QCOMPARE(f.form->polling().livePolling(), !polling);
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
        f.backend->setFault(static_cast<Fault>(fault));
        auto* memoLog = f.find<LogView>("Memo_Log");
        const LiveView before = liveView(f);
        QVERIFY(f.waitConnected());

        QVERIFY(f.pollUntil([&] { return traffic::memoLines(memoLog).contains(line); }));
        QCOMPARE(traffic::afterLastReply(memoLog),
                 (QStringList{QStringLiteral("Messdaten empfangen"), line}));
        QVERIFY(liveView(f) == before);
        QVERIFY(!f.form->form3()->isVisible());
        QVERIFY(f.form->polling().livePolling());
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
        const LiveView before = liveView(f);

        QVERIFY(f.pollUntil(
            [&] { return details.startsWith(QStringLiteral("Konfiguration nicht vergleichbar: ")); }));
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
        QVERIFY(f.pollUntil([&] { return replies() > seen; }));
        QVERIFY(details.startsWith(QStringLiteral("Konfiguration nicht vergleichbar: ")));
        QVERIFY(liveView(f) == before);
    }
};

KSD_REGISTER_TEST(TestLivePolling);
#include "tst_livepolling.moc"
