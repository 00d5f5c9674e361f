// The app's requests: how they are built, how failures become messages in the user's language,
// and the renewals around a staff token, against the loopback server.
#include "core/facade/core_open.h"
#include "core/ledger/store_open.h"
#include "core/net/errors.h"
#include "core/session/api_raw.h"
#include "core/session/core.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include "base/testing/loopback_server.h"
#include "core/testing/run_task.h"

using namespace velto::core;
using velto::base::testing::LoopbackServer;
using velto::core::testing::run;

namespace {

// The English wording is spelled out here rather than looked up, so a changed translation makes
// the comparisons below fail.
constexpr const char *kNetwork = "Network error — please check your connection.";
constexpr const char *kUnexpected = "An unexpected error occurred.";

// Joins the values of all headers whose name matches in any letter case, with commas, and gives an
// empty string when there is none. A duplicate therefore shows: had the app's Authorization been
// kept beside the core's, the result would hold both values and not equal "Bearer tok". The sizes
// are compared first because this form of std::equal reads as many characters from name as key
// has.
std::string raw_header(const velto::base::HttpRequest &request, std::string_view name)
{
    std::string out;
    for (const auto &[key, value] : request.headers)
        if (key.size() == name.size()
            && std::equal(key.begin(), key.end(), name.begin(),
                          [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
            out += (out.empty() ? "" : ",") + value;
    return out;
}

TEST(ApiRawBuild, RequestsAreCheckedAndCompleted)
{
    // The two trailing slashes must collapse, so that joining the path "/me" gives ".../api/me".
    NetClient net("https://api.example.test/api//", "0.7.0");
    const ActiveScope scope{std::string("o1"), std::string(" b1 ")};
    // One request carries many oddities at once: a padded lower-case method, a repeated query key,
    // a padded header name, a tab inside a value, and headers that compete with the token and the
    // scope passed beside it.
    auto built = api_raw_build(net,
                               RawRequest{" patch ",
                                          "/me",
                                          {{"q", "a b"}, {"tag", "x"}, {"tag", "y"}},
                                          {{"Authorization", "Bearer theirs"},
                                           {" X-Org-Id ", "o2"},
                                           {"X-Note", "a\tb"},
                                           {"Host", "evil"}},
                                          std::string("{}")},
                               std::string("tok"), scope, std::nullopt);
    ASSERT_TRUE(built);
    EXPECT_EQ(built->method, "PATCH");
    // A space in a query value is sent as a plus sign, and a repeated key stays repeated, in the
    // order given.
    EXPECT_EQ(built->url, "https://api.example.test/api/me?q=a+b&tag=x&tag=y");
    // Authorization goes the other way from X-Org-Id: the token passed to api_raw_build replaces
    // the app's header, while an org id sent by the app beats the one in the scope.
    EXPECT_EQ(raw_header(*built, "authorization"), "Bearer tok");
    EXPECT_EQ(raw_header(*built, "x-org-id"), "o2"); // the app's own wins
    EXPECT_EQ(raw_header(*built, "x-branch-id"), "b1");
    EXPECT_EQ(raw_header(*built, "x-note"), "a\tb");
    // A Host header from the app is dropped without failing the build.
    EXPECT_EQ(raw_header(*built, "host"), "");
    // A text body without a type of its own is sent as JSON; the next request shows that a type
    // the app did send is kept.
    EXPECT_EQ(raw_header(*built, "content-type"), "application/json");
    EXPECT_EQ(built->body, "{}");

    // Without a token there is no Authorization at all; a blank scope id adds nothing; Accept
    // is added unless the app sent one.
    auto plain = api_raw_build(
        net, RawRequest{"GET", "/x", {}, {{"Content-Type", "text/plain"}}, std::string("a")},
        std::nullopt, ActiveScope{std::nullopt, std::string("   ")},
        std::string("text/event-stream"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(raw_header(*plain, "authorization"), "");
    EXPECT_EQ(raw_header(*plain, "x-branch-id"), "");
    EXPECT_EQ(raw_header(*plain, "accept"), "text/event-stream");
    EXPECT_EQ(raw_header(*plain, "content-type"), "text/plain");

    // The first file has a blank media type and the second a real one. Blank counts as not given,
    // so it must come out as no type at all rather than as spaces or as a refusal.
    MultipartBody form{{{"kind", "logo"}},
                       {{"file", "a.png", std::string("  "), {1, 2}},
                        {"file", "b.png", std::string("image/png"), {3}}}};
    // The app's Content-Type has to go here, because a multipart type carries the boundary that
    // separates the parts, and only the code that writes the form knows it.
    auto multipart
        = api_raw_build(net, RawRequest{"POST", "/up", {}, {{"content-type", "x/y"}}, form},
                        std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(multipart);
    EXPECT_EQ(raw_header(*multipart, "content-type"), ""); // the form sets its own
    // The assertion stops the test before the next lines dereference an empty optional.
    ASSERT_TRUE(multipart->multipart);
    EXPECT_FALSE(multipart->multipart->files.at(0).content_type);
    EXPECT_EQ(multipart->multipart->files.at(1).content_type, "image/png");
}

TEST(ApiRawBuild, RefusalsNameTheField)
{
    NetClient net("https://api.example.test", "0.7.0");
    // Each row breaks one part of a request. The expected detail is the field, then the reason,
    // then the offending text. A bad header value is reported under the lower-cased header name
    // (x-note) and without the value, while a bad header name is quoted as it was given (X Note).
    const struct
    {
        const char *name;
        RawRequest request;
        std::string detail;
    } rows[] = {
        {"method with a space", {"GET /x", "/x", {}, {}, {}}, "method: not an HTTP method: GET /x"},
        {"path without slash", {"GET", "me", {}, {}, {}}, "path: must start with '/': me"},
        {"empty path", {"GET", "", {}, {}, {}}, "path: must start with '/': "},
        {"header value with a line feed",
         {"GET", "/x", {}, {{"X-Note", "a\nb"}}, {}},
         "headers: not a header value for x-note"},
        {"header name with a space",
         {"GET", "/x", {}, {{"X Note", "a"}}, {}},
         "headers: not a header name: X Note"},
        {"file media type",
         {"POST", "/x", {}, {}, MultipartBody{{}, {{"f", "a", std::string("not a type"), {1}}}}},
         "files: not a media type: not a type"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto built = api_raw_build(net, row.request, std::nullopt, std::nullopt, std::nullopt);
        ASSERT_FALSE(built);
        // A refused build goes through the same conversion as any other core error. Status 0 means
        // that no answer was received; the user reads only the general sentence, and the detail
        // keeps the exact reason.
        const ApiFailure failure = api_failure_from_error("en", built.error());
        EXPECT_EQ(failure.kind, ApiFailureKind::validation);
        EXPECT_EQ(failure.status, 0);
        EXPECT_EQ(failure.message, kUnexpected);
        EXPECT_EQ(failure.detail, row.detail);
    }
}

TEST(ApiFailures, FromAnswers)
{
    // The rows pair an answer with the failure it becomes. The body matters as much as the status:
    // a 401 with a code is unauthenticated, but an empty 401 is treated as offline, and a 403 with
    // an HTML body is taken as coming from something in between. An unknown code such as
    // SOMETHING_NEW is still handed on, while the text then comes from the status.
    const struct
    {
        const char *name;
        std::string locale;
        uint16_t status;
        std::string body;
        ApiFailureKind kind;
        std::string message;
        std::optional<std::string> code;
    } rows[] = {
        {"proxy 403", "en", 403, "<html>no</html>", ApiFailureKind::blocked_upstream,
         "Something on this network is blocking the Velto server. Try another connection, or ask "
         "whoever runs the shop's internet.",
         std::nullopt},
        {"422 prefix stripped", "en", 422, R"({"message":"Bad request: name is taken"})",
         ApiFailureKind::validation, "name is taken", std::nullopt},
        {"422 in Arabic", "ar_EG", 422, R"({"message":"Bad request: name is taken"})",
         ApiFailureKind::validation, "يرجى مراجعة الحقول المظللة.", std::nullopt},
        // A bare reason phrase never becomes the message.
        {"404 reason phrase", "en", 404, R"({"error":"Not Found"})", ApiFailureKind::server,
         "Not found.", std::nullopt},
        {"500 empty", "en", 500, "", ApiFailureKind::transient,
         "Server error — please try again later.", std::nullopt},
        {"429 without code", "en", 429, "", ApiFailureKind::server,
         "Too many requests just now. Try again in a moment.", std::nullopt},
        {"401 empty", "en", 401, "", ApiFailureKind::offline, kNetwork, std::nullopt},
        // A code without a usable translation falls back on the body's message.
        {"expired token", "en", 401, R"({"code":"TOKEN_EXPIRED","message":"expired"})",
         ApiFailureKind::unauthenticated, "expired", std::string("TOKEN_EXPIRED")},
        {"expired token in Arabic", "ar", 401, R"({"code":"TOKEN_EXPIRED","message":"expired"})",
         ApiFailureKind::unauthenticated, "انتهت جلستك. الرجاء تسجيل الدخول مجدداً.",
         std::string("TOKEN_EXPIRED")},
        {"409 conflict", "en", 409, R"({"code":"SOMETHING_NEW"})", ApiFailureKind::server,
         "This action conflicts with the current state.", std::string("SOMETHING_NEW")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const ApiFailure f = api_failure_from_response(row.locale, row.status, row.body);
        EXPECT_EQ(f.kind, row.kind);
        EXPECT_EQ(f.status, row.status);
        EXPECT_EQ(f.code, row.code);
        // The text for this kind is checked after the loop, against what api_failure_from_error
        // gives for kBlockedUpstream.
        if (row.kind != ApiFailureKind::blocked_upstream) {
            EXPECT_EQ(f.message, row.message);
        }
        // The detail is the body exactly as received; an empty body gives no detail rather than an
        // empty string.
        EXPECT_EQ(f.detail, row.body.empty() ? std::nullopt : std::optional(row.body));
    }
    // The blocked-upstream text is the translation of err.blocked_upstream in the user's language.
    EXPECT_EQ(
        api_failure_from_response("ar", 403, "x").message,
        api_failure_from_error("ar", CoreError::offline(std::string(kBlockedUpstream))).message);
    // The equality above would also hold if both sides fell back on English, so the two languages
    // must differ as well.
    EXPECT_NE(api_failure_from_response("ar", 403, "x").message,
              api_failure_from_response("en", 403, "x").message);
}

TEST(ApiFailures, FromCoreErrors)
{
    // These failures start from the core's own errors instead of an HTTP answer. Auth and
    // forbidden errors get 401 and 403 from their kind, and errors without an answer get 0. An
    // auth text becomes the code only when it is shaped like one: DEVICE_REVOKED does, "not signed
    // in" stays in the detail. Some offline and transient texts are recognised by their leading
    // constant; the certificate row shows the host being cut out of the text and passed on as
    // JSON.
    const struct
    {
        const char *name;
        CoreError error;
        ApiFailureKind kind;
        uint16_t status;
        std::optional<std::string> code;
        std::optional<std::string> detail;
    } rows[] = {
        {"offline", CoreError::offline("timed out"), ApiFailureKind::offline, 0, std::nullopt,
         std::nullopt},
        {"code-shaped auth", CoreError::auth("DEVICE_REVOKED"), ApiFailureKind::unauthenticated,
         401, std::string("DEVICE_REVOKED"), std::string("DEVICE_REVOKED")},
        {"plain auth", CoreError::auth("not signed in"), ApiFailureKind::unauthenticated, 401,
         std::nullopt, std::string("not signed in")},
        {"forbidden", CoreError::forbidden("OWNER_ONLY", "owners"), ApiFailureKind::forbidden, 403,
         std::nullopt, std::string("OWNER_ONLY: owners")},
        {"server", CoreError::server(409, "X", "m"), ApiFailureKind::server, 409, std::nullopt,
         std::string("m")},
        {"transient", CoreError::transient("reset"), ApiFailureKind::transient, 0, std::nullopt,
         std::nullopt},
        {"no answer after the request",
         CoreError::offline(std::string(kNoAnswerAfterRequest) + ": reset"),
         ApiFailureKind::offline, 0, std::string(kCodeOutcomeUnknown), std::nullopt},
        {"no answer after the read", CoreError::offline(std::string(kReadUnanswered) + ": reset"),
         ApiFailureKind::offline, 0, std::string(kCodeReadUnanswered), std::nullopt},
        {"certificate for another name",
         CoreError::transient(std::string(kCertificateRefused) + ": pos.example: name: no match"),
         ApiFailureKind::transient, 0, std::string("certificate_name"),
         std::string(R"({"vars":{"host":"pos.example"}})")},
        {"internal", CoreError::internal("db: full"), ApiFailureKind::internal, 0, std::nullopt,
         std::string("db: full")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const ApiFailure f = api_failure_from_error("en", row.error);
        EXPECT_EQ(f.kind, row.kind);
        EXPECT_EQ(f.status, row.status);
        EXPECT_EQ(f.code, row.code);
        EXPECT_EQ(f.detail, row.detail);
    }
    // Only the language part counts, and it must be exactly "ar": a region may follow, but "arb"
    // shows that a shared prefix is not enough, "AR" that letter case matters, and an empty locale
    // gives English.
    EXPECT_EQ(fallback_failure_text("ar-EG", FailureText::not_found), "غير موجود.");
    for (const char *english : {"arb", "AR", "en", ""})
        EXPECT_EQ(fallback_failure_text(english, FailureText::not_found), "Not found.") << english;
}

// Sets up a service where /orders accepts only "Bearer fresh", the refresh route hands out that
// token, and the core starts with "stale". Each test steers the path by setting a staff device, an
// expiry or refresh_status before it sends. The handlers run on the server's threads, hence the
// atomic counter and the mutex around seen.
class ApiRawService : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto &s = server.server();
        // Counts every renewal, also a refused one. The expiry lies far ahead, so the new token
        // does not itself count as expired while a test runs.
        s.Post("/auth/staff/refresh", [this](const httplib::Request &, httplib::Response &res) {
            ++refreshes;
            res.status = refresh_status;
            if (refresh_status == 200)
                res.set_content(R"({"token":"fresh","expires_at":"2999-01-01T00:00:00Z"})",
                                "application/json");
            else
                res.set_content(R"({"code":"DEVICE_REVOKED"})", "application/json");
        });
        s.Get("/orders", [this](const httplib::Request &req, httplib::Response &res) {
            {
                // The lock covers only the append, not the writing of the answer. The header is
                // recorded before the token is judged, so refused requests are listed too.
                std::lock_guard g(mutex);
                seen.push_back(req.get_header_value("Authorization"));
            }
            res.set_header("X-Sulvane-Time", "2026-12-15T18:01:13Z");
            // In httplib set_header adds a line instead of replacing one, so the answer really has
            // two Set-Cookie headers.
            res.set_header("Set-Cookie", "a=1");
            res.set_header("Set-Cookie", "b=2");
            if (req.get_header_value("Authorization") != "Bearer fresh") {
                // The code in the body matters: an empty 401 would be reported as offline, not as
                // unauthenticated.
                res.status = 401;
                res.set_content(R"({"code":"TOKEN_EXPIRED"})", "application/json");
                return;
            }
            res.set_content("[]", "application/json");
        });
        // Refuses whatever token is sent, with a message but no code.
        s.Get("/public/menu", [](const httplib::Request &, httplib::Response &res) {
            res.status = 401;
            res.set_content(R"({"message":"no"})", "application/json");
        });
        s.Get("/empty", [](const httplib::Request &, httplib::Response &res) { res.status = 204; });
        auto store = ledger::open_store("");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use core
        // without checking it for null.
        ASSERT_TRUE(store);
        core
            = std::make_unique<Core>(*store, CoreConfig{server.url(""), "prod", "", "en", "0.7.0"});
        core->net().replace_token(std::string("stale"));
    }
    // Returns a copy made under the lock, so a test can compare it while the server is still
    // running.
    std::vector<std::string> seen_auth()
    {
        std::lock_guard g(mutex);
        return seen;
    }

    LoopbackServer server;
    std::unique_ptr<Core> core;
    std::atomic<int> refreshes{0};
    // Decides what the refresh route answers: 200 brings the new token, anything else brings
    // DEVICE_REVOKED under that status. It is a plain int read by a handler, so a test sets it
    // before starting its request.
    int refresh_status = 200;
    std::mutex mutex;
    std::vector<std::string> seen;
};

TEST_F(ApiRawService, AnExpiredStaffTokenIsRenewedOnceAndTheRequestSentOnce)
{
    // The staff device makes the token renewable. No expiry is stored, so the request goes out
    // with "stale" first, and it is the 401 that sets off the renewal.
    ASSERT_TRUE(core->net().replace_staff_device(std::string("dev-1")));
    auto answer = run(api_raw_request(*core, RawRequest{"GET", "/orders", {}, {}, {}}));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    // The exact list shows one send with the old token and one with the new, with no further
    // attempt.
    EXPECT_EQ(seen_auth(), (std::vector<std::string>{"Bearer stale", "Bearer fresh"}));
    EXPECT_EQ(refreshes.load(), 1);
    // Headers come as pairs in lower case, a repeated one twice; the server's time is noted.
    int cookies = 0;
    // Each match adds one, since true converts to 1. A name left as "Set-Cookie" would not be
    // counted.
    for (const auto &[name, value] : answer->headers)
        cookies += name == "set-cookie";
    EXPECT_EQ(cookies, 2);
    ASSERT_TRUE(core->net().clock().server_time());
    EXPECT_EQ(core->net().clock().server_time()->header_text, "2026-12-15T18:01:13Z");
}

TEST_F(ApiRawService, ARefusedRenewalReportsTheFirstAnswer)
{
    ASSERT_TRUE(core->net().replace_staff_device(std::string("dev-1")));
    // The path is /orders with 401, then the refresh route with 500. The caller must see the 401
    // that began it, because the 500 belongs to a request it never made.
    refresh_status = 500;
    auto answer = run(api_raw_request(*core, RawRequest{"GET", "/orders", {}, {}, {}}));
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().status, 401);
    EXPECT_EQ(answer.error().kind, ApiFailureKind::unauthenticated);
    // Without a new token there is nothing to gain from sending again, so /orders is reached once
    // and the core remembers that the token was refused.
    EXPECT_EQ(seen_auth().size(), 1u);
    EXPECT_TRUE(core->token_refused());
}

TEST_F(ApiRawService, ARenewalRefusedBeforeSendingStopsTheRequest)
{
    ASSERT_TRUE(core->net().replace_staff_device(std::string("dev-1")));
    // An expiry in the past moves the renewal ahead of the request, in contrast to the two tests
    // above, where the 401 from /orders triggers it.
    core->net().store_token_expiry(std::string("2000-01-01T00:00:00Z"));
    refresh_status = 401;
    auto answer = run(api_raw_request(*core, RawRequest{"GET", "/orders", {}, {}, {}}));
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().kind, ApiFailureKind::unauthenticated);
    // This 401 comes from the refresh route.
    EXPECT_EQ(answer.error().status, 401);
    // The route was never reached, so no request went out with a token already known to be
    // expired.
    EXPECT_TRUE(seen_auth().empty());
}

TEST_F(ApiRawService, RefusalsUnderPublicAndEmptyAnswers)
{
    auto refused = run(api_raw_request(*core, RawRequest{"GET", "/public/menu", {}, {}, {}}));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ApiFailureKind::unauthenticated);
    // A refusal under /public says nothing about the token, so it must not mark the token as
    // refused, although the caller still gets an unauthenticated failure.
    EXPECT_FALSE(core->token_refused());
    auto empty = run(api_raw_request(*core, RawRequest{"GET", "/empty", {}, {}, {}}));
    ASSERT_TRUE(empty);
    // A success without a body is a normal answer, not a failure to read one.
    EXPECT_EQ(empty->status, 204);
    EXPECT_TRUE(empty->body.empty());
}

TEST(ApiRawTransport, NoServiceIsOfflineAndAnUntrustedCertificateIsRefused)
{
    auto store = ledger::open_store("");
    ASSERT_TRUE(store);
    // The test relies on nothing listening on port 9 of this machine, so the connection is refused
    // at once. The locale given here decides the language of the message below.
    Core core(*store, CoreConfig{"http://127.0.0.1:9", "prod", "", "ar", "0.7.0"});
    auto answer = run(api_raw_request(core, RawRequest{"GET", "/x", {}, {}, {}}));
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().kind, ApiFailureKind::offline);
    EXPECT_EQ(answer.error().status, 0);
    EXPECT_EQ(answer.error().message, "خطأ في الشبكة — يرجى التحقق من الاتصال.");

    // The built-in roots, not a certificate the machine happens to trust, decide.
    velto::base::testing::TlsServer tls;
    Core secure(*store, CoreConfig{tls.url(), "prod", "", "en", "0.7.0"});
    auto refused = run(api_raw_request(secure, RawRequest{"GET", "/", {}, {}, {}}));
    ASSERT_FALSE(refused);
    // A certificate fault is its own failure, naming the host for the app's words; never offline.
    EXPECT_EQ(refused.error().kind, ApiFailureKind::transient);
    EXPECT_EQ(refused.error().status, 0);
    // The code tells a certificate from an unknown issuer apart from one issued for another name,
    // which is certificate_name in the table above. The host in the detail comes without the port.
    EXPECT_EQ(refused.error().code, std::optional<std::string>("certificate_untrusted"));
    EXPECT_EQ(refused.error().detail,
              std::optional<std::string>(R"({"vars":{"host":"127.0.0.1"}})"));
    EXPECT_EQ(refused.error().message, "The service's certificate is not trusted.");
    // The server waits for a second connection; one that trusts it lets it finish.
    velto::base::HttpClientOptions pinned_options;
    // Trusting exactly this server's certificate makes the same address work, which also shows
    // that the refusal came from missing trust and not from a broken server.
    pinned_options.ca_pem = tls.certificate_pem();
    velto::base::CurlHttpClient pinned(pinned_options);
    EXPECT_TRUE(run(pinned.send(velto::base::HttpRequest{"GET", tls.url(), {}, {}, {}})));
    const std::string &roots = net_builtin_roots();
    std::size_t anchors = 0;
    // Counts the certificates by their opening marker. Each search starts one character past the
    // last hit, so no marker is counted twice. The bound is a floor that catches a cut or empty
    // bundle, not an exact count.
    for (auto at = roots.find("-----BEGIN CERTIFICATE-----"); at != std::string::npos;
         at = roots.find("-----BEGIN CERTIFICATE-----", at + 1))
        ++anchors;
    EXPECT_GT(anchors, 100u);
}

TEST(NetBaseUrl, TokensTravelOnlyOverHttpsOrToThisMachine)
{
    for (const char *url : {"https://api.velto.example/v1", "http://127.0.0.1:8080",
                            "http://localhost/x", "http://127.255.0.9/", "http://[::1]:9000/"})
        EXPECT_TRUE(net_check_base_url(url)) << url;
    for (const char *url : {"http://api.velto.example", "ftp://x", "not a url",
                            // Names that only start like a loopback address.
                            "http://127.attacker.example/", "http://127.0.0.1.attacker.example/",
                            "http://localhost.attacker.example/", "http://[::1]x.example/",
                            "http://128.0.0.1/", "http://[::2]/", "http://[::ffff:10.0.0.1]/"})
        EXPECT_FALSE(net_check_base_url(url)) << url;
    // Opening a core applies the same rule, so a bad base address fails there and not at the first
    // request.
    EXPECT_FALSE(facade::open_core(CoreConfig{"http://api.velto.example", "prod", "", "en", ""}));
}

TEST(NetHeadersDefault, DeviceAndClientHeaders)
{
    // The device id contains a line feed, which would break the header apart, so its header is
    // left out and the others are still sent. A blank version falls back on 0.7.0, and below " 2.1
    // " is trimmed. The full list is compared, so an extra header fails too.
    const auto headers
        = net_service_headers(std::string("dev\n1"), std::string("staff-1"), std::string("   "));
    EXPECT_EQ(headers, (velto::base::HttpHeaders{{"X-Staff-Device", "staff-1"},
                                                 {"X-Velto-Client", "pos/0.7.0 (windows)"}}));
    EXPECT_EQ(net_service_headers(std::string("d1"), std::nullopt, std::string(" 2.1 ")),
              (velto::base::HttpHeaders{{"X-Velto-Device", "d1"},
                                        {"X-Velto-Client", "pos/2.1 (windows)"}}));
}

TEST(NetTokenExpiry, ExpiresAMinuteEarlyAndOnlyForStaff)
{
    NetClient net("https://api.example.test", "0.7.0");
    // A fixed time in milliseconds, a whole number of seconds, so that nothing is lost when the
    // expiry is written as text without a fraction.
    const int64_t now = 1'700'000'000'000;
    net.store_token_expiry(std::string("2000-01-01T00:00:00Z"));
    // The stored expiry is long past, yet the token does not count as expired, because the rule
    // applies only once a staff device is set.
    EXPECT_FALSE(net.token_expired(now)); // no staff device
    ASSERT_TRUE(net.replace_staff_device(std::string("dev")));
    const struct
    {
        int64_t ahead_ms;
        bool expired;
    } rows[] = {{59'000, true}, {61'000, false}};
    for (const auto &row : rows) {
        // Clears what the previous row stored. A token without a known expiry does not count as
        // expired, so it is still sent and the service decides.
        net.store_token_expiry(std::nullopt);
        EXPECT_FALSE(net.token_expired(now));
        // Parsed from its text, as the service sends it.
        const int64_t at = now + row.ahead_ms;
        char text[40];
        // time_t counts seconds, and gmtime gives UTC, which the "Z" added below declares. The
        // text takes 19 characters and a terminator, well within the buffer.
        const std::time_t seconds = at / 1000;
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", std::gmtime(&seconds));
        net.store_token_expiry(std::string(text) + "Z");
        EXPECT_EQ(net.token_expired(now), row.expired) << row.ahead_ms;
    }
    // Month 13 cannot be parsed. The last row left a valid expiry behind, so finding none now
    // shows that unreadable text clears the old value instead of leaving it in force.
    net.store_token_expiry(std::string("2024-13-01T00:00:00Z"));
    EXPECT_FALSE(net.token_expiry());
}

} // namespace

// A write whose answer is lost once it went out, or comes after the time limit, may have been
// done by the service: it fails as offline under its own code, while a read that lost its answer
// and a service that was never reached are plainly offline. A refusal carries the seconds its
// Retry-After asked for.
TEST(ApiRawOutcome, AnAnswerLostAfterTheRequestWentIsAnUnknownOutcome)
{
    LoopbackServer server;
    std::atomic<int> writes{0};
    auto &s = server.server();
    // Announces 64 bytes, writes 6 and ends the transfer by returning false. The client thus has a
    // status and part of a body when the connection goes, which proves that the request had
    // arrived.
    const auto half_an_answer = [](httplib::Response &res) {
        res.set_content_provider(64, "application/json",
                                 [](size_t, size_t, httplib::DataSink &sink) {
                                     sink.write(R"({"id":)", 6);
                                     return false; // half an answer, then the connection drops
                                 });
    };
    s.Post("/cash", [&writes, half_an_answer](const httplib::Request &, httplib::Response &res) {
        ++writes;
        half_an_answer(res);
    });
    s.Get("/cash", [half_an_answer](const httplib::Request &, httplib::Response &res) {
        half_an_answer(res);
    });
    s.Post("/late", [&writes](const httplib::Request &, httplib::Response &res) {
        // Counted before the sleep: the service has taken the write by the time the client,
        // limited to 250 ms below, gives up on an answer that needs 700 ms.
        ++writes;
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        res.set_content("{}", "application/json");
    });
    s.Get("/busy", [](const httplib::Request &, httplib::Response &res) {
        res.status = 429;
        res.set_header("Retry-After", "30");
        res.set_content(R"({"error":"slow down"})", "application/json");
    });
    auto store = ledger::open_store("");
    ASSERT_TRUE(store);
    NetOptions net;
    // Has to stay well below the delay in /late, or that request would succeed and the case would
    // vanish.
    net.limits.request_timeout = std::chrono::milliseconds(250);
    Core core(*store, CoreConfig{server.url(""), "prod", "", "en", "0.7.0"}, net);
    // The two ways of losing the answer, a cut connection and a time limit, must look the same to
    // the caller, since neither tells whether the write was done.
    for (const char *path : {"/cash", "/late"}) {
        SCOPED_TRACE(path);
        auto answer = run(api_raw_request(
            core, RawRequest{"POST", path, {}, {}, std::string(R"({"amount":5})")}));
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error().kind, ApiFailureKind::offline);
        EXPECT_EQ(answer.error().status, 0);
        EXPECT_EQ(answer.error().code, std::optional<std::string>(kCodeOutcomeUnknown));
        EXPECT_EQ(answer.error().message,
                  fallback_failure_text("en", FailureText::outcome_unknown));
    }
    // One for each path: neither write was sent a second time, which could have recorded the
    // amount twice.
    EXPECT_EQ(writes.load(), 2);
    // A read whose answer is cut did nothing at the service: it failed as any lost connection,
    // marked as one the transport already sent again where it could.
    for (const char *locale : {"en", "ar"}) {
        // The language can change on a running core and applies to the requests that follow. The
        // code stays the same in both languages, so the app can branch on it; only the message
        // changes.
        core.set_locale(locale);
        auto cut = run(api_raw_request(core, RawRequest{"GET", "/cash", {}, {}, {}}));
        ASSERT_FALSE(cut);
        EXPECT_EQ(cut.error().kind, ApiFailureKind::offline);
        EXPECT_EQ(cut.error().code, std::optional<std::string>(kCodeReadUnanswered));
        EXPECT_EQ(cut.error().message, fallback_failure_text(locale, FailureText::network));
    }
    core.set_locale("en");

    // Nothing listens here, so the write never left this machine. The missing code is what lets
    // the caller tell this from a write that may have been done.
    Core nowhere(*store, CoreConfig{"http://127.0.0.1:9", "prod", "", "en", "0.7.0"});
    auto refused = run(api_raw_request(
        nowhere, RawRequest{"POST", "/cash", {}, {}, std::string(R"({"amount":5})")}));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ApiFailureKind::offline);
    EXPECT_EQ(refused.error().code, std::nullopt);

    auto busy = run(api_raw_request(core, RawRequest{"GET", "/busy", {}, {}, {}}));
    ASSERT_FALSE(busy);
    EXPECT_EQ(busy.error().status, 429);
    // The header's "30" arrives as a number beside the 429, so the caller need not look through
    // headers.
    EXPECT_EQ(busy.error().retry_after_secs, std::optional<uint32_t>(30));
}

// A service that does what it is asked and drops the connection before any answer byte, while
// the client holds three live connections to it (one more than libcurl's resends would need to
// send the request four times): a write of any method reaches it once and fails as an unknown
// outcome; a read reaches it at most twice and fails as a read, never in the words of a write
// that may have been recorded. Both languages.
TEST(ApiRawOutcome, AServiceThatHangsUpGetsAWriteOnceAndAReadAtMostTwice)
{
    velto::base::testing::HangUpServer server(3);
    auto store = ledger::open_store("");
    ASSERT_TRUE(store);
    Core core(*store, CoreConfig{server.url(""), "prod", "", "en", "0.7.0"});
    // The flag, not the method name, selects the expected number of sends and the failure code.
    // DELETE counts as a write although it has no body, HEAD as a read.
    const struct
    {
        const char *method;
        bool write;
    } rows[] = {{"POST", true},   {"PUT", true},  {"PATCH", true},
                {"DELETE", true}, {"GET", false}, {"HEAD", false}};
    for (const char *locale : {"en", "ar"}) {
        core.set_locale(locale);
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(locale) + " " + row.method);
            std::vector<std::future<tl::expected<RawAnswer, ApiFailure>>> warming;
            // The three reads are started before any of them is waited for. Run one after another
            // they could share a single connection, and the request under test would then not find
            // several live ones to be resent on.
            for (int i = 0; i < 3; ++i) {
                auto reading = api_raw_request(core, RawRequest{"GET", "/together", {}, {}, {}});
                warming.push_back(
                    boost::asio::co_spawn(velto::core::testing::test_runtime().context(),
                                          std::move(reading), boost::asio::use_future));
            }
            for (auto &warm : warming) {
                // The limit turns a hang into a failed test. The result is checked too, because a
                // failed warming read would leave fewer open connections than the case needs.
                ASSERT_EQ(warm.wait_for(std::chrono::seconds(10)), std::future_status::ready);
                ASSERT_TRUE(warm.get());
            }
            // Taken after the warming reads, so that the difference below covers only the request
            // under test.
            const std::size_t before = server.taken().size();
            RawRequest request{row.method, "/menu-items", {}, {}, {}};
            // The method is a char pointer; wrapping it in a string_view compares the text and not
            // the addresses.
            if (row.write && std::string_view(row.method) != "DELETE")
                request.body = std::string(R"({"name":"Hibiscus cooler"})");
            auto answer = run(api_raw_request(core, std::move(request)));
            ASSERT_FALSE(answer);
            const std::vector<std::string> taken = server.taken();
            // A write must arrive exactly once, since a repeat could be done twice. A read arrives
            // twice here: the first send and one more, although a further live connection would
            // have allowed another.
            EXPECT_EQ(taken.size() - before, row.write ? 1u : 2u);
            // Looks at each new entry, so that the count cannot be made up by some other request.
            for (std::size_t i = before; i < taken.size(); ++i)
                EXPECT_EQ(taken[i], std::string(row.method) + " /menu-items");
            EXPECT_EQ(answer.error().kind, ApiFailureKind::offline);
            EXPECT_EQ(answer.error().status, 0);
            if (row.write) {
                EXPECT_EQ(answer.error().code, std::optional<std::string>(kCodeOutcomeUnknown));
                EXPECT_EQ(answer.error().message,
                          fallback_failure_text(locale, FailureText::outcome_unknown));
            } else {
                EXPECT_EQ(answer.error().code, std::optional<std::string>(kCodeReadUnanswered));
                EXPECT_EQ(answer.error().message,
                          fallback_failure_text(locale, FailureText::network));
            }
        }
    }
}

