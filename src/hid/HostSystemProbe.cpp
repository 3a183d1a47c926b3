/*
 * Answers questions about device access by reading the system directly on Linux, while the other
 * branch returns neutral values. Paths for nodes, processes and rules pass through underRoot(), so
 * a prepared tree can stand in for the real one, but user and group names come from the running
 * system. The search for rules walks the folders in priority order and hands each file that is not
 * hidden to fileNames(), which joins continued lines and lets lineNames() judge them. Files,
 * folders and processes that cannot be read are passed over, and only a refused look into a
 * process is recorded, as incomplete.
 */
#include "hid/HostSystemProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#if defined(__linux__)
#include <cerrno>
#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>
#endif

namespace hid {

namespace {

#if defined(__linux__)
// The target of a symbolic link as the kernel states it, without resolving it.
QString linkTarget(const QByteArray& link)
{
    // readlink() writes no terminating zero, so the text is built from the returned length. A
    // failure gives -1 and so an empty string, which equals no real node path.
    char buffer[4096];
    const ssize_t length = ::readlink(link.constData(), buffer, sizeof buffer);
    return length > 0 ? QString::fromLocal8Bit(buffer, static_cast<qsizetype>(length)) : QString();
}

// Whether one logical rule line names the vendor and, if it names a product at
// all, this product: a rule for every device of a vendor grants access as well.
bool lineNames(const QString& line, const QString& vendor, const QString& product)
{
    // Tells a rule for a whole vendor from one for another product. For vendor 16c0 and product
    // 05df, a line with only idVendor}=="16c0" counts, and one that also has idProduct}=="0001"
    // does not.
    static const QRegularExpression productKey(QStringLiteral("idProduct\\}\\s*=="),
                                               QRegularExpression::CaseInsensitiveOption);
    // The id goes into the pattern unescaped, which works because udevRulesFor() passes four hex
    // digits. Ignoring case lets 16C0 in a rule match 16c0.
    const auto names = [&line](const char* key, const QString& id) {
        const QRegularExpression pattern(QString::fromLatin1(key) + QStringLiteral("\\}\\s*==\\s*\"") + id +
                                             QLatin1Char('"'),
                                         QRegularExpression::CaseInsensitiveOption);
        return pattern.match(line).hasMatch();
    };
    return names("idVendor", vendor) && (names("idProduct", product) || !productKey.match(line).hasMatch());
}

bool fileNames(const QString& path, const QString& vendor, const QString& product)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Collects one rule spread over several lines. Both the comment check and the match see the
    // joined text, so a vendor on one line and a product on the next are judged together.
    QString logical;
    while (!file.atEnd()) {
        // Trimming removes the line end, without which the test for a trailing backslash would not
        // match.
        QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.endsWith(QLatin1Char('\\'))) {
            logical += line.chopped(1) + QLatin1Char(' ');
            continue;
        }
        logical += line;
        if (!logical.startsWith(QLatin1Char('#')) && lineNames(logical, vendor, product))
            return true;
        logical.clear();
    }
    return false;
}
#endif

} // namespace

HostSystemProbe::HostSystemProbe(QString root) : m_root(std::move(root)) {}

QString HostSystemProbe::underRoot(const QString& path) const
{
    // With the root /tmp/t, /proc becomes /tmp/t//proc, which cleanPath() reduces to /tmp/t/proc.
    return m_root == QLatin1String("/") ? path : QDir::cleanPath(m_root + QLatin1Char('/') + path);
}

QStringList HostSystemProbe::udevRuleFolders()
{
    return {QStringLiteral("/etc/udev/rules.d"), QStringLiteral("/run/udev/rules.d"),
            QStringLiteral("/usr/local/lib/udev/rules.d"), QStringLiteral("/usr/lib/udev/rules.d"),
            QStringLiteral("/lib/udev/rules.d")};
}

#if defined(__linux__)

bool HostSystemProbe::hasDeviceNodes() const
{
    return true;
}

int HostSystemProbe::accessError(const QString& node)
{
    const QByteArray path = QFile::encodeName(underRoot(node));
    // access() tests the rights without opening the node, so the check does not disturb the
    // device. errno is read right after the failed call, before another call can change it.
    return ::access(path.constData(), R_OK | W_OK) == 0 ? 0 : errno;
}

