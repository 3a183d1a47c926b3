/*
 * Makes a journal entry into a certificate in two stages: certificateOf() collects translated,
 * unformatted texts, and certificateLines() and certificateHtml() lay out that one structure as
 * plain text or as HTML. Neither layout sees the entry, so whatever must appear in both has to be
 * put into the Certificate first. Rows carry flags instead of marks, and markOf() turns these into
 * the same characters for both layouts.
 */
#include "journal/Certificate.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>

namespace journal {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("journal", text);
}

// The first match wins. A setting that is absent gives a dash, while one that is present with an
// empty value stays empty.
QString valueOf(const QList<SettingValue>& values, const QString& setting)
{
    for (const SettingValue& value : values)
        if (value.setting == setting)
            return value.value;
    return QStringLiteral("–");
}

QString orDash(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("–") : text;
}

QString resultLine(const Entry& e)
{
    switch (e.result) {
    case Result::Verified:
        return tr("bestätigt: zurückgelesen wie gesendet");
    case Result::Differs:
        return tr("abweichend: %1").arg(e.notAsSent.join(QStringLiteral(", ")));
    case Result::Failed:
        break;
    }
    // Each field takes one line in the text layout, so line breaks in the message become spaces.
    // The replacement works on a copy; the entry keeps its message unchanged.
    QString line =
        tr("fehlgeschlagen: %1").arg(QString(e.failure).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    // This failure comes after the acknowledgement: the transmitter was written although the
    // result reads as failed, and the paper has to say so.
    if (e.failedStep == Step::AsLeft)
        line += QLatin1Char(' ') +
                tr("(Die Konfiguration wurde gesendet und bestätigt, aber nicht zurückgelesen.)");
    return line;
}

// Gives "", "*", "!" or "*!". Two characters at most, so the mark column of three in
// certificateLines() keeps a blank.
QString markOf(const Certificate::Row& row)
{
    return QString(row.changed ? QStringLiteral("*") : QString()) +
           (row.notAsSent ? QStringLiteral("!") : QString());
}

} // namespace

Certificate certificateOf(const Entry& e)
{
    Certificate c;
    c.title = tr("Inbetriebnahme-Protokoll");
    QString transmitter = orDash(e.transmitter.serial);
    if (!e.transmitter.product.isEmpty())
        transmitter += QStringLiteral(", ") + e.transmitter.product;
    c.fields << Certificate::Field{tr("Transmitter (Seriennummer)"), transmitter}
             << Certificate::Field{tr("Anschluss"), orDash(e.transmitter.path)};
    // The version appears only where one was read; the other transmitter fields show a dash
    // instead of dropping out.
    if (!e.transmitter.version.isEmpty())
        c.fields << Certificate::Field{tr("Version des Transmitters"), e.transmitter.version};
    c.fields << Certificate::Field{tr("Zeit"), timeText(e.time)}
             << Certificate::Field{tr("Bediener"), orDash(e.operatorName)}
             << Certificate::Field{tr("Messstelle"), orDash(e.tag)}
             << Certificate::Field{tr("Quelle"), e.fromWindow() ? tr("Fenster")
                                                                : QDir::toNativeSeparators(e.sourceFile) +
                                                                      QStringLiteral(" (SHA-256 ") +
                                                                      e.sourceSha256 + QLatin1Char(')')}
             << Certificate::Field{tr("Programm"), QStringLiteral("ksd-devo ") + e.program}
             << Certificate::Field{tr("Ergebnis"), resultLine(e)};
    c.settingHeading = tr("Einstellung");
    c.foundHeading = tr("Vorgefunden");
    c.leftHeading = tr("Hinterlassen");
    // Collects the settings of both sides in the order they first appear. As found A, B and as
    // left B, C give the rows A, B, C, with a dash under "left" for A and under "found" for C.
    QStringList settings;
    for (const QList<SettingValue>* side : {&e.asFound, &e.asLeft})
        for (const SettingValue& value : *side)
            if (!settings.contains(value.setting))
                settings << value.setting;
    // The flags come from the entry's own lists and are not worked out again, so the marks are
    // right only if compareSides() has filled those lists.
    for (const QString& setting : settings)
        c.rows << Certificate::Row{setting, valueOf(e.asFound, setting), valueOf(e.asLeft, setting),
                                   e.changed.contains(setting), e.notAsSent.contains(setting)};
    c.legend = tr("* geändert   ! nicht wie gesendet zurückgelesen");
    // The entry has a hash only after entryLine() or parseEntryLine() has set it.
    c.hashLine = tr("Eintrag %1 des Journals, SHA-256 %2").arg(e.sequence).arg(e.hash);
    return c;
}

