/*
 * Sends the staff drinks pool requests and maps their models to JSON keys. A method of
 * StaffPoolApi picks its operation by name, puts its arguments into a query or a JSON body, and
 * returns the task from call(), whose template argument is the result type. The methods keep no
 * state of their own and contain no co_await, so a caller awaits call()'s task directly. The field
 * lists name the keys for the models sent and received.
 */
#include "api/client/staff_pool.h"

namespace velto::api {

// This list serves both directions, as the model is the result of getStaffPoolSettings and the
// body of putStaffPoolSettings. A changed key therefore affects reading and saving alike.
VELTO_API_FIELDS(StaffPoolSettings, field<&M::branchId>("branch_id"),
                 field<&M::dailyAllowance>("daily_allowance"),
                 field<&M::eligibleItemIds>("eligible_item_ids"), field<&M::enabled>("enabled"),
                 field<&M::inherited>("inherited"), field<&M::orgId>("org_id"))

VELTO_API_FIELDS(StaffPoolToday, field<&M::allowance>("allowance"),
                 field<&M::branchId>("branch_id"), field<&M::businessDate>("business_date"),
                 field<&M::eligibleItemIds>("eligible_item_ids"), field<&M::enabled>("enabled"),
                 field<&M::over>("over"), field<&M::remaining>("remaining"),
                 field<&M::used>("used"))

VELTO_API_FIELDS(StaffDrink, field<&M::allowanceAtRecord>("allowance_at_record"),
                 field<&M::branchId>("branch_id"), field<&M::businessDate>("business_date"),
                 field<&M::compMinor>("comp_minor"),
                 field<&M::compMinorReported>("comp_minor_reported"),
                 field<&M::costMinor>("cost_minor"), field<&M::extrasMinor>("extras_minor"),
                 field<&M::id>("id"), field<&M::itemName>("item_name"),
                 field<&M::menuItemId>("menu_item_id"), field<&M::note>("note"),
                 field<&M::orderId>("order_id"), field<&M::overspent>("overspent"),
                 field<&M::overspentOnReplay>("overspent_on_replay"),
                 field<&M::quantity>("quantity"), field<&M::recordedAt>("recorded_at"),
                 field<&M::recordedBy>("recorded_by"), field<&M::sizeLabel>("size_label"),
                 field<&M::usedBefore>("used_before"))

VELTO_API_FIELDS(StaffDrinksSummary, field<&M::compMinor>("comp_minor"),
                 field<&M::compMismatches>("comp_mismatches"), field<&M::costMinor>("cost_minor"),
                 field<&M::drinks>("drinks"), field<&M::extrasMinor>("extras_minor"),
                 field<&M::overspent>("overspent"), field<&M::quantity>("quantity"),
                 field<&M::unpriced>("unpriced"))

QCoro::Task<StaffPoolSettings>
StaffPoolApi::getStaffPoolSettings(std::optional<QString> branchId) const
{
    // The query is the third argument, after an empty second one. branchId is handed over still as
    // an optional, so this method makes no choice for the empty case.
    return call<StaffPoolSettings>(operation("get_staff_pool_settings"), {},
                                   Query().add("branch_id", branchId));
}

QCoro::Task<StaffPoolSettings> StaffPoolApi::putStaffPoolSettings(StaffPoolSettings request) const
{
    // The query slot is empty here, so the branch travels only inside the body, as the request's
    // branchId.
    return call<StaffPoolSettings>(operation("put_staff_pool_settings"), {}, {}, jsonBody(request));
}

// Yields no settings. To learn what applies after the removal, call getStaffPoolSettings.
QCoro::Task<void> StaffPoolApi::deleteStaffPoolSettings(QString branchId) const
{
    return call<void>(operation("delete_staff_pool_settings"), {},
                      Query().add("branch_id", branchId));
}

QCoro::Task<StaffPoolToday> StaffPoolApi::getStaffPoolToday(QString branchId,
                                                            QString businessDate) const
{
    // Both query keys come from required arguments; the business date is the caller's choice and
    // is not taken from the clock here.
    return call<StaffPoolToday>(
        operation("get_staff_pool_today"), {},
        Query().add("branch_id", branchId).add("business_date", businessDate));
}

QCoro::Task<QList<StaffDrink>> StaffPoolApi::listStaffDrinks(QString branchId, QString from,
                                                             QString to) const
{
    return call<QList<StaffDrink>>(
        operation("list_staff_drinks"), {},
        Query().add("branch_id", branchId).add("from", from).add("to", to));
}

QCoro::Task<StaffDrinksSummary> StaffPoolApi::summarizeStaffDrinks(QString branchId, QString from,
                                                                   QString to) const
{
    // Uses the same three query keys as listStaffDrinks, so passing equal arguments to both asks
    // for rows and totals over one range.
    return call<StaffDrinksSummary>(
        operation("summarize_staff_drinks"), {},
        Query().add("branch_id", branchId).add("from", from).add("to", to));
}

} // namespace velto::api
