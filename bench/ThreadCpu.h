#pragma once
// The processor time the calling thread has used: what a piece of work costs
// also on a machine busy with other work, where the wall clock includes the
// time spent waiting for a processor.
#include <QElapsedTimer>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <ctime>
#endif

inline double threadCpuMs()
{
#ifdef Q_OS_UNIX
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
#else
    static QElapsedTimer wall;
    if (!wall.isValid())
        wall.start();
    return static_cast<double>(wall.nsecsElapsed()) / 1e6;
#endif
}

// Processor time of the whole process, all threads.
inline double processCpuMs()
{
#ifdef Q_OS_UNIX
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
#else
    return threadCpuMs();
#endif
}
