#include "report/ReportTemplate.h"

#include "common/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace report {

namespace {

QString shownName(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QString ReportTemplate::headerLine()
{
    return QStringLiteral("<!-- ksd-devo report template %1 -->").arg(FormatVersion);
}

std::optional<ReportTemplate> ReportTemplate::parse(const QByteArray& bytes, QString* reason)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.contains(QChar(0))) {
        if (reason)
            *reason = tr("die Datei ist kein UTF-8-Text");
        return std::nullopt;
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    const QString header = (lineEnd < 0 ? text : text.left(lineEnd)).trimmed();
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
    if (const QString number = outsizedNumberInMarkup(body); !number.isEmpty()) {
        if (reason)
            *reason = tr("die Vorlage enthält die unbrauchbare Angabe %1").arg(number);
        return std::nullopt;
    }
    return ReportTemplate(body);
}

QString ReportTemplate::outsizedNumberInMarkup(const QString& html)
{
    // A length or count inside a tag (cellpadding, a width, a font size, a
    // column span) far beyond any page makes the text layout run for minutes;
    // a damaged file is refused instead. Colours (#4a5561) are not numbers here.
    static const QRegularExpression tag(QStringLiteral("<[^<>]*>"));
    static const QRegularExpression number(QStringLiteral("(?<![#\\w.])\\d+"));
    for (QRegularExpressionMatchIterator tags = tag.globalMatch(html); tags.hasNext();) {
        const QString markup = tags.next().captured();
        for (QRegularExpressionMatchIterator n = number.globalMatch(markup); n.hasNext();) {
            const QString digits = n.next().captured();
            // Nine digits and fewer fit a qlonglong; more are too large anyway.
            if (digits.size() > 9 || digits.toLongLong() > MaxMarkupNumber)
                return digits.size() > 12 ? digits.left(12) + QStringLiteral("…") : digits;
        }
    }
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
    if (!file.exists())
        return fail(tr("Die Berichtsvorlage „%1“ wurde nicht gefunden.").arg(shownName(path)));
    if (!file.open(QIODevice::ReadOnly))
        return fail(tr("Die Berichtsvorlage „%1“ kann nicht gelesen werden: %2")
                        .arg(shownName(path), file.errorString()));
    if (file.size() > MaxFileSize)
        return fail(
            tr("Die Berichtsvorlage „%1“ ist beschädigt: die Datei ist zu groß.").arg(shownName(path)));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(tr("Die Berichtsvorlage „%1“ kann nicht gelesen werden: %2")
                        .arg(shownName(path), file.errorString()));
    QString reason;
    std::optional<ReportTemplate> result = parse(bytes, &reason);
    if (!result)
        return fail(tr("Die Berichtsvorlage „%1“ ist beschädigt: %2.").arg(shownName(path), reason));
    return result;
}

QByteArray ReportTemplate::toBytes() const
{
    return (headerLine() + QLatin1Char('\n') + m_html).toUtf8();
}

bool ReportTemplate::write(const QString& path, QString* error) const
{
    const QString reason = wholefile::write(path, toBytes());
    if (reason.isEmpty())
        return true;
    if (error)
        *error =
            tr("Die Berichtsvorlage „%1“ kann nicht gespeichert werden: %2").arg(shownName(path), reason);
    return false;
}

} // namespace report
