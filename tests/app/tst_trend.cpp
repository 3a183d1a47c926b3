// The trend and the recording of the live readings in the real main window,
// against the virtual transmitter: readings kept with the fixture's clock, gaps
// where readings stop, the window "Verlauf", and the CSV file with a failing
// device beneath it.
#include "AppFixture.h"
#include "FailingDevice.h"
#include "FileFaults.h"
#include "LanguageController.h"
#include "LiveTrend.h"
#include "MeasurementRecorder.h"
#include "Mnemonics.h"
#include "PaintedRegion.h"
#include "TestRegistry.h"
#include "TrendChart.h"
#include "TrendWindow.h"
#include "graphics/TrendReduction.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using config::SettingId;
using sim::Fault;

namespace {

// Answers the save dialog and the error message without showing either, so no modal box holds up a
// test. Titles and error texts are collected in the order they came, which lets a test check both
// what was said and how often.
struct RecordingPrompts : SavePrompts {
    // The answer to the next save dialog, given back as it stands; a test sets it before it clicks
    // a button that asks for a name.
    QString nextName;
    QStringList titles;
    QStringList errors;

    QString saveFileName(const QString& title, const QString&, const QString&) override
    {
        titles << title;
        return nextName;
    }
    void error(const QString& text) override { errors << text; }
};

// The main window with its trend wired for checking. The history's signal fills readings, and the
// polling signals drive the counter that tick() waits on, so a test can step the clock reading by
// reading and compare the file, the ring or the chart with what was really kept.
struct TrendFixture : AppFixture {
    // Ownership passes to the recording in the constructor; this plain pointer only lets the tests
    // look inside. A test that installs other prompts has to point it at the new object or leave
    // it alone.
    RecordingPrompts* prompts = new RecordingPrompts;
    QTemporaryDir dir;
    // Copies of the kept readings in order of arrival. Tests clear the list right after a
    // recording starts, so that index 0 belongs to the first line below the header.
    QList<StampedReading> readings;
    int replies = 0; // measurement replies handled, shown or refused

    TrendFixture()
    {
        form->trend().recording().setPrompts(std::unique_ptr<SavePrompts>(prompts));
        QObject::connect(&history(), &ReadingHistory::readingAdded,
                         [this](const StampedReading& reading) { readings << reading; });
        // Accepted and refused replies both count. If only accepted ones did, tick() would run
        // into its time limit whenever the transmitter is made to answer wrongly.
        QObject::connect(&form->polling(), &LivePolling::measurementAccepted, [this] { ++replies; });
        QObject::connect(&form->polling(), &LivePolling::measurementRefused, [this] { ++replies; });
    }

    // Lets polling tick `count` times, each time until its reply is handled.
    bool tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            // Taken before the clock moves, because a reply handled while the timers advance would
            // otherwise be missed and waited for in vain.
            const int before = replies;
            timers.advance(LivePolling::IntervalMs);
            // The reply comes through the event loop, which qWaitFor keeps running. After 10
            // seconds without one the result is false, and the caller's QVERIFY names the place.
            if (!QTest::qWaitFor([&] { return replies > before; }, 10000))
                return false;
        }
        return true;
    }
    ReadingHistory& history() { return form->trend().history(); }
    const graphics::TrendRing& ring() { return history().ring(); }
    const MeasurementRecorder& recorder() { return form->trend().recording().recorder(); }
    QString path(const QString& name) const { return dir.filePath(name); }
    QAbstractButton* recordButton() const { return find<QAbstractButton>("BtnAufzeichnen"); }
    QLabel* recordingLabel() const { return find<QLabel>("LabelAufzeichnung"); }
    // A gap is an entry of its own in the ring. On an empty ring both this and newestIsReading()
    // are false, so neither can stand for the negation of the other.
    bool newestIsBreak() { return !ring().isEmpty() && ring().newest().isBreak(); }
    bool newestIsReading() { return !ring().isEmpty() && !ring().newest().isBreak(); }

    // Goes through the button as a user would and only then asks the trend for its window.
    TrendWindow* openTrendWindow()
    {
        QTest::mouseClick(find<QAbstractButton>("BtnVerlauf"), Qt::LeftButton);
        return form->trend().trendWindow();
    }
};

