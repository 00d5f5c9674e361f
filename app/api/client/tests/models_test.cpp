// Every model of the access and platform APIs reads a representative object and writes it back
// key for key; request models read as the mock service reads them. Keys are given in table order
// and date-times in their written form, so a faithful model gives back the same text.
#include "test_support.h"

#include "api/client/auth.h"
#include "api/client/authz.h"
#include "api/client/branch_plan.h"
#include "api/client/devices.h"
#include "api/client/integrations.h"
#include "api/client/orgs.h"
#include "api/client/payment_methods.h"
#include "api/client/qr.h"
#include "api/client/reports.h"
#include "api/client/staff.h"
#include "api/client/whatsapp.h"

#include <gtest/gtest.h>

namespace velto::api {
namespace {

using testing::jsonString;
using testing::parseJson;

// Reads json as model M and returns the text M writes back. Whatever M is, each instantiation has
// the same signature, so its address fits the plain function pointers in the tables below. A read
// failure is not caught here: the ApiException goes through to the test loop, which reports it
// under the name of the row.
template<class M> std::string roundTrip(std::string_view json)
{
    // The top level of the text has to be an object, because as_object() is called on the parsed
    // value without a check. That value is a temporary that lives to the end of the full
    // expression, so the object given to fromJson stays valid through both the read and the write.
    return jsonString(M::fromJson(parseJson(json).as_object()).toJson());
}

// One model with its sample. The model type appears only in the function pointer, so models with
// nothing in common can sit in one array and share one loop.
struct ModelCase
{
    // Shown by SCOPED_TRACE when the row fails. It is typed by hand and nothing ties it to the
    // template argument beside it, so change both together when a row is copied.
    const char *name;
    // Points at roundTrip<M>. Calling it with the const char * sample builds the string_view on
    // the spot, measuring the text up to its terminating null.
    std::string (*roundTrip)(std::string_view);
    // Both the input and the expectation: the test compares what the model writes with this same
    // text parsed and written without the model. Anything the model normalises, fills in or drops
    // therefore shows up as a difference.
    const char *json;
};

// The samples below are macros and not constants because only adjacent string literals are joined
// at compile time. This one holds no JSON quotes, so the pieces around it supply them. Keep a
// space between a closing quote and the macro name, or the name is read as a literal suffix. The
// value has milliseconds and Z because that is how date-times are written: 11:30:00+02:00 would
// come back as 09:30:00.000Z and no longer match.
#define SAMPLE_TIME "2026-03-01T09:30:00.000Z"
// A whole object with its braces, so it stands alone for UserPublic and also nests as the value of
// "user" in MeResponse and CreateUserResponse. In those rows the piece after the macro closes only
// the outer object.
#define SAMPLE_USER                                                                                \
    R"({"branch_id":"b1","email":"a@x.eg","id":"u1","is_active":true,"name":"Ali","org_id":"o1","phone":"010","role":"teller"})"
// Fills in the limits object for the rows that nest it: as a map value in MyAuthz, and as a plain
// key in SetGrantRequest and UserAccess. Other rows give {} or only "own", which checks that
// limits left out are not written back as nulls or zeros.
#define SAMPLE_LIMITS                                                                              \
    R"({"max_age_minutes":30,"max_amount":5000,"max_percent":1000,"max_value":200,"own":true})"
// Used alone for Org and nested in ProvisionedOrg. The social_links value mixes a text with the
// number 7, so the row passes only if the model keeps that object as it came instead of reading it
// as a map of texts. Rates such as 1.2E-1 (0.12) are spelled the way the writer prints a double.
#define SAMPLE_ORG                                                                                                       \
    R"({"brand_accent":"#0F766E","brand_background":"#FFFFFF","brand_card_image":"c.png","brand_foreground":"#0F172A",)" \
    R"("brand_logo_is_mark":false,"currency_code":"EGP","custom_branding":true,"id":"o1","is_active":true,)"             \
    R"("logo_url":"l.png","max_warehouses":2,"modules":["pos","sulvane"],"name":"Nile","receipt_footer":"Thanks",)"      \
    R"("require_table_for_orders":false,"service_charge_rate":1.2E-1,"service_charge_taxable":true,"slug":"nile",)"      \
    R"("social_links":{"instagram":"https://i.eg/nile","x":7},"tax_inclusive":true,"tax_rate":1.4E-1,"timezone":"Africa/Cairo"})"
// Shared by PublicBrand and by the "brand" key of PublicLinksPage, so a key added to the brand
// model needs to be added here once, at its place in the table order.
#define SAMPLE_BRAND                                                                                             \
    R"({"accent_color":"#0F766E","background_color":"#FFFFFF","card_image_url":"c.png","custom_branding":true,)" \
    R"("foreground_color":"#0F172A","logo_is_mark":true,"logo_url":"l.png","name":"Nile","org_id":"o1","slug":"nile"})"
// Nested under "plan" in three rows. Coordinates are doubles, so whole values need an exponent:
// 0E0 and 1E1 match what the model writes, while a bare 0 or 10 would stay an integer on the
// expected side and differ. The paper width and the port are integers and take no exponent. The
// empty screen_ids checks that an empty list is written as [] and not left out.
#define SAMPLE_PLAN                                                                                                                            \
    R"({"devices":[{"device_id":"d1","id":"s1","kind":"pos","name":"Till","receipt_printer_id":"p1","x":1.5E0,"y":2.5E0}],)"                   \
    R"("printers":[{"brand":"citizen","connection":"network","host_device_id":"s1","id":"p1","ip":"10.0.0.9","name":"Front",)"                 \
    R"("paper_mm":80,"port":9100,"role":"receipt","x":0E0,"y":1E1}],)"                                                                         \
    R"("sections":[{"category_ids":["c1"],"id":"k1","is_default":true,"name":"Grill","printer_ids":["p1"],"screen_ids":[],"x":3E0,"y":4E0}],)" \
    R"("till_prints_kitchen":false})"
// Only the members, without braces and without a trailing comma. CredentialSummary wraps them as
// they are, and CredentialWithSecret first appends its extra key. SAMPLE_TIME inside is expanded
// where this macro is used, not here, so it has to remain defined until the end of the table.
#define SAMPLE_CREDENTIAL                                                                          \
    R"("branch_id":"b1","branch_name":"Zamalek","created_at":")" SAMPLE_TIME                       \
    R"(","id":"c1","last_used_at":")" SAMPLE_TIME                                                  \
    R"(","name":"Power BI","revoked_at":")" SAMPLE_TIME R"(","username":"powerbi_x7")"

// A new row needs its keys in the model's table order, because the comparison is on text. Leave
// out keys the model does not read, and nullable keys holding null: the model drops both, while
// the expected side keeps them. An optional key missing from a sample passes but goes unchecked. A
// sample containing a parenthesis followed by a quote needs its own raw string delimiter, as
// ClientSeen has for "pos/2.1 (android)", since the plain form would end there.
const ModelCase kModelCases[]
    = {
        {"MeResponse", &roundTrip<MeResponse>,
         R"({"currency_code":"EGP","require_table_for_orders":true,"tax_policy":{"service_charge_rate":1.2E-1,)"
         R"("service_charge_taxable":false,"tax_inclusive":true,"tax_rate":1.4E-1},"tax_rate":1.4E-1,"user":)" SAMPLE_USER
         "}"},
        {"UserPublic", &roundTrip<UserPublic>, SAMPLE_USER},
        {"CreateUserRequest", &roundTrip<CreateUserRequest>,
         R"({"branch_ids":["b1"],"email":"a@x.eg","name":"Ali","org_id":"o1","password":"p","phone":"010","pin":"123456","role":"waiter"})"},
        {"UpdateUserRequest", &roundTrip<UpdateUserRequest>,
         R"({"email":"a@x.eg","is_active":false,"name":"Ali","password":"p","phone":"010","pin":"123456","role":"kitchen"})"},
        {"CreateUserResponse", &roundTrip<CreateUserResponse>, R"({"user":)" SAMPLE_USER "}"},
        {"UserBranch", &roundTrip<UserBranch>, R"({"branch_id":"b1","branch_name":"Zamalek"})"},
        {"PinSuggestion", &roundTrip<PinSuggestion>, R"({"pin":"482913"})"},

        {"MyAuthz", &roundTrip<MyAuthz>,
         R"({"ask_manager":["orders.void"],"branch_id":"b1","capabilities":["orders.view"],"epoch":3,"everywhere":["orders.view"],)"
         R"("limits":{"orders.discount":)" SAMPLE_LIMITS
         R"(},"owner":false,"platform":false,"role_kinds":["teller"],"spec_version":2,"user_id":"u1"})"},
        {"RoleView", &roundTrip<RoleView>,
         R"({"editable":true,"grants":[{"capability":"orders.void","limits":{},"source":"custom"}],"id":"r1","is_system":false,)"
         R"("key":"senior_cashier_5c1e7a","kind":"teller","members":4,"name_ar":"كاشير","name_en":"Cashier"})"},
        {"CreateRoleRequest", &roundTrip<CreateRoleRequest>,
         R"({"copy_from":"r0","kind":"waiter","name_ar":"ن","name_en":"N"})"},
        {"RenameRoleRequest", &roundTrip<RenameRoleRequest>, R"({"name_ar":"ن","name_en":"N"})"},
        {"SetGrantRequest", &roundTrip<SetGrantRequest>,
         R"({"capability":"c","granted":false,"limits":)" SAMPLE_LIMITS "}"},
        {"PolicyEntry", &roundTrip<PolicyEntry>,
         R"({"ask_manager":false,"capability":"orders.void"})"},
        {"UserAccess", &roundTrip<UserAccess>,
         R"({"assignments":[{"all_branches":false,"branch_ids":["b1"],"id":"a1","kind":"teller","role_id":"r1",)"
         R"("role_name_ar":"ك","role_name_en":"Cashier"}],"branch_id":"b1","can_edit":true,)"
         R"("capabilities":[{"capability":"orders.void","editable":true,"effective":false,"from_roles":["Cashier"],"limits":)" SAMPLE_LIMITS
         R"(,"overrides":[{"branch_id":"b1","effect":"deny","limits":{},"reason":"audit","valid_to":")" SAMPLE_TIME
         R"("}],"source":"deny"}],)"
         R"("is_owner":false,"locked_reason":"owner","name":"Ali","user_id":"u1"})"},
        {"SetAssignmentsRequest", &roundTrip<SetAssignmentsRequest>,
         R"({"assignments":[{"all_branches":false,"branch_ids":["b1"],"role_id":"r1"}]})"},
        {"SetOverrideRequest", &roundTrip<SetOverrideRequest>,
         R"({"branch_id":"b1","capability":"c","effect":"allow","limits":{"own":false},"reason":"r","valid_to":")" SAMPLE_TIME
         R"("})"},
        {"Explanation", &roundTrip<Explanation>,
         R"({"ask_manager":true,"capability":"c","effective":false,"label_ar":"ا","label_en":"E","steps":[{"applies_here":true,)"
         R"("branch_id":"b1","detail":"d","grants":false,"kind":"assignment","role_name":"Cashier","role_name_ar":"ك"}]})"},
        {"ReplayFlag", &roundTrip<ReplayFlag>,
         R"({"author_id":"u1","author_name":"Ali","branch_id":"b1","capability":"orders.void","created_at":")" SAMPLE_TIME
         R"(","id":7,"occurred_at":")" SAMPLE_TIME
         R"(","op":"void_order","reason":"no grant","reviewed_at":")" SAMPLE_TIME
         R"(","reviewed_by":"u2"})"},
        {"ReviewedOut", &roundTrip<ReviewedOut>, R"({"reviewed":true})"},
        {"BulkReviewRequest", &roundTrip<BulkReviewRequest>,
         R"({"approval":{"amount_minor":100,"approver_id":"u2","capability":"c","id":"ap1","percent_bps":50,"value_minor":7},)"
         R"("flag_ids":[3,5],"note":"ok"})"},
        {"BulkReviewResult", &roundTrip<BulkReviewResult>,
         R"({"pending":[{"id":4,"reason":"no such open flag in this org"}],"resolved":[3,5]})"},

        {"Org", &roundTrip<Org>, SAMPLE_ORG},
        {"UpdateOrgRequest", &roundTrip<UpdateOrgRequest>,
         R"({"currency_code":"EGP","custom_branding":true,"is_active":true,"modules":["pos"],"name":"N","receipt_footer":"F",)"
         R"("require_table_for_orders":true,"service_charge_rate":1E-1,"service_charge_taxable":false,"slug":"n",)"
         R"("social_links":{"x":""},"tax_inclusive":false,"tax_rate":1.4E-1,"timezone":"Africa/Cairo"})"},
        {"OrgModules", &roundTrip<OrgModules>, R"({"modules":["pos"],"org_id":"o1"})"},
        {"OnboardingStatus", &roundTrip<OnboardingStatus>,
         R"({"can_complete":false,"completed":true,"completed_at":")" SAMPLE_TIME
         R"(","org_id":"o1","recipe_coverage":5E-1,)"
         R"("steps":[{"count":2,"done":true,"key":"branch","required":true}]})"},
        {"OrgTemplate", &roundTrip<OrgTemplate>,
         R"({"key":"cafe","name_ar":"مقهى","name_en":"Cafe","roles":["teller","barista"],"version":1})"},
        {"ProvisionOrgRequest", &roundTrip<ProvisionOrgRequest>,
         R"({"branch":{"address":"A","name":"Main","phone":"02"},"currency_code":"EGP","modules":["pos"],"name":"Nile",)"
         R"("owner":{"email":"o@x.eg","name":"O","password":"secret-pass","pin":"123456"},"slug":"nile","tax_rate":1.4E-1,)"
         R"("template":"cafe","timezone":"Africa/Cairo"})"},
        {"ProvisionedOrg", &roundTrip<ProvisionedOrg>,
         R"({"branch_id":"b1","org":)" SAMPLE_ORG R"(,"owner_id":"u1","template":"cafe"})"},
        {"LinksPageSettings", &roundTrip<LinksPageSettings>,
         R"({"branches":[{"address":"A","id":"b1","maps_url":"m","name":"Main","phone":"02","visible":true}],)"
         R"("card_image_url":"c.png","custom_branding":false,"items":[{"id":"l1","kind":"custom","title_ar":"ع","title_en":"E",)"
         R"("url":"https://x.eg","visible":true}],"loyalty_mode":"points","modules":[{"available":true,"branch_names":["Main"],)"
         R"("kind":"order","path":"/order/"}],"public_url":"https://nile.velto.app","show_branches":true,"show_cover":false,)"
         R"("social_links":{"x":"https://x.com/n"},"tagline_ar":"ت","tagline_en":"T"})"},
        {"LinksPageInput", &roundTrip<LinksPageInput>,
         R"({"branches":[{"branch_id":"b1","maps_url":"m","visible":false}],"items":[{"kind":"rewards","visible":false}],)"
         R"("show_branches":true,"show_cover":true,"social_links":{"x":"u"},"tagline_ar":"ت","tagline_en":"T"})"},
        {"PublicBrand", &roundTrip<PublicBrand>, SAMPLE_BRAND},
        {"PublicLinksPage", &roundTrip<PublicLinksPage>,
         R"({"branches":[{"address":"A","directions_url":"d","id":"b1","name":"Main","phone":"02"}],"brand":)" SAMPLE_BRAND
         R"(,"cover_image_url":"c.png","items":[{"branch_names":["Main"],"channels":["pickup"],"href":"h","kind":"order",)"
         R"("path":"/order/","title_ar":"ع","title_en":"E"}],"loyalty_mode":"visits","socials":[{"key":"x","label":"X",)"
         R"("url":"u"}],"tagline_ar":"ت","tagline_en":"T"})"},
        {"UploadResponse", &roundTrip<UploadResponse>,
         R"({"asset_job_id":"j1","image_url":"i.png","status":"processing"})"},

        {"Branch", &roundTrip<Branch>,
         R"({"address":"A","code":"ZM","created_at":")" SAMPLE_TIME
         R"(","geo_radius_meters":150,"id":"b1","is_active":true,)"
         R"("kind":"warehouse","latitude":3.005E1,"longitude":3.12E1,"name":"Zamalek","old_bill_hours":3,"org_id":"o1",)"
         R"("org_logo_url":"l.png","org_receipt_footer":"F","phone":"02","printer_brand":"star","printer_ip":"10.0.0.9",)"
         R"("printer_port":9100,"require_table_for_orders":true,"service_charge_rate":1.2E-1,"service_charge_taxable":true,)"
         R"("standard_float":50000,"tax_inclusive":false,"tax_rate":1.4E-1,"timezone":"Africa/Cairo","updated_at":")" SAMPLE_TIME
         R"("})"},
        {"CreateBranchRequest", &roundTrip<CreateBranchRequest>,
         R"({"address":"A","geo_radius_meters":1,"kind":"branch","latitude":1E0,"longitude":2E0,"name":"N","org_id":"o1",)"
         R"("phone":"p","printer_brand":"epson","printer_ip":"i","printer_port":1,"timezone":"Africa/Cairo"})"},
        {"UpdateBranchRequest", &roundTrip<UpdateBranchRequest>,
         R"({"address":"A","geo_radius_meters":1,"is_active":false,"kind":"branch","latitude":1E0,"longitude":2E0,"name":"N",)"
         R"("old_bill_hours":4,"phone":"p","printer_brand":"epson","printer_ip":"i","printer_port":1,)"
         R"("require_table_for_orders":false,"service_charge_rate":1E-1,"service_charge_taxable":false,"standard_float":0,)"
         R"("tax_inclusive":true,"tax_rate":1.4E-1,"timezone":"Africa/Cairo"})"},

        {"BranchPlanView", &roundTrip<BranchPlanView>,
         R"({"branch_id":"b1","categories":[{"id":"c1","name":"Grill","name_translations":{"ar":"مشويات"}}],)"
         R"("devices":[{"app_version":"2.1","code":"T1","id":"d1","kind":"pos","label":"Front","last_seen_at":")" SAMPLE_TIME
         R"(","platform":"android"}],"item_overrides":[{"count":2,"section_id":"k1"}],"open_items":[],"plan":)" SAMPLE_PLAN
         R"(,"routing_mode":"kds","saved":true,"version":4})"},
        {"PlanVersionView", &roundTrip<PlanVersionView>,
         R"({"plan":)" SAMPLE_PLAN R"(,"saved_at":")" SAMPLE_TIME
         R"(","saved_by_name":"Ali","version":4})"},
        {"SavePlanRequest", &roundTrip<SavePlanRequest>,
         R"({"branch_id":"b1","expected_version":4,"plan":)" SAMPLE_PLAN "}"},

        {"Device", &roundTrip<Device>,
         R"({"app_version":"2.1","branch_id":"b1","code":"T1","code_conflict":false,"first_seen_at":")" SAMPLE_TIME
         R"(","id":"d1",)"
         R"("kind":"handheld","label":"Front","last_seen_at":")" SAMPLE_TIME
         R"(","org_id":"o1","platform":"android","retired_at":")" SAMPLE_TIME R"("})"},
        {"UpdateDeviceRequest", &roundTrip<UpdateDeviceRequest>,
         R"({"branch_id":"b2","code":"T2","label":"L","retired":true})"},
        {"ActivationCode", &roundTrip<ActivationCode>,
         R"({"branch_id":"b1","code":"12345678","created_at":")" SAMPLE_TIME
         R"(","expires_at":")" SAMPLE_TIME R"(","id":"a1","kind":"kds",)"
         R"("label":"Grill screen","revoked_at":")" SAMPLE_TIME
         R"(","slot_id":"s1","state":"paused","used_at":")" SAMPLE_TIME
         R"(","used_by_device":"d1"})"},
        {"CreateActivationCodeRequest", &roundTrip<CreateActivationCodeRequest>,
         R"({"branch_id":"b1","kind":"waiter","label":"L","slot_id":"s1"})"},
        {"ClientSeen", &roundTrip<ClientSeen>,
         R"j({"app_version":"2.1","branch_id":"b1","branch_name":"Main","client":"pos/2.1 (android)","device_code":"T1",)j"
         R"("device_id":"d1","first_seen_at":")" SAMPLE_TIME R"(","last_legacy_at":")" SAMPLE_TIME
         R"(","last_legacy_kind":"sync",)"
         R"("last_legacy_path":"/sync/v1","last_seen_at":")" SAMPLE_TIME
         R"(","legacy_kinds":["sync"]})"},

        {"OrgPaymentMethod", &roundTrip<OrgPaymentMethod>,
         R"({"color":"#112233","created_at":")" SAMPLE_TIME
         R"(","icon":"wallet","id":"pm1","is_active":true,"is_cash":false,)"
         R"("label_translations":{"en":"Wallet","ar":"محفظة"},"name":"wallet","org_id":"o1","updated_at":")" SAMPLE_TIME
         R"(","visible_in_integrations":true})"},
        {"CreatePaymentMethodRequest", &roundTrip<CreatePaymentMethodRequest>,
         R"({"color":"#112233","icon":"money","is_active":true,"is_cash":true,"label_translations":{"en":"Cash","ar":"نقد"},)"
         R"("name":"cash","visible_in_integrations":false})"},
        {"UpdatePaymentMethodRequest", &roundTrip<UpdatePaymentMethodRequest>,
         R"({"color":"#112233","icon":"money","is_active":true,"is_cash":true,"label_translations":{"en":"Cash"},)"
         R"("name":"cash","visible_in_integrations":false})"},
        {"PaymentMethodAvailability", &roundTrip<PaymentMethodAvailability>,
         R"({"branch":{"payment_method_ids":["pm1"],"restricted":true},"branch_id":"b1",)"
         R"("devices":[{"device_id":"d1","payment_method_ids":[]}],"users":[{"payment_method_ids":["pm2"],"user_id":"u1"}]})"},

        {"CreateCredentialRequest", &roundTrip<CreateCredentialRequest>,
         R"({"branch_id":"b1","name":"Power BI","username":"powerbi_x7"})"},
        {"CredentialSummary", &roundTrip<CredentialSummary>, "{" SAMPLE_CREDENTIAL "}"},
        // The secret is read and written after "username", not in its alphabetical place.
        {"CredentialWithSecret", &roundTrip<CredentialWithSecret>,
         "{" SAMPLE_CREDENTIAL R"(,"secret":"s3cr3t"})"},

        {"WhatsappStatus", &roundTrip<WhatsappStatus>,
         R"({"configured":true,"connected":true,"has_qr":true,"logged_in":false,"paused":true,"paused_at":")" SAMPLE_TIME
         R"(","qr_image":"data:image/png;base64,AA==","reachable":true,"session":"default"})"},
        {"PauseInput", &roundTrip<PauseInput>, R"({"paused":true})"},

        {"QrResponse", &roundTrip<QrResponse>,
         R"({"kind":"org_order","long_url":"https://l","qr_data_url":"data:image/png;base64,AA==","short_code":"ab12",)"
         R"("short_url":"https://v.eg/ab12"})"},
        {"BranchTable", &roundTrip<BranchTable>,
         R"({"branch_id":"b1","created_at":")" SAMPLE_TIME
         R"(","id":"t1","is_active":true,"label":"T1","org_id":"o1","updated_at":")" SAMPLE_TIME
         R"("})"},

        {"Employee", &roundTrip<Employee>,
         R"({"advance_cap_piastres":100000,"advance_within_cap":true,"app_access":true,"base_salary_piastres":900000,)"
         R"("branch_ids":["b1"],"cant_work_days":[5],"created_at":")" SAMPLE_TIME
         R"(","department_id":"d1",)"
         R"("department_name":"Bar","device_last_seen":")" SAMPLE_TIME
         R"(","device_model":"Pixel","device_since":")" SAMPLE_TIME
         R"(","email":"e@x.eg","emergency_contact_name":"M","emergency_contact_phone":"+20100","employee_code":"EMP-001",)"
         R"("employment_status":"active","gender":"f","hire_date":"2026-01-04","id":"e1","job_title":"Barista","kind":"app",)"
         R"("name":"Mona","national_id":"2990","notes":"n","on_payroll":true,"org_id":"o1","pay_account":"EG12",)"
         R"("pay_method":"bank","phone":"+20100","photo_url":"p.png","pref_time":"morning","role":"teller","salary_set":true,)"
         R"("termination_date":"2026-02-01","updated_at":")" SAMPLE_TIME R"(","user_id":"u1"})"},
        {"WorkShift", &roundTrip<WorkShift>,
         R"({"branch_id":"b1","break_minutes":30,"checkin_window_minutes":15,"created_at":")" SAMPLE_TIME
         R"(","crosses_midnight":false,"day_times":[{"day_of_week":5,"end_time":"14:00","start_time":"10:00"}],)"
         R"("end_time":"17:00","grace_minutes":10,"half_day_threshold_minutes":240,"id":"w1","is_active":true,"name":"Morning",)"
         R"("org_id":"o1","ot_day_multiplier":1.25E0,"ot_night_multiplier":1.5E0,"over_presence_cap":false,)"
         R"("overtime_multiplier":1.5E0,"overtime_threshold_minutes":15,"paid_break":true,"start_time":"09:00",)"
         R"("updated_at":")" SAMPLE_TIME R"(","valid_days":[0,1,2,3,4]})"},
        {"LinkableUser", &roundTrip<LinkableUser>,
         R"({"email":"a@x.eg","name":"Ali","phone":"010","role":"teller","user_id":"u1"})"},
        {"AttendanceSettings", &roundTrip<AttendanceSettings>,
         R"json({"absence_deduction_days":1.5,"advance_cap_percent":1.5,"auto_checkout_buffer_minutes":7,"branch_id":"v_branch_id","cover_pay_mode":"v_cover_pay_mode","created_at":"2024-05-01T09:30:00.000Z","default_overtime_multiplier":1.5,"excused_time_paid_default":true,"gender_mode":"v_gender_mode","half_day_leave_counts":"v_half_day_leave_counts","holiday_multiplier":1.5,"id":"v_id","late_deduction_tiers":[1,"a"],"limit_day_hours":1.5,"limit_overtime_day_hours":1.5,"limit_presence_hours":1.5,"limit_rest_hours":1.5,"limit_week_hours":1.5,"night_end":"v_night_end","night_start":"v_night_start","orders_per_staff":7,"org_id":"v_org_id","overridden":["v_overridden"],"overtime_day_multiplier":1.5,"overtime_mode":"v_overtime_mode","overtime_night_multiplier":1.5,"period_start_day":7,"require_geofence":true,"rules_saved_at":"2024-05-01T09:30:00.000Z","suggested_tiers":[{"from_minutes":7,"kind":"minutes","to_minutes":7,"value":1.5}],"updated_at":"2024-05-01T09:30:00.000Z","working_days_per_month":1.5})json"},
        {"DeliverySalesReport", &roundTrip<DeliverySalesReport>,
         R"({"avg_order_value":15000,"cancelled_orders":1,"channels":[{"avg_order_value":15000,"cancelled_orders":1,)"
         R"("channel":"in_mall","delivery_fees":2000,"goods_revenue":28000,"orders":2,"revenue":30000}],"from":")" SAMPLE_TIME
         R"(","to":")" SAMPLE_TIME
         R"(","total_delivery_fees":2000,"total_goods_revenue":28000,"total_orders":2,"total_revenue":30000})"},
};

