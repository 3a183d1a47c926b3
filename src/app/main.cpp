// Program start: the HID library first, then the windows in their order, the
// event loop, and the HID library released only after every window is gone.
#include "AppOptions.h"
#include "TForm1.h"
#include "sim/BackendChoice.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KSD-2x-DEVO"));
    QApplication::setApplicationDisplayName(QStringLiteral("KSD-2x-DEVO"));
    QApplication::setApplicationVersion(QStringLiteral(KSD_VERSION_STRING));
    // Lets the desktop match the window to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("ksd-devo"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    QString error;
    const AppOptions options = parseOptions(app.arguments(), &error);
    if (!error.isEmpty()) {
        QMessageBox::critical(nullptr, QStringLiteral("KSD-2x-DEVO"), error);
        return 2;
    }

    const sim::SimulationOptions simulation{options.simulate, options.simTrace, options.simState, {}};
    const std::unique_ptr<hid::HidBackend> backend = sim::createBackend(simulation, options.usb, &error);
    if (!backend) {
        QMessageBox::critical(nullptr, QStringLiteral("KSD-2x-DEVO"), error);
        return 2;
    }
    backend->init();

    int result = 0;
    {
        TForm1 form1(*backend, options.usb);
        form1.show();
        if (!options.configFile.isEmpty())
            QTimer::singleShot(0, &form1, [&form1, &options] { form1.openConfigFile(options.configFile); });
        result = QApplication::exec();
    }
    backend->exit();
    return result;
}
