#pragma once
// "--screenshot FILE": a picture of the main window as a user first sees it,
// taken by the program itself so that the README's picture can be renewed.
#include <QString>

class TForm1;

namespace screenshot {

// Once the window shows the transmitter connected and its first live reading
// (or after `limitMs`, whichever comes first), saves the window to `file` as
// PNG and ends the event loop: with 0, or with 1 and a message on the error
// output when the file cannot be written.
void takeScreenshotWhenReady(TForm1& window, const QString& file, int limitMs = 15000);

} // namespace screenshot
