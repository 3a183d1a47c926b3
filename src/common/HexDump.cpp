#include "HexDump.h"

namespace hexdump {

namespace {

QChar hexDigit(int nibble)
{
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
    QStringList lines;
    for (qsizetype start = 0; start < bytes.size(); start += 8) {
        QString line;
        line.reserve(35);
        QString chars;
        for (int i = 0; i < 8; ++i) {
            const qsizetype at = start + i;
            if (at < bytes.size()) {
                const auto byte = static_cast<unsigned char>(bytes.at(at));
                line += QLatin1Char(' ');
                appendHexByte(line, byte);
                chars += printable(byte);
            } else {
                line += QStringLiteral("   ");
                chars += QLatin1Char(' ');
            }
        }
        line += QStringLiteral(" : ");
        line += chars;
        lines.append(line);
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
