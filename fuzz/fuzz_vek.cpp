// libFuzzer target over fuzzing::configFile (FuzzEntries.h).
#include "FuzzMain.h"

KSD_FUZZ_TARGET(configFile)
