// The range panels in the main window: what measurement replies, settings
// changes, a language switch and a larger window do to the pictures shown.
#include "AppFixture.h"
#include "PaintedRegion.h"
#include "RangePanels.h"
#include "TestRegistry.h"
#include "graphics/PanelGeometry.h"
#include "graphics/RangeDescription.h"
#include "graphics/RangePanelLayout.h"
#include "graphics/RangePanelPainter.h"
#include "protocol/SettingsFrame.h"

#include <QTabWidget>
#include <QTest>
#include <QTranslator>

using config::SettingId;

namespace {

// Feeds the main window hand-built measurement replies, settings changes, a language switch and a
// resize, and reads the outcome back from grabbed pixels, painted regions and accessible
// descriptions. measurementReply() builds a reply that fits the form's present configuration,
// receive() passes it straight to the form's receive handler, and needleAt() then looks for the
// needle where the graphics geometry functions put it. A reply has to be built from the form that
// will receive it, because two of its bytes come from that form's settings. Needle positions
// depend on the panel's size and hold only until the next resize.
const QColor Black(Qt::black);
const QColor White(Qt::white);
// needleAt() recognises a needle by this colour alone, so one drawn in red for a value above full
// scale would not count as found.
const QColor Yellow(255, 255, 0);

// The header values of a reply the window accepts. The failure test changes one of them at a time,
// so a rejection can be put down to that value.
struct Reply {
    int length = 29;
    int type = 3;
    int version = 1;
    bool sameConfiguration = true;
};

// A measurement reply with 25,0 °C and 2.500,000 µS for the window's configuration.
QByteArray measurementReply(TForm1& form, const Reply& r = {})
{
    // The frame the window would send for its present settings supplies bytes 6 and 7 of the
    // reply. This is how the reply claims to belong to the same configuration.
    const auto frame = protocol::BuildConfigFrame(form.settings(), form.rules(), {});
    QByteArray reply(64, '\0');
    reply[0] = 'C';
    reply[1] = static_cast<char>(r.length);
    reply[2] = static_cast<char>(r.type);
    reply[3] = 'M';
    reply[4] = static_cast<char>(r.version);
    reply[6] = frame.sendBuffer.at(1 + 35);
    // XOR with 0x5A alters the byte whatever its value, so the mismatch can never come out equal
    // by chance; XOR with 0 leaves it as it is.
    reply[7] = static_cast<char>(frame.sendBuffer.at(1 + 36) ^ (r.sameConfiguration ? 0 : 0x5A));
    reply[14] = static_cast<char>(250); // 25,0 °C
    // In nanosiemens, lowest byte first: 2500000 is 0x002625A0, so bytes 20 to 23 become A0 25 26
    // 00.
    const quint32 lf = 2500000;
    for (int i = 0; i < 4; ++i)
        reply[20 + i] = static_cast<char>((lf >> (8 * i)) & 0xFF);
    return reply;
}

// The same reply with another compensated conductivity.
QByteArray withConductivity(QByteArray reply, quint32 nanosiemens)
{
    // Only these four bytes change, so header and temperature stay those of an accepted reply.
    // 7000000, for example, is 0x006ACFC0 and goes in as C0 CF 6A 00.
    for (int i = 0; i < 4; ++i)
        reply[20 + i] = static_cast<char>((nanosiemens >> (8 * i)) & 0xFF);
    return reply;
}

// Hands the bytes over in a direct call, without the event loop, so the tests can look at the
// needles right afterwards.
void receive(TForm1& form, const QByteArray& reply)
{
    form.EasyHID1RecvData(reinterpret_cast<const unsigned char*>(reply.constData()), reply.size());
}

// grab() makes the widget paint itself into a pixmap, so there is no need to wait for a paint
// event on the screen.
QImage shown(QWidget* panel)
{
    return panel->grab().toImage();
}

QColor at(const QImage& image, QPoint p)
{
    return QColor(image.pixel(p));
}

// Where the conductivity needle of 2.500 µS stands on a panel of this size.
int conductivityNeedleX(const QWidget* panel)
{
    // 2500 of 5000 µS is half of full scale, so the needle is expected around the middle.
    const auto g = graphics::PanelGeometry::forSize(panel->size());
    const graphics::LiveMarks marks{{25.0, 2500000}, {5000, QStringLiteral("µS"), 1000}};
    return g.m + graphics::conductivityNeedle(g, marks).x;
}

// Whether a needle shows at x: yellow just above and below the axis.
bool needleAt(QWidget* panel, int x)
{
    // Both pixels have to match, so something yellow on one side of the axis alone is not taken
    // for a needle.
    const auto g = graphics::PanelGeometry::forSize(panel->size());
    const QImage image = shown(panel);
    return at(image, QPoint(x, g.y0 - 2)) == Yellow && at(image, QPoint(x, g.y0 + 2)) == Yellow;
}

// Knows just the two labels under test. For other texts it returns a null string, on which Qt
// tries the next translator and in the end shows the source text.
class LabelTranslator : public QTranslator {
public:
    // A QTranslator without a loaded file calls itself empty, and installTranslator() then reports
    // failure and announces no language change.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QByteArray(context) != "rs")
            return {};
        if (QByteArray(source) == "Optokoppler")
            return QStringLiteral("Optocoupler");
        if (QByteArray(source) == "Frequenz auf Optokoppler")
            return QStringLiteral("Frequency on optocoupler");
        return {};
    }
};

} // namespace

