// The preferences file: a small map of texts kept in memory and saved as one JSON object after
// every change, through a temporary file renamed over the real one, so a crash mid-write loses
// nothing already saved.
#pragma once

#include "state/gateways/preferences.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace velto::app {

class FilePreferences : public state::PreferencesGateway
{
public:
    // Never fails: a missing, unreadable or malformed file gives empty preferences.
    static std::shared_ptr<FilePreferences> open(const QString &file);

    [[nodiscard]] std::optional<QString> value(const QString &key) const override;
    [[nodiscard]] QCoro::Task<> setString(const QString &key,
                                          std::optional<QString> value) override;

    [[nodiscard]] const QString &file() const { return m_file; }
    [[nodiscard]] const std::vector<std::pair<QString, QString>> &entries() const
    {
        return m_entries;
    }

private:
    explicit FilePreferences(QString file)
        : m_file(std::move(file))
    {}
    // Writes one snapshot of the map; failures are swallowed and leave the old file in place.
    void write(const QByteArray &json) const;

    QString m_file;
    std::vector<std::pair<QString, QString>> m_entries; // insertion order
};

} // namespace velto::app
