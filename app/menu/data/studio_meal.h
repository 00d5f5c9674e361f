// The studio's meal link: the item sold as part of a combo in one of its slots. The org's items as
// the combo rules read them, the combo written for the rules, the slots that admit the item, and
// how much more the meal costs than the item alone, priced by the native combo rules; the reads
// the meal section watches.
#pragma once

#include "api/client/menu_combos.h"
#include "api/client/menu_items.h"
#include "api/client/menu_items_full.h"

#include "menu/data/menu_queries.h"

#include <QList>
#include <QMap>
#include <QString>

#include <boost/json/object.hpp>

#include <optional>

namespace velto::state {
class CatalogPort;
} // namespace velto::state

namespace velto::menu {

struct MealSize
{
    QString label;
    api::Piastres price;
};

// One sellable item as the combo rules read it.
struct MealItem
{
    QString id;
    std::optional<QString> categoryId;
    QList<MealSize> sizes;
    // {"item": {"id", "sizes": [{"label", "price", "is_active": true}]}}
    [[nodiscard]] boost::json::object view() const;
};

struct MealPick
{
    MealItem item;
    qint64 quantity = 1;
    std::optional<QString> sizeLabel;
    QString slotId;
};

// Combos and deleted items left out; the active sizes of "all_sizes" (else "sizes"), or one
// "one_size" at the base price; a later item of the same id replaces the earlier.
[[nodiscard]] QMap<QString, MealItem> mealItemsOf(const QList<api::MenuOptionItem> &items);
// The combo's wire form with no sale windows, so the rules price it whenever.
[[nodiscard]] QString mealComboJson(const api::Combo &combo);
[[nodiscard]] QString mealPicksJson(const QList<MealPick> &picks);
// The combo's slots, in its order, that admit the item.
[[nodiscard]] QList<api::ComboSlot> slotsAdmitting(state::CatalogPort &rules,
                                                   const api::Combo &combo, const QString &itemId,
                                                   const std::optional<QString> &categoryId);
// The accepted quote, none when the rules refuse the picks.
[[nodiscard]] std::optional<boost::json::object>
mealQuote(state::CatalogPort &rules, const api::Combo &combo, const QList<MealPick> &picks);
// The meal's price less the item's own within it, with every other slot filled to its minimum by
// its default item; none when a slot cannot be filled or the rules refuse.
[[nodiscard]] std::optional<api::Piastres> mealDelta(state::CatalogPort &rules,
                                                     const api::Combo &combo, const QString &slotId,
                                                     const MealItem &item,
                                                     const QMap<QString, MealItem> &items);

extern const MenuQuery<api::Combo, QString> studioComboProvider;
extern const platform::FutureProvider<api::PaginatedCombos> studioCombosProvider;

} // namespace velto::menu
