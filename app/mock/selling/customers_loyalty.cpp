// The loyalty answers: the settings of an organisation or branch, a member with its ledger,
// leaving the programme and manual adjustments.
#include "mock/selling/customers_backend.h"

#include "api/client/loyalty.h"
#include "mock/seed.h"
#include "mock/selling/support.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace velto::mock::selling {

namespace json = boost::json;

// A scope with nothing stored is answered with the defaults of settingsRow, not with a 404.
MockResponse CustomersBackend::settings(const MockRequest &request) const
{
    const QString orgId = org(request);
    request.requireCap("loyalty.read");
    const std::optional<QString> branch = branchQuery(request);
    // The derived facts are live, whatever the row stored.
    json::object answer = settingsRow(orgId, branch);
    // This goes into the copy that settingsRow returned; the stored row keeps its own figure.
    answer["geofenced_branches"] = expectedLocations(orgId);
    return MockResponse::ok(answer);
}

MockResponse CustomersBackend::member(const MockRequest &request) const
{
    const std::optional<QString> branch = request.q(QStringLiteral("branch_id"));
    // The scope is resolved before the capability check, so an unknown branch answers 404 first.
    const QString orgId = scopeOrg(request, branch);
    request.requireAnyCap({"loyalty.read", "loyalty.members.list"});
    if (branch)
        request.requireBranch(*branch);
    const QString id = request.param(QStringLiteral("id"));
    const json::object &row = memberRow(request, id, QStringLiteral("Member not found"));
    // The member's entries picked and ordered by their stored texts: the ledger stays packed.
    const std::string customer = id.toStdString();
    std::vector<MockHeldRow> entries;
    for (MockHeldRow &held : m_db->table(QStringLiteral("loyalty_ledger")).heldRows()) {
        if (held.text("customer_id") == customer)
            entries.push_back(std::move(held));
    }
    // Descending text order is newest first as long as the stored instants share one ISO form.
    // Entries of the same instant keep their stored order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const MockHeldRow &a, const MockHeldRow &b) {
                         return a.text("created_at") > b.text("created_at");
                     });
    json::array ledger;
    // The cut comes after the sort, so the 200 newest entries remain: of 250, the 50 oldest are
    // left out. The lifetime totals in view are summed from the whole ledger and do not depend on
    // this limit.
    for (std::size_t i = 0; i < entries.size() && i < 200; ++i)
        entries[i].readInPassing([&](const json::object &entry) {
            // The trip through the client's type gives each entry the shape that type writes,
            // rather than that of the stored row.
            ledger.push_back(api::LedgerEntry::fromJson(entry).toJson());
        });
    json::object answer;
    answer["ledger"] = std::move(ledger);
    answer["member"] = view(row, orgId, branch);
    return MockResponse::ok(answer);
}

// Leaving is repeatable: an unknown customer or one who is no longer a member gets the same empty
// answer, and an earlier left_at is not overwritten. The balances and the ledger entries are kept.
MockResponse CustomersBackend::leave(const MockRequest &request) const
{
    request.requireCap("loyalty.members.delete");
    const QString id = request.param(QStringLiteral("id"));
    const MockRow row = customers().find(id);
    if (row && boolAt(*row, "is_member")) {
        // Both tables are read once before the customer row changes, so that a lazy loader still
        // to run sees the state before the leave.
        MockTable &members = m_db->table(QStringLiteral("loyalty_members"));
        (void)members.rows();
        (void)m_db->table(QStringLiteral("loyalty_ledger")).length();
        // One instant is taken for both rows, so the customer's updated_at and the member's
        // left_at agree.
        const QString now = m_db->nowIso();
        (*row)["is_member"] = false;
        (*row)["loyalty_customer_id"] = nullptr;
        (*row)["updated_at"] = jsonString(now);
        // A customer may be flagged as a member without having a row here; then only the customer
        // row changes.
        if (const MockRow memberRow = members.find(id))
            (*memberRow)["left_at"] = jsonString(now);
    }
    return MockResponse::empty();
}

MockResponse CustomersBackend::adjust(const MockRequest &request) const
{
    // A retry under the same key is the same adjustment: booked once, answered alike.
    return onceByKey(request, "loyalty_adjust", [&] { return adjustOnce(request); });
}

