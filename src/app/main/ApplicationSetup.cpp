/*
 * Gives the application its identity and German default locale, starts the HID library, and
 * installs Qt's German texts for the lifetime of a QtGermanCatalogue object.
 */
#include "ApplicationSetup.h"

#include "hid/HidBackend.h"
#include "i18n/TranslationSwitch.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QTranslator>

namespace appsetup {

void setUpApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("KSD-2x-DEVO"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KSD_VERSION_STRING));
    // Lets the desktop match the window to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("ksd-devo"));
    // Reaches only QLocale objects and widgets created afterwards, so it has to run before the
    // first widget.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

QString startHidLibrary(hid::HidBackend& backend)
{
    if (backend.init() == 0)
        return {};
    return QCoreApplication::translate("ApplicationSetup",
                                       "Die HID-Bibliothek kann nicht gestartet werden. Das Programm läuft "
                                       "weiter, findet aber keine KSD am USB.");
}

} // namespace appsetup

QtGermanCatalogue::QtGermanCatalogue()
    : m_translator(i18n::TranslationSwitch::qtCatalogue(QStringLiteral("de")))
{
    // Without a catalogue the pointer is null and nothing is installed; the destructor makes the
    // same check. Installing needs an existing application object.
    if (m_translator)
        QCoreApplication::installTranslator(m_translator);
}

QtGermanCatalogue::~QtGermanCatalogue()
{
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator);
}
