// Answers of the access and platform APIs: decode failures name the operation and the
// innermost place, void operations ignore the body, refusals pass unchanged, and the points
// each API's callers rely on.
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
#include "api/client/whatsapp.h"

#include <gtest/gtest.h>

#include <functional>

namespace velto::api {
namespace {

using testing::failureOf;
using testing::jsonString;
using testing::Outcome;
using testing::parseJson;
using testing::RecordingTransport;
using testing::run;

// GoogleTest builds a new fixture for each test, so answers, refusals and recorded requests don't
// leak from one test to the next.
class ClientAnswers : public ::testing::Test
{
protected:
    // The value of an outcome (a failure fails the test).
    template<class Result> static std::variant_alternative_t<0, Result> value(Result outcome)
    {
        // ADD_FAILURE marks the test failed without leaving it, so a default-built value is
        // returned to let the caller run on. Result types used here must therefore be
        // default-constructible.
        if (auto *failure = std::get_if<ApiException>(&outcome)) {
            ADD_FAILURE() << failure->what();
            return {};
        }
        return std::get<0>(std::move(outcome));
    }

    // Returns a copy, because callers pass the temporary outcome of run() and a pointer into it
    // would dangle after the statement.
    template<class Result> static std::optional<ApiException> failure(const Result &outcome)
    {
        if (auto *failure = std::get_if<ApiException>(&outcome))
            return *failure;
        return std::nullopt;
    }

