// Files far too large for what they claim to be (a configuration, a catalogue,
// a report template of 100 MiB, or with a line of 10 MiB) are refused with a
// message before they are read whole; files at a reader's limit are read. How
// long either takes is measured by bench/files/bench_largefiles.
#include "LargeFiles.h"
#include "PeakMemory.h"
#include "TestRegistry.h"

#include <QTemporaryDir>
#include <QTest>

using largefiles::Reader;
using largefiles::Shape;

class TestLargeFiles : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    static void addRows(std::initializer_list<Shape> shapes)
    {
        QTest::addColumn<int>("reader");
        QTest::addColumn<int>("shape");
        QTest::addColumn<QString>("reason");
        const std::pair<Reader, QString> readers[] = {
            {Reader::Vek, QStringLiteral("größer als 1 MiB")},
            {Reader::Catalogue, QStringLiteral("größer als 4 MiB")},
            {Reader::Template, QStringLiteral("zu groß")},
        };
        for (const auto& [reader, reason] : readers)
            for (const Shape shape : shapes)
                QTest::addRow("%s, %s", largefiles::readerName(reader), largefiles::shapeName(shape))
                    << int(reader) << int(shape) << reason;
    }

private slots:
    void refusedBeforeReadWhole_data() { addRows({Shape::Huge, Shape::LongLine}); }
    void refusedBeforeReadWhole()
    {
        QFETCH(int, reader);
        QFETCH(int, shape);
        QFETCH(QString, reason);
        const QString path = largefiles::write(m_dir.path(), Reader(reader), Shape(shape));
        QVERIFY(!path.isEmpty());

        const peakmemory::Watch watch;
        const largefiles::Outcome outcome = largefiles::open(Reader(reader), path);
        const qint64 rise = watch.rise();
        QFile::remove(path);
        QVERIFY(!outcome.read);
        QVERIFY2(outcome.message.contains(reason), qPrintable(outcome.message));
        // Reading the file whole would take at least its 10 or 100 MiB.
        if (peakmemory::available())
            QVERIFY2(rise < 8 * largefiles::MiB, qPrintable(QString::number(rise)));
    }

    // Nearly all of the largest file each reader takes on one line: read.
    void readAtTheLimit_data() { addRows({Shape::LimitLine}); }
    void readAtTheLimit()
    {
        QFETCH(int, reader);
        QFETCH(int, shape);
        const QString path = largefiles::write(m_dir.path(), Reader(reader), Shape(shape));
        QVERIFY(!path.isEmpty());
        QCOMPARE(QFileInfo(path).size(), largefiles::sizeLimit(Reader(reader)));
        const largefiles::Outcome outcome = largefiles::open(Reader(reader), path);
        QFile::remove(path);
        QVERIFY2(outcome.read, qPrintable(outcome.message));
    }
};

KSD_REGISTER_TEST(TestLargeFiles);
#include "tst_largefiles.moc"
