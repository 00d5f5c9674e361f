// The studio's order-line preview: the guest's price with swaps priced over the group's default,
// the stock deductions with packaging skipped on dine-in, and the cost and margin.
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

// Gives an empty string for an empty or unknown ingredient id, so callers can compare slugs
// without a null check.
QString StudioBackend::slugOf(const QString &ingredientId)
{
    const MockRow ingredient = ingredientId.isEmpty() ? nullptr : m_data.ingredient(ingredientId);
    return ingredient ? textAt(*ingredient, "category_slug") : QString();
}

// Names the ingredient category a group swaps; nullopt means its options only add to the drink.
// previewOffers and previewPicks both ask this, so they agree on which groups swap.
std::optional<QString> StudioBackend::swapSlugOf(const json::object &group)
{
    // The group's own effect and category come first. The legacy type is read whenever this test
    // fails, so it also decides for a group marked "swaps" that names no category.
    if (textAt(group, "effect") == QLatin1String("swaps") && has(group, "swap_category_slug"))
        return textAt(group, "swap_category_slug");
    const QString type = textAt(group, "legacy_addon_type");
    if (type == QLatin1String("milk_type"))
        return QStringLiteral("milk");
    if (type == QLatin1String("coffee_type"))
        return QStringLiteral("coffee_bean");
    return std::nullopt;
}

// Either the category's flag or its slug is enough. An unknown ingredient, or one without a
// category, is not packaging and so is deducted on dine-in too.
bool StudioBackend::isPackaging(const QString &ingredientId)
{
    const MockRow ingredient = m_data.ingredient(ingredientId);
    if (!ingredient || !has(*ingredient, "category_id"))
        return false;
    const MockRow category = m_db.table(QStringLiteral("ingredient_categories"))
                                 .find(textAt(*ingredient, "category_id"));
    return category
           && (boolAt(*category, "is_packaging")
               || textAt(*category, "slug") == QLatin1String("packaging"));
}

// Walks the item's links in sort order and gathers what previewPicks needs: the options that may
// be picked, and for each swap group the recipe ingredient it replaces and its default option.
// `recipe` holds the chosen size's lines; with no lines, each attached swap group ends in a
// warning.
StudioBackend::PreviewOffers StudioBackend::previewOffers(const QString &itemId,
                                                          const MockRows &recipe)
{
    PreviewOffers out;
    const MockRow own = optionsGroup(itemId);
    MockRows itemLinks = links().where(
        [&](const json::object &link) { return textAt(link, "menu_item_id") == itemId; });
    sortRowsStably(itemLinks,
                   [](const MockRow &a, const MockRow &b) { return sortOf(*a) < sortOf(*b); });
    for (const MockRow &link : itemLinks) {
        const MockRow group = groups().find(textAt(*link, "group_id"));
        if (!group)
            continue;
        const bool isOwn = own && textAt(*own, "id") == textAt(*group, "id");
        // The item's own options ignore the link's list, and a link without a list offers the
        // whole group.
        const bool all = isOwn || !has(*link, "included_option_ids");
        const QStringList included = textsAt(*link, "included_option_ids");
        for (const json::value &value : optionsOf(*group)) {
            if (!value.is_object())
                continue;
            const json::object &option = value.get_object();
            // The option is copied, but the group is kept as a plain pointer, so its row has to
            // stay in the table until previewPicks has run.
            if (boolAt(option, "is_active") && (all || included.contains(textAt(option, "id"))))
                out.offered[textAt(option, "id")] = PreviewOffer{option, group.get()};
        }
        const std::optional<QString> slug = swapSlugOf(*group);
        // The item's own group gets no entry in `swapped`, even if it names a swap category, so
        // previewPicks treats its picks as additions.
        if (isOwn || !slug)
            continue;
        // With several lines of the category, the first one sets the ingredient that the default
        // is matched against.
        const auto target = std::find_if(recipe.begin(), recipe.end(), [&](const MockRow &line) {
            return slugOf(textAt(*line, "ingredient_id")) == *slug;
        });
        if (target == recipe.end()) {
            out.warnings.push_back(json::object{
                {"rule", "F4"},
                {"message", jsonString(QStringLiteral("\"%1\" swaps the drink's %2 but this "
                                                      "recipe has no %2 line: no swap, no "
                                                      "default, full option price charged")
                                           .arg(textAt(*group, "name"), *slug))}});
            continue;
        }
        // The default is the option matching the recipe's own line, whether or not the link
        // offers it: a group offering only "Oat milk" still swaps the drink's milk for oat.
        const QString targetIngredient = textAt(**target, "ingredient_id");
        // Recorded before the search for a default, so a group with no matching option can still
        // swap.
        out.swapped[textAt(*group, "id")] = targetIngredient;
        for (const json::value &value : optionsOf(*group)) {
            if (!value.is_object() || !boolAt(value.get_object(), "is_active"))
                continue;
            const json::object &option = value.get_object();
            // An option matches if it names the ingredient as the one it replaces or if a line of
            // its recipe uses it. The first active match becomes the default and ends the search.
            bool matches = textAt(option, "replaces_ingredient_id") == targetIngredient;
            if (const json::value *r = option.if_contains("recipe"); r && r->is_array()) {
                for (const json::value &line : r->get_array())
                    matches
                        = matches
                          || (line.is_object()
                              && textAt(line.get_object(), "ingredient_id") == targetIngredient);
            }
            if (matches) {
                const QString groupId = textAt(*group, "id");
                out.defaultIds[groupId.toStdString()] = jsonString(textAt(option, "id"));
                out.fallbacks[groupId] = option;
                break;
            }
        }
    }
    return out;
}

