#pragma once
// The identifiers by which the transmitter is found on USB. The one place that
// knows them; everything else takes them from here.
#include <QString>
#include <QtGlobal>
#include <optional>

// The identifiers of the device to open; read when the reader starts.
struct TUSBSettings {
    quint16 VID = 0x04D8;
    quint16 PID = 0x003F;
};

namespace hid {

// A USB identifier as given on a command line: hexadecimal, with or without "0x".
inline std::optional<quint16> parseUsbId(const QString& text)
{
    bool ok = false;
    const uint value = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toUInt(&ok, 16)
                                                                                 : text.toUInt(&ok, 16);
    if (!ok || value > 0xFFFF)
        return std::nullopt;
    return static_cast<quint16>(value);
}

// An identifier as four upper-case hex digits, "04D8".
inline QString usbIdText(quint16 id)
{
    return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace hid
