// The item and combo reads the studio answers where no other area does: the item list, a full item,
// an item's meal link, an ingredient's cost edit, and the combos.
#include "mock/menu/studio_backend.h"

#include "state/format/dash_format.h"
#include "state/format/menu_text.h"

#include <QSet>
#include <QStringList>

#include <boost/json/serialize.hpp>

#include <algorithm>
#include <cmath>
#include <map>

namespace velto::mock::menu {

namespace json = boost::json;
using namespace selling;

// Answers item and combo reads from the mock tables, and sets or clears the combo slot that makes
// an item a meal. Each handler checks a capability before it touches a row, then finds or filters
// rows through items() and shapes them into JSON. A combo is an item row of kind "combo", and its
// slots sit in a separate spec row that slotsOf joins by the same id. putMeal alone writes: it
// finishes its checks first, then edits the row and announces the change.
MockResponse StudioBackend::putMeal(const MockRequest &request)
{
    request.requireCap("menu.combos.edit");
    const MockRow item = items().find(request.param(QStringLiteral("id")));
    // An unknown id, another organisation's item and an item that is not live get the same answer.
    // The lines below dereference item, so they rely on notFound leaving the handler.
    if (!item || textAt(*item, "org_id") != request.orgId() || !isLive(*item))
        request.notFound(kStudioItemMissing);
    const json::object body = request.json();
    // Absence carries meaning here: with neither id given, the request clears the item's meal
    // link.
    const std::optional<QString> comboId = optTextAt(body, "combo_id");
    const std::optional<QString> slotId = optTextAt(body, "slot_id");
    auto refuse = [&](const char *message) {
        request.fail(MockResponse::badRequest(QString::fromUtf8(message),
                                              QStringLiteral("MEAL_TARGET_INVALID")));
    };
    // Exactly one id present is refused: a combo_id alone compares true with false. Both or
    // neither pass.
    if (comboId.has_value() != slotId.has_value())
        refuse("Give both the combo and its slot, or neither.");
    if (comboId) {
        // An item row with no kind counts as a plain item.
        if (has(*item, "kind") && textAt(*item, "kind") != QLatin1String("item"))
            refuse("Only an item can be made a meal.");
        const MockRow combo = items().find(*comboId);
        // This local copy must outlive slot, which points into it.
        const json::array comboSlots = slotsOf(*comboId);
        const json::object *slot = nullptr;
        for (const json::value &entry : comboSlots) {
            if (entry.is_object() && textAt(entry.get_object(), "id") == *slotId) {
                slot = &entry.get_object();
                break;
            }
        }
        // The slot search above ran before the combo was known to exist. That works because
        // slotsOf gives an empty array for an unknown id, which leaves slot null and ends here.
        if (!combo || textAt(*combo, "kind") != QLatin1String("combo") || !isLive(*combo)
            || textAt(*combo, "org_id") != textAt(*item, "org_id") || !slot)
            refuse("That combo has no slot for this item.");
        // A choice that names an item is judged by that item alone, and its category counts only
        // when it names none. So a choice with menu_item_id "b" and category_id "c1" does not
        // offer item "a", even if "a" is in "c1".
        bool offered = false;
        if (const json::value *choices = slot->if_contains("choices");
            choices && choices->is_array()) {
            for (const json::value &choice : choices->get_array()) {
                if (!choice.is_object())
                    continue;
                const json::object &c = choice.get_object();
                offered
                    = offered
                      || (has(c, "menu_item_id")
                              ? textAt(c, "menu_item_id") == textAt(*item, "id")
                              : has(c, "category_id")
                                    && textAt(c, "category_id") == textAt(*item, "category_id"));
            }
        }
        // This is the last check before the row is written, so a refused request leaves the old
        // link in place.
        if (!offered)
            refuse("That combo has no slot for this item.");
        (*item)["meal"]
            = json::object{{"combo_id", jsonString(*comboId)}, {"slot_id", jsonString(*slotId)}};
    } else {
        (*item)["meal"] = nullptr;
    }
    // The row was edited in place through its pointer, so the table has to be told. Clearing the
    // link takes this path too.
    items().changed();
    bumpRevision();
    return MockResponse::empty();
}

// Starts from the stored item and adds its sizes and steps, so the item's own fields pass through
// unchanged unless a key set below replaces them.
json::object StudioBackend::menuItemFull(const json::object &item)
{
    const QString id = textAt(item, "id");
    // Two lists are built in one pass: every size goes into all, and named leaves out the
    // "one_size" label. An item whose single size is "one_size" therefore answers with empty sizes
    // and one entry in all_sizes.
    json::array all, named;
    for (const MockRow &size : m_data.sizesOf(id)) {
        const json::value *active = size->if_contains("is_active");
        // The size's own price wins, then the item's base_price, then 0. A null override on an
        // item priced 4500 gives 4500, while an override of 0 stays 0 because only null or a
        // missing key falls through.
        const json::value *price = size->if_contains("price_override");
        json::object entry{
            {"id", valueAt(*size, "id")},
            {"menu_item_id", valueAt(*size, "menu_item_id")},
            {"label", valueAt(*size, "label")},
            {"price_override", price && !price->is_null() ? *price
                               : has(item, "base_price")  ? item.at("base_price")
                                                          : json::value(0)},
            {"is_active", active && !active->is_null() ? *active : json::value(true)}};
        // The copy into named has to come before the move into all, which empties entry.
        if (textAt(*size, "label") != QLatin1String("one_size"))
            named.push_back(entry);
        all.push_back(std::move(entry));
    }
    json::object out = item;
    out["sizes"] = std::move(named);
    out["all_sizes"] = std::move(all);
    // These keys are answered as empty arrays whatever the item row holds under them.
    for (const char *key : {"addon_slots", "allowed_addon_ids", "optional_fields", "recipes"})
        out[key] = json::array();
    out["recipe_steps"] = steps(id);
    return out;
}

MockResponse StudioBackend::itemList(const MockRequest &request)
{
    request.requireCap("menu.items.read");
    // The organisation may be named in the query and is otherwise the request's own. It is checked
    // before it becomes a filter.
    const QString org = request.q(QStringLiteral("org_id")).value_or(request.orgId());
    request.requireSameOrg(org);
    MockRowQuery query;
    query.filters["org_id"] = jsonString(org);
    query.filters["category_id"] = nullable(request.q(QStringLiteral("category_id")));
    query.where = [](const json::object &row) { return isLive(row); };
    query.sort = QStringLiteral("name");
    // Full items need a lookup of sizes and steps for each row, so the plain stored row is the
    // default.
    const bool full = request.qBool(QStringLiteral("full")).value_or(false);
    json::array out;
    for (const MockRow &row : items().query(query))
        out.push_back(full ? json::value(menuItemFull(*row)) : json::value(*row));
    return MockResponse::ok(out);
}

// Returns a copy, so changes to it do not reach the stored spec. A missing spec, a missing slots
// key and a value that is not an array all give an empty array.
json::array StudioBackend::slotsOf(const QString &comboId)
{
    const MockRow spec = m_db.table(QStringLiteral("combo_specs")).find(comboId);
    const json::value *comboSlots = spec ? spec->if_contains("slots") : nullptr;
    return comboSlots && comboSlots->is_array() ? comboSlots->get_array() : json::array();
}

json::object StudioBackend::comboSummary(const json::object &combo)
{
    const json::array comboSlots = slotsOf(textAt(combo, "id"));
    // A combo is fixed when no slot leaves anything to pick, meaning each has fewer than two
    // choices. Slots with 1 and 1 choices are fixed, 1 and 3 are not, and a combo without slots
    // counts as fixed.
    const bool fixed
        = std::all_of(comboSlots.begin(), comboSlots.end(), [](const json::value &slot) {
              const json::value *choices
                  = slot.is_object() ? slot.get_object().if_contains("choices") : nullptr;
              return !choices || !choices->is_array() || choices->get_array().size() < 2;
          });
    const json::value translations = valueAt(combo, "name_translations");
    // The window and warning counts are constants that agree with the empty lists getCombo sends.
    return json::object{
        {"id", valueAt(combo, "id")},
        {"name", valueAt(combo, "name")},
        {"name_translations", translations.is_null() ? json::value(json::object()) : translations},
        {"category_id", valueAt(combo, "category_id")},
        {"image_url", valueAt(combo, "image_url")},
        {"price", valueAt(combo, "base_price")},
        {"is_active", valueAt(combo, "is_active")},
        {"is_fixed", fixed},
        {"available_now", boolAt(combo, "is_active")},
        {"slot_count", static_cast<qint64>(comboSlots.size())},
        {"window_count", 0},
        {"warning_count", 0},
        {"margin_default", nullptr}};
}

MockResponse StudioBackend::listCombos(const MockRequest &request)
{
    request.requireCap("menu.items.read");
    const QString org = request.orgId();
    MockRows rows = items().where([&](const json::object &row) {
        return textAt(row, "kind") == QLatin1String("combo") && isLive(row)
               && textAt(row, "org_id") == org;
    });
    // Sorting comes before the page is cut, so pages follow one order. Combos with equal names
    // keep their order from the table.
    sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
        return compareJson(a->if_contains("name"), b->if_contains("name")) < 0;
    });
    // The lower bound of 1 also protects the divisions by perPage below: a request for 0 gives 1,
    // and 500 gives 200.
    const qint64 perPage
        = std::clamp<qint64>(request.qInt(QStringLiteral("per_page")).value_or(50), 1, 200);
    const qint64 page = std::max<qint64>(request.qInt(QStringLiteral("page")).value_or(1), 1);
    const qint64 total = static_cast<qint64>(rows.size());
    // A page past the end starts at the end: a huge page number must not overflow the product.
    const qint64 start = page - 1 > total / perPage ? total : (page - 1) * perPage;
    json::array data;
    for (qint64 i = start; i < total && i < start + perPage; ++i)
        data.push_back(comboSummary(*rows[static_cast<std::size_t>(i)]));
    // The page number is echoed as asked, even past the end. Pages round up: 120 combos give (120
    // + 49) / 50 = 3, and none give 0.
    return MockResponse::ok(json::object{{"data", std::move(data)},
                                         {"page", page},
                                         {"per_page", perPage},
                                         {"total", total},
                                         {"total_pages", (total + perPage - 1) / perPage}});
}

