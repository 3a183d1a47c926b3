#pragma once
// A catalogue read and parsed on a thread of its own for the translator that
// loads it a little later: at start the chosen catalogue is read while the main
// window is being built. One at a time.
#include "i18n/PoCatalogue.h"

#include <QString>
#include <optional>

namespace i18n {

// Starts reading the catalogue at `path`.
void preloadCatalogue(const QString& path);

// What the preload of `path` gave, once it is done; nothing when no preload of
// that path was started or the file could not be read whole, so that the caller
// reads it itself and reports why.
std::optional<ParsedCatalogue> takePreloadedCatalogue(const QString& path);

} // namespace i18n