// Prices each picked option for one unit and sorts its recipe into `swaps`, which change the
// ingredient of the drink's own lines, or `optionLines`, which come on top. Quantity is applied
// later, by previewDeductions for stock and by preview for the price.
StudioBackend::PreviewPicks StudioBackend::previewPicks(const MockRequest &request,
                                                        const json::object &body,
                                                        const PreviewOffers &offers)
{
    PreviewPicks out;
    for (const QString &id : textsAt(body, "option_ids")) {
        const auto found = offers.offered.find(id);
        // The lines below dereference `found`, so they rely on badRequest not returning.
        if (found == offers.offered.end())
            request.badRequest(QStringLiteral("Option %1 is not offered on this item").arg(id));
        const json::object &option = found->second.option;
        const json::object &group = *found->second.group;
        const std::optional<QString> slug = swapSlugOf(group);
        const auto fallback = offers.fallbacks.find(textAt(group, "id"));
        const auto swapped = offers.swapped.find(textAt(group, "id"));
        json::array optionRecipe;
        if (const json::value *r = option.if_contains("recipe"); r && r->is_array())
            optionRecipe = r->get_array();
        const qint64 price = intAt(option, "price");
        // Covers plain groups, the item's own options and swap groups that found no line to
        // replace: the full price is charged and the option's whole recipe is added.
        if (!slug || swapped == offers.swapped.end()) {
            out.deltas += price;
            out.priceLines.push_back(
                json::object{{"option_id", jsonString(id)},
                             {"name", valueAt(option, "name")},
                             {"price_delta", price},
                             {"reason", optionRecipe.empty() ? "none" : "adds"}});
            for (const json::value &line : optionRecipe) {
                if (line.is_object())
                    out.optionLines.push_back(line.get_object());
            }
            continue;
        }
        // A swap group whose options match none of the recipe's lines has no default: its pick
        // still takes the place of the drink's line, at the option's full price.
        const bool hasDefault = fallback != offers.fallbacks.end();
        // Only the difference from the default is charged. With a default at 10, an option at 30
        // adds 20, one at 5 takes off 5 and the default itself adds 0; without a default the
        // option at 30 adds 30.
        const qint64 delta = price - (hasDefault ? intAt(fallback->second, "price") : 0);
        const QString over = hasDefault ? textAt(fallback->second, "name")
                                        : m_data.ingredientName(swapped->second);
        out.deltas += delta;
        out.priceLines.push_back(
            json::object{{"option_id", jsonString(id)},
                         {"name", valueAt(option, "name")},
                         {"price_delta", delta},
                         {"reason", jsonString(QStringLiteral("swap over ") + over)}});
        // Picking the default leaves the recipe line alone, since it already uses that ingredient.
        // For another option only the first recipe line is used; an option without one changes the
        // price but not the stock. Entries are keyed by slug, so a later pick for the same
        // category replaces an earlier one.
        if ((!hasDefault || id != textAt(fallback->second, "id")) && !optionRecipe.empty()
            && optionRecipe[0].is_object())
            out.swaps[*slug] = optionRecipe[0].get_object();
    }
    return out;
}

