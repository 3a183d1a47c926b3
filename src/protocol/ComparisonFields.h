#pragma once
// The settings a comparison goes through: what the transmitter keeps for each,
// what a stored value stands for, and how the window shows it. Shared by the
// comparison and its texts only.
#include "protocol/ConfigComparison.h"

#include <QString>
#include <array>
#include <optional>

namespace protocol::comparison {

// The settings in the order of the window's pages; the output settings exist
// once per output.
enum class Field {
    Range,
    FullScale,
    CellConstant,
    Trim,
    Compensation,
    Coefficient,
    Reference,
    Kind,
    GeneralBits,
    Source,
    Function,
    Lower,
    Upper,
    DelayOn,
    DelayOff,
    Invert,
    Frequency,
    OutputBits,
};

inline constexpr std::array generalFields{Field::Range,     Field::FullScale,    Field::CellConstant,
                                          Field::Trim,      Field::Compensation, Field::Coefficient,
                                          Field::Reference, Field::Kind,         Field::GeneralBits};
inline constexpr std::array outputFields{Field::Source, Field::Function,  Field::Lower,
                                         Field::Upper,  Field::DelayOn,   Field::DelayOff,
                                         Field::Invert, Field::Frequency, Field::OutputBits};

inline constexpr quint8 KnownGeneralBits = gflag::Resistance | gflag::CellConstant01 |
                                           gflag::CellConstant001 | gflag::LinearCompensation |
                                           gflag::Reference25;
inline constexpr quint8 KnownOutputBits =
    oflag::SourceTemperature | oflag::Pulses | oflag::Function2 | oflag::Inverted | oflag::Pulse1kHz;

// What the transmitter keeps for one setting. A delay text that is no byte has no
// stored value; two such texts are alike only when they read the same.
struct Key {
    Key(qint64 value) : stored(value) {} // implicit: a stored value is a key
    static Key unstorableText(const QString& text)
    {
        Key key(0);
        key.unstorable = text;
        return key;
    }
    qint64 stored = 0;
    std::optional<QString> unstorable;
    bool operator==(const Key&) const = default;
};

Key keyOf(const ConfigSnapshot& side, Field field, int output);
// Where a switch point sits in ConfigSnapshot::Shown::points.
std::size_t pointSlot(int output, Field field);

// The unit the window gives a switch point: degrees for a temperature output,
// else the range's unit; nothing when the range is not one the program knows.
std::optional<QString> pointUnit(const ConfigFields& fields, int output);
// The value in the range's unit that a stored value stands for, as reading it
// into the window would give it; nothing when the range is unknown.
std::optional<double> valueOfStored(const ConfigFields& fields, qint32 stored);
bool fullScaleFollowsRange(const ConfigFields& fields);

QString captionOf(Field field, int output);
QString valueText(const ConfigSnapshot& side, Field field, int output);
// A value as the transmitter keeps it: "Gerätewert 40000".
QString storedValueText(qint64 stored);

} // namespace protocol::comparison
