// The scrubber that every telemetry event passes before it is kept: free-text numbers and
// e-mail addresses, personal keys at any depth, and the envelope the scrubbed event becomes.
#include "core/facade/telemetry.h"
#include "core/obs/envelope.h"
#include "core/obs/obs.h"
#include "core/obs/scrub.h"
#include "core/store/telemetry_rows.h"

#include "core/testing/run_task.h"
#include "core/testing/store_test_support.h"

#include "base/http_client.h"
#include "base/testing/loopback_server.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

TEST(ObsScrub, FreeTexts)
{
    const struct
    {
        const char *name;
        std::string in;
        std::optional<std::string> out; // none: left as it is
    } rows[] = {
        {"clean text", "sync pull: 3 pages", std::nullopt},
        {"six digits stay", "order 123456 done", std::nullopt},
        {"eleven digits", "call 01012345678 now", "call [redacted-number] now"},
        // Groups joined by single separators count as one number.
        {"grouped with dashes", "tel 010-1234-5678", "tel [redacted-number]"},
        {"international", "ring +20 100 123 4567 today", "ring [redacted-number] today"},
        {"Arabic-Indic grouped",
         "رقم \xd9\xa0\xd9\xa1\xd9\xa0-\xd9\xa1\xd9\xa2\xd9\xa3\xd9\xa4-"
         "\xd9\xa5\xd9\xa6\xd9\xa7\xd9\xa8",
         "رقم [redacted-number]"},
        {"Arabic-Indic international",
         "+\xd9\xa2\xd9\xa0 \xd9\xa1\xd9\xa0\xd9\xa0 \xd9\xa1\xd9\xa2\xd9\xa3 "
         "\xd9\xa4\xd9\xa5\xd9\xa6\xd9\xa7",
         "[redacted-number]"},
        // Up to three non-letters in a row join a number; a fourth, or a letter, ends it.
        {"parts in brackets", "tel +20 (10) 1234-5678.", "tel [redacted-number]."},
        {"parts apart", "ids 123 ,  4567 then", std::nullopt},
        {"e-mail with its comma", "mail mona@oakrun.test, then  wait",
         "mail [redacted-email] then  wait"},
        {"a lone at stays", "retry @ 5s", std::nullopt},
        {"dot before the at", "a.b@host x", "[redacted-email] x"},
        {"both kinds", "mona@x.io 01012345678", "[redacted-email] [redacted-number]"},
        {"invalid UTF-8 made valid", std::string("bad \xff byte"), "bad \xef\xbf\xbd byte"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(obs_scrub_text(row.in), row.out);
        if (row.out) {
            EXPECT_EQ(obs_scrub_text(*row.out), std::nullopt) << "a second pass changed it";
        }
    }
}

TEST(ObsScrub, PersonalKeysBySubstringOfTheirLowerCase)
{
    for (const char *key : {"branch_name", "company",   "hotel",  "Customer_ID",    "PHONE",
                            "api_key",     "cashier",   "waiter", "driver",         "user",
                            "guest",       "client",    "by",     "voided_by",      "closed-by",
                            "by_whom",     "createdBy", "owner",  "branch_manager", "recipient",
                            "payee",       "member_id", "sender", "assignee",       "approver",
                            "full_name"})
        EXPECT_TRUE(obs_key_is_personal(key)) << key;
    for (const char *key : {"route", "count", "items", "status", "seq", "nearby", "bytes"})
        EXPECT_FALSE(obs_key_is_personal(key)) << key;
}

// What hostile testing found past the scrubber, in each free-text part of an event: every one
// comes out without the person's digits, address or credential.
TEST(ObsScrub, TextsThatWentPastTheScrubber)
{
    const struct
    {
        const char *name;
        std::string in;
        std::string out;
    } rows[] = {
        {"a phone with two spaces", "call 010  1234  5678 now", "call [redacted-number] now"},
        {"an en dash", "call 010\u20131234\u20135678", "call [redacted-number]"},
        {"no-break spaces", "call 010\u00a01234\u00a05678", "call [redacted-number]"},
        {"thin spaces", "call 010\u20091234\u20095678", "call [redacted-number]"},
        {"slashes", "call 010/1234/5678", "call [redacted-number]"},
        {"spaced dashes", "call 010 - 1234 - 5678", "call [redacted-number]"},
        {"Arabic-Indic with thin spaces",
         "\u0627\u062a\u0635\u0644 \u0660\u0661\u0660\u2009\u0661\u0662\u0663\u0664"
         "\u2009\u0665\u0666\u0667\u0668",
         "\u0627\u062a\u0635\u0644 [redacted-number]"},
        {"a card with spaced dashes", "card 4111 - 1111 - 1111 - 1111 refused",
         "card [redacted-number] refused"},
        {"an e-mail without a dot", "sent to nour@localhost", "sent to [redacted-email]"},
        {"a bearer token", "header Authorization: Bearer abc.DEF-123_x refused",
         "header Authorization: Bearer [redacted] refused"},
        {"a token in a URL query", "GET /v1/sync?branch=b1&token=s3cr3tXY&page=2 failed",
         "GET /v1/sync?branch=b1&token=[redacted]&page=2 failed"},
        {"a key and a password", "api_key=Zk9 password=hunter2; done",
         "api_key=[redacted] password=[redacted]; done"},
        {"a JWT", "got eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJ1LTEifQ.c2lnLW5hdHVyZQ-_x back",
         "got [redacted] back"},
        // A credential in each of its usual forms.
        {"a JSON member", R"(body {\"access_token\":\"a1b2\",\"ok\":1} refused)",
         R"(body {\"access_token\":\"[redacted]\",\"ok\":1} refused)"},
        {"a JSON number under a credential's name", R"(body {\"pin\" : 4821, \"till\": \"t1\"})",
         R"(body {\"pin\" : \"[redacted]\", \"till\": \"t1\"})"},
        {"an escaped quote inside the value", R"({\"refresh_token\":\"a\\\"b\",\"n\":2})",
         R"({\"refresh_token\":\"[redacted]\",\"n\":2})"},
        {"name: value pairs", "password: hunter2, otp: 4821 and code:ZX81",
         "password: [redacted], otp: [redacted] and code:[redacted]"},
        {"session and signature in a query", "GET /a?session=s1&signature=f00d&page=2",
         "GET /a?session=[redacted]&signature=[redacted]&page=2"},
        {"the Basic scheme", "Authorization: Basic dXNlcjpwYXNz refused",
         "Authorization: Basic [redacted] refused"},
        {"the Token scheme", "Authorization: Token 9f8e7d6c", "Authorization: Token [redacted]"},
        {"a cookie", "sent Cookie: sid=abc123; theme=dark\\nthen",
         "sent Cookie: sid=[redacted]; theme=[redacted]\\nthen"},
        {"a set cookie", "Set-Cookie: sid=abc; Path=/; HttpOnly",
         "Set-Cookie: sid=[redacted]; Path=[redacted]; HttpOnly"},
        {"a credential run into a cookie line", "Cookie: sid=a; Token 9f8e; key: zz; HttpOnly",
         "Cookie: sid=[redacted]; Token [redacted]; key: [redacted]; HttpOnly"},
        {"a scheme before a cookie's name", "Cookie: Bearer abc sid=1",
         "Cookie: Bearer [redacted] sid=[redacted]"},
        {"a cookie line inside a cookie line", "Cookie: a; Cookie: Basic dXNl; b=2",
         "Cookie: a; Cookie: Basic [redacted]; b=[redacted]"},
        {"a presigned URL",
         "GET https://b.s3.example/a.png?X-Amz-Expires=60&X-Amz-Signature=deadbeef failed",
         "GET https://b.s3.example/a.png?X-Amz-Expires=60&X-Amz-Signature=[redacted] failed"},
        {"signed URLs of other stores", "GET /a.png?Signature=c0ffee&sig=beef",
         "GET /a.png?Signature=[redacted]&sig=[redacted]"},
        // A person's address however it is written, a number however it is spaced.
        {"a percent-encoded e-mail", "GET /customers?email=nour%40example.test failed",
         "GET [redacted-email] failed"},
        {"digits across a long run of spaces", "call 010      1234   5678",
         "call [redacted-number]"},
        {"digits across line breaks", "phone\\n010 1234\\n\\n\\n\\n5678\\nend",
         "phone\\n[redacted-number]\\nend"},
        // Values under keys that name a person, in a JSON text too.
        {"a manager in a JSON text", R"(paused by {\"manager\":\"Karim Adel\",\"at\":3})",
         R"(paused by {\"manager\":\"[redacted]\",\"at\":3})"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const std::string in = boost::json::parse("\"" + row.in + "\"").as_string().c_str();
        const std::string out = boost::json::parse("\"" + row.out + "\"").as_string().c_str();
        ObsEvent event;
        event.message = in;
        event.tags = {{"route", in}};
        event.breadcrumbs.push_back({in, boost::json::object{{"detail", in}}});
        event.exceptions.push_back({"std::runtime_error", in});
        obs_scrub_event(event);
        EXPECT_EQ(event.message, out);
        EXPECT_EQ(event.tags[0].second, out);
        EXPECT_EQ(event.breadcrumbs[0].message, out);
        EXPECT_EQ(event.breadcrumbs[0].data.at("detail"), out.c_str());
        EXPECT_EQ(event.exceptions[0].value, out);
        EXPECT_EQ(obs_scrub_text(out), std::nullopt) << "a second pass changed it";
    }
    // Names cannot be found by rule: under the keys that hold them they go whole.
    ObsEvent event;
    const std::string name = "\xd9\x86\xd9\x88\xd8\xb1 \xd8\xb9\xd9\x84\xd9\x8a";
    event.tags = {{"cashier", name}, {"driver", name}, {"voided_by", name}};
    event.extra = boost::json::object{{"waiter", name}, {"guest", name}, {"client", name},
                                      {"user", name},   {"by", name},    {"status", "done"}};
    obs_scrub_event(event);
    for (const auto &[key, value] : event.tags)
        EXPECT_EQ(value, kObsRedacted) << key;
    for (const auto &member : event.extra)
        EXPECT_EQ(member.value().as_string(),
                  member.key() == "status" ? std::string_view("done") : kObsRedacted)
            << member.key();
}

TEST(ObsScrub, EventPartsAndNesting)
{
    ObsEvent event;
    event.message = "failed for mona@oakrun.test";
    event.tags = {{"branch_name", "Main"}, {"route", "call 01012345678 now"}, {"site", "x"}};
    event.extra = boost::json::parse(R"({"customer":{"id":1},"count":12345678,)"
                                     R"("items":[{"phone_number":"0100","sku":"a"}],)"
                                     R"("text":"reach 01012345678"})")
                      .as_object();
    event.breadcrumbs.push_back({"sent to 01012345678", boost::json::object{{"email", "a@b.c"}}});
    event.exceptions.push_back({"std::runtime_error", "no row for 01012345678"});
    event.user_id = "u-1";
    obs_scrub_event(event);

    EXPECT_EQ(event.message, "failed for [redacted-email]");
    const std::vector<std::pair<std::string, std::string>> tags
        = {{"branch_name", "[redacted]"}, {"route", "call [redacted-number] now"}, {"site", "x"}};
    EXPECT_EQ(event.tags, tags);
    EXPECT_EQ(
        boost::json::serialize(event.extra),
        R"({"customer":"[redacted]","count":12345678,)"
        R"("items":[{"phone_number":"[redacted]","sku":"a"}],"text":"reach [redacted-number]"})");
    EXPECT_EQ(event.breadcrumbs[0].message, "sent to [redacted-number]");
    EXPECT_EQ(boost::json::serialize(event.breadcrumbs[0].data), R"({"email":"[redacted]"})");
    EXPECT_EQ(event.exceptions[0].type, "std::runtime_error");
    EXPECT_EQ(event.exceptions[0].value, "no row for [redacted-number]");
}

TEST(ObsScrub, DeepValuesAreWalkedWithoutRecursion)
{
    boost::json::value deep = "reach 01012345678";
    for (int i = 0; i < 100'000; ++i)
        deep = boost::json::array{std::move(deep)};
    obs_scrub_value(deep);
    const boost::json::value *at = &deep;
    while (at->is_array())
        at = &at->as_array().front();
    EXPECT_EQ(at->as_string(), "reach [redacted-number]");
}

TEST(ObsEnvelope, HeaderItemAndPayloadAgree)
{
    ObsEvent event;
    event.event_id = "0123456789abcdef0123456789abcdef";
    event.timestamp_ms = 1'767'000'000'250;
    event.level = 3;
    event.logger = "velto-core.background";
    event.message = "store.integrity: \"quoted\"";
    event.tags = {{"bg.site", "store.integrity"}};
    const std::string envelope = obs_envelope(event, {"prod", "file"});
    const auto first = envelope.find('\n');
    const auto second = envelope.find('\n', first + 1);
    ASSERT_NE(second, std::string::npos);
    const auto header = boost::json::parse(envelope.substr(0, first)).as_object();
    EXPECT_EQ(header.at("event_id").as_string(), event.event_id);
    const auto item
        = boost::json::parse(envelope.substr(first + 1, second - first - 1)).as_object();
    EXPECT_EQ(item.at("type").as_string(), "event");
    const std::string payload_text = envelope.substr(second + 1, envelope.size() - second - 2);
    EXPECT_EQ(item.at("length").as_int64(), static_cast<int64_t>(payload_text.size()));
    EXPECT_EQ(envelope.back(), '\n');
    const auto payload = boost::json::parse(payload_text).as_object();
    EXPECT_EQ(payload.at("level").as_string(), "error");
    EXPECT_EQ(payload.at("server_name").as_string(), "velto-pos-terminal");
    EXPECT_EQ(payload.at("release").as_string(), "velto-core@0.1.0");
    EXPECT_EQ(payload.at("environment").as_string(), "prod");
    EXPECT_EQ(payload.at("message").at("formatted").as_string(), event.message);
    EXPECT_EQ(payload.at("tags").at("core.storage").as_string(), "file");
    EXPECT_EQ(payload.at("tags").at("bg.site").as_string(), "store.integrity");
    EXPECT_EQ(payload.at("tags").at("pii.scrubbed").as_string(), "true");
}

// End to end: an event naming a phone written with two spaces and an address without a dot is
// stored and sent to the loopback telemetry service without either.
TEST(ObsScrub, WhatIsStoredAndSentHoldsNeitherPhoneNorAddress)
{
    velto::base::testing::LoopbackServer service;
    std::mutex mutex;
    std::vector<std::string> bodies;
    service.server().Post("/api/1/envelope/",
                          [&](const httplib::Request &req, httplib::Response &res) {
                              std::lock_guard g(mutex);
                              bodies.push_back(req.body);
                              res.status = 200;
                          });
    auto store = open_store_or_fail("");
    const std::string envelope = obs_event_envelope(
        "sync.failed", 3, "no answer for 010  1234  5678 (nour@localhost), token=s3cr3tXY");
    for (const char *held : {"1234", "nour", "s3cr3tXY"})
        EXPECT_EQ(envelope.find(held), std::string::npos) << held;
    ASSERT_TRUE(telemetry_enqueue(*store, envelope, 1'767'000'000'000));
    EXPECT_EQ(sql_text(*store, "SELECT CAST(envelope AS TEXT) FROM sentry_outbox"), envelope);
    velto::base::HttpClientOptions options;
    options.total_timeout = std::chrono::seconds(5);
    velto::base::CurlHttpClient http(std::move(options));
    (void)run(telemetry_delivery_pass(
        *store, http, {service.url("/api/1/envelope/"), "Sentry sentry_key=k"}, 1'767'000'000'000));
    std::lock_guard g(mutex);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0], envelope);
}

} // namespace
