/*
 * Each of the three handlers turns its request into a scope (organisation, branches, window), then
 * hands it to a function that builds the JSON answer. Those functions start from loyaltyMembers,
 * whose ids decide which ledger rows loyaltyEntries keeps, so an entry without a matching member
 * counts nowhere. Nothing is kept between requests: members, entries and nudges are rebuilt from
 * the tables each time. Instants are milliseconds since the epoch and windows are half-open, with
 * `from` inside and `to` outside.
 */
#include "mock/reports/loyalty.h"

#include "mock/clock.h"
#include "mock/home/sales.h"
#include "mock/persona.h"
#include "mock/random.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/selling/support.h"
#include "mock/server.h"

#include <QDateTime>
#include <QHash>
#include <QTimeZone>

#include <algorithm>
#include <map>
#include <vector>

namespace velto::mock::reports {

namespace json = boost::json;
using selling::boolAt;
using selling::instantAt;
using selling::intAt;
using selling::iso;
using selling::optIntAt;
using selling::textAt;

namespace {

// A customer row and its loyalty_members row joined by id. An enrolledAt of 0 means neither row
// gave a date, which in any window starting after 1970 makes the member an old one, not a new one.
struct LoyaltyMember
{
    QString id;
    qint64 enrolledAt = 0;
    // Month and day are read separately and may each be missing; loyaltyNudges needs both before
    // it greets anyone.
    std::optional<qint64> birthMonth;
    std::optional<qint64> birthDay;
};

// One ledger row with its points as stored. The sign matters: the weekly balance adds them as they
// are, and loyaltyBehavior subtracts those of redemptions, so it counts on a redemption being
// stored as a negative number.
struct LoyaltyEntry
{
    QString memberId;
    QString branchId;
    qint64 at = 0;
    QString kind;
    qint64 points = 0;
};

// The organisation's members as the customers demo enrolled them, in its table order.
std::vector<LoyaltyMember> loyaltyMembers(MockDb &db, const QString &orgId)
{
    // Customers flagged as members, by id. The map owns no rows: it keeps raw pointers that are
    // read until the second loop ends.
    QHash<QString, const json::object *> customers;
    // The seed's customers carry no organisation: they are the first tenant's.
    const auto orgOf = [](const json::object &row) {
        const QString own = textAt(row, "org_id");
        return own.isEmpty() ? SeedIds::oakrunOrg() : own;
    };
    for (const MockRow &row : db.table(QStringLiteral("customers")).rows())
        if (orgOf(*row) == orgId && boolAt(*row, "is_member"))
            customers.insert(textAt(*row, "id"), row.get());
    std::vector<LoyaltyMember> members;
    // Walking this table, not the hash, gives the result a stable order. A member needs both rows:
    // a flagged customer without a loyalty_members row is left out, and so is a loyalty_members
    // row whose customer is unflagged or in another organisation.
    for (const MockRow &row : db.table(QStringLiteral("loyalty_members")).rows()) {
        const auto customer = customers.constFind(textAt(*row, "id"));
        if (customer == customers.cend())
            continue;
        LoyaltyMember member;
        member.id = customer.key();
        // The enrolment date wins, then the day the customer was created, then 0.
        member.enrolledAt = instantAt(*row, "enrolled_at")
                                .value_or(instantAt(**customer, "created_at").value_or(0));
        member.birthMonth = optIntAt(**customer, "birth_month");
        member.birthDay = optIntAt(**customer, "birth_day");
        members.push_back(std::move(member));
    }
    return members;
}

// The members' ledger entries, oldest first (equal instants keep the table's order).
std::vector<LoyaltyEntry> loyaltyEntries(MockDb &db, const std::vector<LoyaltyMember> &members)
{
    QSet<QString> ids;
    for (const LoyaltyMember &member : members)
        ids.insert(member.id);
    std::vector<LoyaltyEntry> entries;
    // Read one at a time: the ledger stays packed.
    for (const MockHeldRow &held : db.table(QStringLiteral("loyalty_ledger")).heldRows()) {
        held.readInPassing([&](const json::object &row) {
            const QString member = textAt(row, "customer_id");
            const std::optional<qint64> at = instantAt(row, "created_at");
            // A row with no readable instant can't be placed in a window or a week, so it is
            // dropped along with those of other organisations' members.
            if (!at || !ids.contains(member))
                return;
            entries.push_back(
                {member, textAt(row, "branch_id"), *at, textAt(row, "kind"), intAt(row, "points")});
        });
    }
    // loyaltyLiability relies on this order: it takes the front entry as the earliest and walks
    // the list once with a cursor that never goes back.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const LoyaltyEntry &a, const LoyaltyEntry &b) { return a.at < b.at; });
    return entries;
}

// A share as a fraction, 3 of 4 giving 0.75. An empty whole gives 0.0, since a division by zero
// would yield a value JSON has no number for.
double loyaltyRate(qint64 part, qint64 whole)
{
    return whole == 0 ? 0.0 : double(part) / double(whole);
}

// 11:00 or 09:00 on a Cairo calendar day, as an instant.
qint64 cairoAt(int year, int month, int day, int hour)
{
    // The zone's offset is looked up for that very day, so the hour stays the same on the wall
    // clock on both sides of a daylight saving change.
    const QDateTime local(QDate(year, month, day), QTime(hour, 0), QTimeZone("Africa/Cairo"));
    return local.toMSecsSinceEpoch();
}

// A message taken as sent to a member. It is worked out on demand from the member and `now`, not
// read from a table.
struct LoyaltyNudge
{
    QString memberId;
    qint64 at = 0;
};

// The campaign's nudges: a win-back to about one member in eight, a birthday greeting to every
// member whose birthday this year has come.
std::vector<LoyaltyNudge> loyaltyNudges(const std::vector<LoyaltyMember> &members,
                                        const QString &campaign, qint64 now)
{
    const QDate today = QDateTime::fromMSecsSinceEpoch(now, QTimeZone::utc()).date();
    std::vector<LoyaltyNudge> nudges;
    for (const LoyaltyMember &member : members) {
        if (campaign == u"winback") {
            // The generator is made from the member's id, so the draws don't depend on the
            // member's place in the list. The first draw decides whether there is a nudge and the
            // second picks its day; swapping them would change who is nudged and when.
            MockRandom draw(QString(QStringLiteral("reports:loyalty:winback:") + member.id));
            if (draw.nextDouble() >= 0.12)
                continue;
            // The cast drops the fraction: a draw of 0.5 gives 20 + 2, so 22 days back. Draws from
            // 0 up to 1 give 2 to 41 days, which keeps 11:00 on that day in the past.
            const QDate day = today.addDays(-(qint64(draw.nextDouble() * 40) + 2));
            nudges.push_back({member.id, cairoAt(day.year(), day.month(), day.day(), 11)});
            continue;
        }
        // The validity test also skips a 29 February birthday in a year without that day.
        if (!member.birthMonth || !member.birthDay
            || !QDate::isValid(today.year(), int(*member.birthMonth), int(*member.birthDay)))
            continue;
        const qint64 at = cairoAt(today.year(), int(*member.birthMonth), int(*member.birthDay), 9);
        // A birthday still ahead this year has had no greeting yet.
        if (at <= now)
            nudges.push_back({member.id, at});
    }
    return nudges;
}

json::string loyaltyInstant(qint64 ms)
{
    return iso(ms);
}

} // namespace

// One pass over the ledger fills the per-member visit counts, the active set and the point sums;
// the rates are then derived from those. The member total and the ever-redeemed set ignore both
// the window and the branches, while the other counts obey them.
json::object loyaltyBehavior(MockDb &db, const QString &orgId,
                             const std::optional<std::set<QString>> &branches, qint64 from,
                             qint64 to)
{
    const std::vector<LoyaltyMember> members = loyaltyMembers(db, orgId);
    const std::vector<LoyaltyEntry> entries = loyaltyEntries(db, members);
    std::map<QString, qint64> visits;
    std::set<QString> active, everRedeemed;
    qint64 earned = 0, redeemed = 0;
    for (const LoyaltyEntry &entry : entries) {
        // This comes before the window and branch test on purpose: it asks whether the member has
        // redeemed at any time, anywhere.
        if (entry.kind == u"redeem")
            everRedeemed.insert(entry.memberId);
        if (entry.at < from || entry.at >= to || (branches && !branches->contains(entry.branchId)))
            continue;
        // A manual adjustment is no visit: only sales, their reversals and redemptions count.
        if (entry.kind == u"earn" || entry.kind == u"reverse_earn") {
            // A reversal takes its visit back: two earns and one reversal leave 1, a one-time
            // member. An earn and its reversal leave 0, and a reversal whose earn came before the
            // window leaves -1; such members are neither one-time nor repeat, yet still count as
            // active.
            visits[entry.memberId] += entry.kind == u"earn" ? 1 : -1;
            earned += entry.points;
            active.insert(entry.memberId);
        } else if (entry.kind == u"redeem" || entry.kind == u"reverse_redeem") {
            // Turns stored signs round: a redemption of -50 adds 50, and its reversal of +50
            // brings the sum back to 0.
            redeemed -= entry.points;
            active.insert(entry.memberId);
        }
    }
    // New members are those active in the window who enrolled at or after its start; the other
    // active ones are reported as returning.
    qint64 fresh = 0;
    for (const LoyaltyMember &member : members)
        if (active.count(member.id) && member.enrolledAt >= from)
            ++fresh;
    qint64 repeat = 0, once = 0;
    for (const auto &[member, count] : visits) {
        repeat += count >= 2 ? 1 : 0;
        once += count == 1 ? 1 : 0;
    }
    const auto total = qint64(members.size());
    const auto activeCount = qint64(active.size());
    json::object answer;
    answer["active_member_rate"] = loyaltyRate(activeCount, total);
    answer["active_members"] = activeCount;
    answer["from"] = loyaltyInstant(from);
    answer["members_ever_redeemed"] = qint64(everRedeemed.size());
    answer["new_member_share"] = loyaltyRate(fresh, activeCount);
    answer["new_members_active"] = fresh;
    answer["one_time_members"] = once;
    answer["redemption_rate"] = loyaltyRate(qint64(everRedeemed.size()), total);
    // Reversals of redemptions made before the window can push the sum below zero, so it is held
    // at 0. Otherwise 50 redeemed against 200 earned gives 0.25.
    answer["redemption_ratio"] = loyaltyRate(std::max<qint64>(redeemed, 0), earned);
    answer["repeat_members"] = repeat;
    // The base is members with at least one visit left after reversals, not all active ones: 3
    // repeat and 1 one-time give 0.75.
    answer["repeat_visit_rate"] = loyaltyRate(repeat, repeat + once);
    answer["returning_members_active"] = activeCount - fresh;
    answer["to"] = loyaltyInstant(to);
    answer["total_members"] = total;
    return answer;
}

json::object loyaltyCampaigns(MockDb &db, const QString &orgId, qint64 from, qint64 to, qint64 now)
{
    const std::vector<LoyaltyMember> members = loyaltyMembers(db, orgId);
    // Earn instants per member over the whole ledger, not cut to the window, because a return may
    // come after `to` when the nudge was sent shortly before it.
    std::map<QString, std::vector<qint64>> earns;
    for (const LoyaltyEntry &entry : loyaltyEntries(db, members))
        if (entry.kind == u"earn")
            earns[entry.memberId].push_back(entry.at);
    json::array rows;
    for (const QString &campaign : {QStringLiteral("winback"), QStringLiteral("birthday")}) {
        qint64 sent = 0, returned = 0;
        for (const LoyaltyNudge &nudge : loyaltyNudges(members, campaign, now)) {
            if (nudge.at < from || nudge.at >= to)
                continue;
            ++sent;
            // For a member who never earned, operator[] adds an empty list, so the search below
            // finds nothing and the nudge counts as sent but not returned.
            const std::vector<qint64> &at = earns[nudge.memberId];
            returned
                += std::any_of(at.begin(), at.end(),
                               [&](qint64 earn) {
                                   // The earn must come after the nudge, and one exactly 30 days
                                   // later still counts. Several earns in that span make one
                                   // return, so returned can't exceed sent.
                                   return earn > nudge.at && earn <= nudge.at + 30 * kMillisPerDay;
                               })
                       ? 1
                       : 0;
        }
        rows.push_back(json::object{{"campaign", jsonString(campaign)},
                                    {"return_rate", loyaltyRate(returned, sent)},
                                    {"returned_within_30d", returned},
                                    {"sent", sent}});
    }
    return json::object{
        {"campaigns", std::move(rows)}, {"from", loyaltyInstant(from)}, {"to", loyaltyInstant(to)}};
}

json::object loyaltyLiability(MockDb &db, const QString &orgId, qint64 from, qint64 to, qint64 now,
                              const QString &zone)
{
    const std::vector<LoyaltyEntry> entries = loyaltyEntries(db, loyaltyMembers(db, orgId));
    // Only an organisation-wide settings row in points mode changes the unit; rows that name a
    // branch are passed over.
    QString currency = QStringLiteral("visits");
    for (const MockRow &row : db.table(QStringLiteral("loyalty_settings")).rows())
        if (textAt(*row, "org_id") == orgId && !selling::has(*row, "branch_id")
            && textAt(*row, "mode") == u"points")
            currency = QStringLiteral("points");
    // Each week carries the balance owed at its end, quiet weeks too, rather than the week's net
    // change: the page charts "outstanding", and a sum of changes would not be what is owed.
    json::array points;
    // The chart stops at the present even if the window runs on. With no entries, start equals
    // end, so the loop is never entered and the list is empty.
    const qint64 end = std::min(to, now);
    const qint64 start = entries.empty() ? end : std::max(from, entries.front().at);
    const QTimeZone tz = home::reportTimeZone(zone);
    const QDate first = QDateTime::fromMSecsSinceEpoch(start, tz).date();
    // Steps back to Saturday. Qt numbers Monday 1 to Sunday 7, so Saturday gives 7 % 7 = 0 days,
    // Sunday 8 % 7 = 1 and Friday 6.
    QDate week = first.addDays(-((first.dayOfWeek() + 1) % 7));
    std::size_t next = 0;
    qint64 balance = 0;
    while (start < end) {
        const qint64 weekAt = QDateTime(week, QTime(0, 0), tz).toMSecsSinceEpoch();
        if (weekAt >= end)
            break;
        const QDate following = week.addDays(7);
        // The week in progress closes at the end of the chart, not at the coming Saturday.
        const qint64 close
            = std::min(QDateTime(following, QTime(0, 0), tz).toMSecsSinceEpoch(), end);
        // The first round also takes in entries older than `from`, so the first point opens with
        // the balance carried over and not with zero.
        while (next < entries.size() && entries[next].at < close)
            balance += entries[next++].points;
        // Only the figure shown is held at zero. The running balance keeps its sign: -20 followed
        // by +50 shows 0, then 30.
        points.push_back(json::object{{"outstanding", std::max<qint64>(balance, 0)},
                                      {"week", loyaltyInstant(weekAt)}});
        week = following;
    }
    return json::object{{"currency", jsonString(currency)},
                        {"from", loyaltyInstant(from)},
                        {"points", std::move(points)},
                        {"to", loyaltyInstant(to)}};
}

namespace {

// What a request resolved to. branchId is the branch asked for, if any; branches is what may be
// read, where no set means no limit and an empty set means no branch at all.
struct LoyaltyScope
{
    QString orgId;
    std::optional<QString> branchId;
    std::optional<std::set<QString>> branches;
    qint64 from = 0;
    qint64 to = 0;
};

// The checks every loyalty report makes, in the service's order: the organisation, the right,
// the branches the persona may read, then the window.
LoyaltyScope loyaltyScope(const MockRequest &request)
{
    MockDb &db = request.db();
    home::seedHomeTables(db);
    LoyaltyScope scope;
    scope.branchId = request.q(QStringLiteral("branch_id"));
    if (scope.branchId) {
        const MockRow branch = db.table(QStringLiteral("branches")).find(*scope.branchId);
        // The next statement dereferences the row, so this code counts on notFound not returning.
        if (!branch)
            request.notFound(QStringLiteral("Branch not found"));
        scope.orgId = textAt(*branch, "org_id");
    } else {
        scope.orgId = request.orgId();
        if (scope.orgId.isEmpty())
            request.badRequest(QStringLiteral("Pick an organisation first"));
    }
    request.requireCap("loyalty.members.list", scope.branchId);
    scope.branches = orgReadBranches(request, db, scope.orgId);
    // A missing `to` means now, and a missing `from` means 30 days before `to`, so a request
    // giving only `to` still gets a full window.
    scope.to = request.qDateTime(QStringLiteral("to")).value_or(request.now()).toMSecsSinceEpoch();
    scope.from = request.qDateTime(QStringLiteral("from"))
                     .value_or(QDateTime::fromMSecsSinceEpoch(scope.to - 30 * kMillisPerDay))
                     .toMSecsSinceEpoch();
    // Equal bounds are refused too, so the reports always get a window with some length.
    if (scope.from >= scope.to)
        request.badRequest(QStringLiteral("`from` must be before `to`"));
    return scope;
}

} // namespace

std::optional<std::set<QString>> orgReadBranches(const MockRequest &request, MockDb &db,
                                                 const QString &org)
{
    // The platform persona may read any organisation; the others only their own.
    if (request.persona() != Persona::Platform && personaOrgId(request.persona()) != org)
        request.fail(MockResponse::forbidden(QStringLiteral("Not your org")));
    if (const std::optional<QString> branchId = request.q(QStringLiteral("branch_id"))) {
        request.requireBranch(*branchId);
        const MockRow branch = db.table(QStringLiteral("branches")).find(*branchId);
        // Passing requireBranch isn't enough: the branch must also exist and belong to the
        // organisation being read.
        if (!branch || textAt(*branch, "org_id") != org)
            request.fail(
                MockResponse::forbidden(QStringLiteral("Branch belongs to a different org")));
        return std::set<QString>{*branchId};
    }
    const auto seen = personaBranchIds(request.persona());
    if (!seen)
        return std::nullopt;
    // Keeps only branches found both in the persona's list and in this organisation. The result
    // may be empty, which callers must not take for the unlimited case above.
    std::set<QString> mine;
    for (const MockRow &row : db.table(QStringLiteral("branches")).rows())
        if (textAt(*row, "org_id") == org
            && std::find(seen->begin(), seen->end(), textAt(*row, "id")) != seen->end())
            mine.insert(textAt(*row, "id"));
    return mine;
}

// Each handler resolves the scope first, so a refused request does no report work. Only the
// behaviour report is narrowed to scope.branches; the other two cover the whole organisation.
void registerLoyaltyReportMocks(MockServer &server)
{
    server.onOperation("get_loyalty_behavior", [](const MockRequest &request) {
        const LoyaltyScope scope = loyaltyScope(request);
        return MockResponse::ok(
            loyaltyBehavior(request.db(), scope.orgId, scope.branches, scope.from, scope.to));
    });
    server.onOperation("get_loyalty_campaign_effectiveness", [](const MockRequest &request) {
        const LoyaltyScope scope = loyaltyScope(request);
        return MockResponse::ok(
            loyaltyCampaigns(request.db(), scope.orgId, scope.from, scope.to, request.nowMs()));
    });
    server.onOperation("get_loyalty_liability_trend", [](const MockRequest &request) {
        const LoyaltyScope scope = loyaltyScope(request);
        // A branch in the query sets the time zone in which the weeks are cut; without one the
        // all-branches key is passed.
        const QString zone = home::scopeZone(
            request.db(), scope.branchId.value_or(home::kAllBranches), scope.orgId);
        return MockResponse::ok(loyaltyLiability(request.db(), scope.orgId, scope.from, scope.to,
                                                 request.nowMs(), zone));
    });
}

} // namespace velto::mock::reports
