#pragma once
// Whether an operation made the process's memory peak rise, read from the
// system's figures of this process (Linux only).
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace peakmemory {

constexpr bool available()
{
#ifdef Q_OS_LINUX
    return true;
#else
    return false;
#endif
}

// Bytes in memory now.
inline qint64 resident()
{
#ifdef Q_OS_LINUX
    long pages = 0, residentPages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &residentPages) != 2)
            residentPages = 0;
        std::fclose(statm);
    }
    return qint64(residentPages) * sysconf(_SC_PAGESIZE);
#else
    return 0;
#endif
}

// The most bytes in memory at any time so far.
inline qint64 peak()
{
#ifdef Q_OS_LINUX
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
#else
    return 0;
#endif
}

// How far the peak rose above what was in memory when the watch began; 0 when
// it stayed below the earlier peak (so a rise hidden by an earlier, higher peak
// is missed, never made up).
class Watch {
public:
    Watch() : m_resident(resident()), m_peak(peak()) {}
    qint64 rise() const
    {
        const qint64 now = peak();
        return now > m_peak ? now - m_resident : 0;
    }

private:
    qint64 m_resident;
    qint64 m_peak;
};

} // namespace peakmemory
