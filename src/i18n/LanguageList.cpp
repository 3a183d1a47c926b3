#include "i18n/LanguageList.h"

#include "i18n/LanguageNames.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <algorithm>

namespace i18n {

namespace {

// Alphabetical ignoring case; names that differ only in case keep a fixed order.
bool nameLess(const QString& a, const QString& b)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

bool isCatalogueName(const QString& name, const QString& baseName)
{
    // "<base>." + at least nothing + ".po": the dot after the base and the dot of
    // ".po" are two characters.
    return name.size() >= baseName.size() + 4 &&
           name.startsWith(baseName + QLatin1Char('.'), Qt::CaseInsensitive) &&
           name.endsWith(QLatin1String(".po"), Qt::CaseInsensitive);
}

QStringList sortedEntries(const QDir& dir, QDir::Filters filters)
{
    QStringList names = dir.entryList(filters, QDir::NoSort);
    std::sort(names.begin(), names.end(), nameLess);
    return names;
}

void collect(const QString& folder, const QString& baseName, QSet<QString>& visited, QStringList& found)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || visited.contains(canonical))
        return; // missing, or a link back into a folder already searched
    visited.insert(canonical);
    const QDir dir(folder);
    for (const QString& name : sortedEntries(dir, QDir::Files | QDir::Hidden))
        if (isCatalogueName(name, baseName))
            found.append(dir.filePath(name));
    for (const QString& name : sortedEntries(dir, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        collect(dir.filePath(name), baseName, visited, found);
}

// The file `name` in `folder`, matched ignoring case as a Windows file system
// would; an exact match first.
QString findIgnoringCase(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    if (QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name);
    for (const QString& entry : sortedEntries(dir, QDir::Files | QDir::Hidden))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

QImage loadPicture(const QString& folder, const QString& code)
{
    const QString path = findIgnoringCase(folder, code + QLatin1String(".bmp"));
    if (path.isEmpty())
        return {};
    // Read as BMP first: guessing the format would load every image plugin of
    // Qt just to look at a flag. A file that is no BMP is still read by its content.
    QImageReader reader(path, "bmp");
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull())
        image = QImage(path);
    if (image.isNull())
        return {};
    if (image.size() != QSize(FlagSize, FlagSize))
        image = image.scaled(FlagSize, FlagSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

QStringList findCatalogues(const QString& folder, const QString& baseName)
{
    QStringList found;
    QSet<QString> visited;
    if (QFileInfo(folder).isDir())
        collect(folder, baseName, visited, found);
    return found;
}

QString languageCode(const QString& fileName, const QString& baseName)
{
    return QFileInfo(fileName).fileName().mid(baseName.size() + 1, 2);
}

QImage loadFlag(const QString& folder, const QString& code)
{
    // A flag that exists but cannot be read falls back like a missing one.
    QImage flag = loadPicture(folder, code);
    if (flag.isNull())
        flag = loadPicture(folder, QString::fromLatin1(FallbackFlagCode));
    return flag;
}

QString languageItemText(const QString& code)
{
    return code + QLatin1String(" - ") + LanguageName(code);
}

QList<LanguageItem> findLanguages(const QString& folder, const QString& baseName)
{
    QList<LanguageItem> items;
    for (const QString& path : findCatalogues(folder, baseName)) {
        LanguageItem item;
        item.code = languageCode(path, baseName);
        item.text = languageItemText(item.code);
        item.cataloguePath = path;
        item.flag = loadFlag(folder, item.code);
        items.append(item);
    }
    return items;
}

} // namespace i18n
