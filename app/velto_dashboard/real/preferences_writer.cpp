/*
 * Saves preference files one at a time on a single background thread, started by the first write.
 * Writers queue jobs, the thread runs them in order outside the lock, and a flush compares the
 * counts of jobs handed over and finished. One mutex guards the queue, both counts and the stop
 * flag.
 */
#include "velto_dashboard/real/preferences_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace velto::app {

namespace {

QString saveFailure(const QString &file, const QString &cause)
{
    return QStringLiteral("Cannot save the preferences \"%1\": %2").arg(file, cause);
}

} // namespace

std::optional<QString> savePreferencesFile(const QString &file, const QByteArray &bytes)
{
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder))
        return saveFailure(file, QStringLiteral("cannot make the folder \"%1\"").arg(folder));
    // Beside the target, so the rename stays within one file system and replaces the file in one
    // step.
    const QString tmpPath = file + QStringLiteral(".tmp");
    QFile tmp(tmpPath);
    // The user's alone, from its first byte: a left-over file of an earlier run keeps the mode it
    // was made with, so it is set again.
    constexpr QFileDevice::Permissions kOwnerOnly
        = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!tmp.open(QIODevice::WriteOnly | QIODevice::Truncate, kOwnerOnly))
        return saveFailure(file, tmp.errorString());
    if (!tmp.setPermissions(kOwnerOnly))
        return saveFailure(file, tmp.errorString());
    // The flush moves Qt's own buffer to the system; without it the fsync below could miss bytes.
    if (tmp.write(bytes) != bytes.size() || !tmp.flush())
        return saveFailure(file, tmp.errorString());
#if !defined(_WIN32)
    // On disk before the rename, so a crash leaves the old file or the new one, never a torn one.
    if (::fsync(tmp.handle()) != 0)
        return saveFailure(file, QString::fromLocal8Bit(std::strerror(errno)));
#endif
    // Closed first because Windows may refuse to rename an open file.
    tmp.close();
    std::error_code ec;
    // Replaces an existing target, which QFile::rename would refuse to do.
    std::filesystem::rename(QFile::encodeName(tmpPath).toStdString(),
                            QFile::encodeName(file).toStdString(), ec);
    if (ec)
        return saveFailure(file, QString::fromStdString(ec.message()));
    return std::nullopt;
}

PreferencesWriter::PreferencesWriter(Save save)
    : m_save(std::move(save))
{}

PreferencesWriter::~PreferencesWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        // Set under the lock, so the thread cannot miss it between testing its condition and going
        // to sleep.
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

std::shared_ptr<PreferencesWriter> PreferencesWriter::shared()
{
    static const auto writer = std::make_shared<PreferencesWriter>();
    return writer;
}

void PreferencesWriter::write(QString file, QByteArray bytes, Done done)
{
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(Job{std::move(file), std::move(bytes), std::move(done)});
        ++m_handed;
        // Tested under the lock, so two first writers cannot both start a thread.
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_one();
}

void PreferencesWriter::flush()
{
    std::unique_lock lock(m_mutex);
    // Fixes the goal at entry: with 5 handed over and 3 finished it waits for two more, not for a
    // sixth added meanwhile. Calling this from a done callback would wait for itself.
    const std::uint64_t target = m_handed;
    m_ended.wait(lock, [this, target] { return m_finished >= target; });
}

void PreferencesWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        // Stopping still ends every job handed over.
        if (m_jobs.empty())
            return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Released during the save, so write() never waits for the disk.
        lock.unlock();
        std::optional<QString> failure;
        try {
            failure = m_save(job.file, job.bytes);
        } catch (const std::exception &error) {
            failure = saveFailure(job.file, QString::fromUtf8(error.what()));
        } catch (...) {
            failure = saveFailure(job.file, QStringLiteral("unknown failure"));
        }
        try {
            job.done(failure);
        } catch (...) {
            // A caller's failure must not stop the saves after it.
        }
        // Drops the callback and its captures before the job counts as finished, and outside the
        // lock.
        job = Job{};
        lock.lock();
        // Counted after done() has run, so FilePreferences::flush finds its answers already
        // posted.
        ++m_finished;
        m_ended.notify_all();
    }
}

} // namespace velto::app
