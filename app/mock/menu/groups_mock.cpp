/*
 * Answers requests about modifier groups, their options and the option recipes, and reports which
 * menu items use a group. A group is one table row that holds its options as a JSON array, and an
 * option in turn holds its recipe lines; separate link rows tie groups to items. Handlers check
 * the capability, find the row and its organisation, validate the body and then edit the stored
 * JSON in place. The effect, swap category, legacy add-on type and selection limits of a group
 * depend on one another, so creating and patching both derive them together. Registration loads
 * the seed first when the server owns its data.
 */
#include "mock/menu/groups_mock.h"

#include "mock/menu/catalog_data.h"
#include "mock/menu/menu_rows.h"
#include "mock/response.h"
#include "mock/routes.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/selling/support.h"
#include "mock/server.h"
#include "state/ports/catalog.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace velto::mock::menu {

namespace json = boost::json;
using namespace selling;

namespace {

QString text(const char *value)
{
    return QString::fromUtf8(value);
}

// An empty optional equals neither text, so a group without a type is not a swap.
bool isSwapType(const std::optional<QString> &type)
{
    return type == QLatin1String("milk_type") || type == QLatin1String("coffee_type");
}

// The options whose rows seeded orders draw their add-on lines from: never removed.
const QSet<QString> &orderedOptions()
{
    // Built once, on first use. deleteGroup and deleteOption look ids up here and switch the row
    // off instead of erasing it when they find one.
    static const QSet<QString> ids = [] {
        QSet<QString> out;
        for (const char *option : {"full", "skimmed", "oat", "almond", "coconut", "lactose_free"})
            out.insert(MockSeed::optionId(u"milk", text(option)));
        for (const char *option : {"shot", "vanilla", "caramel", "hazelnut", "cream"})
            out.insert(MockSeed::optionId(u"extras", text(option)));
        return out;
    }();
    return ids;
}

// Both values must be objects, which is a precondition of get_object. sortOptions tests this
// before calling, and defaultOption collects only objects.
bool lessBySortThenName(const json::value &a, const json::value &b)
{
    const json::object &x = a.get_object(), &y = b.get_object();
    if (sortOf(x) != sortOf(y))
        return sortOf(x) < sortOf(y);
    return compareJson(x.if_contains("name"), y.if_contains("name")) < 0;
}

// Orders the options by sort, then name, keeping equal ones in their previous order. The array is
// rebuilt, so a reference or index to an option taken before this call must not be used after it.
void sortOptions(json::object &group)
{
    json::array &options = optionsOf(group);
    std::vector<json::value> sorted(options.begin(), options.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const json::value &a, const json::value &b) {
        return a.is_object() && b.is_object() && lessBySortThenName(a, b);
    });
    options = json::array(sorted.begin(), sorted.end());
}

// Limits a swapping group to one choice. Either the effect or a swap legacy type is enough to
// trigger it, and other groups stay untouched. It reads both from the group, so call it after
// those fields are written.
void forceSwapShape(json::object &group)
{
    if (textAt(group, "effect") != QLatin1String("swaps")
        && !isSwapType(optTextAt(group, "legacy_addon_type")))
        return;
    group["selection_type"] = "single";
    group["max_selections"] = 1;
    // The minimum is pulled into 0 to 1 to fit a maximum of 1: a stored 3 becomes 1, and -2
    // becomes 0.
    group["min_selections"] = std::clamp<qint64>(intAt(group, "min_selections"), 0, 1);
}

// Gives the ingredient category a group swaps, which usage needs to find an item's default option.
// A stored slug wins for a swapping group; otherwise the legacy type decides, which covers swap
// groups kept without a category. Empty means that no default is looked for.
std::optional<QString> swapSlug(const json::object &group)
{
    if (textAt(group, "effect") == QLatin1String("swaps") && has(group, "swap_category_slug"))
        return textAt(group, "swap_category_slug");
    const std::optional<QString> type = optTextAt(group, "legacy_addon_type");
    if (type == QLatin1String("milk_type"))
        return QStringLiteral("milk");
    if (type == QLatin1String("coffee_type"))
        return QStringLiteral("coffee_bean");
    return std::nullopt;
}

