/*
 * Works out what an item costs as part of a combo by passing JSON text to the combo rules behind
 * CatalogPort and reading the JSON they answer with. mealItemsOf prepares the items, while
 * mealComboJson and mealPicksJson write the arguments. slotsAdmitting asks which slots take an
 * item; mealDelta assembles a full set of picks, prices it through mealQuote and takes the item's
 * own price off the total. The providers at the end load the combos themselves.
 */
#include "menu/data/studio_meal.h"

#include "state/ports/catalog.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "api/client/menu.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace velto::menu {

namespace {

namespace json = boost::json;

// The view points into the local byte array, and json::string copies those bytes before the array
// is destroyed.
json::string mealText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return json::string(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

QString mealSerialized(const json::value &value)
{
    return QString::fromStdString(json::serialize(value));
}

QCoro::Task<api::Combo> loadStudioCombo(platform::Ref ref, QString comboId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/combos/") + comboId);
    return api->menu().getCombo(comboId);
}

QCoro::Task<api::PaginatedCombos> loadStudioCombos(platform::Ref ref)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/combos"));
    return api->menu().listCombos(200);
}

} // namespace

// Every size is written as active because mealItemsOf has already dropped the inactive ones.
json::object MealItem::view() const
{
    json::array sizeList;
    for (const MealSize &size : sizes)
        sizeList.push_back(json::object{
            {"label", mealText(size.label)}, {"price", size.price.value()}, {"is_active", true}});
    return json::object{
        {"item", json::object{{"id", mealText(id)}, {"sizes", std::move(sizeList)}}}};
}

QMap<QString, MealItem> mealItemsOf(const QList<api::MenuOptionItem> &items)
{
    QMap<QString, MealItem> out;
    for (const api::MenuOptionItem &item : items) {
        if (item.kind == QStringLiteral("combo") || item.deletedAt)
            continue;
        // An all-sizes list that is present but empty is treated like a missing one and falls back
        // to the plain sizes.
        const QList<api::MenuOptionSize> &sizes
            = item.allSizes && !item.allSizes->isEmpty() ? *item.allSizes : item.sizes;
        MealItem meal;
        meal.id = item.id;
        meal.categoryId = item.categoryId;
        for (const api::MenuOptionSize &size : sizes) {
            if (size.isActive)
                meal.sizes << MealSize{size.label, size.priceOverride};
        }
        // Checked after the active filter, so an item whose sizes are all inactive gets the base
        // price entry too, not just an item without sizes. MealItems built here therefore have at
        // least one size.
        if (meal.sizes.isEmpty())
            meal.sizes << MealSize{QStringLiteral("one_size"), item.basePrice};
        out.insert(item.id, meal);
    }
    return out;
}

QString mealComboJson(const api::Combo &combo)
{
    json::object wire = api::writeModel(combo);
    wire["windows"] = json::array();
    return mealSerialized(wire);
}

// The order of the picks is kept, since mealDelta finds its item in the answer by position. An
// absent category or size label is written as an explicit null, not left out.
QString mealPicksJson(const QList<MealPick> &picks)
{
    json::array out;
    for (const MealPick &pick : picks) {
        out.push_back(json::object{
            {"slot_id", mealText(pick.slotId)},
            {"view", pick.item.view()},
            {"category_id",
             pick.item.categoryId ? json::value(mealText(*pick.item.categoryId)) : nullptr},
            {"selection",
             json::object{{"size_label",
                           pick.sizeLabel ? json::value(mealText(*pick.sizeLabel)) : nullptr}}},
            {"quantity", pick.quantity}});
    }
    return mealSerialized(out);
}

// The rules answer with ids alone, so the combo's slots are walked to recover the full records in
// combo order; an id the combo does not hold is dropped.
QList<api::ComboSlot> slotsAdmitting(state::CatalogPort &rules, const api::Combo &combo,
                                     const QString &itemId,
                                     const std::optional<QString> &categoryId)
{
    const QStringList ids = rules.comboSlotsFor(mealComboJson(combo), itemId, categoryId);
    QList<api::ComboSlot> out;
    for (const api::ComboSlot &slot : combo.slots_) {
        if (ids.contains(slot.id))
            out << slot;
    }
    return out;
}

