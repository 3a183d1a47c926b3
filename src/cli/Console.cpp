/*
 * Writes each line as UTF-8 to standard output or standard error, through one object shared by the
 * whole process.
 */
#include "Console.h"

#include <cstdio>

namespace cli {

namespace {

class StandardConsole final : public Console {
public:
    void out(const QString& line) override { write(stdout, line); }
    void error(const QString& line) override { write(stderr, line); }

private:
    static void write(FILE* stream, const QString& line)
    {
        // The newline joins the bytes first, so a single fwrite carries the complete line.
        const QByteArray bytes = line.toUtf8() + '\n';
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
        std::fflush(stream);
    }
};

} // namespace

Console& standardConsole()
{
    static StandardConsole console;
    return console;
}

} // namespace cli