// A value in thousandths with exactly three decimals and a decimal comma,
// written without the number format, so the file is checked independently.
QString thousandths(quint32 value)
{
    // The remainder is padded to three digits: 2888135 gives "2888,135" and 5 gives "0,005", where
    // an unpadded remainder would read "0,5".
    return QStringLiteral("%1,%2").arg(value / 1000).arg(value % 1000, 3, 10, QLatin1Char('0'));
}

// One decimal needs no padding, since the remainder is a single digit: 253 gives "25,3" and 0
// gives "0,0".
QString tenths(quint32 value)
{
    return QStringLiteral("%1,%2").arg(value / 10).arg(value % 10);
}

// Builds the line a reading should have, apart from the recorder's own code. Qt's ISO format
// writes the offset for times such as the fixture's at +02:00, but "Z" for UTC, so this helper
// does not suit UTC times; the csvLine rows spell out their text for that reason.
QString expectedLine(const StampedReading& r)
{
    const protocol::Measurement& m = r.measurement;
    return r.time.toString(Qt::ISODate) + QLatin1Char(';') + thousandths(m.lfCompensatedNs) +
           QLatin1Char(';') + thousandths(m.lfUncompensatedNs) + QLatin1Char(';') + tenths(m.tempRaw) +
           QLatin1Char(';') + tenths(m.ohmRaw);
}

