#include "mock/menu/handlers.h"

#include "mock/menu/catalog_data.h"
#include "mock/menu/menu_rows.h"
#include "mock/response.h"
#include "mock/selling/support.h"
#include "mock/server.h"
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

namespace {

const QString kItemMissing = QStringLiteral("Menu item not found");
const QString kLinkedConflict
    = QStringLiteral("This item's recipe follows another item; unlink it first");

QString threeDecimals(double value)
{
    return std::isfinite(value) ? QString::number(value, 'f', 3) : QStringLiteral("0.000");
}

json::value costValue(const std::optional<qint64> &cost)
{
    return cost ? json::value(*cost) : json::value(nullptr);
}

json::object stepAnimationJson(const QString &slug)
{
    const json::object key1{{"t", 0},
                            {"s", json::array{30, 50, 0}},
                            {"i", json::object{{"x", json::array{0.5}}, {"y", json::array{1}}}},
                            {"o", json::object{{"x", json::array{0.5}}, {"y", json::array{0}}}}};
    const json::object key2{{"t", 60}, {"s", json::array{70, 50, 0}}};
    const json::object transform{{"o", json::object{{"a", 0}, {"k", 100}}},
                                 {"r", json::object{{"a", 0}, {"k", 0}}},
                                 {"p", json::object{{"a", 1}, {"k", json::array{key1, key2}}}},
                                 {"a", json::object{{"a", 0}, {"k", json::array{0, 0, 0}}}},
                                 {"s", json::object{{"a", 0}, {"k", json::array{100, 100, 100}}}}};
    const json::object circle{{"ty", "el"},
                              {"p", json::object{{"a", 0}, {"k", json::array{0, 0}}}},
                              {"s", json::object{{"a", 0}, {"k", json::array{24, 24}}}},
                              {"nm", "circle"}};
    const json::object fill{{"ty", "fl"},
                            {"c", json::object{{"a", 0}, {"k", json::array{0.2, 0.5, 0.5, 1}}}},
                            {"o", json::object{{"a", 0}, {"k", 100}}},
                            {"nm", "fill"}};
    const json::object layer{
        {"ddd", 0}, {"ind", 1},        {"ty", 4}, {"nm", "dot"},
        {"sr", 1},  {"ks", transform}, {"ao", 0}, {"shapes", json::array{circle, fill}},
        {"ip", 0},  {"op", 60},        {"st", 0}, {"bm", 0}};
    return json::object{{"v", "5.7.4"},
                        {"fr", 30},
                        {"ip", 0},
                        {"op", 60},
                        {"w", 100},
                        {"h", 100},
                        {"nm", jsonString(slug)},
                        {"ddd", 0},
                        {"assets", json::array()},
                        {"layers", json::array{layer}}};
}

class StudioBackend
{
public:
    StudioBackend(MockDb &db, std::shared_ptr<SellingRulesPort> rules)
        : m_db(db)
        , m_rules(std::move(rules))
        , m_data(db, *m_rules)
    {}

    MockTable &items() { return m_db.table(QStringLiteral("menu_items")); }
    MockTable &links() { return m_db.table(QStringLiteral("item_group_links")); }
    MockTable &groups() { return m_db.table(QStringLiteral("modifier_groups")); }
    MockTable &lines() { return m_db.table(QStringLiteral("size_recipe_lines")); }
    void bumpRevision() { ++m_revision; }

    json::object &liveItem(const MockRequest &request, const QString &param = QStringLiteral("id"))
    {
        json::object &item = liveRow(items(), request.param(param), kItemMissing);
        request.requireSameOrg(optTextAt(item, "org_id"));
        return item;
    }

    MockRow optionsGroup(const QString &itemId)
    {
        for (const MockRow &link : links().rows()) {
            if (textAt(*link, "menu_item_id") != itemId)
                continue;
            const MockRow group = groups().find(textAt(*link, "group_id"));
            if (group && boolAt(*group, "is_item_options"))
                return group;
        }
        return nullptr;
    }

    json::object lineOut(const json::object &line, const json::value &id)
    {
        const QString ingredientId = textAt(line, "ingredient_id");
        const double q = catalogQuantity(line.if_contains("quantity"));
        const json::value quantity = std::isfinite(q) ? json::value(q) : json::value(0.0);
        json::object out;
        out["id"] = id;
        out["ingredient_id"] = valueAt(line, "ingredient_id");
        out["ingredient_name"] = jsonString(m_data.ingredientName(ingredientId));
        out["quantity"] = jsonString(threeDecimals(q));
        out["usable_quantity"]
            = jsonString(threeDecimals(m_data.usableOf(ingredientId, &quantity)));
        out["unit"] = valueAt(line, "unit");
        out["size_label"] = valueAt(line, "size_label");
        out["source"] = valueAt(line, "source");
        out["line_cost_piastres"] = costValue(m_data.lineCost(line));
        return out;
    }

    json::array optionRecipe(const json::object &option)
    {
        json::array out;
        const json::value *recipe = option.if_contains("recipe");
        if (!recipe || !recipe->is_array())
            return out;
        const QString id = textAt(option, "id");
        const json::array &list = recipe->get_array();
        for (std::size_t k = 0; k < list.size(); ++k) {
            if (list[k].is_object())
                out.push_back(
                    lineOut(list[k].get_object(),
                            jsonString(mockUuid(QStringLiteral("option-line:") + id
                                                + QLatin1Char(':') + QString::number(k)))));
        }
        return out;
    }

    void putOptionCost(json::object &out, const json::object &option)
    {
        const json::value *recipe = option.if_contains("recipe");
        const bool costed = recipe && recipe->is_array() && !recipe->get_array().empty();
        const CatalogCost cost = costed ? m_data.optionCost(option) : CatalogCost{};
        out["cost_piastres"] = costValue(cost.cost);
        out["cost_incomplete"] = cost.missing;
        out["recipe"] = optionRecipe(option);
    }

    json::object sizeOut(const json::object &item, const json::object &size)
    {
        const MockRows sizeLines = m_data.linesOf(textAt(size, "id"));
        const CatalogCost cost = sizeLines.empty() ? CatalogCost{} : m_data.costOf(sizeLines);
        json::array recipe;
        for (const MockRow &line : sizeLines)
            recipe.push_back(lineOut(*line, valueAt(*line, "id")));
        const json::value *active = size.if_contains("is_active");
        return json::object{
            {"id", valueAt(size, "id")},
            {"label", valueAt(size, "label")},
            {"price", CatalogMenuData::priceOf(size, item)},
            {"is_active", active && !active->is_null() ? *active : json::value(true)},
            {"sort", sortOf(size)},
            {"base_id", valueAt(size, "base_id")},
            {"cost_piastres", costValue(cost.cost)},
            {"cost_incomplete", cost.missing},
            {"recipe", std::move(recipe)}};
    }

