#pragma once
// The steps with a configuration that several commands share: opening a file as
// the window opens it, building the write request as the window builds it, and
// the settings a configuration read from the transmitter gives.
#include "Console.h"
#include "ExitCode.h"
#include "SettingsTable.h"
#include "config/SettingsSession.h"
#include "protocol/ConfigFrame.h"
#include "protocol/SettingsFrame.h"

#include <QString>

namespace cli {

// Opens a ".vek" file into the settings; a file of another program version is
// loaded all the same after a warning on the console. The settings the file did
// not give as written are listed on the console; unless `acceptChanges`, such a
// file is then refused as invalid.
Status openConfigFile(const QString& path, config::SettingsSession& session, Console& console,
                      bool acceptChanges);

// The configuration write request of the settings.
Status buildWriteRequest(const config::SettingsSession& session, protocol::ConfigFrameResult* frame);

// The write request the window sends after opening the ".vek" file at `path`.
Status writeRequestOfFile(const QString& path, Console& console, bool acceptChanges,
                          protocol::ConfigFrameResult* frame);

// Every setting as the window shows it after reading these configuration values.
QList<SettingRow> rowsOfConfiguration(const protocol::ConfigFields& fields);

// The configuration bytes in hex, as a write request carries them.
QString configurationHex(const protocol::ConfigFields& fields);

} // namespace cli
