// Every operation of the access and platform APIs, sent through a recording transport: its
// method, path (with encoded segments), query in order, body and file parts, and its row in
// the operations table.
#include "test_support.h"

#include "api/client/auth.h"
#include "api/client/authz.h"
#include "api/client/branch_plan.h"
#include "api/client/devices.h"
#include "api/client/facade.h"
#include "api/client/integrations.h"
#include "api/client/orgs.h"
#include "api/client/payment_methods.h"
#include "api/client/qr.h"
#include "api/client/reports.h"
#include "api/client/staff.h"
#include "api/client/uploads.h"
#include "api/client/whatsapp.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>

namespace velto::api {
namespace {

using testing::failureOf;
using testing::jsonString;
using testing::RecordingTransport;

// One row of the table: a call, and what the recording transport must have seen after it. Rows are
// brace lists that fill the members by position, so a new member belongs at the end with a
// default, as fileField has; put elsewhere, it would shift the values of the existing rows. The
// text members point at string literals, so a row can be copied without owning or losing anything.
struct RequestCase
{
    // Serves three ends: the trace label of a failing row, the key for findApiOperation and the
    // entry in the coverage set. It may repeat: "explain" has one row without a branch and one
    // with it.
    const char *operationId;
    // A plain function pointer, so the lambdas cannot capture. Each builds its request inside
    // itself, which keeps the rows independent of each other.
    void (*send)(const DashboardApi &);
    const char *method;
    // The path without its query, with the ids already percent-encoded: "b/1 x" must arrive as
    // "b%2F1%20x". A raw slash would split the id into two segments and so address a different
    // route.
    const char *path;
    // Compared as an ordered list; an empty one demands a request without a query. Values stand
    // here unencoded ("o 1", "o/1"), unlike the ids in a path. The order is the request's, not
    // that of the call's arguments: list_client_versions is called with branch, days and flag, but
    // expects legacy_only, days, branch_id. A key can also come from the client itself:
    // list_branches is given only the organisation, yet expects include_warehouses=true.
    std::vector<std::pair<QString, QString>> query;
    // Compared as text, so key order counts: the keys of a model stand in alphabetical order,
    // whatever order its fields were set in. nullptr and "{}" are different expectations, as the
    // upload rows show by asking for an empty object.
    const char *body;                // compact JSON, or nullptr for no body
    // Rows that upload nothing leave this out, and the nullptr default then makes the test insist
    // that the request has no file parts.
    const char *fileField = nullptr; // the field name of the one file part of an upload
};

// A picture as a picker delivers it: under its own field name, which the upload replaces.
ApiFilePart pickedPicture()
{
    // The hex escape ends at "P", which is not a hexadecimal digit, so the literal holds four
    // bytes and the length passed with it matches. The test compares these bytes with those of the
    // recorded part.
    return ApiFilePart{"file", "logo.png", QByteArray("\x89PNG", 4), "image/png"};
}

// Runs a call to its end through failureOf and throws the result away. These rows judge only the
// request the transport recorded, so it does not matter here whether the answer could be decoded.
// T is deduced from the task, which lets one helper serve calls with different answer types.
template<class T> void drop(QCoro::Task<T> task)
{
    (void)failureOf(std::move(task));
}

// Limits with a single one set. The grant row expects them as {"max_amount":5000}, which shows two
// things: limits that are not set are left out, and an amount of money is written as a bare
// integer.
LimitsView amountLimit()
{
    LimitsView limits;
    limits.maxAmount = api::Piastres(5000);
    return limits;
}

// Builds the table afresh on each call. A new operation needs a row here and a higher count at the
// end of the test. A second row for an operation already listed, to show its optional arguments,
// leaves that count as it is.
std::vector<RequestCase> requestCases()
{
    using A = const DashboardApi &;
    // The 92 rows name 86 operations, because six appear twice: get_my_authz, explain, list_flags,
    // list_client_versions, branch_qr and list_employees. Each of those pairs shows how a
    // different choice of optional arguments changes the query.
    std::vector<RequestCase> cases = {
        {"me", [](A api) { drop(api.auth().me()); }, "GET", "/auth/me", {}, nullptr},

        // Users.
        {"list_users",
         [](A api) { drop(api.users().listUsers("o 1")); },
         "GET",
         "/users",
         {{"org_id", "o 1"}},
         nullptr},
        {"create_user",
         [](A api) {
             // Three fields are set and two keys are listed as explicit nulls. The nulls are not
             // appended at the end of the body but take their alphabetical place: email, name,
             // org_id, phone, role.
             CreateUserRequest request;
             request.name = "Ali";
             request.orgId = "o1";
             request.role = UserRole("teller");
             request.explicitNulls = {"email", "phone"};
             drop(api.users().createUser(request));
         },
         "POST",
         "/users",
         {},
         R"({"email":null,"name":"Ali","org_id":"o1","phone":null,"role":"teller"})"},
        {"suggest_pin",
         [](A api) { drop(api.users().suggestPin()); },
         "GET",
         "/users/pin-suggestion",
         {},
         nullptr},
        {"delete_user",
         [](A api) { drop(api.users().deleteUser("u/1")); },
         "DELETE",
         "/users/u%2F1",
         {},
         nullptr},
        {"update_user",
         [](A api) {
             UpdateUserRequest request;
             // A field set to false must still be written. Here false is a value that deactivates
             // the user, while a field that is not set, such as the name, stays out of the body.
             request.isActive = false;
             // Listing a key sends it as null, which is distinct from not mentioning it. The body
             // therefore has exactly two keys, is_active and phone.
             request.explicitNulls = {"phone"};
             drop(api.users().updateUser("u1", request));
         },
         "PATCH",
         "/users/u1",
         {},
         R"({"is_active":false,"phone":null})"},
        {"list_user_branches",
         [](A api) { drop(api.users().listUserBranches("u1")); },
         "GET",
         "/users/u1/branches",
         {},
         nullptr},
        {"assign_branch",
         [](A api) { drop(api.users().assignBranch("u1", {"b1"})); },
         "POST",
         "/users/u1/branches",
         {},
         R"({"branch_id":"b1"})"},
        // User first, then branch, each encoded on its own.
        {"unassign_branch",
         [](A api) { drop(api.users().unassignBranch("u/1", "b/2")); },
         "DELETE",
         "/users/u%2F1/branches/b%2F2",
         {},
         nullptr},

        // Authorisation.
        {"get_my_authz",
         [](A api) { drop(api.authz().getMyAuthz()); },
         "GET",
         "/authz/me",
         {},
         nullptr},
        {"get_my_authz",
         [](A api) { drop(api.authz().getMyAuthz("b1")); },
         "GET",
         "/authz/me",
         {{"branch_id", "b1"}},
         nullptr},
        {"list_roles",
         [](A api) { drop(api.authz().listRoles()); },
         "GET",
         "/authz/roles",
         {},
         nullptr},
        {"create_role",
         [](A api) {
             CreateRoleRequest request;
             request.kind = "teller";
             request.nameAr = "كاشير";
             request.nameEn = "Cashier";
             request.explicitNulls = {"copy_from"};
             drop(api.authz().createRole(request));
         },
         "POST",
         "/authz/roles",
         {},
         R"({"copy_from":null,"kind":"teller","name_ar":"كاشير","name_en":"Cashier"})"},
        {"rename_role",
         [](A api) {
             // Only one of the two names is given, and the other must not appear, not even as
             // null. The id "r/1" also checks that a role id is encoded in the path.
             RenameRoleRequest request;
             request.nameEn = "Lead";
             drop(api.authz().renameRole("r/1", request));
         },
         "PATCH",
         "/authz/roles/r%2F1",
         {},
         R"({"name_en":"Lead"})"},
        {"delete_role",
         [](A api) { drop(api.authz().deleteRole("r1")); },
         "DELETE",
         "/authz/roles/r1",
         {},
         nullptr},
        {"set_role_grant",
         [](A api) {
             SetGrantRequest request;
             request.capability = "orders.void";
             request.granted = true;
             // The limits become a nested object of the body. They are optional for a grant, so a
             // caller that sets none would not meet this shape.
             request.limits = amountLimit();
             drop(api.authz().setRoleGrant("r1", request));
         },
         "PUT",
         "/authz/roles/r1/grants",
         {},
         R"({"capability":"orders.void","granted":true,"limits":{"max_amount":5000}})"},
        {"get_policy",
         [](A api) { drop(api.authz().getPolicy()); },
         "GET",
         "/authz/policy",
         {},
         nullptr},
        {"set_policy",
         [](A api) {
             // Filled by position: the first value is ask_manager and the second is capability.
             // Changing the order of the members would change what this call means.
             drop(api.authz().setPolicy({true, "orders.void"}));
         },
         "PUT",
         "/authz/policy",
         {},
         R"({"ask_manager":true,"capability":"orders.void"})"},
        {"user_access",
         [](A api) { drop(api.authz().userAccess("u1", "b1")); },
         "GET",
         "/authz/users/u1",
         {{"branch_id", "b1"}},
         nullptr},
        {"set_assignments",
         [](A api) {
             // An assignment to all branches. Its branch list is not set, so the key branch_ids is
             // missing from the expected object and is not sent as an empty list.
             AssignmentInput everywhere;
             everywhere.allBranches = true;
             everywhere.roleId = "r1";
             // An assignment to named branches. allBranches is not touched here, yet all_branches
             // appears as false: a plain flag is written with its default, unlike an optional
             // field.
             AssignmentInput some;
             some.branchIds = QList<QString>{"b1", "b2"};
             some.roleId = "r2";
             // The outer braces make the request and the inner ones its list of assignments. The
             // list keeps the order given, first the one for all branches and then the one for b1
             // and b2.
             drop(api.authz().setAssignments("u1", {{everywhere, some}}));
         },
         "PUT",
         "/authz/users/u1/assignments",
         {},
         R"({"assignments":[{"all_branches":true,"role_id":"r1"},)"
         R"({"all_branches":false,"branch_ids":["b1","b2"],"role_id":"r2"}]})"},
        // The access sheet's form: branch, reason and limits always sent, null when absent.
        {"set_override",
         [](A api) {
             SetOverrideRequest request;
             request.capability = "orders.void";
             request.effect = "deny";
             // The order of this list has no effect on the body: reason is named before limits,
             // but limits comes first in the expected text.
             request.explicitNulls = {"branch_id", "reason", "limits"};
             drop(api.authz().setOverride("u1", request));
         },
         "PUT",
         "/authz/users/u1/overrides",
         {},
         R"({"branch_id":null,"capability":"orders.void","effect":"deny","limits":null,"reason":null})"},
        {"explain",
         [](A api) { drop(api.authz().explain("u1", "orders.void")); },
         "GET",
         "/authz/explain",
         {{"user_id", "u1"}, {"capability", "orders.void"}},
         nullptr},
        {"explain",
         [](A api) { drop(api.authz().explain("u1", "orders.void", "b1")); },
         "GET",
         "/authz/explain",
         {{"user_id", "u1"}, {"capability", "orders.void"}, {"branch_id", "b1"}},
         nullptr},
        {"list_flags",
         [](A api) { drop(api.authz().listFlags()); },
         "GET",
         "/authz/flags",
         {},
         nullptr},
        {"list_flags",
         [](A api) { drop(api.authz().listFlags(true)); },
         "GET",
         "/authz/flags",
         {{"include_reviewed", "true"}},
         nullptr},
        {"review_flag",
         [](A api) { drop(api.authz().reviewFlag(12)); },
         "POST",
         "/authz/flags/12/review",
         {},
         nullptr},
        {"bulk_review_flags",
         [](A api) {
             BulkReviewRequest request;
             // Flag ids are numbers and go out unquoted, in the order given. The single review
             // above puts such a number into its path instead, as in "/authz/flags/12/review".
             request.flagIds = {3, 5};
             drop(api.authz().bulkReviewFlags(request));
         },
         "POST",
         "/authz/flags/bulk-review",
         {},
         R"({"flag_ids":[3,5]})"},

        // Organisations.
        {"list_orgs", [](A api) { drop(api.orgs().listOrgs()); }, "GET", "/orgs", {}, nullptr},
        {"provision_org",
         [](A api) {
             ProvisionOrgRequest request;
             // The branch is a model of its own inside the request. Only its name is set, so the
             // nested object has that one key.
             request.branch.name = "Main";
             request.name = "Nile";
             // Filled by position with e-mail, name, password and one optional member. That last
             // member is std::nullopt and leaves no key in the nested owner object.
             request.owner = {"o@x.eg", "Owner", "secret-pass", std::nullopt};
             request.slug = "nile";
             // The member is called templateKey but its JSON key is "template", so the key cannot
             // be derived from the member name as it can for the other fields of this request.
             request.templateKey = "cafe";
             drop(api.orgs().provisionOrg(request));
         },
         "POST",
         "/orgs/provision",
         {},
         R"({"branch":{"name":"Main"},"name":"Nile","owner":{"email":"o@x.eg","name":"Owner",)"
         R"("password":"secret-pass"},"slug":"nile","template":"cafe"})"},
        {"list_templates",
         [](A api) { drop(api.orgs().listTemplates()); },
         "GET",
         "/orgs/templates",
         {},
         nullptr},
        {"delete_org",
         [](A api) { drop(api.orgs().deleteOrg("o1")); },
         "DELETE",
         "/orgs/o1",
         {},
         nullptr},
        {"get_org",
         [](A api) { drop(api.orgs().getOrg("o 1")); },
         "GET",
         "/orgs/o%201",
         {},
         nullptr},
        // The remove-logo action: only "logo_url", as null.
        {"update_org",
         [](A api) {
             UpdateOrgRequest request;
             request.explicitNulls = {"logo_url"};
             drop(api.orgs().updateOrg("o1", request));
         },
         "PATCH",
         "/orgs/o1",
         {},
         R"({"logo_url":null})"},
        {"get_org_modules",
         [](A api) { drop(api.orgs().getOrgModules("o1")); },
         "GET",
         "/orgs/o1/modules",
         {},
         nullptr},
        {"get_onboarding",
         [](A api) { drop(api.orgs().getOnboarding("o1")); },
         "GET",
         "/orgs/o1/onboarding",
         {},
         nullptr},
        // A POST without any body, not an empty object.
        {"complete_onboarding",
         [](A api) { drop(api.orgs().completeOnboarding("o1")); },
         "POST",
         "/orgs/o1/onboarding/complete",
         {},
         nullptr},
        {"get_links_page",
         [](A api) { drop(api.orgs().getLinksPage("o1")); },
         "GET",
         "/orgs/o1/links-page",
         {},
         nullptr},
        {"put_links_page",
         [](A api) {
             // An item with only its kind and visibility. No id, title or address is set, and none
             // of those keys may appear in the body.
             LinksPageItem builtIn;
             builtIn.kind = LinksItemKind("menu");
             builtIn.visible = true;
             LinksPageItem custom;
             custom.id = "l1";
             custom.kind = LinksItemKind("custom");
             // An empty text is a value: title_en goes out as "", next to title_ar, which goes out
             // as null. Together with the first item, which sends neither title, the row covers
             // the three states empty, null and left out.
             custom.titleEn = "";
             custom.url = "https://x.eg";
             custom.visible = true;
             custom.explicitNulls = {"title_ar"};
             LinksPageBranchInput branch;
             branch.branchId = "b1";
             branch.visible = true;
             // Each model carries its own list of explicit nulls. This one affects only the branch
             // object; the item above and the page below have lists of their own.
             branch.explicitNulls = {"maps_url"};
             LinksPageInput input;
             input.branches = {branch};
             input.items = {builtIn, custom};
             // Only the cover flag is set. show_branches still appears in the expected body as
             // false, because plain flags are written with their defaults; a caller that wants the
             // branches shown has to set it on each save.
             input.showCover = true;
             // A map entry with an empty value is kept: social_links must be {"x":""}, not an
             // empty object.
             input.socialLinks = ApiMap<QString>(QList<ApiMap<QString>::Entry>{{"x", ""}});
             input.explicitNulls = {"tagline_ar", "tagline_en"};
             drop(api.orgs().putLinksPage("o1", input));
         },
         "PUT",
         "/orgs/o1/links-page",
         {},
         R"({"branches":[{"branch_id":"b1","maps_url":null,"visible":true}],)"
         R"("items":[{"kind":"menu","visible":true},)"
         R"({"id":"l1","kind":"custom","title_ar":null,"title_en":"","url":"https://x.eg","visible":true}],)"
         R"("show_branches":false,"show_cover":true,"social_links":{"x":""},"tagline_ar":null,"tagline_en":null})"},
        {"public_org_brand",
         [](A api) { drop(api.orgs().publicOrgBrand("o/1")); },
         "GET",
         "/public/orgs/brand",
         {{"org_id", "o/1"}},
         nullptr},
        {"public_org_links",
         [](A api) { drop(api.orgs().publicOrgLinks("o1")); },
         "GET",
         "/public/orgs/links",
         {{"org_id", "o1"}},
         nullptr},

        // Branches.
        {"list_branches",
         [](A api) { drop(api.branches().listBranches("o1")); },
         "GET",
         "/branches",
         {{"org_id", "o1"}, {"include_warehouses", "true"}},
         nullptr},
        {"create_branch",
         [](A api) {
             CreateBranchRequest request;
             request.name = "Zamalek";
             request.orgId = "o1";
             // The brand is an enumeration value but is written as its text, "epson", while the
             // port below is written as a number. Fields of the branch that are not set here stay
             // out of the body.
             request.printerBrand = PrinterBrand("epson");
             request.printerPort = 9100;
             drop(api.branches().createBranch(request));
         },
         "POST",
         "/branches",
         {},
         R"({"name":"Zamalek","org_id":"o1","printer_brand":"epson","printer_port":9100})"},
        {"delete_branch",
         [](A api) { drop(api.branches().deleteBranch("b1")); },
         "DELETE",
         "/branches/b1",
         {},
         nullptr},
        {"get_branch",
         [](A api) { drop(api.branches().getBranch("b/1 x")); },
         "GET",
         "/branches/b%2F1%20x",
         {},
         nullptr},
        // The tax override switched off clears its four keys.
        {"patch_branch",
         [](A api) {
             UpdateBranchRequest request;
             request.name = "Dokki";
             // The four fields themselves stay unset and are only listed here, which is what turns
             // them into nulls. A changed name travels in the same request, so values and nulls
             // can be mixed in one patch.
             request.explicitNulls
                 = {"tax_rate", "tax_inclusive", "service_charge_rate", "service_charge_taxable"};
             drop(api.branches().patchBranch("b1", request));
         },
         "PATCH",
         "/branches/b1",
         {},
         R"({"name":"Dokki","service_charge_rate":null,"service_charge_taxable":null,)"
         R"("tax_inclusive":null,"tax_rate":null})"},
        {"list_timezones",
         [](A api) { drop(api.branches().listTimezones()); },
         "GET",
         "/timezones",
         {},
         nullptr},

        // Branch plan.
        {"get_plan",
         [](A api) { drop(api.branchPlan().getPlan("b1")); },
         "GET",
         "/branch-plan",
         {{"branch_id", "b1"}},
         nullptr},
        {"save_plan",
         [](A api) {
             // expectedVersion is not set here, but expected_version goes out as 0. A caller that
             // saves over a plan it has loaded has to fill it in, since the default is sent like a
             // chosen value.
             SavePlanRequest request;
             request.branchId = "b1";
             // Assigning an empty list counts as setting the field, so the body has "sections":[]
             // where a field that is not set would have no key.
             request.plan.sections = QList<PlanSection>{};
             drop(api.branchPlan().savePlan(request));
         },
         "PUT",
         "/branch-plan",
         {},
         R"({"branch_id":"b1","expected_version":0,"plan":{"sections":[]}})"},
        {"list_versions",
         [](A api) { drop(api.branchPlan().listVersions("b1")); },
         "GET",
         "/branch-plan/versions",
         {{"branch_id", "b1"}},
         nullptr},

        // Devices.
        {"list_devices",
         [](A api) { drop(api.devices().listDevices("b1")); },
         "GET",
         "/devices",
         {{"branch_id", "b1"}},
         nullptr},
        {"list_codes",
         [](A api) { drop(api.devices().listCodes("b1")); },
         "GET",
         "/devices/activation-codes",
         {{"branch_id", "b1"}},
         nullptr},
        // The plan builder's slot code: branch and slot only.
        {"create_code",
         [](A api) {
             CreateActivationCodeRequest request;
             request.branchId = "b1";
             request.slotId = "s1";
             drop(api.devices().createCode(request));
         },
         "POST",
         "/devices/activation-codes",
         {},
         R"({"branch_id":"b1","slot_id":"s1"})"},
        {"revoke_code",
         [](A api) { drop(api.devices().revokeCode("c1")); },
         "POST",
         "/devices/activation-codes/c1/revoke",
         {},
         nullptr},
        {"list_client_versions",
         [](A api) { drop(api.devices().listClientVersions(std::nullopt, 30, false)); },
         "GET",
         "/devices/client-versions",
         {{"legacy_only", "false"}, {"days", "30"}},
         nullptr},
        {"list_client_versions",
         [](A api) { drop(api.devices().listClientVersions("b1", 7, true)); },
         "GET",
         "/devices/client-versions",
         {{"legacy_only", "true"}, {"days", "7"}, {"branch_id", "b1"}},
         nullptr},
        {"update_device",
         [](A api) {
             // retired is not set, yet the body says "retired":false. An update built from scratch
             // always states this flag, so a caller has to set it when the device is to be
             // retired.
             UpdateDeviceRequest request;
             request.code = "T1";
             request.explicitNulls = {"branch_id", "label"};
             drop(api.devices().updateDevice("d1", request));
         },
         "PATCH",
         "/devices/d1",
         {},
         R"({"branch_id":null,"code":"T1","label":null,"retired":false})"},

        // Payment methods.
        {"list_payment_methods",
         [](A api) { drop(api.paymentMethods().listPaymentMethods()); },
         "GET",
         "/payment-methods",
         {},
         nullptr},
        {"create_payment_method",
         [](A api) {
             CreatePaymentMethodRequest request;
             // isCash is not set in this row and is sent as false, so the expected body has one
             // key more than the lines below suggest.
             request.color = "#112233";
             request.icon = "wallet";
             // A map keeps the order of its entries: "en" comes before "ar" in the expected body,
             // although the keys of the model around it are in alphabetical order. Sorting the
             // entries would break the text comparison.
             request.labelTranslations = ApiMap<QString>(
                 QList<ApiMap<QString>::Entry>{{"en", "Wallet"}, {"ar", "محفظة"}});
             request.name = "wallet";
             drop(api.paymentMethods().createPaymentMethod(request));
         },
         "POST",
         "/payment-methods",
         {},
         R"({"color":"#112233","icon":"wallet","is_cash":false,"label_translations":{"en":"Wallet","ar":"محفظة"},"name":"wallet"})"},
        {"get_availability",
         [](A api) { drop(api.paymentMethods().getAvailability("b1")); },
         "GET",
         "/payment-methods/availability",
         {{"branch_id", "b1"}},
         nullptr},
        {"put_branch_availability",
         [](A api) { drop(api.paymentMethods().putBranchAvailability("b1", {})); },
         "PUT",
         "/payment-methods/availability/branches/b1",
         {},
         R"({"payment_method_ids":[],"restricted":false})"},
        {"put_device_availability",
         [](A api) {
             // Filled by position: first the list of method ids, then the restricted flag. The
             // branch and user rows pass empty braces instead and expect the defaults, an empty
             // list that is still written and restricted as false.
             drop(api.paymentMethods().putDeviceAvailability("d/1", {{"pm1"}, true}));
         },
         "PUT",
         "/payment-methods/availability/devices/d%2F1",
         {},
         R"({"payment_method_ids":["pm1"],"restricted":true})"},
        {"put_user_availability",
         [](A api) { drop(api.paymentMethods().putUserAvailability("u/1", {})); },
         "PUT",
         "/payment-methods/availability/users/u%2F1",
         {},
         R"({"payment_method_ids":[],"restricted":false})"},
        {"update_payment_method",
         [](A api) {
             UpdatePaymentMethodRequest request;
             // The method is PUT, but the body is partial all the same: a name alone is sent
             // alone, without defaults for the other fields.
             request.name = "card";
             drop(api.paymentMethods().updatePaymentMethod("pm1", request));
         },
         "PUT",
         "/payment-methods/pm1",
         {},
         R"({"name":"card"})"},
        {"activate_payment_method",
         [](A api) { drop(api.paymentMethods().activatePaymentMethod("pm1")); },
         "POST",
         "/payment-methods/pm1/activate",
         {},
         nullptr},
        {"deactivate_payment_method",
         [](A api) { drop(api.paymentMethods().deactivatePaymentMethod("pm1")); },
         "POST",
         "/payment-methods/pm1/deactivate",
         {},
         nullptr},

        // Integrations.
        {"create_credential",
         [](A api) {
             // Filled by position with branch, name and user name, which is also the order of the
             // keys in the body.
             drop(api.integrations().createCredential({"b1", "Power BI", "powerbi_x7"}));
         },
         "POST",
         "/integrations/credentials",
         {},
         R"({"branch_id":"b1","name":"Power BI","username":"powerbi_x7"})"},
        {"list_credentials",
         [](A api) { drop(api.integrations().listCredentials()); },
         "GET",
         "/integrations/credentials",
         {},
         nullptr},
        {"revoke_credential",
         [](A api) { drop(api.integrations().revokeCredential("c/1")); },
         "DELETE",
         "/integrations/credentials/c%2F1",
         {},
         nullptr},
        {"rotate_credential",
         [](A api) { drop(api.integrations().rotateCredential("c1")); },
         "POST",
         "/integrations/credentials/c1/rotate",
         {},
         nullptr},

        // Messaging.
        {"whatsapp_logout",
         [](A api) { drop(api.whatsapp().whatsappLogout()); },
         "POST",
         "/whatsapp/logout",
         {},
         nullptr},
        {"whatsapp_pair",
         [](A api) { drop(api.whatsapp().whatsappPair()); },
         "POST",
         "/whatsapp/pair",
         {},
         nullptr},
        {"whatsapp_pause",
         [](A api) { drop(api.whatsapp().whatsappPause({false})); },
         "POST",
         "/whatsapp/pause",
         {},
         R"({"paused":false})"},
        {"whatsapp_status",
         [](A api) { drop(api.whatsapp().whatsappStatus()); },
         "GET",
         "/whatsapp/status",
         {},
         nullptr},

        // QR codes.
        {"branch_booking_qr",
         [](A api) { drop(api.qr().branchBookingQr("b1", true, 600)); },
         "GET",
         "/branches/b1/booking-qr",
         {{"card", "true"}, {"dpi", "600"}},
         nullptr},
        {"branch_qr",
         [](A api) {
             // Floor and unit are std::nullopt, so the query ends after place_name; a missing
             // value produces no entry, not an empty one. The flag and the resolution are
             // arguments of their own and come before the place.
             drop(api.qr().branchQr("b1", false, 300, {"City Stars", std::nullopt, std::nullopt}));
         },
         "GET",
         "/branches/b1/qr",
         {{"card", "false"}, {"dpi", "300"}, {"place_name", "City Stars"}},
         nullptr},
        {"branch_qr",
         [](A api) {
             // With the three parts of the place given, they follow in the order place_name,
             // floor, unit_number. The floor is text here, as "2" is passed quoted.
             drop(api.qr().branchQr("b1", false, 300, {"Mall", "2", "B12"}));
         },
         "GET",
         "/branches/b1/qr",
         {{"card", "false"},
          {"dpi", "300"},
          {"place_name", "Mall"},
          {"floor", "2"},
          {"unit_number", "B12"}},
         nullptr},
        {"org_booking_qr",
         [](A api) { drop(api.qr().orgBookingQr("o1", true, 300)); },
         "GET",
         "/orgs/o1/booking-qr",
         {{"card", "true"}, {"dpi", "300"}},
         nullptr},
        {"org_qr",
         [](A api) { drop(api.qr().orgQr("o1", false, 300)); },
         "GET",
         "/orgs/o1/qr",
         {{"card", "false"}, {"dpi", "300"}},
         nullptr},
        {"org_links_qr",
         [](A api) { drop(api.qr().orgLinksQr("o1")); },
         "GET",
         "/orgs/o1/links-qr",
         {},
         nullptr},
        {"org_loyalty_qr",
         [](A api) { drop(api.qr().orgLoyaltyQr("o1")); },
         "GET",
         "/orgs/o1/loyalty-qr",
         {},
         nullptr},
        {"branch_loyalty_qr",
         [](A api) { drop(api.qr().branchLoyaltyQr("b1")); },
         "GET",
         "/branches/b1/loyalty-qr",
         {},
         nullptr},
        {"table_qr",
         [](A api) { drop(api.qr().tableQr("b1", "t/1", "Table 1")); },
         "GET",
         "/branches/b1/tables/t%2F1/qr",
         {{"caption", "Table 1"}},
         nullptr},
        {"list_tables",
         [](A api) { drop(api.qr().listTables("b1")); },
         "GET",
         "/branches/b1/tables",
         {},
         nullptr},

        // Staff: the calls of the staff set-up progress.
        {"list_work_shifts",
         [](A api) { drop(api.staff().listWorkShifts()); },
         "GET",
         "/staff/work-shifts",
         {},
         nullptr},
        {"list_employees",
         [](A api) { drop(api.staff().listEmployees("active")); },
         "GET",
         "/staff/employees",
         {{"employment_status", "active"}},
         nullptr},
        {"list_employees",
         [](A api) { drop(api.staff().listEmployees(std::nullopt, "d1")); },
         "GET",
         "/staff/employees",
         {{"department_id", "d1"}},
         nullptr},
        {"get_attendance_settings",
         [](A api) { drop(api.staff().getAttendanceSettings()); },
         "GET",
         "/staff/attendance/settings",
         {},
         nullptr},
        {"linkable_users",
         [](A api) { drop(api.staff().linkableUsers()); },
         "GET",
         "/staff/employees/linkable",
         {},
         nullptr},

        // Reports: instants go out in UTC.
        {"branch_delivery_sales",
         [](A api) {
             // sys_days counts days in UTC, so this is midnight UTC on 1 March 2026 whatever time
             // zone the machine running the test is in. The expected query writes it with
             // milliseconds and a "Z".
             const auto day = std::chrono::sys_days(std::chrono::year(2026) / 3 / 1);
             // The end of the range is the start plus 24 hours, which is midnight of the next day,
             // not the last instant of the same one.
             drop(api.reports().branchDeliverySales("b1", ApiDateTime(day),
                                                    ApiDateTime(day + std::chrono::hours(24))));
         },
         "GET",
         "/reports/branches/b1/delivery-sales",
         {{"from", "2026-03-01T00:00:00.000Z"}, {"to", "2026-03-02T00:00:00.000Z"}},
         nullptr},

        // Uploads: an empty form object and exactly one part under the operation's field name.
        {"upload_menu_item_image",
         [](A api) { drop(api.uploads().uploadMenuItemImage("m/1", {pickedPicture()})); },
         "POST",
         "/uploads/menu-items/m%2F1",
         {},
         "{}",
         "image"},
        {"upload_org_card_image",
         [](A api) { drop(api.orgs().uploadOrgCardImage("o1", {pickedPicture()})); },
         "PUT",
         "/orgs/o1/card-image",
         {},
         "{}",
         "image"},
        {"upload_org_logo",
         [](A api) { drop(api.orgs().uploadOrgLogo("o1", {pickedPicture()})); },
         "PUT",
         "/orgs/o1/logo",
         {},
         "{}",
         "logo"},
    };
    return cases;
}

// Whether path is the template with each "{name}" filled by one segment.
bool matchesTemplate(std::string_view pathTemplate, const QString &path)
{
    // Turns each placeholder into "one or more characters other than a slash": "/users/{id}"
    // becomes "/users/[^/]+". An encoded id such as "u%2F1" fits, since it has no raw slash, while
    // "u/1" would not. The rest of the template enters the pattern as it stands, where slashes and
    // hyphens mean themselves.
    const std::regex pattern(
        std::regex_replace(std::string(pathTemplate), std::regex(R"(\{[^}]+\})"), "[^/]+"));
    // regex_match has to cover the whole path, so a path with a further segment, such as
    // "/users/u1/branches", does not pass for "/users/{id}".
    return std::regex_match(path.toStdString(), pattern);
}

// Sends each row through one facade and compares the single recorded request with the row, then
// with the operations table. The row proves the exact text of a request; the table check proves
// that both sources agree on method and route. A failed ASSERT leaves the whole test, so later
// rows and the final count are then not reached.
TEST(ClientRequests, EveryOperationBuildsItsRequest)
{
    // Held here as well as by the facade, because the test reads the recorded requests through
    // this pointer.
    const auto transport = std::make_shared<RecordingTransport>();
    const DashboardApi api(transport);
    // A set, so an operation with two rows counts once. Without that the count at the end would be
    // the number of rows, 92, and not 86.
    std::set<std::string> covered;
    for (const RequestCase &expected : requestCases()) {
        SCOPED_TRACE(expected.operationId);
        // The transport is shared by the rows. Without clearing it, the second row would find two
        // requests and front() would still be that of the first.
        transport->requests.clear();
        expected.send(api);
        // Stops the test before front() is used on an empty container. It also proves that one
        // call sends exactly one request.
        ASSERT_EQ(transport->requests.size(), 1u);
        const ApiRequest &request = transport->requests.front();
        EXPECT_EQ(request.method, expected.method);
        EXPECT_EQ(request.path, expected.path);
        // The extra parentheses around the expected list are needed: the preprocessor would
        // otherwise split the macro's arguments at the comma inside the template arguments.
        EXPECT_EQ(request.query.pairs(), (QList<std::pair<QString, QString>>(
                                             expected.query.begin(), expected.query.end())));
        // An entry pairs a key with a list of values. The comparison above sees flattened pairs,
        // so this loop adds that each key of these operations carries one value.
        for (const ApiQuery::Entry &entry : request.query)
            EXPECT_EQ(entry.second.size(), 1) << entry.first.toStdString();
        // "(none)" stands in for a missing body, so that case fails as a readable difference
        // instead of reading an empty optional. In the other branch the streamed text is evaluated
        // only when the check fails, which is exactly when there is a body to print.
        if (expected.body)
            EXPECT_EQ(request.body ? jsonString(*request.body) : "(none)", expected.body);
        else
            EXPECT_FALSE(request.body) << jsonString(*request.body);
        if (expected.fileField) {
            // Guards the call of front() below and rules out a second part.
            ASSERT_EQ(request.files.size(), 1);
            const ApiFilePart &part = request.files.front();
            // The picture was handed over under the field "file", while the rows expect "image" or
            // "logo". A match shows that the upload replaced the field name; the checks after it
            // show that file name, bytes and content type were kept.
            EXPECT_EQ(part.field, expected.fileField);
            EXPECT_EQ(part.filename, "logo.png");
            EXPECT_EQ(part.bytes, pickedPicture().bytes);
            EXPECT_EQ(part.contentType, "image/png");
        } else {
            EXPECT_TRUE(request.files.isEmpty());
        }
        // These operations add no headers of their own to the request they hand to the transport.
        EXPECT_TRUE(request.headers.isEmpty());

        // The table holds the operation with the same method and path template.
        const ApiOperation *row = findApiOperation(expected.operationId);
        // The row is read through this pointer in the next lines, so an operation missing from the
        // table has to end the test here.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(request.method.toStdString(), row->method);
        EXPECT_TRUE(matchesTemplate(row->path, request.path)) << row->path;
        // Reached only after the table was found to hold the operation, so the set never counts an
        // id that the table lacks.
        covered.insert(expected.operationId);
    }
    // Every operation the API classes offer so far: the 81 of the access and platform APIs,
    // the 4 staff calls and the delivery sales report.
    EXPECT_EQ(covered.size(), 86u);
}

} // namespace
} // namespace velto::api
