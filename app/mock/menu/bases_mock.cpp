/*
 * Answers the recipe-base and packaging-rule operations from the mock tables, with
 * registerBasesMocks binding each operation name to a handler on one shared BasesBackend. A
 * handler checks the caller's capability, finds the organization or the row, validates the body
 * and only then writes. Both kinds of line go through normalize, which stores quantities in the
 * ingredient's own unit. Changing a base rebuilds the items whose sizes point to it and raises the
 * organization's catalog revision; editing a rule touches only the rule's row, and applyRules is
 * the step that raises the revision for rules.
 */
#include "mock/menu/handlers.h"

#include "mock/menu/catalog_data.h"
#include "mock/menu/menu_rows.h"
#include "mock/menu/shared_mock.h"
#include "mock/response.h"
#include "mock/routes.h"
#include "mock/selling/support.h"
#include "mock/server.h"
#include "state/format/menu_text.h"

#include <QSet>

#include <cmath>
#include <optional>
#include <vector>

namespace velto::mock::menu {

namespace json = boost::json;
using namespace selling;

namespace {

// The factor says how many of the family's smallest unit (g, ml or pcs) one of this unit holds, so
// two units can be converted through their factors only when their families are equal.
struct BaseUnit
{
    const char *name;
    const char *family;
    double factor;
};

constexpr BaseUnit kUnits[] = {{"g", "mass", 1},
                               {"kg", "mass", 1000},
                               {"ml", "volume", 1},
                               {"l", "volume", 1000},
                               {"pcs", "count", 1}};

// The match is exact and case-sensitive, so "KG" is unknown. The pointer refers into the constant
// table and stays valid; null means an unknown unit, which convert turns into a bad request.
const BaseUnit *unitNamed(const QString &name)
{
    for (const BaseUnit &unit : kUnits) {
        if (name == QLatin1String(unit.name))
            return &unit;
    }
    return nullptr;
}

// Missing, null, non-string and blank values all come back as no value, so a returned text has at
// least one character. Callers rely on this to compare labels without treating "" and null as
// different.
std::optional<QString> cleanOpt(const json::value *value)
{
    if (!value || !value->is_string())
        return std::nullopt;
    const QString text = mockValueText(*value).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

class BasesBackend
{
public:
    // The parameter is moved into m_rules first, so m_data has to be built from *m_rules and not
    // from the emptied parameter.
    BasesBackend(MockDb &db, std::shared_ptr<CatalogPort> rules)
        : m_db(db)
        , m_rules(std::move(rules))
        , m_data(db, *m_rules)
    {}

    MockTable &bases() { return m_db.table(QStringLiteral("recipe_bases")); }
    MockTable &rules() { return m_db.table(QStringLiteral("packaging_rules")); }
    MockTable &sizes() { return m_db.table(QStringLiteral("item_sizes")); }
    MockTable &items() { return m_db.table(QStringLiteral("menu_items")); }
    json::string now() const { return jsonString(m_db.nowIso()); }

    // Anything but a string becomes an empty name and is refused like a blank one. The length is
    // taken after trimming.
    static QString cleanName(const MockRequest &request, const json::value *value)
    {
        const QString name
            = value && value->is_string() ? mockValueText(*value).trimmed() : QString();
        // toUcs4 counts code points, whereas QString::size counts UTF-16 units, so a character
        // outside the basic plane counts as one towards the 120 and not as two.
        if (name.isEmpty() || name.toUcs4().size() > 120)
            request.badRequest(QStringLiteral("Name must be 1–120 characters"));
        return name;
    }

    // Scales through the family's smallest unit: 1500 g to kg is 1500 * 1 / 1000 = 1.5. Every
    // other path ends in badRequest, and the code depends on that call not returning, both for the
    // pointers used below the checks and for the missing return at the end.
    static double convert(const MockRequest &request, const QString &from, const QString &to,
                          double amount)
    {
        const BaseUnit *a = unitNamed(from);
        if (!a)
            request.badRequest(QStringLiteral("Unknown unit '%1'").arg(from));
        const BaseUnit *b = unitNamed(to);
        if (!b)
            request.badRequest(QStringLiteral("Unknown unit '%1'").arg(to));
        const QString fa = QLatin1String(a->family), fb = QLatin1String(b->family);
        if (fa == fb)
            return amount * a->factor / b->factor;
        // Equal families have already returned, so this is the mass and volume pair, where a
        // density would help. What remains has a count on exactly one side and gets the general
        // message.
        if (fa != QLatin1String("count") && fb != QLatin1String("count"))
            request.badRequest(
                QStringLiteral("Cannot convert '%1' to '%2': set a density (g/ml) on "
                               "the ingredient to convert between weight and "
                               "volume.")
                    .arg(from, to));
        request.badRequest(
            QStringLiteral("Cannot convert '%1' to '%2': incompatible unit families (%3 vs %4)")
                .arg(from, to, fa, fb));
    }

    // The entered line as (the ingredient's unit, the stored quantity text).
    std::pair<QString, QString> normalize(const MockRequest &request, const QString &org,
                                          const json::object &line, std::optional<double> previous)
    {
        // A missing or non-numeric quantity is read as -1, which falls under the same refusal as a
        // negative one. Zero is accepted.
        const json::value *raw = line.if_contains("quantity");
        const double quantity = raw && raw->is_number() ? raw->to_number<double>() : -1;
        if (!raw || !raw->is_number() || !std::isfinite(quantity) || quantity < 0)
            request.badRequest(QStringLiteral("quantity must be >= 0"));
        const MockRow ingredient = m_data.ingredient(textAt(line, "ingredient_id"));
        // An ingredient of another organization gets the same message as one that doesn't exist,
        // so the reply doesn't reveal which it was.
        if (!ingredient || textAt(*ingredient, "org_id") != org || !isLive(*ingredient))
            request.badRequest(
                QStringLiteral("Linked ingredient not found in this organization's catalog"));
        const QString unit = textAt(line, "unit");
        const QString baseUnit = textAt(*ingredient, "unit");
        // The catalog data is asked first, with the quantity stored before the edit, if there was
        // one. Only when it has no answer does the plain unit table decide, so convert's unit
        // errors arise only on that second path.
        std::optional<double> stored
            = m_data.storedOf(textAt(*ingredient, "id"), quantity, unit, baseUnit, previous);
        // Rounds half up to three decimals: 1.6 g for an ingredient kept in kg is 0.0016, then
        // floor(1.6 + 0.5) / 1000 = 0.002.
        if (!stored)
            stored = std::floor(convert(request, unit, baseUnit, quantity) * 1000 + 0.5) / 1000;
        // A positive amount must not turn into nothing: 0.4 g in kg gives floor(0.4 + 0.5) = 0 and
        // is refused, while an entered 0 passes. Writing the test as a negated comparison also
        // catches NaN.
        if (quantity > 0 && !(*stored > 0))
            request.badRequest(
                QStringLiteral("quantity %1 %2 is too small for base unit %3 (rounds to 0)")
                    .arg(state::jsNumberText(quantity), unit, baseUnit));
        // The unit returned is the ingredient's and not the one entered, so it belongs with the
        // converted quantity and the two must be stored together.
        return {baseUnit, m_data.fmtQty(*stored)};
    }

    // Finds the quantity an ingredient had before the edit, taking the first line that also passes
    // the test. Base lines test for the same size label, because one ingredient may appear once
    // per label; rule lines accept any match.
    static std::optional<double> prevQty(const json::array &previous, const QString &ingredientId,
                                         const std::function<bool(const json::object &)> &test)
    {
        for (const json::value &line : previous) {
            if (line.is_object() && textAt(line.get_object(), "ingredient_id") == ingredientId
                && test(line.get_object()))
                return catalogQuantity(line.get_object().if_contains("quantity"));
        }
        return std::nullopt;
    }

    // The result refers into the caller's parsed body, so that body must outlive its use. An empty
    // array is valid and yields no lines.
    static const json::array &linesList(const MockRequest &request, const json::value *lines)
    {
        if (!lines || !lines->is_array())
            request.badRequest(QStringLiteral("Json deserialize error: missing field `lines`"));
        return lines->get_array();
    }

    // Returns a copy, so the old lines can still be read independently of the row they came from.
    // A row without a lines array counts as having none.
    static json::array storedLinesOf(const json::object &row)
    {
        const json::value *lines = row.if_contains("lines");
        return lines && lines->is_array() ? lines->get_array() : json::array();
    }

    // Validates the whole list before anything is stored, so one bad line rejects the request and
    // leaves the table as it was. The lines returned have no ids yet; storedBaseLines adds them.
    std::vector<json::object> baseLines(const MockRequest &request, const QString &org,
                                        const json::value *lines, const json::array &previous = {})
    {
        const json::array &list = linesList(request, lines);
        std::vector<json::object> out;
        QSet<QString> seen;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const json::object empty;
            // An entry that isn't an object is treated as an empty one, so it fails in normalize
            // for its missing quantity instead of needing a check of its own. The empty object is
            // a named local because the reference may bind to it.
            const json::object &line = list[i].is_object() ? list[i].get_object() : empty;
            const std::optional<QString> label = cleanOpt(line.if_contains("size_label"));
            const QString ingredientId = textAt(line, "ingredient_id");
            // The leading 1 or 0 keeps a labelled line apart from an unlabelled one, and the null
            // character separates label from ingredient so that two different pairs can't run
            // together into one key. The same ingredient may thus appear both without a label and
            // under "L", but not twice under "L".
            const QString key = (label ? QStringLiteral("1") + *label : QStringLiteral("0"))
                                + QChar(0) + ingredientId;
            if (seen.contains(key))
                request.badRequest(
                    QStringLiteral("Duplicate ingredient for the same size in base"));
            seen.insert(key);
            const auto [unit, quantity] = normalize(
                request, org, line, prevQty(previous, ingredientId, [&](const json::object &old) {
                    return cleanOpt(old.if_contains("size_label")) == label;
                }));
            // Without a whole number in the body, the line's position in the request becomes its
            // sort, so a plain list keeps its order.
            const std::optional<qint64> sort = wholeNumber(line.if_contains("sort"));
            out.push_back(json::object{{"size_label", nullable(label)},
                                       {"ingredient_id", jsonString(ingredientId)},
                                       {"quantity", jsonString(quantity)},
                                       {"unit", jsonString(unit)},
                                       {"sort", sort.value_or(static_cast<qint64>(i))}});
        }
        return out;
    }

    // Gives each line a new id, also when a base's lines are replaced, so line ids don't survive a
    // put.
    json::array storedBaseLines(const std::vector<json::object> &lines)
    {
        std::vector<json::object> stored;
        for (const json::object &line : lines) {
            json::object out{{"id", jsonString(m_db.newId(QStringLiteral("recipe_base_lines")))}};
            for (const auto &entry : line)
                out[entry.key()] = entry.value();
            stored.push_back(std::move(out));
        }
        // Orders by sort, then puts lines without a size label before labelled ones. The sort is
        // stable, so lines equal in both keep the order of the request.
        std::stable_sort(stored.begin(), stored.end(),
                         [](const json::object &a, const json::object &b) {
                             if (sortOf(a) != sortOf(b))
                                 return sortOf(a) < sortOf(b);
                             return !has(a, "size_label") && has(b, "size_label");
                         });
        return json::array(stored.begin(), stored.end());
    }

    // Compares names without regard to case among the organization's live bases. The except id is
    // the row being renamed, so a base may keep its own name or change only its case.
    void uniqueName(const MockRequest &request, const QString &org, const QString &name,
                    const QString &except = {})
    {
        const QString lower = name.toLower();
        const MockRow taken = bases().firstWhere([&](const json::object &row) {
            return textAt(row, "org_id") == org && isLive(row) && textAt(row, "id") != except
                   && textAt(row, "name").toLower() == lower;
        });
        if (taken)
            request.conflict(QStringLiteral("A recipe base with this name already exists"));
    }

    // Each item is listed once however many of its sizes use the base, which keeps rebuildUsing
    // from rebuilding an item twice.
    QStringList itemsUsing(const QString &baseId)
    {
        QStringList out;
        for (const MockRow &size : sizes().rows()) {
            const QString item = textAt(*size, "menu_item_id");
            if (textAt(*size, "base_id") == baseId && !out.contains(item))
                out << item;
        }
        return out;
    }

    // The revision row is keyed by the organization's id. An organization without a row counts as
    // being at 1, so its first bump inserts 1 and then stores and returns 2.
    qint64 bumpRevision(const QString &org)
    {
        MockTable &revisions = m_db.table(QStringLiteral("menu_catalog_revisions"));
        MockRow row = revisions.find(org);
        if (!row) {
            revisions.insert(json::object{{"id", jsonString(org)}, {"revision", 1}}, false);
            // Looks the row up again because the increment below has to change the row held by the
            // table.
            row = revisions.find(org);
        }
        const qint64 next = optIntAt(*row, "revision").value_or(1) + 1;
        (*row)["revision"] = next;
        return next;
    }

    // Reads without creating a row, and uses the same starting value of 1 as bumpRevision.
    qint64 revision(const QString &org)
    {
        const MockRow row = m_db.table(QStringLiteral("menu_catalog_revisions")).find(org);
        return row ? optIntAt(*row, "revision").value_or(1) : 1;
    }

    // Must run after the base row has been changed, since the rebuild works from the stored data.
    // The revision goes up once per call, even when no size changed, and the return value is the
    // sum of what the item rebuilds report.
    qint64 rebuildUsing(const QString &baseId)
    {
        qint64 changed = 0;
        for (const QString &item : itemsUsing(baseId))
            changed += m_data.rebuildItem(item);
        if (const MockRow base = bases().find(baseId); base && has(*base, "org_id"))
            bumpRevision(textAt(*base, "org_id"));
        return changed;
    }

    json::object baseOut(const json::object &base)
    {
        const QString id = textAt(base, "id");
        // Sizes of items that are no longer live are left out of the base's output, while a size
        // whose item can't be found is kept.
        const MockRows using_ = sizes().where([&](const json::object &size) {
            if (textAt(size, "base_id") != id)
                return false;
            const MockRow item = items().find(textAt(size, "menu_item_id"));
            return !item || isLive(*item);
        });
        return recipeBaseOut(base, m_data, using_);
    }

    // Reads the revision as it stands now, so it has to be called after rebuildUsing for the reply
    // to carry the raised number.
    json::object saveResult(const json::object &base, qint64 changed)
    {
        return json::object{{"base", baseOut(base)},
                            {"sizes_changed", changed},
                            {"catalog_revision", revision(textAt(base, "org_id"))}};
    }

    // Returns the stored row itself, so a handler's assignments take effect in the table at once.
    // For that reason handlers finish validating before their first write.
    json::object &base(const MockRequest &request)
    {
        json::object &row = liveRow(bases(), request.param(QStringLiteral("id")),
                                    QStringLiteral("Recipe base not found"));
        request.requireSameOrg(optTextAt(row, "org_id"));
        return row;
    }

    // The lines are checked before the name's uniqueness, so a body wrong in both ways gets the
    // bad request and not the conflict. The id is drawn only after both checks have passed.
    MockResponse createBase(const MockRequest &request)
    {
        request.requireCap("menu.items.edit");
        const QString org = claimsOrg(request);
        const json::object body = request.json();
        const QString name = cleanName(request, body.if_contains("name"));
        std::vector<json::object> lines;
        if (has(body, "lines"))
            lines = baseLines(request, org, body.if_contains("lines"));
        uniqueName(request, org, name);
        const json::value *active = body.if_contains("is_active");
        json::object row;
        row["id"] = jsonString(m_db.newId(QStringLiteral("recipe_bases")));
        row["org_id"] = jsonString(org);
        row["name"] = jsonString(name);
        row["name_ar"] = nullable(cleanOpt(body.if_contains("name_ar")));
        row["is_active"] = active && active->is_bool() ? active->get_bool() : true;
        row["lines"] = storedBaseLines(lines);
        row["created_at"] = now();
        row["updated_at"] = now();
        return MockResponse::created(baseOut(bases().insert(row, false)));
    }

    // Only the fields present are changed, and a value for is_active that isn't a boolean is
    // ignored. Lines aren't read here; putBaseLines replaces them.
    MockResponse patchBase(const MockRequest &request)
    {
        request.requireCap("menu.items.edit");
        json::object &row = base(request);
        const json::object body = request.json();
        // The new name is held back until it has passed both checks, so a refused name leaves the
        // row unchanged.
        std::optional<QString> name;
        if (has(body, "name")) {
            name = cleanName(request, body.if_contains("name"));
            uniqueName(request, textAt(row, "org_id"), *name, textAt(row, "id"));
        }
        if (name)
            row["name"] = jsonString(*name);
        if (has(body, "name_ar"))
            row["name_ar"] = nullable(cleanOpt(body.if_contains("name_ar")));
        if (const json::value *active = body.if_contains("is_active"); active && active->is_bool())
            row["is_active"] = *active;
        row["updated_at"] = now();
        const qint64 changed = rebuildUsing(textAt(row, "id"));
        return MockResponse::ok(saveResult(row, changed));
    }

    // Replaces the whole list; a line left out of the body is gone. The old lines are passed along
    // so that normalize can see each ingredient's earlier quantity.
    MockResponse putBaseLines(const MockRequest &request)
    {
        request.requireCap("menu.items.edit");
        json::object &row = base(request);
        const json::object body = request.json();
        const std::vector<json::object> lines = baseLines(
            request, textAt(row, "org_id"), body.if_contains("lines"), storedLinesOf(row));
        row["lines"] = storedBaseLines(lines);
        row["updated_at"] = now();
        const qint64 changed = rebuildUsing(textAt(row, "id"));
        return MockResponse::ok(saveResult(row, changed));
    }

    // The base row stays in the table, marked as deleted and inactive, and the sizes that used it
    // lose their link.
    MockResponse deleteBase(const MockRequest &request)
    {
        request.requireCap("menu.items.edit");
        json::object &row = base(request);
        const QString id = textAt(row, "id");
        // The items must be collected before the links are cleared, since itemsUsing finds them by
        // base_id and would return nothing afterwards.
        const QStringList using_ = itemsUsing(id);
        for (const MockRow &size : sizes().rows()) {
            if (textAt(*size, "base_id") == id)
                (*size)["base_id"] = nullptr;
        }
        row["deleted_at"] = now();
        row["is_active"] = false;
        // Runs once the links are gone and the base is marked, so the items are rebuilt from their
        // sizes without the base.
        for (const QString &item : using_)
            m_data.rebuildItem(item);
        bumpRevision(textAt(row, "org_id"));
        return MockResponse::empty();
    }

    // Lists the sizes on this base whose item exists and is live, sorted by item name, then the
    // size's sort, then its label.
    MockResponse baseUsage(const MockRequest &request)
    {
        request.requireCap("menu.items.read");
        json::object &row = base(request);
        const QString id = textAt(row, "id");
        std::vector<std::pair<MockRow, MockRow>> pairs;
        for (const MockRow &size : sizes().rows()) {
            if (textAt(*size, "base_id") != id)
                continue;
            const MockRow item = items().find(textAt(*size, "menu_item_id"));
            if (item && isLive(*item))
                pairs.emplace_back(size, item);
        }
        std::stable_sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) {
            const int byName
                = compareJson(a.second->if_contains("name"), b.second->if_contains("name"));
            if (byName != 0)
                return byName < 0;
            if (sortOf(*a.first) != sortOf(*b.first))
                return sortOf(*a.first) < sortOf(*b.first);
            return compareJson(a.first->if_contains("label"), b.first->if_contains("label")) < 0;
        });
        // Two sizes of one item make two entries, so item_count would be 1 and size_count 2.
        QSet<QString> distinct;
        json::array out;
        for (const auto &[size, item] : pairs) {
            distinct.insert(textAt(*item, "id"));
            out.push_back(json::object{{"size_id", valueAt(*size, "id")},
                                       {"size_label", valueAt(*size, "label")},
                                       {"menu_item_id", valueAt(*item, "id")},
                                       {"menu_item_name", valueAt(*item, "name")}});
        }
        return MockResponse::ok(json::object{{"base_id", jsonString(id)},
                                             {"item_count", static_cast<qint64>(distinct.size())},
                                             {"size_count", static_cast<qint64>(pairs.size())},
                                             {"sizes", std::move(out)}});
    }

