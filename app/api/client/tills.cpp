/*
 * Binds the till models to the snake_case keys of the service and turns each TillsApi method into
 * one request. A method names its operation, puts the till or branch id in the path and, where it
 * has data to send, adds a query or a JSON body built from the model's field table; the type given
 * to call is the one its answer is read as. No method keeps state or enforces an order between
 * opening, previewing and closing, so that order is the caller's to keep.
 */
#include "api/client/tills.h"

namespace velto::api {

// The quoted text is the key on the wire and the member is only its C++ side, so a member can be
// renamed freely while a changed string changes the contract. A member added to the struct needs
// its entry here as well. explicitNulls is left out of the table because it is not a key itself:
// it names keys to be written as null. Models without an optional member, such as PaginatedTills,
// do without it.
VELTO_API_FIELDS(
    Till, field<&M::branchId>("branch_id"), field<&M::branchName>("branch_name"),
    field<&M::cashDiscrepancy>("cash_discrepancy"), field<&M::closedAt>("closed_at"),
    field<&M::closedBy>("closed_by"), field<&M::closingCashDeclared>("closing_cash_declared"),
    field<&M::closingCashSystem>("closing_cash_system"), field<&M::deviceCode>("device_code"),
    field<&M::deviceId>("device_id"), field<&M::deviceLabel>("device_label"),
    field<&M::disagreementCount>("disagreement_count"), field<&M::flaggedAt>("flagged_at"),
    field<&M::forceCloseReason>("force_close_reason"), field<&M::forceClosedAt>("force_closed_at"),
    field<&M::forceClosedBy>("force_closed_by"),
    field<&M::heldOrdersLeftOpen>("held_orders_left_open"),
    field<&M::heldOrdersLeftOpenTotal>("held_orders_left_open_total"), field<&M::id>("id"),
    field<&M::notes>("notes"), field<&M::oldBillsAtClose>("old_bills_at_close"),
    field<&M::openBillsAtClose>("open_bills_at_close"), field<&M::openedAt>("opened_at"),
    field<&M::openedWhileAnotherOpen>("opened_while_another_open"),
    field<&M::openingCash>("opening_cash"),
    field<&M::openingCashEditReason>("opening_cash_edit_reason"),
    field<&M::openingCashOriginal>("opening_cash_original"),
    field<&M::openingCashWasEdited>("opening_cash_was_edited"),
    field<&M::otherTillId>("other_till_id"),
    field<&M::reconciliationStatus>("reconciliation_status"), field<&M::status>("status"),
    field<&M::tellerId>("teller_id"), field<&M::tellerName>("teller_name"),
    field<&M::timezone>("timezone"), field<&M::verification>("verification"))

VELTO_API_FIELDS(TillBrief, field<&M::branchId>("branch_id"), field<&M::deviceCode>("device_code"),
                 field<&M::deviceId>("device_id"), field<&M::deviceLabel>("device_label"),
                 field<&M::id>("id"), field<&M::openedAt>("opened_at"),
                 field<&M::openedWhileAnotherOpen>("opened_while_another_open"),
                 field<&M::status>("status"), field<&M::tellerId>("teller_id"),
                 field<&M::tellerName>("teller_name"), field<&M::verification>("verification"))

VELTO_API_FIELDS(PaginatedTills, field<&M::data>("data"), field<&M::page>("page"),
                 field<&M::perPage>("per_page"), field<&M::total>("total"),
                 field<&M::totalPages>("total_pages"))

VELTO_API_FIELDS(OpenBillsNotice, field<&M::oldBillHours>("old_bill_hours"),
                 field<&M::oldBillsCount>("old_bills_count"),
                 field<&M::oldestOpenedAt>("oldest_opened_at"),
                 field<&M::openBillsAmount>("open_bills_amount"),
                 field<&M::openBillsCount>("open_bills_count"),
                 field<&M::seatedTablesCount>("seated_tables_count"), field<&M::since>("since"))

VELTO_API_FIELDS(TillPreFill, field<&M::hasOpenTill>("has_open_till"),
                 field<&M::lastCloseDeclared>("last_close_declared"),
                 field<&M::openAtBranch>("open_at_branch"),
                 field<&M::openBillsNotice>("open_bills_notice"),
                 field<&M::openElsewhere>("open_elsewhere"), field<&M::openTill>("open_till"),
                 field<&M::suggestedOpeningCash>("suggested_opening_cash"))

VELTO_API_FIELDS(OpenTillRequest, field<&M::deviceId>("device_id"),
                 field<&M::editReason>("edit_reason"), field<&M::id>("id"),
                 field<&M::openedAt>("opened_at"), field<&M::openingCash>("opening_cash"),
                 field<&M::openingCashEdited>("opening_cash_edited"),
                 field<&M::verification>("verification"))

VELTO_API_FIELDS(ForceCloseRequest, field<&M::deviceId>("device_id"), field<&M::reason>("reason"))

QCoro::Task<CashMovement> TillsApi::addCashMovement(QString tillId,
                                                    CashMovementRequest request) const
{
    // The empty braces hold the place of the query, which listTills fills, so that the body lands
    // in the fourth argument. The sign of the amount goes out as the caller set it: 5000 piastres
    // taken from the drawer must arrive here as -5000, whatever the kind says.
    return call<CashMovement>(operation("add_cash_movement"), {pathSegment(tillId)}, {},
                              jsonBody(request));
}

QCoro::Task<CloseTillPreview> TillsApi::closePreview(QString tillId) const
{
    return call<CloseTillPreview>(operation("close_preview"), {pathSegment(tillId)});
}

// Sends the request as filled in and does not compare it with closePreview: the caller answers the
// cash line through closingCashDeclared and the other lines through reconciliation, matched by
// their method text. For a system figure of 120000 and a declared 118500, the till's
// cashDiscrepancy is 118500 - 120000 = -1500, which means short.
QCoro::Task<CloseTillResponse> TillsApi::closeTill(QString tillId, CloseTillRequest request) const
{
    return call<CloseTillResponse>(operation("close_till"), {pathSegment(tillId)}, {},
                                   jsonBody(request));
}

QCoro::Task<void> TillsApi::deleteTill(QString tillId) const
{
    return call<void>(operation("delete_till"), {pathSegment(tillId)});
}

QCoro::Task<Till> TillsApi::forceCloseTill(QString tillId) const
{
    // Both members start empty, and an empty optional is normally left out of the body. Naming
    // "reason" in explicitNulls makes it go out as null, while device_id, which is not named,
    // stays out. Without that step the body would have no reason key at all.
    ForceCloseRequest request;
    request.explicitNulls = {QStringLiteral("reason")};
    return call<Till>(operation("force_close_till"), {pathSegment(tillId)}, {}, jsonBody(request));
}

// Takes a branch id, not a till id. A branch without an open till still has an answer to give:
// openTill is optional, and suggestedOpeningCash is there for the opening that follows.
QCoro::Task<TillPreFill> TillsApi::getCurrentTill(QString branchId) const
{
    return call<TillPreFill>(operation("get_current_till"), {pathSegment(branchId)});
}

QCoro::Task<OpenBillsNotice> TillsApi::getOpenBillsNotice(QString branchId) const
{
    return call<OpenBillsNotice>(operation("get_open_bills_notice"), {pathSegment(branchId)});
}

QCoro::Task<TillReportResponse> TillsApi::getTillReport(QString tillId) const
{
    return call<TillReportResponse>(operation("get_till_report"), {pathSegment(tillId)});
}

// The answer is a bare JSON array, unlike that of listTills, which wraps its tills in an object
// with page counts.
QCoro::Task<QList<Till>> TillsApi::listOpenTills(QString branchId) const
{
    return call<QList<Till>>(operation("list_open_tills"), {pathSegment(branchId)});
}

QCoro::Task<QList<TillSpotView>> TillsApi::listSpotViews(QString tillId) const
{
    return call<QList<TillSpotView>>(operation("list_spot_views"), {pathSegment(tillId)});
}

QCoro::Task<PaginatedTills> TillsApi::listTills(QString branchId, TillFilters filters) const
{
    // A plain bool has no "not given" state, so false becomes an empty optional and the parameter
    // is dropped. With flagged true and status "closed" the query holds just those two; with
    // default filters it holds none. No page is asked for, so page and totalPages in the answer
    // tell which part of the list came back.
    const std::optional<QString> flagged
        = filters.flagged ? std::optional<QString>(QStringLiteral("true")) : std::nullopt;
    return call<PaginatedTills>(operation("list_tills"), {pathSegment(branchId)},
                                Query()
                                    .add("status", filters.status)
                                    .add("teller_id", filters.tellerId)
                                    .add("device_id", filters.deviceId)
                                    .add("flagged", flagged)
                                    .add("from", filters.from));
}

// Does not compare openingCash with the suggestion from getCurrentTill. If 50000 was suggested and
// the caller sends 45000, openingCashEdited and editReason go out only if the caller set them.
QCoro::Task<Till> TillsApi::openTill(QString branchId, OpenTillRequest request) const
{
    return call<Till>(operation("open_till"), {pathSegment(branchId)}, {}, jsonBody(request));
}

} // namespace velto::api
