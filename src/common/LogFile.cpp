/*
 * Encodes the held lines as UTF-8 and passes them to a QSaveFile in large chunks, so that the
 * encoded log need not fit in one array.
 */
#include "LogFile.h"

#include "LineRing.h"
#include "common/FileErrorText.h"

#include <QSaveFile>

namespace logfile {

QString write(const LineRing& lines, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return fileerror::reason(file);
    constexpr qsizetype flushAt = 256 * 1024;
    QByteArray chunk;
    chunk.reserve(flushAt + 4096);
    auto flush = [&] {
        const bool ok = file.write(chunk) == chunk.size();
        chunk.clear();
        return ok;
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        chunk += lines.view(i).toString().toUtf8();
        chunk += '\n';
        if (chunk.size() >= flushAt && !flush())
            break;
    }
    // What is left after the last full chunk. After a failed write it is skipped, and the error
    // the file has stored is reported below.
    if (file.error() == QFileDevice::NoError)
        flush();
    if (file.error() != QFileDevice::NoError) {
        const QString reason = fileerror::reason(file);
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return fileerror::reason(file);
    return {};
}

} // namespace logfile
