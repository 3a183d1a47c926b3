/*
 * Reads one catalogue ahead on a worker thread, behind two free functions that share a single
 * Preload. start() waits out and discards any earlier read, then launches the thread, which stores
 * its result and sets m_done under m_mutex. take() for the same path waits for that, joins the
 * thread and moves the result out, so a second take() gets nothing.
 */
#include "i18n/CataloguePreload.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace i18n {

namespace {

class Preload {
public:
    ~Preload() { forget(); }

    void start(const QString& path)
    {
        forget();
        const std::lock_guard lock(m_mutex);
        m_path = path;
        m_done = false;
        m_thread = std::thread([this, path] {
            std::optional<ParsedCatalogue> parsed = CatalogueTranslator::readCatalogue(path);
            const std::lock_guard done(m_mutex);
            m_result = std::move(parsed);
            m_done = true;
            m_finished.notify_all();
        });
    }

    std::optional<ParsedCatalogue> take(const QString& path)
    {
        {
            std::unique_lock lock(m_mutex);
            if (!m_thread.joinable() || m_path != path)
                return std::nullopt;
            m_finished.wait(lock, [this] { return m_done; });
        }
        m_thread.join();
        const std::lock_guard lock(m_mutex);
        m_path.clear();
        return std::exchange(m_result, std::nullopt);
    }

private:
    void forget()
    {
        // Joined before the mutex is locked: the worker needs that mutex to store its result, so
        // joining under the lock would hang both.
        if (m_thread.joinable())
            m_thread.join();
        const std::lock_guard lock(m_mutex);
        m_path.clear();
        m_result.reset();
    }

    std::mutex m_mutex;
    std::condition_variable m_finished;
    QString m_path;
    bool m_done = false;
    std::optional<ParsedCatalogue> m_result;
    std::thread m_thread;
};

Preload& preload()
{
    static Preload instance;
    return instance;
}

} // namespace

void preloadCatalogue(const QString& path)
{
    preload().start(path);
}

std::optional<ParsedCatalogue> takePreloadedCatalogue(const QString& path)
{
    return preload().take(path);
}

} // namespace i18n