// The add-on type older tills are shown; `requested` is set when the request names the field
// (its value may be null).
std::optional<QString> deriveType(const MockRequest &request, const QString &effect,
                                  const std::optional<QString> &slug,
                                  const std::optional<std::optional<QString>> &requested,
                                  const std::optional<QString> &current)
{
    // A field that is absent and one that is null both leave asked empty. Only the non-swap path
    // below tells them apart, by testing requested itself.
    const std::optional<QString> asked = requested ? *requested : std::nullopt;
    if (effect == QLatin1String("swaps")) {
        std::optional<QString> mapped;
        if (slug == QLatin1String("milk"))
            mapped = QStringLiteral("milk_type");
        else if (slug == QLatin1String("coffee_bean"))
            mapped = QStringLiteral("coffee_type");
        // For milk and coffee_bean the category dictates the type, and the request may only repeat
        // it. Slug milk with nothing asked gives milk_type; slug milk with extra asked is refused.
        if (mapped) {
            if (asked && *asked != *mapped)
                request.badRequest(QStringLiteral("a group that swaps this category is presented "
                                                  "to old tills as '%1', not '%2'")
                                       .arg(*mapped, *asked));
            return mapped;
        }
        // Swapping some other category must not be presented as a milk or coffee swap.
        if (isSwapType(asked))
            request.badRequest(
                QStringLiteral("'%1' swaps milk / coffee beans; pick that category as the swap "
                               "target")
                    .arg(*asked));
        if (asked)
            return asked;
        // A swap type left from an earlier category no longer fits, so it is dropped: a group
        // moved from milk to another category goes from milk_type to extra, while any other
        // current type is kept.
        if (current && !isSwapType(current))
            return current;
        return QStringLiteral("extra");
    }
    // From here the effect is not swaps, so asking for milk_type or coffee_type contradicts it.
    if (isSwapType(asked))
        request.badRequest(
            QStringLiteral("'%1' groups swap an ingredient; set effect to 'swaps'").arg(*asked));
    // An explicit null is honoured here and clears the type, whereas in the swaps branch it falls
    // through to the current type or extra.
    if (requested)
        return *requested;
    // A group that stops swapping turns from milk_type or coffee_type into extra; other types, and
    // having none, carry over.
    if (isSwapType(current))
        return QStringLiteral("extra");
    return current;
}

class GroupsBackend
{
public:
    // m_data is built from the member m_rules, not from the parameter, because the parameter has
    // been moved from by then.
    GroupsBackend(MockDb &db, std::shared_ptr<CatalogPort> rules)
        : m_db(db)
        , m_rules(std::move(rules))
        , m_data(db, *m_rules)
    {}

    MockTable &groups() { return m_db.table(QStringLiteral("modifier_groups")); }
    MockTable &links() { return m_db.table(QStringLiteral("item_group_links")); }

    // Returns the stored row itself, so handlers that assign to the result change the table. The
    // row is dereferenced right after the missing-row branch, so this relies on notFound not
    // returning.
    json::object &group(const MockRequest &request)
    {
        const MockRow row = groups().find(request.param(QStringLiteral("gid")));
        if (!row)
            request.notFound(QStringLiteral("Modifier group not found"));
        request.requireSameOrg(optTextAt(*row, "org_id"));
        return *row;
    }

    // Locates an option inside its group. Options have no row of their own, so the group and
    // position are kept and option() looks the entry up afresh on each call. The index holds only
    // until the group's array is sorted or shortened.
    struct OptionRef
    {
        json::object *group;
        std::size_t index;
        json::object &option() const { return optionsOf(*group)[index].as_object(); }
    };

    // Searches the options of all groups for the id and takes the first match. The organisation is
    // checked only once the owning group is known, because the option itself is not asked for one.
    // There is no return after notFound, so the function depends on that call not returning.
    OptionRef option(const MockRequest &request)
    {
        const QString id = request.param(QStringLiteral("oid"));
        for (const MockRow &row : groups().rows()) {
            json::array &options = optionsOf(*row);
            for (std::size_t i = 0; i < options.size(); ++i) {
                if (options[i].is_object() && textAt(options[i].get_object(), "id") == id) {
                    request.requireSameOrg(optTextAt(*row, "org_id"));
                    return OptionRef{row.get(), i};
                }
            }
        }
        request.notFound(QStringLiteral("Modifier option not found"));
    }

    json::object &item(const MockRequest &request)
    {
        json::object &row
            = liveRow(m_db.table(QStringLiteral("menu_items")), request.param(QStringLiteral("id")),
                      QStringLiteral("Menu item not found"));
        request.requireSameOrg(optTextAt(row, "org_id"));
        return row;
    }

