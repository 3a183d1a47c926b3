// Program start: the HID library first, then the windows in their order, the
// event loop, and the HID library released only after every window is gone.
#include "AppOptions.h"
#include "ApplicationSetup.h"
#include "Screenshot.h"
#include "TForm1.h"
#include "common/ProcessSetup.h"
#include "sim/BackendChoice.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QTimer>
#include <memory>

int main(int argc, char** argv)
{
    processsetup::applyPlatformSettings();
    QApplication app(argc, argv);
    appsetup::setUpApplication();

    // Until the main window applies the chosen language, Qt's own texts (the
    // help text, the buttons of an error box) are German like the program's.
    auto qtGerman = std::make_unique<QtGermanCatalogue>();

    QString error;
    const AppOptions options = appoptions::parseOptions(app.arguments(), &error);
    if (!error.isEmpty()) {
        messagebox::informAndWait(nullptr, QMessageBox::Critical, QApplication::applicationName(), error);
        return 2;
    }

    const sim::SimulationOptions simulation{
        options.simulate, options.simCount, options.simTrace, options.simState, {}};
    const std::unique_ptr<hid::HidBackend> backend = sim::createBackend(simulation, options.usb, &error);
    if (!backend) {
        messagebox::informAndWait(nullptr, QMessageBox::Critical, QApplication::applicationName(), error);
        return 2;
    }
    const QString hidProblem = appsetup::startHidLibrary(*backend);
    if (!hidProblem.isEmpty())
        messagebox::informAndWait(nullptr, QMessageBox::Critical, QApplication::applicationName(),
                                  hidProblem);
    qtGerman.reset();

    int result = 0;
    {
        TForm1 form1(*backend, options.usb);
        form1.show();
        if (!options.configFile.isEmpty())
            QTimer::singleShot(0, &form1, [&form1, &options] { form1.openConfigFile(options.configFile); });
        if (!options.screenshot.isEmpty())
            screenshot::takeScreenshotWhenReady(form1, options.screenshot);
        result = QApplication::exec();
    }
    backend->exit();
    return result;
}
