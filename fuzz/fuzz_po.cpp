// libFuzzer target over fuzzing::catalogue (FuzzEntries.h).
#include "FuzzMain.h"

KSD_FUZZ_TARGET(catalogue)
