/*
 * Writes journal entries as one CSV text: csvOf() lists the fields of the heading and of each
 * entry, line() joins them and field() puts quotation marks where they are needed. Headings and
 * values are matched by position alone, so a new column has to go into both lists at the same
 * place.
 */
#include "journal/JournalCsv.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

namespace journal {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("journal", text);
}

QString field(QString text)
{
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    // Doubled before the outer marks are added, or those would be doubled too: a;"b" becomes
    // "a;""b""".
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString line(const QStringList& fields)
{
    QStringList quoted;
    for (const QString& f : fields)
        quoted << field(f);
    return quoted.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}

} // namespace

QByteArray csvOf(const QList<Entry>& entries)
{
    // The byte-order mark as a character; toUtf8() at the end turns it into the bytes EF BB BF.
    QString text(QChar(0xFEFF));
    text += line({tr("Zeit"), tr("Eintrag"), tr("Seriennummer"), tr("Anschluss"), tr("Produkt"),
                  tr("Version des Transmitters"), tr("Programm"), tr("Bediener"), tr("Messstelle"),
                  tr("Quelle"), tr("SHA-256 der Quelle"), tr("Ergebnis"), tr("Geändert"),
                  tr("Nicht wie gesendet"), tr("Fehler"), tr("Hash")});
    for (const Entry& e : entries)
        text += line({timeText(e.time), QString::number(e.sequence), e.transmitter.serial, e.transmitter.path,
                      e.transmitter.product, e.transmitter.version, e.program, e.operatorName, e.tag,
                      e.fromWindow() ? tr("Fenster") : QDir::toNativeSeparators(e.sourceFile), e.sourceSha256,
                      resultText(e.result), e.changed.join(QStringLiteral(", ")),
                      e.notAsSent.join(QStringLiteral(", ")), e.failure, e.hash});
    return text.toUtf8();
}

} // namespace journal
