/*
 * On Windows, walks the executable's version resource: file name, resource block, its first
 * language and code page, then the FileVersion text stored under these. A step that fails ends
 * with an empty text. Elsewhere it returns a string compiled in.
 */
#include "common/ProgramVersion.h"

#ifdef Q_OS_WIN
#include <QCoreApplication>
#include <qt_windows.h>
#include <vector>
#endif

QString ProgramVersion()
{
#ifdef Q_OS_WIN
    wchar_t path[MAX_PATH];
    if (GetModuleFileNameW(nullptr, path, MAX_PATH) == 0)
        return {};
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    if (size == 0)
        return {};
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(path, 0, size, data.data()))
        return {};
    struct Translation {
        WORD language;
        WORD codePage;
    }* translations = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                        &length) ||
        length < sizeof(Translation))
        return {};
    // Both numbers are written as four lower-case hex digits: language 0x0407 with code page
    // 0x04B0 gives the key part "040704b0".
    const QString key = QStringLiteral("\\StringFileInfo\\%1%2\\FileVersion")
                            .arg(translations[0].language, 4, 16, QLatin1Char('0'))
                            .arg(translations[0].codePage, 4, 16, QLatin1Char('0'));
    wchar_t* value = nullptr;
    if (!VerQueryValueW(data.data(), reinterpret_cast<const wchar_t*>(key.utf16()),
                        reinterpret_cast<void**>(&value), &length) ||
        length == 0)
        return {};
    // value points into data, so the text is copied out before data goes.
    return QString::fromWCharArray(value).trimmed();
#else
    return QStringLiteral(KSD_VERSION_STRING);
#endif
}
