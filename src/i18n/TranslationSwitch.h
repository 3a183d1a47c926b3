#pragma once
// Puts one language into effect for the whole program: our catalogue and Qt's
// own texts (standard buttons, file and print dialogs) for the same code.
// Every open window is re-translated before switchTo() returns.
#include "i18n/PoCatalogue.h"

#include <QString>
#include <QTranslator>
#include <memory>

namespace i18n {

class TranslationSwitch {
public:
    TranslationSwitch();
    ~TranslationSwitch(); // takes its translations out again
    TranslationSwitch(const TranslationSwitch&) = delete;
    TranslationSwitch& operator=(const TranslationSwitch&) = delete;

    // Qt's own texts for the built-in language, with no catalogue of ours.
    void useBuiltIn(const QString& code);

    // Installs the catalogue at `cataloguePath` and Qt's catalogue for `code`.
    // When the catalogue cannot be read nothing changes and `error` says why.
    bool switchTo(const QString& code, const QString& cataloguePath, QString* error = nullptr);

    // The catalogue in effect; null when none.
    const CatalogueTranslator* catalogue() const { return m_catalogue.get(); }

    // Qt's catalogue "qtbase_<code>.qm" in Qt's translations folder; empty when there is none.
    static QString findQtCatalogue(const QString& code);

private:
    void installQt(const QString& code);
    static void retranslateOpenWindows();

    std::unique_ptr<CatalogueTranslator> m_catalogue;
    std::unique_ptr<QTranslator> m_qt;
};

} // namespace i18n
