#pragma once
#include <QString>
#include <QStringList>

struct AppOptions {
    bool simulate = false;     // run against the virtual transmitter
    QString simTrace;          // trace file of the virtual transmitter's traffic
    quint16 vendorId = 0x04D8; // USB identifiers of the transmitter
    quint16 productId = 0x003F;
};

// Reads the command line; a bad option leaves a message in `error`.
AppOptions parseOptions(const QStringList& arguments, QString* error);
