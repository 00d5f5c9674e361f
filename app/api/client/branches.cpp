/*
 * Gives the branch models their JSON keys and sends the requests that list, create, read, change
 * and delete branches. Creating and patching have separate request models, because they accept
 * different keys, and both answer with a full Branch. The time-zone list stands apart: it depends
 * on no branch or organisation.
 */
#include "api/client/branches.h"

namespace velto::api {

// Some of these keys can only be read: code, the organisation's logo and receipt footer, and both
// timestamps appear in neither request table. A new setting that should be editable needs an entry
// here and in the update table.
VELTO_API_FIELDS(Branch, field<&M::address>("address"), field<&M::code>("code"),
                 field<&M::createdAt>("created_at"),
                 field<&M::geoRadiusMeters>("geo_radius_meters"), field<&M::id>("id"),
                 field<&M::isActive>("is_active"), field<&M::kind>("kind"),
                 field<&M::latitude>("latitude"), field<&M::longitude>("longitude"),
                 field<&M::name>("name"), field<&M::oldBillHours>("old_bill_hours"),
                 field<&M::orgId>("org_id"), field<&M::orgLogoUrl>("org_logo_url"),
                 field<&M::orgReceiptFooter>("org_receipt_footer"), field<&M::phone>("phone"),
                 field<&M::printerBrand>("printer_brand"), field<&M::printerIp>("printer_ip"),
                 field<&M::printerPort>("printer_port"),
                 field<&M::requireTableForOrders>("require_table_for_orders"),
                 field<&M::serviceChargeRate>("service_charge_rate"),
                 field<&M::serviceChargeTaxable>("service_charge_taxable"),
                 field<&M::standardFloat>("standard_float"),
                 field<&M::taxInclusive>("tax_inclusive"), field<&M::taxRate>("tax_rate"),
                 field<&M::timezone>("timezone"), field<&M::updatedAt>("updated_at"))
VELTO_API_MEMBERWISE(Branch)

VELTO_API_FIELDS(CreateBranchRequest, field<&M::address>("address"),
                 field<&M::geoRadiusMeters>("geo_radius_meters"), field<&M::kind>("kind"),
                 field<&M::latitude>("latitude"), field<&M::longitude>("longitude"),
                 field<&M::name>("name"), field<&M::orgId>("org_id"), field<&M::phone>("phone"),
                 field<&M::printerBrand>("printer_brand"), field<&M::printerIp>("printer_ip"),
                 field<&M::printerPort>("printer_port"), field<&M::timezone>("timezone"))

VELTO_API_FIELDS(UpdateBranchRequest, field<&M::address>("address"),
                 field<&M::geoRadiusMeters>("geo_radius_meters"), field<&M::isActive>("is_active"),
                 field<&M::kind>("kind"), field<&M::latitude>("latitude"),
                 field<&M::longitude>("longitude"), field<&M::name>("name"),
                 field<&M::oldBillHours>("old_bill_hours"), field<&M::phone>("phone"),
                 field<&M::printerBrand>("printer_brand"), field<&M::printerIp>("printer_ip"),
                 field<&M::printerPort>("printer_port"),
                 field<&M::requireTableForOrders>("require_table_for_orders"),
                 field<&M::serviceChargeRate>("service_charge_rate"),
                 field<&M::serviceChargeTaxable>("service_charge_taxable"),
                 field<&M::standardFloat>("standard_float"),
                 field<&M::taxInclusive>("tax_inclusive"), field<&M::taxRate>("tax_rate"),
                 field<&M::timezone>("timezone"))

QCoro::Task<QList<Branch>> BranchesApi::listBranches(QString orgId) const
{
    // The flag is fixed here and not offered as a parameter. Without it, whether warehouses are
    // listed would rest on the service's default.
    return call<QList<Branch>>(operation("list_branches"), {},
                               Query().add("org_id", orgId).add("include_warehouses", "true"));
}

QCoro::Task<Branch> BranchesApi::createBranch(CreateBranchRequest request) const
{
    // The organisation travels in the body as org_id, not in the query as it does for
    // listBranches.
    return call<Branch>(operation("create_branch"), {}, {}, jsonBody(request));
}

QCoro::Task<void> BranchesApi::deleteBranch(QString id) const
{
    // With void there is no model to read from the answer, so the task ends without a value.
    return call<void>(operation("delete_branch"), {pathSegment(id)});
}

QCoro::Task<Branch> BranchesApi::getBranch(QString id) const
{
    return call<Branch>(operation("get_branch"), {pathSegment(id)});
}

QCoro::Task<Branch> BranchesApi::patchBranch(QString id, UpdateBranchRequest request) const
{
    // With only taxRate set, the body has the single key tax_rate. An unset phone therefore means
    // "leave it", not "remove it"; to clear a value, its key has to be listed in the request's
    // explicitNulls.
    return call<Branch>(operation("patch_branch"), {pathSegment(id)}, {}, jsonBody(request));
}

QCoro::Task<QList<QString>> BranchesApi::listTimezones() const
{
    // The answer is a bare list of strings, so it needs no field table.
    return call<QList<QString>>(operation("list_timezones"));
}

} // namespace velto::api