    json::object availability(const json::object &item, const MockRows &sizes)
    {
        QSet<QString> sizeIds;
        for (const MockRow &size : sizes)
            sizeIds.insert(textAt(*size, "id"));
        std::map<QString, std::vector<MockRow>> byBranch;
        for (const MockRow &row : m_db.table(QStringLiteral("menu_price_overrides")).rows()) {
            if (textAt(*row, "target_type") == QLatin1String("menu_item_size")
                && sizeIds.contains(textAt(*row, "target_id")) && has(*row, "branch_id"))
                byBranch[textAt(*row, "branch_id")].push_back(row);
        }
        auto entry = [](const json::object &row) {
            return json::object{{"size_id", valueAt(row, "target_id")},
                                {"price", valueAt(row, "price")},
                                {"is_available", valueAt(row, "is_available")}};
        };
        json::array branches;
        for (const auto &[branch, rows] : byBranch) {
            json::array branchSizes;
            std::map<QString, json::array> channels;
            for (const MockRow &row : rows) {
                const QString scope = textAt(*row, "scope");
                if (scope == QLatin1String("branch"))
                    branchSizes.push_back(entry(*row));
                else if (scope == QLatin1String("branch_channel"))
                    channels[textAt(*row, "channel")].push_back(entry(*row));
            }
            json::array channelList;
            for (auto &[channel, list] : channels)
                channelList.push_back(
                    json::object{{"channel", jsonString(channel)}, {"sizes", std::move(list)}});
            branches.push_back(json::object{{"branch_id", jsonString(branch)},
                                            {"sizes", std::move(branchSizes)},
                                            {"channels", std::move(channelList)}});
        }
        const json::value *active = item.if_contains("is_active");
        return json::object{
            {"org_active", active && !active->is_null() ? *active : json::value(true)},
            {"branches", std::move(branches)}};
    }

    QStringList copiesOf(const QString &itemId)
    {
        MockRows copies = items().where([&](const json::object &row) {
            return textAt(row, "recipe_source_item_id") == itemId && isLive(row);
        });
        sortRowsStably(copies, [](const MockRow &a, const MockRow &b) {
            return compareJson(a->if_contains("name"), b->if_contains("name")) < 0;
        });
        QStringList out;
        for (const MockRow &row : copies)
            out << textAt(*row, "id");
        return out;
    }

