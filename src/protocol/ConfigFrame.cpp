#include "protocol/ConfigFrame.h"

namespace protocol {

namespace {

// Offsets inside the 30 data bytes.
constexpr int kFlags = 0;
constexpr int kRange = 1;
constexpr int kTkLin = 2;
constexpr int kZkTrim = 3;
constexpr int kFullScale = 4;
constexpr int kOutput[2] = {8, 19};
constexpr int kOutFlags = 0;
constexpr int kOutLower = 1;
constexpr int kOutUpper = 5;
constexpr int kOutDelayOn = 9;
constexpr int kOutDelayOff = 10;

ConfigFields readConfigData(const TUsbReport& report, int offset)
{
    ConfigFields fields;
    fields.generalFlags = report[offset + kFlags];
    fields.rangeIndex = report[offset + kRange];
    fields.tkLin10 = report[offset + kTkLin];
    fields.zkTrim10 = report[offset + kZkTrim];
    fields.fullScaleDevice = report.u32(offset + kFullScale);
    for (int i = 0; i < 2; ++i) {
        const int at = offset + kOutput[i];
        ConfigFields::Output& out = fields.out[i];
        out.flags = report[at + kOutFlags];
        out.lower = report.s32(at + kOutLower);
        out.upper = report.s32(at + kOutUpper);
        out.delayOn = report[at + kOutDelayOn];
        out.delayOff = report[at + kOutDelayOff];
    }
    return fields;
}

} // namespace

std::optional<config::SettingId> cellButtonOf(quint8 generalFlags)
{
    switch (generalFlags & (gflag::CellConstant01 | gflag::CellConstant001)) {
    case 0:
        return config::SettingId::RB_ZK_1;
    case gflag::CellConstant01:
        return config::SettingId::RB_ZK_01;
    case gflag::CellConstant001:
        return config::SettingId::RB_ZK_001;
    default:
        return std::nullopt;
    }
}

void putConfigData(TUsbReport& report, int offset, const ConfigFields& fields)
{
    report[offset + kFlags] = fields.generalFlags;
    report[offset + kRange] = fields.rangeIndex;
    report[offset + kTkLin] = fields.tkLin10;
    report[offset + kZkTrim] = fields.zkTrim10;
    report.putU32(offset + kFullScale, fields.fullScaleDevice);
    for (int i = 0; i < 2; ++i) {
        const int at = offset + kOutput[i];
        const ConfigFields::Output& out = fields.out[i];
        report[at + kOutFlags] = out.flags;
        report.putU32(at + kOutLower, static_cast<quint32>(out.lower));
        report.putU32(at + kOutUpper, static_cast<quint32>(out.upper));
        report[at + kOutDelayOn] = out.delayOn;
        report[at + kOutDelayOff] = out.delayOff;
    }
}

ConfigFields decodeConfigReply(const TUsbReport& reply)
{
    return readConfigData(reply, kReplyDataOffset);
}

ConfigFields decodeConfigWrite(const TUsbReport& request)
{
    return readConfigData(request, kWriteDataOffset);
}

} // namespace protocol
