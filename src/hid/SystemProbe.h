#pragma once
// What the connection check asks of the operating system besides the HID
// library: rights on a device node, the processes that hold it open, the udev
// rules that name the transmitter, and who the user is. Behind an interface so
// that every answer of the check can be shown with a scripted system.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace hid {

struct NodeHolder {
    qint64 pid = 0;
    QString name; // the process's command name
};

struct NodeHolders {
    std::vector<NodeHolder> processes; // not counting this program
    // Some processes could not be looked into (those of other users, without
    // root), so one of them may hold the node unseen.
    bool incomplete = false;
};

class SystemProbe {
public:
    virtual ~SystemProbe() = default;

    // Whether devices are files whose rights and holders can be looked at
    // (Linux's hidraw nodes). Without them only the HID library's answers count.
    virtual bool hasDeviceNodes() const = 0;

    // 0 when this user may open `node` for reading and writing, else the system's
    // error number (EACCES, ENOENT, ...).
    virtual int accessError(const QString& node) = 0;

    // The processes other than this one that have `node` open.
    virtual NodeHolders processesHolding(const QString& node) = 0;

    // The udev rule files in effect that name these identifiers, highest priority first.
    virtual QStringList udevRulesFor(std::uint16_t vendorId, std::uint16_t productId) = 0;

    virtual QString userName() = 0;
    virtual QStringList userGroups() = 0;
};

} // namespace hid
