/*
 * Keeps the staff drink allowance of an organisation and the overrides of its branches. A read
 * looks for the row of the exact scope, then for a branch falls back to the organisation's row,
 * and at last to a pool that is off. A write replaces the scope's values or creates its row, and a
 * delete removes a branch's override so that the branch inherits again. The handlers share one
 * path: find the scope's organisation, check the capability, then check access to the branch.
 */
#include "mock/settings/staff_pool_mock.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/request.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/server.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <limits>

namespace velto::mock::settings {

namespace {

namespace json = boost::json;

// A missing value and one that is not a string both read as empty text, so callers can compare ids
// without checking the type first.
QString poolText(const json::value *value)
{
    if (!value || !value->is_string())
        return {};
    const json::string &text = value->get_string();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Tests only the shape of an id, not whether a row has it. Each hyphen is optional, so 32 hex
// digits in a row pass too; the text is not rewritten.
bool poolUuid(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^[0-9a-fA-F]{8}-?[0-9a-fA-F]{4}-?[0-9a-fA-F]{4}-?[0-9a-fA-F]{4}-?[0-9a-fA-F]{12}$"));
    return pattern.match(text).hasMatch();
}

// The eight drinks that count in the seed, in their order.
json::array seededDrinks()
{
    json::array ids;
    for (const char16_t *key : {u"americano", u"latte", u"cappuccino", u"iced_latte",
                                u"iced_americano", u"mint_lemonade", u"green_tea", u"v60"})
        ids.push_back(jsonString(MockSeed::menuItemId(key)));
    return ids;
}

// Builds one seed row. Without a branch it is the organisation's own row, marked by a null
// "branch_id".
json::object poolRow(const char *key, const std::optional<QString> &branch, int allowance,
                     bool enabled = true)
{
    return {{"id", jsonString(mockUuid(QStringLiteral("staff-pool-settings:")
                                       + QString::fromLatin1(key)))},
            {"org_id", jsonString(SeedIds::oakrunOrg())},
            {"branch_id", branch ? json::value(jsonString(*branch)) : json::value()},
            {"enabled", enabled},
            {"daily_allowance", allowance},
            {"eligible_item_ids", seededDrinks()}};
}

// Finds the row of exactly this scope and does not fall back: without a branch it matches only
// rows whose "branch_id" is missing or null. Inheriting is left to getPool, so a write for a
// branch cannot land on the organisation's row.
MockRow ownRow(MockDb &db, const QString &org, const std::optional<QString> &branch)
{
    return db.table(QString::fromLatin1(kStaffPoolTable)).firstWhere([&](const json::object &row) {
        const json::value *rowBranch = row.if_contains("branch_id");
        const bool noBranch = !rowBranch || rowBranch->is_null();
        return poolText(row.if_contains("org_id")) == org
               && (branch ? !noBranch && poolText(rowBranch) == *branch : noBranch);
    });
}

// Shapes a stored row for the answer, with a default in place of a member that is missing or of
// the wrong type. The row's id is left out.
json::object poolWire(const json::object &row, const std::optional<QString> &inheritedBy)
{
    const json::value *enabled = row.if_contains("enabled");
    const json::value *allowance = row.if_contains("daily_allowance");
    const json::value *items = row.if_contains("eligible_item_ids");
    json::value branch = row.contains("branch_id") ? row.at("branch_id") : json::value();
    // An inherited answer carries the organisation's values under the asking branch's id, and
    // "inherited" tells it from an override of the branch's own.
    if (inheritedBy)
        branch = jsonString(*inheritedBy);
    return {{"org_id", row.contains("org_id") ? row.at("org_id") : json::value()},
            {"branch_id", branch},
            {"enabled", enabled && enabled->is_bool() && enabled->get_bool()},
            {"daily_allowance", allowance && allowance->is_int64() ? allowance->get_int64() : 0},
            {"eligible_item_ids", items && items->is_array() ? *items : json::array()},
            {"inherited", inheritedBy.has_value()}};
}

std::optional<QString> branchParam(const MockRequest &request)
{
    const std::optional<QString> branch = request.q(QStringLiteral("branch_id"));
    if (branch && !poolUuid(*branch))
        request.badRequest(QStringLiteral("Query deserialize error: UUID parsing failed"));
    return branch;
}

// Gives the organisation the scope belongs to. With a branch that is the branch's own
// organisation, not the caller's, so handlers must follow with branchAccess before they use it.
QString scopeOrg(const MockRequest &request, const std::optional<QString> &branch)
{
    if (!branch) {
        const QString org = request.orgId();
        if (org.isEmpty())
            request.badRequest(QStringLiteral("Pick an organisation first"));
        return org;
    }
    const MockRow row = request.db().table(QStringLiteral("branches")).find(*branch);
    // A branch that is missing, inactive or deleted gets the same 404. One without "is_active"
    // counts as active, and a null "deleted_at" as not deleted.
    const json::value *active = row ? row->if_contains("is_active") : nullptr;
    const json::value *deleted = row ? row->if_contains("deleted_at") : nullptr;
    if (!row || (active && active->is_bool() && !active->get_bool())
        || (deleted && !deleted->is_null()))
        request.notFound(QStringLiteral("Branch not found"));
    return poolText(row->if_contains("org_id"));
}

// Without a branch there is nothing to compare, as scopeOrg then took the organisation from the
// request itself.
void branchAccess(const MockRequest &request, const QString &org,
                  const std::optional<QString> &branch)
{
    if (!branch)
        return;
    request.requireSameOrg(org);
    request.requireBranch(*branch);
}

MockResponse getPool(const MockRequest &request)
{
    const std::optional<QString> branch = branchParam(request);
    const QString org = scopeOrg(request, branch);
    request.requireCap("orders.staff_drink.record", branch);
    branchAccess(request, org, branch);
    MockDb &db = request.db();
    // The branch's own row wins even when it is switched off: the seeded New Cairo row answers
    // "enabled" false although the organisation's pool is on.
    if (const MockRow own = ownRow(db, org, branch))
        return MockResponse::ok(poolWire(*own, std::nullopt));
    // A branch without a row takes the organisation's: in the seed it would answer an allowance of
    // 3 with "inherited" true.
    if (branch)
        if (const MockRow whole = ownRow(db, org, std::nullopt))
            return MockResponse::ok(poolWire(*whole, branch));
    // With no row at all the pool reads as off with nothing allowed. A branch still counts as
    // inheriting, since it has no override.
    return MockResponse::ok(
        json::object{{"org_id", jsonString(org)},
                     {"branch_id", branch ? json::value(jsonString(*branch)) : json::value()},
                     {"enabled", false},
                     {"daily_allowance", 0},
                     {"eligible_item_ids", json::array()},
                     {"inherited", branch.has_value()}});
}

// The allowance: a whole number (a JSON number with a fraction, even 2.0, is refused).
std::int64_t allowanceOf(const MockRequest &request)
{
    const json::value *value = request.json().if_contains("daily_allowance");
    if (!value || value->is_null())
        return 0;
    // The value goes back unchecked for range; putPool refuses what does not fit 32 bits.
    if (value->is_int64())
        return value->get_int64();
    if (value->is_uint64() && value->get_uint64() <= std::uint64_t(std::numeric_limits<int>::max()))
        return std::int64_t(value->get_uint64());
    request.badRequest(
        QStringLiteral("Json deserialize error: invalid type: expected i32 at `daily_allowance`"));
}

// Replaces the whole setting of a scope: apart from "org_id", a member left out takes its default
// instead of keeping the stored value. The shape of the body is checked before any row is read,
// then the scope and the rights, and the rules about the values come last. A caller without the
// right thus learns nothing about the menu.
MockResponse putPool(const MockRequest &request)
{
    const json::object &body = request.json();
    if (!body.contains("org_id") || !body.at("org_id").is_string())
        request.badRequest(QStringLiteral("Json deserialize error: missing field `org_id`"));
    std::optional<QString> branch;
    if (const json::value *given = body.if_contains("branch_id"); given && !given->is_null()) {
        if (!given->is_string() || !poolUuid(poolText(given)))
            request.badRequest(QStringLiteral("Json deserialize error: UUID parsing failed"));
        branch = poolText(given);
    }
    const std::int64_t allowance = allowanceOf(request);
    // 2147483648 is refused here as not fitting 32 bits, while -1 passes and is refused after the
    // access checks with a message of its own.
    if (allowance < std::numeric_limits<int>::min() || allowance > std::numeric_limits<int>::max())
        request.badRequest(QStringLiteral(
            "Json deserialize error: invalid type: expected i32 at `daily_allowance`"));
    json::array items;
    if (const json::value *given = body.if_contains("eligible_item_ids");
        given && !given->is_null()) {
        if (!given->is_array())
            request.badRequest(QStringLiteral("Json deserialize error: UUID parsing failed"));
        for (const json::value &id : given->get_array()) {
            if (!id.is_string() || !poolUuid(poolText(&id)))
                request.badRequest(QStringLiteral("Json deserialize error: UUID parsing failed"));
            items.push_back(id);
        }
    }
    bool enabled = false;
    if (const json::value *given = body.if_contains("enabled"); given && !given->is_null()) {
        if (!given->is_bool())
            request.badRequest(
                QStringLiteral("Json deserialize error: invalid type: expected a boolean"));
        enabled = given->get_bool();
    }
    // From here the organisation is the branch's, or the request's when no branch is named. The
    // menu check and the stored row both use it.
    const QString org = scopeOrg(request, branch);
    request.requireCap("org.settings.edit", branch);
    branchAccess(request, org, branch);
    if (allowance < 0)
        request.badRequest(QStringLiteral("A daily allowance cannot be less than zero"));
    MockDb &db = request.db();
    // Repeated ids are counted once, because the menu holds one row for an id: the list a, a, b
    // must find 2 rows, not 3. The stored list keeps the order and the repeats as sent.
    QSet<QString> distinct;
    for (const json::value &id : items)
        distinct.insert(poolText(&id));
    if (!distinct.isEmpty()) {
        const MockRows known
            = db.table(QStringLiteral("menu_items")).where([&](const json::object &row) {
                  const json::value *deleted = row.if_contains("deleted_at");
                  return distinct.contains(poolText(row.if_contains("id")))
                         && poolText(row.if_contains("org_id")) == org
                         && (!deleted || deleted->is_null());
              });
        // Fewer rows than ids means that at least one drink is unknown, deleted or another
        // organisation's. With three ids and one deleted, 2 differs from 3 and nothing is saved.
        if (qsizetype(known.size()) != distinct.size())
            request.badRequest(QStringLiteral(
                "Some of those drinks are not on this organisation's menu any more"));
    }
    MockTable &table = db.table(QString::fromLatin1(kStaffPoolTable));
    const json::object values{
        {"enabled", enabled}, {"daily_allowance", allowance}, {"eligible_item_ids", items}};
    // Only the three values are passed to the update, so the row's id and scope are not rewritten.
    // The result is the scope's own row and is never marked as inherited.
    if (const MockRow own = ownRow(db, org, branch))
        return MockResponse::ok(
            poolWire(table.update(poolText(own->if_contains("id")), values), std::nullopt));
    // The id is made from the organisation and the branch, or "org" without one, so two scopes get
    // ids from different seeds.
    json::object row{
        {"id", jsonString(mockUuid(QStringLiteral("staff-pool-settings:") + org + QLatin1Char(':')
                                   + branch.value_or(QStringLiteral("org"))))},
        {"org_id", jsonString(org)},
        {"branch_id", branch ? json::value(jsonString(*branch)) : json::value()}};
    for (const auto &member : values)
        row[member.key()] = member.value();
    return MockResponse::ok(poolWire(table.insert(std::move(row), false), std::nullopt));
}

// Removes only a branch's override, after which getPool falls back to the organisation's row. The
// organisation's own row cannot be deleted here. A branch that has no override gets the same empty
// answer.
MockResponse deletePool(const MockRequest &request)
{
    const std::optional<QString> branch = branchParam(request);
    const QString org = scopeOrg(request, branch);
    request.requireCap("org.settings.edit", branch);
    if (!branch)
        request.badRequest(QStringLiteral("Name the branch whose override you want to remove"));
    branchAccess(request, org, branch);
    request.db()
        .table(QString::fromLatin1(kStaffPoolTable))
        .removeWhere([&](const json::object &row) {
            // The organisation's row has a null branch, which reads as empty text. It cannot
            // match, since the branch given has passed the id check and is not empty.
            return poolText(row.if_contains("org_id")) == org
                   && poolText(row.if_contains("branch_id")) == *branch;
        });
    return MockResponse::empty();
}

} // namespace

void registerStaffPoolMocks(MockServer &server, MockDb &db)
{
    // The seed covers the cases a reader of the pool meets: the organisation's allowance of 3, two
    // branches with their own 4 and 5, and one branch whose override switches the pool off.
    db.lazyTable(QString::fromLatin1(kStaffPoolTable), [] {
        return std::vector<json::object>{poolRow("oakrun", std::nullopt, 3),
                                         poolRow("heliopolis", SeedIds::heliopolis(), 4),
                                         poolRow("zamalek", SeedIds::zamalek(), 5),
                                         poolRow("new-cairo", SeedIds::newCairo(), 3, false)};
    });
    server.onOperation("get_staff_pool_settings", getPool);
    server.onOperation("put_staff_pool_settings", putPool);
    server.onOperation("delete_staff_pool_settings", deletePool);
}

} // namespace velto::mock::settings
