#pragma once
// Reading and writing configuration files on disk. A file is checked before it
// is parsed (a regular file, at most 1 MiB, text), and a file is written
// through a temporary file that replaces the old one only once everything was
// written, so a failed save never leaves a damaged or half-written file.
#include "IniDocument.h"

#include <QString>

namespace config {

constexpr qint64 MaxConfigFileSize = 1024 * 1024;

enum class FileProblem {
    None,
    Missing,    // no such file
    NotAFile,   // a folder, a device or a pipe
    Unreadable, // the system refused to read it; see `systemError`
    TooLarge,   // more than MaxConfigFileSize bytes
    NotText,    // holds control bytes that no text file holds
    WriteFailed // the system refused to write it; see `systemError`
};

struct FileResult {
    FileProblem problem = FileProblem::None;
    QString systemError;
    bool ok() const { return problem == FileProblem::None; }
};

// True when the bytes can be the text of a configuration file: no control
// bytes apart from tab, line and page breaks.
bool looksLikeText(const QByteArray& bytes);

FileResult readIniFile(const QString& path, IniDocument* document);

// Writes `document` to `path`, replacing the old file only on success.
FileResult writeIniFile(const QString& path, const IniDocument& document);

} // namespace config
