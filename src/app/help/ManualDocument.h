#pragma once
// The user guide as a document: which file holds it for a language, its
// sections and the names by which links reach them, and what it refers to
// (pictures, links), so that the guide window and the checks of the guide
// read it the same way.
#include <QList>
#include <QString>
#include <QStringList>

class QTextDocument;
class QWidget;

namespace manual {

// "handbuch.<code>.md" in `folder` when it exists, else the German guide.
QString guideFile(const QString& folder, const QString& languageCode);

// The folder "handbuch" beside the program (or installed), or the one a test chose.
QString guideFolder();
void setGuideFolder(const QString& folder); // empty: beside the program

// The name a link uses for a heading, as common Markdown viewers make it: lower
// case, blanks as hyphens, punctuation dropped ("Lesen und Schreiben (F5)"
// gives "lesen-und-schreiben-f5"). Letters with umlauts stay.
QString headingAnchor(const QString& heading);

// Sections are numbered ("3 Lesen und Schreiben", "3.1 …") in every language
// alike, so that a window names its section by number whatever the language.
struct Section {
    int level = 0;  // 1 for "#", 2 for "##", ...
    QString number; // "3", "3.1"; empty for an unnumbered heading
    QString title;
    QString anchor;
};

// The headings of `document` in order; a name used twice gets "-1", "-2", ...
// appended, as those viewers do.
QList<Section> sections(const QTextDocument& document);

// Makes every heading a target that scrollToAnchor() finds by its anchor name.
void addHeadingAnchors(QTextDocument& document);

// The pictures the document shows (as written in the text, relative to the
// guide's folder) and the targets of its links, each once, in order.
QStringList pictures(const QTextDocument& document);
QStringList links(const QTextDocument& document);

// The number of the section that explains `window` (for the main window: its
// current page), or empty when the guide has none for it: then the guide opens
// at its start.
QString sectionFor(const QWidget* window);
// Every section number sectionFor() can give, for the checks of the guide.
QStringList windowSections();

// The anchor of the section numbered `number`; empty when there is none.
QString anchorOf(const QList<Section>& sections, const QString& number);

} // namespace manual