    // Turns a category id from a request into its slug, which is stored beside the id on the
    // group. An unknown id and one of another organisation get the same answer.
    QString categorySlug(const MockRequest &request, const QString &org, const json::value &id)
    {
        const QString key = id.is_string()
                                ? QString::fromUtf8(id.get_string().data(),
                                                    static_cast<qsizetype>(id.get_string().size()))
                                : mockValueText(id);
        const MockRow row = m_db.table(QStringLiteral("ingredient_categories")).find(key);
        if (!row || textAt(*row, "org_id") != org)
            request.badRequest(QStringLiteral("Swap category not found in this organization"));
        return textAt(*row, "slug");
    }

    // Absent and null pass, so a patch may leave the field out; createGroup tests for its presence
    // separately. A value that is not a string becomes empty text and is refused.
    static void checkSelection(const MockRequest &request, const json::value *value)
    {
        if (!value || value->is_null())
            return;
        const QString selection = value->is_string() ? mockValueText(*value) : QString();
        if (selection != QLatin1String("single") && selection != QLatin1String("multi"))
            request.badRequest(QStringLiteral("selection_type must be 'single' or 'multi'"));
    }

    static void checkEffect(const MockRequest &request, const QString &effect)
    {
        if (effect != QLatin1String("none") && effect != QLatin1String("adds")
            && effect != QLatin1String("swaps"))
            request.badRequest(QStringLiteral("effect must be 'none', 'adds' or 'swaps'"));
    }

    // The outer optional says whether the body names the field, the inner one whether it holds a
    // text. A null field therefore yields a filled outer optional around an empty inner one, which
    // deriveType reads as a request to clear the type.
    static std::optional<std::optional<QString>> requestedType(const json::object &body)
    {
        if (!body.contains("legacy_addon_type"))
            return std::nullopt;
        return optTextAt(body, "legacy_addon_type");
    }

    MockResponse createGroup(const MockRequest &request)
    {
        request.requireCap("menu.items.edit");
        const QString org = claimsOrg(request);
        const json::object body = request.json();
        if (!optTextAt(body, "name"))
            request.badRequest(QStringLiteral("Json deserialize error: missing field `name`"));
        if (!optTextAt(body, "selection_type"))
            request.badRequest(
                QStringLiteral("Json deserialize error: missing field `selection_type`"));
        checkSelection(request, body.if_contains("selection_type"));
        std::optional<QString> slug;
        // Known before the effect is examined, because the category must be present exactly when
        // the effect is swaps.
        const bool category = has(body, "swap_category_id");
        if (category)
            slug = categorySlug(request, org, body.at("swap_category_id"));
        std::optional<QString> type;
        const std::optional<QString> effect = optTextAt(body, "effect");
        if (effect) {
            checkEffect(request, *effect);
            if (*effect == QLatin1String("swaps") && !category)
                request.badRequest(QStringLiteral("effect 'swaps' needs swap_category_id"));
            if (*effect != QLatin1String("swaps") && category)
                request.badRequest(
                    QStringLiteral("swap_category_id is only valid with effect 'swaps'"));
            // The explicit wrapping marks the type as requested even when the body lacks it. With
            // no current type to fall back on, absent and null lead to the same result for a new
            // group.
            type = deriveType(
                request, *effect, slug,
                std::optional<std::optional<QString>>(optTextAt(body, "legacy_addon_type")),
                std::nullopt);
        } else {
            if (category)
                request.badRequest(
                    QStringLiteral("swap_category_id is only valid with effect 'swaps'"));
            // Without an effect the legacy type is stored as given and the effect becomes adds. A
            // milk_type sent this way still counts as a swap for forceSwapShape and swapSlug,
            // which also look at the type.
            type = optTextAt(body, "legacy_addon_type");
        }
        json::object row;
        row["id"] = jsonString(m_db.newId(QStringLiteral("modifier_groups")));
        row["org_id"] = jsonString(org);
        row["name"] = body.at("name");
        row["name_translations"]
            = has(body, "name_translations") ? body.at("name_translations") : json::object();
        row["selection_type"] = body.at("selection_type");
        row["min_selections"] = wholeNumber(body.if_contains("min_selections")).value_or(0);
        const std::optional<qint64> max = wholeNumber(body.if_contains("max_selections"));
        row["max_selections"] = max ? json::value(*max) : json::value(nullptr);
        const json::value *required = body.if_contains("is_required");
        // Only a JSON true makes the group required; a missing or non-boolean value gives false.
        row["is_required"] = required && required->is_bool() && required->get_bool();
        row["sort"] = wholeNumber(body.if_contains("sort")).value_or(0);
        row["is_active"] = true;
        row["legacy_addon_type"] = nullable(type);
        row["effect"] = jsonString(effect.value_or(QStringLiteral("adds")));
        row["swap_category_id"] = valueAt(body, "swap_category_id");
        row["swap_category_slug"] = nullable(slug);
        row["is_item_options"] = false;
        row["options"] = json::array();
        // The shape is forced on the stored row rather than on the local copy, so the table and
        // the answer agree: a swap group sent as multi comes back as single.
        json::object &stored = groups().insert(row, false);
        forceSwapShape(stored);
        return MockResponse::created(stored);
    }