    // Must stay declared before api, which is initialised from it. Both share the one object, so a
    // test can set an answer after the API has been built.
    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
    DashboardApi api{transport};
};

// One malformed answer per API: the failure carries the answer's status, code "decode", the
// operation id and the innermost failing path.
struct MalformedCase
{
    const char *api;
    const char *answer;
    // A plain function pointer, which lambdas without captures convert to. That is why the API
    // comes in as an argument instead of through this.
    std::optional<ApiException> (*send)(const DashboardApi &);
    const char *operation;
    // The expected place: type and key for a member, with [] after it for a list element. No index
    // is given, and enclosing types are left out.
    const char *path;
};

// For list_users the outer list does not appear in the path; the missing role is reported as
// UserPublic.role. In list_timezones the elements are bare text with no type to name, so the path
// starts with the operation id instead and reads list_timezones[].
TEST_F(ClientAnswers, MalformedAnswersNameOperationAndPlace)
{
    using A = const DashboardApi &;
    const MalformedCase cases[] = {
        {"auth", R"({"currency_code":"EGP","tax_rate":14,"user":{}})",
         [](A a) { return failureOf(a.auth().me()); }, "me", "MeResponse.tax_policy"},
        {"users", R"([{"id":"u","is_active":true,"name":"N"}])",
         [](A a) { return failureOf(a.users().listUsers("o1")); }, "list_users", "UserPublic.role"},
        {"authz", R"({"pending":[],"resolved":[3,5.5]})",
         [](A a) { return failureOf(a.authz().bulkReviewFlags({})); }, "bulk_review_flags",
         "BulkReviewResult.resolved[]"},
        {"orgs",
         R"({"currency_code":"EGP","custom_branding":false,"id":"o","is_active":true,"modules":[],"name":"N",)"
         R"("require_table_for_orders":false,"service_charge_rate":0,"service_charge_taxable":false,)"
         R"("social_links":null,"tax_inclusive":false,"tax_rate":0,"timezone":"Africa/Cairo"})",
         [](A a) { return failureOf(a.orgs().getOrg("o")); }, "get_org", "Org.social_links"},
        {"orgs (public links)",
         R"({"branches":[],"brand":{"accent_color":"#000000","background_color":"#FFFFFF","custom_branding":false,)"
         R"("foreground_color":"#000000","logo_is_mark":false,"name":"N","org_id":"o"},"items":[],)"
         R"("socials":[{"key":"x","url":"u"}]})",
         [](A a) { return failureOf(a.orgs().publicOrgLinks("o")); }, "public_org_links",
         "PublicSocialLink.label"},
        {"uploads", R"({"asset_job_id":"j","image_url":null})",
         [](A a) { return failureOf(a.uploads().uploadMenuItemImage("m", {})); },
         "upload_menu_item_image", "UploadResponse.status"},
        {"branches", R"(["Africa/Cairo",3])",
         [](A a) { return failureOf(a.branches().listTimezones()); }, "list_timezones",
         "list_timezones[]"},
        {"branch plan",
         R"({"branch_id":"b","categories":[],"devices":[],"item_overrides":[],"open_items":[],"plan":{},"saved":false,"version":0})",
         [](A a) { return failureOf(a.branchPlan().getPlan("b")); }, "get_plan",
         "BranchPlanView.routing_mode"},
        {"devices",
         R"([{"first_seen_at":"2026-03-01T09:30:00Z","last_seen_at":"2026-03-01T09:30:00Z","legacy_kinds":["a",1]}])",
         [](A a) { return failureOf(a.devices().listClientVersions(std::nullopt, 30, false)); },
         "list_client_versions", "ClientSeen.legacy_kinds[]"},
        {"payment methods", R"([{"color":"#000000"}])",
         [](A a) { return failureOf(a.paymentMethods().listPaymentMethods()); },
         "list_payment_methods", "OrgPaymentMethod.created_at"},
        {"integrations",
         R"({"branch_id":"b","branch_name":"B","created_at":"2026-03-01T09:30:00Z","id":"c","name":"N","username":"u"})",
         [](A a) { return failureOf(a.integrations().rotateCredential("c")); }, "rotate_credential",
         "CredentialWithSecret.secret"},
        {"messaging",
         R"({"configured":true,"connected":false,"has_qr":false,"logged_in":false,"paused":false,"reachable":true})",
         [](A a) { return failureOf(a.whatsapp().whatsappStatus()); }, "whatsapp_status",
         "WhatsappStatus.session"},
        {"qr",
         R"([{"branch_id":"b","created_at":"2026-03-01T09:30:00Z","id":"t","is_active":"yes"}])",
         [](A a) { return failureOf(a.qr().listTables("b")); }, "list_tables",
         "BranchTable.is_active"},
        // An object answer with an empty body fails at the operation id itself.
        {"qr (empty body)", "", [](A a) { return failureOf(a.qr().orgLinksQr("o")); },
         "org_links_qr", "org_links_qr"},
    };
    for (const MalformedCase &row : cases) {
        SCOPED_TRACE(row.api);
        // Sent with 201 so that the status check below shows the number comes from the answer and
        // is not a fixed 200.
        transport->answer(row.answer, 201);
        // This local hides the fixture's failure() inside the loop; the row's send already yields
        // the optional exception.
        const std::optional<ApiException> failure = row.send(api);
        // An ASSERT, since the lines below dereference the optional. It leaves the whole test, so
        // the rows after a missing failure are not run, while a failed EXPECT lets them continue.
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->status(), 201);
        EXPECT_EQ(failure->code(), QStringLiteral("decode"));
        ASSERT_TRUE(failure->details());
        EXPECT_EQ(failure->details()->at("operation").as_string(), row.operation);
        EXPECT_EQ(failure->details()->at("path").as_string(), row.path);
    }
}

TEST_F(ClientAnswers, VoidOperationsNeverReadTheBody)
{
    // These lambdas capture this, so they need std::function where the table of malformed answers
    // gets by with function pointers.
    const std::function<Outcome<void>()> sends[] = {
        [this] { return run(api.users().deleteUser("u1")); },
        [this] { return run(api.integrations().revokeCredential("c1")); },
        [this] { return run(api.branches().deleteBranch("b1")); },
    };
    for (const auto &send : sends) {
        // HTML would fail as JSON if the body were parsed, so success shows that it was not. The
        // answer serves the first send only; the second finds nothing queued.
        transport->answer("<html>gateway</html>");
        EXPECT_FALSE(failure(send()));
        EXPECT_FALSE(failure(send())); // and an empty body
    }
}

TEST_F(ClientAnswers, AnswerThatIsNotJsonNamesTheOperation)
{
    transport->answer("<html>sign in</html>");
    const std::optional<ApiException> error = failure(run(api.orgs().getOrg("o1")));
    ASSERT_TRUE(error);
    // answer() was called without a status, so 200 is expected: a success status does not keep an
    // unreadable body from becoming a failure.
    EXPECT_EQ(error->status(), 200);
    EXPECT_EQ(error->code(), QStringLiteral("decode"));
    // The operation id has to be in the message too, not just in the details. The streamed text is
    // printed only when the check fails.
    EXPECT_TRUE(error->message().contains("get_org")) << error->message().toStdString();
}

TEST_F(ClientAnswers, EmptyListAnswerIsAnEmptyList)
{
    // No answer is queued, so the body is empty. For a list that reads as no elements, while the
    // empty body in the malformed table fails for an object.
    EXPECT_TRUE(value(run(api.orgs().listOrgs())).isEmpty());
}

TEST_F(ClientAnswers, RefusalsReachTheCallerUnchanged)
{
    // A refusal without a code or details; the text form must show just the status and message,
    // with no operation id or decode code added on the way.
    transport->refusal = ApiException(404, std::nullopt, "Not found");
    const std::optional<ApiException> error = failure(run(api.authz().getMyAuthz()));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->toString(), "ApiException(404): Not found");
}

