#pragma once
// The identifiers by which the transmitter is found on USB. The one place that
// knows them; everything else takes them from here.
#include <QtGlobal>

// The identifiers of the device to open; read when the reader starts.
struct TUSBSettings {
    quint16 VID = 0x04D8;
    quint16 PID = 0x003F;
};