    MockResponse patchGroup(const MockRequest &request)
    {
        request.requireCap("menu.items.edit");
        json::object &row = group(request);
        const json::object body = request.json();
        checkSelection(request, body.if_contains("selection_type"));
        // contains also accepts an explicit null, so clearing the category or the legacy type
        // recomputes the dependent fields too.
        const bool recompute = has(body, "effect") || body.contains("swap_category_id")
                               || body.contains("legacy_addon_type");
        // The four dependent fields are worked out in locals and written back at the end. The
        // refusals in the block below therefore happen before the row is touched, and without a
        // recompute the old values are simply written again.
        json::value effectValue = valueAt(row, "effect");
        json::value categoryValue = valueAt(row, "swap_category_id");
        json::value slugValue = valueAt(row, "swap_category_slug");
        json::value typeValue = valueAt(row, "legacy_addon_type");
        if (recompute) {
            const QString effect
                = has(body, "effect") ? textAt(body, "effect") : textAt(row, "effect");
            checkEffect(request, effect);
            const bool swaps = effect == QLatin1String("swaps");
            // A category named in the body wins. Otherwise a swapping group keeps its own and any
            // other effect drops it, so a patch from swaps to adds need not clear the category
            // itself.
            json::value category
                = body.contains("swap_category_id")
                      ? body.at("swap_category_id")
                      : (swaps ? valueAt(row, "swap_category_id") : json::value(nullptr));
            if (!swaps && !category.is_null())
                request.badRequest(
                    QStringLiteral("swap_category_id is only valid with effect 'swaps'"));
            std::optional<QString> slug;
            if (!category.is_null())
                slug = categorySlug(request, textAt(row, "org_id"), category);
            const std::optional<QString> current = optTextAt(row, "legacy_addon_type");
            std::optional<QString> type;
            // A swap without a category is accepted only when its legacy type is milk_type or
            // coffee_type, since swapSlug can still name the category from that. The stored slug
            // is then null.
            if (swaps && category.is_null()) {
                const std::optional<QString> candidate = body.contains("legacy_addon_type")
                                                             ? optTextAt(body, "legacy_addon_type")
                                                             : current;
                if (!isSwapType(candidate))
                    request.badRequest(QStringLiteral("effect 'swaps' needs swap_category_id"));
                type = candidate;
            } else {
                // The type held so far goes in as well, so that a change of effect or category can
                // keep it or replace it as deriveType decides.
                type = deriveType(request, effect, slug, requestedType(body), current);
            }
            effectValue = jsonString(effect);
            categoryValue = category;
            slugValue = nullable(slug);
            typeValue = nullable(type);
        }
        for (const char *key : {"name", "name_translations", "selection_type", "min_selections",
                                "is_required", "sort", "is_active"}) {
            if (!has(body, key))
                continue;
            // As a string_view the key is compared by its characters; comparing the bare pointers
            // would compare addresses.
            const std::string_view name(key);
            if (name == "min_selections" || name == "sort")
                row[key] = wholeNumber(body.if_contains(key)).value_or(0);
            else
                row[key] = body.at(key);
        }
        // Tested with contains because null is a meaningful value here: it replaces the stored
        // maximum. A value that wholeNumber cannot read ends up as null too.
        if (body.contains("max_selections")) {
            const std::optional<qint64> max = wholeNumber(body.if_contains("max_selections"));
            row["max_selections"] = max ? json::value(*max) : json::value(nullptr);
        }
        row["effect"] = effectValue;
        row["swap_category_id"] = categoryValue;
        row["swap_category_slug"] = slugValue;
        row["legacy_addon_type"] = typeValue;
        // Comes last because the loop may just have stored multi or a larger minimum, which a
        // swapping group must not keep.
        forceSwapShape(row);
        return MockResponse::ok(row);
    }

