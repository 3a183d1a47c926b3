#include "sim/SimState.h"

#include "common/FileErrorText.h"
#include "common/HexDump.h"
#include "common/NumberFormat.h"
#include "protocol/Requests.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace sim {

namespace {

constexpr qint64 kMaxStateFileSize = 64 * 1024;

const QString kFormatKey = QStringLiteral("Format");
const QString kConfigKey = QStringLiteral("Konfiguration");
const QString kCrcKey = QStringLiteral("CRC");
const QString kFormatVersion = QStringLiteral("1");

QByteArray configBytes(const protocol::ConfigFields& fields)
{
    protocol::TUsbReport report;
    protocol::putConfigData(report, protocol::kWriteDataOffset, fields);
    return report.slice(protocol::kWriteDataOffset,
                        protocol::kWriteDataOffset + protocol::kConfigDataSize - 1);
}

std::optional<protocol::ConfigFields> fieldsOf(const QString& hex)
{
    const QStringList bytes = hex.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (bytes.size() != protocol::kConfigDataSize)
        return std::nullopt;
    protocol::TUsbReport report;
    for (int i = 0; i < protocol::kConfigDataSize; ++i) {
        bool ok = false;
        const uint value = bytes[i].toUInt(&ok, 16);
        if (!ok || bytes[i].size() != 2)
            return std::nullopt;
        report[protocol::kWriteDataOffset + i] = static_cast<quint8>(value);
    }
    return protocol::decodeConfigWrite(report);
}

bool fail(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return false;
}

} // namespace

QByteArray formatSimState(const protocol::ConfigFields& fields)
{
    QString text = QStringLiteral("# KSD-2x-Devo, virtueller Transmitter: gespeicherte Konfiguration\n");
    text += kFormatKey + QLatin1Char('=') + kFormatVersion + QLatin1Char('\n');
    text +=
        kConfigKey + QLatin1Char('=') + hexdump::spacedHex(configBytes(fields)).trimmed() + QLatin1Char('\n');
    text += kCrcKey + QLatin1Char('=') + hexdump::hex4(protocol::configCrc(fields)) + QLatin1Char('\n');
    return text.toUtf8();
}

std::optional<protocol::ConfigFields> parseSimState(const QByteArray& text, QString* reason)
{
    std::optional<QString> format;
    std::optional<QString> config;
    std::optional<QString> crc;
    int lineNumber = 0;
    for (const QByteArray& rawLine : text.split('\n')) {
        ++lineNumber;
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        std::optional<QString>* slot = key == kFormatKey   ? &format
                                       : key == kConfigKey ? &config
                                       : key == kCrcKey    ? &crc
                                                           : nullptr;
        if (equals < 0 || !slot || slot->has_value()) {
            fail(reason, QCoreApplication::translate("sim", "Zeile %1 ist unbekannt oder doppelt")
                             .arg(numfmt::formatInteger(lineNumber)));
            return std::nullopt;
        }
        *slot = value;
    }
    if (format != kFormatVersion) {
        fail(reason, !format ? QCoreApplication::translate("sim", "die Angabe „Format“ fehlt")
                             : QCoreApplication::translate("sim", "unbekanntes Format %1").arg(*format));
        return std::nullopt;
    }
    const std::optional<protocol::ConfigFields> fields = fieldsOf(config.value_or(QString()));
    if (!fields) {
        fail(reason, QCoreApplication::translate("sim", "„Konfiguration“ sind nicht 30 Bytes in Hex"));
        return std::nullopt;
    }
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
    load.status = SimStateLoad::Status::Refused;
    if (!info.isFile()) {
        load.error = QCoreApplication::translate("sim", "Die Zustandsdatei „%1“ ist keine Datei.").arg(shown);
        return load;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        load.error =
            QCoreApplication::translate("sim", "Die Zustandsdatei „%1“ kann nicht gelesen werden: %2")
                .arg(shown, fileerror::reason(file));
        return load;
    }
    const QByteArray text = file.read(kMaxStateFileSize + 1);
    QString reason;
    const std::optional<protocol::ConfigFields> fields =
        text.size() > kMaxStateFileSize ? std::nullopt : parseSimState(text, &reason);
    if (text.size() > kMaxStateFileSize)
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
    QSaveFile file(path);
    const QByteArray text = formatSimState(fields);
    // Unbuffered and written until every byte is out, so that a write the system
    // takes only in part fails here instead of committing a truncated file.
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    for (qint64 written = 0; ok && written < text.size();) {
        const qint64 n = file.write(text.constData() + written, text.size() - written);
        ok = n > 0;
        written += n;
    }
    const QString reason = fileerror::reason(file);
    if (ok && file.commit())
        return true;
    file.cancelWriting();
    if (error)
        *error =
            QCoreApplication::translate("sim", "Die Zustandsdatei „%1“ kann nicht geschrieben werden: %2")
                .arg(QDir::toNativeSeparators(path), ok ? fileerror::reason(file) : reason);
    return false;
}

} // namespace sim
