#include "i18n/TranslationSwitch.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLibraryInfo>

namespace i18n {

TranslationSwitch::TranslationSwitch() = default;

TranslationSwitch::~TranslationSwitch()
{
    if (m_catalogue)
        QCoreApplication::removeTranslator(m_catalogue.get());
    if (m_qt)
        QCoreApplication::removeTranslator(m_qt.get());
}

QString TranslationSwitch::findQtCatalogue(const QString& code)
{
    const QString name = QLatin1String("qtbase_") + code.toLower() + QLatin1String(".qm");
    const QString path = QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath(name);
    return QFileInfo(path).isFile() ? path : QString();
}

void TranslationSwitch::installQt(const QString& code)
{
    if (m_qt) {
        QCoreApplication::removeTranslator(m_qt.get());
        m_qt.reset();
    }
    const QString path = findQtCatalogue(code);
    if (path.isEmpty())
        return; // Qt's texts stay as they are: English
    auto qt = std::make_unique<QTranslator>();
    if (!qt->load(path))
        return;
    m_qt = std::move(qt);
    QCoreApplication::installTranslator(m_qt.get());
}

void TranslationSwitch::useBuiltIn(const QString& code)
{
    if (m_catalogue) {
        QCoreApplication::removeTranslator(m_catalogue.get());
        m_catalogue.reset();
    }
    installQt(code);
    retranslateOpenWindows();
}

bool TranslationSwitch::switchTo(const QString& code, const QString& cataloguePath, QString* error)
{
    auto catalogue = std::make_unique<CatalogueTranslator>();
    if (!catalogue->loadCatalogue(cataloguePath, error))
        return false;
    if (m_catalogue)
        QCoreApplication::removeTranslator(m_catalogue.get());
    m_catalogue = std::move(catalogue);
    QCoreApplication::installTranslator(m_catalogue.get());
    installQt(code);
    retranslateOpenWindows();
    return true;
}

void TranslationSwitch::retranslateOpenWindows()
{
    // Installing a translator only posts the change to the windows; deliver it
    // now so that every window speaks the new language when the switch returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

} // namespace i18n
