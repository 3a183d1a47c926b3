#pragma once
// Hex-dump lines of the diagnostic log.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace hexdump {

// Lines of 8 bytes: " XX" per byte (three blanks per missing position of a short
// last line), " : ", then the bytes as characters (0x20..0x7E and 0x80 as
// themselves, every other byte as "."), padded to 8. Every line is 35 characters.
QStringList dumpLines(const QByteArray& bytes);

// "HEXS:" followed by every byte as two upper-case hex digits, no separators.
QString hexStringLine(const QByteArray& bytes);

// Every byte as two upper-case hex digits, each after a blank (" 01 0A FF").
QString spacedHex(const QByteArray& bytes);

// A 16-bit value as four upper-case hex digits.
QString hex4(quint16 value);

} // namespace hexdump
