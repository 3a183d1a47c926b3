// Linked into the programs whose start bench_startup times: at the first paint
// of a window the program prints its processor times so far and ends at once.
#include "ThreadCpu.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

class FirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()) {
            m_seen = true;
            // After the whole window has been painted and put on the screen.
            QTimer::singleShot(0, [] {
                std::printf("first paint: main thread %.3f ms, process %.3f ms\n", threadCpuMs(),
                            processCpuMs());
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

void installFirstPaintProbe()
{
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new FirstPaint(application));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installFirstPaintProbe)
