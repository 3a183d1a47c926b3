#include "StartupWarmUp.h"

#include <QFontDatabase>
#include <QStringList>

#if KSD_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

StartupWarmUp::StartupWarmUp() : m_thread([this] { run(); }) {}

StartupWarmUp::~StartupWarmUp()
{
    finish();
}

void StartupWarmUp::finish()
{
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        if (m_step != Step::FillDatabase)
            m_step = Step::Stop;
    }
    m_changed.notify_all();
    m_thread.join();
}

void StartupWarmUp::fillFontDatabase()
{
    std::unique_lock lock(m_mutex);
    // Qt reads the configuration itself if it is not read yet; waiting here
    // keeps it from being read twice, once on each thread.
    m_changed.wait(lock, [this] { return m_step != Step::ReadingConfiguration; });
    if (m_step == Step::ConfigurationRead)
        m_step = Step::FillDatabase;
    lock.unlock();
    m_changed.notify_all();
}

void StartupWarmUp::run()
{
#if KSD_HAVE_FONTCONFIG
    FcInit();
#endif
    std::unique_lock lock(m_mutex);
    if (m_step == Step::ReadingConfiguration)
        m_step = Step::ConfigurationRead;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_step != Step::ConfigurationRead; });
    if (m_step != Step::FillDatabase)
        return;
    lock.unlock();
    // Qt's font database is safe to use from any thread; the first widget
    // that needs a font waits for it to be filled.
    QFontDatabase::families();
}
