#pragma once
// The one way this program writes a file: the bytes go to a temporary file
// beside the target, unbuffered, every write checked, and the temporary file
// replaces the target only once all of it is on disk. A full disk, a missing
// folder or a refused rename leaves the old file as it was.
//
// A buffered QSaveFile is not enough: on Qt 6.4 its commit() goes through even
// when the flush of its last buffered bytes failed, replacing a good file with a
// truncated one.
#include <QByteArray>
#include <QString>
#include <functional>

namespace wholefile {

enum class LineEnds {
    AsIs,   // the bytes as given
    Native, // "\n" becomes "\r\n" on Windows, as a text file there expects
};

// Writes `bytes` as the whole content of `path`. Returns an empty text on
// success, otherwise the system's reason.
QString write(const QString& path, const QByteArray& bytes, LineEnds lineEnds = LineEnds::AsIs);

// For tests: `hook` runs after all bytes are written and before the new file
// replaces the old one, so that a test can make that last step fail, which no
// full disk does. An empty function removes it.
void setBeforeCommitHook(std::function<void()> hook);

} // namespace wholefile
