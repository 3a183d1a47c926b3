#pragma once
// The 30 configuration bytes the transmitter stores, as plain numbers. The write
// request carries them from byte 5 on, the read reply one byte further on; this
// is the only place that knows their order.
#include "config/Settings.h"
#include "protocol/UsbReport.h"

#include <QByteArray>
#include <QtGlobal>
#include <optional>

namespace protocol {

inline constexpr int ConfigDataSize = 30;
inline constexpr int WriteDataOffset = 5;
inline constexpr int ReplyDataOffset = 6;

// Every field holds exactly what travels on the wire; interpreting it (signs of the
// trim, units of the switch points) is the settings side's business.
struct ConfigFields {
    quint8 generalFlags = 0;
    quint8 rangeIndex = 0;
    quint8 tkLin10 = 0;
    quint8 zkTrim10 = 0; // two's complement byte
    quint32 fullScaleDevice = 0;
    struct Output {
        quint8 flags = 0;
        qint32 lower = 0;
        qint32 upper = 0;
        quint8 delayOn = 0;
        quint8 delayOff = 0;
        bool operator==(const Output&) const = default;
    } out[2];
    bool operator==(const ConfigFields&) const = default;
};

// General flag bits.
namespace gflag {
inline constexpr quint8 Resistance = 0x01;
inline constexpr quint8 CellConstant01 = 0x02;
inline constexpr quint8 CellConstant001 = 0x04;
inline constexpr quint8 LinearCompensation = 0x08;
inline constexpr quint8 Reference25 = 0x10;
} // namespace gflag

// Output flag bits.
namespace oflag {
inline constexpr quint8 SourceTemperature = 0x01;
inline constexpr quint8 Pulses = 0x02;
inline constexpr quint8 Function2 = 0x04;
inline constexpr quint8 Inverted = 0x08;
inline constexpr quint8 Pulse1kHz = 0x10;
} // namespace oflag

// The cell-constant button the general flags select; nothing when both bits are
// set, which no button stands for.
std::optional<config::SettingId> cellButtonOf(quint8 generalFlags);

void putConfigData(TUsbReport& report, int offset, const ConfigFields& fields);

ConfigFields decodeConfigReply(const TUsbReport& reply);
ConfigFields decodeConfigWrite(const TUsbReport& request);

} // namespace protocol
