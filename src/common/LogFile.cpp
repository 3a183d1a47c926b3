#include "LogFile.h"

#include "LineRing.h"
#include "WholeFile.h"

namespace logfile {

QString write(const LineRing& lines, const QString& path)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        bytes += lines.view(i).toString().toUtf8();
        bytes += '\n';
    }
    return wholefile::write(path, bytes, wholefile::LineEnds::Native);
}

} // namespace logfile