class TestRangePanels : public QObject {
    Q_OBJECT
private slots:
    // Looks at the same column before and after one reply, so the needle found there must have
    // come from that reply.
    void replyDrawsNeedles()
    {
        AppFixture f(StoredPreferences{}, false);
        f.form->show();
        auto* lf = f.find<QWidget>("Panel_LF");
        auto* temp = f.find<QWidget>("Panel_Temperatur");
        const int x = conductivityNeedleX(lf);
        QVERIFY(!needleAt(lf, x));

        // The description built without a reading: the panel must carry it before the reply and
        // something else after it.
        const QString bare = graphics::describeRangePanel(graphics::Panel::Conductivity,
                                                          f.form->rangePanels().scene(), std::nullopt);
        QCOMPARE(lf->accessibleDescription(), bare);
        receive(*f.form, measurementReply(*f.form));
        QVERIFY(f.form->rangePanels().hasNeedles());
        QVERIFY(needleAt(lf, x));
        QVERIFY(needleAt(lf, x)); // a repaint keeps them
        // In words too, the panel now names the readings.
        QVERIFY(lf->accessibleDescription() != bare);

        f.find<QTabWidget>("PageControl2")->setCurrentIndex(1);
        const auto g = graphics::PanelGeometry::forSize(temp->size());
        // Dividing by 100 gives the pixels for one degree, so 25,0 °C lies a quarter of the way
        // along the scale.
        QVERIFY(needleAt(temp, g.m + graphics::scaleOffset(25.0, g.L / 100.0)));
    }

    // A panel out of sight is put in words when it comes into sight, with the
    // readings that came while it was hidden.
    void hiddenPanelDescribedWhenShown()
    {
        AppFixture f(StoredPreferences{}, false);
        f.form->show();
        auto* temp = f.find<QWidget>("Panel_Temperatur");
        QVERIFY(!temp->isVisible());
        const QString bare = graphics::describeRangePanel(graphics::Panel::Temperature,
                                                          f.form->rangePanels().scene(), std::nullopt);
        receive(*f.form, measurementReply(*f.form));
        QVERIFY(f.form->rangePanels().hasNeedles());
        f.find<QTabWidget>("PageControl2")->setCurrentIndex(1);
        QVERIFY(temp->isVisible());
        // An empty text would also differ from the bare one, so it is ruled out first.
        QVERIFY(!temp->accessibleDescription().isEmpty());
        QVERIFY(temp->accessibleDescription() != bare);
    }

