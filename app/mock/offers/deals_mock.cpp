/*
 * Answers the deal operations of the mock server from the rows of the "deals" table.
 * registerDealsMocks binds a handler to each operation, and a handler checks the caller's
 * capability before it touches the table. Refusals go through request calls that do not return, so
 * the code after a check can rely on it. Create and replace share one path: validateDeal refuses a
 * bad body before anything is written, storedFields turns the accepted body into row fields, and
 * wireOf drops the internal keys from the answer. Handlers that change a stored row do so in place
 * and must then call changed() on the table.
 */
#include "mock/db.h"
#include "mock/menu/menu_rows.h"
#include "mock/offers/handlers.h"
#include "mock/offers/rules.h"
#include "mock/request.h"
#include "mock/response.h"
#include "mock/seed_ids.h"
#include "mock/selling/support.h"
#include "mock/server.h"
#include "state/format/names.h"

#include <QRegularExpression>

#include <cmath>

namespace velto::mock::offers {

namespace json = boost::json;
using menu::valueAt;
using selling::textAt;

namespace {

// Serves both as the table name and as the key given to newId when a deal is created.
const QString kDeals = QStringLiteral("deals");

// A row without an org_id counts as belonging to SeedIds::oakrunOrg(), so no other organisation
// sees it. createDeal always writes the key.
QString dealOrg(const json::object &row)
{
    return selling::has(row, "org_id") ? textAt(row, "org_id") : SeedIds::oakrunOrg();
}

// Deletion only marks a row, so code that reads deals has to apply this test: a row with
// deleted_at, or one of another organisation, is treated as if it did not exist.
bool isLiveDeal(const json::object &row, const QString &org)
{
    return !selling::has(row, "deleted_at") && dealOrg(row) == org;
}

// Copies the row without its two internal keys. Copying entry by entry keeps the other keys in
// their order, whereas erasing from a boost::json object moves the last entry into the gap.
json::object wireOf(const json::object &row)
{
    json::object out;
    for (const auto &entry : row) {
        if (entry.key() != "org_id" && entry.key() != "deleted_at")
            out[entry.key()] = entry.value();
    }
    return out;
}

// Gives a plain text refusal, while dealInvalid and windowInvalid send the DEAL_INVALID code and
// name the field. As it does not return, callers use the checked value right after it.
[[noreturn]] void decoding(const MockRequest &request, const QString &text)
{
    request.badRequest(QStringLiteral("Json deserialize error: ") + text);
}

[[noreturn]] void dealInvalid(const MockRequest &request, const char *field)
{
    request.fail(MockResponse::error(
        400, QStringLiteral("Check the deal's \"%1\".").arg(QLatin1String(field)),
        QStringLiteral("DEAL_INVALID"), std::nullopt, std::nullopt,
        json::object{{"field", field}}));
}

// The index is zero-based. The sentence adds one for the reader and window_index does not, so the
// first window reads as "window 1" but is sent as 0.
[[noreturn]] void windowInvalid(const MockRequest &request, qint64 index, const char *field)
{
    request.fail(MockResponse::error(
        400, QStringLiteral("Check window %1 (%2).").arg(index + 1).arg(QLatin1String(field)),
        QStringLiteral("DEAL_INVALID"), std::nullopt, std::nullopt,
        json::object{{"window_index", index}, {"field", field}}));
}

// The body's integer field as the service decodes an i16: a whole number is taken, null or
// absent is nullopt (refused for a required field), anything else is refused.
std::optional<qint64> integerField(const MockRequest &request, const json::object &body,
                                   std::string_view key, bool required)
{
    const json::value *value = body.if_contains(key);
    if (!value || value->is_null()) {
        if (required)
            decoding(request, QStringLiteral("missing field `%1`").arg(QLatin1String(key)));
        return std::nullopt;
    }
    if (value->is_int64())
        return value->get_int64();
    // An unsigned value above INT64_MAX fails this test and falls through to the refusal at the
    // end, so the cast cannot turn it negative.
    if (value->is_uint64() && value->get_uint64() <= static_cast<std::uint64_t>(INT64_MAX))
        return static_cast<qint64>(value->get_uint64());
    if (value->is_double()) {
        const double number = value->get_double();
        // Takes 3.0 as 3 and leaves 2.5 to the refusal below. The limit of 9.0e15 lies under 2^53
        // (about 9.007e15), up to which a double holds each whole number exactly, so the cast
        // loses nothing.
        if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 9.0e15)
            return static_cast<qint64>(number);
    }
    // Texts, booleans, arrays and objects end here too, with the same wording as a fraction.
    decoding(request, QStringLiteral("invalid type: floating point `%1`, expected i16")
                          .arg(mockValueText(*value)));
}

// What validateDeal has decoded from a body. storedFields takes the three lists from here but
// reads the numbers from the body again, so they are stored in the form they were sent.
struct DealBody
{
    // An empty optional means the field was absent or null; the kind rules treat the two alike.
    std::optional<qint64> qty, price, getQty, getPercent, maxPerOrder;
    json::array pool, rewardPool, windows;
};

// Checks in stages: the shape of the body, the rules of the deal's kind, the pool entries against
// the menu tables, then each window. The first failure ends the request, so the order of the
// checks decides which refusal a body with several mistakes gets. It only reads the tables.
DealBody validateDeal(const MockRequest &request, MockDb &db, const QString &org,
                      const json::object &body)
{
    const json::value *name = body.if_contains("name");
    if (!name || !name->is_string())
        decoding(request, QStringLiteral("missing field `name`"));
    const json::value *kind = body.if_contains("kind");
    if (!kind || !kind->is_string())
        decoding(request, QStringLiteral("missing field `kind`"));
    const json::value *pool = body.if_contains("pool");
    if (!pool || !pool->is_array())
        decoding(request, QStringLiteral("missing field `pool`"));
    // Shapes the service would not decode; refused here so that no stored row breaks the list.
    for (const char *key : {"reward_pool", "windows"}) {
        if (selling::has(body, key) && !body.at(key).is_array())
            decoding(request, QStringLiteral("invalid type: expected a sequence for `%1`")
                                  .arg(QLatin1String(key)));
    }
    if (selling::has(body, "sort") && !body.at("sort").is_number())
        decoding(
            request,
            QStringLiteral("invalid type: %1, expected i32").arg(mockValueText(body.at("sort"))));

    // The integers are decoded before any rule is applied, so a body with a blank name and a qty
    // of 2.5 is refused for the number, not for the name.
    DealBody out;
    out.qty = integerField(request, body, "qty", true);
    out.price = integerField(request, body, "price", false);
    out.getQty = integerField(request, body, "get_qty", false);
    out.getPercent = integerField(request, body, "get_percent", false);
    out.maxPerOrder = integerField(request, body, "max_per_order", false);
    out.pool = mapsOf(pool);
    out.rewardPool = mapsOf(body.if_contains("reward_pool"));

    if (textAt(body, "name").trimmed().isEmpty())
        dealInvalid(request, "name");
    const QString kindText = textAt(body, "kind");
    // qty was decoded as required, so it holds a value whenever this line is reached.
    const qint64 qty = *out.qty;
    // For this kind qty 3 with price 5000 passes, and so does price 0, but a missing price does
    // not. The fields of the other kind must be absent or null, and the reward pool must be empty.
    if (kindText == QLatin1String("n_for_price")) {
        if (qty < 2 || qty > 20)
            dealInvalid(request, "qty");
        if (!out.price || *out.price < 0)
            dealInvalid(request, "price");
        if (out.getQty)
            dealInvalid(request, "get_qty");
        if (out.getPercent)
            dealInvalid(request, "get_percent");
        if (!out.rewardPool.empty())
            dealInvalid(request, "reward_pool");
    } else if (kindText == QLatin1String("buy_get")) {
        // For this kind qty 2, get_qty 1 and get_percent 100 pass, while any price is refused. The
        // reward pool may be left empty, as only the main pool is required.
        if (qty < 1 || qty > 20)
            dealInvalid(request, "qty");
        if (out.price)
            dealInvalid(request, "price");
        if (!out.getQty || *out.getQty < 1 || *out.getQty > 20)
            dealInvalid(request, "get_qty");
        if (!out.getPercent || *out.getPercent < 1 || *out.getPercent > 100)
            dealInvalid(request, "get_percent");
    } else {
        dealInvalid(request, "kind");
    }
    // No limit is expressed by leaving the field out or null; 0 is refused.
    if (out.maxPerOrder && *out.maxPerOrder < 1)
        dealInvalid(request, "max_per_order");
    if (out.pool.empty())
        dealInvalid(request, "pool");

    MockTable &items = db.table(QStringLiteral("menu_items"));
    MockTable &categories = db.table(QStringLiteral("categories"));
    const auto entryOk = [&](const json::object &entry) {
        // An entry names exactly one of item and category: the two tests are equal when both are
        // present and when both are missing, and either case is refused.
        if (selling::has(entry, "menu_item_id") == selling::has(entry, "category_id"))
            return false;
        // A missing or null size label passes; a text of blanks only does not.
        if (const json::value *size = entry.if_contains("size_label");
            size && size->is_string() && textAt(entry, "size_label").trimmed().isEmpty())
            return false;
        if (const json::value *item = entry.if_contains("menu_item_id");
            item && item->is_string()) {
            const MockRow row = items.find(textAt(entry, "menu_item_id"));
            // The item must exist, belong to the organisation and not be deleted. A row without a
            // kind counts as a plain item, and one with a kind other than "item" cannot be put in
            // a pool.
            if (!row || textAt(*row, "org_id") != org || selling::has(*row, "deleted_at")
                || (selling::has(*row, "kind") && textAt(*row, "kind") != QLatin1String("item")))
                return false;
        }
        if (const json::value *category = entry.if_contains("category_id");
            category && category->is_string()) {
            const MockRow row = categories.find(textAt(entry, "category_id"));
            if (!row || textAt(*row, "org_id") != org || selling::has(*row, "deleted_at"))
                return false;
        }
        return true;
    };
    for (const json::value &entry : out.pool) {
        if (!entryOk(entry.get_object()))
            dealInvalid(request, "pool");
    }
    for (const json::value &entry : out.rewardPool) {
        if (!entryOk(entry.get_object()))
            dealInvalid(request, "reward_pool");
    }

    out.windows = mapsOf(body.if_contains("windows"));
    // Static, so the two patterns are built on the first call and reused by later ones.
    static const QRegularExpression date(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    static const QRegularExpression time(
        QStringLiteral("^([01][0-9]|2[0-3]):([0-5][0-9])(:([0-5][0-9]))?$"));
    MockTable &branches = db.table(QStringLiteral("branches"));
    for (std::size_t i = 0; i < out.windows.size(); ++i) {
        const json::object &window = out.windows[i].get_object();
        const qint64 index = static_cast<qint64>(i);
        // A malformed date is a decoding refusal that names no window, unlike the times below,
        // which are refused with the window's index and field.
        for (const char *key : {"valid_from", "valid_to"}) {
            const json::value *value = window.if_contains(key);
            if (value && !value->is_null()
                && (!value->is_string() || !date.match(textAt(window, key)).hasMatch()))
                decoding(request, QStringLiteral("input contains invalid characters"));
        }
        const json::value *weekdays = window.if_contains("weekdays");
        if (weekdays && !weekdays->is_null() && !weekdays->is_number())
            windowInvalid(request, index, "weekdays");
        // Weekdays is a mask of seven bits, and a missing or null value means all of them, 127.
        // The range check refuses 0, which would select no day, and 128 and above, which would
        // need an eighth bit.
        const qint64 mask = weekdays && !weekdays->is_null() ? mockIntOf(weekdays) : 127;
        if (mask < 1 || mask > 127)
            windowInvalid(request, index, "weekdays");
        for (const char *key : {"starts_at", "ends_at"}) {
            const json::value *value = window.if_contains(key);
            if (value && !value->is_null()
                && (!value->is_string() || !time.match(textAt(window, key)).hasMatch()))
                windowInvalid(request, index, key);
        }
        // The times come as a pair or not at all. The refusal names the one that is missing, and
        // with neither the window has no time limit of its own.
        const bool hasStart = selling::has(window, "starts_at");
        const bool hasEnd = selling::has(window, "ends_at");
        if (hasStart && !hasEnd)
            windowInvalid(request, index, "ends_at");
        if (hasEnd && !hasStart)
            windowInvalid(request, index, "starts_at");
        // Compares hours and minutes only, as startOf stores no seconds: 09:00 and 09:00:30 would
        // be stored as the same time and are refused. An end earlier than the start passes, such
        // as 22:00 to 02:00.
        if (hasStart && hasEnd
            && textAt(window, "starts_at").left(5) == textAt(window, "ends_at").left(5))
            windowInvalid(request, index, "ends_at");
        const json::value *from = window.if_contains("valid_from");
        const json::value *to = window.if_contains("valid_to");
        // Both texts have passed the fixed-width, zero-padded pattern, so comparing them as text
        // gives date order. Equal dates pass and make a window of one day.
        if (from && to && from->is_string() && to->is_string()
            && textAt(window, "valid_from") > textAt(window, "valid_to"))
            windowInvalid(request, index, "valid_to");
        if (selling::has(window, "branch_id")) {
            const json::value &branchValue = window.at("branch_id");
            // A branch_id that is not a text becomes a null row here, so it gets the same refusal
            // as an unknown, foreign or deleted branch.
            const MockRow branch
                = branchValue.is_string() ? branches.find(textAt(window, "branch_id")) : nullptr;
            if (!branch || textAt(*branch, "org_id") != org || selling::has(*branch, "deleted_at"))
                windowInvalid(request, index, "branch_id");
        }
    }
    return out;
}

// Cuts a time to hours and minutes, so "09:30:15" is stored as "09:30". It serves ends_at as well
// as starts_at, and an absent time becomes null.
json::value startOf(const json::value *value)
{
    if (!value || !value->is_string())
        return nullptr;
    const QString text = QString::fromUtf8(value->get_string().data(),
                                           static_cast<qsizetype>(value->get_string().size()));
    return text.size() >= 5 ? json::value(jsonString(text.left(5))) : json::value(nullptr);
}

// Rebuilds each entry with the same three keys in the same order, so extra keys sent by the caller
// are not stored. The entries must be objects, as get_object is called without a test.
json::array poolEntries(const json::array &entries)
{
    json::array out;
    for (const json::value &entry : entries) {
        const json::object &object = entry.get_object();
        out.push_back(json::object{{"menu_item_id", valueAt(object, "menu_item_id")},
                                   {"category_id", valueAt(object, "category_id")},
                                   {"size_label", valueAt(object, "size_label")}});
    }
    return out;
}

// The stored fields of a validated body, in the row's key order.
json::object storedFields(MockDb &db, const json::object &body, const DealBody &deal)
{
    json::array windows;
    for (const json::value &entry : deal.windows) {
        const json::object &window = entry.get_object();
        const json::value *weekdays = window.if_contains("weekdays");
        // Each call draws new window ids, so replacing a deal changes the id of every window, even
        // of those sent unchanged.
        windows.push_back(json::object{
            {"id", jsonString(db.newId(QStringLiteral("sale_windows")))},
            {"branch_id", valueAt(window, "branch_id")},
            {"weekdays", weekdays && !weekdays->is_null() ? *weekdays : json::value(127)},
            {"starts_at", startOf(window.if_contains("starts_at"))},
            {"ends_at", startOf(window.if_contains("ends_at"))},
            {"valid_from", valueAt(window, "valid_from")},
            {"valid_to", valueAt(window, "valid_to")},
        });
    }
    // These three may be absent or null; the row then gets an empty object, 0 and true.
    const json::value *translations = body.if_contains("name_translations");
    const json::value *sort = body.if_contains("sort");
    const json::value *active = body.if_contains("is_active");
    // Holds only what the body decides. The id, org_id, branch_overrides and timestamps are left
    // out, which is why a replace can copy these fields over a row without losing them.
    return json::object{
        {"name", jsonString(textAt(body, "name").trimmed())},
        {"name_translations",
         translations && !translations->is_null() ? *translations : json::value(json::object())},
        {"kind", valueAt(body, "kind")},
        {"qty", valueAt(body, "qty")},
        {"price", valueAt(body, "price")},
        {"get_qty", valueAt(body, "get_qty")},
        {"get_percent", valueAt(body, "get_percent")},
        {"max_per_order", valueAt(body, "max_per_order")},
        {"sort", sort && !sort->is_null() ? *sort : json::value(0)},
        {"is_active", active && !active->is_null() ? *active : json::value(true)},
        {"pool", poolEntries(deal.pool)},
        {"reward_pool", poolEntries(deal.rewardPool)},
        {"windows", std::move(windows)},
    };
}

// The live deal of the path's id for the caller's organisation; the organisation is asked for
// only once the row exists, so an unknown id is "Deal not found" before any scope refusal.
json::object &liveDeal(const MockRequest &request)
{
    const MockRow row = request.db().table(kDeals).find(request.param(QStringLiteral("id")));
    if (!row)
        request.notFound(QStringLiteral("Deal not found"));
    const QString org = menu::claimsOrg(request);
    if (!isLiveDeal(*row, org))
        request.notFound(QStringLiteral("Deal not found"));
    // Refers to the stored row, not to a copy: callers write through it and then report the change
    // to the table.
    return *row;
}

MockResponse listDeals(const MockRequest &request)
{
    request.requireCap("menu.items.read");
    const QString org = menu::claimsOrg(request);
    const std::optional<bool> active = request.qBool(QStringLiteral("is_active"));
    MockRows rows = request.db().table(kDeals).where([&](const json::object &row) {
        if (!isLiveDeal(row, org))
            return false;
        if (!active)
            return true;
        // With a filter, a row whose is_active is missing or not a boolean matches neither true
        // nor false. Without one it is listed.
        const json::value *stored = row.if_contains("is_active");
        return stored && stored->is_bool() && stored->get_bool() == *active;
    });
    // Orders by sort number, then name, then id, so two deals with the same number and name still
    // have a fixed order. A missing or non-numeric sort counts as 0.
    sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
        const json::value *left = a->if_contains("sort");
        const json::value *right = b->if_contains("sort");
        const double l = left && left->is_number() ? left->to_number<double>() : 0;
        const double r = right && right->is_number() ? right->to_number<double>() : 0;
        if (l != r)
            return l < r;
        const int byName = state::compareNames(textAt(*a, "name"), textAt(*b, "name"));
        if (byName != 0)
            return byName < 0;
        return textAt(*a, "id") < textAt(*b, "id");
    });
    json::array out;
    for (const MockRow &row : rows)
        out.push_back(wireOf(*row));
    return MockResponse::ok(out);
}

