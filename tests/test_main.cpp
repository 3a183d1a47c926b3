// Shared main of every test executable: runs all registered test classes and
// keeps the user's real preferences out of reach.
#include "HeadlessEnvironment.h"
#include "TestRegistry.h"

#include <QApplication>
#include <QMetaMethod>
#include <QTemporaryDir>
#include <QTest>

namespace {

// With test function names on the command line, only the classes that have them run.
bool hasRequestedFunction(const QObject& test, int argc, char** argv)
{
    static const QList<QByteArray> optionsWithValue{
        "-o",          "-maxwarnings",  "-eventdelay",   "-keydelay",  "-mousedelay", "-median",
        "-iterations", "-minimumvalue", "-minimumtotal", "-callgrind", "-platform"};
    bool named = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith('-')) {
            if (optionsWithValue.contains(arg))
                ++i;
            continue;
        }
        named = true;
        const QByteArray name = arg.split(':').first();
        const QMetaObject* meta = test.metaObject();
        for (int m = 0; m < meta->methodCount(); ++m)
            if (meta->method(m).name() == name)
                return true;
    }
    return !named;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir settingsDir;
    useHeadlessEnvironment(settingsDir.path());

    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    int failures = 0;
    for (const auto& factory : testing_support::registeredTests()) {
        std::unique_ptr<QObject> test = factory();
        if (!hasRequestedFunction(*test, argc, argv))
            continue;
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
