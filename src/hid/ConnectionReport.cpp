// The connection check's findings as text. Every sentence answers one question
// a technician has when the transmitter does not connect, and says what to do.
#include "common/FileErrorText.h"
#include "hid/ConnectionCheck.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace hid {

namespace {

// Collects the report in out, line by line. verdict(), identifiers(), devices(), system() and
// versions() append their own section, while functions such as ids(), holderNames() and
// deviceText() only return pieces of a sentence. One object serves one report, as text() does not
// empty out first.
class ConnectionReport {
    // Provides tr() without QObject. The class name is the translation context, so renaming the
    // class cuts these sentences off from their existing translations.
    Q_DECLARE_TR_FUNCTIONS(ConnectionReport)
public:
    explicit ConnectionReport(const ConnectionFindings& findings) : f(findings) {}

    QString text()
    {
        line(tr("Verbindung prüfen – ksd-devo %1").arg(f.input.programVersion));
        line();
        verdict();
        line();
        identifiers();
        line();
        devices();
        system();
        line();
        versions();
        return out;
    }

private:
    void line(const QString& text = QString()) { out += text + QLatin1Char('\n'); }
    void indented(const QString& text) { line(QStringLiteral("    ") + text); }

    QString ids() const { return formatIds(f.input.ids.VID, f.input.ids.PID); }

    // Yields for example "cat (PID 812), unbekanntes Programm (PID 90)". A process without a name
    // stays in the list, as its PID is enough to find it.
    QString holderNames() const
    {
        QStringList names;
        for (const NodeHolder& holder : f.holders.processes)
            names << tr("%1 (PID %2)")
                         .arg(holder.name.isEmpty() ? tr("unbekanntes Programm") : holder.name)
                         .arg(holder.pid);
        return names.join(QStringLiteral(", "));
    }

    QString accessText() const
    {
        // accessError holds an errno value, with 0 for granted access. The named cases get wording
        // a technician understands; other values go to the common error text.
        switch (f.accessError) {
        case 0:
            return tr("Lesen und Schreiben erlaubt");
        case EACCES:
        case EPERM:
            return tr("keine Berechtigung zum Lesen und Schreiben");
        case ENOENT:
            return tr("Gerätedatei fehlt");
        default:
            return fileerror::systemReason(f.accessError);
        }
    }

    void verdict()
    {
        // No default branch, so a compiler can warn when a new ConnectionVerdict has no sentence
        // here.
        switch (f.verdict) {
        case ConnectionVerdict::ConnectedHere:
            line(tr("Ergebnis: Der Messumformer ist mit diesem Programm verbunden."));
            otherHoldersWarning();
            break;
        case ConnectionVerdict::Openable:
            line(tr("Ergebnis: Der Messumformer ist angeschlossen und lässt sich öffnen."));
            otherHoldersWarning();
            break;
        case ConnectionVerdict::PermissionDenied:
            line(
                tr("Ergebnis: Der Messumformer ist angeschlossen, aber der Benutzer %1 darf %2 nicht öffnen.")
                    .arg(f.userName, f.node));
            permissionAdvice();
            break;
        case ConnectionVerdict::Busy:
            line(tr("Ergebnis: Der Messumformer ist angeschlossen, aber von einem anderen Programm belegt: "
                    "%1.")
                     .arg(holderNames()));
            line(tr("Das andere Programm beenden und die Prüfung wiederholen."));
            break;
        case ConnectionVerdict::OpenFailed:
            line(tr("Ergebnis: Der Messumformer ist angeschlossen, lässt sich aber nicht öffnen: %1")
                     .arg(f.failure.isEmpty() ? tr("Ursache unbekannt") : f.failure));
            // An incomplete holder list cannot rule out another user's program, so the report
            // names a command that shows it when run as root.
            if (f.holders.incomplete)
                line(tr("Vielleicht hält ihn ein Programm eines anderen Benutzers. Als root zeigt \"fuser -v "
                        "%1\" es an.")
                         .arg(f.node));
            line(tr("Den Messumformer aus- und wieder einstecken und die Prüfung wiederholen."));
            break;
        case ConnectionVerdict::WrongIdentifiers:
            line(
                tr("Ergebnis: Kein HID-Gerät mit den Kennungen %1, aber ein ähnliches mit anderen Kennungen.")
                    .arg(ids()));
            for (const HidDeviceInfo& device : f.lookalikes) {
                line(tr("Falls %1 der Messumformer ist, das Programm mit dessen Kennungen starten:")
                         .arg(deviceText(device)));
                // Both numbers are padded to four hex digits, so 0x5ac becomes 05ac. The command
                // stays outside tr() because it must be typed exactly like this.
                indented(QStringLiteral("ksd-devo --vid %1 --pid %2")
                             .arg(device.vendorId, 4, 16, QLatin1Char('0'))
                             .arg(device.productId, 4, 16, QLatin1Char('0')));
            }
            break;
        case ConnectionVerdict::NotFound:
            // A library that did not start also ends in NotFound. It is handled first, because an
            // empty device list then says nothing about cable or socket.
            if (!f.libraryStarted) {
                line(tr("Ergebnis: Die HID-Bibliothek (hidapi) lässt sich auf diesem System nicht starten, "
                        "daher ist kein USB-Gerät zu sehen."));
                line(tr("Ohne Messumformer lässt sich das Programm mit --simulate ausprobieren."));
                break;
            }
            line(tr("Ergebnis: Kein HID-Gerät mit den Kennungen %1 gefunden.").arg(ids()));
            line(tr("Ist der Messumformer angesteckt? Ein anderes USB-Kabel (mit Datenleitungen) oder eine "
                    "andere Buchse versuchen."));
            break;
        }
    }

