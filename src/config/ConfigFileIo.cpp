#include "ConfigFileIo.h"

#include "common/FileErrorText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace config {

bool looksLikeText(const QByteArray& bytes)
{
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\v' && byte != '\f' && byte != '\r')
            return false;
    }
    return true;
}

FileResult readIniFile(const QString& path, IniDocument* document)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {FileProblem::Missing, {}};
    // Opening a pipe or a device could block or never end.
    if (!info.isFile())
        return {FileProblem::NotAFile, {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {FileProblem::Unreadable, fileerror::reason(file)};
    const QByteArray bytes = file.read(MaxConfigFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return {FileProblem::Unreadable, fileerror::reason(file)};
    if (bytes.size() > MaxConfigFileSize)
        return {FileProblem::TooLarge, {}};
    if (!looksLikeText(bytes))
        return {FileProblem::NotText, {}};
    *document = IniDocument::parse(bytes);
    return {};
}

FileResult writeIniFile(const QString& path, const IniDocument& document)
{
    QSaveFile file(path);
    const QByteArray bytes = document.serialize();
    // Unbuffered, and written until every byte is out: a buffered write that the
    // system takes only in part (a full disk) would otherwise pass unnoticed at
    // commit and replace the old file with a truncated one. The write after a
    // partial one fails and names the system's reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {FileProblem::WriteFailed, fileerror::reason(file)};
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) {
            const QString reason = fileerror::reason(file);
            file.cancelWriting();
            return {FileProblem::WriteFailed, reason};
        }
        written += n;
    }
    if (!file.commit())
        return {FileProblem::WriteFailed, fileerror::reason(file)};
    return {};
}

} // namespace config
