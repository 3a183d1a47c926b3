#include "protocol/ConfigFrame.h"

#include "protocol/Crc16.h"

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

QByteArray encodeConfigData(const ConfigFields& fields)
{
    TUsbReport scratch;
    putConfigData(scratch, 0, fields);
    return scratch.slice(0, kConfigDataSize - 1);
}

ConfigFields decodeConfigData(const quint8* data)
{
    return readConfigData(TUsbReport::fromData(data, kConfigDataSize), 0);
}

ConfigFields decodeConfigReply(const TUsbReport& reply)
{
    return readConfigData(reply, kReplyDataOffset);
}

ConfigFields decodeConfigWrite(const TUsbReport& request)
{
    return readConfigData(request, kWriteDataOffset);
}

quint16 configCrc(const ConfigFields& fields)
{
    QByteArray covered;
    covered.append(char(kDeviceType)).append(char(kProtocolVersion)).append(encodeConfigData(fields));
    return Crc16(covered);
}

} // namespace protocol
