#pragma once
// A report template and its file: a header line that marks the file as a
// template of this program, followed by Qt rich text (HTML) whose "[Name]"
// fields are filled in when the report is prepared.
#include <QCoreApplication>
#include <QString>
#include <optional>

namespace report {

class ReportTemplate {
    Q_DECLARE_TR_FUNCTIONS(ReportTemplate)
public:
    static constexpr int FormatVersion = 1;
    // Larger files are refused as damaged: a one-page record is a few kilobytes.
    static constexpr qint64 MaxFileSize = 1024 * 1024;
    // The largest number a tag may hold (a width in pixels, a padding, a span).
    static constexpr qlonglong MaxMarkupNumber = 1000;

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

    // The first number inside a tag of `html` above MaxMarkupNumber, as written;
    // empty when there is none.
    static QString outsizedNumberInMarkup(const QString& html);

private:
    QString m_html;
};

} // namespace report
