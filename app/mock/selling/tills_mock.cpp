/*
 * Answers the till operations of the demo service out of the tables in MockDb. A handler checks
 * the persona's capability, settles which till or branch is meant, reads the body where there is
 * one, and then builds a MockResponse. The handlers keep no state of their own: what open, close
 * or cashMovement stores is what a later request reads. Refusals leave through the request object
 * (fail, badRequest, conflict, notFound), and the lines after such a call count on not being
 * reached. Cash sums, notices and reconciliation lines come from helpers, while the handlers
 * decide who may ask and what is stored.
 */
#include "mock/selling/tills_mock.h"

#include "api/client/tills.h"
#include "mock/request.h"
#include "mock/response.h"
#include "mock/selling/support.h"
#include "mock/selling/tills_report.h"
#include "mock/selling/tills_rules.h"
#include "mock/selling/tills_scenario.h"

#include <QtDebug>

#include <chrono>

namespace velto::mock::selling {

namespace json = boost::json;

namespace {

// Turns a client timestamp into epoch milliseconds, the form nowMs() has, so that either can be
// handed to iso(). The cast drops anything finer than a millisecond.
qint64 millisOf(const api::ApiDateTime &time)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

MockTable &tillsOf(const MockRequest &request)
{
    return request.db().table(QStringLiteral("tills"));
}

// Finds the till named by the route and checks that the persona may see its branch. Its callers
// have a till id and no branch, so the branch must be read from the row; the lookup therefore runs
// first, and an unknown id gives the not-found answer. The message is a parameter because two
// callers speak of a shift.
MockRow tillOf(const MockRequest &request,
               const QString &notFound = QStringLiteral("Till not found"))
{
    const QString id = request.param(QStringLiteral("till_id"));
    MockRow row = tillsOf(request).find(id);
    // notFound must not return here: the next statement dereferences row, which is null in this
    // case.
    if (!row)
        request.notFound(notFound);
    request.requireBranch(textAt(*row, "branch_id"));
    return row;
}

// Lets the call through for the till's own teller, or for a persona who can force-close tills and
// sees the till's branch. Otherwise the request ends with a forbidden answer. Nothing is returned
// to test, so callers place this before their first write.
void requireOwn(const MockRequest &request, const json::object &till, const QString &message)
{
    const Persona persona = request.persona();
    if (textAt(till, "teller_id") == personaUserId(persona))
        return;
    if (personaCan(persona, "till.force_close")
        && personaSeesBranch(persona, textAt(till, "branch_id")))
        return;
    request.fail(MockResponse::forbidden(message));
}

// Collects a teller's open tills across branches, newest first. Callers depend on both: current
// takes the first row at its branch as the newest one, and open looks for a till at another
// branch.
MockRows openTillsOf(const MockRequest &request, const QString &tellerId)
{
    return tillNewestFirst(tillsOf(request).where([&](const json::object &row) {
        return textAt(row, "teller_id") == tellerId
               && textAt(row, "status") == QLatin1String("open");
    }));
}

// Describes where a teller stands at one branch: the newest open till there, the teller's open
// tills and the cash to suggest for the next opening. has_open_till speaks of this branch alone,
// so it is false for a teller whose one open till is at another branch, though that till is still
// listed under open_elsewhere.
MockResponse current(const MockRequest &request)
{
    const QString branchId = request.param(QStringLiteral("branch_id"));
    request.requireCap("till.read");
    request.requireBranch(branchId);
    QString teller = personaUserId(request.persona());
    // A teller_id sent by a persona without till.read.branch is ignored, not refused, and the
    // answer is then about the caller.
    if (const std::optional<QString> asked = request.q(QStringLiteral("teller_id"));
        asked && personaCan(request.persona(), "till.read.branch"))
        teller = *asked;
    const MockRows open = openTillsOf(request, teller);
    json::array here, everywhere;
    MockRow newestHere;
    for (const MockRow &row : open) {
        everywhere.push_back(tillBrief(*row));
        if (textAt(*row, "branch_id") == branchId) {
            here.push_back(tillBrief(*row));
            // The rows come newest first, so the first match is kept and a later, older one must
            // not replace it.
            if (!newestHere)
                newestHere = row;
        }
    }
    MockDb &db = request.db();
    const std::optional<qint64> lastClose = tillLastCloseDeclared(db, branchId);
    std::optional<qint64> standardFloat;
    if (const MockRow branch = db.table(QStringLiteral("branches")).find(branchId))
        standardFloat = optIntAt(*branch, "standard_float");
    json::object answer;
    answer["has_open_till"] = static_cast<bool>(newestHere);
    // The key is left out when no earlier close is found, so a declared close of 0 stays distinct
    // from no close at all.
    if (lastClose)
        answer["last_close_declared"] = *lastClose;
    answer["open_at_branch"] = std::move(here);
    answer["open_bills_notice"] = tillNotice(db, branchId, request.nowMs());
    answer["open_elsewhere"] = std::move(everywhere);
    if (newestHere)
        answer["open_till"] = *newestHere;
    // The last declared close wins, then the branch's standard float, then 0. With a last close of
    // 700 and a float of 500 this suggests 700; with no last close, 500. A last close of 0 still
    // counts as a value and suggests 0, not the float.
    answer["suggested_opening_cash"] = lastClose ? *lastClose : standardFloat.value_or(0);
    return MockResponse::ok(answer);
}

// Sends whole till rows for the branch, whoever the teller is, where current lists brief ones for
// a single teller.
MockResponse openList(const MockRequest &request)
{
    const QString branchId = request.param(QStringLiteral("branch_id"));
    request.requireCap("till.read");
    request.requireBranch(branchId);
    return MockResponse::ok(
        jsonArrayOf(tillNewestFirst(tillsOf(request).where([&](const json::object &row) {
            return textAt(row, "branch_id") == branchId
                   && textAt(row, "status") == QLatin1String("open");
        }))));
}

MockResponse openBillsNotice(const MockRequest &request)
{
    const QString branchId = request.param(QStringLiteral("branch_id"));
    request.requireCap("tickets.read");
    request.requireBranch(branchId);
    return MockResponse::ok(tillNotice(request.db(), branchId, request.nowMs()));
}

// Lists tills by branch, status, teller, device, time span and flag. The branch check comes first
// and yields a list of branch ids, so one filter serves both a single branch and a whole
// organization.
MockResponse list(const MockRequest &request)
{
    request.requireCap("till.read");
    const QString branchId = request.param(QStringLiteral("branch_id"));
    std::vector<QString> branches;
    // The nil id stands for the whole organization and cannot go through requireBranch, so the
    // branches are gathered here, keeping those the persona sees. If none remain, the filter below
    // matches no row and the answer is an empty list, not an error.
    if (branchId == nilUuid()) {
        const QString org = request.orgId();
        if (org.isEmpty())
            request.fail(MockResponse::forbidden(QStringLiteral("No organization in scope")));
        for (const MockRow &row : request.db().table(QStringLiteral("branches")).rows()) {
            if (textAt(*row, "org_id") == org
                && personaSeesBranch(request.persona(), textAt(*row, "id")))
                branches.push_back(textAt(*row, "id"));
        }
    } else {
        request.requireBranch(branchId);
        branches.push_back(branchId);
    }
    const std::optional<QString> status = request.q(QStringLiteral("status"));
    // The filter compares status as plain text, so without this check a misspelt value would look
    // like an empty result.
    if (status && *status != QLatin1String("open") && *status != QLatin1String("closed")
        && *status != QLatin1String("force_closed"))
        request.badRequest(QStringLiteral("status must be open, closed or force_closed"));
    const std::optional<QString> teller = request.q(QStringLiteral("teller_id"));
    const std::optional<QString> device = request.q(QStringLiteral("device_id"));
    const bool flagged = request.qBool(QStringLiteral("flagged")).value_or(false);
    MockRowQuery query;
    query.sort = QStringLiteral("-opened_at");
    query.dateField = "opened_at";
    if (const std::optional<QDateTime> from = request.qDateTime(QStringLiteral("from")))
        query.fromMs = from->toMSecsSinceEpoch();
    if (const std::optional<QDateTime> to = request.qDateTime(QStringLiteral("to")))
        query.toMs = to->toMSecsSinceEpoch();
    // The lambda holds the branch list and the filters by reference, so the query has to run
    // before this function returns. A row must pass each filter that was sent.
    query.where = [&](const json::object &row) {
        if (std::find(branches.begin(), branches.end(), textAt(row, "branch_id")) == branches.end())
            return false;
        if (status && textAt(row, "status") != *status)
            return false;
        if (teller && textAt(row, "teller_id") != *teller)
            return false;
        if (device && textAt(row, "device_id") != *device)
            return false;
        // Either sign is enough for a flagged till: it was opened while another was open, or its
        // reconciliation disagreed.
        if (flagged && !boolAt(row, "opened_while_another_open")
            && textAt(row, "reconciliation_status") != QLatin1String("disagreed"))
            return false;
        return true;
    };
    const MockRows rows = tillsOf(request).query(query);
    // With neither paging parameter the whole result goes out as one page. Three rows give total
    // 3, per_page 3 and total_pages 1; no rows give per_page 1 and total_pages 0, so per_page is
    // never 0.
    if (!request.q(QStringLiteral("page")) && !request.q(QStringLiteral("per_page"))) {
        const qint64 n = static_cast<qint64>(rows.size());
        json::object answer;
        answer["data"] = jsonArrayOf(rows);
        answer["total"] = n;
        answer["page"] = 1;
        answer["per_page"] = n == 0 ? 1 : n;
        answer["total_pages"] = n == 0 ? 0 : 1;
        return MockResponse::ok(answer);
    }
    return MockResponse::ok(pageOf(rows, request, 50, 200));
}

// Opens a till for the calling persona, or answers with one that already exists. The teller's open
// tills are settled first, in three steps whose order decides the outcome; the last close, the
// branch row and a client-chosen id are looked at after that, and the insert comes last.
MockResponse open(const MockRequest &request)
{
    const QString branchId = request.param(QStringLiteral("branch_id"));
    request.requireCap("till.open", branchId);
    const api::OpenTillRequest body
        = request.bodyAs([](const json::object &o) { return api::OpenTillRequest::fromJson(o); });
    if (body.openingCash.isNegative())
        request.badRequest(QStringLiteral("Opening cash cannot be negative"));
    const QString userId = personaUserId(request.persona());
    const MockRows mine = openTillsOf(request, userId);
    // This pass covers the whole list before any till is handed back. A teller with one open till
    // here and one elsewhere gets the conflict, whichever is newer.
    for (const MockRow &row : mine) {
        if (textAt(*row, "branch_id") != branchId) {
            request.fail(MockResponse::error(
                409,
                QStringLiteral("You already have an open till at another branch. Close it before "
                               "opening a new one."),
                QStringLiteral("TILL_OPEN_AT_OTHER_BRANCH"), std::nullopt, tillBrief(*row)));
        }
    }
    // An open till here without a device_id is answered as it stands, with ok and not created, so
    // asking twice does not open a second one. The row built below sets no device_id, which is
    // what lets a repeated request end here.
    for (const MockRow &row : mine) {
        if (!has(*row, "device_id"))
            return MockResponse::ok(*row);
    }
    // Whatever is left in the list has a device_id, so it belongs to a device and is refused. Past
    // this point the teller has no open till.
    if (!mine.empty()) {
        request.fail(MockResponse::error(
            409,
            QStringLiteral(
                "You already have an open till on another device. Close it there first."),
            QStringLiteral("TILL_OPEN_ELSEWHERE"), std::nullopt, tillBrief(*mine.front())));
    }
    MockDb &db = request.db();
    const std::optional<qint64> lastClose = tillLastCloseDeclared(db, branchId);
    // The opening counts as edited only against a known last close. With a last close of 700 and
    // an opening of 650, edited is true and 700 is kept as opening_cash_original; with no last
    // close it is false for any amount.
    const bool edited = lastClose && body.openingCash.value() != *lastClose;
    // The open-till dialog sends the counted float alone: a reason is kept when one is sent, never
    // demanded.
    const QString reason = body.editReason.value_or(QString()).trimmed();
    const json::object &branch
        = db.table(QStringLiteral("branches")).get(branchId, QStringLiteral("Branch not found"));
    // A client-chosen id that names a stored till answers that till instead of replacing it.
    if (body.id) {
        if (const MockRow existing = tillsOf(request).find(*body.id))
            return MockResponse::ok(*existing);
    }
    json::object till;
    till["branch_id"] = jsonString(branchId);
    if (const json::value *name = branch.if_contains("name"))
        till["branch_name"] = *name;
    till["disagreement_count"] = 0;
    // value_or has its argument evaluated before the call, so newId runs even when the client sent
    // an id.
    till["id"] = jsonString(body.id.value_or(db.newId(QStringLiteral("tills"))));
    till["opened_at"] = iso(body.openedAt ? millisOf(*body.openedAt) : request.nowMs());
    till["opened_while_another_open"] = false;
    till["opening_cash"] = body.openingCash.value();
    // A reason is stored only next to a changed amount. One sent with an unchanged amount is
    // dropped, and a reason of blanks was trimmed to nothing above.
    if (edited && !reason.isEmpty())
        till["opening_cash_edit_reason"] = jsonString(reason);
    if (lastClose)
        till["opening_cash_original"] = *lastClose;
    till["opening_cash_was_edited"] = edited;
    till["status"] = "open";
    till["teller_id"] = jsonString(userId);
    till["teller_name"] = jsonString(personaFullName(request.persona()));
    till["timezone"]
        = jsonString(optTextAt(branch, "timezone").value_or(QStringLiteral("Africa/Cairo")));
    till["verification"] = "server";
    return MockResponse::created(tillsOf(request).insert(till, false));
}

MockResponse report(const MockRequest &request)
{
    request.requireCap("till.read");
    const MockRow till = tillOf(request);
    return MockResponse::ok(tillReport(request.db(), *till, request.nowMs()));
}

// A shift and a till are the same row here: the lookup still goes by till_id and only the
// not-found message differs.
MockResponse shiftSummary(const MockRequest &request)
{
    request.requireCap("till.read");
    const MockRow till = tillOf(request, QStringLiteral("Shift not found"));
    return MockResponse::ok(tillShiftSummary(request.db(), *till));
}

MockResponse deductions(const MockRequest &request)
{
    request.requireCap("inventory.read");
    const MockRow till = tillOf(request, QStringLiteral("Shift not found"));
    return MockResponse::ok(tillDeductions(request.db(), textAt(*till, "id")));
}

// The till is looked up before its views, so an unknown till gives a not-found answer and not an
// empty list.
MockResponse spotViews(const MockRequest &request)
{
    request.requireCap("till.read");
    const MockRow till = tillOf(request);
    const QString id = textAt(*till, "id");
    MockRowQuery query;
    query.sort = QStringLiteral("viewed_at");
    query.where = [&](const json::object &row) { return textAt(row, "till_id") == id; };
    return MockResponse::ok(
        jsonArrayOf(request.db().table(QStringLiteral("till_spot_views")).query(query)));
}

// Shows what a close would ask for while leaving the till open. The same expected figure goes into
// the answer and into tillCloseMethods, so the two cannot drift apart within one answer.
MockResponse closePreview(const MockRequest &request)
{
    request.requireCap("till.operate");
    const MockRow till = tillOf(request);
    MockDb &db = request.db();
    const qint64 expected = tillExpectedCash(db, *till);
    const QString branchId = textAt(*till, "branch_id");
    json::object answer;
    answer["expected_cash"] = expected;
    if (const std::optional<json::object> warning
        = tillLastWarning(tillNotice(db, branchId, request.nowMs()),
                          tillOtherOpen(db, branchId, textAt(*till, "id"))))
        answer["last_till_warning"] = *warning;
    answer["methods"] = tillCloseMethods(db, *till, expected);
    answer["till"] = *till;
    return MockResponse::ok(answer);
}

// Closes a till with the teller's declared cash. The figures and the reconciliation lines are
// worked out first, then the row is changed, then the lines are stored and read back for the
// answer.
MockResponse close(const MockRequest &request)
{
    request.requireCap("till.operate");
    const MockRow till = tillOf(request);
    requireOwn(request, *till, QStringLiteral("You can only close your own till"));
    const api::CloseTillRequest body
        = request.bodyAs([](const json::object &o) { return api::CloseTillRequest::fromJson(o); });
    MockDb &db = request.db();
    const QString id = textAt(*till, "id");
    // A till that is no longer open is answered with its stored state. Repeating a close therefore
    // succeeds, but the second body changes nothing, even if its amounts differ.
    if (textAt(*till, "status") != QLatin1String("open")) {
        json::object answer;
        answer["reconciliation"] = tillStoredLines(db, id);
        answer["till"] = *till;
        return MockResponse::ok(answer);
    }
    const qint64 closedAt = body.closedAt ? millisOf(*body.closedAt) : request.nowMs();
    const qint64 system = tillSystemCash(db, *till);
    const QString branchId = textAt(*till, "branch_id");
    const json::object notice = tillNotice(db, branchId, request.nowMs());
    const QString userId = personaUserId(request.persona());
    // Planned while the row still reads as open and holds no closing figures; the lines are kept
    // aside until the row has been updated.
    const std::vector<json::object> lines = tillPlanLines(
        db, *till, closedAt, userId, body.cashNote, body.closingCashDeclared.value(),
        body.reconciliation.value_or(QList<api::ReconciliationInput>{}), system);
    // The stored till is edited in place through its handle. No write back to the table follows,
    // so working on a copy here would lose the close.
    json::object &row = *till;
    row["status"] = "closed";
    row["closing_cash_declared"] = body.closingCashDeclared.value();
    row["closing_cash_system"] = system;
    // Declared minus system, so a shortage is negative: 950 declared against 1000 gives -50, and
    // 1020 gives 20.
    row["cash_discrepancy"] = body.closingCashDeclared.value() - system;
    row["closed_at"] = iso(closedAt);
    row["closed_by"] = jsonString(userId);
    if (body.cashNote)
        row["notes"] = jsonString(*body.cashNote);
    row["open_bills_at_close"] = intAt(notice, "open_bills_count");
    row["old_bills_at_close"] = intAt(notice, "old_bills_count");
    if (body.heldOrdersLeftOpen)
        row["held_orders_left_open"] = *body.heldOrdersLeftOpen;
    if (body.heldOrdersLeftOpenTotal)
        row["held_orders_left_open_total"] = body.heldOrdersLeftOpenTotal->value();
    // This has to come before the answer is built, because tillStoredLines reads the lines back
    // from the tables.
    tillStoreLines(db, id, lines);
    json::object answer;
    if (const std::optional<json::object> warning
        = tillLastWarning(notice, tillOtherOpen(db, branchId, id)))
        answer["last_till_warning"] = *warning;
    answer["reconciliation"] = tillStoredLines(db, id);
    answer["till"] = row;
    return MockResponse::ok(answer);
}

// Adds one signed cash movement to an open till. Money in is positive and money out negative, and
// tillReport sums the amounts on that basis, so the sign checks here protect its totals.
MockResponse cashMovement(const MockRequest &request)
{
    request.requireCap("till.operate");
    const MockRow till = tillOf(request);
    requireOwn(request, *till, QStringLiteral("You can only add cash movements to your own till"));
    const api::CashMovementRequest body = request.bodyAs(
        [](const json::object &o) { return api::CashMovementRequest::fromJson(o); });
    if (body.amount.isZero())
        request.badRequest(QStringLiteral("Amount cannot be zero"));
    if (body.note.trimmed().isEmpty())
        request.badRequest(QStringLiteral("Note is required for cash movements"));
    // Without a kind the sign decides: 200 becomes pay_in and -200 becomes pay_out. Zero was
    // refused above, so one of the two fits. A safe_drop or a correction has to be named by the
    // client.
    const QString kind = body.kind ? body.kind->value()
                                   : (body.amount.isPositive() ? QStringLiteral("pay_in")
                                                               : QStringLiteral("pay_out"));
    if (kind == QLatin1String("pay_in") && body.amount.isNegative())
        request.badRequest(QStringLiteral("A pay-in must be a positive amount"));
    if (kind == QLatin1String("pay_out") && body.amount.isPositive())
        request.badRequest(QStringLiteral("A pay-out must be a negative amount"));
    // The three kinds checked here have a fixed direction. A correction passes with either sign,
    // since it may undo a movement of either direction.
    if (kind == QLatin1String("safe_drop") && body.amount.isPositive())
        request.badRequest(QStringLiteral("A safe drop must be a negative amount"));
    if (textAt(*till, "status") != QLatin1String("open"))
        request.fail(MockResponse::badRequest(
            QStringLiteral("Cash movements can only be added to an open till"),
            QStringLiteral("TILL_NOT_OPEN")));
    MockDb &db = request.db();
    const QString id = textAt(*till, "id");
    json::object move;
    move["amount"] = body.amount.value();
    if (body.clientRef)
        move["client_ref"] = jsonString(*body.clientRef);
    if (body.correctsId)
        move["corrects_id"] = jsonString(*body.correctsId);
    move["created_at"] = iso(body.createdAt ? millisOf(*body.createdAt) : request.nowMs());
    if (body.deviceId)
        move["device_id"] = jsonString(*body.deviceId);
    move["id"] = jsonString(db.newId(QStringLiteral("till_cash_movements")));
    move["kind"] = jsonString(kind);
    move["moved_by"] = jsonString(personaUserId(request.persona()));
    move["moved_by_name"] = jsonString(personaFullName(request.persona()));
    move["note"] = jsonString(body.note);
    // Both keys hold the same id, as a shift and a till are one record.
    move["shift_id"] = jsonString(id);
    move["till_id"] = jsonString(id);
    return MockResponse::created(
        db.table(QStringLiteral("till_cash_movements")).insert(move, false));
}

// Closes a till without a count. Since nobody declared an amount, the row gets the system figure
// but no closing_cash_declared or cash_discrepancy, and its status is force_closed, not closed.
MockResponse forceClose(const MockRequest &request)
{
    request.requireCap("till.operate");
    const MockRow till = tillOf(request);
    // This capability is tied to the till's own branch, so it can be checked only after tillOf has
    // found the row.
    request.requireCap("till.force_close", textAt(*till, "branch_id"));
    const api::ForceCloseRequest body
        = request.bodyAs([](const json::object &o) { return api::ForceCloseRequest::fromJson(o); });
    if (textAt(*till, "status") != QLatin1String("open"))
        return MockResponse::ok(*till);
    MockDb &db = request.db();
    const QString id = textAt(*till, "id");
    const qint64 now = request.nowMs();
    const qint64 system = tillSystemCash(db, *till);
    const json::object notice = tillNotice(db, textAt(*till, "branch_id"), now);
    const QString userId = personaUserId(request.persona());
    // The planner needs a declared amount, so the system figure stands in for it. That makes the
    // cash line look counted, which is why the loop below strips the declared amounts before the
    // lines are stored.
    std::vector<json::object> lines
        = tillPlanLines(db, *till, now, userId, std::nullopt, system, {}, system);
    json::object &row = *till;
    row["status"] = "force_closed";
    row["closing_cash_system"] = system;
    row["closed_at"] = iso(now);
    row["force_closed_at"] = iso(now);
    row["closed_by"] = jsonString(userId);
    row["force_closed_by"] = jsonString(userId);
    // A missing reason is stored as an explicit null, so the key exists on a till closed this way.
    // The conditional needs both sides to be json::value.
    row["force_close_reason"]
        = body.reason ? json::value(jsonString(*body.reason)) : json::value(nullptr);
    row["open_bills_at_close"] = intAt(notice, "open_bills_count");
    row["old_bills_at_close"] = intAt(notice, "old_bills_count");
    // No line was checked by a person, so each is marked unreviewed and loses the declared amount
    // and note it was planned with.
    for (json::object &line : lines) {
        line["status"] = "unreviewed";
        line.erase("declared_amount");
        line.erase("note");
    }
    tillStoreLines(db, id, lines);
    return MockResponse::ok(row);
}

// Deletes a till together with its orders, movements, reconciliations and spot views. The refusals
// come before the first removal, so a refused request leaves the tables as they were.
MockResponse remove(const MockRequest &request)
{
    request.requireCap("till.delete");
    const MockRow till = tillOf(request);
    if (textAt(*till, "status") == QLatin1String("open"))
        request.conflict(QStringLiteral("Cannot delete an open till — force-close it first."));
    MockDb &db = request.db();
    const QString id = textAt(*till, "id");
    // One order that is not voided blocks the deletion, so the orders removed further down are
    // voided ones.
    for (const MockRow &order : tillOrders(db, id)) {
        if (textAt(*order, "status") != QLatin1String("voided"))
            request.conflict(
                QStringLiteral("Cannot delete a till that has recorded (non-voided) orders — its "
                               "sales are part of the financial record."));
    }
    // Compares against the id taken from the row earlier, a string of its own, so the filter still
    // works once the till row is gone.
    const auto ofTill = [&](const json::object &row) { return textAt(row, "till_id") == id; };
    db.table(QStringLiteral("orders")).removeWhere(ofTill);
    db.table(QStringLiteral("tills")).remove(id);
    db.table(QStringLiteral("till_cash_movements")).removeWhere(ofTill);
    db.table(QStringLiteral("till_reconciliations")).removeWhere(ofTill);
    db.table(QStringLiteral("till_spot_views")).removeWhere(ofTill);
    return MockResponse::empty();
}

} // namespace

// Prepares the data before the handlers are attached, so the first request already finds the
// scenario's tills.
void registerTillsMocks(MockServer &server, MockDb &db)
{
    // A MockHttpError is logged and the routes are still registered, leaving the demo with
    // whatever data is there. An exception of another type passes through to the caller.
    try {
        loadTillsScenario(db);
    } catch (const MockHttpError &e) {
        // A moved clock can leave the history without the tills the scenario builds on.
        qWarning("velto_dashboard: till scenario skipped: %s", e.what());
    }
    const QString get = QStringLiteral("GET");
    const QString post = QStringLiteral("POST");
    server.onOperation("get_current_till", current);
    server.onOperation("list_open_tills", openList);
    server.onOperation("get_open_bills_notice", openBillsNotice);
    server.onOperation("list_tills", list);
    server.onOperation("open_till", open);
    server.onOperation("get_till_report", report);
    server.onOperation("till_summary", shiftSummary);
    server.onOperation("till_deductions", deductions);
    server.onOperation("list_spot_views", spotViews);
    server.onOperation("close_preview", closePreview);
    server.onOperation("close_till", close);
    server.onOperation("add_cash_movement", cashMovement);
    server.onOperation("force_close_till", forceClose);
    server.onOperation("delete_till", remove);
}

} // namespace velto::mock::selling
