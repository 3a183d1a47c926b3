#pragma once
// The one way a request leaves the program: only while the transmitter is
// connected, and only as a whole report (the HID layer refuses any other length).
#include "hid/TEasyHID.h"

#include <QByteArray>

namespace request {

// False, and nothing sent, while no transmitter is connected.
inline bool sendRequest(TEasyHID& hid, const QByteArray& buffer)
{
    if (!hid.IsConnected())
        return false;
    hid.WriteReport(buffer);
    return true;
}

} // namespace request
