/*
 * Exchanges the installed translators when the program changes its language. Both entry points
 * take out the catalogue in effect, call installQt() for the matching Qt texts and finish by
 * delivering the change to the windows. switchTo() loads its catalogue before it touches an
 * installed one, so a failed load leaves the language as it was.
 */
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
        QCoreApplication::removeTranslator(m_qt);
}

QString TranslationSwitch::findQtCatalogue(const QString& code)
{
    const QString name = QLatin1String("qtbase_") + code.toLower() + QLatin1String(".qm");
    const QString path = QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath(name);
    return QFileInfo(path).isFile() ? path : QString();
}

// Looks for a translator by object name among the application's direct children and reads the file
// only when none is there. The code "DE" gives "qtCatalogue_de", so codes that differ only in case
// share one translator. A failed load leaves no child behind, and the next call tries again.
QTranslator* TranslationSwitch::qtCatalogue(const QString& code)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return nullptr;
    // Kept as children of the application: one per language, read once.
    const QString name = QLatin1String("qtCatalogue_") + code.toLower();
    if (auto* kept = application->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly))
        return kept;
    const QString path = findQtCatalogue(code);
    if (path.isEmpty())
        return nullptr;
    auto* qt = new QTranslator(application);
    qt->setObjectName(name);
    if (!qt->load(path)) {
        delete qt;
        return nullptr;
    }
    return qt;
}

void TranslationSwitch::installQt(const QString& code)
{
    QTranslator* qt = qtCatalogue(code);
    // Equal pointers mean the same language again, or no Qt catalogue before and after.
    if (qt == m_qt)
        return;
    if (m_qt)
        QCoreApplication::removeTranslator(m_qt);
    m_qt = qt; // none: Qt's texts stay as they are, English
    if (m_qt)
        QCoreApplication::installTranslator(m_qt);
}

void TranslationSwitch::useBuiltIn(const QString& code)
{
    if (m_catalogue) {
        // Taken out while the object still exists; reset() destroys it.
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
