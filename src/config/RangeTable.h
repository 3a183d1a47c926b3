#pragma once
// The twenty measuring ranges and what each one allows for the cell constant.
#include <QString>
#include <array>

namespace config {

// How a range offers one cell-constant button.
enum class CellOffer {
    Offered, // enabled, default caption colour
    Red,     // enabled, caption red
    Off,     // disabled, default caption colour
    OffBlue, // disabled, caption blue
};

enum class CellMark { None, Forced, Fallback };

struct CellRule {
    CellOffer offer;
    CellMark mark;
};

struct RangeRow {
    const char* itemText;          // "5.000µS"; fixed, never translated
    int fullScale;                 // top of the range in `unit`
    const char* unit;              // "mS", "µS" or "nS"
    int nanoFactor;                // nanosiemens per unit
    int decimals;                  // selects the switch-point step
    std::array<CellRule, 3> cells; // ZK 1, ZK 01, ZK 001
};

constexpr int RangeCount = 20;
constexpr int LastRangeIndex = RangeCount - 1;
constexpr int DefaultRangeIndex = 5;

const RangeRow& rangeRow(int index); // index 0..LastRangeIndex
bool isValidRangeIndex(int index);

// 5 for 0 decimals, 0.5 for 1, 0.05 for anything else.
double switchPointStepFor(int decimals);

// The values derived from the selected range.
struct RangeValues {
    int fullScale = 0;
    QString unit;
    int nanoFactor = 1;
    int decimals = 0;
    double switchPointStep = 5;
};

RangeValues rangeValuesFor(int index);

} // namespace config
