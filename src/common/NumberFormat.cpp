/*
 * Converts between numbers and text with a decimal comma. Writing a double first produces its
 * digits with a "." through the C or C++ library and then swaps or inserts the separators. Reading
 * trims the text, checks it against a pattern and only then converts it. Text written with
 * thousands points cannot be read back here, because parseNumber() rejects every ".".
 */
#include "NumberFormat.h"

#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace numfmt {

namespace {

QString withDecimalComma(const char* text)
{
    QString s = QString::fromLatin1(text);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

bool isTrimmable(QChar c)
{
    return c.isSpace() || c.unicode() < 0x20 || c.unicode() == 0x7F;
}

QString trimmed(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmable(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmable(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString formatGeneral(double value)
{
    if (value == 0.0)
        return QStringLiteral("0"); // also for -0.0
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN")
                                 : (value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF"));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    // 1e20 comes out of printf as "1e+20" and leaves here as "1E+20".
    QString s = withDecimalComma(buffer);
    s.replace(QLatin1Char('e'), QLatin1Char('E'));
    return s;
}

QString formatInteger(qint64 value)
{
    return QString::number(value);
}

namespace {

QString fixed(double value, int decimals, bool thousands)
{
    if (!std::isfinite(value))
        return formatGeneral(value);
    decimals = qBound(0, decimals, 18);
    // Written as printf's "%.*f" writes it, the exact value correctly rounded.
    char buffer[400];
    // The largest double has 309 whole digits; with the sign, the point and the 18 decimals
    // allowed above that makes 329 characters, so the buffer suffices and written.ec needs no
    // check.
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    const char* begin = buffer;
    const char* const end = written.ptr;
    bool negative = false;
    if (*begin == '-') {
        ++begin;
        // A value that rounds to zero is written without a sign.
        negative = std::any_of(begin, end, [](char c) { return c >= '1' && c <= '9'; });
    }
    const char* const dot = std::find(begin, end, '.');
    const qsizetype wholeDigits = dot - begin;
    QString s;
    s.reserve((end - begin) + 1 + wholeDigits / 3);
    if (negative)
        s.append(QLatin1Char('-'));
    for (qsizetype i = 0; i < wholeDigits; ++i) {
        // A point goes before a digit when the digits left, itself included, are a multiple of
        // three: for 1234567 at i = 1 (6 left) and i = 4 (3 left), giving "1.234.567".
        if (thousands && i > 0 && (wholeDigits - i) % 3 == 0)
            s.append(QLatin1Char('.'));
        s.append(QLatin1Char(begin[i]));
    }
    if (dot != end) {
        s.append(QLatin1Char(','));
        s.append(QLatin1StringView(dot + 1, end - dot - 1));
    }
    return s;
}

} // namespace

QString formatFixed(double value, int decimals)
{
    return fixed(value, decimals, true);
}

QString formatFixedPlain(double value, int decimals)
{
    return fixed(value, decimals, false);
}

std::optional<double> parseNumber(const QString& text)
{
    // Accepts "5", "5,", ",5" and "1,5E-3", but neither a lone "," nor "1.000".
    static const QRegularExpression pattern(QStringLiteral("^[+-]?(\\d+(,\\d*)?|,\\d+)([eE][+-]?\\d+)?$"));
    QString s = trimmed(text);
    if (!pattern.match(s).hasMatch())
        return std::nullopt;
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = s.toDouble(&ok); // QString::toDouble is locale-independent ("C")
    // A well-formed number can still be too large for a double, such as "1e999".
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint64> parseInteger(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?\\d+$"));
    const QString s = trimmed(text);
    if (!pattern.match(s).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = s.toLongLong(&ok);
    // Matching the pattern is not enough: 9223372036854775808 is one past the largest qint64.
    if (!ok)
        return std::nullopt;
    return value;
}

double roundToDecimals(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    static constexpr double scales[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
    const double scale = scales[std::clamp(decimals, 0, 6)];
    // For example 0.25 at one decimal: 2.5 is rounded to 2, giving 0.2. A product that overflows
    // to infinity is caught by the next test, which returns the value unchanged.
    const double scaled = value * scale;
    // Beyond 2^52 every double is whole already.
    if (std::fabs(scaled) >= 4503599627370496.0)
        return value;
    return static_cast<double>(roundHalfEven(scaled)) / scale;
}

qint64 roundHalfEven(double value)
{
    // The default floating-point rounding mode is round-to-nearest, ties to even.
    const double r = std::nearbyint(value);
    // The bound is 2^63, one past the largest qint64. Casting such a value would be undefined
    // behaviour, so both ends are clamped first.
    if (r >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    if (r <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(r);
}

} // namespace numfmt
