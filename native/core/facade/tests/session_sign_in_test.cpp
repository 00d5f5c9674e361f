// The dashboard sign-in against the loopback service: checks before any traffic, the body, the
// session it installs, what a failing permissions call or a bad answer leaves.
#include "core/facade/logout.h"
#include "core/ledger/store_open.h"
#include "core/session/core.h"
#include "core/session/sign_in.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <thread>

#include "base/testing/loopback_server.h"
#include "core/testing/run_task.h"

using namespace velto::core;
using velto::base::testing::LoopbackServer;
using velto::core::testing::run;

namespace {

constexpr const char *kUser = "7d3a1c2e-0000-4000-8000-00000000000a";
constexpr const char *kOrg = "7d3a1c2e-0000-4000-8000-0000000000b0";

std::string sign_in_answer(const std::string &token, const std::string &user = kUser)
{
    return R"({"token":")" + token + R"(","user":{"id":")" + user
           + R"(","name":"Mona","role":"org_admin","is_active":true,"org_id":")" + kOrg
           + R"("},"currency_code":"EGP","tax_policy":{"service_charge_rate":12.0,"service_charge_taxable":true,)"
             R"("tax_inclusive":false,"tax_rate":14},"tax_rate":14,"require_table_for_orders":true})";
}

// The answer with one member added at its end, or with a text of it replaced.
std::string with_member(std::string answer, const std::string &member)
{
    answer.insert(answer.size() - 1, "," + member);
    return answer;
}

std::string replaced(std::string answer, const std::string &text, const std::string &by = "")
{
    answer.replace(answer.find(text), text.size(), by);
    return answer;
}

constexpr const char *kOpenTill
    = R"({"branch_id":"7d3a1c2e-0000-4000-8000-0000000000c1","id":"7d3a1c2e-0000-4000-8000-0000000000c2",)"
      R"("opened_at":"2026-05-01T08:00:00+03:00","opened_while_another_open":false,"status":"open",)"
      R"("teller_id":"7d3a1c2e-0000-4000-8000-0000000000c3","teller_name":"Hana",)"
      R"("verification":"server","opening_cash":500})";

TEST(SignInChecks, NothingIsSentForBlankOrMalformedInput)
{
    LoopbackServer server;
    std::atomic<int> requests{0};
    server.server().Post(".*", [&requests](const httplib::Request &, httplib::Response &res) {
        ++requests;
        res.status = 500;
    });
    auto store = ledger::open_store("");
    Core core(*store, CoreConfig{server.url(""), "prod", "", "en", "0.7.0"});
    const struct
    {
        const char *name;
        std::string email, password;
        std::optional<std::string> org;
        std::string field, detail;
    } rows[] = {
        {"blank e-mail", "   ", "pw", std::nullopt, "email", "is required"},
        // U+3000, an ideographic space, is white space too.
        {"blank password", "a@b.c", " \t\xe3\x80\x80", std::nullopt, "password", "is required"},
        {"organisation not a UUID", "a@b.c", "pw", std::string("org-1"), "org_id",
         "not a valid uuid"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto result = run(core.sign_in(row.email, row.password, row.org));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind(), CoreError::Kind::invalid);
        EXPECT_EQ(result.error().field(), row.field);
        EXPECT_EQ(result.error().message(), row.detail);
    }
    EXPECT_EQ(requests.load(), 0);
    EXPECT_EQ(login_request_build(" a@b.c ", " pw ", std::string("  ")).value(),
              R"({"email":"a@b.c","password":"pw"})");
    EXPECT_EQ(login_request_build("a@b.c", "pw", std::string(kOrg)).value(),
              std::string(R"({"email":"a@b.c","org_id":")") + kOrg + R"(","password":"pw"})");
}

class SignInService : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto &s = server.server();
        s.Post("/auth/login", [this](const httplib::Request &req, httplib::Response &res) {
            std::string answer;
            {
                std::lock_guard g(mutex);
                login_bodies.push_back(req.body);
                login_auth.push_back(req.get_header_value("Authorization"));
                answer = answer_for ? answer_for(req.body) : login_answer;
            }
            res.set_content(answer, "application/json");
        });
        s.Get("/auth/permissions", [this](const httplib::Request &req, httplib::Response &res) {
            const std::string auth = req.get_header_value("Authorization");
            {
                std::lock_guard g(mutex);
                permissions_auth.push_back(auth);
            }
            // The first user's sign-in stays open a while, so that another one can start.
            if (slow_first && auth == "Bearer t-first")
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
            if (hold_permissions) {
                permissions_asked.set_value();
                permissions_gate.wait();
            }
            res.status = permissions_status;
            res.set_content(
                R"({"permissions":[{"resource":"orders","action":"delete","granted":true}]})",
                "application/json");
        });
        s.Get("/authz/me", [this](const httplib::Request &req, httplib::Response &res) {
            {
                std::lock_guard g(mutex);
                grants_auth.push_back(req.get_header_value("Authorization"));
            }
            res.set_content(
                R"({"capabilities":["orders.read"],"ask_manager":[],"limits":{"orders.read":{"max_amount":5}},)"
                R"("owner":true,"extra":1})",
                "application/json");
        });
        store = *ledger::open_store("");
        core = std::make_unique<Core>(store, CoreConfig{server.url(""), "prod", "", "en", "0.7.0"});
    }
    void TearDown() override { permissions_gate.open(); }
    LoopbackServer server;
    std::mutex mutex;
    std::vector<std::string> login_bodies, login_auth, permissions_auth;
    std::string login_answer = sign_in_answer("t1");
    std::function<std::string(const std::string &)> answer_for;
    std::atomic<bool> slow_first{false};
    std::atomic<bool> hold_permissions{false};
    std::promise<void> permissions_asked;
    velto::base::testing::Gate permissions_gate;
    std::vector<std::string> grants_auth;
    int permissions_status = 200;
    std::shared_ptr<Store> store;
    std::unique_ptr<Core> core;
};

