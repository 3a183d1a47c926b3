/*
 * Converts a configuration to and from a small text and keeps that text in a file. Both directions
 * use the byte layout of a write request: saving lays the fields out in a scratch report and
 * prints its data bytes as hex, loading puts the hex back into a report and runs the request
 * decoder over it. Parsing checks the lines, then the format, the bytes and the CRC, and stops at
 * the first failure. Loading turns the outcome into a status and a message for the user.
 */
#include "sim/SimState.h"

#include "common/HexDump.h"
#include "common/NumberFormat.h"
#include "common/WholeFile.h"
#include "protocol/Requests.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sim {

namespace {

// A file written by formatSimState takes about two hundred bytes; the limit keeps a wrong, huge
// file from being read into memory.
constexpr qint64 MaxStateFileSize = 64 * 1024;

// The keys and the version belong to the file format and are not translated; parsing compares them
// exactly, so changing one makes existing files unreadable.
const QString FormatKey = QStringLiteral("Format");
const QString ConfigKey = QStringLiteral("Konfiguration");
const QString CrcKey = QStringLiteral("CRC");
const QString FormatVersion = QStringLiteral("1");

QByteArray configBytes(const protocol::ConfigFields& fields)
{
    protocol::TUsbReport report;
    protocol::putConfigData(report, protocol::WriteDataOffset, fields);
    return report.slice(protocol::WriteDataOffset, protocol::WriteDataOffset + protocol::ConfigDataSize - 1);
}

// The inverse of configBytes. Several spaces in a row count as one separator, but the number of
// bytes must match exactly.
std::optional<protocol::ConfigFields> fieldsOf(const QString& hex)
{
    const QStringList bytes = hex.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (bytes.size() != protocol::ConfigDataSize)
        return std::nullopt;
    protocol::TUsbReport report;
    for (int i = 0; i < protocol::ConfigDataSize; ++i) {
        bool ok = false;
        const uint value = bytes[i].toUInt(&ok, 16);
        // toUInt alone would also accept "5" or "0x10"; two characters also keep the value at 255
        // or below, so the cast loses nothing.
        if (!ok || bytes[i].size() != 2)
            return std::nullopt;
        report[protocol::WriteDataOffset + i] = static_cast<quint8>(value);
    }
    return protocol::decodeConfigWrite(report);
}

bool fail(QString* reason, const QString& text)
{
    // parseSimState may be called without a place for the reason.
    if (reason)
        *reason = text;
    return false;
}

} // namespace

QByteArray formatSimState(const protocol::ConfigFields& fields)
{
    QString text = QStringLiteral("# KSD-2x-Devo, virtueller Transmitter: gespeicherte Konfiguration\n");
    text += FormatKey + QLatin1Char('=') + FormatVersion + QLatin1Char('\n');
    text +=
        ConfigKey + QLatin1Char('=') + hexdump::spacedHex(configBytes(fields)).trimmed() + QLatin1Char('\n');
    // The CRC is taken from the fields, not from the printed line; parseSimState likewise computes
    // it from the decoded fields.
    text += CrcKey + QLatin1Char('=') + hexdump::hex4(protocol::configCrc(fields)) + QLatin1Char('\n');
    return text.toUtf8();
}

std::optional<protocol::ConfigFields> parseSimState(const QByteArray& text, QString* reason)
{
    std::optional<QString> format;
    std::optional<QString> config;
    std::optional<QString> crc;
    int lineNumber = 0;
    // The newline at the end of the text yields one more, empty piece, which is skipped. Trimming
    // also removes a carriage return, so files with Windows line ends are accepted.
    for (const QByteArray& rawLine : text.split('\n')) {
        ++lineNumber;
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Without "=" this is -1 and the key becomes the whole line; the check for a negative
        // position below refuses it even if the line is just "Format".
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        std::optional<QString>* slot = key == FormatKey   ? &format
                                       : key == ConfigKey ? &config
                                       : key == CrcKey    ? &crc
                                                          : nullptr;
        // A slot counts as taken once its key was seen, even with an empty value, so a second line
        // with that key is always refused.
        if (equals < 0 || !slot || slot->has_value()) {
            fail(reason, QCoreApplication::translate("sim", "Zeile %1 ist unbekannt oder doppelt")
                             .arg(numfmt::formatInteger(lineNumber)));
            return std::nullopt;
        }
        *slot = value;
    }
    if (format != FormatVersion) {
        fail(reason, !format ? QCoreApplication::translate("sim", "die Angabe „Format“ fehlt")
                             : QCoreApplication::translate("sim", "unbekanntes Format %1").arg(*format));
        return std::nullopt;
    }
    // A missing "Konfiguration" line becomes an empty text, which has 0 bytes and fails like a
    // malformed one.
    const std::optional<protocol::ConfigFields> fields = fieldsOf(config.value_or(QString()));
    if (!fields) {
        fail(reason, QCoreApplication::translate("sim", "„Konfiguration“ sind nicht 30 Bytes in Hex"));
        return std::nullopt;
    }
    // Upper and lower case are both accepted: "c65f" matches C65F.
    if (!crc || crc->compare(hexdump::hex4(protocol::configCrc(*fields)), Qt::CaseInsensitive) != 0) {
        fail(reason, QCoreApplication::translate("sim", "die CRC passt nicht zur Konfiguration"));
        return std::nullopt;
    }
    return fields;
}

SimStateLoad loadSimState(const QString& path)
{
    SimStateLoad load;
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.exists())
        return load;
    // From here on the file exists, so each early return reports Refused; only the end of the
    // function changes that to Loaded.
    load.status = SimStateLoad::Status::Refused;
    if (!info.isFile()) {
        load.error = QCoreApplication::translate("sim", "Die Zustandsdatei „%1“ ist keine Datei.").arg(shown);
        return load;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        load.error =
            QCoreApplication::translate("sim", "Die Zustandsdatei „%1“ kann nicht gelesen werden: %2")
                .arg(shown, file.errorString());
        return load;
    }
    // One byte more than allowed is requested, which tells a file of exactly 65536 bytes, still
    // accepted, from a larger one.
    const QByteArray text = file.read(MaxStateFileSize + 1);
    QString reason;
    // A text over the limit is cut off and therefore not parsed; its reason is set separately
    // below.
    const std::optional<protocol::ConfigFields> fields =
        text.size() > MaxStateFileSize ? std::nullopt : parseSimState(text, &reason);
    if (text.size() > MaxStateFileSize)
        reason = QCoreApplication::translate("sim", "zu groß");
    if (!fields) {
        load.error =
            QCoreApplication::translate("sim", "Die Zustandsdatei „%1“ des virtuellen Transmitters ist "
                                               "beschädigt (%2); sie wird weder gelesen noch ersetzt.")
                .arg(shown, reason);
        return load;
    }
    load.status = SimStateLoad::Status::Loaded;
    load.fields = *fields;
    return load;
}

bool saveSimState(const QString& path, const protocol::ConfigFields& fields, QString* error)
{
    // An empty reason means that the write succeeded.
    const QString reason = wholefile::write(path, formatSimState(fields));
    if (reason.isEmpty())
        return true;
    if (error)
        *error =
            QCoreApplication::translate("sim", "Die Zustandsdatei „%1“ kann nicht geschrieben werden: %2")
                .arg(QDir::toNativeSeparators(path), reason);
    return false;
}

} // namespace sim
