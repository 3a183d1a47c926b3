// Saves a ".vek" configuration, a log ("Log speichern…") and the lines of a CSV
// recording into FOLDER, one numbered version after the other, until it is
// killed. tst_fuzz (TestKillDuringSave) kills it at random moments and checks
// what the files hold afterwards.
//
// It says on its standard output what it does, one line each: "ready" once the
// first versions are complete, "begin vek K" and "begin log K" before a save,
// "csv K" once line K of the recording is written.
#include "SaveVersions.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace {

void say(const QByteArray& line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

int fail(const QString& what)
{
    std::fprintf(stderr, "save_loop: %s\n", what.toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return fail(QStringLiteral("Aufruf: save_loop ORDNER"));
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QString vek = folder.filePath(saveversions::VekName);
    const QString log = folder.filePath(saveversions::LogName);

    // The recording's file is opened by the window's own recording code.
    QString reason;
    std::unique_ptr<QIODevice> csv =
        MeasurementRecorder::openFile(folder.filePath(saveversions::CsvName), &reason);
    if (!csv)
        return fail(reason);
    MeasurementRecorder recorder;
    if (!recorder.start(std::move(csv), saveversions::CsvName) || !recorder.append(saveversions::reading(0)))
        return fail(recorder.errorText());
    if (const QString error = saveversions::saveConfigVersion(vek, 0); !error.isEmpty())
        return fail(error);
    if (const QString error = saveversions::saveLogVersion(log, 0); !error.isEmpty())
        return fail(error);
    say("ready");

    // A save of the configuration is quick: several in a row give a kill a fair
    // chance to land in one.
    int configVersion = 0;
    for (int k = 1;; ++k) {
        for (int i = 0; i < 10; ++i) {
            ++configVersion;
            say("begin vek " + QByteArray::number(configVersion));
            if (const QString error = saveversions::saveConfigVersion(vek, configVersion); !error.isEmpty())
                return fail(error);
        }
        say("begin log " + QByteArray::number(k));
        if (const QString error = saveversions::saveLogVersion(log, k); !error.isEmpty())
            return fail(error);
        if (!recorder.append(saveversions::reading(k)))
            return fail(recorder.errorText());
        say("csv " + QByteArray::number(k));
    }
}