// Only an answer shaped as an object with an object under "Ok" counts as accepted. Text that does
// not parse, another top-level kind or a missing "Ok" all come back as none, so callers have a
// single failure case to handle.
std::optional<json::object> mealQuote(state::CatalogPort &rules, const api::Combo &combo,
                                      const QList<MealPick> &picks)
{
    const QString answer = rules.comboQuote(mealComboJson(combo), mealPicksJson(picks), 1);
    json::value parsed;
    try {
        parsed = json::parse(answer.toStdString());
    } catch (const std::exception &) {
        return std::nullopt;
    }
    const json::value *ok = parsed.is_object() ? parsed.as_object().if_contains("Ok") : nullptr;
    if (!ok || !ok->is_object())
        return std::nullopt;
    return ok->as_object();
}

// With a unit_total of 12000 and a unit_price of 8000 for the item's own part, the result is 4000:
// what the rest of the meal adds to the item.
std::optional<api::Piastres> mealDelta(state::CatalogPort &rules, const api::Combo &combo,
                                       const QString &slotId, const MealItem &item,
                                       const QMap<QString, MealItem> &items)
{
    // The item has to stay the first pick, because its price is looked up below by pick_index 0.
    QList<MealPick> picks{MealPick{item, 1, std::nullopt, slotId}};
    for (const api::ComboSlot &slot : combo.slots_) {
        // The item already takes one place in its own slot. With a minimum of 2, that slot needs 1
        // filler and any other slot needs 2; with a minimum of 1, its own slot needs none and is
        // skipped.
        const qint64 needed = slot.min - (slot.id == slotId ? 1 : 0);
        if (needed <= 0)
            continue;
        std::optional<QString> fillerId = slot.defaultItemId;
        // Without a default item, the first choice that names a menu item is used; choices without
        // one are passed over.
        if (!fillerId) {
            for (const api::ComboChoice &choice : slot.choices) {
                if (choice.menuItemId) {
                    fillerId = choice.menuItemId;
                    break;
                }
            }
        }
        // A slot with no filler id and a filler id absent from the map both end at constEnd. Maps
        // from mealItemsOf hold no combos or deleted items, so a slot relying on one of those
        // yields no delta.
        const auto filler = fillerId ? items.constFind(*fillerId) : items.constEnd();
        if (filler == items.constEnd())
            return std::nullopt;
        picks << MealPick{*filler, needed, slot.defaultSizeLabel, slot.id};
    }
    const std::optional<json::object> quote = mealQuote(rules, combo, picks);
    if (!quote)
        return std::nullopt;
    const json::value *total = quote->if_contains("unit_total");
    const json::value *parts = quote->if_contains("parts");
    // Amounts must be JSON integers; a total written with a decimal point parses as a double and
    // gives none.
    if (!total || !total->is_int64() || !parts || !parts->is_array())
        return std::nullopt;
    for (const json::value &part : parts->as_array()) {
        if (!part.is_object())
            continue;
        const json::value *index = part.as_object().if_contains("pick_index");
        const json::value *price = part.as_object().if_contains("unit_price");
        const bool first = index
                           && ((index->is_int64() && index->as_int64() == 0)
                               || (index->is_uint64() && index->as_uint64() == 0));
        if (first && price && price->is_int64())
            return api::Piastres::checkedSub(api::Piastres(total->as_int64()),
                                             api::Piastres(price->as_int64()));
    }
    return std::nullopt;
}

const MenuQuery<api::Combo, QString> studioComboProvider{"studioComboProvider", loadStudioCombo,
                                                         platform::kAutoDispose};
const platform::FutureProvider<api::PaginatedCombos> studioCombosProvider{
    "studioCombosProvider", loadStudioCombos, platform::kAutoDispose};

} // namespace velto::menu
