#pragma once
// Figures of a benchmark run: percentiles of single timings and the process's
// memory.
#include <QFile>
#include <QString>
#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

struct Stats {
    int count = 0;
    double medianMs = 0;
    double p99Ms = 0;
};

inline Stats summarise(std::vector<double> ms)
{
    if (ms.empty())
        return {};
    std::sort(ms.begin(), ms.end());
    const auto at = [&ms](double fraction) {
        const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(ms.size())));
        return ms[std::clamp<std::size_t>(rank, 1, ms.size()) - 1];
    };
    return {static_cast<int>(ms.size()), at(0.5), at(0.99)};
}

// Bytes the allocator has handed out, and the resident set; -1 where unknown.
struct Memory {
    qint64 heap = -1;
    qint64 resident = -1;
};

inline Memory sampleMemory()
{
    Memory memory;
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    memory.heap = static_cast<qint64>(info.uordblks + info.hblkhd);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (statm.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> fields = statm.readAll().split(' ');
        if (fields.size() > 1)
            memory.resident = fields[1].toLongLong() * sysconf(_SC_PAGESIZE);
    }
#endif
    return memory;
}

// The one-minute load average, -1 where unknown: wall-clock percentiles include
// the time the process waited for a processor.
inline double loadAverage()
{
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    if (!loadavg.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const double load = loadavg.readAll().split(' ').value(0).toDouble(&ok);
    return ok ? load : -1;
}

inline double mebibytes(qint64 bytes)
{
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// "+3.1 / +4.0 MiB": how much more than base, heap and resident.
inline QString above(const Memory& now, const Memory& base)
{
    if (now.heap < 0 || base.heap < 0)
        return QStringLiteral("n/a");
    return QStringLiteral("%1 / %2 MiB")
        .arg(mebibytes(now.heap - base.heap), 0, 'f', 1)
        .arg(mebibytes(now.resident - base.resident), 0, 'f', 1);
}
