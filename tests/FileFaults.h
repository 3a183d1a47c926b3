#pragma once
// Ways to make the system refuse a file operation, also when the tests run as
// root (as CI does), who may read and write everything:
//  - FileSizeLimit: writing past a few bytes fails as on a full disk;
//  - AsAnotherUser: file permissions count again, as for an ordinary user.
// Both hold for as long as they live and change the whole test process.
#include <QFile>
#include <QString>

#ifdef Q_OS_UNIX
#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>
#endif

// Writing more than `bytes` into any file fails (EFBIG) instead of raising SIGXFSZ.
struct FileSizeLimit {
#ifdef Q_OS_UNIX
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
    explicit FileSizeLimit(rlim_t bytes = 64)
    {
        getrlimit(RLIMIT_FSIZE, &previous);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = previous;
        tiny.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &tiny);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    static bool available()
    {
        return true;
    }
#else
    explicit FileSizeLimit(long = 64) {}
    static bool available()
    {
        return false;
    }
#endif
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
};

// When the tests run as root: the process acts as the user "nobody" (65534)
// without supplementary groups until this ends. For anyone else it changes
// nothing, since permissions count for them anyway. Files that "nobody" is to
// reach need permissions for others.
struct AsAnotherUser {
#ifdef Q_OS_UNIX
    bool switched = false;
    std::vector<gid_t> groups;
    AsAnotherUser()
    {
        if (geteuid() != 0)
            return;
        groups.resize(static_cast<std::size_t>(getgroups(0, nullptr)));
        if (getgroups(static_cast<int>(groups.size()), groups.data()) < 0)
            groups.clear();
        switched = setgroups(0, nullptr) == 0 && setegid(65534) == 0 && seteuid(65534) == 0;
    }
    ~AsAnotherUser()
    {
        if (geteuid() != 0 && seteuid(0) != 0)
            return;
        if (setegid(0) != 0 || setgroups(groups.size(), groups.data()) != 0)
            return;
    }
    // Whether file permissions now count for this process.
    bool permissionsCount() const
    {
        return geteuid() != 0;
    }
#else
    AsAnotherUser() = default;
    bool permissionsCount() const
    {
        return true;
    }
#endif
    AsAnotherUser(const AsAnotherUser&) = delete;
    AsAnotherUser& operator=(const AsAnotherUser&) = delete;
};

// Lets others reach `folder`, so that AsAnotherUser can work in it.
inline bool openFolderToOthers(const QString& folder)
{
    return QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
}