    // A reading puts back the picture under the old needle and draws the new
    // one: only those areas are painted, and the panel then shows what a
    // complete drawing with the new needle shows.
    void readingRepaintsOnlyTheNeedles_data()
    {
        // The casts in the rows matter: a value must have exactly the type of its column, and a
        // plain 7000000 would be an int.
        QTest::addColumn<quint32>("nanosiemens");
        QTest::newRow("further up the scale") << quint32(3100000);
        QTest::newRow("above full scale, red") << quint32(7000000);
        QTest::newRow("at zero") << quint32(0);
    }
    void readingRepaintsOnlyTheNeedles()
    {
        QFETCH(quint32, nanosiemens);
        AppFixture f(StoredPreferences{}, false);
        f.form->show();
        // Paint events arrive only once the window is exposed; without this wait the painted
        // region could stay empty.
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        auto* lf = f.find<QWidget>("Panel_LF");
        receive(*f.form, measurementReply(*f.form));
        // Finishes the painting for the first reading, so that only the second one is recorded
        // below.
        QCoreApplication::processEvents();

        PaintedRegion painted(lf);
        receive(*f.form, withConductivity(measurementReply(*f.form), nanosiemens));
        QTRY_VERIFY(!painted.region.isEmpty());
        QCoreApplication::processEvents();
        // Two narrow needle areas stay well under half the panel, while a complete repaint would
        // exceed it.
        QVERIFY2(painted.area() < qint64(lf->width()) * lf->height() / 2,
                 qPrintable(QStringLiteral("painted %1 of %2 pixels")
                                .arg(painted.area())
                                .arg(qint64(lf->width()) * lf->height())));
        const auto g = graphics::PanelGeometry::forSize(lf->size());
        const graphics::LiveMarks marks{{25.0, double(nanosiemens)}, {5000, QStringLiteral("µS"), 1000}};
        // The new and the old position must both be painted; if the old one were left out, the
        // previous needle would remain standing beside the new one.
        QVERIFY(painted.region.contains(QPoint(g.m + graphics::conductivityNeedle(g, marks).x, g.y0)));
        QVERIFY(painted.region.contains(QPoint(conductivityNeedleX(lf), g.y0)));

        // The reference is drawn in one go with the panel's own size, pixel ratio, scene and font,
        // so any trace of the old needle shows up as a difference.
        const QImage expected =
            graphics::renderRangePanel(lf->size(), lf->devicePixelRatioF(), graphics::Panel::Conductivity,
                                       f.form->rangePanels().scene(), marks, lf->font());
        // Comparing two QImages also compares their formats, so both are brought to the same one
        // first.
        QCOMPARE(shown(lf).convertToFormat(QImage::Format_RGB32),
                 expected.convertToFormat(QImage::Format_RGB32));
    }

