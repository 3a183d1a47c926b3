#pragma once
// Results go to standard output, messages to standard error, both as UTF-8 and
// flushed line by line, so a pipe or a log sees every line as it is made.
#include <QString>

namespace cli {

class Console {
public:
    virtual ~Console() = default;
    virtual void out(const QString& line) = 0;
    virtual void error(const QString& line) = 0;
};

// The process's own standard output and standard error.
Console& standardConsole();

} // namespace cli