#undef SAMPLE_TIME
#undef SAMPLE_USER
#undef SAMPLE_LIMITS
#undef SAMPLE_ORG
#undef SAMPLE_BRAND
#undef SAMPLE_PLAN
#undef SAMPLE_CREDENTIAL

// Runs the whole table in one test, so the loop is built to go on after a failing row and report
// all the broken models in one run. A model that gains a key still passes until its sample has
// that key, unless the key is required, in which case the read fails.
TEST(ClientModels, EveryModelReadsAndWritesItsKeys)
{
    // Rows are independent: each call parses its own text and builds its own model, so their order
    // in the table does not affect the result.
    for (const ModelCase &model : kModelCases) {
        // Declared outside the try block so that it is still in force in the catch below. Without
        // it a failure would show two long texts, or only an exception message, with no hint of
        // which row it came from.
        SCOPED_TRACE(model.name);
        // An exception leaving the test body would end the loop at the first model that cannot be
        // read and hide the rows after it. Only ApiException is turned into a row failure; another
        // exception type still ends the test.
        try {
            // The right side parses and writes the sample without the model, which evens out
            // number spelling: 1.5 and 1.5E0 both end as 1.5E0. It does not touch key order,
            // date-times or unknown keys. If PinSuggestion lost its "pin" entry, the left would be
            // {} against {"pin":"482913"}, so a key missing from a field table is caught here.
            EXPECT_EQ(model.roundTrip(model.json), jsonString(parseJson(model.json)));
        } catch (const ApiException &failure) {
            // Non-fatal, so the loop goes on to the next model. Getting here means that the sample
            // could not be read, for instance because a required key is missing or has the wrong
            // type.
            ADD_FAILURE() << failure.what();
        }
    }
}

} // namespace
} // namespace velto::api

