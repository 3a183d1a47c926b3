#include "ConfigFileIo.h"

#include "common/WholeFile.h"

#include <QFile>
#include <QFileInfo>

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
        return {FileProblem::Unreadable, file.errorString()};
    const QByteArray bytes = file.read(MaxConfigFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return {FileProblem::Unreadable, file.errorString()};
    if (bytes.size() > MaxConfigFileSize)
        return {FileProblem::TooLarge, {}};
    if (!looksLikeText(bytes))
        return {FileProblem::NotText, {}};
    *document = IniDocument::parse(bytes);
    return {};
}

FileResult writeIniFile(const QString& path, const IniDocument& document)
{
    const QString reason = wholefile::write(path, document.serialize());
    if (!reason.isEmpty())
        return {FileProblem::WriteFailed, reason};
    return {};
}

} // namespace config
