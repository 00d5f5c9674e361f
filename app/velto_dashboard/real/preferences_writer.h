// Saves preference files on one background thread, one save per hand-over in the order they are
// handed over, so the UI thread never waits on the disk. Any thread may call.
#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace velto::app {

// Writes `bytes` to `file` + ".tmp", syncs it to disk and renames it over `file`, making the
// folder first. Answers the failure's text, or none once the file holds the bytes; on failure
// the file keeps what it held.
[[nodiscard]] std::optional<QString> savePreferencesFile(const QString &file,
                                                         const QByteArray &bytes);

class PreferencesWriter
{
public:
    // Saves one file; answers as savePreferencesFile does. Runs on the writer's thread.
    using Save
        = std::function<std::optional<QString>(const QString &file, const QByteArray &bytes)>;
    // Told on the writer's thread once the save carrying a hand-over has ended, with its failure.
    using Done = std::function<void(const std::optional<QString> &failure)>;

    explicit PreferencesWriter(Save save = savePreferencesFile);
    // Ends every save handed over, then stops the thread.
    ~PreferencesWriter();
    PreferencesWriter(const PreferencesWriter &) = delete;
    PreferencesWriter &operator=(const PreferencesWriter &) = delete;

    // The process's writer; its thread starts with the first save.
    [[nodiscard]] static std::shared_ptr<PreferencesWriter> shared();

    void write(QString file, QByteArray bytes, Done done);
    // Returns once every save handed over before the call has ended and told its callers.
    void flush();

private:
    struct Job
    {
        QString file;
        QByteArray bytes;
        Done done;
    };

    void run();

    const Save m_save;
    std::mutex m_mutex;
    std::condition_variable m_wake;  // a job came, or the writer stops
    std::condition_variable m_ended; // a job ended
    std::deque<Job> m_jobs;          // guarded by m_mutex; not started, in hand-over order
    std::uint64_t m_handed = 0;      // guarded by m_mutex; jobs ever queued
    std::uint64_t m_finished = 0;    // guarded by m_mutex; jobs ended and told
    bool m_stopping = false;         // guarded by m_mutex
    std::thread m_thread;            // started under m_mutex by the first write
};

} // namespace velto::app