    // Packaging rules.

    json::object &rule(const MockRequest &request)
    {
        const MockRow row = rules().find(request.param(QStringLiteral("id")));
        if (!row)
            request.notFound(QStringLiteral("Packaging rule not found"));
        request.requireSameOrg(optTextAt(*row, "org_id"));
        return *row;
    }

    // A null match means no restriction of that kind and is skipped. The item must also be live;
    // for a category only the organization is checked.
    void validateMatches(const MockRequest &request, const QString &org,
                         const json::value &category, const json::value &item)
    {
        if (!category.is_null()) {
            const MockRow row
                = m_db.table(QStringLiteral("categories")).find(mockValueText(category));
            if (!row || textAt(*row, "org_id") != org)
                request.badRequest(QStringLiteral(
                    "match_category_id is not a menu category of this organization"));
        }
        if (!item.is_null()) {
            const MockRow row = items().find(mockValueText(item));
            if (!row || textAt(*row, "org_id") != org || !isLive(*row))
                request.badRequest(
                    QStringLiteral("match_item_id is not a menu item of this organization"));
        }
    }

    // A rule's lines have no size label, so an ingredient may appear only once in the rule. The
    // sort is the position in the request, and a sort sent in the body isn't read.
    json::array ruleLines(const MockRequest &request, const QString &org, const json::value *lines,
                          const json::array &previous = {})
    {
        const json::array &list = linesList(request, lines);
        json::array out;
        QSet<QString> seen;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const json::object empty;
            const json::object &line = list[i].is_object() ? list[i].get_object() : empty;
            const QString ingredientId = textAt(line, "ingredient_id");
            if (seen.contains(ingredientId))
                request.badRequest(QStringLiteral("Duplicate ingredient in rule"));
            seen.insert(ingredientId);
            const auto [unit, quantity] = normalize(
                request, org, line,
                prevQty(previous, ingredientId, [](const json::object &) { return true; }));
            out.push_back(json::object{{"ingredient_id", jsonString(ingredientId)},
                                       {"quantity", jsonString(quantity)},
                                       {"unit", jsonString(unit)},
                                       {"sort", static_cast<qint64>(i)}});
        }
        return out;
    }

    // Works on copies of the lines, so the ingredient name and usable quantity are worked out at
    // each read and are not written back to the rule.
    json::object ruleOut(const json::object &rule)
    {
        std::vector<json::object> lines;
        for (const json::value &value : storedLinesOf(rule)) {
            if (!value.is_object())
                continue;
            json::object line = value.get_object();
            const QString ingredientId = textAt(line, "ingredient_id");
            // A stored quantity that doesn't read as a finite number counts as 0, which keeps NaN
            // out of the usable quantity.
            double n = catalogQuantity(line.if_contains("quantity"));
            if (!std::isfinite(n))
                n = 0;
            line["ingredient_name"] = jsonString(m_data.ingredientName(ingredientId));
            line["usable_quantity"] = jsonString(m_data.fmtQty(
                m_rules->usableQty(n, m_data.ingredientNum(ingredientId, "yield_pct"))));
            lines.push_back(std::move(line));
        }
        std::stable_sort(lines.begin(), lines.end(),
                         [](const json::object &a, const json::object &b) {
                             if (sortOf(a) != sortOf(b))
                                 return sortOf(a) < sortOf(b);
                             return compareJson(a.if_contains("ingredient_name"),
                                                b.if_contains("ingredient_name"))
                                    < 0;
                         });
        json::object out;
        for (const char *key :
             {"id", "org_id", "name", "match_category_id", "match_size_label", "match_item_id"})
            out[key] = valueAt(rule, key);
        out["sort"] = sortOf(rule);
        out["is_active"] = valueAt(rule, "is_active");
        out["lines"] = json::array(lines.begin(), lines.end());
        out["created_at"] = valueAt(rule, "created_at");
        out["updated_at"] = valueAt(rule, "updated_at");
        return out;
    }

    // Inactive rules are listed too. Rules with equal sort go by name and then by creation time.
    MockResponse listRules(const MockRequest &request)
    {
        request.requireCap("menu.items.read");
        const QString org = claimsOrg(request);
        MockRows rows
            = rules().where([&](const json::object &row) { return textAt(row, "org_id") == org; });
        sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
            if (sortOf(*a) != sortOf(*b))
                return sortOf(*a) < sortOf(*b);
            const int byName = compareJson(a->if_contains("name"), b->if_contains("name"));
            if (byName != 0)
                return byName < 0;
            return compareJson(a->if_contains("created_at"), b->if_contains("created_at")) < 0;
        });
        json::array out;
        for (const MockRow &row : rows)
            out.push_back(ruleOut(*row));
        return MockResponse::ok(out);
    }

    MockResponse createRule(const MockRequest &request)
    {
        request.requireCap("menu.items.edit");
        const QString org = claimsOrg(request);
        const json::object body = request.json();
        const QString name = cleanName(request, body.if_contains("name"));
        const std::optional<QString> label = cleanOpt(body.if_contains("match_size_label"));
        const json::value category = nullable(optTextAt(body, "match_category_id"));
        const json::value item = nullable(optTextAt(body, "match_item_id"));
        // A blank label has already become no label, so a body with only "match_size_label": "  "
        // is refused here too.
        if (!label && category.is_null() && item.is_null())
            request.badRequest(
                QStringLiteral("A rule must match a category, a size label or an item"));
        validateMatches(request, org, category, item);
        json::array lines = ruleLines(request, org, body.if_contains("lines"));
        const json::value *active = body.if_contains("is_active");
        json::object row;
        row["id"] = jsonString(m_db.newId(QStringLiteral("packaging_rules")));
        row["org_id"] = jsonString(org);
        row["name"] = jsonString(name);
        row["match_category_id"] = category;
        row["match_size_label"] = nullable(label);
        row["match_item_id"] = item;
        row["sort"] = wholeNumber(body.if_contains("sort")).value_or(0);
        row["is_active"] = active && active->is_bool() ? active->get_bool() : true;
        row["lines"] = std::move(lines);
        row["created_at"] = now();
        row["updated_at"] = now();
        return MockResponse::created(ruleOut(rules().insert(row, false)));
    }

    // Works out the matches as they would be after the change and validates those, along with the
    // name and the lines, before the first write to the row.
    MockResponse patchRule(const MockRequest &request)
    {
        request.requireCap("menu.items.edit");
        json::object &row = rule(request);
        const QString org = textAt(row, "org_id");
        const json::object body = request.json();
        // Tests for the key and not for a value, because an explicit null clears the match while a
        // missing key keeps the stored one.
        const json::value category = body.contains("match_category_id")
                                         ? body.at("match_category_id")
                                         : valueAt(row, "match_category_id");
        const json::value item = body.contains("match_item_id") ? body.at("match_item_id")
                                                                : valueAt(row, "match_item_id");
        const json::value label = body.contains("match_size_label")
                                      ? nullable(cleanOpt(body.if_contains("match_size_label")))
                                      : valueAt(row, "match_size_label");
        // Judges the merged result: a rule that matches only by label can't have that label
        // cleared unless the same request sets a category or an item.
        if (label.is_null() && category.is_null() && item.is_null())
            request.badRequest(
                QStringLiteral("A rule must match a category, a size label or an item"));
        validateMatches(request, org, category, item);
        std::optional<QString> name;
        if (has(body, "name"))
            name = cleanName(request, body.if_contains("name"));
        std::optional<json::array> lines;
        if (has(body, "lines"))
            lines = ruleLines(request, org, body.if_contains("lines"), storedLinesOf(row));
        row["match_category_id"] = category;
        row["match_size_label"] = label;
        row["match_item_id"] = item;
        row["updated_at"] = now();
        if (name)
            row["name"] = jsonString(*name);
        // A sort that isn't an integer is ignored and the old one stays, whereas createRule falls
        // back to 0.
        if (const json::value *sort = body.if_contains("sort"); sort && sort->is_int64())
            row["sort"] = *sort;
        if (const json::value *active = body.if_contains("is_active"); active && active->is_bool())
            row["is_active"] = *active;
        if (lines)
            row["lines"] = std::move(*lines);
        return MockResponse::ok(ruleOut(row));
    }

    MockResponse deleteRule(const MockRequest &request)
    {
        request.requireCap("menu.items.edit");
        const json::object &row = rule(request);
        rules().remove(textAt(row, "id"));
        return MockResponse::empty();
    }

    MockResponse applyRules(const MockRequest &request)
    {
        request.requireCap("menu.packaging_rules.apply");
        const QString org = claimsOrg(request);
        json::object counts = m_data.applyRules();
        // Counted after the rules have been applied, so it reflects the recipe lines as they now
        // stand. The set holds size ids, so a size with three lines from rules counts once.
        QSet<QString> withRule;
        for (const MockRow &line : m_db.table(QStringLiteral("size_recipe_lines")).rows()) {
            if (textAt(*line, "source") != QLatin1String("rule"))
                continue;
            const MockRow item = items().find(textAt(*line, "menu_item_id"));
            if (item && textAt(*item, "org_id") == org && isLive(*item))
                withRule.insert(textAt(*line, "size_id"));
        }
        counts["sizes_with_rule"] = static_cast<qint64>(withRule.size());
        counts["catalog_revision"] = bumpRevision(org);
        return MockResponse::ok(counts);
    }