TEST_F(SignInService, InstallsTheSessionWithPermissionsAndGrants)
{
    core->net().replace_token(std::string("someone-elses"));
    core->set_token_refused(true);
    auto snapshot = run(core->sign_in(" mona@velto.test ", "  pass word ", std::nullopt));
    ASSERT_TRUE(snapshot) << snapshot.error().display();
    EXPECT_EQ(snapshot->user_id, kUser);
    EXPECT_EQ(snapshot->org_id, kOrg);
    EXPECT_FALSE(snapshot->branch_id);
    EXPECT_TRUE(snapshot->online);
    EXPECT_TRUE(snapshot->permissions_loaded);
    EXPECT_EQ(snapshot->tax_rate, 14.0);
    EXPECT_TRUE(snapshot->require_table_for_orders);
    EXPECT_EQ(login_bodies,
              std::vector<std::string>{R"({"email":"mona@velto.test","password":"pass word"})"});
    // The token held before is sent with the login and replaced after it.
    EXPECT_EQ(login_auth, std::vector<std::string>{"Bearer someone-elses"});
    EXPECT_EQ(permissions_auth, std::vector<std::string>{"Bearer t1"});
    EXPECT_EQ(core->net().token(), "t1");
    EXPECT_FALSE(core->token_refused());
    EXPECT_TRUE(core->has_permission("orders", "delete"));
    const auto state = core->session_state();
    ASSERT_TRUE(state && state->authz);
    EXPECT_EQ(state->authz->capabilities, std::vector<std::string>{"orders.read"});
    EXPECT_TRUE(state->authz->owner);
    // Stored sealed, and read back whole.
    auto stored = session_state_from_json(*core->load_session_text());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->token, "t1");
}

TEST_F(SignInService, AFailingPermissionsCallStillSignsIn)
{
    permissions_status = 500;
    auto snapshot = run(core->sign_in("mona@velto.test", "pw", std::nullopt));
    ASSERT_TRUE(snapshot);
    EXPECT_FALSE(snapshot->permissions_loaded);
    EXPECT_TRUE(core->session_state()->permissions.empty());
}