    void otherHoldersWarning()
    {
        if (f.holders.processes.empty())
            return;
        line(tr("Achtung: Auch %1 hat den Messumformer geöffnet. Beide Programme erhalten dann alle "
                "Antworten des Messumformers; das andere Programm beenden.")
                 .arg(holderNames()));
    }

    // Tells a missing rule from one that is installed but has not reached the device. The first
    // needs the file written, both need udev to reload its rules and run them again.
    void permissionAdvice()
    {
        if (f.udevRules.isEmpty()) {
            line(tr("Die udev-Regel, die dem angemeldeten Benutzer den Zugriff gibt, ist nicht installiert. "
                    "Das Paket ksd-devo installiert sie mit; ohne das Paket so, als root:"));
            // The single quotes pass the rule through the shell unchanged. tee runs under sudo
            // because a plain > would be opened by the user's own shell, without root rights.
            indented(QStringLiteral("echo '%1' | sudo tee /etc/udev/rules.d/70-ksd-devo.rules")
                         .arg(udevRuleLine(f.input.ids.VID, f.input.ids.PID)));
            indented(QStringLiteral("sudo udevadm control --reload-rules"));
            // Reloading alone affects later events only; the trigger makes udev apply the rule to
            // hidraw devices that are already plugged in.
            indented(QStringLiteral("sudo udevadm trigger --subsystem-match=hidraw"));
        } else {
            line(tr("Die udev-Regel ist installiert (%1), wirkt aber noch nicht auf das Gerät. Den "
                    "Messumformer aus- und wieder einstecken oder als root:")
                     .arg(f.udevRules.join(QStringLiteral(", "))));
            indented(QStringLiteral("sudo udevadm control --reload-rules"));
            indented(QStringLiteral("sudo udevadm trigger --subsystem-match=hidraw"));
        }
        line(tr("Die Regel gibt nur dem Benutzer Zugriff, der direkt an diesem Rechner angemeldet ist (nicht "
                "über SSH)."));
    }

    static QString deviceText(const HidDeviceInfo& device)
    {
        const auto orUnknown = [](const QString& text) { return text.isEmpty() ? tr("unbekannt") : text; };
        // All four values go into one arg() call, which fills the places in a single pass. With
        // chained calls, a manufacturer string containing %4 would be filled with the product.
        return tr("%1 (%2, Hersteller: %3, Produkt: %4)")
            .arg(device.path, formatIds(device.vendorId, device.productId), orUnknown(device.manufacturer),
                 orUnknown(device.product));
    }