// Every check comes before the first write, so a refused adjustment leaves neither a ledger entry
// nor a changed balance.
MockResponse CustomersBackend::adjustOnce(const MockRequest &request) const
{
    const json::object body = request.json();
    // The branch may still be absent here, in which case the scope is the request's own
    // organisation; it is demanded further down, after the capability and the note.
    const std::optional<QString> branch = optTextAt(body, "branch_id");
    const QString orgId = scopeOrg(request, branch);
    request.requireCap("loyalty.points.adjust");
    // Trimming first makes a note of blanks count as none.
    const QString note = textAt(body, "note").trimmed();
    if (note.isEmpty())
        request.badRequest(QStringLiteral("Say why the points are being adjusted (note)"));
    const std::optional<QString> customerId = optTextAt(body, "customer_id");
    const std::optional<qint64> points = optIntAt(body, "points");
    // The code below dereferences all three values, so it relies on badRequest not returning.
    if (!branch || !customerId || !points)
        request.badRequest(QStringLiteral("Json deserialize error: missing field"));
    request.requireBranch(*branch);
    // This refers to the stored customer row, and the new balance is written through it at the
    // end.
    json::object &row = memberRow(request, *customerId, QStringLiteral("No member for that card"));
    if (*points == 0)
        request.badRequest(QStringLiteral("An adjustment of zero points changes nothing"));
    // The settings that apply to the branch choose which balance moves; the other one is left as
    // it is.
    const bool visits = textAt(settingsRow(orgId, branch), "mode") == QLatin1String("visits");
    const char *balanceKey = visits ? "visits_balance" : "points_balance";
    const qint64 current = intAt(row, balanceKey);
    // With a balance of 30, -40 would give -10 and is refused, while -30 gives 0 and passes.
    if (current + *points < 0) {
        request.badRequest(textAt(row, "name") + QStringLiteral(" has ") + QString::number(current)
                           + QStringLiteral("; that adjustment would go negative"));
    }
    // The length call loads the ledger, so its seeded rows are in place before the new entry joins
    // them.
    MockTable &ledger = m_db->table(QStringLiteral("loyalty_ledger"));
    (void)ledger.length();
    json::object entry;
    entry["id"] = jsonString(m_db->newId(QStringLiteral("loyalty_ledger")));
    // This kind keeps the entry out of the lifetime totals, for which view counts only "earn" and
    // "reverse_earn".
    entry["kind"] = "adjust";
    entry["source"] = "manual";
    entry["currency"] = visits ? "visits" : "points";
    entry["points"] = *points;
    entry["note"] = jsonString(note);
    entry["branch_id"] = jsonString(*branch);
    // The name is copied into the entry, which then shows it without a lookup; a branch without a
    // row or a name leaves the key out.
    if (const MockRow b = m_db->table(QStringLiteral("branches")).find(*branch);
        b && has(*b, "name"))
        entry["branch_name"] = b->at("name");
    entry["created_at"] = jsonString(m_db->nowIso());
    entry["created_by"] = jsonString(personaUserId(request.persona()));
    entry["created_by_name"] = jsonString(personaFullName(request.persona()));
    entry["customer_id"] = jsonString(*customerId);
    ledger.insert(entry, false);
    // The balance is a stored figure, not a sum over the ledger, so it has to move together with
    // the inserted entry, and before view reads it for the answer.
    row[balanceKey] = current + *points;
    return MockResponse::ok(view(row, orgId, branch));
}

// Returns the table's own row, not a copy, so a caller's write through it is kept. A customer who
// has left counts as not found, and the caller words the message. notFound must not return, since
// row may be null.
json::object &CustomersBackend::memberRow(const MockRequest &request, const QString &id,
                                          const QString &what) const
{
    const MockRow row = customers().find(id);
    if (!row || !boolAt(*row, "is_member"))
        request.notFound(what);
    return *row;
}

