// Deliberately wrong: the settings library sits below the protocol and must
// not see its headers. Built only by the layering test, which expects the
// compiler to reject this include.
#include "config/Settings.h"
#include "protocol/Crc16.h"
