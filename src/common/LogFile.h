#pragma once
// Writing a log's lines to a text file.
#include <QString>

class LineRing;

namespace logfile {

// Writes every line the ring holds, oldest first, each ending in a line break,
// as UTF-8 text. The file is replaced only once it is complete: a failure leaves
// an existing file as it was. Returns an empty text, or why it failed.
QString write(const LineRing& lines, const QString& path);

} // namespace logfile