MockResponse createDeal(const MockRequest &request)
{
    request.requireCap("menu.deals.edit");
    MockDb &db = request.db();
    const QString org = menu::claimsOrg(request);
    const json::object body = request.json();
    // Runs before any id is drawn or row inserted, so a refused body leaves the database as it
    // was.
    const DealBody deal = validateDeal(request, db, org, body);
    // Read once, so created_at and updated_at of a new deal are equal.
    const json::string now = jsonString(db.nowIso());
    json::object row{{"id", jsonString(db.newId(kDeals))}, {"org_id", jsonString(org)}};
    for (const auto &field : storedFields(db, body, deal))
        row[field.key()] = field.value();
    row["branch_overrides"] = json::array();
    row["created_at"] = now;
    row["updated_at"] = now;
    return MockResponse::created(wireOf(db.table(kDeals).insert(row, false)));
}

// Replaces the whole deal rather than merging: a body without sort or is_active sets them back to
// 0 and true. Only the branch overrides, id, organisation and creation time survive.
MockResponse replaceDeal(const MockRequest &request)
{
    request.requireCap("menu.deals.edit");
    MockDb &db = request.db();
    const QString org = menu::claimsOrg(request);
    const MockRow found = db.table(kDeals).find(request.param(QStringLiteral("id")));
    // Checked before the body is read, so an unknown id is "Deal not found" even when the body is
    // bad as well.
    if (!found || !isLiveDeal(*found, org))
        request.notFound(QStringLiteral("Deal not found"));
    const json::object body = request.json();
    const DealBody deal = validateDeal(request, db, org, body);
    for (const auto &field : storedFields(db, body, deal))
        (*found)[field.key()] = field.value();
    (*found)["updated_at"] = jsonString(db.nowIso());
    db.table(kDeals).changed();
    return MockResponse::ok(wireOf(*found));
}