    json::array steps(const QString &itemId)
    {
        MockRows rows
            = m_db.table(QStringLiteral("recipe_steps")).where([&](const json::object &row) {
                  return textAt(row, "menu_item_id") == itemId;
              });
        sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
            return compareJson(a->if_contains("position"), b->if_contains("position")) < 0;
        });
        MockTable &presets = m_db.table(QStringLiteral("recipe_step_presets"));
        json::array out;
        for (const MockRow &step : rows) {
            const MockRow preset
                = has(*step, "preset_slug") ? presets.find(textAt(*step, "preset_slug")) : nullptr;
            const bool live = preset && valueAt(*preset, "is_active") != json::value(false);
            auto name = [&](const char *key) {
                if (preset && has(*preset, key))
                    return preset->at(key);
                return has(*step, key) ? step->at(key) : json::value("");
            };
            auto note = [&](const char *key) {
                if (has(*step, key))
                    return step->at(key);
                return preset ? valueAt(*preset, key) : json::value(nullptr);
            };
            auto animation = [&](const char *key) {
                return live ? valueAt(*preset, key) : json::value(nullptr);
            };
            out.push_back(json::object{{"position", valueAt(*step, "position")},
                                       {"kind", valueAt(*step, "kind")},
                                       {"preset_slug", valueAt(*step, "preset_slug")},
                                       {"name", name("name")},
                                       {"name_ar", name("name_ar")},
                                       {"note", note("note")},
                                       {"note_ar", note("note_ar")},
                                       {"animation_hash", animation("animation_hash")},
                                       {"animation_url", animation("animation_url")},
                                       {"animation_sha256", animation("animation_sha256")},
                                       {"animation_is_global", true}});
        }
        return out;
    }

    json::object studio(const json::object &item)
    {
        const QString id = textAt(item, "id");
        const MockRows sizes = m_data.sizesOf(id);
        const MockRow own = optionsGroup(id);
        const QString ownId = own ? textAt(*own, "id") : QString();
        MockRows attachments = links().where([&](const json::object &link) {
            return textAt(link, "menu_item_id") == id
                   && (!own || textAt(link, "group_id") != ownId);
        });
        auto groupName = [&](const MockRow &link) {
            const MockRow group = groups().find(textAt(*link, "group_id"));
            return group ? valueAt(*group, "name") : json::value(nullptr);
        };
        sortRowsStably(attachments, [&](const MockRow &a, const MockRow &b) {
            if (sortOf(*a) != sortOf(*b))
                return sortOf(*a) < sortOf(*b);
            const json::value na = groupName(a), nb = groupName(b);
            return compareJson(&na, &nb) < 0;
        });
        json::array attached;
        for (const MockRow &link : attachments) {
            const MockRow group = groups().find(textAt(*link, "group_id"));
            if (!group)
                continue;
            const bool all = !has(*link, "included_option_ids");
            const QStringList included = textsAt(*link, "included_option_ids");
            json::array options;
            for (const json::value &value : optionsOf(*group)) {
                if (!value.is_object())
                    continue;
                const json::object &option = value.get_object();
                json::object o{
                    {"id", valueAt(option, "id")},
                    {"name", valueAt(option, "name")},
                    {"price", valueAt(option, "price")},
                    {"is_active", valueAt(option, "is_active")},
                    {"is_default", boolAt(option, "is_default")},
                    {"included", all || included.contains(textAt(option, "id"))},
                    {"replaces_ingredient_id", valueAt(option, "replaces_ingredient_id")}};
                putOptionCost(o, option);
                options.push_back(std::move(o));
            }
            auto either = [&](const char *own, const char *fallback) {
                return has(*link, own) ? link->at(own) : valueAt(*group, fallback);
            };
            attached.push_back(
                json::object{{"attachment_id", valueAt(*link, "id")},
                             {"group_id", valueAt(*group, "id")},
                             {"name", valueAt(*group, "name")},
                             {"name_translations", valueAt(*group, "name_translations")},
                             {"legacy_addon_type", valueAt(*group, "legacy_addon_type")},
                             {"selection_type", valueAt(*group, "selection_type")},
                             {"is_required", either("is_required_override", "is_required")},
                             {"min", either("min_override", "min_selections")},
                             {"max", either("max_override", "max_selections")},
                             {"sort", sortOf(*link)},
                             {"options", std::move(options)}});
        }
        json::array ownOptions;
        if (own) {
            for (const json::value &value : optionsOf(*own)) {
                if (!value.is_object() || boolAt(value.get_object(), "deleted"))
                    continue;
                const json::object &option = value.get_object();
                json::object o{{"id", valueAt(option, "id")},
                               {"name", valueAt(option, "name")},
                               {"price", valueAt(option, "price")},
                               {"is_active", valueAt(option, "is_active")}};
                putOptionCost(o, option);
                ownOptions.push_back(std::move(o));
            }
        }
        json::array sizeViews;
        for (const MockRow &size : sizes)
            sizeViews.push_back(sizeOut(item, *size));
        json::object out;
        out["id"] = jsonString(id);
        for (const char *key : {"org_id", "name", "name_translations", "description", "category_id",
                                "is_active", "image_url", "image"})
            out[key] = valueAt(item, key);
        out["catalog_revision"] = m_revision;
        out["recipe_source_item_id"] = valueAt(item, "recipe_source_item_id");
        out["linked_copy_ids"] = jsonTexts(copiesOf(id));
        out["availability"] = availability(item, sizes);
        out["sizes"] = std::move(sizeViews);
        out["modifier_groups"] = std::move(attached);
        out["options"] = std::move(ownOptions);
        out["recipe_steps"] = steps(id);
        return out;
    }

    MockResponse getStudio(const MockRequest &request)
    {
        request.requireCap("menu.items.read");
        return MockResponse::ok(studio(liveItem(request)));
    }

    void rebuildCopies(const QString &itemId)
    {
        for (const QString &copy : copiesOf(itemId))
            m_data.rebuildItem(copy);
    }

    MockResponse putSizes(const MockRequest &request)
    {
        request.requireCap("menu.items.edit");
        json::object &item = liveItem(request);
        const QString itemId = textAt(item, "id");
        const json::object body = request.json();
        json::array entries;
        if (const json::value *given = body.if_contains("sizes"); given && given->is_array())
            entries = given->get_array();
        const bool anyActive
            = std::any_of(entries.begin(), entries.end(), [](const json::value &e) {
                  return !e.is_object() || e.get_object().if_contains("is_active") == nullptr
                         || e.get_object().at("is_active") != json::value(false);
              });
        if (!anyActive)
            request.badRequest(QStringLiteral("A menu item must keep at least one active size — "
                                              "that is where its price lives."));
        QStringList labels;
        for (const json::value &value : entries) {
            const json::object empty;
            const json::object &entry = value.is_object() ? value.get_object() : empty;
            const std::optional<QString> label = optTextAt(entry, "label");
            if (!label)
                request.badRequest(QStringLiteral("Json deserialize error: missing field `label`"));
            if (labels.contains(*label))
                request.badRequest(
                    QStringLiteral("Duplicate size label '%1' in request").arg(*label));
            labels << *label;
            const json::value *price = entry.if_contains("price");
            if (!price || !price->is_int64())
                request.badRequest(QStringLiteral("Json deserialize error: invalid type: price"));
        }
        const MockRows existing = m_data.sizesOf(itemId);
        MockTable &sizes = m_db.table(QStringLiteral("item_sizes"));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const json::object &entry = entries[i].get_object();
            const json::value *active = entry.if_contains("is_active");
            json::object values{
                {"price_override", entry.at("price")},
                {"sort", wholeNumber(entry.if_contains("sort")).value_or(static_cast<qint64>(i))},
                {"is_active", active && !active->is_null() ? *active : json::value(true)}};
            const QString label = textAt(entry, "label");
            const auto found
                = std::find_if(existing.begin(), existing.end(),
                               [&](const MockRow &s) { return textAt(*s, "label") == label; });
            if (found != existing.end()) {
                for (const auto &field : values)
                    (**found)[field.key()] = field.value();
                continue;
            }
            json::object row{{"id", jsonString(m_db.newId(QStringLiteral("item_sizes")))},
                             {"menu_item_id", jsonString(itemId)},
                             {"label", jsonString(label)},
                             {"base_id", nullptr}};
            for (const auto &field : values)
                row[field.key()] = field.value();
            sizes.insert(row, false);
        }
        for (const MockRow &size : existing) {
            if (labels.contains(textAt(*size, "label")))
                continue;
            const QString sizeId = textAt(*size, "id");
            lines().removeWhere(
                [&](const json::object &line) { return textAt(line, "size_id") == sizeId; });
            sizes.remove(sizeId);
        }
        std::optional<qint64> lowest;
        for (const MockRow &size : m_data.sizesOf(itemId)) {
            if (valueAt(*size, "is_active") == json::value(false))
                continue;
            const qint64 price = CatalogMenuData::priceOf(*size, item);
            lowest = lowest ? std::min(*lowest, price) : price;
        }
        if (lowest)
            item["base_price"] = *lowest;
        m_data.rebuildItem(itemId);
        rebuildCopies(itemId);
        bumpRevision();
        return MockResponse::ok(studio(item));
    }

    std::pair<json::object *, json::object *> sizeOf(const MockRequest &request)
    {
        const MockRow size = m_db.table(QStringLiteral("item_sizes"))
                                 .find(request.param(QStringLiteral("size_id")));
        const MockRow item = size ? items().find(textAt(*size, "menu_item_id")) : nullptr;
        if (!item || !isLive(*item))
            request.notFound(QStringLiteral("Size not found"));
        request.requireSameOrg(optTextAt(*item, "org_id"));
        return {item.get(), size.get()};
    }

    MockResponse putSizeRecipe(const MockRequest &request)
    {
        request.requireCap("menu.items.edit");
        const auto [item, size] = sizeOf(request);
        if (has(*item, "recipe_source_item_id"))
            request.conflict(kLinkedConflict);
        const QString itemId = textAt(*item, "id");
        const QString sizeId = textAt(*size, "id");
        const json::object body = request.json();
        json::array entries;
        if (const json::value *given = body.if_contains("lines"); given && given->is_array())
            entries = given->get_array();
        QStringList seen;
        for (const json::value &value : entries) {
            const json::object empty;
            const json::object &line = value.is_object() ? value.get_object() : empty;
            const QString ingredientId = textAt(line, "ingredient_id");
            if (has(line, "ingredient_id") && seen.contains(ingredientId))
                request.badRequest(QStringLiteral("Duplicate ingredient in recipe"));
            seen << ingredientId;
            const json::value *id = line.if_contains("ingredient_id");
            const MockRow ingredient
                = id && id->is_string() ? m_data.ingredient(ingredientId) : nullptr;
            if (!ingredient || textAt(*ingredient, "org_id") != textAt(*item, "org_id"))
                request.badRequest(QStringLiteral("Ingredient not found in this organization"));
            const json::value *quantity = line.if_contains("quantity");
            if (!quantity || !quantity->is_number() || !(quantity->to_number<double>() > 0))
                request.badRequest(QStringLiteral("Quantity must be more than 0"));
        }
        std::map<QString, double> previous;
        for (const MockRow &line : m_data.linesOf(sizeId)) {
            const std::optional<QString> source = optTextAt(*line, "source");
            if (!source || *source == QLatin1String("own"))
                previous[textAt(*line, "ingredient_id")]
                    = catalogQuantity(line->if_contains("quantity"));
        }
        const QSet<QString> requested(seen.begin(), seen.end());
        lines().removeWhere([&](const json::object &line) {
            if (textAt(line, "size_id") != sizeId)
                return false;
            const std::optional<QString> source = optTextAt(line, "source");
            return !source || *source == QLatin1String("own")
                   || requested.contains(textAt(line, "ingredient_id"));
        });
        for (std::size_t j = 0; j < entries.size(); ++j) {
            const json::object &line = entries[j].get_object();
            const QString ingredientId = textAt(line, "ingredient_id");
            const double quantity = line.at("quantity").to_number<double>();
            const json::value unitValue = valueAt(line, "unit");
            const QString unit
                = unitValue.is_null() ? QStringLiteral("null") : mockValueText(unitValue);
            const auto before = previous.find(ingredientId);
            const std::optional<double> stored = m_data.storedOf(
                ingredientId, quantity, unit, unit,
                before == previous.end() ? std::nullopt : std::optional<double>(before->second));
            lines().insert(
                json::object{{"id", jsonString(m_db.newId(QStringLiteral("size_recipe_lines")))},
                             {"size_id", jsonString(sizeId)},
                             {"menu_item_id", jsonString(itemId)},
                             {"ingredient_id", jsonString(ingredientId)},
                             {"quantity", jsonString(m_data.fmtQty(stored.value_or(quantity)))},
                             {"unit", unitValue},
                             {"source", "own"},
                             {"sort", static_cast<qint64>(j)}},
                false);
        }
        m_data.rebuildItem(itemId);
        rebuildCopies(itemId);
        bumpRevision();
        const MockRows after = m_data.linesOf(sizeId);
        const CatalogCost cost = after.empty() ? CatalogCost{} : m_data.costOf(after);
        json::array recipe;
        for (const MockRow &line : after)
            recipe.push_back(lineOut(*line, valueAt(*line, "id")));
        return MockResponse::ok(json::object{{"size_id", jsonString(sizeId)},
                                             {"recipe", std::move(recipe)},
                                             {"cost_piastres", costValue(cost.cost)},
                                             {"cost_incomplete", cost.missing},
                                             {"catalog_revision", m_revision}});
    }

    MockResponse putSizeBase(const MockRequest &request)
    {
        request.requireCap("menu.items.edit");
        const auto [item, size] = sizeOf(request);
        const json::object body = request.json();
        const json::value baseId = valueAt(body, "base_id");
        if (!baseId.is_null()) {
            if (has(*item, "recipe_source_item_id"))
                request.conflict(kLinkedConflict);
            const MockRow base
                = baseId.is_string()
                      ? m_db.table(QStringLiteral("recipe_bases")).find(mockValueText(baseId))
                      : nullptr;
            if (!base || textAt(*base, "org_id") != textAt(*item, "org_id") || !isLive(*base))
                request.badRequest(QStringLiteral("Recipe base not found in this organization"));
        }
        (*size)["base_id"] = baseId;
        const int changed = m_data.rebuildItem(textAt(*item, "id"));
        bumpRevision();
        return MockResponse::ok(json::object{{"size_id", valueAt(*size, "id")},
                                             {"base_id", baseId},
                                             {"sizes_changed", changed},
                                             {"catalog_revision", m_revision}});
    }

    json::array convertRecipe(const json::array &lines, const json::array &old)
    {
        json::array out;
        for (const json::value &value : lines) {
            const json::object empty;
            const json::object &line = value.is_object() ? value.get_object() : empty;
            const QString ingredientId = textAt(line, "ingredient_id");
            const double quantity = line.if_contains("quantity") && line.at("quantity").is_number()
                                        ? line.at("quantity").to_number<double>()
                                        : 0.0;
            const json::value label = valueAt(line, "size_label");
            std::optional<double> previous;
            for (const json::value &was : old) {
                if (was.is_object() && textAt(was.get_object(), "ingredient_id") == ingredientId
                    && valueAt(was.get_object(), "size_label") == label) {
                    const json::value *q = was.get_object().if_contains("quantity");
                    if (q && q->is_number())
                        previous = q->to_number<double>();
                    break;
                }
            }
            const json::value unitValue = valueAt(line, "unit");
            const QString unit
                = unitValue.is_null() ? QStringLiteral("null") : mockValueText(unitValue);
            const double stored
                = m_data.storedOf(ingredientId, quantity, unit, unit, previous).value_or(quantity);
            const json::value storedValue = stored;
            out.push_back(
                json::object{{"ingredient_id", jsonString(ingredientId)},
                             {"ingredient_name", jsonString(m_data.ingredientName(ingredientId))},
                             {"quantity", stored},
                             {"usable_quantity", m_data.usableOf(ingredientId, &storedValue)},
                             {"unit", unitValue},
                             {"size_label", label}});
        }
        return out;
    }

    MockResponse putItemOptions(const MockRequest &request)
    {
        request.requireCap("menu.items.edit");
        json::object &item = liveItem(request);
        const QString itemId = textAt(item, "id");
        const QString org = textAt(item, "org_id");
        const json::object body = request.json();
        json::array entries;
        if (const json::value *given = body.if_contains("options"); given && given->is_array())
            entries = given->get_array();
        for (const json::value &value : entries) {
            const json::object empty;
            const json::object &entry = value.is_object() ? value.get_object() : empty;
            if (!optTextAt(entry, "name"))
                request.badRequest(QStringLiteral("Json deserialize error: missing field `name`"));
            const json::value *price = entry.if_contains("price");
            if (!price || !price->is_int64())
                request.badRequest(QStringLiteral("Json deserialize error: invalid type: price"));
            const json::value *recipe = entry.if_contains("recipe");
            if (!recipe || !recipe->is_array())
                continue;
            QSet<QString> seen;
            for (const json::value &line : recipe->get_array()) {
                const json::object &l = line.is_object() ? line.get_object() : empty;
                const QString ingredientId = textAt(l, "ingredient_id");
                if (seen.contains(ingredientId))
                    request.badRequest(QStringLiteral("Duplicate ingredient in an option recipe"));
                seen.insert(ingredientId);
                const json::value *id = l.if_contains("ingredient_id");
                const MockRow ingredient
                    = id && id->is_string() ? m_data.ingredient(ingredientId) : nullptr;
                if (!ingredient || textAt(*ingredient, "org_id") != org)
                    request.badRequest(QStringLiteral("Ingredient not found in this organization"));
            }
        }
        MockRow group = optionsGroup(itemId);
        if (!group) {
            const qint64 count = static_cast<qint64>(groups().length());
            const json::object &made = groups().insert(
                json::object{{"id", jsonString(m_db.newId(QStringLiteral("modifier_groups")))},
                             {"org_id", jsonString(org)},
                             {"name", "Options"},
                             {"name_translations", json::object()},
                             {"selection_type", "multi"},
                             {"min_selections", 0},
                             {"max_selections", nullptr},
                             {"is_required", false},
                             {"is_active", true},
                             {"effect", "none"},
                             {"legacy_addon_type", nullptr},
                             {"sort", count},
                             {"swap_category_id", nullptr},
                             {"swap_category_slug", nullptr},
                             {"is_item_options", true},
                             {"options", json::array()}});
            group = groups().find(textAt(made, "id"));
            links().insert(
                json::object{{"id", jsonString(m_db.newId(QStringLiteral("item_group_links")))},
                             {"menu_item_id", jsonString(itemId)},
                             {"group_id", made.at("id")},
                             {"sort", 0},
                             {"included_option_ids", nullptr},
                             {"legacy_origin", "options"}},
                false);
        }
        const json::array known = optionsOf(*group);
        json::array next;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const json::object &entry = entries[i].get_object();
            json::object option;
            const QString id = textAt(entry, "id");
            const auto found = std::find_if(known.begin(), known.end(), [&](const json::value &o) {
                return has(entry, "id") && o.is_object() && textAt(o.get_object(), "id") == id;
            });
            if (found != known.end()) {
                option = found->get_object();
            } else {
                option = json::object{
                    {"id", jsonString(m_db.newId(QStringLiteral("modifier_options")))},
                    {"name_translations", json::object()},
                    {"is_default", false},
                    {"replaces_ingredient_id", nullptr},
                    {"recipe", json::array()}};
            }
            const json::value *active = entry.if_contains("is_active");
            option["name"] = entry.at("name");
            option["price"] = entry.at("price");
            option["is_active"] = active && !active->is_null() ? *active : json::value(true);
            option["sort"] = static_cast<qint64>(i);
            if (const json::value *recipe = entry.if_contains("recipe");
                recipe && recipe->is_array()) {
                const json::value *old = option.if_contains("recipe");
                option["recipe"] = convertRecipe(
                    recipe->get_array(), old && old->is_array() ? old->get_array() : json::array());
            }
            next.push_back(std::move(option));
        }
        (*group)["options"] = std::move(next);
        bumpRevision();
        json::array out;
        for (const json::value &value : optionsOf(*group)) {
            if (!value.is_object() || boolAt(value.get_object(), "deleted"))
                continue;
            const json::object &option = value.get_object();
            json::object o{{"id", valueAt(option, "id")},
                           {"name", valueAt(option, "name")},
                           {"price", valueAt(option, "price")},
                           {"is_active", valueAt(option, "is_active")}};
            putOptionCost(o, option);
            out.push_back(std::move(o));
        }
        return MockResponse::ok(out);
    }

    MockResponse putAttachments(const MockRequest &request)
    {
        request.requireCap("menu.items.edit");
        json::object &item = liveItem(request);
        const QString itemId = textAt(item, "id");
        const json::object body = request.json();
        const json::value *given = body.if_contains("groups");
        if (!given || given->is_null())
            return MockResponse::ok(studio(item));
        const json::array entries = given->is_array() ? given->get_array() : json::array();
        QSet<QString> seen;
        for (const json::value &value : entries) {
            const json::object empty;
            const json::object &entry = value.is_object() ? value.get_object() : empty;
            const QString groupId = textAt(entry, "group_id");
            if (!has(entry, "group_id") || seen.contains(groupId))
                request.badRequest(QStringLiteral("Duplicate group in attach-set"));
            seen.insert(groupId);
            const MockRow group = groups().find(groupId);
            if (!group || textAt(*group, "org_id") != textAt(item, "org_id"))
                request.badRequest(QStringLiteral(
                    "One or more modifier groups do not exist in this organization"));
        }
        const MockRow own = optionsGroup(itemId);
        const QString ownId = own ? textAt(*own, "id") : QString();
        std::vector<json::object> fresh;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const json::object &entry = entries[i].get_object();
            const QString groupId = textAt(entry, "group_id");
            if (own && groupId == ownId)
                continue;
            const MockRow group = groups().find(groupId);
            const MockRow link = links().firstWhere([&](const json::object &row) {
                return textAt(row, "menu_item_id") == itemId && textAt(row, "group_id") == groupId;
            });
            if (boolAt(*group, "is_item_options") && !link)
                request.badRequest(QLatin1Char('"') + textAt(*group, "name")
                                   + QStringLiteral("\" is another item's own options, not a group "
                                                    "that can be attached"));
            if (const json::value *ids = entry.if_contains("included_option_ids");
                ids && ids->is_array()) {
                QSet<QString> optionIds;
                for (const json::value &option : optionsOf(*group)) {
                    if (option.is_object())
                        optionIds.insert(textAt(option.get_object(), "id"));
                }
                for (const json::value &id : ids->get_array()) {
                    if (!id.is_string() || !optionIds.contains(mockValueText(id)))
                        request.badRequest(
                            QStringLiteral("included_option_ids must be options of the group"));
                }
            }
            const std::optional<qint64> min = wholeNumber(entry.if_contains("min_override"));
            const std::optional<qint64> max = wholeNumber(entry.if_contains("max_override"));
            const json::value *required = entry.if_contains("is_required_override");
            const json::value *ids = entry.if_contains("included_option_ids");
            fresh.push_back(json::object{
                {"id",
                 link ? link->at("id")
                      : json::value(jsonString(m_db.newId(QStringLiteral("item_group_links"))))},
                {"menu_item_id", jsonString(itemId)},
                {"group_id", jsonString(groupId)},
                {"sort", wholeNumber(entry.if_contains("sort")).value_or(static_cast<qint64>(i))},
                {"min_override", min ? json::value(*min) : json::value(nullptr)},
                {"max_override", max ? json::value(*max) : json::value(nullptr)},
                {"is_required_override",
                 required && required->is_bool() ? *required : json::value(nullptr)},
                {"included_option_ids", ids && ids->is_array() ? *ids : json::value(nullptr)}});
        }
        links().removeWhere([&](const json::object &row) {
            return textAt(row, "menu_item_id") == itemId
                   && (!own || textAt(row, "group_id") != ownId);
        });
        for (const json::object &row : fresh)
            links().insert(row, false);
        bumpRevision();
        return MockResponse::ok(studio(item));
    }

    static std::optional<QString> trimmedText(const json::object &entry, std::string_view key)
    {
        const std::optional<QString> text = optTextAt(entry, key);
        if (!text || text->trimmed().isEmpty())
            return std::nullopt;
        return text->trimmed();
    }

    MockResponse putSteps(const MockRequest &request)
    {
        request.requireCap("recipes.edit");
        json::object &item = liveItem(request, QStringLiteral("menu_item_id"));
        const QString itemId = textAt(item, "id");
        const json::object body = request.json();
        json::array entries;
        if (const json::value *given = body.if_contains("steps"); given && given->is_array())
            entries = given->get_array();
        if (entries.size() > 40)
            request.badRequest(QStringLiteral("At most 40 steps"));
        MockTable &presets = m_db.table(QStringLiteral("recipe_step_presets"));
        std::vector<json::object> rows;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const int n = static_cast<int>(i) + 1;
            const json::object empty;
            const json::object &entry = entries[i].is_object() ? entries[i].get_object() : empty;
            const std::optional<QString> note = trimmedText(entry, "note");
            const std::optional<QString> noteAr = trimmedText(entry, "note_ar");
            if ((note && note->size() > 280) || (noteAr && noteAr->size() > 280))
                request.badRequest(QStringLiteral("Step %1's note is too long").arg(n));
            const json::value kind = valueAt(entry, "kind");
            json::object step;
            if (kind == json::value("preset")) {
                const std::optional<QString> slug = trimmedText(entry, "preset_slug");
                if (!slug)
                    request.badRequest(QStringLiteral("Step %1 needs a preset").arg(n));
                const MockRow preset = presets.find(*slug);
                if (!preset || valueAt(*preset, "is_active") == json::value(false))
                    request.badRequest(
                        QStringLiteral("Step %1: no such step '%2'").arg(n).arg(*slug));
                step = json::object{{"kind", "preset"},
                                    {"preset_slug", jsonString(*slug)},
                                    {"name", nullptr},
                                    {"name_ar", nullptr}};
            } else if (kind == json::value("custom")) {
                const std::optional<QString> title = trimmedText(entry, "title");
                const std::optional<QString> titleAr = trimmedText(entry, "title_ar");
                if (!title && !titleAr)
                    request.badRequest(QStringLiteral("Step %1 needs a name").arg(n));
                if ((title && title->size() > 120) || (titleAr && titleAr->size() > 120))
                    request.badRequest(QStringLiteral("Step %1's name is too long").arg(n));
                step = json::object{{"kind", "custom"},
                                    {"preset_slug", nullptr},
                                    {"name", jsonString(title ? *title : *titleAr)},
                                    {"name_ar", jsonString(titleAr ? *titleAr : *title)}};
            } else {
                request.badRequest(
                    QStringLiteral("Step %1: unknown kind '%2'")
                        .arg(n)
                        .arg(kind.is_null() ? QStringLiteral("null") : mockValueText(kind)));
            }
            step["note"] = nullable(note);
            step["note_ar"] = nullable(noteAr);
            json::object row{{"id", jsonString(m_db.newId(QStringLiteral("recipe_steps")))},
                             {"menu_item_id", jsonString(itemId)},
                             {"position", n}};
            for (const auto &field : step)
                row[field.key()] = field.value();
            rows.push_back(std::move(row));
        }
        MockTable &table = m_db.table(QStringLiteral("recipe_steps"));
        table.removeWhere(
            [&](const json::object &row) { return textAt(row, "menu_item_id") == itemId; });
        for (const json::object &row : rows)
            table.insert(row, false);
        return MockResponse::ok(steps(itemId));
    }

    MockResponse putMeal(const MockRequest &request)
    {
        request.requireCap("menu.combos.edit");
        const MockRow item = items().find(request.param(QStringLiteral("id")));
        if (!item || textAt(*item, "org_id") != request.orgId() || !isLive(*item))
            request.notFound(kItemMissing);
        const json::object body = request.json();
        const std::optional<QString> comboId = optTextAt(body, "combo_id");
        const std::optional<QString> slotId = optTextAt(body, "slot_id");
        auto refuse = [&](const char *message) {
            request.fail(MockResponse::badRequest(QString::fromUtf8(message),
                                                  QStringLiteral("MEAL_TARGET_INVALID")));
        };
        if (comboId.has_value() != slotId.has_value())
            refuse("Give both the combo and its slot, or neither.");
        if (comboId) {
            if (has(*item, "kind") && textAt(*item, "kind") != QLatin1String("item"))
                refuse("Only an item can be made a meal.");
            const MockRow combo = items().find(*comboId);
            const json::array comboSlots = slotsOf(*comboId);
            const json::object *slot = nullptr;
            for (const json::value &entry : comboSlots) {
                if (entry.is_object() && textAt(entry.get_object(), "id") == *slotId) {
                    slot = &entry.get_object();
                    break;
                }
            }
            if (!combo || textAt(*combo, "kind") != QLatin1String("combo") || !isLive(*combo)
                || textAt(*combo, "org_id") != textAt(*item, "org_id") || !slot)
                refuse("That combo has no slot for this item.");
            bool offered = false;
            if (const json::value *choices = slot->if_contains("choices");
                choices && choices->is_array()) {
                for (const json::value &choice : choices->get_array()) {
                    if (!choice.is_object())
                        continue;
                    const json::object &c = choice.get_object();
                    offered = offered
                              || (has(c, "menu_item_id")
                                      ? textAt(c, "menu_item_id") == textAt(*item, "id")
                                      : has(c, "category_id")
                                            && textAt(c, "category_id")
                                                   == textAt(*item, "category_id"));
                }
            }
            if (!offered)
                refuse("That combo has no slot for this item.");
            (*item)["meal"] = json::object{{"combo_id", jsonString(*comboId)},
                                           {"slot_id", jsonString(*slotId)}};
        } else {
            (*item)["meal"] = nullptr;
        }
        bumpRevision();
        return MockResponse::empty();
    }

    MockResponse patchIngredient(const MockRequest &request)
    {
        request.requireCap("inventory.adjust");
        const QString org = request.param(QStringLiteral("org_id"));
        request.requireSameOrg(org);
        const MockRow ingredient = m_db.table(QStringLiteral("org_ingredients"))
                                       .find(request.param(QStringLiteral("id")));
        if (!ingredient || textAt(*ingredient, "org_id") != org)
            request.notFound(QStringLiteral("Ingredient not found"));
        const json::object body = request.json();
        if (const json::value *cost = body.if_contains("cost_per_unit");
            cost && cost->is_number() && cost->to_number<double>() < 0)
            request.badRequest(QStringLiteral("cost_per_unit must be zero or more"));
        for (const char *key : {"name", "unit", "is_active", "cost_per_unit"}) {
            if (body.contains(key))
                (*ingredient)[key] = body.at(key);
        }
        (*ingredient)["updated_at"] = jsonString(m_db.nowIso());
        return MockResponse::ok(*ingredient);
    }

    QString slugOf(const QString &ingredientId)
    {
        const MockRow ingredient
            = ingredientId.isEmpty() ? nullptr : m_data.ingredient(ingredientId);
        return ingredient ? textAt(*ingredient, "category_slug") : QString();
    }

    static std::optional<QString> swapSlugOf(const json::object &group)
    {
        if (textAt(group, "effect") == QLatin1String("swaps") && has(group, "swap_category_slug"))
            return textAt(group, "swap_category_slug");
        const QString type = textAt(group, "legacy_addon_type");
        if (type == QLatin1String("milk_type"))
            return QStringLiteral("milk");
        if (type == QLatin1String("coffee_type"))
            return QStringLiteral("coffee_bean");
        return std::nullopt;
    }

    bool isPackaging(const QString &ingredientId)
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

    MockResponse preview(const MockRequest &request)
    {
        request.requireCap("menu.items.read");
        json::object &item = liveItem(request);
        const QString itemId = textAt(item, "id");
        const json::object body = request.json();
        const qint64 quantity
            = std::clamp<qint64>(wholeNumber(body.if_contains("quantity")).value_or(1), 1, 999);
        const bool dineIn = textAt(body, "service_mode") == QLatin1String("dine_in");
        MockRows active;
        for (const MockRow &size : m_data.sizesOf(itemId)) {
            if (valueAt(*size, "is_active") != json::value(false))
                active.push_back(size);
        }
        MockRow chosen;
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
        const qint64 basePrice = chosen ? CatalogMenuData::priceOf(*chosen, item)
                                        : optIntAt(item, "base_price").value_or(0);
        const MockRows recipe = chosen ? m_data.linesOf(textAt(*chosen, "id")) : MockRows{};

        // Offers and each swap group's default.
        struct Offer
        {
            json::object option;
            const json::object *group;
        };
        std::map<QString, Offer> offered;
        json::object defaults;
        json::array warnings;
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
            const bool all = isOwn || !has(*link, "included_option_ids");
            const QStringList included = textsAt(*link, "included_option_ids");
            auto passes = [&](const json::object &option) {
                return boolAt(option, "is_active")
                       && (all || included.contains(textAt(option, "id")));
            };
            for (const json::value &value : optionsOf(*group)) {
                if (value.is_object() && passes(value.get_object()))
                    offered[textAt(value.get_object(), "id")]
                        = Offer{value.get_object(), group.get()};
            }
            const std::optional<QString> slug = swapSlugOf(*group);
            if (isOwn || !slug)
                continue;
            const auto target
                = std::find_if(recipe.begin(), recipe.end(), [&](const MockRow &line) {
                      return slugOf(textAt(*line, "ingredient_id")) == *slug;
                  });
            if (target == recipe.end()) {
                warnings.push_back(json::object{
                    {"rule", "F4"},
                    {"message", jsonString(QStringLiteral("\"%1\" swaps the drink's %2 but this "
                                                          "recipe has no %2 line: no swap, no "
                                                          "default, full option price charged")
                                               .arg(textAt(*group, "name"), *slug))}});
                continue;
            }
            const QString targetIngredient = textAt(**target, "ingredient_id");
            for (const json::value &value : optionsOf(*group)) {
                if (!value.is_object() || !passes(value.get_object()))
                    continue;
                const json::object &option = value.get_object();
                bool matches = textAt(option, "replaces_ingredient_id") == targetIngredient;
                if (const json::value *r = option.if_contains("recipe"); r && r->is_array()) {
                    for (const json::value &line : r->get_array())
                        matches = matches
                                  || (line.is_object()
                                      && textAt(line.get_object(), "ingredient_id")
                                             == targetIngredient);
                }
                if (matches) {
                    defaults[jsonString(textAt(*group, "id"))] = jsonString(textAt(option, "id"));
                    break;
                }
            }
        }

        // Picked options.
        json::array priceLines;
        std::map<QString, json::object> swaps; // slug → the swapping recipe line
        std::vector<json::object> optionLines;
        qint64 deltas = 0;
        for (const QString &id : textsAt(body, "option_ids")) {
            const auto found = offered.find(id);
            if (found == offered.end())
                request.badRequest(QStringLiteral("Option %1 is not offered on this item").arg(id));
            const json::object &option = found->second.option;
            const json::object &group = *found->second.group;
            const std::optional<QString> slug = swapSlugOf(group);
            const QString groupId = textAt(group, "id");
            const json::value *fallbackId = defaults.if_contains(groupId.toStdString());
            json::array optionRecipe;
            if (const json::value *r = option.if_contains("recipe"); r && r->is_array())
                optionRecipe = r->get_array();
            const qint64 price = intAt(option, "price");
            if (!slug || !fallbackId) {
                deltas += price;
                priceLines.push_back(
                    json::object{{"option_id", jsonString(id)},
                                 {"name", valueAt(option, "name")},
                                 {"price_delta", price},
                                 {"reason", optionRecipe.empty() ? "none" : "adds"}});
                for (const json::value &line : optionRecipe) {
                    if (line.is_object())
                        optionLines.push_back(line.get_object());
                }
                continue;
            }
            const json::object &fallback = offered.at(mockValueText(*fallbackId)).option;
            const qint64 delta = price - intAt(fallback, "price");
            deltas += delta;
            priceLines.push_back(json::object{
                {"option_id", jsonString(id)},
                {"name", valueAt(option, "name")},
                {"price_delta", delta},
                {"reason", jsonString(QStringLiteral("swap over ") + textAt(fallback, "name"))}});
            if (id != textAt(fallback, "id") && !optionRecipe.empty()
                && optionRecipe[0].is_object())
                swaps[*slug] = optionRecipe[0].get_object();
        }

        // Deductions.
        json::array deductions;
        std::optional<double> costTotal;
        bool costMissing = false;
        auto add = [&](const json::object &line, const char *source,
                       std::optional<QString> ingredientId, const json::value &note) {
            const QString id = ingredientId.value_or(textAt(line, "ingredient_id"));
            const bool packaging = isPackaging(id);
            const bool skipped = dineIn && packaging;
            const double amount = state::jsNumber(mockValueText(valueAt(line, "quantity")))
                                  * static_cast<double>(quantity);
            deductions.push_back(
                json::object{{"ingredient_id", jsonString(id)},
                             {"name", jsonString(m_data.ingredientName(id))},
                             {"category_slug", jsonString(slugOf(id))},
                             {"quantity", amount},
                             {"unit", valueAt(line, "unit")},
                             {"source", packaging ? "packaging" : source},
                             {"note", skipped ? json::value("skipped on dine-in") : note},
                             {"skipped", skipped}});
            if (skipped)
                return;
            const MockRow ingredient = m_data.ingredient(id);
            const json::value *cost
                = ingredient ? ingredient->if_contains("cost_per_unit") : nullptr;
            if (!cost || !cost->is_number() || !std::isfinite(amount)) {
                costMissing = true;
                return;
            }
            costTotal = costTotal.value_or(0) + cost->to_number<double>() * amount;
        };
        for (const MockRow &line : recipe) {
            const QString ownIngredient = textAt(*line, "ingredient_id");
            const auto swap = swaps.find(slugOf(ownIngredient));
            if (swap != swaps.end()) {
                const QString name = m_data.ingredientName(ownIngredient);
                add(*line, "swap", textAt(swap->second, "ingredient_id"),
                    name.isEmpty()
                        ? json::value(nullptr)
                        : json::value(jsonString(QStringLiteral("swapped from ") + name)));
            } else {
                add(*line, "recipe", std::nullopt, nullptr);
            }
        }
        for (const json::object &line : optionLines)
            add(line, "option", std::nullopt, nullptr);

        const qint64 total = quantity * (basePrice + deltas);
        const qint64 cost = state::jsRound(costTotal.value_or(0));
        const json::value margin = costMissing || total <= 0
                                       ? json::value(nullptr)
                                       : json::value(double(total - cost) / double(total));
        return MockResponse::ok(json::object{
            {"size_label", chosen ? valueAt(*chosen, "label") : json::value(nullptr)},
            {"quantity", quantity},
            {"price", json::object{{"base", basePrice}, {"options", priceLines}, {"total", total}}},
            {"deductions", std::move(deductions)},
            {"cost",
             json::object{{"total", cost}, {"cost_missing", costMissing}, {"margin_pct", margin}}},
            {"warnings", std::move(warnings)},
            {"defaults", std::move(defaults)}});
    }

    MockResponse stepPresets(const MockRequest &request)
    {
        request.requireCap("recipes.read");
        MockRows rows
            = m_db.table(QStringLiteral("recipe_step_presets")).where([](const json::object &row) {
                  return valueAt(row, "is_active") != json::value(false);
              });
        sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
            return compareJson(a->if_contains("sort_order"), b->if_contains("sort_order")) < 0;
        });
        return MockResponse::ok(jsonArrayOf(rows));
    }

    MockResponse stepAnimation(const MockRequest &request)
    {
        const QString slug = request.param(QStringLiteral("slug"));
        if (!m_db.table(QStringLiteral("recipe_step_presets")).find(slug))
            request.notFound(QStringLiteral("Step animation not found"));
        const std::string text = json::serialize(stepAnimationJson(slug));
        MockResponse response
            = MockResponse::bytes(QByteArray(text.data(), qsizetype(text.size())));
        response.headers.insert(QStringLiteral("content-type"), QStringLiteral("application/json"));
        return response;
    }

    MockResponse itemSteps(const MockRequest &request)
    {
        request.requireCap("recipes.read");
        return MockResponse::ok(
            steps(textAt(liveItem(request, QStringLiteral("menu_item_id")), "id")));
    }

    QString fingerprint(const QString &itemId, const QStringList &labels)
    {
        QStringList entries;
        for (const MockRow &size : m_data.sizesOf(itemId)) {
            const QString label = textAt(*size, "label");
            if (!labels.contains(label))
                continue;
            for (const MockRow &line : m_data.linesOf(textAt(*size, "id"))) {
                const double q = state::jsNumber(textAt(*line, "quantity"));
                entries << label + QLatin1Char('|') + textAt(*line, "ingredient_id")
                               + QLatin1Char('|') + state::jsNumberText(q) + QLatin1Char('|')
                               + textAt(*line, "unit");
            }
        }
        return entries.join(QLatin1Char(','));
    }

    json::object linkInfo(const json::object &item)
    {
        const QString id = textAt(item, "id");
        const MockRow source = has(item, "recipe_source_item_id")
                                   ? items().find(textAt(item, "recipe_source_item_id"))
                                   : nullptr;
        json::value inSync = nullptr;
        if (source) {
            QStringList labels;
            for (const MockRow &size : m_data.sizesOf(id))
                labels << textAt(*size, "label");
            inSync = fingerprint(id, labels) == fingerprint(textAt(*source, "id"), labels);
        }
        return json::object{
            {"menu_item_id", jsonString(id)},
            {"recipe_source_item_id", valueAt(item, "recipe_source_item_id")},
            {"recipe_source_item_name", source ? valueAt(*source, "name") : json::value(nullptr)},
            {"linked_copy_ids", jsonTexts(copiesOf(id))},
            {"in_sync", inSync}};
    }

    MockResponse getRecipeLink(const MockRequest &request)
    {
        request.requireCap("menu.items.read");
        return MockResponse::ok(linkInfo(liveItem(request)));
    }

    MockResponse deleteRecipeLink(const MockRequest &request)
    {
        request.requireCap("menu.items.edit");
        json::object &item = liveItem(request);
        if (has(item, "recipe_source_item_id")) {
            item["recipe_source_item_id"] = nullptr;
            const QString id = textAt(item, "id");
            for (const MockRow &line : lines().rows()) {
                if (textAt(*line, "menu_item_id") == id
                    && textAt(*line, "source") == QLatin1String("linked"))
                    (*line)["source"] = "own";
            }
            bumpRevision();
        }
        return MockResponse::ok(linkInfo(item));
    }

    json::object menuItemFull(const json::object &item)
    {
        const QString id = textAt(item, "id");
        json::array all, named;
        for (const MockRow &size : m_data.sizesOf(id)) {
            const json::value *active = size->if_contains("is_active");
            const json::value *price = size->if_contains("price_override");
            json::object entry{
                {"id", valueAt(*size, "id")},
                {"menu_item_id", valueAt(*size, "menu_item_id")},
                {"label", valueAt(*size, "label")},
                {"price_override", price && !price->is_null() ? *price
                                   : has(item, "base_price")  ? item.at("base_price")
                                                              : json::value(0)},
                {"is_active", active && !active->is_null() ? *active : json::value(true)}};
            if (textAt(*size, "label") != QLatin1String("one_size"))
                named.push_back(entry);
            all.push_back(std::move(entry));
        }
        json::object out = item;
        out["sizes"] = std::move(named);
        out["all_sizes"] = std::move(all);
        for (const char *key : {"addon_slots", "allowed_addon_ids", "optional_fields", "recipes"})
            out[key] = json::array();
        out["recipe_steps"] = steps(id);
        return out;
    }

    MockResponse itemList(const MockRequest &request)
    {
        request.requireCap("menu.items.read");
        const QString org = request.q(QStringLiteral("org_id")).value_or(request.orgId());
        request.requireSameOrg(org);
        MockRowQuery query;
        query.filters["org_id"] = jsonString(org);
        query.filters["category_id"] = nullable(request.q(QStringLiteral("category_id")));
        query.where = [](const json::object &row) { return isLive(row); };
        query.sort = QStringLiteral("name");
        const bool full = request.qBool(QStringLiteral("full")).value_or(false);
        json::array out;
        for (const MockRow &row : items().query(query))
            out.push_back(full ? json::value(menuItemFull(*row)) : json::value(*row));
        return MockResponse::ok(out);
    }

    json::array slotsOf(const QString &comboId)
    {
        const MockRow spec = m_db.table(QStringLiteral("combo_specs")).find(comboId);
        const json::value *comboSlots = spec ? spec->if_contains("slots") : nullptr;
        return comboSlots && comboSlots->is_array() ? comboSlots->get_array() : json::array();
    }

    json::object comboSummary(const json::object &combo)
    {
        const json::array comboSlots = slotsOf(textAt(combo, "id"));
        const bool fixed
            = std::all_of(comboSlots.begin(), comboSlots.end(), [](const json::value &slot) {
                  const json::value *choices
                      = slot.is_object() ? slot.get_object().if_contains("choices") : nullptr;
                  return !choices || !choices->is_array() || choices->get_array().size() < 2;
              });
        const json::value translations = valueAt(combo, "name_translations");
        return json::object{{"id", valueAt(combo, "id")},
                            {"name", valueAt(combo, "name")},
                            {"name_translations",
                             translations.is_null() ? json::value(json::object()) : translations},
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

    MockResponse listCombos(const MockRequest &request)
    {
        request.requireCap("menu.items.read");
        const QString org = request.orgId();
        MockRows rows = items().where([&](const json::object &row) {
            return textAt(row, "kind") == QLatin1String("combo") && isLive(row)
                   && textAt(row, "org_id") == org;
        });
        sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
            return compareJson(a->if_contains("name"), b->if_contains("name")) < 0;
        });
        const qint64 perPage
            = std::clamp<qint64>(request.qInt(QStringLiteral("per_page")).value_or(50), 1, 200);
        const qint64 page = std::max<qint64>(request.qInt(QStringLiteral("page")).value_or(1), 1);
        const qint64 total = static_cast<qint64>(rows.size());
        json::array data;
        for (qint64 i = (page - 1) * perPage; i < total && i < page * perPage; ++i)
            data.push_back(comboSummary(*rows[static_cast<std::size_t>(i)]));
        return MockResponse::ok(json::object{{"data", std::move(data)},
                                             {"page", page},
                                             {"per_page", perPage},
                                             {"total", total},
                                             {"total_pages", (total + perPage - 1) / perPage}});
    }

    MockResponse getCombo(const MockRequest &request)
    {
        request.requireCap("menu.items.read");
        const MockRow combo = items().find(request.param(QStringLiteral("id")));
        if (!combo || textAt(*combo, "kind") != QLatin1String("combo") || !isLive(*combo))
            request.notFound(QStringLiteral("Combo not found"));
        request.requireSameOrg(optTextAt(*combo, "org_id"));
        json::object out = comboSummary(*combo);
        const json::value descriptions = valueAt(*combo, "description_translations");
        const json::value price
            = has(*combo, "base_price") ? combo->at("base_price") : json::value(0);
        out["kind"] = "combo";
        out["description"] = valueAt(*combo, "description");
        out["description_translations"]
            = descriptions.is_null() ? json::value(json::object()) : descriptions;
        out["created_at"] = valueAt(*combo, "created_at");
        out["updated_at"] = valueAt(*combo, "updated_at");
        out["slots"] = slotsOf(textAt(*combo, "id"));
        out["windows"] = json::array();
        out["economics"] = json::object{{"price", price},      {"list_default", price},
                                        {"list_min", price},   {"list_max", price},
                                        {"saving_default", 0}, {"warnings", json::array()}};
        return MockResponse::ok(out);
    }

