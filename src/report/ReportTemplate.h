#pragma once
// A report template and its file: a header line that marks the file as a
// template of this program, followed by Qt rich text (HTML) whose "[Name]"
// fields are filled in when the report is prepared.
#include <QCoreApplication>
#include <QString>
#include <optional>

class QTextDocument;

namespace report {

class ReportTemplate {
    Q_DECLARE_TR_FUNCTIONS(ReportTemplate)
public:
    static constexpr int FormatVersion = 1;
    // Larger files are refused as damaged: a one-page record is a few kilobytes
    // (a shipped template 4 KiB, 17 KiB once the designer has saved it), and the
    // largest file accepted is read well under a second.
    static constexpr qint64 MaxFileSize = 64 * 1024;

    // What a template may ask of a page. Nothing on an A4 sheet is longer than
    // the sheet (297 mm: 1123 px at 96 px per inch, 842 pt), and no width is
    // more than the whole width (100 %). The time the layout takes grows with
    // the text, with the table cells (twofold for each level of tables inside
    // tables) and with the images (each is looked for in the template's
    // folder), so these are limited to a few times what a page of a record
    // holds.
    static constexpr qreal MaxLength = 1123;          // px: paddings, margins, borders, widths, ...
    static constexpr qreal MaxFontPointSize = 842;    // pt
    static constexpr qreal MaxPercentage = 100;       // widths in percent of the space there is
    static constexpr qreal MaxScalePercentage = 1000; // a line height, letter spacing or stretch
    static constexpr int MaxCharacters = 16000;       // about three pages of small print
    static constexpr int MaxTableColumns = 20;
    static constexpr int MaxTableNesting = 3; // a table in a table in a table
    static constexpr int MaxTableCells = 500; // of all tables together
    static constexpr int MaxImages = 20;

    ReportTemplate() = default;
    explicit ReportTemplate(QString html) : m_html(std::move(html)) {}

    const QString& html() const { return m_html; }

    // The first line of every template file.
    static QString headerLine();

    // Reads a template file. On failure returns nothing and sets `error` to a
    // German message that names the file and says what is wrong with it.
    static std::optional<ReportTemplate> read(const QString& path, QString* error);
    // The template held in the bytes of a file; `reason` says why they are not one.
    static std::optional<ReportTemplate> parse(const QByteArray& bytes, QString* reason);

    // Writes the file in one step: either the whole new template is there
    // afterwards or the old file is untouched.
    bool write(const QString& path, QString* error) const;
    QByteArray toBytes() const;

    // What in a document read from a template is more than a page can hold
    // (see the limits above), as a German reason; empty when nothing is.
    static QString beyondPage(const QTextDocument& document);

private:
    QString m_html;
};

} // namespace report
