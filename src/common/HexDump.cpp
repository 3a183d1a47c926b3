/*
 * Formats bytes as text for the log, as fixed-width dump lines or as plain runs of hex digits. The
 * functions keep no state and share hexDigit(), so digits are upper case throughout. Empty input
 * gives no dump lines, and "HEXS:" alone from hexStringLine().
 */
#include "HexDump.h"

#include <algorithm>

namespace hexdump {

namespace {

QChar hexDigit(int nibble)
{
    // The mask keeps the low four bits, so callers can pass a whole byte for its second digit.
    return QLatin1Char("0123456789ABCDEF"[nibble & 0x0F]);
}

void appendHexByte(QString& out, unsigned char byte)
{
    out += hexDigit(byte >> 4);
    out += hexDigit(byte);
}

QChar printable(unsigned char byte)
{
    // 0x80 is passed through as the log always has shown it; all other
    // non-ASCII and control bytes become a dot.
    if ((byte >= 0x20 && byte <= 0x7E) || byte == 0x80)
        return QChar(byte);
    return QLatin1Char('.');
}

} // namespace

QStringList dumpLines(const QByteArray& bytes)
{
    // " HH" per byte, " : ", then one character per byte; a short last line is
    // filled with blanks.
    constexpr qsizetype PerLine = 8;
    // The hex part fills columns 0 to 23, the colon stands in column 25 and the characters start
    // in column 27, which makes 27 + 8 = 35.
    constexpr qsizetype Separator = 3 * PerLine;
    constexpr qsizetype LineLength = Separator + 3 + PerLine;
    QStringList lines;
    // Rounds up: 9 bytes give (9 + 7) / 8 = 2 lines.
    lines.reserve((bytes.size() + PerLine - 1) / PerLine);
    for (qsizetype start = 0; start < bytes.size(); start += PerLine) {
        QString line(LineLength, QLatin1Char(' '));
        QChar* hex = line.data();
        QChar* chars = hex + Separator + 3;
        hex[Separator + 1] = QLatin1Char(':');
        const qsizetype count = std::min(PerLine, bytes.size() - start);
        for (qsizetype i = 0; i < count; ++i) {
            // Without the cast, bytes from 0x80 up could be negative and fail the range test in
            // printable().
            const auto byte = static_cast<unsigned char>(bytes.at(start + i));
            hex[3 * i + 1] = hexDigit(byte >> 4);
            hex[3 * i + 2] = hexDigit(byte);
            chars[i] = printable(byte);
        }
        lines.append(std::move(line));
    }
    return lines;
}

QString hexStringLine(const QByteArray& bytes)
{
    QString line = QStringLiteral("HEXS:");
    line.reserve(5 + 2 * bytes.size());
    for (char c : bytes)
        appendHexByte(line, static_cast<unsigned char>(c));
    return line;
}

QString spacedHex(const QByteArray& bytes)
{
    QString out;
    out.reserve(3 * bytes.size());
    for (char c : bytes) {
        out += QLatin1Char(' ');
        appendHexByte(out, static_cast<unsigned char>(c));
    }
    return out;
}

QString hex4(quint16 value)
{
    QString out;
    appendHexByte(out, static_cast<unsigned char>(value >> 8));
    appendHexByte(out, static_cast<unsigned char>(value & 0xFF));
    return out;
}

} // namespace hexdump
