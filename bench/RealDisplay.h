#pragma once
// Benchmarks of what a user sees run where a user sees it: on an X server. With
// a display given, the program uses it; without one, it runs itself again on a
// virtual X server with a window manager when xvfb-run is installed, and
// offscreen otherwise. A platform named in QT_QPA_PLATFORM is always kept (the
// test suite runs the benchmarks offscreen).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace realdisplay {

inline bool onPath(const char* program)
{
    const QByteArray path = qgetenv("PATH");
    for (const QByteArray& dir : path.split(':'))
        if (!dir.isEmpty() && access((dir + '/' + program).constData(), X_OK) == 0)
            return true;
    return false;
}

// Call first in main(), before the application object exists. Returns only when
// this process is to do the run itself.
inline void useRealDisplay(int argc, char** argv)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        return;
    }
    if (qEnvironmentVariableIsEmpty("KSD_BENCH_RESTARTED") && onPath("xvfb-run") && onPath("openbox")) {
        qputenv("KSD_BENCH_RESTARTED", "1");
        std::vector<std::string> args{"xvfb-run",
                                      "-a",
                                      "-s",
                                      "-screen 0 1920x1200x24",
                                      "sh",
                                      "-c",
                                      "openbox >/dev/null 2>&1 & sleep 1; exec \"$@\"",
                                      "sh"};
        for (int i = 0; i < argc; ++i)
            args.emplace_back(argv[i]);
        std::vector<char*> raw;
        for (std::string& arg : args)
            raw.push_back(arg.data());
        raw.push_back(nullptr);
        std::fflush(nullptr);
        execvp("xvfb-run", raw.data());
        std::perror("xvfb-run"); // the run goes on offscreen
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

// "xcb" or "offscreen", for the figures.
inline QString platformName()
{
    return QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM"));
}

} // namespace realdisplay