NodeHolders HostSystemProbe::processesHolding(const QString& node)
{
    NodeHolders holders;
    const QString ownPid = QString::number(QCoreApplication::applicationPid());
    const QDir proc(underRoot(QStringLiteral("/proc")));
    const QStringList pids = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool numeric = false;
        const qint64 number = pid.toLongLong(&numeric);
        // /proc also holds folders that are not processes, such as sys; only names that are
        // numbers are process ids.
        if (!numeric || pid == ownPid)
            continue;
        const QByteArray fdFolder = QFile::encodeName(proc.filePath(pid + QStringLiteral("/fd")));
        DIR* fds = ::opendir(fdFolder.constData());
        if (!fds) {
            // A process that ended meanwhile is gone (ENOENT); one that may not
            // be looked into could hold the node.
            if (errno == EACCES || errno == EPERM)
                holders.incomplete = true;
            continue;
        }
        bool holds = false;
        while (const dirent* entry = ::readdir(fds)) {
            if (entry->d_name[0] == '.')
                continue;
            // The link is compared with the node's plain path, not the one below the root, so
            // links in a prepared tree must point to /dev/hidraw0 and the like.
            if (linkTarget(fdFolder + '/' + entry->d_name) == node) {
                holds = true;
                // One matching descriptor is enough, so a process that opened the node twice is
                // still listed once.
                break;
            }
        }
        ::closedir(fds);
        if (!holds)
            continue;
        // If the process ends before its name is read, it is still listed, with an empty name.
        QFile comm(proc.filePath(pid + QStringLiteral("/comm")));
        const QString name =
            comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
        holders.processes.push_back({number, name});
    }
    return holders;
}

QStringList HostSystemProbe::udevRulesFor(std::uint16_t vendorId, std::uint16_t productId)
{
    // Four digits padded with zeros, the way sysfs writes the ids that rules compare with: 0x5df
    // becomes 05df.
    const QString vendor = QStringLiteral("%1").arg(vendorId, 4, 16, QLatin1Char('0'));
    const QString product = QStringLiteral("%1").arg(productId, 4, 16, QLatin1Char('0'));
    QStringList found;
    QSet<QString> seenNames;
    QSet<QString> seenFolders;
    for (const QString& folderPath : udevRuleFolders()) {
        const QFileInfo folderInfo(underRoot(folderPath));
        // /lib is /usr/lib on most systems now; the same folder counts once.
        const QString canonical = folderInfo.canonicalFilePath();
        // The canonical path is empty for a folder that does not exist.
        if (canonical.isEmpty() || seenFolders.contains(canonical))
            continue;
        seenFolders.insert(canonical);
        const QDir folder(folderInfo.filePath());
        // QDir::System keeps links to /dev/null in the list. Such a link is udev's way of
        // switching off a rule file, and it must be seen here to hide the file of the same name in
        // a later folder.
        const QStringList names =
            folder.entryList({QStringLiteral("*.rules")}, QDir::Files | QDir::System, QDir::Name);
        for (const QString& name : names) {
            if (seenNames.contains(name))
                continue; // hidden by the file of the same name in an earlier folder
            // Recorded before the file is read, because a file hides its later namesakes even when
            // it does not name the device itself.
            seenNames.insert(name);
            if (fileNames(folder.filePath(name), vendor, product))
                found << QDir(folderPath).filePath(name);
        }
    }
    return found;
}

QString HostSystemProbe::userName()
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    // getpwuid_r() also returns 0 when the user has no entry, so result has to be checked too. The
    // number then serves as the name.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result)
        return QString::fromLocal8Bit(result->pw_name);
    return QString::number(::geteuid());
}

QStringList HostSystemProbe::userGroups()
{
    // The effective group goes first and is skipped below, because getgroups() may or may not
    // include it.
    std::vector<gid_t> ids{::getegid()};
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> more(static_cast<std::size_t>(count));
        // A failure returns -1, so the loop does not run and the effective group remains.
        const int got = ::getgroups(count, more.data());
        for (int i = 0; i < got; ++i)
            if (more[static_cast<std::size_t>(i)] != ids.front())
                ids.push_back(more[static_cast<std::size_t>(i)]);
    }
    QStringList names;
    // Reused for each group: the name is copied into a QString before the next lookup overwrites
    // it.
    std::vector<char> buffer(16384);
    for (const gid_t id : ids) {
        group entry{};
        group* result = nullptr;
        if (::getgrgid_r(id, &entry, buffer.data(), buffer.size(), &result) == 0 && result)
            names << QString::fromLocal8Bit(result->gr_name);
        else
            names << QString::number(id);
    }
    return names;
}

#else

bool HostSystemProbe::hasDeviceNodes() const
{
    return false;
}

int HostSystemProbe::accessError(const QString&)
{
    // Without device nodes there is no access error to report.
    return 0;
}

NodeHolders HostSystemProbe::processesHolding(const QString&)
{
    return {};
}

QStringList HostSystemProbe::udevRulesFor(std::uint16_t, std::uint16_t)
{
    return {};
}

QString HostSystemProbe::userName()
{
    const QString name = qEnvironmentVariable("USERNAME");
    // Windows sets USERNAME, Unix-like systems usually USER; the result is empty if neither is
    // set.
    return name.isEmpty() ? qEnvironmentVariable("USER") : name;
}

QStringList HostSystemProbe::userGroups()
{
    return {};
}

#endif

} // namespace hid
