#include "ApplicationSetup.h"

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
    QCoreApplication::installTranslator(translator.get());
    return translator;
}
