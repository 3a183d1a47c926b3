/*
 * Translates between the 30 configuration bytes of a USB report and ConfigFields. Read replies and
 * write requests carry the same block at different offsets, so one reader serves both and takes
 * the offset as a parameter. Reading and writing share the offset table below, which keeps the two
 * directions in step; the bytes are carried over without range checks, so unknown values survive
 * decoding.
 */
#include "protocol/ConfigFrame.h"

namespace protocol {

namespace {

// Offsets inside the 30 data bytes.
namespace field {
constexpr int Flags = 0;
constexpr int Range = 1;
constexpr int TkLin = 2;
constexpr int ZkTrim = 3;
constexpr int FullScale = 4;
// Each output block is 11 bytes long: the first fills 8 to 18, the second 19 to 29, the last of
// the 30 bytes.
constexpr int Output[2] = {8, 19};
constexpr int OutFlags = 0;
// The switch points take four bytes each, 1 to 4 and 5 to 8, which leaves 9 and 10 for the delays.
constexpr int OutLower = 1;
constexpr int OutUpper = 5;
constexpr int OutDelayOn = 9;
constexpr int OutDelayOff = 10;
} // namespace field

ConfigFields readConfigData(const TUsbReport& report, int offset)
{
    ConfigFields fields;
    fields.generalFlags = report[offset + field::Flags];
    fields.rangeIndex = report[offset + field::Range];
    fields.tkLin10 = report[offset + field::TkLin];
    fields.zkTrim10 = report[offset + field::ZkTrim];
    fields.fullScaleDevice = report.u32(offset + field::FullScale);
    for (int i = 0; i < 2; ++i) {
        const int at = offset + field::Output[i];
        ConfigFields::Output& out = fields.out[i];
        out.flags = report[at + field::OutFlags];
        // Switch points are read as signed numbers because they can be negative, unlike the full
        // scale above.
        out.lower = report.s32(at + field::OutLower);
        out.upper = report.s32(at + field::OutUpper);
        out.delayOn = report[at + field::OutDelayOn];
        out.delayOff = report[at + field::OutDelayOff];
    }
    return fields;
}

} // namespace

// Having both bits set fits no button and gives nothing; callers have to choose their own
// fallback.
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

// Writes exactly the 30 data bytes from `offset` on and leaves the rest of the report, such as its
// header, to the caller.
void putConfigData(TUsbReport& report, int offset, const ConfigFields& fields)
{
    report[offset + field::Flags] = fields.generalFlags;
    report[offset + field::Range] = fields.rangeIndex;
    report[offset + field::TkLin] = fields.tkLin10;
    report[offset + field::ZkTrim] = fields.zkTrim10;
    report.putU32(offset + field::FullScale, fields.fullScaleDevice);
    for (int i = 0; i < 2; ++i) {
        const int at = offset + field::Output[i];
        const ConfigFields::Output& out = fields.out[i];
        report[at + field::OutFlags] = out.flags;
        // The cast keeps the bit pattern, so -5 is written as 0xFFFFFFFB and s32 reads it back as
        // -5.
        report.putU32(at + field::OutLower, static_cast<quint32>(out.lower));
        report.putU32(at + field::OutUpper, static_cast<quint32>(out.upper));
        report[at + field::OutDelayOn] = out.delayOn;
        report[at + field::OutDelayOff] = out.delayOff;
    }
}

ConfigFields decodeConfigReply(const TUsbReport& reply)
{
    return readConfigData(reply, ReplyDataOffset);
}

// Decodes a request as putConfigData fills it at WriteDataOffset; using the reply's offset would
// shift every field wherever the two offsets differ.
ConfigFields decodeConfigWrite(const TUsbReport& request)
{
    return readConfigData(request, WriteDataOffset);
}

} // namespace protocol