MockResponse deleteDeal(const MockRequest &request)
{
    request.requireCap("menu.deals.edit");
    json::object &row = liveDeal(request);
    const json::string now = jsonString(request.db().nowIso());
    // The row stays in the table and isLiveDeal hides it from now on, so deleting the same deal
    // again answers "Deal not found".
    row["deleted_at"] = now;
    row["updated_at"] = now;
    request.db().table(kDeals).changed();
    return MockResponse::empty();
}

// Returns a new list and leaves the row alone; the caller stores the result. If the branch has no
// entry, the list comes back with the same entries.
json::array overridesWithout(const json::object &row, const QString &branchId)
{
    json::array out;
    for (const json::value &entry : mapsOf(row.if_contains("branch_overrides"))) {
        if (textAt(entry.get_object(), "branch_id") != branchId)
            out.push_back(entry);
    }
    return out;
}

MockResponse putDealBranch(const MockRequest &request)
{
    const QString branchId = request.param(QStringLiteral("branch_id"));
    // The capability is asked for this branch, not just in general as in the handlers above.
    request.requireCap("menu.deals.edit", branchId);
    json::object &row = liveDeal(request);
    const QString org = menu::claimsOrg(request);
    const MockRow branch = request.db().table(QStringLiteral("branches")).find(branchId);
    if (!branch || textAt(*branch, "org_id") != org || selling::has(*branch, "deleted_at"))
        request.notFound(QStringLiteral("Branch not found"));
    const json::value *active = request.json().if_contains("is_active");
    if (!active || !active->is_bool())
        decoding(request, QStringLiteral("missing field `is_active` at line 1 column 2"));
    // Taking out the old entry before adding the new one keeps at most one override per branch, so
    // a repeated put replaces the earlier switch.
    json::array overrides = overridesWithout(row, branchId);
    overrides.push_back(
        json::object{{"branch_id", jsonString(branchId)}, {"is_active", active->get_bool()}});
    // Keeps the stored order independent of the order of calls: a put for "b2" followed by one for
    // "a1" leaves a1 before b2.
    std::stable_sort(
        overrides.begin(), overrides.end(), [](const json::value &a, const json::value &b) {
            return textAt(a.get_object(), "branch_id") < textAt(b.get_object(), "branch_id");
        });
    row["branch_overrides"] = std::move(overrides);
    row["updated_at"] = jsonString(request.db().nowIso());
    request.db().table(kDeals).changed();
    return MockResponse::empty();
}

MockResponse deleteDealBranch(const MockRequest &request)
{
    const QString branchId = request.param(QStringLiteral("branch_id"));
    request.requireCap("menu.deals.edit", branchId);
    json::object &row = liveDeal(request);
    // Succeeds even if the branch had no override, and looks up no branch, so an override can
    // still be removed after its branch was deleted.
    row["branch_overrides"] = overridesWithout(row, branchId);
    row["updated_at"] = jsonString(request.db().nowIso());
    request.db().table(kDeals).changed();
    return MockResponse::empty();
}

} // namespace

// The database parameter is unused because each handler reaches the database through its request.
void registerDealsMocks(MockServer &server, MockDb & /*db*/)
{
    server.onOperation("list_deals", listDeals);
    server.onOperation("create_deal", createDeal);
    server.onOperation("update_deal", replaceDeal);
    server.onOperation("delete_deal", deleteDeal);
    server.onOperation("put_deal_branch", putDealBranch);
    server.onOperation("delete_deal_branch", deleteDealBranch);
}

} // namespace velto::mock::offers