private:
    MockDb &m_db;
    // Must stay declared before m_data: members are initialized in declaration order, and m_data
    // is built from *m_rules.
    std::shared_ptr<CatalogPort> m_rules;
    CatalogMenuData m_data;
};

} // namespace

// The database is held by reference and has to outlive the registered handlers.
void registerBasesMocks(const MockRoutes &server, MockDb &db, std::shared_ptr<CatalogPort> rules)
{
    auto backend = std::make_shared<BasesBackend>(db, std::move(rules));
    auto route = [&server, backend](std::string_view operation,
                                    MockResponse (BasesBackend::*handler)(const MockRequest &)) {
        // Each handler holds its own shared pointer to the backend, which keeps it alive after
        // this function returns. The server reference is used only while registering and isn't
        // captured here.
        server.onOperation(operation, [backend, handler](const MockRequest &request) {
            return ((*backend).*handler)(request);
        });
    };
    route("create_base", &BasesBackend::createBase);
    route("patch_base", &BasesBackend::patchBase);
    route("delete_base", &BasesBackend::deleteBase);
    route("put_base_lines", &BasesBackend::putBaseLines);
    route("get_base_usage", &BasesBackend::baseUsage);
    route("list_rules", &BasesBackend::listRules);
    route("create_rule", &BasesBackend::createRule);
    route("patch_rule", &BasesBackend::patchRule);
    route("delete_rule", &BasesBackend::deleteRule);
    route("apply_rules", &BasesBackend::applyRules);
}

} // namespace velto::mock::menu