namespace velto::api {
namespace {

using testing::jsonString;
using testing::parseJson;

// Tries to read json as M and returns the path named by the failure, or a marker when the read
// succeeds. Like roundTrip, it hides M behind a common signature so that rows for different models
// fit one table. What is read is thrown away; only where reading stopped matters.
template<class M> std::string failurePathOf(std::string_view json)
{
    // The cast to void says that the model is dropped on purpose. Only the read is tried, as
    // nothing is written back here.
    try {
        (void)M::fromJson(parseJson(json).as_object());
    } catch (const ApiException &failure) {
        // Copies the text into a std::string before the handler ends, since the details belong to
        // the exception and a view of them would not outlive it. This relies on the failure
        // carrying details with a text under "path".
        return std::string(failure.details()->at("path").as_string());
    }
    // Reached only when nothing was thrown. The parentheses keep the marker unlike a "Model.key"
    // path, so a model that accepts a bad object fails its row with "(read)" printed beside the
    // path that was expected.
    return "(read)";
}

// Checks that bad input is refused and also that the failure names the right place. Paths are part
// of the expectation, so renaming a model or moving a key in its table can change the results here
// even when the same inputs are still refused.
TEST(ClientModels, WrongOrMissingKeysFailAtTheirPath)
{
    // Local to this test: it pairs a reader with the path expected from it, where ModelCase pairs
    // a writer with its sample.
    struct Row
    {
        // Says in words what is wrong with the object, and becomes the trace when the row fails.
        const char *name;
        // An instantiation of failurePathOf. Its model is the one the read starts from, which need
        // not be the one named in the path: SavePlanRequest is read while PlanSection is reported.
        std::string (*read)(std::string_view);
        // May lack several keys at once. Only the first bad one in table order is reported, so
        // keys that come after the one under test can be left out to keep the text short.
        const char *json;
        // Written as Model.key, with [] added for a list item and {} for a map value, and without
        // the index or the map key. In ["s1",2] the second item is wrong, yet the path is only
        // PlanSection.screen_ids[]. For a nested model the path starts at the innermost model,
        // with no prefix from the outer ones.
        const char *path;
    };
    // The three Branch rows walk down one table: the first lacks is_active, old_bill_hours and
    // timezone and stops at is_active; each later row supplies the key that stopped the one
    // before. The three MyAuthz rows with bad limits do the same by depth: a wrong value inside
    // one entry names LimitsView, an entry that is not an object names limits{}, and a list in
    // place of the map names limits itself. The PlanSection rows leave out category_ids without
    // failing there, unlike the lists marked below as required.
    const Row rows[] = {
        {"colours are required", &failurePathOf<PublicBrand>,
         R"({"accent_color":null,"background_color":"#FFFFFF","custom_branding":false,"foreground_color":"#000000",)"
         R"("logo_is_mark":false,"name":"N","org_id":"o"})",
         "PublicBrand.accent_color"},
        {"branch without is_active", &failurePathOf<Branch>,
         R"({"created_at":"2026-03-01T09:30:00Z","id":"b","kind":"branch","name":"N"})",
         "Branch.is_active"},
        {"branch without old_bill_hours", &failurePathOf<Branch>,
         R"({"created_at":"2026-03-01T09:30:00Z","id":"b","is_active":true,"kind":"branch","name":"N","org_id":"o"})",
         "Branch.old_bill_hours"},
        {"branch without timezone", &failurePathOf<Branch>,
         R"({"created_at":"2026-03-01T09:30:00Z","id":"b","is_active":true,"kind":"branch","name":"N",)"
         R"("old_bill_hours":3,"org_id":"o"})",
         "Branch.timezone"},
        {"screen ids hold texts", &failurePathOf<PlanSection>,
         R"({"id":"k","is_default":true,"name":"G","screen_ids":["s1",2],"x":0,"y":0})",
         "PlanSection.screen_ids[]"},
        {"nested plan failure names the inner model", &failurePathOf<SavePlanRequest>,
         R"({"branch_id":"b","expected_version":0,"plan":{"sections":[{"id":"k"}]}})",
         "PlanSection.is_default"},
        // Lists these answers always carry: a missing one is a failure, not an empty list.
        {"plan view without open items", &failurePathOf<BranchPlanView>,
         R"({"branch_id":"b","categories":[],"devices":[],"item_overrides":[],"plan":{},"routing_mode":"off",)"
         R"("saved":false,"version":0})",
         "BranchPlanView.open_items"},
        {"plan view with null categories", &failurePathOf<BranchPlanView>,
         R"({"branch_id":"b","categories":null,"devices":[],"item_overrides":[],"open_items":[],"plan":{},)"
         R"("routing_mode":"off","saved":false,"version":0})",
         "BranchPlanView.categories"},
        {"client seen without legacy kinds", &failurePathOf<ClientSeen>,
         R"({"first_seen_at":"2026-03-01T09:30:00Z","last_seen_at":"2026-03-01T09:30:00Z"})",
         "ClientSeen.legacy_kinds"},
        {"device without code_conflict", &failurePathOf<Device>,
         R"({"code":"T1","first_seen_at":"2026-03-01T09:30:00Z","id":"d","kind":"pos"})",
         "Device.code_conflict"},
        {"QR answer without short code", &failurePathOf<QrResponse>,
         R"({"kind":"org_qr","long_url":"l","qr_data_url":"d","short_url":"s"})",
         "QrResponse.short_code"},
        {"label translations hold texts", &failurePathOf<CreatePaymentMethodRequest>,
         R"({"color":"#000000","icon":"money","is_cash":true,"label_translations":{"en":1},"name":"cash"})",
         "CreatePaymentMethodRequest.label_translations{}"},
        {"limits by capability", &failurePathOf<MyAuthz>,
         R"({"ask_manager":[],"capabilities":[],"epoch":0,"limits":{"c":{"max_amount":"5"}}})",
         "LimitsView.max_amount"},
        {"each limit is an object", &failurePathOf<MyAuthz>,
         R"({"ask_manager":[],"capabilities":[],"epoch":0,"limits":{"c":5}})", "MyAuthz.limits{}"},
        {"map of limits must be an object", &failurePathOf<MyAuthz>,
         R"({"ask_manager":[],"capabilities":[],"epoch":0,"limits":[1]})", "MyAuthz.limits"},
    };
    // No try block is needed around the call, since failurePathOf catches the ApiException itself
    // and turns it into the returned text.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The left side is a std::string, so this compares characters and not the address of the
        // literal. A mismatch prints both paths, which shows whether the read stopped too early,
        // too late or not at all.
        EXPECT_EQ(row.read(row.json), row.path);
    }
}

// Covers what the round trip above cannot: inputs that are meant to come back different. A
// nullable key given as null reads the same as one left out and is not written, while an any-value
// key is written even when it was absent. Each row therefore states its own output.
TEST(ClientModels, NullableKeysReadAbsentAndStayOut)
{
    // Unlike ModelCase it keeps input and output apart, because here they differ by design.
    struct Row
    {
        const char *name;
        // The same roundTrip instantiations as in the first table, so both tests go through the
        // same read and write path.
        std::string (*roundTrip)(std::string_view);
        // Can be spelled freely, as a service might send it: whole numbers for rates, nulls, and
        // keys the model does not know.
        const char *json;
        // Compared as it stands, without passing through the parser, so it has to match the writer
        // to the character: no spaces, keys in table order, doubles with an exponent. In the
        // organisation row a rate of 0 comes back as 0E0 and 14 as 1.4E1.
        const char *written;
    };
    // Null and absent are mixed within rows: the user has "email" as null and no "phone" at all,
    // and neither is written. In the payment method row label_translations is missing from the
    // input and still appears as null in the output. The organisation row drops asset_job_id and
    // status, which are not in its table, but keeps the empty modules list and the empty
    // social_links object, because empty is not the same as absent.
    const Row rows[] = {
        {"user with null email", &roundTrip<UserPublic>,
         R"({"email":null,"id":"u","is_active":true,"name":"N","role":"teller"})",
         R"({"id":"u","is_active":true,"name":"N","role":"teller"})"},
        {"credential never used", &roundTrip<CredentialSummary>,
         R"({"branch_id":"b","branch_name":"B","created_at":"2026-03-01T09:30:00.000Z","id":"c","last_used_at":null,)"
         R"("name":"N","username":"u"})",
         R"({"branch_id":"b","branch_name":"B","created_at":"2026-03-01T09:30:00.000Z","id":"c","name":"N","username":"u"})"},
        {"status without QR", &roundTrip<WhatsappStatus>,
         R"({"configured":true,"connected":false,"has_qr":false,"logged_in":false,"paused":false,"qr_image":null,)"
         R"("reachable":true,"session":"s"})",
         R"({"configured":true,"connected":false,"has_qr":false,"logged_in":false,"paused":false,"reachable":true,"session":"s"})"},
        {"upload without a picture yet", &roundTrip<UploadResponse>,
         R"({"asset_job_id":"j","image_url":null,"status":"processing"})",
         R"({"asset_job_id":"j","status":"processing"})"},
        // Any-value keys are always written, null included.
        {"method without labels", &roundTrip<OrgPaymentMethod>,
         R"({"color":"#000000","created_at":"2026-03-01T09:30:00.000Z","icon":"money","id":"p","is_active":true,)"
         R"("is_cash":true,"name":"cash","org_id":"o","updated_at":"2026-03-01T09:30:00.000Z","visible_in_integrations":false})",
         R"({"color":"#000000","created_at":"2026-03-01T09:30:00.000Z","icon":"money","id":"p","is_active":true,)"
         R"("is_cash":true,"label_translations":null,"name":"cash","org_id":"o","updated_at":"2026-03-01T09:30:00.000Z",)"
         R"("visible_in_integrations":false})"},
        // The logo upload answers the organisation with job keys it does not read.
        {"organisation without warehouse limit, extra keys", &roundTrip<Org>,
         R"({"asset_job_id":"j","currency_code":"EGP","custom_branding":false,"id":"o","is_active":true,"modules":[],)"
         R"("name":"N","require_table_for_orders":false,"service_charge_rate":0,"service_charge_taxable":false,)"
         R"("social_links":{},"status":"processing","tax_inclusive":false,"tax_rate":14,"timezone":"Africa/Cairo"})",
         R"({"currency_code":"EGP","custom_branding":false,"id":"o","is_active":true,"modules":[],"name":"N",)"
         R"("require_table_for_orders":false,"service_charge_rate":0E0,"service_charge_taxable":false,"social_links":{},)"
         R"("tax_inclusive":false,"tax_rate":1.4E1,"timezone":"Africa/Cairo"})"},
    };
    for (const Row &row : rows) {
        // Sits outside the try for the same reason as in the first test: the catch below needs the
        // row's name too.
        SCOPED_TRACE(row.name);
        try {
            // Checks both halves at once. A null that was refused would throw before anything is
            // compared, and a null that was kept would show up as an extra key in the written
            // text.
            EXPECT_EQ(row.roundTrip(row.json), row.written);
        } catch (const ApiException &failure) {
            // Reports a null or a missing key that the model refused, as would happen if a
            // nullable field became required, and then goes on with the remaining rows.
            ADD_FAILURE() << failure.what();
        }
    }
}

} // namespace
} // namespace velto::api
