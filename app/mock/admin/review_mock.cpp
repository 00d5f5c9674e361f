/*
 * Serves the list, single review and bulk review of the rows in replay_flags. Each handler first
 * demands approvals.review and then takes its rows from orgFlags, so another organisation's flag
 * looks the same as one that does not exist. markReviewed writes straight into the stored row,
 * which is why isOpenFlag is tested before it: a second review must not replace the first reviewer
 * and time.
 */
#include "mock/admin/review_mock.h"

#include "api/client/authz.h"
#include "mock/request.h"
#include "mock/seed_ids.h"
#include "mock/server.h"

#include <boost/json/array.hpp>

#include <algorithm>
#include <limits>

namespace velto::mock::admin {

namespace json = boost::json;

namespace {

constexpr std::size_t kReviewListLimit = 500;

// A missing reviewed_at and a null one both mean open.
bool isOpenFlag(const json::object &row)
{
    const json::value *reviewed = row.if_contains("reviewed_at");
    return !reviewed || reviewed->is_null();
}

// A whole number in JSON can be held signed or unsigned, so both forms are read. An unsigned value
// above the qint64 maximum gives no id instead of wrapping to a negative one, and an empty result
// equals no requested id.
std::optional<qint64> flagId(const json::object &row)
{
    const json::value *id = row.if_contains("id");
    if (id && id->is_int64())
        return id->get_int64();
    if (id && id->is_uint64()
        && id->get_uint64() <= std::uint64_t(std::numeric_limits<qint64>::max()))
        return qint64(id->get_uint64());
    return std::nullopt;
}

// The organisation's flags in table order; a flag without an organisation is the first tenant's.
MockRows orgFlags(const MockRequest &request)
{
    const QString org = request.orgId();
    if (org.isEmpty())
        request.fail(MockResponse::forbidden(QStringLiteral("No organization selected")));
    return request.db().table(QStringLiteral("replay_flags")).where([&](const json::object &row) {
        const json::value *owner = row.if_contains("org_id");
        return (owner && owner->is_string() ? mockField(row, "org_id") : SeedIds::oakrunOrg())
               == org;
    });
}

void markReviewed(const MockRequest &request, json::object &row)
{
    row["reviewed_at"] = jsonString(isoMillis(request.nowMs()));
    row["reviewed_by"] = jsonString(personaUserId(request.persona()));
}

MockResponse listFlags(const MockRequest &request)
{
    request.requireCap("approvals.review");
    const bool all = request.qBool(QStringLiteral("include_reviewed")).value_or(false);
    MockRows rows = orgFlags(request);
    if (!all)
        std::erase_if(rows, [](const MockRow &row) { return !isOpenFlag(*row); });
    // The times are compared as text, so newest first depends on created_at having one fixed ISO
    // form in the rows. Flags with equal times keep their table order.
    sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
        return mockField(*a, "created_at") > mockField(*b, "created_at");
    });
    // Cut only after the sort, so of 501 matching flags the oldest is left out.
    if (rows.size() > kReviewListLimit)
        rows.resize(kReviewListLimit);
    return MockResponse::ok(jsonArrayOf(rows));
}

// A flag that is already reviewed and an id that is not a number both end in the same not found
// answer.
MockResponse reviewFlag(const MockRequest &request)
{
    request.requireCap("approvals.review");
    const MockRows rows = orgFlags(request);
    bool isNumber = false;
    const qint64 id = request.param(QStringLiteral("id")).toLongLong(&isNumber);
    if (isNumber) {
        for (const MockRow &row : rows) {
            if (flagId(*row) == id && isOpenFlag(*row)) {
                markReviewed(request, *row);
                return MockResponse::ok(json::object{{"reviewed", true}});
            }
        }
    }
    request.notFound(QStringLiteral("No such open flag"));
}

MockResponse reviewFlags(const MockRequest &request)
{
    request.requireCap("approvals.review");
    const json::value *ids = request.json().if_contains("flag_ids");
    if (!ids || !ids->is_array())
        request.fail(MockResponse::badRequest(
            QStringLiteral("Json deserialize error: missing field `flag_ids`")));
    const auto body = request.bodyAs(
        [](const json::object &object) { return api::BulkReviewRequest::fromJson(object); });
    const MockRows rows = orgFlags(request);
    json::array pending;
    json::array resolved;
    for (const qint64 id : body.flagIds) {
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const MockRow &r) { return flagId(*r) == id; });
        if (row == rows.end()) {
            pending.push_back(
                json::object{{"id", id}, {"reason", "no such open flag in this org"}});
            continue;
        }
        // A flag reviewed earlier keeps its reviewer, time and note but still counts as resolved.
        // With flag 3 open and no flag 99, the ids 3, 3, 99 give resolved 3, 3 and pending 99.
        if (isOpenFlag(**row)) {
            markReviewed(request, **row);
            (**row)["review_note"]
                = body.note ? json::value(jsonString(*body.note)) : json::value(nullptr);
        }
        resolved.push_back(id);
    }
    return MockResponse::ok(
        json::object{{"pending", std::move(pending)}, {"resolved", std::move(resolved)}});
}

} // namespace

void registerReviewMocks(MockServer &server, MockDb &)
{
    server.onOperation("list_flags", listFlags);
    server.onOperation("review_flag", reviewFlag);
    server.onOperation("bulk_review_flags", reviewFlags);
}

} // namespace velto::mock::admin