    // Removes the group outright only if no link names it and none of its options is in
    // orderedOptions; otherwise it is just made inactive, so links and seeded orders still find
    // it.
    MockResponse deleteGroup(const MockRequest &request)
    {
        request.requireCap("menu.items.edit");
        json::object &row = group(request);
        // Copied out first, since the reference to the row must not be relied on once the row has
        // been removed.
        const QString id = textAt(row, "id");
        // Any link counts, whether or not the item behind it is still live.
        const bool attached = static_cast<bool>(links().firstWhere(
            [&](const json::object &link) { return textAt(link, "group_id") == id; }));
        bool kept = attached;
        for (const json::value &option : optionsOf(row)) {
            if (option.is_object() && orderedOptions().contains(textAt(option.get_object(), "id")))
                kept = true;
        }
        if (kept)
            row["is_active"] = false;
        else
            groups().remove(id);
        return MockResponse::empty();
    }

    // Lets a body without a replaced ingredient through. A named one must exist, belong to the
    // group's organisation and be live, and createOption and patchOption both call this before
    // they write.
    void checkIngredient(const MockRequest &request, const json::object &group,
                         const json::object &body)
    {
        if (!has(body, "replaces_ingredient_id"))
            return;
        const MockRow ingredient = m_data.ingredient(textAt(body, "replaces_ingredient_id"));
        if (!ingredient || textAt(*ingredient, "org_id") != textAt(group, "org_id")
            || !isLive(*ingredient))
            request.badRequest(
                QStringLiteral("Ingredient not found in this organization's catalog"));
    }

    MockResponse createOption(const MockRequest &request)
    {
        request.requireCap("menu.items.edit");
        json::object &row = group(request);
        const json::object body = request.json();
        if (!optTextAt(body, "name"))
            request.badRequest(QStringLiteral("Json deserialize error: missing field `name`"));
        const std::optional<qint64> price = wholeNumber(body.if_contains("price"));
        if (!price)
            request.badRequest(QStringLiteral("Json deserialize error: missing field `price`"));
        checkIngredient(request, row, body);
        // A value that is not a boolean is not refused but gives the fallback, so a new option is
        // active and not the default unless the body says otherwise.
        auto boolOr = [&](const char *key, bool fallback) {
            const json::value *value = body.if_contains(key);
            return value && value->is_bool() ? value->get_bool() : fallback;
        };
        json::object option;
        const QString id = m_db.newId(QStringLiteral("modifier_options"));
        option["id"] = jsonString(id);
        option["name"] = body.at("name");
        option["name_translations"]
            = has(body, "name_translations") ? body.at("name_translations") : json::object();
        option["price"] = *price;
        option["is_default"] = boolOr("is_default", false);
        option["is_active"] = boolOr("is_active", true);
        // The sort of a new option is fixed at 0, so it lands by name among the options that also
        // have 0, and patchOption can move it later.
        option["sort"] = 0;
        option["replaces_ingredient_id"] = valueAt(body, "replaces_ingredient_id");
        option["recipe"] = json::array();
        // The array receives a copy, so the local option is still intact for the answer after the
        // sort has rebuilt the array.
        optionsOf(row).push_back(option);
        sortOptions(row);
        return MockResponse::created(option);
    }

    MockResponse patchOption(const MockRequest &request)
    {
        request.requireCap("menu.items.edit");
        const OptionRef ref = option(request);
        const json::object body = request.json();
        // Checked before the first assignment, so a refused ingredient leaves the option as it
        // was.
        checkIngredient(request, *ref.group, body);
        json::object &option = ref.option();
        for (const char *key : {"name", "name_translations", "is_default", "is_active"}) {
            if (has(body, key))
                option[key] = body.at(key);
        }
        // A missing or unreadable number keeps the stored value, unlike in patchGroup, where an
        // unreadable sort becomes 0.
        for (const char *key : {"price", "sort"}) {
            if (const std::optional<qint64> value = wholeNumber(body.if_contains(key)))
                option[key] = *value;
        }
        // An explicit null passes through here and clears the replaced ingredient.
        if (body.contains("replaces_ingredient_id"))
            option["replaces_ingredient_id"] = body.at("replaces_ingredient_id");
        // Copied before sorting, because sortOptions rebuilds the array and the reference option
        // would no longer be valid afterwards.
        const json::object answer = option;
        sortOptions(*ref.group);
        return MockResponse::ok(answer);
    }

    MockResponse deleteOption(const MockRequest &request)
    {
        request.requireCap("menu.items.edit");
        const OptionRef ref = option(request);
        json::object &option = ref.option();
        // An option that seeded orders draw on stays in the array with its id and is only switched
        // off.
        if (orderedOptions().contains(textAt(option, "id"))) {
            option["is_active"] = false;
        } else {
            json::array &options = optionsOf(*ref.group);
            // Erasing shifts the later options down by one, so ref must not be used after this.
            options.erase(options.begin() + static_cast<std::ptrdiff_t>(ref.index));
        }
        return MockResponse::empty();
    }

