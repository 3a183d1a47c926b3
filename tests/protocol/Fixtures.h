#pragma once
// The configuration used throughout the protocol and transmitter tests: the
// program's start-up settings, whose write request is known byte for byte.
#include "protocol/ConfigFrame.h"
#include "protocol/UsbReport.h"

#include <QByteArray>

namespace fixtures {

inline protocol::ConfigFields exampleFields()
{
    protocol::ConfigFields f;
    f.generalFlags = 0x10;
    f.rangeIndex = 5;
    f.tkLin10 = 30;
    f.zkTrim10 = 0;
    f.fullScaleDevice = 50000;
    f.out[0] = {0x10, 40000, 50000, 0, 0};
    f.out[1] = {0x03, 0, 1000, 0, 0};
    return f;
}

// Report bytes 0..36 of the write request of exampleFields().
inline QByteArray exampleWriteFrame()
{
    return QByteArray::fromHex("42 24 57 03 01 10 05 1E 00 50 C3 00 00 10 40 9C 00 00 50 C3 00 00 00 00"
                               "03 00 00 00 00 E8 03 00 00 00 00 5F C6");
}

// A read reply ("S") or write acknowledgement ("s") carrying exampleFields().
inline protocol::TUsbReport exampleConfigReply(char letter = 'S')
{
    const QByteArray frame = exampleWriteFrame();
    QByteArray reply = QByteArray::fromHex("43 25 03") + letter + QByteArray::fromHex("01 00");
    reply += frame.mid(5, 30);
    reply += QByteArray::fromHex("CF 1E"); // CRC-16 over bytes 4..35
    return protocol::TUsbReport::fromByteArray(reply);
}

inline protocol::TUsbReport report(const QByteArray& hex)
{
    return protocol::TUsbReport::fromByteArray(QByteArray::fromHex(hex));
}

} // namespace fixtures