// The UTF-8 byte order mark, three bytes at the start of the file. The tests cut it off before
// decoding, or it would cling to the first header field and spoil the comparison.
const QByteArray Bom = QByteArrayLiteral("\xEF\xBB\xBF");
// Holds 91 characters but 94 bytes in UTF-8, because both "µ" and the "°" take two bytes each.
// Sizes in bytes must therefore be taken from toUtf8().
const QString Header = QString::fromUtf8(
    "Zeit;Leitwert kompensiert (µS);Leitwert unkompensiert (µS);Temperatur (°C);Widerstand (Ohm)");

} // namespace

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name with
// _data appended. The tests that need a main window build a fixture of their own, so readings and
// recordings do not carry over from one to the next.
class TestTrendWindow : public QObject {
    Q_OBJECT
private slots:
    void csvLine_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<quint32>("compensated");
        QTest::addColumn<quint32>("uncompensated");
        QTest::addColumn<quint16>("temperature");
        QTest::addColumn<quint32>("ohm");
        QTest::addColumn<QString>("line");
        // The offset of 7200 seconds appears as +02:00; 253 tenths become 25,3 and 3445 tenths
        // 344,5.
        QTest::newRow("summer time") << QDateTime(QDate(2024, 5, 14), QTime(9, 30, 5), QTimeZone(7200))
                                     << 2888135u << 2903110u << quint16(253) << 3445u
                                     << "2024-05-14T09:30:05+02:00;2888,135;2903,110;25,3;344,5";
        // An offset of -12600 seconds is -03:30, which checks sign and half hour together.
        // 4294967295 and 65535 are the largest values of their types and must come out undivided
        // by grouping signs.
        QTest::newRow("west of UTC, no thousands separators, largest values")
            << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59), QTimeZone(-12600)) << 4294967295u << 0u
            << quint16(65535) << 123456789u
            << "2024-12-31T23:59:59-03:30;4294967,295;0,000;6553,5;12345678,9";
        // Qt's own ISO text for UTC would end in "Z"; the file is to carry +00:00, so that every
        // line has the same form. The 5 and 50 check the zeros after the comma.
        QTest::newRow("UTC keeps its offset")
            << QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), QTimeZone::utc()) << 5u << 50u << quint16(0) << 0u
            << "2024-01-02T03:04:05+00:00;0,005;0,050;0,0;0,0";
    }
    void csvLine()
    {
        QFETCH(QDateTime, time);
        QFETCH(quint32, compensated);
        QFETCH(quint32, uncompensated);
        QFETCH(quint16, temperature);
        QFETCH(quint32, ohm);
        QFETCH(QString, line);
        protocol::Measurement m;
        m.lfCompensatedNs = compensated;
        m.lfUncompensatedNs = uncompensated;
        m.tempRaw = temperature;
        m.ohmRaw = ohm;
        QCOMPARE(MeasurementRecorder::line(StampedReading{time, m}), line);
    }

    void recordingWritesHeaderAndOneLinePerReply()
    {
        TrendFixture f;
        QVERIFY(f.waitConnected());
        QCOMPARE(mnemonics::stripped(f.recordButton()->text()), QString::fromUtf8("Aufzeichnen…"));
        QCOMPARE(f.recordingLabel()->text(), QString());

        // A name without extension becomes a CSV file.
        f.prompts->nextName = f.path(QStringLiteral("messung"));
        // The click asks the prompts for a name, gets nextName back at once, and the recording is
        // running when the click returns.
        QTest::mouseClick(f.recordButton(), Qt::LeftButton);
        const QString file = f.path(QStringLiteral("messung.csv"));
        QVERIFY(f.recorder().isRecording());
        QCOMPARE(f.recorder().fileName(), file);
        QCOMPARE(mnemonics::stripped(f.recordButton()->text()), QStringLiteral("Aufzeichnung beenden"));
        // Readings kept before the start are not in the file and would shift the comparison of
        // lines further down.
        f.readings.clear();

        QVERIFY(f.tick(3));
        QCOMPARE(f.recorder().lineCount(), 3);
        QCOMPARE(f.recordingLabel()->text(),
                 QString::fromUtf8("Aufzeichnung läuft: messung.csv (Zeilen: 3)"));
        // Each line is in the file as soon as it is counted, not in a buffer.
        {
            // A second handle on the file while the recorder still has it open sees only what has
            // left the recorder's buffers.
            QFile running(file);
            QVERIFY(running.open(QIODevice::ReadOnly));
            // Four line ends: the header's and those of the three readings.
            QCOMPARE(running.readAll().count("\r\n"), 4);
        }
        QTest::mouseClick(f.recordButton(), Qt::LeftButton);
        QVERIFY(!f.recorder().isRecording());
        QCOMPARE(mnemonics::stripped(f.recordButton()->text()), QString::fromUtf8("Aufzeichnen…"));
        QCOMPARE(f.recordingLabel()->text(), QStringLiteral("Aufzeichnung beendet: messung.csv (Zeilen: 3)"));

        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray bytes = csv.readAll();
        QVERIFY(bytes.startsWith(Bom));
        QVERIFY(bytes.endsWith("\r\n"));
        // The text ends with a line end, so split() leaves one empty string behind the last
        // reading.
        const QStringList lines = QString::fromUtf8(bytes.mid(Bom.size())).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 5); // header, three readings, nothing after the last line end
        QCOMPARE(lines[0], Header);
        QCOMPARE(f.readings.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(lines[i + 1], expectedLine(f.readings[i]));
            // The fixture's clock stands between 09:30 and 09:39 during these readings; the first
            // field must show that time together with its offset.
            QVERIFY(lines[i + 1].startsWith(QStringLiteral("2024-05-14T09:3")));
            QVERIFY(lines[i + 1].section(QLatin1Char(';'), 0, 0).endsWith(QStringLiteral("+02:00")));
        }

        // Readings after the end are not written.
        QVERIFY(f.tick());
        // The fourth reading is kept in the history all the same, so the unchanged file size shows
        // that only the writing has stopped.
        QCOMPARE(f.readings.size(), 4);
        QCOMPARE(QFileInfo(file).size(), bytes.size());
    }

    // The message about a failed recording comes up while a reading is being
    // handled. It must not hold up the reader: the readings go on while it
    // shows, each stamped with the time it was handled.
    void readingsGoOnWhileTheRecordingErrorShows()
    {
        TrendFixture f;
        f.form->trend().recording().setPrompts(std::make_unique<DialogSavePrompts>(f.form.get()));
        QVERIFY(f.waitConnected());
        // Searches anew on each call and counts only visible boxes, so a closed one that still
        // exists as a child of the window is not taken for an open one.
        const auto openBox = [&f]() -> QMessageBox* {
            for (QMessageBox* box : f.form->findChildren<QMessageBox*>())
                if (box->isVisible())
                    return box;
            return nullptr;
        };
        // A box that waited for the user would stall the reader and this test
        // with it; closed after a long while, it fails the test instead.
        bool stalled = false;
        // Tied to the main window: once the fixture is gone the callback, which refers to locals
        // of this test, can no longer run.
        QTimer::singleShot(60000, f.form.get(), [&] {
            if (QMessageBox* box = openBox()) {
                stalled = true;
                box->close();
            }
        });
        QByteArray sink;
        // Byte order mark, header and its line end: 3 + 94 + 2 = 99 bytes. With exactly that much
        // room the recording starts, and the first reading's line is the one that fails.
        const int headerBytes = int(Bom.size() + Header.toUtf8().size() + 2);
        // The name serves only for the messages and the label; the bytes go to the device and from
        // there into sink.
        QVERIFY(f.form->trend().recording().startRecording(std::make_unique<FailingDevice>(sink, headerBytes),
                                                           QStringLiteral("E:/stick.csv")));
        QVERIFY(f.tick());
        QVERIFY(!f.recorder().isRecording());
        // The box may come up only after the reply has been handled, so it is waited for rather
        // than expected at once.
        QTRY_VERIFY(openBox());
        QVERIFY(!stalled);
        f.readings.clear();
        for (int i = 0; i < 3; ++i) {
            QVERIFY(f.tick());
            QCOMPARE(f.readings.size(), i + 1);
            // A reader held up by the box would stamp its readings late or not at all; each stamp
            // must equal the clock as it stands after its own tick.
            QCOMPARE(f.readings.last().time, f.now());
        }
        // Still the open box from before the three readings, which shows that they were handled
        // beneath it.
        QVERIFY(openBox());
        QVERIFY(openBox()->text().contains(QStringLiteral("stick.csv")));
        openBox()->close();
    }

    void failingWriteEndsRecordingAndKeepsTheLines()
    {
        TrendFixture f;
        QVERIFY(f.waitConnected());
        QByteArray sink;
        // The 130 bytes added below hold two lines of about 56 bytes, 112 in all, and leave some
        // 18 for the beginning of the third.
        const int headerBytes = int(Bom.size() + Header.toUtf8().size() + 2);
        // Room for the header and two lines of some 56 bytes; the third breaks off.
        auto device = std::make_unique<FailingDevice>(sink, headerBytes + 130);
        QVERIFY(
            f.form->trend().recording().startRecording(std::move(device), QStringLiteral("E:/stick.csv")));
        f.readings.clear();

        // All three ticks succeed although the third line cannot be written: a failing recording
        // does not stop the polling.
        QVERIFY(f.tick(3));
        QVERIFY(!f.recorder().isRecording());
        QCOMPARE(f.prompts->errors.size(), 1);
        const QString& message = f.prompts->errors.first();
        QVERIFY2(message.contains(QStringLiteral("stick.csv")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("kein Speicherplatz")), qPrintable(message));
        // The count stays readable after the recording has ended and covers only lines written
        // whole, so the broken third is left out.
        const qint64 kept = f.recorder().lineCount();
        QCOMPARE(kept, 2);
        // The label shows the file name without its folder, unlike the name handed to
        // startRecording().
        QCOMPARE(f.recordingLabel()->text(),
                 QStringLiteral("Aufzeichnung abgebrochen: stick.csv (Zeilen: 2)"));
        QCOMPARE(mnemonics::stripped(f.recordButton()->text()), QString::fromUtf8("Aufzeichnen…"));

        // The header and the lines written before the failure are all there.
        const QStringList lines = QString::fromUtf8(sink.mid(Bom.size())).split(QStringLiteral("\r\n"));
        QCOMPARE(lines[0], Header);
        QCOMPARE(lines[1], expectedLine(f.readings[0]));
        QCOMPARE(lines[2], expectedLine(f.readings[1]));
        QCOMPARE(lines.size(), 4); // and the start of the third, which the device refused
        // What the device did take of the third line must be its true beginning, not something
        // written over or out of order.
        QVERIFY(expectedLine(f.readings[2]).startsWith(lines[3]));

        // Later readings neither write nor report again.
        QVERIFY(f.tick());
        QCOMPARE(f.readings.size(), 4);
        QCOMPARE(f.prompts->errors.size(), 1);
    }

    // The recording's own file, as "Aufzeichnen…" opens it: a full disk ends
    // the recording after the last whole line, and a file whose lines cannot be
    // handed to the disk (where the system cannot sync) is refused.
    void recordingIntoAFileThatFails_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("disk full") << "size-limit";
        QTest::newRow("lines cannot be synced") << "no-sync";
    }
    void recordingIntoAFileThatFails()
    {
        QFETCH(QString, how);
        TrendFixture f;
        QVERIFY(f.waitConnected());
        if (how == QLatin1String("no-sync")) {
#ifndef Q_OS_LINUX
            QSKIP("needs /dev/null, which cannot be synced");
#endif
            // Opening /dev/null and writing to it both succeed on Linux, so the sync alone can
            // make the start fail. A refused start has to report once and leave no recording
            // behind.
            QVERIFY(!f.form->trend().recording().startRecording(QStringLiteral("/dev/null")));
            QCOMPARE(f.prompts->errors.size(), 1);
            QVERIFY(!f.recorder().isRecording());
            return;
        }
        if (!FileSizeLimit::available())
            QSKIP("needs a file size limit");
        const QString file = f.path(QStringLiteral("messung.csv"));
        const int headerBytes = int(Bom.size() + Header.toUtf8().size() + 2);
        {
            // Room for the header and two lines of some 56 bytes; the third breaks off.
            const FileSizeLimit limit(headerBytes + 130);
            // The start and the three readings run under the size limit; it ends with this block,
            // so the checks below work with the file system as usual.
            QVERIFY(f.form->trend().recording().startRecording(file));
            f.readings.clear();
            QVERIFY(f.tick(3));
        }
        QVERIFY(!f.recorder().isRecording());
        QCOMPARE(f.recorder().lineCount(), 2);
        QCOMPARE(f.prompts->errors.size(), 1);
        QVERIFY2(f.prompts->errors.first().contains(QStringLiteral("messung.csv")),
                 qPrintable(f.prompts->errors.first()));
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QStringList lines =
            QString::fromUtf8(csv.readAll().mid(Bom.size())).split(QStringLiteral("\r\n"));
        // The empty last entry means that the file ends with a whole line. The sink of the failing
        // device keeps the start of its third line, but from a real file the recorder has to
        // remove it again.
        QCOMPARE(lines,
                 (QStringList{Header, expectedLine(f.readings[0]), expectedLine(f.readings[1]), QString()}));
    }

    // Needs no connection, since both attempts end before any reading would be written.
    void recordingThatCannotStart()
    {
        TrendFixture f;
        // A folder that is not there: a message naming the file, nothing created.
        const QString missing = f.path(QStringLiteral("fehlt/messung.csv"));
        QVERIFY(!f.form->trend().recording().startRecording(missing));
        QCOMPARE(f.prompts->errors.size(), 1);
        QVERIFY(f.prompts->errors[0].contains(QStringLiteral("messung.csv")));
        QVERIFY(!QFile::exists(missing));

        // A device that takes nothing: not even the header is written.
        QByteArray sink;
        // Writing the header is part of starting: a device with no room makes startRecording()
        // return false instead of failing later at the first reading.
        QVERIFY(!f.form->trend().recording().startRecording(std::make_unique<FailingDevice>(sink, 0),
                                                            QStringLiteral("voll.csv")));
        QCOMPARE(f.prompts->errors.size(), 2);
        QVERIFY(f.prompts->errors[1].contains(QStringLiteral("voll.csv")));
        QVERIFY(!f.recorder().isRecording());
        // The label stays empty, because a recording that never began has not been broken off
        // either.
        QCOMPARE(f.recordingLabel()->text(), QString());
        QCOMPARE(mnemonics::stripped(f.recordButton()->text()), QString::fromUtf8("Aufzeichnen…"));
    }

    void gapWhereReadingsStop_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::newRow("polling switched off") << "polling";
        QTest::newRow("transmitter unplugged") << "unplugged";
        QTest::newRow("refused reply") << "refused";
    }
    // Each cause must leave a break as the newest entry, by its own route; afterwards one more
    // reading is taken and the reduced trace is checked in the same way for all three.
    void gapWhereReadingsStop()
    {
        QFETCH(QString, cause);
        TrendFixture f;
        QVERIFY(f.waitConnected());
        // Two readings in a row before the gap give the trace a joined pair, which the last check
        // needs.
        QVERIFY(f.tick(2));
        // Each reading carries the clock's time and the reply's values.
        const StampedReading& last = f.readings.last();
        // The reference last points into f.readings, which the next reading may move in memory, so
        // it is used only before the next tick.
        QCOMPARE(f.ring().newest().timeMs, last.time.toMSecsSinceEpoch());
        QCOMPARE(f.ring().newest().timeMs, f.now().toMSecsSinceEpoch());
        // The ring holds floats, so the live value is narrowed in the same way before the two are
        // compared.
        QCOMPARE(f.ring().newest().value(graphics::TrendQuantity::Conductivity),
                 float(f.form->polling().LiveLF()));
        QCOMPARE(f.ring().newest().value(graphics::TrendQuantity::Temperature),
                 float(f.form->polling().LiveTemp()));

        if (cause == QLatin1String("polling")) {
            // The click switches polling over: the first one turns it off and must leave the break
            // at once, without another tick, and the second turns it on again.
            f.form->polling().SB_AutogetClick();
            QVERIFY(f.newestIsBreak());
            f.form->polling().SB_AutogetClick();
        } else if (cause == QLatin1String("unplugged")) {
            f.backend->setPlugged(false);
            // Losing the device is noticed through the event loop and may take a while, hence the
            // longer limit. Polling brings replies again only after the connection is back.
            QTRY_VERIFY_WITH_TIMEOUT(f.newestIsBreak(), 30000);
            f.backend->setPlugged(true);
            QVERIFY(f.waitConnected());
        } else {
            f.backend->setFault(Fault::WrongLength);
            // The refused reply counts in tick(), so this returns true although no reading was
            // kept.
            QVERIFY(f.tick());
            QVERIFY(f.newestIsBreak());
            f.backend->setFault(Fault::None);
        }
        QVERIFY(f.tick());
        QVERIFY(f.newestIsReading());

        // The trend does not join the readings on either side of the gap.
        const qint64 end = f.now().toMSecsSinceEpoch();
        // Covers the minute up to the newest reading; the last argument is two and a half polling
        // intervals.
        const graphics::TrendTraces traces = graphics::reduceTraces(
            f.ring(), graphics::TrendSpan{end - 60000, end, 600, LivePolling::IntervalMs * 5 / 2});
        const auto& trace = traces[0];
        // At least the two readings before the gap and the one after it; connecting may have added
        // more.
        QVERIFY(trace.size() >= 3);
        QVERIFY(!trace.back().joinsPrevious);
        // The counterpart to the check above: a reduction that joined nothing at all would pass
        // that one alone.
        QVERIFY(trace[1].joinsPrevious);
    }

    // Each reading paints the chart once, the refresh tick paints nothing while
    // readings come, and the pointer repaints only where its readout goes.
    void chartIsPaintedOnlyWhenItChanges()
    {
        TrendFixture f;
        QVERIFY(f.waitConnected());
        TrendWindow* window = f.openTrendWindow();
        // A window that is not exposed gets no paint events, and the counts below would stay at
        // zero.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        TrendChart& chart = window->chart();
        window->findChild<QComboBox*>(QStringLiteral("CB_Zeitraum"))->setCurrentIndex(0); // 1 min
        // Opening the window and changing the span cause paints of their own. They are worked off
        // here, before the counting starts.
        QVERIFY(f.tick(4));
        QCoreApplication::processEvents();

        PaintedRegion painted(&chart);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(f.tick(1));
            // Painting follows the reading through the event loop, so it is waited for; the count
            // must then be exactly one higher than before.
            QTRY_COMPARE(painted.paints, i + 1);
        }
        // Gives a surplus paint still waiting in the queue the chance to show up in the count.
        QCoreApplication::processEvents();
        QCOMPARE(painted.paints, 3);

        // Over the newest readings, at the right end of the span.
        painted.reset();
        QTest::mouseMove(&chart, QPoint(chart.width() - 60, chart.height() / 2));
        QVERIFY(chart.pointerTime());
        QTRY_VERIFY(painted.paints > 0);
        // The repainted area must stay below a third of the chart, which a full repaint for the
        // readout would exceed.
        QVERIFY2(painted.area() < qint64(chart.width()) * chart.height() / 3,
                 qPrintable(QStringLiteral("painted %1 pixels").arg(painted.area())));
        QTest::mouseMove(&chart, QPoint(2, 2));
    }

    void trendWindowFollowsTheReadingsAndHolds()
    {
        TrendFixture f;
        QVERIFY(f.waitConnected());
        TrendWindow* window = f.openTrendWindow();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Verlauf"));
        TrendChart& chart = window->chart();
        // Ten minutes in milliseconds, the span the window opens with.
        QCOMPARE(chart.scene().spanMs, qint64(600000));

        QVERIFY(f.tick(3));
        QCOMPARE(chart.scene().endMs, f.now().toMSecsSinceEpoch());
        // Without readings the time axis moves on as well.
        f.form->polling().StopAutoGet();
        // With polling stopped no reading can move the axis, so the refresh timer is the only
        // thing left that does.
        f.timers.advance(TrendWindow::RefreshMs);
        QCOMPARE(chart.scene().endMs, f.now().toMSecsSinceEpoch());
        // Switched on again because the readings taken while the view is held need replies.
        f.form->polling().setLivePolling(true);

        auto* spans = window->findChild<QComboBox*>(QStringLiteral("CB_Zeitraum"));
        spans->setCurrentIndex(0);
        QCOMPARE(chart.scene().spanMs, qint64(60000));
        // The last span checked is a day, 86400000 ms; index 0 above is one minute.
        spans->setCurrentIndex(4);
        QCOMPARE(chart.scene().spanMs, qint64(24 * 3600 * 1000));

        // "Anhalten" holds the view while readings go on being kept.
        auto* hold = window->findChild<QAbstractButton*>(QStringLiteral("BtnAnhalten"));
        QTest::mouseClick(hold, Qt::LeftButton);
        QCOMPARE(mnemonics::stripped(hold->text()), QStringLiteral("Weiter"));
        const qint64 heldEnd = chart.scene().endMs;
        const int kept = f.ring().size();
        QVERIFY(f.tick(2));
        // Both readings arrive in the ring although the view stands still; holding concerns the
        // display only.
        QCOMPARE(f.ring().size(), kept + 2);
        QCOMPARE(chart.scene().endMs, heldEnd);
        QTest::mouseClick(hold, Qt::LeftButton);
        QCOMPARE(mnemonics::stripped(hold->text()), QStringLiteral("Anhalten"));
        // Letting go catches up with the clock in the click itself, with no reading or refresh in
        // between.
        QCOMPARE(chart.scene().endMs, f.now().toMSecsSinceEpoch());

        // Under the pointer: a time within the span.
        QTest::mouseMove(&chart, chart.rect().center());
        const std::optional<qint64> pointer = chart.pointerTime();
        QVERIFY(pointer);
        // The middle of the chart has to give a time strictly between both ends of the span, not
        // one clamped to an end.
        QVERIFY(*pointer > chart.scene().endMs - chart.scene().spanMs && *pointer < chart.scene().endMs);
    }

    void switchPointsFollowTheSettings()
    {
        TrendFixture f;
        TrendWindow* window = f.openTrendWindow();
        // Start-up: output 1 switches on conductivity at 4000 and 5000 µS, output 2 sends pulses.
        const auto points = [window] {
            QStringList shown;
            for (const graphics::TrendSwitchPoint& p : window->chart().scene().switchPoints)
                shown << QStringLiteral("%1 %2 %3 %4")
                             .arg(p.label)
                             .arg(p.quantity == graphics::TrendQuantity::Conductivity ? "LF" : "T")
                             .arg(p.value)
                             .arg(p.output);
            return shown;
        };
        QCOMPARE(window->chart().scene().range.unit, QString::fromUtf8("µS"));
        QCOMPARE(points(), (QStringList{"Optokoppler 1 LF 4000 0", "Optokoppler 1 LF 5000 0"}));

        // Index 0 makes output 2 switch on temperature, so its two limits of 20 and 30 join the
        // list as "T" entries behind those of output 1.
        f.form->settings().setIndex(SettingId::CB_relais_funktion2, 0);
        f.form->settings().setNumber(SettingId::FloatSpinEdit_relais_min2, 20);
        f.form->settings().setNumber(SettingId::FloatSpinEdit_relais_max2, 30);
        // Called directly, so that the new settings are in the scene without waiting for a reading
        // or the timer.
        window->refresh();
        QCOMPARE(points(), (QStringList{"Optokoppler 1 LF 4000 0", "Optokoppler 1 LF 5000 0",
                                        "Optokoppler 2 T 20 1", "Optokoppler 2 T 30 1"}));
    }

    void chartSavedAsPicture()
    {
        TrendFixture f;
        QVERIFY(f.waitConnected());
        TrendWindow* window = f.openTrendWindow();
        // The window asks prompts of its own. f.prompts is pointed at the new object in the same
        // step, so the checks below read what the window reported and not what the recording did.
        window->setPrompts(std::unique_ptr<SavePrompts>(f.prompts = new RecordingPrompts));
        QVERIFY(f.tick(2));

        // Given without an extension; the file is looked for below as verlauf.png.
        f.prompts->nextName = f.path(QStringLiteral("verlauf"));
        QTest::mouseClick(window->findChild<QAbstractButton*>(QStringLiteral("BtnBildSpeichern")),
                          Qt::LeftButton);
        QCOMPARE(f.prompts->titles, QStringList{QStringLiteral("Bild speichern")});
        QImage saved(f.path(QStringLiteral("verlauf.png")), "PNG");
        QVERIFY(!saved.isNull());
        // The picture is as large as the chart in device pixels, which on a scaled screen is more
        // than its logical size.
        QCOMPARE(saved.size(), window->chart().size() * window->chart().devicePixelRatio());
        QCOMPARE(f.prompts->errors, QStringList());

        const QString missing = f.path(QStringLiteral("fehlt/verlauf.png"));
        QVERIFY(!window->saveImage(missing));
        QCOMPARE(f.prompts->errors.size(), 1);
        QVERIFY(f.prompts->errors[0].contains(QStringLiteral("verlauf.png")));
        QVERIFY(!QFile::exists(missing));

        // A full disk keeps the picture saved before.
        if (!FileSizeLimit::available())
            QSKIP("needs a file size limit");
        QFile before(f.path(QStringLiteral("verlauf.png")));
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray picture = before.readAll();
        before.close();
        // New readings change the chart, so a file written anew would differ from the picture read
        // before.
        QVERIFY(f.tick(2));
        // Starts as true and is checked only after the block, so the limit applies to the saving
        // and to nothing else.
        bool replaced = true;
        {
            const FileSizeLimit limit(256);
            replaced = window->saveImage(f.path(QStringLiteral("verlauf.png")));
        }
        QVERIFY(!replaced);
        QCOMPARE(f.prompts->errors.size(), 2);
        QVERIFY(f.prompts->errors[1].contains(QStringLiteral("verlauf.png")));
        // Opened again by name, so this reads whatever file now stands there, even if saving had
        // put another in its place.
        QVERIFY(before.open(QIODevice::ReadOnly));
        QCOMPARE(before.readAll(), picture);
    }

    void languageSwitchKeepsTheState()
    {
        LanguageController::setLanguagesFolder(QStringLiteral(KSD_LANGUAGES_DIR));
        // The folder is set for the whole process. The guard resets it even when a check leaves
        // the test early and, being declared before the fixture, runs after the window is gone.
        const auto restore = qScopeGuard([] { LanguageController::setLanguagesFolder({}); });
        TrendFixture f;
        QVERIFY(f.waitConnected());
        QByteArray sink;
        // Room for far more than one line, so the recording is still running when the language
        // changes.
        QVERIFY(f.form->trend().recording().startRecording(std::make_unique<FailingDevice>(sink, 100000),
                                                           QStringLiteral("messung.csv")));
        QVERIFY(f.tick());
        TrendWindow* window = f.openTrendWindow();
        auto* hold = window->findChild<QAbstractButton*>(QStringLiteral("BtnAnhalten"));
        // Held on purpose: the button must come back as "Resume", which shows that its state was
        // translated and not its starting text.
        QTest::mouseClick(hold, Qt::LeftButton);

        auto* languages = f.find<QComboBox>("Sprachwahl");
        languages->setCurrentIndex(1);
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex(),
        // so the signal is sent by hand.
        emit languages->activated(1);
        QCOMPARE(mnemonics::stripped(f.find<QAbstractButton>("BtnVerlauf")->text()),
                 QString::fromUtf8("Trend…"));
        QCOMPARE(mnemonics::stripped(f.recordButton()->text()), QStringLiteral("Stop recording"));
        // The name and the count must survive the switch, so the label has to be built anew from
        // the recording's state.
        QCOMPARE(f.recordingLabel()->text(), QStringLiteral("Recording: messung.csv (lines: 1)"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Trend"));
        QCOMPARE(mnemonics::stripped(hold->text()), QStringLiteral("Resume"));
        QCOMPARE(window->chart().scene().texts.mean, QStringLiteral("Mean"));
    }
};

// The moc file included below belongs with it: a Q_OBJECT class defined in a .cpp file needs its
// meta-object code in the same file.
KSD_REGISTER_TEST(TestTrendWindow);
#include "tst_trend.moc"
