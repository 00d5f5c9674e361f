// In-memory gateways for tests: preferences in a map, a file gateway that records saves and
// answers picks from a queue, and a spreadsheet gateway that keeps the workbooks it was asked to
// write.
#pragma once

#include "state/gateways/export.h"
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

    // A queued file over the cap answers as too large, as the platform's gateway does.
    [[nodiscard]] QCoro::Task<FilePick> pickFile(QStringList extensions, qint64 maxBytes) override;
    [[nodiscard]] QCoro::Task<FilePick> pickImage(qint64 maxBytes) override;
    [[nodiscard]] QCoro::Task<std::optional<QString>>
    saveBytes(QByteArray bytes, QString suggestedName, QString mimeType) override;

    std::deque<FilePick> picks;
    std::vector<Saved> saved;
    std::vector<QStringList> pickedExtensions;
    std::vector<qint64> pickedMaxBytes;
    // The next pick fails: the file of this name cannot be read.
    std::optional<QString> unreadable;
    bool cancelSave = false;
    bool failSave = false;
};

// Keeps every workbook description it is handed and answers it with the same bytes, or refuses it
// as the writer would; reads nothing.
class RecordingExportGateway : public ExportGateway
{
public:
    [[nodiscard]] QCoro::Task<QByteArray> buildXlsx(boost::json::object spec) override;
    [[nodiscard]] QCoro::Task<QList<SheetData>> readXlsx(QByteArray) override { co_return {}; }

    std::vector<boost::json::object> specs;
    bool failBuild = false;
};

} // namespace velto::state::testing
