/*
 * Turns the bytes of a template file into a ReportTemplate and back, and refuses content that
 * would take the layout too long. read() checks the file and hands its bytes to parse(), which
 * tests size, encoding and header line in that order before Qt reads the HTML into a scratch
 * document. beyondPage() then inspects that document: first the values of its formats through
 * PageLimits, then the text length, the tables and the images; the first problem ends the check.
 * Reasons travel up as sentence fragments, which read() sets into a full message naming the file.
 */
#include "report/ReportTemplate.h"

#include "common/WholeFile.h"
#include "report/ReportDocument.h"

#include <QDir>
#include <QFile>
#include <QPen>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextFrame>
#include <QTextTable>
#include <cmath>

namespace report {

namespace {

QString shownName(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// A number as the template gave it: a whole number in digits (its first 12
// and an ellipsis when it is longer), another with up to six digits.
QString shownNumber(qreal value)
{
    // Finiteness is tested first because infinity equals its own floor and would otherwise pass
    // for a whole number. 1123.5 is shown as "1123.5", 0.1234567 as "0.123457".
    if (!std::isfinite(value) || value != std::floor(value))
        return QString::number(value, 'g', 6);
    QString digits = QString::number(value, 'f', 0);
    // The sign does not count towards the 12 digits: -1234567890123 becomes "-123456789012…".
    const qsizetype sign = digits.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (digits.size() - sign > 12)
        digits = digits.left(12 + sign) + QStringLiteral("…");
    return digits;
}

// Checks the values of a document's formats one by one and keeps the first
// that no page can hold, named as in the template's markup.
class PageLimits {
public:
    const QString& found() const { return m_found; }

    void length(const char* name, qreal value)
    {
        // Only the magnitude counts and the limit itself passes: 1123 is accepted, 1123.5 and
        // -2000 are refused.
        if (!(std::abs(value) <= ReportTemplate::MaxLength)) // NaN too
            refuse(name, value);
    }
    void percentage(const char* name, qreal value, qreal limit)
    {
        // Written as a negated range test because every comparison with NaN is false, so NaN is
        // refused too. Unlike a length, a percentage may not be negative.
        if (!(value >= 0 && value <= limit))
            refuse(name, value, "%");
    }
    void textLength(const char* name, const QTextLength& value)
    {
        // A variable length, the type of a width that was not given, holds no value to check and
        // passes.
        if (value.type() == QTextLength::FixedLength)
            length(name, value.rawValue());
        else if (value.type() == QTextLength::PercentageLength)
            percentage(name, value.rawValue(), ReportTemplate::MaxPercentage);
    }
    void count(const char* name, qreal value, qreal limit)
    {
        if (!(std::abs(value) <= limit))
            refuse(name, value);
    }

    void check(const QTextFormat& format)
    {
        // The tests do not exclude each other, because a format can be of several kinds: a table
        // format is also a frame format, and image and table cell formats are also character
        // formats. With an else-if chain a table's margins would be checked but not its cell
        // padding.
        if (format.isFrameFormat())
            frame(format.toFrameFormat());
        if (format.isTableFormat())
            table(format.toTableFormat());
        if (format.isBlockFormat())
            block(format.toBlockFormat());
        // The indent counts levels of 40 px: 28 levels make 1120 and pass, 29 make 1160 and are
        // refused. Multiplying in floating point keeps a huge level from overflowing an int.
        if (format.isListFormat())
            length("-qt-list-indent", format.toListFormat().indent() * 40.0);
        if (format.isCharFormat())
            character(format.toCharFormat());
        if (format.isImageFormat()) {
            const QTextImageFormat image = format.toImageFormat();
            length("width", image.width());
            length("height", image.height());
        }
        if (format.isTableCellFormat())
            cell(format.toTableCellFormat());
    }

private:
    void refuse(const char* name, qreal value, const char* unit = "")
    {
        // A format can break several limits; later ones must not replace the first, which is the
        // one reported.
        if (m_found.isEmpty())
            m_found = QLatin1String(name) + QLatin1Char(' ') + shownNumber(value) + QLatin1String(unit);
    }

    void frame(const QTextFrameFormat& format)
    {
        length("margin", format.topMargin());
        length("margin", format.bottomMargin());
        length("margin", format.leftMargin());
        length("margin", format.rightMargin());
        length("padding", format.padding());
        length("border", format.border());
        textLength("width", format.width());
        textLength("height", format.height());
    }
    void table(const QTextTableFormat& format)
    {
        length("cellpadding", format.cellPadding());
        length("cellspacing", format.cellSpacing());
        for (const QTextLength& width : format.columnWidthConstraints())
            textLength("width", width);
    }
    void block(const QTextBlockFormat& format)
    {
        length("margin", format.topMargin());
        length("margin", format.bottomMargin());
        length("margin", format.leftMargin());
        length("margin", format.rightMargin());
        length("text-indent", format.textIndent());
        // Each level of indent is 40 px wide, as long as the template does
        // not set another width (Qt's HTML has no way to).
        count("-qt-block-indent", format.indent(), ReportTemplate::MaxLength / 40);
        for (const QTextOption::Tab& tab : format.tabPositions())
            length("tab", tab.position);
        // The type decides the unit of lineHeight(): a percentage for proportional height, pixels
        // for the fixed, minimum and distance types. Single height uses no value and passes.
        switch (format.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            percentage("line-height", format.lineHeight(), ReportTemplate::MaxScalePercentage);
            break;
        case QTextBlockFormat::FixedHeight:
        case QTextBlockFormat::MinimumHeight:
        case QTextBlockFormat::LineDistanceHeight:
            length("line-height", format.lineHeight());
            break;
        default:
            break;
        }
    }
    void character(const QTextCharFormat& format)
    {
        // A font size is held in points or in pixels, so there are two tests under one name, each
        // against the limit of its unit.
        if (format.hasProperty(QTextFormat::FontPointSize) &&
            !(std::abs(format.fontPointSize()) <= ReportTemplate::MaxFontPointSize))
            refuse("font-size", format.fontPointSize(), "pt");
        if (format.hasProperty(QTextFormat::FontPixelSize))
            length("font-size", format.intProperty(QTextFormat::FontPixelSize));
        if (format.hasProperty(QTextFormat::FontLetterSpacing)) {
            // The same property holds a percentage or a distance in pixels, so the type has to
            // pick the limit.
            if (format.fontLetterSpacingType() == QFont::PercentageSpacing)
                percentage("letter-spacing", format.fontLetterSpacing(), ReportTemplate::MaxScalePercentage);
            else
                length("letter-spacing", format.fontLetterSpacing());
        }
        if (format.hasProperty(QTextFormat::FontWordSpacing))
            length("word-spacing", format.fontWordSpacing());
        if (format.hasProperty(QTextFormat::FontStretch))
            percentage("font-stretch", format.fontStretch(), ReportTemplate::MaxScalePercentage);
        if (format.hasProperty(QTextFormat::TextOutline))
            length("outline", format.textOutline().widthF());
    }
    void cell(const QTextTableCellFormat& format)
    {
        length("padding", format.topPadding());
        length("padding", format.bottomPadding());
        length("padding", format.leftPadding());
        length("padding", format.rightPadding());
        length("border", format.topBorder());
        length("border", format.bottomBorder());
        length("border", format.leftBorder());
        length("border", format.rightBorder());
        // Spans are held to the limits of whole tables: a cell cannot span more columns than a
        // table may have, nor more rows than the cells all tables share.
        count("colspan", format.tableCellColumnSpan(), ReportTemplate::MaxTableColumns);
        count("rowspan", format.tableCellRowSpan(), ReportTemplate::MaxTableCells);
    }

    QString m_found;
};

// The tables below `frame`, `level` deep: too many levels, a table too wide,
// or too many cells altogether.
QString tooManyTables(const QTextFrame& frame, int level, int& cells)
{
    for (const QTextFrame* child : frame.childFrames()) {
        // The root frame is level 0, so a table in the body is at level 1 and level + 1 is the
        // child's depth: 3 passes, 4 is refused. Testing this before descending also bounds the
        // recursion.
        if (level + 1 > ReportTemplate::MaxTableNesting)
            return ReportTemplate::tr("die Vorlage legt Tabellen mehr als %1 Ebenen tief ineinander")
                .arg(ReportTemplate::MaxTableNesting);
        if (const auto* table = qobject_cast<const QTextTable*>(child)) {
            if (table->columns() > ReportTemplate::MaxTableColumns)
                return ReportTemplate::tr("die Vorlage enthält eine Tabelle mit %1 Spalten, mehr als %2 "
                                          "passen nicht auf eine Seite")
                    .arg(table->columns())
                    .arg(ReportTemplate::MaxTableColumns);
            // Counts positions in the grid, so a merged cell counts once for each position it
            // covers. The total is passed by reference through the recursion: two tables of 300
            // cells each exceed the limit of 500 together.
            cells += table->rows() * table->columns();
            if (cells > ReportTemplate::MaxTableCells)
                return ReportTemplate::tr("die Vorlage enthält mehr als %1 Tabellenzellen")
                    .arg(ReportTemplate::MaxTableCells);
        }
        if (QString problem = tooManyTables(*child, level + 1, cells); !problem.isEmpty())
            return problem;
    }
    return {};
}

} // namespace

QString ReportTemplate::headerLine()
{
    // The text must keep matching the pattern in parse(), or the files written by toBytes() would
    // be refused when read.
    return QStringLiteral("<!-- ksd-devo report template %1 -->").arg(FormatVersion);
}

std::optional<ReportTemplate> ReportTemplate::parse(const QByteArray& bytes, QString* reason)
{
    // Tested before decoding, so the cost of the steps below is bounded for callers that do not
    // come through read(). Exactly 65536 bytes still pass.
    if (bytes.size() > MaxFileSize) {
        if (reason)
            *reason = tr("die Datei ist größer als %1 KiB").arg(MaxFileSize / 1024);
        return std::nullopt;
    }
    // Stateless makes a multi-byte character cut off at the end an error; otherwise the decoder
    // would keep it and wait for more bytes.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // decode() returns a proxy, and the conversion to QString does the work. With auto in place of
    // QString, the error test below could run before anything was decoded.
    QString text = decoder.decode(bytes);
    // A null character is valid UTF-8, so the decoder does not report it and it needs its own
    // test.
    if (decoder.hasError() || text.contains(QChar(0))) {
        if (reason)
            *reason = tr("die Datei ist kein UTF-8-Text");
        return std::nullopt;
    }
    // A byte order mark left at the start is not white space to trimmed() and would keep the
    // anchored pattern from matching.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // trimmed() also drops the carriage return of a Windows line end. Without a newline the whole
    // text is the header and the body is empty.
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    const QString header = (lineEnd < 0 ? text : text.left(lineEnd)).trimmed();
    // At most six digits are accepted, so the toInt() below cannot overflow. A longer number
    // counts as a missing header line, not as an unsupported version.
    static const QRegularExpression pattern(
        QStringLiteral("^<!--\\s*ksd-devo report template\\s+(\\d{1,6})\\s*-->$"));
    const QRegularExpressionMatch match = pattern.match(header);
    if (!match.hasMatch()) {
        if (reason)
            *reason = tr("die Kennzeile einer Berichtsvorlage fehlt");
        return std::nullopt;
    }
    const int version = match.captured(1).toInt();
    if (version != FormatVersion) {
        if (reason)
            *reason = tr("das Vorlagenformat %1 wird nicht unterstützt").arg(version);
        return std::nullopt;
    }
    const QString body = lineEnd < 0 ? QString() : text.mid(lineEnd + 1);
    // What counts is what Qt reads, so the template is read by Qt, into a
    // document of its own: it has no layout and no page size, so Qt only reads
    // the markup and lays nothing out (a document makes its layout when it is
    // first asked for it, for a size or a page count or to be drawn).
    QTextDocument document;
    setUpReportDocument(document);
    document.setHtml(body);
    if (QString problem = beyondPage(document); !problem.isEmpty()) {
        if (reason)
            *reason = std::move(problem);
        return std::nullopt;
    }
    // The HTML is kept as the file had it, not as Qt would write it out again; the document served
    // only for the checks.
    return ReportTemplate(body);
}

QString ReportTemplate::beyondPage(const QTextDocument& document)
{
    // A length or count far beyond any page (cellpadding="5222…", a font size
    // of 40000 pt, tables twenty levels deep) keeps the layout busy for minutes.
    // Every format the document holds is looked at: those of its frames and
    // tables, cells, paragraphs, lists, images and characters.
    PageLimits limits;
    // The loop returns at the first format with a find, so `limits` is still empty at the start of
    // each pass.
    for (const QTextFormat& format : document.allFormats()) {
        limits.check(format);
        if (!limits.found().isEmpty())
            return tr("die Vorlage enthält die unbrauchbare Angabe %1").arg(limits.found());
    }
    // Qt counts paragraph separators as well, so even an empty document has one character.
    if (document.characterCount() > MaxCharacters)
        return tr("die Vorlage enthält mehr als %1 Zeichen Text").arg(MaxCharacters);
    int cells = 0;
    if (QString problem = tooManyTables(*document.rootFrame(), 0, cells); !problem.isEmpty())
        return problem;
    // Neighbouring images of the same format share a fragment, so counting fragments would fall
    // short: three alike in a row are one fragment of length 3.
    int images = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                images += it.fragment().length(); // one character for each image
    if (images > MaxImages)
        return tr("die Vorlage enthält mehr als %1 Bilder").arg(MaxImages);
    return {};
}

std::optional<ReportTemplate> ReportTemplate::read(const QString& path, QString* error)
{
    auto fail = [&](const QString& message) -> std::optional<ReportTemplate> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    QFile file(path);
    // Asked before opening, so that a missing file gets its own message instead of the system's
    // text for a failed open.
    if (!file.exists())
        return fail(tr("Die Berichtsvorlage „%1“ wurde nicht gefunden.").arg(shownName(path)));
    if (!file.open(QIODevice::ReadOnly))
        return fail(tr("Die Berichtsvorlage „%1“ kann nicht gelesen werden: %2")
                        .arg(shownName(path), file.errorString()));
    // Tested before readAll(), so an oversized file is not taken into memory. parse() tests again,
    // on the bytes really read, as the file can change in between.
    if (file.size() > MaxFileSize)
        return fail(
            tr("Die Berichtsvorlage „%1“ ist beschädigt: die Datei ist zu groß.").arg(shownName(path)));
    const QByteArray bytes = file.readAll();
    // readAll() returns what it got before an error, and such a cut-off text could still pass
    // parse() as a shorter template.
    if (file.error() != QFileDevice::NoError)
        return fail(tr("Die Berichtsvorlage „%1“ kann nicht gelesen werden: %2")
                        .arg(shownName(path), file.errorString()));
    QString reason;
    std::optional<ReportTemplate> result = parse(bytes, &reason);
    // The reason stands after a colon and before the full stop, which is why those from parse()
    // have neither a capital nor a stop.
    if (!result)
        return fail(tr("Die Berichtsvorlage „%1“ ist beschädigt: %2.").arg(shownName(path), reason));
    return result;
}

QByteArray ReportTemplate::toBytes() const
{
    // parse() splits at the first newline, the one added here, so the HTML comes back unchanged.
    return (headerLine() + QLatin1Char('\n') + m_html).toUtf8();
}

bool ReportTemplate::write(const QString& path, QString* error) const
{
    // The result is the reason for a failure, so an empty text means success.
    const QString reason = wholefile::write(path, toBytes());
    if (reason.isEmpty())
        return true;
    if (error)
        *error =
            tr("Die Berichtsvorlage „%1“ kann nicht gespeichert werden: %2").arg(shownName(path), reason);
    return false;
}

} // namespace report
