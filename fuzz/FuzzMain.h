#pragma once
// What every libFuzzer target shares: a headless application for the parts
// that need one (the report target runs the main window), and an abort when an entry reports a broken
// promise, so that the fuzzer keeps the input.
#include "FuzzEntries.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace fuzzing {

inline void startApplication()
{
    static int argc = 1;
    static char name[] = "ksd-fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    static QApplication app(argc, argv);
}

inline int check(const QString& problem)
{
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "broken promise: %s\n", problem.toLocal8Bit().constData());
        std::abort();
    }
    return 0;
}

} // namespace fuzzing

#define KSD_FUZZ_TARGET(entry)                                                                               \
    extern "C" int LLVMFuzzerInitialize(int*, char***)                                                       \
    {                                                                                                        \
        fuzzing::startApplication();                                                                         \
        return 0;                                                                                            \
    }                                                                                                        \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)                        \
    {                                                                                                        \
        return fuzzing::check(fuzzing::entry(data, size));                                                   \
    }