MockResponse StudioBackend::getCombo(const MockRequest &request)
{
    request.requireCap("menu.items.read");
    const MockRow combo = items().find(request.param(QStringLiteral("id")));
    // The id of a plain item is answered as not found, like an unknown one.
    if (!combo || textAt(*combo, "kind") != QLatin1String("combo") || !isLive(*combo))
        request.notFound(QStringLiteral("Combo not found"));
    request.requireSameOrg(optTextAt(*combo, "org_id"));
    // Building on the summary keeps the list and the detail in agreement on the fields they share.
    json::object out = comboSummary(*combo);
    const json::value descriptions = valueAt(*combo, "description_translations");
    const json::value price = has(*combo, "base_price") ? combo->at("base_price") : json::value(0);
    out["kind"] = "combo";
    out["description"] = valueAt(*combo, "description");
    out["description_translations"]
        = descriptions.is_null() ? json::value(json::object()) : descriptions;
    out["created_at"] = valueAt(*combo, "created_at");
    out["updated_at"] = valueAt(*combo, "updated_at");
    out["slots"] = slotsOf(textAt(*combo, "id"));
    out["windows"] = json::array();
    // The list figures are not worked out from the slots: all of them repeat the combo's price, or
    // 0 without one, which leaves a saving of 0.
    out["economics"]
        = json::object{{"price", price},    {"list_default", price}, {"list_min", price},
                       {"list_max", price}, {"saving_default", 0},   {"warnings", json::array()}};
    return MockResponse::ok(out);
}

} // namespace velto::mock::menu
