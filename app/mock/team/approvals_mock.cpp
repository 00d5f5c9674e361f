/*
 * Lists shift swaps and decides swaps, open-shift claims, covers and overtime by editing the demo
 * tables' rows in place. The decisions share a pattern: check the capability, find the row within
 * the caller's organisation, refuse a caller who is part of the request, then write the verdict
 * and tell the table it changed. The order of those checks differs between them and decides which
 * refusal a caller sees. Claims also need a memory of past verdicts, held by the registered
 * handler, because a rejected claim leaves no trace on its shift.
 */
#include "mock/team/approvals_mock.h"

#include "mock/db.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/server.h"
#include "mock/team/payroll.h"
#include "mock/team/reads.h"

#include <QHash>
#include <QSet>

#include <memory>

namespace velto::mock::team {

namespace json = boost::json;

namespace {

// The caller's own employee rows.
QSet<QString> callerRequestIds(const MockRequest &request)
{
    QSet<QString> mine;
    // Goes through the employees of the whole table, as the caller may match more than one row.
    // With no match the set is empty, and the checks for a caller's own request let the decision
    // through.
    for (const MockRow &row : request.db().table(QStringLiteral("employees")).rows()) {
        if (teamIsCaller(request, *row))
            mine.insert(teamText(*row, "id"));
    }
    return mine;
}

// Only a JSON true approves. A missing approve, or a text such as "true", reads as a rejection.
bool callerApproves(const MockRequest &request)
{
    const json::object body = request.json();
    const json::value *approve = body.if_contains("approve");
    return approve && approve->is_bool() && approve->get_bool();
}

// Lists the swaps that the caller may see, optionally of one status.
MockResponse listSwaps(const MockRequest &request)
{
    request.requireCap("hr.schedule.edit");
    const auto status = request.q(QStringLiteral("status"));
    MockRowQuery query;
    query.filters = json::object{
        {"status", status ? json::value(jsonString(*status)) : json::value(nullptr)}};
    // A swap row is placed in an organisation through its requester. Seeing either of the two
    // people is enough to have it listed, whereas deciding it takes both.
    query.where = [&](const json::object &row) {
        MockDb &db = request.db();
        const QString requester = teamText(row, "requester_id");
        return teamOrgOfEmployee(db, requester) == request.orgId()
               && (teamSeesEmployee(request, db, requester)
                   || teamSeesEmployee(request, db, teamText(row, "peer_id")));
    };
    query.sort = QStringLiteral("-created_at");
    return MockResponse::ok(jsonArrayOf(request.db().table(QStringLiteral("swaps")).query(query)));
}

// Approves or rejects a pending swap; the answer to a successful decision has no body.
MockResponse decideSwap(const MockRequest &request)
{
    request.requireCap("hr.schedule.edit");
    MockDb &db = request.db();
    const MockRow swap
        = db.table(QStringLiteral("swaps")).find(request.param(QStringLiteral("id")));
    // A swap of another organisation gets the same 404 as an unknown id, so the answer does not
    // reveal that it exists.
    if (!swap || teamOrgOfEmployee(db, teamText(*swap, "requester_id")) != request.orgId())
        teamRefuse(request, 404, "NO_SWAP_WAITING", QStringLiteral("No swap waiting here."));
    const QString requester = teamText(*swap, "requester_id");
    const QString peer = teamText(*swap, "peer_id");
    // Both people must be within the caller's view, because the decision affects the schedules of
    // both.
    for (const QString &person : {requester, peer}) {
        if (!teamSeesEmployee(request, db, person))
            request.fail(MockResponse::denied(QStringLiteral("hr.schedule.edit")));
    }
    const QString status = teamText(*swap, "status");
    if (status == u"pending") {
        // Checked for pending swaps only, so someone who took part in a decided swap learns of the
        // decision rather than getting OWN_SWAP.
        const QSet<QString> mine = callerRequestIds(request);
        if (mine.contains(requester) || mine.contains(peer))
            teamRefuse(request, 403, "OWN_SWAP",
                       QStringLiteral("You can't approve a swap you're part of."));
        (*swap)["status"] = callerApproves(request) ? "approved" : "rejected";
        // The status was set through the row itself and not through the table's update, so the
        // table has to be told.
        db.table(QStringLiteral("swaps")).changed();
        return MockResponse::empty();
    }
    // A repeated decision is answered with the verdict already on the row. A status outside these
    // three falls through to the 404 below.
    if (status == u"approved" || status == u"rejected" || status == u"cancelled")
        payAlreadyDecided(request, status);
    teamRefuse(request, 404, "NO_SWAP_WAITING", QStringLiteral("No swap waiting here."));
}

// Decides the claim on an open shift and records the verdict in decided under the shift's id. For
// example, rejecting a claim sets the shift back to "open" and clears the claimer; a second call
// then finds no claim on the row, but finds "declined" in decided and answers that it was already
// decided.
MockResponse decideClaim(const MockRequest &request, QHash<QString, QString> &decided)
{
    request.requireCap("hr.schedule.edit");
    MockDb &db = request.db();
    const QString id = request.param(QStringLiteral("id"));
    const MockRow shift = db.table(QStringLiteral("open_shifts")).find(id);
    if (!shift || teamOrgOfBranch(db, teamText(*shift, "branch_id")) != request.orgId())
        teamRefuse(request, 404, "NO_CLAIM_WAITING", QStringLiteral("No claim waiting here."));
    // A claim is waiting only with both the status and a claimer; a shift that lacks either goes
    // on to the remembered verdicts.
    if (teamText(*shift, "status") == u"claimed" && !mockUnset(*shift, "claimed_by")) {
        request.requireBranch(teamText(*shift, "branch_id"));
        if (callerRequestIds(request).contains(teamText(*shift, "claimed_by")))
            teamRefuse(request, 403, "OWN_CLAIM",
                       QStringLiteral("You can't approve your own claim."));
        const bool approve = callerApproves(request);
        // Approving keeps the claimer on the filled shift. Rejecting clears the id, name and time
        // together, so the shift can be claimed afresh.
        if (approve) {
            (*shift)["status"] = "filled";
        } else {
            (*shift)["status"] = "open";
            (*shift)["claimed_by"] = nullptr;
            (*shift)["claimed_by_name"] = nullptr;
            (*shift)["claimed_at"] = nullptr;
        }
        db.table(QStringLiteral("open_shifts")).changed();
        // Replaces an earlier verdict for the same shift, so after a new claim the latest decision
        // is the one remembered. The word kept here is "declined", while the answer below says
        // "rejected".
        decided.insert(id, approve ? QStringLiteral("approved") : QStringLiteral("declined"));
        return MockResponse::ok(json::object{{"status", approve ? "approved" : "rejected"},
                                             {"warnings", json::array()}});
    }
    // No claim is waiting at this point. Without a remembered verdict, a shift that nobody claimed
    // gets a 404.
    const auto remembered = decided.constFind(id);
    if (remembered == decided.cend())
        teamRefuse(request, 404, "NO_CLAIM_WAITING", QStringLiteral("No claim waiting here."));
    // The branch is checked here as well, so the past verdict is not told to someone without
    // access to that branch.
    request.requireBranch(teamText(*shift, "branch_id"));
    payAlreadyDecided(request, *remembered);
}

// Confirms or rejects a cover, on the attendance record of the person who covered and on the flags
// raised for it.
MockResponse decideCover(const MockRequest &request)
{
    request.requireCap("hr.shift_cover.confirm");
    MockDb &db = request.db();
    const MockRow record
        = db.table(QStringLiteral("attendance_records")).find(request.param(QStringLiteral("id")));
    // A cover that was already decided is no longer pending, so repeating the decision gives 404
    // here, unlike repeated overtime or swaps.
    if (!record || teamText(*record, "org_id") != request.orgId()
        || teamText(*record, "cover_status") != u"pending")
        teamRefuse(request, 404, "NO_COVER_WAITING", QStringLiteral("No cover waiting here."));
    // The capability was first checked without a branch, before the lookup; now that the record is
    // known, it is checked for that record's branch.
    request.requireCap("hr.shift_cover.confirm", teamText(*record, "branch_id"));
    // Neither the one who covered nor the one covered may decide.
    const QSet<QString> mine = callerRequestIds(request);
    if (mine.contains(teamText(*record, "employee_id"))
        || mine.contains(teamText(*record, "covered_employee_id")))
        teamRefuse(request, 403, "OWN_COVER",
                   QStringLiteral("You can't confirm a cover you're part of."));
    // Confirming must pass the month gate before the first write, so a refusal leaves both record
    // and flags as they were. A rejection skips the gate and works in a closed month too.
    const bool confirm = callerApproves(request);
    // The payroll's own month gate: where closed months overlap, a paid one wins over the first.
    if (confirm)
        payAssertOpen(request, request.orgId(), teamText(*record, "business_date"),
                      QStringLiteral("this"));
    const QString status = confirm ? QStringLiteral("confirmed") : QStringLiteral("rejected");
    (*record)["cover_status"] = jsonString(status);
    (*record)["edited_by"] = jsonString(personaUserId(request.persona()));
    db.table(QStringLiteral("attendance_records")).changed();
    const QString recordId = teamText(*record, "id");
    // Closes the record's cover flags with the same word as the record. Flags of another kind, and
    // those with a resolution already, keep what they have.
    for (const MockRow &flag : db.table(QStringLiteral("attendance_flags")).rows()) {
        if (teamText(*flag, "attendance_record_id") == recordId
            && teamText(*flag, "kind") == u"cover" && mockUnset(*flag, "resolution")) {
            (*flag)["resolution"] = jsonString(status);
            (*flag)["resolved_at"] = jsonString(db.nowIso());
        }
    }
    db.table(QStringLiteral("attendance_flags")).changed();
    return MockResponse::ok(*record);
}

// Approves or rejects the overtime on an attendance record; the minutes themselves are not
// changed.
MockResponse decideOvertime(const MockRequest &request)
{
    request.requireCap("hr.overtime.approve");
    MockDb &db = request.db();
    const MockRow record
        = db.table(QStringLiteral("attendance_records")).find(request.param(QStringLiteral("id")));
    // A record without an overtime status has nothing to decide and gets the same 404 as an
    // unknown one.
    if (!record || teamText(*record, "org_id") != request.orgId()
        || mockUnset(*record, "overtime_status"))
        teamRefuse(request, 404, "NO_OVERTIME_WAITING",
                   QStringLiteral("No overtime waiting here."));
    const QString status = teamText(*record, "overtime_status");
    // Comes before the own-overtime and branch checks, so a repeated decision is reported as such
    // even to the employee concerned.
    if (status != u"pending")
        payAlreadyDecided(request, status);
    if (callerRequestIds(request).contains(teamText(*record, "employee_id")))
        teamRefuse(request, 403, "OWN_OVERTIME",
                   QStringLiteral("You can't approve your own overtime."));
    // The branch is known only from the record, hence this second check of the same capability.
    request.requireCap("hr.overtime.approve", teamText(*record, "branch_id"));
    const bool approve = callerApproves(request);
    // The same month gate as a cover's.
    if (approve)
        payAssertOpen(request, request.orgId(), teamText(*record, "business_date"),
                      QStringLiteral("this"));
    (*record)["overtime_status"] = approve ? "approved" : "rejected";
    (*record)["edited_by"] = jsonString(personaUserId(request.persona()));
    // Both fields were set on the row directly, so the table is notified once they are in place.
    db.table(QStringLiteral("attendance_records")).changed();
    return MockResponse::ok(*record);
}

} // namespace

// Connects the five operations to their handlers.
void registerApprovalsMocks(MockServer &server, MockDb &db)
{
    (void)db;
    // The claims decided since registration, to answer a repeated decision.
    auto decided = std::make_shared<QHash<QString, QString>>();
    server.onOperation("list_swaps", listSwaps);
    server.onOperation("decide_swap", decideSwap);
    // The lambda holds a shared pointer to the verdicts, so they outlive this function and last as
    // long as the handler. Registering again starts with an empty memory.
    server.onOperation("decide_claim", [decided](const MockRequest &request) {
        return decideClaim(request, *decided);
    });
    server.onOperation("decide_cover", decideCover);
    server.onOperation("decide_overtime", decideOvertime);
}

} // namespace velto::mock::team
