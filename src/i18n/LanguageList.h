#pragma once
// The installed languages: the catalogues "<base>.<code>.po" in the languages
// folder and its subfolders, in an order that stays the same from run to run
// (the chosen language is remembered by its position), each with its flag.
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace i18n {

constexpr int FlagSize = 16;
inline constexpr char FallbackFlagCode[] = "yy";

// The catalogue files of `folder`: first its own files in alphabetical order of
// their names, ignoring case, then each subfolder's, folder by folder in the
// same order. A name matches "<baseName>.*.po", ignoring case.
QStringList findCatalogues(const QString& folder, const QString& baseName);

// The two characters after "<baseName>." in the file name, as they stand:
// ".pt_BR.po" gives "pt", ".DE.po" gives "DE", ".x.po" gives "x.".
QString languageCode(const QString& fileName, const QString& baseName);

// The flag "<code>.bmp" of `folder`, else the fallback flag "yy.bmp", scaled to
// 16 x 16; a null image when neither can be loaded.
QImage loadFlag(const QString& folder, const QString& code);

// "de - German"
QString languageItemText(const QString& code);

struct LanguageItem {
    QString code;
    QString text;
    QString cataloguePath;
    QImage flag; // null: the item has no picture
};

QList<LanguageItem> findLanguages(const QString& folder, const QString& baseName);

} // namespace i18n