    // Converts through a factor to the smallest unit of the same kind: 0.25 kg to g is 0.25 * 1000
    // / 1 = 250, and 30 ml to l is 30 * 1 / 1000 = 0.03. Empty for a unit outside the table or for
    // two of different kinds, such as g to ml.
    static std::optional<double> convert(const QString &from, const QString &to, double value)
    {
        struct Unit
        {
            const char *name;
            // Units convert into each other only when this number is the same.
            int kind;
            double factor;
        };
        static const Unit units[]
            = {{"g", 0, 1}, {"kg", 0, 1000}, {"ml", 1, 1}, {"l", 1, 1000}, {"pcs", 2, 1}};
        const Unit *a = nullptr, *b = nullptr;
        for (const Unit &unit : units) {
            if (from == QLatin1String(unit.name))
                a = &unit;
            if (to == QLatin1String(unit.name))
                b = &unit;
        }
        if (!a || !b || a->kind != b->kind)
            return std::nullopt;
        return value * a->factor / b->factor;
    }

    // Replaces the whole recipe of an option. The lines are checked and built in a separate list
    // first, and the option is assigned only at the end, so one bad line leaves the old recipe in
    // place. An empty array empties the recipe.
    MockResponse putRecipe(const MockRequest &request)
    {
        request.requireCap("menu.items.edit");
        const OptionRef ref = option(request);
        const std::optional<json::value> &raw = request.body();
        if (!raw || !raw->is_array())
            request.badRequest(QStringLiteral("Json deserialize error: expected a sequence"));
        const QString org = textAt(*ref.group, "org_id");
        // The old lines are kept at hand to find the quantity a new line replaces.
        json::array current;
        if (const json::value *r = ref.option().if_contains("recipe"); r && r->is_array())
            current = r->get_array();
        std::vector<json::object> lines;
        QSet<QString> seen;
        for (const json::value &entry : raw->get_array()) {
            const json::object *line = entry.if_object();
            if (!line || !line->if_contains("ingredient_id")
                || !line->at("ingredient_id").is_string() || !line->if_contains("quantity")
                || !line->at("quantity").is_number() || !line->if_contains("unit")
                || !line->at("unit").is_string())
                request.badRequest(QStringLiteral("Json deserialize error: invalid recipe line"));
            const QString ingredientId = textAt(*line, "ingredient_id");
            const double quantity = line->at("quantity").to_number<double>();
            const QString unit = textAt(*line, "unit");
            std::optional<QString> label = optTextAt(*line, "size_label");
            // A label of blanks only is treated as no label, so both forms count as the same line
            // in the duplicate check.
            if (label) {
                *label = label->trimmed();
                if (label->isEmpty())
                    label.reset();
            }
            // An ingredient may appear once for each size label and once without one. The zero
            // character keeps id and label from running together, and the \x01 marker stands for a
            // missing label. Two unlabelled lines for one ingredient are refused, while one for
            // small and one for large pass.
            const QString key = ingredientId + QChar(0) + label.value_or(QStringLiteral("\x01"));
            if (seen.contains(key))
                request.badRequest(QStringLiteral("Duplicate ingredient in option recipe"));
            seen.insert(key);
            const MockRow ingredient = m_data.ingredient(ingredientId);
            if (!ingredient || textAt(*ingredient, "org_id") != org || !isLive(*ingredient))
                request.badRequest(
                    QStringLiteral("Linked ingredient not found in this organization's catalog"));
            const QString baseUnit = textAt(*ingredient, "unit");
            // Stays empty unless the old recipe has a numeric quantity for the same ingredient and
            // the same label. A line whose label changed therefore counts as new.
            std::optional<double> previous;
            for (const json::value &old : current) {
                if (old.is_object() && textAt(old.get_object(), "ingredient_id") == ingredientId
                    && optTextAt(old.get_object(), "size_label") == label) {
                    const json::value *q = old.get_object().if_contains("quantity");
                    if (q && q->is_number())
                        previous = q->to_number<double>();
                    break;
                }
            }
            std::optional<double> stored
                = m_data.storedOf(ingredientId, quantity, unit, baseUnit, previous);
            // When storedOf gives no result, the quantity is converted to the ingredient's base
            // unit and rounded to three decimals: 12.3456 g becomes floor(12345.6 + 0.5) / 1000 =
            // 12.346.
            if (!stored) {
                const std::optional<double> converted = convert(unit, baseUnit, quantity);
                if (!converted)
                    request.badRequest(
                        QStringLiteral("cannot convert %1 to %2").arg(unit, baseUnit));
                stored = std::floor(*converted * 1000 + 0.5) / 1000;
            }
            // A positive amount must not vanish in the rounding. On the conversion path 0.4 ml of
            // an ingredient kept in l gives 0.0004, which rounds to 0 and is refused; a quantity
            // given as 0 is allowed.
            if (quantity > 0 && !(*stored > 0))
                request.badRequest(
                    QStringLiteral("quantity %1 %2 is too small for base unit %3 (rounds to 0)")
                        .arg(mockValueText(line->at("quantity")), unit, baseUnit));
            const json::value storedValue = *stored;
            json::object out;
            out["ingredient_id"] = jsonString(ingredientId);
            out["ingredient_name"] = valueAt(*ingredient, "name");
            out["quantity"] = *stored;
            out["usable_quantity"] = m_data.usableOf(ingredientId, &storedValue);
            // The line is stored in the base unit, matching the converted quantity, so the unit
            // that was sent does not come back in the answer.
            out["unit"] = jsonString(baseUnit);
            out["size_label"] = nullable(label);
            lines.push_back(std::move(out));
        }
        // Lines without a size label come first, then the labels in order, and within a label the
        // ingredients by name.
        std::stable_sort(
            lines.begin(), lines.end(), [](const json::object &a, const json::object &b) {
                const bool la = has(a, "size_label"), lb = has(b, "size_label");
                if (la != lb)
                    return !la;
                const int c = compareJson(a.if_contains("size_label"), b.if_contains("size_label"));
                if (c != 0)
                    return c < 0;
                return compareJson(a.if_contains("ingredient_name"),
                                   b.if_contains("ingredient_name"))
                       < 0;
            });
        // Two arrays in the same order: the option keeps the full lines with name and usable
        // quantity, while the answer carries only four fields of each.
        json::array recipe, answer;
        for (const json::object &line : lines) {
            recipe.push_back(line);
            answer.push_back(json::object{{"ingredient_id", line.at("ingredient_id")},
                                          {"quantity", line.at("quantity")},
                                          {"unit", line.at("unit")},
                                          {"size_label", line.at("size_label")}});
        }
        ref.option()["recipe"] = std::move(recipe);
        return MockResponse::ok(answer);
    }

