#pragma once
// The language box of the main window: lists the installed catalogues with
// their flags and switches the program's language when an item is chosen.
#include "config/Settings.h"
#include "i18n/TranslationSwitch.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QComboBox;

class LanguageController : public QObject {
    Q_OBJECT
public:
    // Catalogues are named after the program: "ksd-devo.<code>.po".
    static constexpr char CatalogueBaseName[] = "ksd-devo";
    // The language of the built-in texts.
    static constexpr char BuiltInCode[] = "de";

    struct Hooks {
        std::function<void(const QString&)> log;
        // Refills the four output lists and selects the given positions.
        std::function<void(int source1, int function1, int source2, int function2)> rebuildOutputLists;
    };

    LanguageController(QComboBox& sprachwahl, config::Settings& settings, Hooks hooks,
                       QObject* parent = nullptr);

    // The folder "languages" beside the program, or the one a test chose.
    static QString languagesFolder();
    static void setLanguagesFolder(const QString& folder); // empty: beside the program

    // Where a failure of the switch is shown; a message box unless replaced.
    void setErrorReporter(std::function<void(const QString&)> report) { m_reportError = std::move(report); }

    // Fills the language box and the flag pictures from the languages folder.
    void BuildLanguageList();

    // Applies the selected language and gives the output lists and the
    // measuring range back their selections. The new language position, or
    // nothing when there is no selection or the item is malformed.
    std::optional<int> applySelection();

    // The flag pictures, one per item that has one, in item order.
    const QList<QImage>& imageList1() const { return ImageList1; }
    const i18n::TranslationSwitch& translation() const { return m_translation; }

private:
    void reportError(const QString& text);

    QComboBox& m_sprachwahl;
    config::Settings& m_settings;
    Hooks m_hooks;
    std::function<void(const QString&)> m_reportError;
    QList<QImage> ImageList1;
    i18n::TranslationSwitch m_translation;
};