// Lists one deduction for each recipe line, then one for each added option line, and sums their
// cost. `total` stays empty until a line with a usable cost is met.
StudioBackend::PreviewCost StudioBackend::previewDeductions(const MockRows &recipe,
                                                            const PreviewPicks &picks,
                                                            qint64 quantity, bool dineIn)
{
    PreviewCost out;
    // `ingredientId` replaces only the ingredient; quantity and unit still come from `line`. A
    // recipe line of 200 milk swapped for oat in an order of 2 deducts 400 of oat.
    auto add = [&](const json::object &line, const char *source,
                   std::optional<QString> ingredientId, const json::value &note) {
        const QString id = ingredientId.value_or(textAt(line, "ingredient_id"));
        const bool packaging = isPackaging(id);
        const bool skipped = dineIn && packaging;
        const double amount = state::jsNumber(mockValueText(valueAt(line, "quantity")))
                              * static_cast<double>(quantity);
        // Packaging overrides the source passed in, and the dine-in note replaces the caller's
        // note.
        out.deductions.push_back(
            json::object{{"ingredient_id", jsonString(id)},
                         {"name", jsonString(m_data.ingredientName(id))},
                         {"category_slug", jsonString(slugOf(id))},
                         {"quantity", amount},
                         {"unit", valueAt(line, "unit")},
                         {"source", packaging ? "packaging" : source},
                         {"note", skipped ? json::value("skipped on dine-in") : note},
                         {"skipped", skipped}});
        // A skipped line is listed but not costed, and it returns before the check below, so
        // packaging without a cost cannot blank the margin on dine-in.
        if (skipped)
            return;
        const MockRow ingredient = m_data.ingredient(id);
        const json::value *cost = ingredient ? ingredient->if_contains("cost_per_unit") : nullptr;
        // The cost must be stored as a JSON number. One line without it marks the cost as missing,
        // while the total keeps the sum of the others.
        if (!cost || !cost->is_number() || !std::isfinite(amount)) {
            out.missing = true;
            return;
        }
        out.total = out.total.value_or(0) + cost->to_number<double>() * amount;
    };
    for (const MockRow &line : recipe) {
        const QString ownIngredient = textAt(*line, "ingredient_id");
        // Looked up by category for each line, so a swap changes all the recipe's lines of that
        // category, not just the one the default was matched against.
        const auto swap = picks.swaps.find(slugOf(ownIngredient));
        if (swap != picks.swaps.end()) {
            const QString name = m_data.ingredientName(ownIngredient);
            add(*line, "swap", textAt(swap->second, "ingredient_id"),
                name.isEmpty() ? json::value(nullptr)
                               : json::value(jsonString(QStringLiteral("swapped from ") + name)));
        } else {
            add(*line, "recipe", std::nullopt, nullptr);
        }
    }
    // These lines skip the swap lookup: an added ingredient stays as it is even when its category
    // is being swapped.
    for (const json::object &line : picks.optionLines)
        add(line, "option", std::nullopt, nullptr);
    return out;
}

// Settles the size first, because its lines decide the defaults in previewOffers; those set the
// price differences and swaps in previewPicks, which previewDeductions then applies to the same
// lines.
MockResponse StudioBackend::preview(const MockRequest &request)
{
    request.requireCap("menu.items.read");
    json::object &item = liveItem(request);
    const QString itemId = textAt(item, "id");
    const json::object body = request.json();
    // A missing or unusable quantity becomes 1; 0 is raised to 1 and 5000 is cut to 999.
    const qint64 quantity
        = std::clamp<qint64>(wholeNumber(body.if_contains("quantity")).value_or(1), 1, 999);
    const bool dineIn = textAt(body, "service_mode") == QLatin1String("dine_in");
    MockRows active;
    for (const MockRow &size : m_data.sizesOf(itemId)) {
        // Only a literal false drops a size; one without the field counts as active.
        if (valueAt(*size, "is_active") != json::value(false))
            active.push_back(size);
    }
    MockRow chosen;
    // The label is searched among active sizes only, so naming an inactive size is refused like an
    // unknown one.
    if (const std::optional<QString> label = optTextAt(body, "size_label")) {
        for (const MockRow &size : active) {
            if (textAt(*size, "label") == *label) {
                chosen = size;
                break;
            }
        }
        if (!chosen)
            request.badRequest(QStringLiteral("Unknown size '%1' for this item").arg(*label));
    } else if (!active.empty()) {
        chosen = active.front();
    }
    // An item without an active size falls back to its own base price, or 0, and is previewed with
    // an empty recipe.
    const qint64 basePrice = chosen ? CatalogMenuData::priceOf(*chosen, item)
                                    : optIntAt(item, "base_price").value_or(0);
    const MockRows recipe = chosen ? m_data.linesOf(textAt(*chosen, "id")) : MockRows{};
    PreviewOffers offers = previewOffers(itemId, recipe);
    PreviewPicks picks = previewPicks(request, body, offers);
    const PreviewCost costs = previewDeductions(recipe, picks, quantity, dineIn);

    // Option differences are per unit, so they are multiplied too: 2 of a drink at 100 with a swap
    // of 20 come to 240. The cost below already includes the quantity.
    const qint64 total = quantity * (basePrice + picks.deltas);
    const qint64 cost = state::jsRound(costs.total.value_or(0));
    // The margin is a fraction of the price: a total of 240 and a cost of 60 give 0.75. It is null
    // when a cost is missing, as it would come out too high, and when the total is not positive,
    // which also avoids dividing by zero.
    const json::value margin = costs.missing || total <= 0
                                   ? json::value(nullptr)
                                   : json::value(double(total - cost) / double(total));
    return MockResponse::ok(json::object{
        {"size_label", chosen ? valueAt(*chosen, "label") : json::value(nullptr)},
        {"quantity", quantity},
        {"price", json::object{{"base", basePrice},
                               {"options", std::move(picks.priceLines)},
                               {"total", total}}},
        {"deductions", costs.deductions},
        {"cost",
         json::object{{"total", cost}, {"cost_missing", costs.missing}, {"margin_pct", margin}}},
        {"warnings", std::move(offers.warnings)},
        {"defaults", std::move(offers.defaultIds)}});
}

} // namespace velto::mock::menu
