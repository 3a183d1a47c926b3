#pragma once
// The connection check's view of the machine it runs on. On Linux it reads
// /proc and udev's rule folders below a root folder ("/" for the real system,
// a prepared tree in tests); elsewhere there are no device nodes to look at.
#include "hid/SystemProbe.h"

namespace hid {

class HostSystemProbe final : public SystemProbe {
public:
    explicit HostSystemProbe(QString root = QStringLiteral("/"));

    bool hasDeviceNodes() const override;
    int accessError(const QString& node) override;
    NodeHolders processesHolding(const QString& node) override;
    QStringList udevRulesFor(std::uint16_t vendorId, std::uint16_t productId) override;
    QString userName() override;
    QStringList userGroups() override;

    // The folders udev reads rules from, in the order in which a file of the
    // same name in an earlier one hides those in the later ones.
    static QStringList udevRuleFolders();

private:
    QString underRoot(const QString& path) const;

    QString m_root;
};

} // namespace hid
