// How long the program takes to refuse or read a file far too large for what
// it should be: ".vek" configurations, catalogues and report templates of
// 100 MiB, with a line of 10 MiB, and at each reader's size limit in one line
// and in many. Run by hand:
//   ./build/bench/files/bench_largefiles
// Every row should stay well below one second; the peak memory rise of the
// first run of each row is printed beside it.
#include "fuzz/LargeFiles.h"
#include "fuzz/PeakMemory.h"

#include <QGuiApplication>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using largefiles::Reader;
using largefiles::Shape;

class BenchLargeFiles : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void open_data()
    {
        QTest::addColumn<int>("reader");
        QTest::addColumn<int>("shape");
        for (const Reader reader : {Reader::Vek, Reader::Catalogue, Reader::Template})
            for (const Shape shape : {Shape::Huge, Shape::LongLine, Shape::LimitLine, Shape::LimitLines})
                QTest::addRow("%s, %s", largefiles::readerName(reader), largefiles::shapeName(shape))
                    << int(reader) << int(shape);
    }
    void open()
    {
        QFETCH(int, reader);
        QFETCH(int, shape);
        const QString path = largefiles::write(m_dir.path(), Reader(reader), Shape(shape));
        QVERIFY(!path.isEmpty());
        // Qt Test runs this function again for each round of measurement.
        static QSet<QByteArray> described;
        if (!described.contains(QTest::currentDataTag())) {
            described.insert(QTest::currentDataTag());
            const peakmemory::Watch watch;
            const largefiles::Outcome first = largefiles::open(Reader(reader), path);
            qInfo("%s, peak memory rise %lld MiB", first.read ? "read" : "refused",
                  watch.rise() / largefiles::MiB);
        }
        QBENCHMARK
        {
            largefiles::open(Reader(reader), path);
        }
        QFile::remove(path);
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    BenchLargeFiles bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_largefiles.moc"