// Looks for the branch's row, then the organisation's, then falls back to defaults that are not
// stored. The row found is taken whole: a key missing from a branch's row is not filled in from
// the organisation's. The result is a copy, free for the caller to change.
json::object CustomersBackend::settingsRow(const QString &orgId,
                                           const std::optional<QString> &branch) const
{
    MockTable &table = m_db->table(QStringLiteral("loyalty_settings"));
    if (branch) {
        // If a branch has several rows, the last one in table order counts; for the organisation
        // below it is the first.
        MockRow last;
        for (const MockRow &row : table.rows()) {
            if (textAt(*row, "org_id") == orgId && textAt(*row, "branch_id") == *branch)
                last = row;
        }
        if (last)
            return *last;
    }
    // A row without a branch_id is the one that speaks for the whole organisation.
    if (const MockRow row = table.firstWhere([&](const json::object &r) {
            return textAt(r, "org_id") == orgId && !has(r, "branch_id");
        }))
        return *row;
    // One loyalty backend answers for the customers and the settings areas: the settings page's
    // defaults ("Rewards", tax left out of earning, a stamp a line) are the ones kept.
    json::object defaults;
    defaults["org_id"] = jsonString(orgId);
    defaults["program_name"] = "Rewards";
    defaults["mode"] = "points";
    defaults["enabled"] = false;
    defaults["default_reward_cost"] = 100;
    defaults["earn_piastres_per_point"] = 1000;
    defaults["earn_include_tax"] = false;
    defaults["earn_on_discounted"] = true;
    defaults["require_otp"] = true;
    defaults["allow_negative_balance"] = false;
    defaults["balance_cap_enabled"] = false;
    defaults["birthday_enabled"] = false;
    defaults["reward_any_item"] = false;
    defaults["stamp_per_line_item"] = true;
    defaults["winback_enabled"] = false;
    defaults["geofenced_branches"] = 0;
    return defaults;
}

// Builds the member as the client sees it, for both member and adjustOnce. The settings are looked
// up for the scope given, so the same customer can show a different mode, balance and reward cost
// at another branch.
json::object CustomersBackend::view(const json::object &row, const QString &orgId,
                                    const std::optional<QString> &branch) const
{
    const json::object settings = settingsRow(orgId, branch);
    const bool visitsMode = textAt(settings, "mode") == QLatin1String("visits");
    // The cheapest reward that applies, unless any item may be taken at the default cost.
    std::optional<qint64> cheapest;
    for (const json::value &item : effectiveRewards(orgId, branch).first) {
        const qint64 amount = intAt(item.as_object(), "cost_amount");
        cheapest = cheapest ? std::min(*cheapest, amount) : amount;
    }
    // Rewards at 80 and 120 give a cost of 80; with reward_any_item on, or with no reward items at
    // all, default_reward_cost applies.
    const qint64 cost = boolAt(settings, "reward_any_item") || !cheapest
                            ? intAt(settings, "default_reward_cost")
                            : *cheapest;
    const qint64 visits = intAt(row, "visits_balance");
    const qint64 points = intAt(row, "points_balance");
    const qint64 balance = visitsMode ? visits : points;
    const QString id = textAt(row, "id");
    qint64 lifetimeVisits = 0, lifetimePoints = 0;
    const std::string customer = id.toStdString();
    for (const MockHeldRow &held : m_db->table(QStringLiteral("loyalty_ledger")).heldRows()) {
        const std::string_view kind = held.text("kind");
        // The two stored texts are tested first, so only this member's earning entries are read in
        // full.
        if (held.text("customer_id") != customer || (kind != "earn" && kind != "reverse_earn"))
            continue;
        // Points are added with their stored sign, so an earn of 50 and a reversal stored as -50
        // sum to 0. A currency other than "visits" counts as points.
        held.readInPassing([&](const json::object &entry) {
            (textAt(entry, "currency") == QLatin1String("visits") ? lifetimeVisits : lifetimePoints)
                += intAt(entry, "points");
        });
    }
    // The till's own rule derives the card, which keeps the rewards shown here in step with the
    // till. The balance passed in is the one of the current mode.
    const state::LoyaltyCard card = m_rules.till->loyaltyCard(balance, cost);
    std::optional<QString> enrolled;
    if (const MockRow member = m_db->table(QStringLiteral("loyalty_members")).find(id))
        enrolled = optTextAt(*member, "enrolled_at");
    json::object out;
    out["id"] = jsonString(id);
    out["name"] = jsonString(textAt(row, "name"));
    out["phone"] = jsonString(textAt(row, "phone"));
    out["locale"] = jsonString(optTextAt(row, "locale").value_or(QStringLiteral("ar")));
    out["org_id"] = jsonString(orgId);
    out["mode"] = visitsMode ? "visits" : "points";
    out["balance"] = balance;
    out["visits_balance"] = visits;
    out["points_balance"] = points;
    out["next_reward_cost"] = cost;
    out["rewards_ready"] = card.rewardsReady;
    out["progress_to_next"] = card.progressToNext;
    out["points_to_next_reward"] = card.toNextReward;
    out["can_redeem"] = card.canRedeem;
    out["lifetime_visits"] = lifetimeVisits;
    out["lifetime_points"] = lifetimePoints;
    // Without a member row, or without a date in it, the customer's creation time stands in.
    out["enrolled_at"] = jsonString(enrolled.value_or(textAt(row, "created_at")));
    return out;
}

} // namespace velto::mock::selling