// The branch plan builder tests a refused save for exactly 409 with "PLAN_CHANGED".
TEST_F(ClientAnswers, PlanSaveConflictIsDetected)
{
    struct Row
    {
        const char *name;
        int status;
        std::optional<QString> code;
        bool conflict;
    };
    // Only the first row has both the status and the code. The others change one of them: another
    // code, no code at all, or the right code under 400, so a check of either half alone would
    // fail here.
    const Row rows[] = {
        {"stale expected version", 409, "PLAN_CHANGED", true},
        {"section still has open tickets", 409, "SECTION_HAS_OPEN_TICKETS", false},
        {"conflict without a code", 409, std::nullopt, false},
        {"plan breaks a rule", 400, "PLAN_CHANGED", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row overwrites the refusal of the row before, so the transport needs no reset
        // inside the loop.
        transport->refusal = ApiException(row.status, row.code, "Refused",
                                          boost::json::object{{"error", "Refused"}});
        SavePlanRequest request;
        request.branchId = "b1";
        // The plan is left default-built; the body checked after the loop shows it is still sent,
        // as an empty object.
        request.expectedVersion = 3;
        const std::optional<ApiException> error = failure(run(api.branchPlan().savePlan(request)));
        ASSERT_TRUE(error);
        EXPECT_EQ(isPlanChangedConflict(*error), row.conflict);
    }
    // Refused requests are recorded as well. back() is the one from the last row, but the rows
    // differ only in the refusal, so all four sent this same body.
    EXPECT_EQ(jsonString(*transport->requests.back().body),
              R"({"branch_id":"b1","expected_version":3,"plan":{}})");

    // After reloading, the save carries the version the service answered.
    transport->answer(
        R"({"branch_id":"b1","categories":[],"devices":[],"item_overrides":[],"open_items":[],)"
        R"("plan":{"printers":[]},"routing_mode":"kds","saved":true,"version":5})");
    // The last row's refusal was set on this same transport, so this read relies on the queued
    // answer taking its place.
    const BranchPlanView view = value(run(api.branchPlan().getPlan("b1")));
    EXPECT_EQ(view.version, 5);
    // An empty list that was sent has to stay distinct from a key that was not: printers is
    // present with no elements, sections is unset, and toJson writes back the first and leaves out
    // the second.
    ASSERT_TRUE(view.plan.printers);
    EXPECT_TRUE(view.plan.printers->isEmpty());
    EXPECT_FALSE(view.plan.sections);
    EXPECT_EQ(jsonString(view.plan.toJson()), R"({"printers":[]})");
}

TEST_F(ClientAnswers, UploadPartKeepsItsFileUnderTheFixedName)
{
    const ApiFilePart named{"image", "a.webp", QByteArray("RIFF"), "image/webp"};
    EXPECT_EQ(UploadImageMultipart{{named}}.toFiles(), QList<ApiFilePart>{named});
    // The part is handed over as "image" and comes out as "logo": the multipart type sets the
    // field name itself, while the file name, bytes and content type pass through.
    const ApiFilePart renamed = UploadLogoMultipart{{named}}.toFiles().front();
    EXPECT_EQ(renamed, (ApiFilePart{"logo", "a.webp", QByteArray("RIFF"), "image/webp"}));
    // The file travels through toFiles alone, so the JSON form has no key for it.
    EXPECT_EQ(UploadImageMultipart{{named}}.toJson(), boost::json::object());
    // The text form never shows the file.
    EXPECT_EQ(UploadCardImageMultipart{{named}}.toString(), "UploadCardImageMultipart({})");
}

TEST_F(ClientAnswers, SecretsAreMaskedInTextForms)
{
    ProvisionOrgRequest request;
    request.name = "Nile";
    // Filled by position: email, name, password, pin. Reordering the owner's members would put the
    // secrets under other names and upset the checks below.
    request.owner = {"o@x.eg", "Owner", "secret-pass", "123456"};
    const QString text = request.toString();
    // Searching for the raw values catches a leak anywhere in the text. The later check on the
    // nested owner shows that masking reaches records inside the request and leaves the other
    // members readable.
    EXPECT_FALSE(text.contains("secret-pass"));
    EXPECT_FALSE(text.contains("123456"));
    EXPECT_TRUE(text.contains("owner: {email: o@x.eg, name: Owner, password: ***, pin: ***}"))
        << text.toStdString();

    CredentialWithSecret credential;
    credential.username = "powerbi_x7";
    credential.secret = "s3cr3t";
    EXPECT_FALSE(credential.toString().contains("s3cr3t"));
    // The username stays readable beside the masked secret, so the text form still tells which
    // credential it is.
    EXPECT_TRUE(credential.toString().endsWith("username: powerbi_x7, secret: ***})"));
}

TEST_F(ClientAnswers, AbsentOptionalKeysStayAbsent)
{
    // The cached authorisation leaves out what the answer did not have.
    const MyAuthz authz = MyAuthz::fromJson(
        parseJson(
            R"({"ask_manager":[],"capabilities":["a"],"epoch":0,"limits":{},"owner":false,"platform":false,)"
            R"("role_kinds":[],"spec_version":0,"user_id":"u"})")
            .as_object());
    // The answer had no such key, so the member is unset, and the rewritten JSON below has to
    // equal the input. A default of false written back would state something the service did not
    // say.
    EXPECT_FALSE(authz.everywhere);
    EXPECT_EQ(
        jsonString(authz.toJson()),
        R"({"ask_manager":[],"capabilities":["a"],"epoch":0,"limits":{},"owner":false,"platform":false,)"
        R"("role_kinds":[],"spec_version":0,"user_id":"u"})");

    EXPECT_EQ(
        jsonString(ExplainStep::fromJson(parseJson(R"({"kind":"owner"})").as_object()).toJson()),
        R"({"kind":"owner"})");
    // A default-built record has nothing set, so it writes an empty object. For UpdateOrgRequest
    // this means that untouched members are not sent at all.
    EXPECT_EQ(jsonString(LimitsView().toJson()), "{}");
    EXPECT_EQ(jsonString(UpdateOrgRequest().toJson()), "{}");

    // "Any JSON value" keys are written even when absent.
    EXPECT_EQ(
        jsonString(
            PlanCategory::fromJson(parseJson(R"({"id":"c","name":"N"})").as_object()).toJson()),
        R"({"id":"c","name":"N","name_translations":null})");
}

TEST_F(ClientAnswers, NumbersAndInstantsReadLeniently)
{
    transport->answer(
        R"({"currency_code":"EGP","tax_policy":{"service_charge_rate":0,"service_charge_taxable":false,)"
        R"("tax_inclusive":true,"tax_rate":14},"tax_rate":14,"user":{"id":"u","is_active":true,)"
        R"("name":"N","role":"cashier"}})");
    const MeResponse me = value(run(api.auth().me()));
    // The answer holds the integer 14 while the member is a double, so the reader must accept
    // whole numbers without a fraction.
    EXPECT_EQ(me.taxRate, 14.0);
    EXPECT_FALSE(me.requireTableForOrders);
    EXPECT_EQ(me.user.role, UserRole("cashier"));
    // The absent key must read as unset and also stay out of the written form; checking the value
    // alone would not show the second.
    EXPECT_EQ(jsonString(me.toJson()).find("require_table_for_orders"), std::string::npos);

    const OnboardingStatus status = OnboardingStatus::fromJson(
        parseJson(
            R"({"can_complete":true,"completed":true,"completed_at":"2026-03-01T11:30:00+02:00","org_id":"o",)"
            R"("recipe_coverage":1,"steps":[]})")
            .as_object());
    // 11:30 at +02:00 is 09:30 UTC. The offset is applied on reading, and the text is written in
    // UTC with milliseconds even though the input had none.
    EXPECT_EQ(encDateTime(*status.completedAt), "2026-03-01T09:30:00.000Z");

    const Branch branch = Branch::fromJson(
        parseJson(
            R"({"created_at":"2026-03-01T09:30:00Z","id":"b","is_active":true,"kind":"kiosk","name":"N",)"
            R"("old_bill_hours":3.0,"org_id":"o","timezone":"Africa/Cairo","updated_at":"2026-03-01T09:30:00Z"})")
            .as_object());
    // A kind the client does not know keeps its text and reports isKnown() as false instead of
    // failing the decode, so one new value does not make the whole branch unreadable.
    EXPECT_EQ(branch.kind.value(), "kiosk");
    EXPECT_FALSE(branch.kind.isKnown());
    // Sent as 3.0 and still accepted, because the fraction is zero and the value is a whole
    // number.
    EXPECT_EQ(branch.oldBillHours, 3);
    EXPECT_FALSE(branch.printerBrand);
}

// Comparing addresses shows that repeated calls give the same object within a facade and that two
// facades do not share theirs. They do share the transport, so a caller may build several over one
// connection.
TEST(ClientFacade, CreatesEachApiOnceOnFirstUse)
{
    const auto transport = std::make_shared<RecordingTransport>();
    const DashboardApi first(transport);
    const DashboardApi second(transport);
    EXPECT_EQ(&first.orgs(), &first.orgs());
    EXPECT_NE(&first.orgs(), &second.orgs());
    EXPECT_EQ(first.orgs().transport(), second.orgs().transport());
    EXPECT_EQ(first.users().transport(), transport);
    // Creating the API objects must not send anything; requests start with the first operation.
    EXPECT_TRUE(transport->requests.empty());
}

} // namespace
} // namespace velto::api
