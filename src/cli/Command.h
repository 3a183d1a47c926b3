#pragma once
// The subcommands of ksdctl and what each one works with. A new subcommand is
// one more file with its entry point and one more row in the table.
#include "Console.h"
#include "ExitCode.h"
#include "hid/HidBackend.h"
#include "hid/UsbSettings.h"
#include "sim/BackendChoice.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace cli {

class DeviceLink;

// Everything the command line says.
struct Invocation {
    QString command;
    QStringList arguments; // those after the command's name
    sim::SimulationOptions simulation;
    TUSBSettings usb;
    int timeoutMs = 3000;
    QString outputFile;         // read -o
    std::optional<int> count;   // live --count; endless without
    bool csv = false;           // live --csv
    int intervalMs = 1000;      // live --interval
    QString device;             // --device: a path or serial number; empty for the only transmitter
    bool acceptChanges = false; // frame, write --accept-changes
    bool all = false;           // write --all: every transmitter connected, one after another
    QString journal;            // write --journal: the journal each write is added to
    QString operatorName;       // write --operator; the system's user name without
    std::optional<QString> tag; // write --tag; the file's base name without
    QString serial;             // journal --serial
    bool last = false;          // journal --last
};

// What a command works with: the command line, the console and, on demand,
// the transmitter.
class CommandContext {
public:
    CommandContext(const Invocation& invocation, Console& console);
    ~CommandContext();

    const Invocation& invocation;
    Console& console;

    // The HID backend (hidapi, or the virtual transmitter under --simulate),
    // made and initialised on first use; nullptr, with the reason in `status`,
    // when a file of the simulation cannot be used.
    hid::HidBackend* backend(Status* status);
    // Opens the transmitter --device names, or the only one there is; nullptr,
    // with the reason in `status`, when it is not there, cannot be opened, or
    // several are there and none is named.
    std::unique_ptr<DeviceLink> connect(Status* status);
    // Why the virtual transmitter's state file could not take what was written
    // to it; empty when it could, or without a state file.
    QString stateFileError() const;
    // The transmitters with the identifiers, as the system lists them; nullptr
    // in the same cases as backend().
    std::optional<std::vector<hid::HidDeviceInfo>> devices(Status* status);
    // The transmitter connect() opened, as the system lists it; empty fields when
    // it was opened without a list.
    const hid::HidDeviceInfo& connectedDevice() const { return m_connected; }

private:
    std::unique_ptr<hid::HidBackend> m_backend;
    hid::HidDeviceInfo m_connected;
};

using CommandRun = Status (*)(CommandContext&);

struct Command {
    QString name;
    QString synopsis;    // what follows the name, "DATEI.vek"
    const char* summary; // one line, translatable in the context "ksdctl"
    QStringList options; // the options only this command takes
    int minArguments;
    int maxArguments;
    CommandRun run;
    QStringList summaryArguments = {}; // fill the summary's %1, %2, ...
};

// The command's summary, translated and filled in.
QString summaryText(const Command& command);

const std::vector<Command>& commands();
const Command* findCommand(const QString& name);

// The entry points, one file each.
Status runFrame(CommandContext& context);
Status runRead(CommandContext& context);
Status runWrite(CommandContext& context);
Status runLive(CommandContext& context);
Status runVersion(CommandContext& context);
Status runFreq(CommandContext& context);
Status runList(CommandContext& context);
Status runDoctor(CommandContext& context);
Status runJournal(CommandContext& context);

} // namespace cli