// An answer past the client's cap (its body, or a header line past libcurl's) is no lost
// connection: it fails under its own code, in the user's language, with the core's reason for
// the log, and is fetched once; nothing in the core asks for it again.
TEST(ApiRawOutcome, AnAnswerTooLargeIsSaidSoAndNotAskedAgain)
{
    LoopbackServer server;
    std::atomic<int> asked{0};
    auto &s = server.server();
    s.Get("/employees", [&asked](const httplib::Request &, httplib::Response &res) {
        ++asked;
        // The body is 2002 bytes of valid JSON against a cap of 1000, so only its size can make it
        // fail.
        res.set_content("[" + std::string(2000, ' ') + "]", "application/json");
    });
    s.Get("/tills", [&asked](const httplib::Request &, httplib::Response &res) {
        ++asked;
        // One header line of 1,048,576 characters. The body is only two bytes and within the cap,
        // so the failure has to come from the header.
        res.set_header("X-Padding", std::string(1 << 20, 'a'));
        res.set_content("[]", "application/json");
    });
    auto store = ledger::open_store("");
    ASSERT_TRUE(store);
    NetOptions net;
    net.limits.max_answer_bytes = 1000;
    Core core(*store, CoreConfig{server.url(""), "prod", "", "en", "0.7.0"}, net);
    for (const char *locale : {"en", "ar"}) {
        core.set_locale(locale);
        for (const char *path : {"/employees", "/tills"}) {
            SCOPED_TRACE(std::string(locale) + " " + path);
            // The counter runs on through all languages and paths, so each round measures its own
            // difference.
            const int before = asked.load();
            auto answer = run(api_raw_request(core, RawRequest{"GET", path, {}, {}, {}}));
            ASSERT_FALSE(answer);
            EXPECT_EQ(asked.load() - before, 1);
            // The kind is the same as for failures worth repeating, so the code and the reason are
            // what mark this one as final.
            EXPECT_EQ(answer.error().kind, ApiFailureKind::transient);
            EXPECT_EQ(answer.error().status, 0);
            EXPECT_EQ(answer.error().code, std::optional<std::string>(kCodeAnswerTooLarge));
            EXPECT_EQ(answer.error().message,
                      fallback_failure_text(locale, FailureText::answer_too_large));
            ASSERT_TRUE(answer.error().detail);
            const auto detail = boost::json::parse(*answer.error().detail);
            // The object check comes first and stops the expression, because as_object throws on
            // any other JSON value. The reason keeps the core's own text, while the message above
            // is the translated one.
            ASSERT_TRUE(detail.is_object() && detail.as_object().contains("reason"));
            EXPECT_TRUE(detail.at("reason").as_string().starts_with(kAnswerTooLarge))
                << *answer.error().detail;
        }
    }
    // Both errors are transient and differ only in their text: the leading kAnswerTooLarge turns
    // retrying off, since the same answer would be too large again.
    EXPECT_FALSE(core_error_is_retryable(
        CoreError::transient(std::string(kAnswerTooLarge) + ": larger than 1000 bytes")));
    EXPECT_TRUE(core_error_is_retryable(CoreError::transient("Service Unavailable")));
}

TEST(ApiRawOutcome, RetryAfterReadsSecondsOrADateHeldToAnHour)
{
    // 2026-12-15T18:01:13Z
    constexpr int64_t now = 1797357673;
    // A date is measured against now: 18:01:43 is 30 seconds after 18:01:13, and 18:00:00 is
    // already past, so it gives 0. Waits above an hour are cut to 3600, including a number too
    // long for 64 bits, which is not treated as unreadable. No value means that the header gave no
    // usable wait, which differs from 0, a wait that is over at once.
    const struct
    {
        const char *value;
        std::optional<uint32_t> seconds;
    } rows[] = {
        {"30", 30},
        {" 0 ", 0},
        {"86400", 3600},
        {"99999999999999999999", 3600},
        {"Tue, 15 Dec 2026 18:01:43 GMT", 30},
        {"Tue, 15 Dec 2026 18:00:00 GMT", 0}, // a date gone by: at once
        {"-5", std::nullopt},
        {"soon", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(retry_after_seconds(row.value, now), row.seconds);
    }
}
