/*
 * Stands in for preferences, file dialogs and the workbook writer with plain containers that a
 * test fills beforehand and inspects afterwards. Switches on the objects choose failure or
 * cancellation, and no coroutine here awaits anything.
 */
#include "state/testing/gateways.h"

#include <stdexcept>
#include <utility>

namespace velto::state::testing {

std::optional<QString> MemoryPreferences::value(const QString &key) const
{
    const auto it = values.find(key);
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

QCoro::Task<> MemoryPreferences::setString(const QString &key, std::optional<QString> value)
{
    if (value)
        values[key] = *value;
    else
        values.erase(key);
    // Removals are logged too, even when the key was not there.
    writes.emplace_back(key, value);
    co_return;
}

QCoro::Task<FilePick> MemoryFileGateway::pickFile(QStringList extensions, qint64 maxBytes)
{
    pickedExtensions.push_back(extensions);
    pickedMaxBytes.push_back(maxBytes);
    // The exchange clears the name, so one pick fails and the next proceeds. The queue keeps its
    // entries, while the arguments of the failed pick are already recorded.
    if (unreadable) {
        const QString name = *std::exchange(unreadable, std::nullopt);
        throw FileReadError(QStringLiteral("Cannot read %1: Permission denied").arg(name), name);
    }
    if (picks.empty())
        co_return NothingPicked{};
    FilePick next = std::move(picks.front());
    picks.pop_front();
    // A file of exactly maxBytes passes; one byte more is answered as too large. Either way the
    // entry has left the queue.
    if (const auto *file = std::get_if<PickedFile>(&next); file && file->bytes.size() > maxBytes)
        co_return PickedTooLarge{file->name, maxBytes};
    co_return next;
}

QCoro::Task<FilePick> MemoryFileGateway::pickImage(qint64 maxBytes)
{
    // Going through pickFile means image picks share its queue, records and one-time failure.
    return pickFile({QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                     QStringLiteral("webp")},
                    maxBytes);
}

QCoro::Task<std::optional<QString>>
MemoryFileGateway::saveBytes(QByteArray bytes, QString suggestedName, QString mimeType)
{
    // Failure takes precedence over cancellation, and neither adds to `saved`.
    if (failSave)
        throw std::runtime_error("Cannot write the file: disk full");
    if (cancelSave)
        co_return std::nullopt;
    saved.push_back({bytes, suggestedName, mimeType});
    co_return QStringLiteral("/saved/") + suggestedName;
}

QCoro::Task<QByteArray> RecordingExportGateway::buildXlsx(boost::json::object spec)
{
    // Kept before the failure check, so a refused workbook can be inspected as well.
    specs.push_back(std::move(spec));
    if (failBuild)
        throw std::runtime_error("Cannot build the workbook: writer refused it");
    co_return QByteArray("PK-xlsx");
}

} // namespace velto::state::testing
