#pragma once
// What the program sets up before its first window: its identity, and the
// language of Qt's own texts until the main window applies the chosen one.
#include <QString>
#include <QTranslator>
#include <memory>

namespace hid {
class HidBackend;
}

// The application title "KSD-2x-DEVO" (the title of the program's message
// boxes), its version, and the German locale of the widgets. No display name is
// set: the platform would append it to the caption of every window.
void setUpApplication();

// Installs Qt's German catalogue (the help text, standard buttons and dialogs)
// for the time before the main window applies the chosen language; it is
// removed again when the returned translator goes. Null when Qt's catalogue is
// not installed, and Qt's texts stay English.
std::unique_ptr<QTranslator> installQtGermanCatalogue();

// Starts the HID library (hid_init). Empty on success, otherwise the message
// for the user: the program then runs, but cannot find a transmitter on USB.
QString startHidLibrary(hid::HidBackend& backend);
