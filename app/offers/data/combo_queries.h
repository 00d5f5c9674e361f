// The combos list a page at a time and one combo, as the combos page and the combo editor read
// them, and the warm-ups each runs for the other.
#pragma once

#include "api/client/menu_combos.h"

#include "platform/provider_async.h"

#include <QString>

#include <functional>
#include <optional>

namespace velto::platform {
class ProviderContainer;
} // namespace velto::platform

namespace velto::offers {

struct CombosListKey
{
    std::optional<QString> categoryId;
    std::optional<bool> isActive;
    qint64 page = 1;          // from 1, as the service counts
    std::optional<QString> q; // none when the search is empty
    bool operator==(const CombosListKey &) const = default;
};

inline constexpr qint64 kCombosPerPage = 25;

} // namespace velto::offers

template<> struct std::hash<velto::offers::CombosListKey>
{
    std::size_t operator()(const velto::offers::CombosListKey &key) const noexcept;
};

namespace velto::offers {

// GET "/combos", 25 a page in the service's order; reloads when "/combos" or "/menu-items" is
// announced.
extern const platform::Family<platform::FutureProvider<api::PaginatedCombos>, CombosListKey>
    combosListProvider;
// GET "/combos/{id}"; reloads when "/combos", that combo's path or "/menu-items" is announced.
extern const platform::Family<platform::FutureProvider<api::Combo>, QString> comboProvider;

// Ties a read of combo economics to the menu items: a slot item's sizes, price or recipe cost
// decide the combo's margin and whether it can be sold now.
void readsComboItems(const platform::Ref &ref);

// The first unfiltered page and the categories; nothing without an organisation.
void warmCombosList(platform::ProviderContainer &container);
// The combo unless it is "new", and always the menu items and categories the editor picks from.
void warmComboEditor(platform::ProviderContainer &container, const QString &id);

} // namespace velto::offers
