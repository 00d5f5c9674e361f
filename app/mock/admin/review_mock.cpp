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

constexpr std::size_t kRevListLimit = 500;

QString revText(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    return value && value->is_string() ? QString::fromUtf8(value->get_string().c_str()) : QString();
}

bool revOpen(const json::object &row)
{
    const json::value *reviewed = row.if_contains("reviewed_at");
    return !reviewed || reviewed->is_null();
}

std::optional<qint64> revId(const json::object &row)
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
MockRows revOrgFlags(const MockRequest &request)
{
    const QString org = request.orgId();
    if (org.isEmpty())
        request.fail(MockResponse::forbidden(QStringLiteral("No organization selected")));
    return request.db().table(QStringLiteral("replay_flags")).where([&](const json::object &row) {
        const json::value *owner = row.if_contains("org_id");
        return (owner && owner->is_string() ? revText(row, "org_id") : SeedIds::oakrunOrg()) == org;
    });
}

void revMark(const MockRequest &request, json::object &row)
{
    row["reviewed_at"] = jsonString(isoMillis(request.nowMs()));
    row["reviewed_by"] = jsonString(personaUserId(request.persona()));
}

MockResponse revList(const MockRequest &request)
{
    request.requireCap("approvals.review");
    const bool all = request.qBool(QStringLiteral("include_reviewed")).value_or(false);
    MockRows rows = revOrgFlags(request);
    if (!all)
        std::erase_if(rows, [](const MockRow &row) { return !revOpen(*row); });
    sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
        return revText(*a, "created_at") > revText(*b, "created_at");
    });
    if (rows.size() > kRevListLimit)
        rows.resize(kRevListLimit);
    return MockResponse::ok(jsonArrayOf(rows));
}

MockResponse revReview(const MockRequest &request)
{
    request.requireCap("approvals.review");
    const MockRows rows = revOrgFlags(request);
    bool isNumber = false;
    const qint64 id = request.param(QStringLiteral("id")).toLongLong(&isNumber);
    if (isNumber) {
        for (const MockRow &row : rows) {
            if (revId(*row) == id && revOpen(*row)) {
                revMark(request, *row);
                return MockResponse::ok(json::object{{"reviewed", true}});
            }
        }
    }
    request.notFound(QStringLiteral("No such open flag"));
}

MockResponse revBulk(const MockRequest &request)
{
    request.requireCap("approvals.review");
    const json::value *ids = request.json().if_contains("flag_ids");
    if (!ids || !ids->is_array())
        request.fail(MockResponse::badRequest(
            QStringLiteral("Json deserialize error: missing field `flag_ids`")));
    const auto body = request.bodyAs(
        [](const json::object &object) { return api::BulkReviewRequest::fromJson(object); });
    const MockRows rows = revOrgFlags(request);
    json::array pending;
    json::array resolved;
    for (const qint64 id : body.flagIds) {
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const MockRow &r) { return revId(*r) == id; });
        if (row == rows.end()) {
            pending.push_back(
                json::object{{"id", id}, {"reason", "no such open flag in this org"}});
            continue;
        }
        if (revOpen(**row)) {
            revMark(request, **row);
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
    server.onOperation("list_flags", revList);
    server.onOperation("review_flag", revReview);
    server.onOperation("bulk_review_flags", revBulk);
}

} // namespace velto::mock::admin
