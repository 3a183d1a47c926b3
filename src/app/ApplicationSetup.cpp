/*
 * Gives the application its identity and German locale, loads Qt's German texts and starts the HID
 * library. Failures in the last two are handed back to the caller and do not end the program.
 */
#include "ApplicationSetup.h"

#include "hid/HidBackend.h"
#include "i18n/TranslationSwitch.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>

void setUpApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("KSD-2x-DEVO"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KSD_VERSION_STRING));
    // Lets the desktop match the window to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("ksd-devo"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

std::unique_ptr<QTranslator> installQtGermanCatalogue()
{
    const QString path = i18n::TranslationSwitch::findQtCatalogue(QStringLiteral("de"));
    auto translator = std::make_unique<QTranslator>();
    if (path.isEmpty() || !translator->load(path))
        return nullptr;
    // Qt does not take ownership of an installed translator, so the caller must keep the returned
    // pointer for as long as the German texts are wanted.
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

QString startHidLibrary(hid::HidBackend& backend)
{
    if (backend.init() == 0)
        return {};
    return QCoreApplication::translate("ApplicationSetup",
                                       "Die HID-Bibliothek kann nicht gestartet werden. Das Programm läuft "
                                       "weiter, findet aber keine KSD am USB.");
}
