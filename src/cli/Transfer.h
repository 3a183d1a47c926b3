#pragma once
// Reading and writing the configuration, request and reply paired, with the
// window's reply checks and their messages, each failure turned into its exit code.
#include "DeviceLink.h"
#include "ExitCode.h"
#include "protocol/ReplyChecks.h"
#include "protocol/UsbReport.h"

#include <QByteArray>
#include <QString>

namespace cli {

// The exit code and message of a failed reply check.
Status statusOf(const protocol::ReplyCheck& check);

// Asks for the stored configuration; on success `reply` is a checked "S" reply
// whose values the window can show.
Status readConfiguration(DeviceLink& link, protocol::TUsbReport* reply);

// Sends a configuration write request and waits for its checked acknowledgement.
Status writeConfiguration(DeviceLink& link, const QByteArray& sendBuffer);

} // namespace cli