TEST_F(SignInService, AnUnreadableAnswerLeavesTheOldSession)
{
    ASSERT_TRUE(run(core->sign_in("mona@velto.test", "pw", std::nullopt)));
    const struct
    {
        const char *name;
        std::string body;
    } rows[] = {
        {"not JSON", "<html>"},
        {"trailing text", sign_in_answer("t2") + " x"},
        {"user id not a UUID", sign_in_answer("t2", "u7")},
        {"missing tax policy", R"({"token":"t2","user":{"id":")" + std::string(kUser)
                                   + R"(","name":"M","role":"teller"},"currency_code":"EGP"})"},
        {"no top-level tax rate", replaced(sign_in_answer("t2"), R"("tax_rate":14,)")},
        {"user without is_active", replaced(sign_in_answer("t2"), R"("is_active":true,)")},
        {"user active given as 1",
         replaced(sign_in_answer("t2"), R"("is_active":true)", R"("is_active":1)")},
        {"open till of an unknown status",
         with_member(sign_in_answer("t2"), R"("open_till":{"status":"bogus"})")},
        {"open till missing its teller",
         with_member(sign_in_answer("t2"), std::string(R"("open_till":)")
                                               + replaced(kOpenTill, R"("teller_name":"Hana",)"))},
        {"token given twice", with_member(sign_in_answer("t2"), R"("token":"t3")")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        login_answer = row.body;
        auto result = run(core->sign_in("mona@velto.test", "pw", std::nullopt));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind(), CoreError::Kind::internal);
        EXPECT_EQ(result.error().message().rfind("decode: ", 0), 0u) << result.error().message();
        EXPECT_EQ(core->net().token(), "t1");
        EXPECT_EQ(core->session_state()->token, "t1");
    }
}

TEST_F(SignInService, AnOpenTillThatReadsOrIsNullOrAbsentSignsIn)
{
    for (const auto &answer :
         {with_member(sign_in_answer("t2"), R"("open_till":null)"),
          with_member(sign_in_answer("t2"), std::string(R"("open_till":)") + kOpenTill),
          replaced(sign_in_answer("t2"), R"(,"require_table_for_orders":true)")}) {
        SCOPED_TRACE(answer);
        login_answer = answer;
        auto snapshot = run(core->sign_in("mona@velto.test", "pw", std::nullopt));
        ASSERT_TRUE(snapshot) << snapshot.error().message();
        EXPECT_EQ(core->net().token(), "t2");
    }
}

TEST_F(SignInService, ARoleThisBuildDoesNotKnowIsKeptAsText)
{
    login_answer = sign_in_answer("t2");
    const auto at = login_answer.find(R"("role":"org_admin")");
    ASSERT_NE(at, std::string::npos);
    login_answer.replace(at, 18, R"("role":"area_lead")");
    auto snapshot = run(core->sign_in("mona@velto.test", "pw", std::nullopt));
    ASSERT_TRUE(snapshot) << snapshot.error().message();
    EXPECT_EQ(snapshot->role, "area_lead");
}

// The sign-in saved its session after its awaits, so a sign-out made while it waited for the
// permissions was undone: the signed-out user was signed in again.
TEST_F(SignInService, ASignOutWhileSigningInIsNotUndone)
{
    hold_permissions = true;
    auto asked = permissions_asked.get_future();
    std::optional<CoreResult<SessionSnapshot>> result;
    std::thread signing_in(
        [this, &result] { result = run(core->sign_in("mona@velto.test", "pw", std::nullopt)); });
    asked.wait();
    ASSERT_TRUE(facade::logout(*core, false));
    permissions_gate.open();
    signing_in.join();
    ASSERT_TRUE(result);
    ASSERT_FALSE(*result);
    EXPECT_EQ(result->error().kind(), CoreError::Kind::auth);
    EXPECT_FALSE(core->is_authenticated());
    EXPECT_FALSE(core->net().token());
    EXPECT_FALSE(core->load_session_text());
}

TEST_F(SignInService, ConcurrentSignInsEachPairTheirTokenWithTheirUser)
{
    // Two users sign in at once; whichever finishes last, its token and its user stay together.
    const std::string other_user = "7d3a1c2e-0000-4000-8000-00000000000b";
    answer_for = [other_user](const std::string &body) {
        if (body.find("second@") != std::string::npos)
            return sign_in_answer("t-second", other_user);
        return sign_in_answer("t-first");
    };
    slow_first = true;
    // Without one sign-in at a time the second token is installed while the first session is
    // still being built, and the first user's grants are then asked for with it.
    std::thread first([this] { (void)run(core->sign_in("first@velto.test", "pw", std::nullopt)); });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    std::thread second(
        [this] { (void)run(core->sign_in("second@velto.test", "pw", std::nullopt)); });
    first.join();
    second.join();
    const auto state = core->session_state();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->token, core->net().token());
    EXPECT_EQ(state->snapshot.user_id == kUser, core->net().token() == "t-first");
    std::sort(grants_auth.begin(), grants_auth.end());
    EXPECT_EQ(grants_auth, (std::vector<std::string>{"Bearer t-first", "Bearer t-second"}));
}

} // namespace
