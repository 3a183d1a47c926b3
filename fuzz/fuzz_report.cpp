// libFuzzer target over fuzzing::receivedReport (FuzzEntries.h).
#include "FuzzMain.h"

KSD_FUZZ_TARGET(receivedReport)
