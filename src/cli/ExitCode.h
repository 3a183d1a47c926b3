#pragma once
// What ksdctl's exit status says. The numbers are part of its interface: scripts
// test them, so a number never changes its meaning.
//
// ExitCodeMeanings below is the one list of them: `ksdctl --help` prints it, and
// the tests compare the manual page (packaging/man/ksdctl.1.in) and the README's
// table with that help. A new status is a value of the enum, a line of the list,
// and an entry in the page and the README.
#include <QString>
#include <QtGlobal>
#include <array>
#include <cstddef>

namespace cli {

enum class ExitCode : int {
    Ok = 0,
    Failed = 1,         // anything else: an output file that cannot be written, a trace file
    Usage = 2,          // wrong command line
    NoDevice = 3,       // no transmitter found, or lost on the way
    Timeout = 4,        // the transmitter did not answer in time
    ErrorReply = 5,     // the transmitter answered with an error
    Crc = 6,            // a CRC error, in the reply or reported by the transmitter
    InvalidFile = 7,    // a configuration or state file that cannot be used
    VerifyMismatch = 8, // what was read back differs from what was written
    UnexpectedReply =
        9, // a reply of wrong length, device type or version, or with values this program does not know
    SeveralDevices = 10, // several transmitters connected and none chosen with --device
    JournalBroken = 11,  // the journal's chain is broken: an entry changed, removed, moved or torn
    NotRecorded = 12,    // the transmitter was written, but its entry could not be added to the journal
};

// An exit status and what it means, in German, translated in the context "ksdctl".
struct ExitCodeMeaning {
    ExitCode code;
    const char* text;
};

inline constexpr std::array ExitCodeMeanings{
    ExitCodeMeaning{ExitCode::Ok, QT_TRANSLATE_NOOP("ksdctl", "Erfolg")},
    ExitCodeMeaning{ExitCode::Failed,
                    QT_TRANSLATE_NOOP("ksdctl", "sonstiger Fehler, etwa eine Ausgabedatei, die "
                                                "nicht geschrieben werden kann")},
    ExitCodeMeaning{ExitCode::Usage, QT_TRANSLATE_NOOP("ksdctl", "fehlerhafter Aufruf")},
    ExitCodeMeaning{ExitCode::NoDevice,
                    QT_TRANSLATE_NOOP("ksdctl", "kein Transmitter gefunden oder Verbindung verloren")},
    ExitCodeMeaning{ExitCode::Timeout,
                    QT_TRANSLATE_NOOP("ksdctl", "Zeitüberschreitung: keine Antwort des Transmitters")},
    ExitCodeMeaning{ExitCode::ErrorReply, QT_TRANSLATE_NOOP("ksdctl", "Fehlerantwort des Transmitters")},
    ExitCodeMeaning{ExitCode::Crc,
                    QT_TRANSLATE_NOOP("ksdctl", "CRC-Fehler, in der Antwort oder vom Transmitter gemeldet")},
    ExitCodeMeaning{ExitCode::InvalidFile,
                    QT_TRANSLATE_NOOP("ksdctl", "ungültige Datei (Konfigurationsdatei oder Zustandsdatei)")},
    ExitCodeMeaning{ExitCode::VerifyMismatch,
                    QT_TRANSLATE_NOOP("ksdctl", "das Zurückgelesene weicht vom Geschriebenen ab")},
    ExitCodeMeaning{
        ExitCode::UnexpectedReply,
        QT_TRANSLATE_NOOP("ksdctl", "unerwartete Antwort (Länge, Gerätetyp, Version oder unbekannte Werte)")},
    ExitCodeMeaning{
        ExitCode::SeveralDevices,
        QT_TRANSLATE_NOOP("ksdctl", "mehrere Transmitter angeschlossen und keiner mit --device gewählt")},
    ExitCodeMeaning{ExitCode::JournalBroken,
                    QT_TRANSLATE_NOOP("ksdctl",
                                      "die Kette des Journals ist unterbrochen: ein Eintrag verändert, "
                                      "entfernt, verschoben oder unvollständig")},
    ExitCodeMeaning{ExitCode::NotRecorded,
                    QT_TRANSLATE_NOOP("ksdctl",
                                      "der Transmitter wurde beschrieben, aber sein Eintrag fehlt im "
                                      "Journal")},
};

// Every status is listed once, at the place of its number, so none can be left out.
constexpr bool exitCodesListedInOrder()
{
    for (std::size_t i = 0; i < ExitCodeMeanings.size(); ++i)
        if (static_cast<std::size_t>(ExitCodeMeanings[i].code) != i)
            return false;
    return true;
}
static_assert(exitCodesListedInOrder(),
              "ExitCodeMeanings lists each ExitCode once, in the order of the numbers");

// The outcome of a step: an exit code and, unless it is Ok, what to tell the user.
struct Status {
    ExitCode code = ExitCode::Ok;
    QString message;
    bool ok() const { return code == ExitCode::Ok; }
};

inline Status failure(ExitCode code, const QString& message)
{
    return {code, message};
}

} // namespace cli
