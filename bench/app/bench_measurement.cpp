// Handling of one measurement reply in the main thread, end to end: the receive
// log lines, the configuration frame rebuilt and compared, the labels and the
// detail memo, with the diagnostic log already at its bound. Prints the median
// of single replies, each followed by the event loop's turn as in the program.
//   ./build/bench/app/bench_measurement
#include "HeadlessEnvironment.h"
#include "TForm1.h"
#include "protocol/SettingsFrame.h"
#include "sim/SimHidBackend.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double medianMicroseconds(TForm1& form, const unsigned char* data, int rounds)
{
    std::vector<qint64> ns;
    ns.reserve(static_cast<std::size_t>(rounds));
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        form.EasyHID1RecvData(data, 64);
        ns.push_back(timer.nsecsElapsed());
        QCoreApplication::processEvents();
    }
    std::sort(ns.begin(), ns.end());
    return static_cast<double>(ns[ns.size() / 2]) / 1000.0;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir settingsDir;
    useHeadlessEnvironment(settingsDir.path());
    QApplication app(argc, argv);

    sim::SimHidBackend backend;
    backend.setPlugged(false);
    TForm1 form(backend);

    auto* memo = form.findChild<QPlainTextEdit*>(QStringLiteral("Memo_Log"));
    for (int i = 0; i < DiagnosticLog::MaxLines; ++i) {
        form.AppendLog(QStringLiteral(" 43 1D 03 4D 01 00 5F C6 : C..M.._."));
        if (i % 64 == 0)
            QCoreApplication::processEvents(); // as the event loop does between replies
    }

    const auto frame = protocol::BuildConfigFrame(form.settings(), form.rules(), {});
    QByteArray reply = QByteArray::fromHex("431D034D0100");
    reply += frame.sendBuffer.mid(1 + 35, 2); // the configuration CRC the transmitter runs
    reply += QByteArray::fromHex("00800140E20100EA0000C05D0F0000A9620F0003E8038813");
    reply.resize(64, '\0');
    const auto* data = reinterpret_cast<const unsigned char*>(reply.constData());

    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 500;
    const double hidden = medianMicroseconds(form, data, rounds);
    form.show();
    const double shown = medianMicroseconds(form, data, rounds);
    std::printf("measurement reply, log full (%d lines), median of %d: %.0f us (log page hidden), %.0f us "
                "(window shown)\n",
                memo->blockCount(), rounds, hidden, shown);
    const bool labelled =
        form.findChild<QLabel*>(QStringLiteral("TempLabel"))->text().endsWith(QStringLiteral(" °C"));
    if (!labelled || memo->blockCount() != DiagnosticLog::MaxLines) {
        std::printf("FAILED: the reply was not shown or the log is not at its bound\n");
        return 1;
    }
    return hidden < 1000 && shown < 1000 ? 0 : 1;
}