private:
    MockDb &m_db;
    std::shared_ptr<SellingRulesPort> m_rules;
    CatalogMenuData m_data;
    qint64 m_revision = 1;
};

} // namespace

void registerStudioMocks(MockServer &server, MockDb &db, std::shared_ptr<SellingRulesPort> rules)
{
    auto backend = std::make_shared<StudioBackend>(db, std::move(rules));
    auto handler = [backend](MockResponse (StudioBackend::*member)(const MockRequest &)) {
        return
            [backend, member](const MockRequest &request) { return ((*backend).*member)(request); };
    };
    server.onOperation("get_studio", handler(&StudioBackend::getStudio));
    server.onOperation("put_sizes", handler(&StudioBackend::putSizes));
    server.onOperation("put_size_recipe", handler(&StudioBackend::putSizeRecipe));
    server.onOperation("put_size_base", handler(&StudioBackend::putSizeBase));
    server.onOperation("put_modifier_groups", handler(&StudioBackend::putAttachments));
    server.onOperation("put_item_options", handler(&StudioBackend::putItemOptions));
    server.onOperation("list_step_presets", handler(&StudioBackend::stepPresets));
    // Not an operation of the service's interface: the studio's own animation files.
    server.on(QStringLiteral("GET"), QStringLiteral("/recipes/step-presets/{slug}/animation"),
              handler(&StudioBackend::stepAnimation));
    server.onOperation("list_recipe_steps", handler(&StudioBackend::itemSteps));
    server.onOperation("put_recipe_steps", handler(&StudioBackend::putSteps));
    server.onOperation("preview_menu_item", handler(&StudioBackend::preview));
    server.onOperation("get_recipe_link", handler(&StudioBackend::getRecipeLink));
    server.onOperation("delete_recipe_link", handler(&StudioBackend::deleteRecipeLink));
    // Answered only where no other registrar answers them.
    const struct
    {
        std::string_view operation;
        MockResponse (StudioBackend::*member)(const MockRequest &);
    } fallbacks[] = {
        {"list_menu_items", &StudioBackend::itemList},
        {"put_meal", &StudioBackend::putMeal},
        {"update_catalog_item", &StudioBackend::patchIngredient},
        {"list_combos", &StudioBackend::listCombos},
        {"get_combo", &StudioBackend::getCombo},
    };
    for (const auto &route : fallbacks)
        server.onOperation(route.operation, handler(route.member), MockRole::Fallback);
}

} // namespace velto::mock::menu
