// The menu line items a user excludes from sales figures, remembered per organisation.
#pragma once

#include "platform/provider.h"

#include <QString>

#include <optional>
#include <vector>

namespace velto::state {

using ItemIds = std::vector<QString>;

[[nodiscard]] QString excludedItemsPrefKey(const QString &scopeKey);
// The list without every occurrence of id when it holds it; else with id appended.
[[nodiscard]] ItemIds toggledIds(const ItemIds &ids, const QString &id);
// Nothing for an empty list, else the ids joined with ",".
[[nodiscard]] std::optional<QString> excludeItemsParam(const ItemIds &ids);

class ExcludedItems : public platform::Notifier<ItemIds>
{
public:
    explicit ExcludedItems(std::optional<QString> scopeKey)
        : m_scopeKey(std::move(scopeKey))
    {}
    [[nodiscard]] ItemIds build() override;
    void set(ItemIds ids);
    void toggle(const QString &id);

private:
    std::optional<QString> m_scopeKey;
};

extern const platform::Family<platform::NotifierProvider<ExcludedItems>, std::optional<QString>>
    excludedItemsProvider;

} // namespace velto::state