QStringList certificateLines(const Certificate& c)
{
    QStringList lines{c.title, QString(c.title.size(), QLatin1Char('=')), QString()};
    qsizetype labelWidth = 0;
    // One more for the colon, and the padding below adds a blank. With the German texts the
    // longest label has 26 characters, so the values start after 26 + 1 + 1 = 28.
    for (const Certificate::Field& field : c.fields)
        labelWidth = std::max(labelWidth, field.label.size() + 1);
    for (const Certificate::Field& field : c.fields)
        lines << (field.label + QLatin1Char(':')).leftJustified(labelWidth + 1) + field.value;
    lines << QString();
    // The widths start from the headings, so headings longer than all values still fit. The last
    // column is not measured, because nothing follows it.
    qsizetype settingWidth = c.settingHeading.size();
    qsizetype foundWidth = c.foundHeading.size();
    for (const Certificate::Row& row : c.rows) {
        settingWidth = std::max(settingWidth, row.setting.size());
        foundWidth = std::max(foundWidth, row.asFound.size());
    }
    const auto tableLine = [&](const QString& mark, const QString& setting, const QString& found,
                               const QString& left) {
        // leftJustified() pads but does not cut, so a width that is too small would shift the
        // columns rather than lose text.
        return mark.leftJustified(3) + setting.leftJustified(settingWidth + 2) +
               found.leftJustified(foundWidth + 2) + left;
    };
    lines << tableLine(QString(), c.settingHeading, c.foundHeading, c.leftHeading);
    for (const Certificate::Row& row : c.rows)
        lines << tableLine(markOf(row), row.setting, row.asFound, row.asLeft);
    if (c.rows.isEmpty())
        lines << tr("(keine Konfiguration gelesen)");
    lines << QString() << c.legend << c.hashLine;
    return lines;
}

QString certificateHtml(const Certificate& c)
{
    // The text is escaped, but `attributes` goes in as it is, so pass only literals there. The
    // arg() with two arguments fills both places in one pass; a "%1" inside a value is not taken
    // for a placeholder.
    const auto cell = [](const QString& text, const char* attributes = "") {
        return QStringLiteral("<td%1>%2</td>").arg(QLatin1String(attributes), text.toHtmlEscaped());
    };
    QString html = QStringLiteral("<html><body style=\"font-size:9pt\"><h2>%1</h2>"
                                  "<table cellspacing=\"0\" cellpadding=\"2\">")
                       .arg(c.title.toHtmlEscaped());
    for (const Certificate::Field& field : c.fields)
        html += QStringLiteral("<tr>") + cell(field.label + QLatin1Char(':'), " style=\"font-weight:bold\"") +
                cell(field.value) + QStringLiteral("</tr>");
    html += QStringLiteral("</table><p></p><table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" "
                           "width=\"100%\"><tr><th></th><th align=\"left\">%1</th><th align=\"left\">%2</th>"
                           "<th align=\"left\">%3</th></tr>")
                .arg(c.settingHeading.toHtmlEscaped(), c.foundHeading.toHtmlEscaped(),
                     c.leftHeading.toHtmlEscaped());
    for (const Certificate::Row& row : c.rows) {
        // Either flag makes both values bold, so the pair to compare stands out.
        const char* emphasis = row.changed || row.notAsSent ? " style=\"font-weight:bold\"" : "";
        html += QStringLiteral("<tr>") + cell(markOf(row)) + cell(row.setting) + cell(row.asFound, emphasis) +
                cell(row.asLeft, emphasis) + QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table><p>%1</p><p>%2</p>")
                .arg(c.legend.toHtmlEscaped(), c.hashLine.toHtmlEscaped());
    // The line for a signature exists only in the printed form; certificateLines() ends with the
    // hash.
    html += QStringLiteral("<p><br>%1 ____________________________</p></body></html>")
                .arg(tr("Unterschrift:").toHtmlEscaped());
    return html;
}

} // namespace journal
