/*
 * Optionally converts line ends, then loops the bytes into an unbuffered QSaveFile, runs the test
 * hook if one is set, and commits.
 */
#include "WholeFile.h"

#include "FileErrorText.h"

#include <QCoreApplication>
#include <QSaveFile>

namespace wholefile {

namespace {

std::function<void()>& beforeCommit()
{
    static std::function<void()> hook;
    return hook;
}

QString reasonOf(const QSaveFile& file)
{
    return fileerror::reason(file);
}

} // namespace

QString write(const QString& path, const QByteArray& bytes, LineEnds lineEnds)
{
    QByteArray converted;
#ifdef Q_OS_WIN
    if (lineEnds == LineEnds::Native) {
        converted = bytes;
        // Expects bare "\n" in the input; a "\r\n" there would become "\r\r\n".
        converted.replace("\n", "\r\n");
    }
#else
    Q_UNUSED(lineEnds);
#endif
    // A null array means that nothing was converted; the given bytes are then used without a copy.
    const QByteArray& out = converted.isNull() ? bytes : converted;

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return reasonOf(file);
    // A write the system takes only in part (a full disk) is followed by one that
    // fails and names the reason.
    for (qint64 written = 0; written < out.size();) {
        const qint64 n = file.write(out.constData() + written, out.size() - written);
        if (n <= 0) {
            // Taken before cancelWriting(), so that it is the failed write's own reason.
            const QString reason = reasonOf(file);
            file.cancelWriting();
            return reason;
        }
        written += n;
    }
    if (beforeCommit())
        beforeCommit()();
    if (!file.commit())
        return reasonOf(file);
    return {};
}

void setBeforeCommitHook(std::function<void()> hook)
{
    beforeCommit() = std::move(hook);
}

} // namespace wholefile
