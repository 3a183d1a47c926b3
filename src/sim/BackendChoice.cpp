/*
 * Chooses between the hidapi backend and a simulated one, and sets up the simulation from the
 * options. takeSimulateCount() takes the number out of the arguments, and faultFromName() reads
 * the text of a fault. createBackend() checks that fault before it builds anything, then adds the
 * transmitters, attaches the state files and the trace, and applies the fault last. A failed step
 * returns null and tells the caller which kind of problem it was.
 */
#include "sim/BackendChoice.h"

#include "hid/HidapiBackend.h"
#include "sim/SimHidBackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <array>
#include <utility>

namespace sim {

namespace {

// Without a delay of its own, a late reply comes after the program's time-out.
constexpr int DefaultDelayMs = 5000;

const std::array<std::pair<const char*, Fault>, 13>& namedFaults()
{
    // The size must match the entries: more do not compile, while fewer would leave null names at
    // the end. faultNames() lists them in this order.
    static const std::array<std::pair<const char*, Fault>, 13> faults{{
        {"none", Fault::None},
        {"no-reply", Fault::NoReply},
        {"delayed", Fault::Delayed},
        {"wrong-length", Fault::WrongLength},
        {"wrong-device-type", Fault::WrongDeviceType},
        {"wrong-version", Fault::WrongVersion},
        {"bad-crc", Fault::BadCrc},
        {"error-reply", Fault::ErrorReply},
        {"unknown-error", Fault::UnknownError},
        {"receiver-crc", Fault::ReceiverCrc},
        {"stores-other-value", Fault::StoresOtherValue},
        {"bad-value-crc", Fault::BadValueCrc},
        {"short-report", Fault::ShortReport},
    }};
    return faults;
}

const QString Unplugged = QStringLiteral("unplugged");

// Declared ahead because faultFromName() calls it before its definition further down.
std::optional<FaultChoice> faultWithoutTransmitter(const QString& text);

} // namespace

std::optional<int> takeSimulateCount(QStringList& arguments)
{
    int count = 1;
    bool valid = true;
    const QString prefix = QStringLiteral("--simulate=");
    for (QString& argument : arguments) {
        // What follows "--" is no option and stays untouched.
        if (argument == QLatin1String("--"))
            break;
        if (!argument.startsWith(prefix))
            continue;
        bool ok = false;
        count = argument.mid(prefix.size()).toInt(&ok);
        // One bad number spoils the whole call, even if a good one follows. Among good ones the
        // last wins: "--simulate=2 --simulate=4" gives 4.
        valid = valid && ok && count >= 1 && count <= MaxSimulated;
        // Rewritten in place, so the arguments keep a plain switch without a value.
        argument = QStringLiteral("--simulate");
    }
    if (!valid)
        return std::nullopt;
    return count;
}

QString stateFileOf(const QString& path, int count, std::size_t unit)
{
    if (count <= 1 || path.isEmpty())
        return path;
    // The serial number goes before the last suffix: with serial S, "a.b.json" becomes
    // "a.b-S.json".
    const QFileInfo file(path);
    const QString suffix = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
    const QString name =
        file.completeBaseName() + QLatin1Char('-') + SimHidBackend::serialNumber(unit) + suffix;
    // QFileInfo gives "." as the path of a bare name as well. A bare name stays bare, and "./" is
    // kept only where it was written.
    return file.path() == QLatin1String(".") && !path.startsWith(QLatin1String("./"))
               ? name
               : QDir(file.path()).filePath(name);
}

QStringList faultNames()
{
    QStringList names;
    for (const auto& [name, fault] : namedFaults())
        names << QString::fromLatin1(name);
    // Not in the table because it is no Fault value but a flag of its own in FaultChoice.
    names << Unplugged;
    return names;
}

std::optional<FaultChoice> faultFromName(const QString& given)
{
    QString text = given;
    int transmitter = 0;
    // The transmitter comes last and is cut off first: "delayed:200@2" means 200 ms at transmitter
    // 2. Without "@" the number stays 0, which createBackend() takes as all of them.
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        bool ok = false;
        transmitter = text.mid(at + 1).toInt(&ok);
        if (!ok || transmitter < 1 || transmitter > MaxSimulated)
            return std::nullopt;
        text.truncate(at);
    }
    std::optional<FaultChoice> choice = faultWithoutTransmitter(text);
    if (choice)
        choice->transmitter = transmitter;
    return choice;
}

