#pragma once
// The program's one number format: decimal comma, thousands point, whatever the
// user's locale. Every conversion between numbers and text goes through here.
#include <QString>
#include <optional>

namespace numfmt {

// Shortest form with at most 15 significant digits, no trailing zeros, no
// thousands separator: 23.5 -> "23,5", 4000 -> "4000", -1.5 -> "-1,5".
QString formatGeneral(double value);

// A whole number in plain decimal digits with a leading "-" when negative, no
// thousands separator: 45000 -> "45000", -1 -> "-1". Counts, raw values and
// positions in the log are written this way.
QString formatInteger(qint64 value);

// Exactly `decimals` decimals with thousands points: 2500 -> "2.500,0" (1 decimal).
QString formatFixed(double value, int decimals);

// The same without thousands separators, for files that other programs read
// back (a spreadsheet takes "2500,0" in any German setting): 2500 -> "2500,0".
QString formatFixedPlain(double value, int decimals);

// Reads a number written with a decimal comma (optional sign, optional exponent).
// Leading and trailing blanks and control characters are ignored. A "." is never
// part of a number here. Returns nothing for text that is not a number.
std::optional<double> parseNumber(const QString& text);

// Reads a whole number (optional sign, decimal digits, blanks around ignored).
std::optional<qint64> parseInteger(const QString& text);

// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
qint64 roundHalfEven(double value);

// Rounds to `decimals` decimals (0..6) as a decimal text of that many decimals
// would show the value, halves to the even neighbour; NaN and infinities stay.
double roundToDecimals(double value, int decimals);

} // namespace numfmt
