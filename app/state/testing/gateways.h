// In-memory gateways for tests: preferences in a map, a file gateway that records saves and
// answers picks from a queue.
#pragma once

#include "state/gateways/files.h"
#include "state/gateways/preferences.h"

#include <deque>
#include <map>
#include <vector>

namespace velto::state::testing {

class MemoryPreferences : public PreferencesGateway
{
public:
    [[nodiscard]] std::optional<QString> value(const QString &key) const override;
    [[nodiscard]] QCoro::Task<> setString(const QString &key,
                                          std::optional<QString> value) override;

    std::map<QString, QString> values;
    // Every write in order: key and value (nothing for a removal).
    std::vector<std::pair<QString, std::optional<QString>>> writes;
};

class MemoryFileGateway : public FileGateway
{
public:
    struct Saved
    {
        QByteArray bytes;
        QString suggestedName;
        QString mimeType;
    };

    [[nodiscard]] QCoro::Task<std::optional<PickedFile>> pickFile(QStringList extensions) override;
    [[nodiscard]] QCoro::Task<std::optional<PickedFile>> pickImage() override;
    [[nodiscard]] QCoro::Task<std::optional<QString>>
    saveBytes(QByteArray bytes, QString suggestedName, QString mimeType) override;

    std::deque<std::optional<PickedFile>> picks;
    std::vector<Saved> saved;
    std::vector<QStringList> pickedExtensions;
    bool cancelSave = false;
    bool failSave = false;
};

} // namespace velto::state::testing
