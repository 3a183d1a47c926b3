/*
 * Finds the guide's file for a language and reads the loaded QTextDocument by walking its blocks
 * and text fragments. Headings yield numbers and anchor names, which are then written back into
 * the document as link targets. A window is mapped to a section number through fixed tables, and
 * that number is looked up in the section list to get the anchor to scroll to. Apart from the
 * chosen guide folder, no state is kept between calls.
 */
#include "ManualDocument.h"

#include "common/DataFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

namespace manual {

namespace {

// One static string behind a reference, shared by guideFolder() and setGuideFolder().
QString& chosenGuideFolder()
{
    static QString folder;
    return folder;
}

// Window classes and the sections that explain them.
struct WindowSection {
    const char* className;
    const char* number;
};
// The names are compared with Qt's class names at run time, namespace included, so renaming a
// class without changing its entry here compiles but loses the section.
constexpr WindowSection WindowSections[] = {
    {"TForm2", "2"},
    {"TForm3", "3"},
    {"CompareDialog", "5"},
    {"report::ReportPreviewWindow", "6"},
    {"report::ReportDesignerWindow", "6"},
    {"TrendWindow", "8"},
    {"TransmitterChoiceDialog", "9"},
    {"TForm5", "11"},
    {"ConnectionCheckDialog", "12"},
};

// Pages of the main window with a section of their own.
struct PageSection {
    const char* page;
    const char* number;
};
constexpr PageSection PageSections[] = {
    {"TabSheet7", "7"},
    {"TabSheet8", "11"},
};

// "3.1 Lesen" gives "3.1"; a heading that does not start with a number gives "".
QString leadingNumber(const QString& title)
{
    // White space must follow the number: "3. Lesen" gives "3", but "3D-Ansicht" gives "".
    static const QRegularExpression number(QStringLiteral("^(\\d+(?:\\.\\d+)*)\\.?\\s"));
    const QRegularExpressionMatch match = number.match(title);
    return match.hasMatch() ? match.captured(1) : QString();
}

// A fragment is a run of equally formatted text, so a link that is partly bold arrives in several
// pieces; the callers therefore drop repeats.
template <typename Visit> void forEachFragment(const QTextDocument& document, Visit visit)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().isValid())
                visit(it.fragment());
}

} // namespace

QString guideFile(const QString& folder, const QString& languageCode)
{
    const QDir dir(folder);
    const QString own = dir.filePath(QStringLiteral("handbuch.%1.md").arg(languageCode.toLower()));
    if (!languageCode.isEmpty() && QFileInfo(own).isFile())
        return own;
    // Returned whether or not the file exists, so the caller has to cope with a failed load.
    return dir.filePath(QStringLiteral("handbuch.de.md"));
}

QString guideFolder()
{
    const QString& chosen = chosenGuideFolder();
    return chosen.isEmpty() ? datafolders::programDataFolder(QStringLiteral("handbuch")) : chosen;
}

void setGuideFolder(const QString& folder)
{
    chosenGuideFolder() = folder;
}

QString headingAnchor(const QString& heading)
{
    QString anchor;
    // Each blank becomes its own hyphen, even where a dropped character stood between two: "3.1
    // Lesen & Schreiben" gives "31-lesen--schreiben".
    for (const QChar c : heading.trimmed().toLower()) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
            anchor += c;
        else if (c == QLatin1Char(' '))
            anchor += QLatin1Char('-');
    }
    return anchor;
}

QList<Section> sections(const QTextDocument& document)
{
    QList<Section> found;
    QHash<QString, int> used;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level <= 0)
            continue;
        const QString title = block.text().trimmed();
        QString anchor = headingAnchor(title);
        // Counted under the name without suffix: three headings "Lesen" become "lesen", "lesen-1"
        // and "lesen-2".
        const int seen = used.value(anchor);
        used.insert(anchor, seen + 1);
        if (seen > 0)
            anchor += QStringLiteral("-%1").arg(seen);
        found.append({level, leadingNumber(title), title, anchor});
    }
    return found;
}

void addHeadingAnchors(QTextDocument& document)
{
    const QList<Section> all = sections(document);
    // Headings are paired with `all` purely by position, so the test that skips blocks must stay
    // the same as in sections(); otherwise anchors would land on the wrong headings.
    int next = 0;
    for (QTextBlock block = document.begin(); block.isValid() && next < all.size(); block = block.next()) {
        if (block.blockFormat().headingLevel() <= 0)
            continue;
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat target;
        target.setAnchor(true);
        target.setAnchorNames({all.at(next++).anchor});
        // Merging adds only the anchor properties and keeps the heading's font and size.
        cursor.mergeCharFormat(target);
    }
}

QStringList pictures(const QTextDocument& document)
{
    QStringList found;
    forEachFragment(document, [&found](const QTextFragment& fragment) {
        const QTextCharFormat format = fragment.charFormat();
        if (format.isImageFormat() && !found.contains(format.toImageFormat().name()))
            found << format.toImageFormat().name();
    });
    return found;
}

QStringList links(const QTextDocument& document)
{
    QStringList found;
    forEachFragment(document, [&found](const QTextFragment& fragment) {
        const QString href = fragment.charFormat().anchorHref();
        if (!href.isEmpty() && !found.contains(href))
            found << href;
    });
    return found;
}

QString sectionFor(const QWidget* window)
{
    if (!window)
        return {};
    // inherits() also accepts subclasses, and the first match wins, so an entry for a derived
    // class must stand before one for its base.
    for (const WindowSection& known : WindowSections)
        if (window->inherits(known.className))
            return QString::fromLatin1(known.number);
    // Reached only by windows not in the first table; without a tab widget of this object name the
    // result is empty.
    if (const auto* pages = window->findChild<QTabWidget*>(QStringLiteral("PageControl1"))) {
        const QWidget* page = pages->currentWidget();
        for (const PageSection& known : PageSections)
            if (page && page->objectName() == QLatin1String(known.page))
                return QString::fromLatin1(known.number);
    }
    return {};
}

QStringList windowSections()
{
    QStringList numbers;
    for (const WindowSection& known : WindowSections)
        numbers << QString::fromLatin1(known.number);
    for (const PageSection& known : PageSections)
        numbers << QString::fromLatin1(known.number);
    // Several windows share a section, such as "6" for preview and designer, and "11" occurs in
    // both tables.
    numbers.removeDuplicates();
    return numbers;
}

QString anchorOf(const QList<Section>& sections, const QString& number)
{
    // Unnumbered headings carry an empty number, so without the first test an empty `number` would
    // match the first of them.
    for (const Section& section : sections)
        if (!number.isEmpty() && section.number == number)
            return section.anchor;
    return {};
}

} // namespace manual
