// Shared main of every test executable: runs all registered test classes and
// keeps the user's real preferences out of reach.
//
// Several classes share one executable, so two things Qt Test does for a single
// class are done here for all of them: a test function named on the command line
// that no class has is an error, and "-o file,format" keeps every class's results
// (each class writes its own part; the parts are joined at the end).
#include "HeadlessEnvironment.h"
#include "TestRegistry.h"

#include <QFile>
#include <QMetaMethod>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#ifdef KSD_TEST_GUILESS
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif

namespace {

const QList<QByteArray> optionsWithValue{
    "-o",          "-maxwarnings",  "-eventdelay",   "-keydelay",  "-mousedelay", "-median",
    "-iterations", "-minimumvalue", "-minimumtotal", "-callgrind", "-platform",   "-repeat"};

struct Arguments {
    QList<QByteArray> all;       // as given, without the program name
    QList<QByteArray> functions; // test function names (with an optional ":data tag")
    // The "-o file,format" outputs that go to a file, by their position in `all`.
    struct FileOutput {
        qsizetype at;
        QByteArray file;
        QByteArray format;
    };
    std::vector<FileOutput> fileOutputs;
};

Arguments readArguments(int argc, char** argv)
{
    Arguments args;
    for (int i = 1; i < argc; ++i)
        args.all << QByteArray(argv[i]);
    for (qsizetype i = 0; i < args.all.size(); ++i) {
        const QByteArray& arg = args.all[i];
        if (!arg.startsWith('-')) {
            args.functions << arg;
            continue;
        }
        if (!optionsWithValue.contains(arg) || i + 1 >= args.all.size())
            continue;
        const QByteArray value = args.all[++i];
        if (arg == "-o") {
            const qsizetype comma = value.lastIndexOf(',');
            const QByteArray file = comma < 0 ? value : value.left(comma);
            if (file != "-")
                args.fileOutputs.push_back({i, file, comma < 0 ? QByteArray("txt") : value.mid(comma + 1)});
        }
    }
    return args;
}

bool hasFunction(const QObject& test, const QByteArray& requested)
{
    const QByteArray name = requested.split(':').first();
    const QMetaObject* meta = test.metaObject();
    for (int m = 0; m < meta->methodCount(); ++m)
        if (meta->method(m).methodType() == QMetaMethod::Slot && meta->method(m).name() == name)
            return true;
    return false;
}

// The parts written by each class, joined into the file that was asked for.
bool joinParts(const QByteArray& file, const QByteArray& format, const QStringList& parts)
{
    QByteArray joined;
    const bool junit = format == "junitxml";
    if (junit)
        joined = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<testsuites>\n";
    for (const QString& part : parts) {
        QFile in(part);
        if (!in.open(QIODevice::ReadOnly))
            continue;
        QByteArray content = in.readAll();
        if (junit && content.startsWith("<?xml"))
            content = content.mid(content.indexOf('\n') + 1);
        joined += content;
    }
    if (junit)
        joined += "</testsuites>\n";
    QFile out(QString::fromLocal8Bit(file));
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(joined) == joined.size();
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir settingsDir;
    useHeadlessEnvironment(settingsDir.path());

    TestApplication app(argc, argv);
#ifndef KSD_TEST_GUILESS
    app.setAttribute(Qt::AA_Use96Dpi, true);
#endif
    const Arguments args = readArguments(argc, argv);

    std::vector<std::unique_ptr<QObject>> tests;
    for (const auto& factory : testing_support::registeredTests())
        tests.push_back(factory());

    QSet<QByteArray> unknown(args.functions.cbegin(), args.functions.cend());
    for (const auto& test : tests)
        for (const QByteArray& function : args.functions)
            if (hasFunction(*test, function))
                unknown.remove(function);
    if (!unknown.isEmpty()) {
        for (const QByteArray& function : unknown)
            std::fprintf(stderr, "Unknown test function: %s\n", function.constData());
        return 1;
    }

    QTemporaryDir partsDir;
    std::vector<QStringList> parts(args.fileOutputs.size());
    int failures = 0;
    int part = 0;
    for (const auto& test : tests) {
        const bool runs = args.functions.isEmpty() ||
                          std::any_of(args.functions.cbegin(), args.functions.cend(),
                                      [&test](const QByteArray& f) { return hasFunction(*test, f); });
        if (!runs)
            continue;
        QStringList classArgs{QString::fromLocal8Bit(argv[0])};
        for (const QByteArray& arg : args.all)
            classArgs << QString::fromLocal8Bit(arg);
        for (std::size_t o = 0; o < args.fileOutputs.size(); ++o) {
            const QString partFile = partsDir.filePath(QStringLiteral("%1-%2").arg(o).arg(part));
            parts[o] << partFile;
            classArgs[args.fileOutputs[o].at + 1] =
                partFile + QLatin1Char(',') + QString::fromLatin1(args.fileOutputs[o].format);
        }
        ++part;
        failures += QTest::qExec(test.get(), classArgs);
    }
    for (std::size_t o = 0; o < args.fileOutputs.size(); ++o) {
        if (!joinParts(args.fileOutputs[o].file, args.fileOutputs[o].format, parts[o])) {
            std::fprintf(stderr, "Cannot write %s\n", args.fileOutputs[o].file.constData());
            return 1;
        }
    }
    return failures == 0 ? 0 : 1;
}
