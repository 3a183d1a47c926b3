/*
 * Polls the window with a timer until it shows a reading or the time limit passes, lets it settle,
 * then saves it and ends the event loop with the matching exit code.
 */
#include "Screenshot.h"

#include "LivePolling.h"
#include "TForm1.h"
#include "common/WholeFile.h"
#include "hid/TEasyHID.h"

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QPixmap>
#include <QTimer>
#include <cstdio>

namespace screenshot {

namespace {

constexpr int CheckMs = 100;
// Time for the last reading to be drawn before the picture is taken.
constexpr int SettleMs = 300;

void save(TForm1& window, const QString& file)
{
    const QPixmap picture = window.grab();
    QByteArray png;
    QBuffer buffer(&png);
    // The PNG is built in memory first, so a failed encoding never reaches the file.
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG") ||
        !wholefile::write(file, png).isEmpty()) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(QCoreApplication::translate("Screenshot", "Das Bild konnte nicht nach %1 "
                                                                          "geschrieben werden.")
                                    .arg(file)));
        QApplication::exit(1);
        // exit() only asks the event loop to end and then returns; without this return, code 0
        // would follow.
        return;
    }
    QApplication::exit(0);
}

} // namespace

void takeScreenshotWhenReady(TForm1& window, const QString& file, int limitMs)
{
    auto* check = new QTimer(&window);
    const QDeadlineTimer limit(limitMs);
    QObject::connect(check, &QTimer::timeout, &window, [&window, file, limit, check] {
        const bool ready = window.easyHid().IsConnected() && window.polling().LiveTemp() != 0.0;
        if (!ready && !limit.hasExpired())
            return;
        // Stopped before the settling time, as ticks 100 ms apart within those 300 ms would each
        // schedule another save.
        check->stop();
        QTimer::singleShot(SettleMs, &window, [&window, file] { save(window, file); });
    });
    check->start(CheckMs);
}

} // namespace screenshot
