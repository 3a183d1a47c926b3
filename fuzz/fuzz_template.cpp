// libFuzzer target over fuzzing::reportTemplate (FuzzEntries.h).
#include "FuzzMain.h"

KSD_FUZZ_TARGET(reportTemplate)