    // Finds the option that matches what the item already uses. It walks the active sizes and
    // their recipe lines, and the first ingredient of the swapped category that an active option
    // replaces or contains decides. If a size is made with oat milk, for instance, the option that
    // replaces oat milk is returned.
    std::optional<QString> defaultOption(const json::object &item, const json::array &offered,
                                         const QString &slug)
    {
        std::vector<json::value> candidates;
        for (const json::value &option : offered) {
            if (option.is_object() && boolAt(option.get_object(), "is_active"))
                candidates.push_back(option);
        }
        // Several options can match one ingredient, so the candidates are ordered and the lowest
        // sort, then name, wins. Only this copy is sorted; offered keeps its order.
        std::stable_sort(candidates.begin(), candidates.end(), lessBySortThenName);
        for (const MockRow &size : m_data.sizesOf(textAt(item, "id"))) {
            if (!boolAt(*size, "is_active"))
                continue;
            for (const MockRow &line : m_data.linesOf(textAt(*size, "id"))) {
                const QString ingredientId = textAt(*line, "ingredient_id");
                const MockRow ingredient = m_data.ingredient(ingredientId);
                if (!ingredient || textAt(*ingredient, "category_slug") != slug)
                    continue;
                for (const json::value &candidate : candidates) {
                    const json::object &option = candidate.get_object();
                    bool matches = textAt(option, "replaces_ingredient_id") == ingredientId;
                    if (const json::value *r = option.if_contains("recipe"); r && r->is_array()) {
                        for (const json::value &l : r->get_array())
                            matches
                                = matches
                                  || (l.is_object()
                                      && textAt(l.get_object(), "ingredient_id") == ingredientId);
                    }
                    if (matches)
                        return textAt(option, "id");
                }
            }
        }
        // No active size uses a matching ingredient, and usage then reports a null default.
        return std::nullopt;
    }