    void identifiers()
    {
        // A default-constructed TUSBSettings supplies the standard identifiers. The report names
        // them only when the searched ones differ in vendor or product.
        const TUSBSettings defaults;
        if (f.input.ids.VID == defaults.VID && f.input.ids.PID == defaults.PID)
            line(tr("Gesuchte Kennungen (Hersteller:Produkt): %1").arg(ids()));
        else
            line(tr("Gesuchte Kennungen (Hersteller:Produkt): %1, abweichend von der Vorgabe %2")
                     .arg(ids(), formatIds(defaults.VID, defaults.PID)));
        if (f.input.simulated)
            line(tr("Simulation: Ein virtueller Messumformer antwortet statt eines USB-Geräts; Rechte und "
                    "udev-Regel spielen keine Rolle."));
    }

    static QString stateText(DeviceState state)
    {
        switch (state) {
        case DeviceState::ConnectedHere:
            return tr("mit diesem Programm verbunden");
        case DeviceState::Usable:
            return tr("benutzbar");
        case DeviceState::NoPermission:
            return tr("keine Berechtigung");
        case DeviceState::Busy:
            return tr("belegt");
        case DeviceState::OpenFailed:
            // Leaves the switch for the common return below, which also gives a text for a value
            // outside the enumeration.
            break;
        }
        return tr("lässt sich nicht öffnen");
    }

    // A device with the identifiers: what tells it from another one of its kind, and its state.
    static QString findingText(const DeviceFinding& finding)
    {
        QString text = deviceText(finding.device);
        if (!finding.device.serialNumber.isEmpty())
            text += tr(", Seriennummer %1").arg(finding.device.serialNumber);
        if (!finding.device.port.isEmpty())
            text += tr(", USB-Anschluss %1").arg(finding.device.port);
        return text + QStringLiteral(": ") + stateText(finding.state);
    }

    void devices()
    {
        line(tr("HID-Geräte mit diesen Kennungen:"));
        if (f.matching.empty())
            indented(tr("keine"));
        for (const DeviceFinding& finding : f.states)
            indented(findingText(finding));
        // The full list helps only when nothing matched: there the technician can look for the
        // transmitter under other identifiers.
        if (!f.matching.empty())
            return;
        line(tr("Alle HID-Geräte des Systems:"));
        if (f.others.empty())
            indented(tr("keine"));
        for (const HidDeviceInfo& device : f.others)
            indented(deviceText(device));
    }

    void system()
    {
        if (f.deviceNodes) {
            line(tr("Gerätedatei %1: %2").arg(f.node, accessText()));
            QString holders = f.holders.processes.empty() ? tr("keine") : holderNames();
            // Also appended to "keine", so that an empty list is not taken as proof that nobody
            // else has the device open.
            if (f.holders.incomplete)
                holders += tr(" (Programme anderer Benutzer sind ohne root nicht zu sehen)");
            line(tr("Andere Programme, die das Gerät geöffnet haben: %1").arg(holders));
        }
        // One non-empty value is enough for both lines; with neither a user name nor a rule they
        // are left out.
        if (!f.userName.isEmpty() || !f.udevRules.isEmpty()) {
            line(tr("udev-Regel für %1: %2")
                     .arg(ids(), f.udevRules.isEmpty()
                                     ? tr("nicht installiert")
                                     : tr("installiert (%1)").arg(f.udevRules.join(QStringLiteral(", ")))));
            line(tr("Benutzer: %1, Gruppen: %2").arg(f.userName, f.userGroups.join(QStringLiteral(", "))));
        }
    }

    void versions()
    {
        line(tr("Versionen: ksd-devo %1, Qt %2, hidapi %3")
                 .arg(f.input.programVersion, f.qtVersion, f.hidapiVersion));
        const auto folder = [](const QString& path) {
            // The folder is looked up now, while the report is written. isDir() is also false for
            // a plain file, so that too is marked as missing.
            return QFileInfo(path).isDir() ? path : tr("%1 (fehlt)").arg(path);
        };
        // Without this test an empty path would give a line that reads just " (fehlt)" after its
        // label.
        if (!f.languagesFolder.isEmpty())
            line(tr("Sprachdateien: %1").arg(folder(f.languagesFolder)));
        if (!f.reportsFolder.isEmpty())
            line(tr("Berichtsvorlagen: %1").arg(folder(f.reportsFolder)));
    }

    // Only a reference: the findings must outlive this object, which holds in
    // formatConnectionReport() because the object lasts for one expression.
    const ConnectionFindings& f;
    QString out;
};

} // namespace

QString formatConnectionReport(const ConnectionFindings& findings)
{
    return ConnectionReport(findings).text();
}

} // namespace hid
