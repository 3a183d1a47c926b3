/*
 * Judges settings and finished write frames against their limits, and returns an empty text or a
 * description of the first violation met. One check goes through the settings by kind, one takes a
 * send buffer apart byte by byte, and one looks at the switching delays alone. The frame check
 * builds on its own order: the header comes before decoding, and the range index is tested before
 * its row is looked up. Nothing is kept between calls, and the inputs are not changed.
 */
#include "SettingsDomain.h"

#include "config/RangeTable.h"
#include "protocol/ConfigFrame.h"
#include "protocol/Crc16.h"
#include "protocol/SettingsFrame.h"

#include <QMap>
#include <cmath>

namespace fuzzing {

using config::SettingKind;

namespace {

QString describe(const config::SettingInfo& info, const QVariant& value, const char* what)
{
    return QStringLiteral("%1 = %2: %3")
        .arg(QLatin1String(info.controlName), value.toString(), QLatin1String(what));
}

} // namespace

QString outsideDomain(const config::Settings& settings)
{
    // Counts the checked buttons of each radio group; a group not seen before starts at 0.
    QMap<int, int> checkedInGroup;
    for (const config::SettingInfo& info : config::allSettings()) {
        const QVariant value = settings.value(info.id);
        // Each kind tests the stored type before converting, because QVariant would quietly turn
        // the text "5" into the number 5 and hide the wrong type.
        switch (info.kind) {
        case SettingKind::List: {
            if (value.typeId() != QMetaType::Int)
                return describe(info, value, "not an item index");
            const int index = value.toInt();
            // The maximum is the last valid index, not the item count: with a maximum of 4, the
            // values -1 to 4 pass and 5 fails.
            if (index < -1 || index > static_cast<int>(info.maximum))
                return describe(info, value, "no such item");
            break;
        }
        case SettingKind::Radio:
        case SettingKind::Check:
            if (value.typeId() != QMetaType::Bool)
                return describe(info, value, "not a checked state");
            // The counter is raised only for a checked radio button, so the second one in a group
            // brings it to 2 and fails. A group with none checked passes.
            if (info.kind == SettingKind::Radio && value.toBool() && ++checkedInGroup[info.radioGroup] > 1)
                return describe(info, value, "a second checked button in its group");
            break;
        case SettingKind::Float: {
            if (value.typeId() != QMetaType::Double)
                return describe(info, value, "not a number");
            const double number = value.toDouble();
            // A NaN would slip through both comparisons, since each is false for it; isfinite()
            // catches it.
            if (!std::isfinite(number) || number < info.minimum || number > info.maximum)
                return describe(info, value, "outside the bounds");
            // The exact comparison is intended: a stored number must already be what normalising
            // makes of it.
            if (config::Settings::normalisedNumber(info.id, number) != number)
                return describe(info, value, "not on the edit's decimals");
            break;
        }
        case SettingKind::Text:
            if (value.typeId() != QMetaType::QString)
                return describe(info, value, "not a text");
            break;
        }
    }
    return {};
}

QString frameOutsideDomain(const QByteArray& sendBuffer)
{
    using namespace protocol;
    // The buffer holds the report number 0 ahead of the report, so report byte 35 sits at buffer
    // index 36. Positions in the messages below count within the report.
    if (sendBuffer.size() != ReportSize + 1 || sendBuffer.at(0) != 0)
        return QStringLiteral("not a report number and %1 report bytes").arg(ReportSize);
    TUsbReport request;
    for (int i = 0; i < ReportSize; ++i)
        request[i] = static_cast<quint8>(sendBuffer.at(i + 1));
    auto byteProblem = [&request](int position, const char* what) {
        return QStringLiteral("byte %1 = 0x%2: %3")
            .arg(position)
            .arg(request[position], 2, 16, QLatin1Char('0'))
            .arg(QLatin1String(what));
    };
    const quint8 header[] = {0x42, 0x24, 0x57, 0x03, 0x01};
    for (int i = 0; i < int(sizeof header); ++i)
        if (request[i] != header[i])
            return byteProblem(i, "not the write request's header");

    const ConfigFields f = decodeConfigWrite(request);
    constexpr int general = WriteDataOffset;
    const quint8 knownGeneral = gflag::Resistance | gflag::CellConstant01 | gflag::CellConstant001 |
                                gflag::LinearCompensation | gflag::Reference25;
    if ((f.generalFlags & ~knownGeneral) != 0)
        return byteProblem(general, "unknown general flag bits");
    if ((f.generalFlags & gflag::CellConstant01) && (f.generalFlags & gflag::CellConstant001))
        return byteProblem(general, "two cell constants");
    if (!config::isValidRangeIndex(f.rangeIndex))
        return byteProblem(general + 1, "no such range");
    // The field counts tenths, so 60 stands for 6.0 and 61 is refused.
    if (f.tkLin10 > 60)
        return byteProblem(general + 2, "compensation above 6.0");
    // The trim is a signed byte in tenths: 0x88 reads as -120 and passes, 0x87 reads as -121 and
    // fails.
    const int trim = static_cast<qint8>(f.zkTrim10);
    if (trim < -120 || trim > 120)
        return byteProblem(general + 3, "cell-constant trim outside -12.0..12.0");
    const config::RangeRow& range = config::rangeRow(f.rangeIndex);
    // Both flags at once were refused above, so the order of these tests does not matter.
    const int cell = (f.generalFlags & gflag::CellConstant001)  ? 100
                     : (f.generalFlags & gflag::CellConstant01) ? 10
                                                                : 1;
    // The full scale is worked out again from the range row and the cell constant and must match
    // exactly, so a frame whose range and full scale disagree is refused.
    if (static_cast<qint32>(f.fullScaleDevice) != ValueToDevice(range.fullScale, range.nanoFactor, cell))
        return byteProblem(general + 4, "not the range's full scale");
    const quint8 knownOutput = oflag::SourceTemperature | oflag::Pulses | oflag::Inverted | oflag::Pulse1kHz;
    // Each output block takes 11 bytes: flags, two four-byte switch points and two delay bytes.
    // The first therefore ends before 13 + 11 = 24, and the second before 35, where the CRC
    // starts.
    const int outputStart[2] = {13, 24};
    for (int output = 0; output < 2; ++output) {
        const ConfigFields::Output& out = f.out[output];
        const int at = outputStart[output];
        if ((out.flags & ~knownOutput) != 0)
            return byteProblem(at, "unknown output flag bits");
        // A temperature output is scaled to 100 instead of the range's full scale, but is
        // converted with the same factor and cell constant. Both 0 and the top value itself are
        // allowed as switch points.
        const double top = (out.flags & oflag::SourceTemperature) ? 100.0 : range.fullScale;
        const qint32 highest = ValueToDevice(top, range.nanoFactor, cell);
        if (out.lower < 0 || out.lower > highest)
            return byteProblem(at + 1, "lower switch point outside the scale");
        if (out.upper < 0 || out.upper > highest)
            return byteProblem(at + 5, "upper switch point outside the scale");
        if (out.delayOn > config::MaxDelaySeconds)
            return byteProblem(at + 9, "switch-on delay above 250 s");
        if (out.delayOff > config::MaxDelaySeconds)
            return byteProblem(at + 10, "switch-off delay above 250 s");
    }
    // The CRC covers the 32 bytes 3 to 34 and is stored low byte first: 0x1234 would put 0x34 at
    // 35 and 0x12 at 36. Bytes 0 to 2 lie outside it and are covered by the header comparison.
    const quint16 crc = Crc16(request.data() + 3, 32);
    if (request[35] != (crc & 0xFF) || request[36] != (crc >> 8))
        return byteProblem(35, "not the CRC of bytes 3..34");
    for (int i = 37; i < ReportSize; ++i)
        if (request[i] != 0)
            return byteProblem(i, "not 0 after the CRC");
    return {};
}

// Accepts the full range of a byte, 0 to 255, whereas the frame check stops at MaxDelaySeconds.
QString delaysNotBytes(const config::Settings& settings)
{
    for (int output = 0; output < 2; ++output) {
        const config::OutputIds& ids = config::outputIds(output);
        for (const config::SettingId id : {ids.delayOn, ids.delayOff}) {
            bool whole = false;
            const int delay = settings.text(id).toInt(&whole);
            // Converting the number back to text refuses spellings that toInt() accepts, such as
            // "007" or "+7".
            if (!whole || delay < 0 || delay > 255 || QString::number(delay) != settings.text(id))
                return describe(config::settingInfo(id), settings.text(id), "not a byte's delay");
        }
    }
    return {};
}

} // namespace fuzzing
