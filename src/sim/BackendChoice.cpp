#include "sim/BackendChoice.h"

#include "hid/HidapiBackend.h"
#include "sim/SimHidBackend.h"

#include <QCoreApplication>
#include <array>
#include <utility>

namespace sim {

namespace {

// Without a delay of its own, a late reply comes after the program's time-out.
constexpr int kDefaultDelayMs = 5000;

const std::array<std::pair<const char*, Fault>, 13>& namedFaults()
{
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

const QString kUnplugged = QStringLiteral("unplugged");

} // namespace

QStringList faultNames()
{
    QStringList names;
    for (const auto& [name, fault] : namedFaults())
        names << QString::fromLatin1(name);
    names << kUnplugged;
    return names;
}

std::optional<FaultChoice> faultFromName(const QString& text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const QString name = text.left(colon);
    FaultChoice choice;
    if (name == kUnplugged && colon < 0) {
        choice.unplugged = true;
        return choice;
    }
    for (const auto& [known, fault] : namedFaults())
        if (name == QLatin1String(known))
            choice.fault = fault;
    if (choice.fault == Fault::None && name != QLatin1String("none"))
        return std::nullopt;
    if (colon < 0) {
        choice.delayMs = choice.fault == Fault::Delayed ? kDefaultDelayMs : 0;
        return choice;
    }
    bool ok = false;
    choice.delayMs = text.mid(colon + 1).toInt(&ok);
    if (!ok || choice.delayMs < 0 || choice.fault != Fault::Delayed)
        return std::nullopt;
    return choice;
}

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
    auto backend = std::make_unique<SimHidBackend>(nullptr, ids);
    if (!options.statePath.isEmpty() && !backend->setStateFile(options.statePath, error))
        return refuse(BackendProblem::StateFile);
    if (!options.tracePath.isEmpty() && !backend->setTraceFile(options.tracePath, error))
        return refuse(BackendProblem::TraceFile);
    if (fault) {
        backend->setFault(fault->fault, fault->delayMs);
        backend->setPlugged(!fault->unplugged);
    }
    return backend;
}

} // namespace sim
