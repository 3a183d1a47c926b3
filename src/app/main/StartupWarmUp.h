#pragma once
// Work the first painted window waits for that another processor can do in the
// meantime: reading the system's font configuration, which starts at once, and
// filling Qt's font database, once the application object exists. The window's
// first text then finds both ready, or waits for them without doing them twice.
#include <condition_variable>
#include <mutex>
#include <thread>

class StartupWarmUp {
public:
    StartupWarmUp();
    ~StartupWarmUp();
    StartupWarmUp(const StartupWarmUp&) = delete;
    StartupWarmUp& operator=(const StartupWarmUp&) = delete;

    // Call once the QGuiApplication is built, before the first widget and
    // after anything that may end the process without returning: waits until
    // the font configuration is read, then lets the database be filled beside
    // the caller.
    void fillFontDatabase();
    // Waits for what was started and ends the thread; call before the
    // application object goes. Destroying the warm-up does the same.
    void finish();

private:
    enum class Step { ReadingConfiguration, ConfigurationRead, FillDatabase, Stop };
    void run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    Step m_step = Step::ReadingConfiguration;
    std::thread m_thread;
};
