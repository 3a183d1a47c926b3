#pragma once
#include <QString>

// The program's file version ("1.0.0.1"). On Windows it is read from the
// executable's version resource each time; elsewhere it is the built-in version.
// Empty when the resource has no file version.
QString ProgramVersion();
