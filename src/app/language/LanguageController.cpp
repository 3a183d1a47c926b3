/*
 * Fills the language box from the catalogues found in the languages folder and switches the
 * program to the language selected there. BuildLanguageList() stores each catalogue's path with
 * its row, and applySelection() later reads it back. Since switching rebuilds the output lists,
 * applySelection() saves their selections beforehand and hands them to the rebuild hook. Problems
 * go to the log hook and, where the user should know, to a replaceable error reporter.
 */
#include "LanguageController.h"

#include "common/DataFolders.h"
#include "common/NumberFormat.h"
#include "i18n/LanguageList.h"

#include "widgets/MessageBoxes.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>

using config::SettingId;

namespace {

constexpr int CataloguePathRole = Qt::UserRole;

// One value for the whole program, returned by reference so that setLanguagesFolder() can assign
// to it. Empty means that no folder was chosen.
QString& chosenLanguagesFolder()
{
    static QString folder;
    return folder;
}

// A missing selection of an output list counts as its first item.
int selectionOrFirst(int index)
{
    return index < 0 ? 0 : index;
}

} // namespace

LanguageController::LanguageController(QComboBox& sprachwahl, config::Settings& settings, Hooks hooks,
                                       QObject* parent)
    : QObject(parent), m_sprachwahl(sprachwahl), m_settings(settings), m_hooks(std::move(hooks))
{
    // The default reporter, a warning box over the window that holds the language box.
    m_reportError = [this](const QString& text) {
        messagebox::informAndWait(m_sprachwahl.window(), QMessageBox::Warning,
                                  QApplication::applicationDisplayName(), text);
    };
}

QString LanguageController::languagesFolder()
{
    const QString& chosen = chosenLanguagesFolder();
    return chosen.isEmpty() ? datafolders::programDataFolder(QStringLiteral("languages")) : chosen;
}

void LanguageController::setLanguagesFolder(const QString& folder)
{
    chosenLanguagesFolder() = folder;
}

void LanguageController::BuildLanguageList()
{
    // Until a catalogue is applied the built-in texts are German; Qt's own
    // buttons and dialogs follow them.
    m_translation.useBuiltIn(QString::fromLatin1(BuiltInCode));

    // Clearing and filling change the current row; without the block, slots on the box would run
    // while the list is half built.
    const QSignalBlocker block(&m_sprachwahl);
    m_sprachwahl.clear();
    ImageList1.clear();
    const QString folder = languagesFolder();
    for (const i18n::LanguageItem& language :
         i18n::findLanguages(folder, QString::fromLatin1(CatalogueBaseName))) {
        QIcon picture;
        // A language without a flag adds nothing to ImageList1, so positions there need not match
        // the rows of the box.
        if (!language.flag.isNull()) {
            ImageList1.append(language.flag);
            picture = QIcon(QPixmap::fromImage(language.flag));
        }
        // The path is stored under Qt::UserRole, the role addItem() uses for its data and the same
        // as CataloguePathRole.
        m_sprachwahl.addItem(picture, language.text, language.cataloguePath);
    }
}

// Returns the selected row, or nothing if no row is selected or its text has no " - ". A missing
// or unreadable catalogue does not stop it: the lists are still rebuilt and the row is returned.
std::optional<int> LanguageController::applySelection()
{
    const int selected = m_sprachwahl.currentIndex();
    if (selected < 0)
        return std::nullopt;

    m_hooks.log(QStringLiteral("Function: ") +
                numfmt::formatInteger(m_settings.index(SettingId::CB_relais_funktion)));
    // Read before the switch, because rebuilding the lists below would lose these selections.
    const int range = m_settings.index(SettingId::CB_Messbereich);
    const int source1 = selectionOrFirst(m_settings.index(SettingId::CB_relias_quelle));
    const int function1 = selectionOrFirst(m_settings.index(SettingId::CB_relais_funktion));
    const int source2 = selectionOrFirst(m_settings.index(SettingId::CB_relias_quelle2));
    const int function2 = selectionOrFirst(m_settings.index(SettingId::CB_relais_funktion2));

    const QString text = m_sprachwahl.itemText(selected);
    const qsizetype separator = text.indexOf(QLatin1String(" - "));
    if (separator < 0) {
        m_hooks.log(QStringLiteral("Language items are not properly formatted"));
        reportError(tr("Language items are not properly formatted"));
        return std::nullopt;
    }
    // The code is the part before the separator: "DE - Deutsch" gives "de".
    const QString code = text.left(separator).toLower();

    // The item's own catalogue; an item added by other means looks for
    // "<base>.<code>.po" in the languages folder.
    QString catalogue = m_sprachwahl.itemData(selected, CataloguePathRole).toString();
    if (catalogue.isEmpty()) {
        const QString name = QString::fromLatin1(CatalogueBaseName) + QLatin1Char('.') + code + ".po";
        const QString path = QDir(languagesFolder()).filePath(name);
        // The path is taken over only if the file exists; otherwise it stays empty and the next
        // step logs the missing catalogue.
        if (QFileInfo(path).isFile())
            catalogue = path;
    }
    if (catalogue.isEmpty()) {
        m_hooks.log(QStringLiteral("Kein Sprachkatalog für ") + code);
    } else {
        QString error;
        if (!m_translation.switchTo(code, catalogue, &error)) {
            m_hooks.log(QStringLiteral("Sprachkatalog nicht lesbar: ") + catalogue + QStringLiteral(": ") +
                        error);
            reportError(tr("Der Sprachkatalog %1 kann nicht gelesen werden: %2")
                            .arg(QDir::toNativeSeparators(catalogue), error));
        } else if (const auto& skipped = m_translation.catalogue()->skippedLines(); !skipped.isEmpty()) {
            m_hooks.log(
                QStringLiteral("Sprachkatalog %1: %2 fehlerhafte Zeilen übergangen, erste in Zeile %3")
                    .arg(catalogue)
                    .arg(skipped.size())
                    .arg(skipped.first()));
        }
    }

    // Comes after the switch, so that the new items are made with the translation now in force.
    m_hooks.rebuildOutputLists(source1, function1, source2, function2);
    // Set last, so that the range saved above is the one that remains after the rebuild.
    m_settings.setIndex(SettingId::CB_Messbereich, range);
    return selected;
}

void LanguageController::reportError(const QString& text)
{
    if (m_reportError)
        m_reportError(text);
}