namespace {

std::optional<FaultChoice> faultWithoutTransmitter(const QString& text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // Without a colon the index is -1, and left() then returns the whole text.
    const QString name = text.left(colon);
    FaultChoice choice;
    if (name == Unplugged && colon < 0) {
        choice.unplugged = true;
        return choice;
    }
    for (const auto& [known, fault] : namedFaults())
        if (name == QLatin1String(known))
            choice.fault = fault;
    // Fault::None is both the value of "none" and what remains when no name matched, so the name
    // has to decide.
    if (choice.fault == Fault::None && name != QLatin1String("none"))
        return std::nullopt;
    if (colon < 0) {
        choice.delayMs = choice.fault == Fault::Delayed ? DefaultDelayMs : 0;
        return choice;
    }
    bool ok = false;
    choice.delayMs = text.mid(colon + 1).toInt(&ok);
    // Only "delayed" takes a number: "delayed:0" is accepted, "bad-crc:100" is refused.
    if (!ok || choice.delayMs < 0 || choice.fault != Fault::Delayed)
        return std::nullopt;
    return choice;
}

} // namespace

std::unique_ptr<hid::HidBackend> createBackend(const SimulationOptions& options, TUSBSettings ids,
                                               QString* error, BackendProblem* problem)
{
    const auto refuse = [problem](BackendProblem why) {
        if (problem)
            *problem = why;
        return nullptr;
    };
    if (!options.simulate)
        return std::make_unique<hid::HidapiBackend>();

    std::optional<FaultChoice> fault;
    if (!options.fault.isEmpty() && !(fault = faultFromName(options.fault))) {
        if (error)
            *error = QCoreApplication::translate("sim", "Unbekannter Fehlerfall „%1“; bekannt sind: %2")
                         .arg(options.fault, faultNames().join(QStringLiteral(", ")));
        return refuse(BackendProblem::UnknownFault);
    }
    // Transmitter 0, meaning all, passes here whatever the count is.
    if (fault && fault->transmitter > std::max(1, options.count)) {
        if (error)
            *error =
                QCoreApplication::translate("sim", "Fehlerfall „%1“: Es gibt nur %2 virtuelle Transmitter.")
                    .arg(options.fault)
                    .arg(std::max(1, options.count));
        return refuse(BackendProblem::UnknownFault);
    }
    auto backend = std::make_unique<SimHidBackend>(nullptr, ids);
    const int count = std::clamp(options.count, 1, MaxSimulated);
    // Starts at 1 because the new backend already has its first transmitter.
    for (int i = 1; i < count; ++i)
        backend->addTransmitter();
    for (std::size_t i = 0; i < std::size_t(count); ++i)
        if (!options.statePath.isEmpty() &&
            !backend->setStateFile(stateFileOf(options.statePath, count, i), error, i))
            return refuse(BackendProblem::StateFile);
    if (!options.tracePath.isEmpty() && !backend->setTraceFile(options.tracePath, error))
        return refuse(BackendProblem::TraceFile);
    if (fault) {
        for (std::size_t i = 0; i < std::size_t(count); ++i) {
            // Transmitters are numbered from 1 in the option and from 0 in the backend: "@2"
            // reaches unit 1 alone.
            if (fault->transmitter != 0 && std::size_t(fault->transmitter - 1) != i)
                continue;
            backend->setFault(fault->fault, fault->delayMs, i);
            backend->setPlugged(!fault->unplugged, i);
        }
    }
    return backend;
}

} // namespace sim
