#include "state/testing/gateways.h"

#include <stdexcept>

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
    writes.emplace_back(key, value);
    co_return;
}

QCoro::Task<std::optional<PickedFile>> MemoryFileGateway::pickFile(QStringList extensions)
{
    pickedExtensions.push_back(extensions);
    if (picks.empty())
        co_return std::nullopt;
    auto next = picks.front();
    picks.pop_front();
    co_return next;
}

QCoro::Task<std::optional<PickedFile>> MemoryFileGateway::pickImage()
{
    return pickFile({QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                     QStringLiteral("webp")});
}

QCoro::Task<std::optional<QString>>
MemoryFileGateway::saveBytes(QByteArray bytes, QString suggestedName, QString mimeType)
{
    if (failSave)
        throw std::runtime_error("Cannot write the file: disk full");
    if (cancelSave)
        co_return std::nullopt;
    saved.push_back({bytes, suggestedName, mimeType});
    co_return QStringLiteral("/saved/") + suggestedName;
}

} // namespace velto::state::testing
