/*
 * Puts failures of file operations into translated words, starting from either an errno value or a
 * failed QFileDevice. Both ways share one table of known error numbers. systemReason() looks the
 * number up directly, while reason() only has the device's error text and finds the table entry by
 * comparing that text with the system's text for each known number. What the table does not cover
 * falls back to the system's text, which reason() puts behind the general kind of failure.
 */
#include "common/FileErrorText.h"

#include <QCoreApplication>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

namespace fileerror {

namespace {

QString translated(const char* text)
{
    return QCoreApplication::translate("FileError", text);
}

// QT_TRANSLATE_NOOP only marks the texts for the translation tools; the lookup happens in
// translated() at the time of use, so a language chosen later still takes effect. Searches stop at
// the first match, so the second ENOSPC entry, which keeps the count at 18 where EDQUOT is not
// defined, changes nothing.
const std::array<std::pair<int, const char*>, 18> knownReasons{{
    {ENOENT, QT_TRANSLATE_NOOP("FileError", "Datei oder Ordner nicht vorhanden")},
    {EACCES, QT_TRANSLATE_NOOP("FileError", "Keine Berechtigung")},
    {EPERM, QT_TRANSLATE_NOOP("FileError", "Keine Berechtigung")},
    {EROFS, QT_TRANSLATE_NOOP("FileError", "Der Datenträger ist schreibgeschützt")},
    {ENOSPC, QT_TRANSLATE_NOOP("FileError", "Kein Platz mehr auf dem Datenträger")},
#ifdef EDQUOT
    {EDQUOT, QT_TRANSLATE_NOOP("FileError", "Der zugeteilte Speicherplatz ist erschöpft")},
#else
    {ENOSPC, QT_TRANSLATE_NOOP("FileError", "Kein Platz mehr auf dem Datenträger")},
#endif
    {EISDIR, QT_TRANSLATE_NOOP("FileError", "Das ist ein Ordner")},
    {ENOTDIR, QT_TRANSLATE_NOOP("FileError", "Ein Teil des Pfads ist kein Ordner")},
    {ENAMETOOLONG, QT_TRANSLATE_NOOP("FileError", "Der Name ist zu lang")},
    {EIO, QT_TRANSLATE_NOOP("FileError", "Ein-/Ausgabefehler des Datenträgers")},
    {EBUSY, QT_TRANSLATE_NOOP("FileError", "Die Datei wird gerade benutzt")},
    {ETXTBSY, QT_TRANSLATE_NOOP("FileError", "Die Datei wird gerade benutzt")},
    {EMFILE, QT_TRANSLATE_NOOP("FileError", "Zu viele offene Dateien")},
    {ENFILE, QT_TRANSLATE_NOOP("FileError", "Zu viele offene Dateien")},
    {EFBIG, QT_TRANSLATE_NOOP("FileError", "Die Datei ist zu groß")},
    {EEXIST, QT_TRANSLATE_NOOP("FileError", "Die Datei gibt es schon")},
    {ELOOP, QT_TRANSLATE_NOOP("FileError", "Zu viele symbolische Verknüpfungen")},
    {ENODEV, QT_TRANSLATE_NOOP("FileError", "Das Gerät ist nicht vorhanden")},
}};

QString systemText(int code)
{
    // The text is copied at once, because a later strerror() call may overwrite its buffer.
    return QString::fromLocal8Bit(std::strerror(code));
}

std::optional<QString> knownReason(int code)
{
    // Different numbers may share a text, as EMFILE and ENFILE do, so the number cannot be
    // recovered from the translation.
    for (const auto& [known, text] : knownReasons)
        if (known == code)
            return translated(text);
    return std::nullopt;
}

QString kindOf(QFileDevice::FileError error)
{
    // There is no default branch, so a compiler that checks enum switches can report a value added
    // to Qt's list. NoError and UnspecifiedError leave the switch and end in the general text
    // below.
    switch (error) {
    case QFileDevice::NoError:
        break;
    case QFileDevice::ReadError:
        return QCoreApplication::translate("FileError", "Lesefehler");
    case QFileDevice::WriteError:
        return QCoreApplication::translate("FileError", "Schreibfehler");
    case QFileDevice::FatalError:
        return QCoreApplication::translate("FileError", "Schwerer Fehler");
    case QFileDevice::ResourceError:
        return QCoreApplication::translate("FileError", "Zu wenig Speicher oder Platz");
    case QFileDevice::OpenError:
        return QCoreApplication::translate("FileError", "Die Datei kann nicht geöffnet werden");
    case QFileDevice::AbortError:
        return QCoreApplication::translate("FileError", "Abgebrochen");
    case QFileDevice::TimeOutError:
        return QCoreApplication::translate("FileError", "Zeitüberschreitung");
    case QFileDevice::RemoveError:
        return QCoreApplication::translate("FileError", "Die Datei kann nicht gelöscht werden");
    case QFileDevice::RenameError:
        return QCoreApplication::translate("FileError", "Die Datei kann nicht umbenannt werden");
    case QFileDevice::PositionError:
        return QCoreApplication::translate("FileError",
                                           "Die Position in der Datei kann nicht gesetzt werden");
    case QFileDevice::ResizeError:
        return QCoreApplication::translate("FileError", "Die Größe der Datei kann nicht geändert werden");
    case QFileDevice::PermissionsError:
        return QCoreApplication::translate("FileError", "Die Rechte der Datei können nicht gesetzt werden");
    case QFileDevice::CopyError:
        return QCoreApplication::translate("FileError", "Die Datei kann nicht kopiert werden");
    case QFileDevice::UnspecifiedError:
        break;
    }
    return QCoreApplication::translate("FileError", "Unbekannter Fehler");
}

} // namespace

QString systemReason(int code)
{
    // The argument of value_or() is evaluated even when the number is known; that costs one extra
    // text and does not alter the result.
    return knownReason(code).value_or(systemText(code));
}

QString reason(const QFileDevice& file)
{
    // The comparison is exact, so it needs Qt's text and the strerror() text to be in the same
    // language and wording. A text that matches no entry is not lost but shown in parentheses
    // below.
    const QString system = file.errorString();
    // The system's text for an error number is the text Qt reports for it, so
    // the number behind a failure is found again from its text.
    for (const auto& [code, text] : knownReasons)
        if (system == systemText(code))
            return translated(text);
    // Without a system text there is nothing to put in parentheses: a read error gives just
    // "Lesefehler", otherwise "Lesefehler (...)" with the text inside.
    if (system.isEmpty())
        return kindOf(file.error());
    return kindOf(file.error()) + QStringLiteral(" (") + system + QLatin1Char(')');
}

} // namespace fileerror