    MockResponse usage(const MockRequest &request)
    {
        request.requireCap("menu.items.read");
        json::object &row = group(request);
        const QString id = textAt(row, "id");
        const std::optional<QString> slug = swapSlug(row);
        MockTable &items = m_db.table(QStringLiteral("menu_items"));
        MockTable &categories = m_db.table(QStringLiteral("categories"));
        MockRows entries;
        for (const MockRow &link : links().rows()) {
            if (textAt(*link, "group_id") != id)
                continue;
            const MockRow item = items.find(textAt(*link, "menu_item_id"));
            // A link can outlast its item, so links to missing or deleted items are passed over.
            if (!item || !isLive(*item))
                continue;
            // A link without its own list of options offers all options of the group; otherwise
            // only the listed ids are offered.
            const bool all = !has(*link, "included_option_ids");
            const QStringList included = textsAt(*link, "included_option_ids");
            json::array offered;
            std::int64_t activeCount = 0;
            for (const json::value &option : optionsOf(row)) {
                if (!option.is_object()
                    || !(all || included.contains(textAt(option.get_object(), "id"))))
                    continue;
                offered.push_back(option);
                // offered holds inactive options as well, but the count reported to the client
                // takes only active ones. With four offered and one switched off it is 3.
                activeCount += boolAt(option.get_object(), "is_active") ? 1 : 0;
            }
            // A value set on the link overrides the group's own for this item alone.
            auto either = [&](const char *own, const char *fallback) {
                return has(*link, own) ? link->at(own) : valueAt(row, fallback);
            };
            const MockRow category = has(*item, "category_id")
                                         ? categories.find(textAt(*item, "category_id"))
                                         : nullptr;
            // Without a swapped category there is no ingredient to match, so the search is skipped
            // and the default is null.
            const std::optional<QString> fallback
                = slug ? defaultOption(*item, offered, *slug) : std::nullopt;
            auto entry = std::make_shared<json::object>();
            (*entry)["item_id"] = valueAt(*item, "id");
            (*entry)["item_name"] = valueAt(*item, "name");
            (*entry)["item_is_active"] = valueAt(*item, "is_active");
            (*entry)["category_id"] = valueAt(*item, "category_id");
            (*entry)["category_name"]
                = category ? valueAt(*category, "name") : json::value(nullptr);
            (*entry)["is_required"] = either("is_required_override", "is_required");
            (*entry)["min_selections"] = either("min_override", "min_selections");
            (*entry)["max_selections"] = either("max_override", "max_selections");
            (*entry)["legacy_origin"] = nullptr;
            (*entry)["included_option_ids"] = valueAt(*link, "included_option_ids");
            (*entry)["included_option_count"] = activeCount;
            (*entry)["default_option_id"] = nullable(fallback);
            (*entry)["warnings"] = json::array();
            entries.push_back(std::move(entry));
        }
        // The item id breaks ties between items of the same name, so the result does not depend on
        // the order of the links.
        sortRowsStably(entries, [](const MockRow &a, const MockRow &b) {
            const int c = compareJson(a->if_contains("item_name"), b->if_contains("item_name"));
            if (c != 0)
                return c < 0;
            return compareJson(a->if_contains("item_id"), b->if_contains("item_id")) < 0;
        });
        return MockResponse::ok(jsonArrayOf(entries));
    }

private:
    MockDb &m_db;
    // Must stay declared before m_data: members are initialised in declaration order, and m_data
    // is built from *m_rules.
    std::shared_ptr<CatalogPort> m_rules;
    CatalogMenuData m_data;
};

} // namespace

void registerGroupsMocks(const MockRoutes &server, MockDb &db,
                         std::shared_ptr<state::CatalogPort> rules)
{
    // The seed runs before the handlers exist and while rules still holds the port, since the next
    // statement moves it into the backend.
    if (server.own())
        GroupsSeed::loadInto(db, *rules);
    auto backend = std::make_shared<GroupsBackend>(db, std::move(rules));
    // Wraps a member function as a request handler. The wrapper holds its own share of the
    // backend, which therefore outlives this function.
    auto handler = [backend](MockResponse (GroupsBackend::*member)(const MockRequest &)) {
        return
            [backend, member](const MockRequest &request) { return ((*backend).*member)(request); };
    };
    // The item list, the full item, the studio view and the attachments of an item are the items'
    // and the studio's own answers, which the catalogue registers first: no second form of them.
    server.onOperation("get_group_usage", handler(&GroupsBackend::usage));
    server.onOperation("create_group", handler(&GroupsBackend::createGroup));
    server.onOperation("patch_group", handler(&GroupsBackend::patchGroup));
    server.onOperation("delete_group", handler(&GroupsBackend::deleteGroup));
    server.onOperation("create_option", handler(&GroupsBackend::createOption));
    server.onOperation("patch_option", handler(&GroupsBackend::patchOption));
    server.onOperation("delete_option", handler(&GroupsBackend::deleteOption));
    server.onOperation("put_option_recipe", handler(&GroupsBackend::putRecipe));
}

} // namespace velto::mock::menu