    void failedReplyLeavesNoNeedles_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("sameConfiguration");
        // Each row spoils one value of an otherwise acceptable reply.
        QTest::newRow("length 28") << 28 << 3 << 1 << true;
        QTest::newRow("device type") << 29 << 4 << 1 << true;
        QTest::newRow("version") << 29 << 3 << 2 << true;
        QTest::newRow("other configuration") << 29 << 3 << 1 << false;
    }
    void failedReplyLeavesNoNeedles()
    {
        QFETCH(int, length);
        QFETCH(int, type);
        QFETCH(int, version);
        QFETCH(bool, sameConfiguration);
        AppFixture f(StoredPreferences{}, false);
        f.form->show();
        auto* lf = f.find<QWidget>("Panel_LF");
        // A good reply comes first, so that there is a needle for the failed one to take away.
        receive(*f.form, measurementReply(*f.form));
        QVERIFY(needleAt(lf, conductivityNeedleX(lf)));

        receive(*f.form, measurementReply(*f.form, Reply{length, type, version, sameConfiguration}));
        QVERIFY(!f.form->rangePanels().hasNeedles());
        QVERIFY(!needleAt(lf, conductivityNeedleX(lf)));
        QTRY_COMPARE(lf->accessibleDescription(),
                     graphics::describeRangePanel(graphics::Panel::Conductivity,
                                                  f.form->rangePanels().scene(), std::nullopt));
    }

    // A settings change redraws from the new settings and takes the needles away.
    void settingsChangeRedraws()
    {
        AppFixture f(StoredPreferences{}, false);
        f.form->show();
        auto* lf = f.find<QWidget>("Panel_LF");
        receive(*f.form, measurementReply(*f.form));
        QVERIFY(needleAt(lf, conductivityNeedleX(lf)));

        const auto g = graphics::PanelGeometry::forSize(lf->size());
        // 1000 of 5000 µS is a fifth of the scale. Output 1's window starts at 4000 µS until the
        // change below, so this pixel is white at first.
        const QPoint windowStart(g.m + graphics::scaleOffset(1000, g.pixelsPer(5000)), g.y0 - 2 * g.k);
        QCOMPARE(at(shown(lf), windowStart), White);
        f.form->settings().setNumber(SettingId::FloatSpinEdit_relais_min, 1000);
        QVERIFY(!needleAt(lf, conductivityNeedleX(lf)));
        QCOMPARE(at(shown(lf), windowStart), Black);
        // White just left of the edge pins the window's start to the very column that belongs to
        // 1000 µS.
        QCOMPARE(at(shown(lf), windowStart - QPoint(1, 0)), White);
    }

    // The lower page control takes what the window grows by; the settings keep
    // their height and the picture follows the panel.
    void panelsFollowWindowSize()
    {
        AppFixture f(StoredPreferences{}, false);
        f.form->show();
        auto* lf = f.find<QWidget>("Panel_LF");
        auto* settings = f.find<QWidget>("PageControl1");
        const QSize before = lf->size();
        const int settingsHeight = settings->height();

        f.form->resize(1400, 900);
        // The layout may settle only after resize() has returned, so the growth is waited for.
        QTRY_VERIFY(lf->width() > before.width() + 600);
        QTRY_VERIFY(lf->height() > before.height() + 200);
        QCOMPARE(settings->height(), settingsHeight);

        const auto g = graphics::PanelGeometry::forSize(lf->size());
        const QImage image = shown(lf);
        QCOMPARE(image.size(), lf->size());
        // Black at the scale's end and white one column further show that the drawing has followed
        // the panel to its new width and stops where the geometry says.
        QCOMPARE(at(image, QPoint(g.scaleEnd(), g.y0 + g.k)), Black);
        QCOMPARE(at(image, QPoint(g.scaleEnd() + 1, g.y0)), White);
        // Output 1's window, 4000 to 5000 µS, ends on the full-scale tick.
        QCOMPARE(at(image, QPoint(g.scaleEnd() - 1, g.y0 - 2 * g.k + 2)), QColor(0, 158, 224));
    }

    void swatchesInOutputColours()
    {
        AppFixture f(StoredPreferences{}, false);
        // The blue of Panel5 is the colour in which output 1's window is drawn on the range panel.
        for (const auto& [name, colour] :
             {std::pair{"Panel5", QColor(0, 158, 224)}, std::pair{"Panel6", QColor(226, 0, 26)}}) {
            auto* swatch = f.find<QWidget>(name);
            const QImage image = shown(swatch);
            QCOMPARE(at(image, image.rect().center()), colour);
        }
    }

    void labelsFollowLanguage()
    {
        AppFixture f(StoredPreferences{}, false);
        QCOMPARE(f.form->rangePanels().scene().windowLabel, QStringLiteral("Optokoppler"));
        LabelTranslator translator;
        // The translator is active only around SprachwahlChange(). As the checks come after its
        // removal, the scene must have stored the translated texts rather than look them up on
        // each access.
        QCoreApplication::installTranslator(&translator);
        f.form->SprachwahlChange();
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(f.form->rangePanels().scene().windowLabel, QStringLiteral("Optocoupler"));
        QCOMPARE(f.form->rangePanels().scene().pulseLabel, QStringLiteral("Frequency on optocoupler"));
    }
};

KSD_REGISTER_TEST(TestRangePanels);
#include "tst_rangepanels.moc"
