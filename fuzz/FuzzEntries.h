#pragma once
// The entries through which outside bytes reach the program, each run exactly as
// the program runs it: a report from the transmitter, a ".vek" file (read, and
// merged into by a save), a translation catalogue and a report template. The
// libFuzzer targets and the corpus replay of the test suite call the same
// functions. Each returns an empty text, or which promise the input broke.
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzzing {

// A received report of any length, handed to the main window's reply handler
// (TForm1::EasyHID1RecvData) as the reader hands it over: reply checks, live
// readings and the take-over of a read reply into the settings. A reply that
// fails its checks must leave the settings alone; afterwards every setting must
// be inside its domain.
QString receivedReport(const std::uint8_t* data, std::size_t size);

// A ".vek" file of any content: read and applied as "Öffnen" does, then the
// settings saved into it as "Speichern" does. The saved file must read back the
// values written into it, and a second save must change nothing.
QString configFile(const std::uint8_t* data, std::size_t size);

// A translation catalogue of any content, read and asked for translations.
QString catalogue(const std::uint8_t* data, std::size_t size);

// A report template, then field values: the bytes up to the first NUL are the
// template file, each further NUL-separated piece is a value handed out for the
// fields in turn. Every field must be asked for exactly once, in reading order.
QString reportTemplate(const std::uint8_t* data, std::size_t size);

using Entry = QString (*)(const std::uint8_t* data, std::size_t size);

// Every entry under the name of its target, which is also its corpus folder
// (fuzz/corpus/<name>).
struct Target {
    const char* name;
    Entry entry;
};
inline constexpr Target Targets[] = {
    {"report", receivedReport},
    {"vek", configFile},
    {"po", catalogue},
    {"template", reportTemplate},
};

} // namespace fuzzing
