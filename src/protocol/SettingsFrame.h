#pragma once
// The bridge between the settings the window shows and the transmitter's
// configuration frames: building the write request and applying a read reply.
#include "config/EditingRules.h"
#include "config/Settings.h"
#include "protocol/ConfigFrame.h"
#include "protocol/UsbReport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace protocol {

using LogFn = std::function<void(const QString&)>;

// Switch points in the range's unit to the transmitter's unit (tenths of a
// microsiemens times the cell-constant factor) and back.
qint32 ValueToDevice(double value, int nanoFactor, int cellFactor);
double DeviceToValue(qint32 deviceValue, int nanoFactor, int cellFactor);

struct ConfigFrameResult {
    QByteArray sendBuffer; // report number and 64 report bytes; empty when refused
    ConfigFields fields;
    QString error; // why the frame could not be built, for the user
    bool ok() const { return error.isEmpty(); }
};

// The delays of both outputs in the order output 1 on, off, output 2 on, off.
using DelayFlags = std::array<bool, 4>;

// The 30 configuration bytes the settings stand for, whatever their delay texts
// hold: a delay text that is no whole number from 0 to 255 cannot be kept by the
// transmitter at all; it stands as 0 in the fields and `delayIsByte` says so.
ConfigFields configFieldsOf(const config::Settings& settings, const config::EditingRules& rules,
                            DelayFlags* delayIsByte = nullptr);

// The 30 configuration bytes of the window's settings. A list or group of
// buttons with nothing selected, and a delay that is not a whole number from 0
// to 250, are refused with a message naming them, instead of travelling as a
// byte the window does not show.
ConfigFrameResult configFieldsFromSettings(const config::Settings& settings,
                                           const config::EditingRules& rules);

// The configuration write request of the window's settings. On success the send
// log lines ("Sende Config:", the dump of report bytes 1..63 and one 0, the
// "HEXS:" line) go to `log`; a refused frame logs nothing.
ConfigFrameResult BuildConfigFrame(const config::Settings& settings, const config::EditingRules& rules,
                                   const LogFn& log);

// A read reply whose payload the window cannot show (a range beyond the list, an
// output function the lists do not have): the message for the user, else empty.
QString unsupportedReadReply(const TUsbReport& reply);

// Puts a checked read reply's configuration into the settings, running the rules
// as the writes happen, and logs the switch points and delays it takes over.
void applyReadReply(const TUsbReport& reply, config::Settings& settings, config::EditingRules& rules,
                    const LogFn& log);

} // namespace protocol
