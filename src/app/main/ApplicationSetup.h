#pragma once
// What the program sets up before its first window: its identity, and the
// language of Qt's own texts until the main window applies the chosen one.
#include <QString>

class QTranslator;

namespace hid {
class HidBackend;
}

namespace appsetup {

// The application title "KSD-2x-DEVO" (the title of the program's message
// boxes), its version, and the German locale of the widgets. No display name is
// set: the platform would append it to the caption of every window.
void setUpApplication();

// Starts the HID library (hid_init). Empty on success, otherwise the message
// for the user: the program then runs, but cannot find a transmitter on USB.
QString startHidLibrary(hid::HidBackend& backend);

} // namespace appsetup

// Qt's German catalogue (the help text, standard buttons and dialogs) for the
// time before the main window applies the chosen language, installed while the
// object lives. The catalogue is read once and the language switch uses the
// same copy. Without Qt's catalogue installed, Qt's texts stay English.
class QtGermanCatalogue {
public:
    QtGermanCatalogue();
    ~QtGermanCatalogue();
    QtGermanCatalogue(const QtGermanCatalogue&) = delete;
    QtGermanCatalogue& operator=(const QtGermanCatalogue&) = delete;

private:
    QTranslator* m_translator = nullptr; // kept by the application
};
