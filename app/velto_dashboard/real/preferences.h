// The preferences file: a small map of texts kept in memory and saved as one JSON object after
// each turn of the event loop that changed it, through a temporary file renamed over the real one,
// so a crash mid-write loses nothing already saved. The map is the UI thread's; the saves run on a
// background writer, in order.
#pragma once

#include "velto_dashboard/real/preferences_writer.h"

#include "platform/future.h"
#include "state/gateways/preferences.h"

#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QObject;

namespace velto::app {

class FilePreferences : public state::PreferencesGateway,
                        public std::enable_shared_from_this<FilePreferences>
{
public:
    // Never fails: a missing, unreadable or malformed file gives empty preferences. Saves of the
    // file still on the writer end first, so a reopened file reads what its last owner set.
    static std::shared_ptr<FilePreferences> open(const QString &file,
                                                 std::shared_ptr<PreferencesWriter> writer
                                                 = PreferencesWriter::shared());
    // Saves what is still pending before it goes.
    ~FilePreferences() override;

    [[nodiscard]] std::optional<QString> value(const QString &key) const override;
    // Changes the map at once and returns without touching the disk; the task completes once a
    // save holding this change has ended. A failed save is logged and leaves the old file.
    [[nodiscard]] QCoro::Task<> setString(const QString &key,
                                          std::optional<QString> value) override;

    // Waits until every change handed to the writer is saved: the app's quit calls it, as the
    // writer's thread would not outlive the process.
    void flush();

    [[nodiscard]] const QString &file() const { return m_file; }
    [[nodiscard]] const std::vector<std::pair<QString, QString>> &entries() const
    {
        return m_entries;
    }

private:
    FilePreferences(QString file, std::shared_ptr<PreferencesWriter> writer);
    // Hands one save of `bytes` to the writer; `saved` completes on this thread once it has ended.
    void handOver(QByteArray bytes, const platform::Completer<> &saved);

    QString m_file;
    std::shared_ptr<PreferencesWriter> m_writer;
    std::vector<std::pair<QString, QString>> m_entries; // insertion order
    // On the UI thread: the writer's answers are posted to it. Made by the first hand-over.
    std::unique_ptr<QObject> m_answers;
};

} // namespace velto::app
