/*
 * Follows a queued attendance request from its stored row to the service's answer and back into
 * the store. The plain tests call the steps one at a time: building the request, reading the
 * answer, choosing the clock proof and the branch's zone, and turning an error into a replay
 * outcome or a message. The fixture tests then run the steps together: they queue a row, run one
 * drain step against a loopback server, and read the row's new status with SQL. Both halves share
 * the 30000 ms limit past which offline evidence is sent, and the attempts count, which can change
 * how a 409 is read.
 */
#include "core/testing/facade_test_support.h"
#include "core/testing/run_task.h"
#include "core/testing/store_test_support.h"

#include "core/i18n/translate.h"
#include "core/outbox/attendance.h"
#include "core/outbox/core.h"
#include "core/store/outbox_queue.h"

#include "base/testing/loopback_server.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <cstring>

using namespace velto::core;
using namespace velto::core::testing;
namespace json = boost::json;

namespace {

using C = ReplayOutcome::Class;

// Builds the row in memory, without a store, so seq and id can be the same every time. With
// attempts left at 0 the row stands for a first try.
OutboxRow attendance_row(std::string op_type, std::string payload, int64_t attempts = 0)
{
    OutboxRow row;
    row.seq = 1;
    row.id = "att-1";
    row.op_type = std::move(op_type);
    row.payload = std::move(payload);
    row.attempts = attempts;
    return row;
}

// Late means more than 30000 ms between the queued time and now. With now at 1000000, a request
// queued at 970000 is exactly 30000 ms old and goes unchanged, while one queued at 969999 is 30001
// ms old and gains the "offline" member.
TEST(AttendanceRequest, TheBodyCarriesTheOfflineEvidenceOnlyWhenLate)
{
    // The time is passed in rather than read from a clock, which lets the cases sit one
    // millisecond either side of the limit.
    constexpr int64_t now = 1'000'000;
    struct Case
    {
        const char *name;
        std::string payload;
        const char *body;
    };
    // A late request always gets the member when its body is an object or absent, with null
    // standing in for missing evidence. The boolean case is late because a queued time of 0 makes
    // it 1000000 ms old. An array body has nowhere to put a named member, so it is sent as it
    // stands even when late.
    const std::vector<Case> cases = {
        {"30000 ms old goes as queued",
         R"({"path":"/staff/me/check-in","body":{"a":1},"queued_ms":970000,"offline":{"w":1}})",
         R"({"a":1})"},
        {"30001 ms old carries the evidence",
         R"({"path":"/p","body":{"a":1},"queued_ms":969999,"offline":{"w":1}})",
         R"({"a":1,"offline":{"w":1}})"},
        {"late without evidence sends null", R"({"path":"/p","body":{"a":1},"queued_ms":1})",
         R"({"a":1,"offline":null})"},
        {"late without a body sends the evidence alone",
         R"({"path":"/p","queued_ms":5,"offline":[1]})", R"({"offline":[1]})"},
        {"a boolean queued time counts as 0", R"({"path":"/p","queued_ms":true})",
         R"({"offline":null})"},
        {"a body of another shape goes unchanged", R"({"path":"/p","body":[1],"queued_ms":0})",
         "[1]"},
    };
    for (const auto &c : cases) {
        auto request = attendance_request_of(attendance_row("sulvane_check_in", c.payload), now);
        // Stops the test at the first case without a request, since the next line dereferences it.
        ASSERT_TRUE(request) << c.name;
        // Compares parsed values, so the order of members in the body does not matter.
        EXPECT_EQ(request->body, json::parse(c.body)) << c.name;
    }
}

TEST(AttendanceRequest, AFractionalQueuedTimeRoundsHalfAwayFromZero)
{
    // Queued at 13 (12.5 rounded): 30001 ms later the request is late, 30000 ms later it is not.
    for (const char *queued : {"12.5", "\"12.5\""}) {
        // The same time is tried as a JSON number and as a string holding that number; both must
        // be accepted and rounded alike.
        const std::string payload
            = std::string(R"({"path":"/p","body":{},"queued_ms":)") + queued + "}";
        // This is the call that pins the rounding: if 12.5 became 12, the request would already be
        // 30001 ms old at 30013 and would carry the evidence.
        auto on_time = attendance_request_of(attendance_row("sulvane_ping", payload), 30'013);
        auto late = attendance_request_of(attendance_row("sulvane_ping", payload), 30'014);
        ASSERT_TRUE(on_time && late);
        // get_object needs a value that is an object, which the payload's "body":{} provides.
        EXPECT_FALSE(on_time->body.get_object().contains("offline")) << queued;
        EXPECT_TRUE(late->body.get_object().contains("offline")) << queued;
    }
}

TEST(AttendanceRequest, MissingMembersTakeDefaultsAndABadPayloadSendsNothing)
{
    // A path of the wrong type is treated like a missing one and becomes empty. Now is 10 so that
    // a queued time of 0 would be only 10 ms old; a late request would have {"offline":null} as
    // its body instead of null.
    auto request = attendance_request_of(attendance_row("sulvane_ping", R"({"path":7})"), 10);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->path, "");
    EXPECT_TRUE(request->body.is_null());

    // Text that does not parse is an error, not a request built from defaults. The error names the
    // payload field, the same kind of error that the refusal tests below turn into a refused
    // outcome.
    auto bad = attendance_request_of(attendance_row("sulvane_ping", "{not json"), 10);
    ASSERT_FALSE(bad);
    EXPECT_TRUE(bad.error().is_invalid());
    EXPECT_EQ(bad.error().field(), "payload");
}

TEST(AttendanceAnswer, BlankOrNonJsonBodiesAreNull)
{
    auto bytes = [](std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    EXPECT_TRUE(attendance_answer_value(bytes("   ")).is_null());
    // A page of HTML in place of JSON gives null rather than an error, so callers have one value
    // to test for an unusable answer.
    EXPECT_TRUE(attendance_answer_value(bytes("<html>")).is_null());
    EXPECT_EQ(attendance_answer_value(bytes(R"({"ok":true})")), json::parse(R"({"ok":true})"));
}

TEST(AttendanceTimeProof, OnlyAValidTokenReplacesTheDevicesOwnClocks)
{
    // The token has three parts split by dots: a version, the server's time in milliseconds, and
    // 64 characters of signature.
    const std::string token = "v1.1765900000000." + std::string(64, 'a');
    // The arguments after the note are the device's own server, boot and wall times. With a valid
    // token none of them is used: server_ms comes from the token's middle part, and boot_ms and
    // wall_ms are the note's 5 and 6.
    const auto signed_proof
        = json::parse(attendance_time_proof(ServerTimeNote{token, 5, 6}, 100, 200, 300));
    EXPECT_EQ(signed_proof, json::parse(R"({"boot_ms":5,"server_ms":1765900000000,"sig":")" + token
                                        + R"(","wall_ms":6})"));
    const json::value own
        = json::parse(R"({"boot_ms":200,"server_ms":100,"sig":null,"wall_ms":300})");
    // Compared as text, unlike the other proofs, so this also fixes the order in which the members
    // are written.
    EXPECT_EQ(attendance_time_proof(std::nullopt, 100, 200, 300),
              R"({"server_ms":100,"boot_ms":200,"wall_ms":300,"sig":null})");
    // A rejected token takes its note with it: boot_ms and wall_ms return to 200 and 300 instead
    // of staying 5 and 6, and sig is null.
    EXPECT_EQ(json::parse(attendance_time_proof(
                  ServerTimeNote{"v2.1." + std::string(64, 'a'), 5, 6}, 100, 200, 300)),
              own);
}

TEST(AttendanceBranchZone, ThePersonsFirstBranchWithAValidZoneElseTheFirstBranch)
{
    const auto rows = [](const char *text) {
        // Keeps the parsed document alive while its elements are copied out, because array below
        // is only a reference into it.
        const json::value parsed = json::parse(text);
        const auto &array = parsed.get_array();
        return std::vector<json::value>(array.begin(), array.end());
    };
    const auto branches
        = rows(R"([{"id":"b1","timezone":"Europe/London"},{"id":"b2","timezone":"Not/AZone"},
                                   {"id":"b3","timezone":"Asia/Tokyo"}])");
    // For u-1 the search passes over an id that matches no branch, a branch whose zone is unknown
    // and an entry that is not a string, and stops at b3. For u-2 the one branch has no usable
    // zone, so the answer is the zone of the first branch in the list, b1.
    const auto people = rows(R"([{"employee_id":"u-1","branch_ids":["gone","b2",7,"b3"]},
                                 {"employee_id":"u-2","branch_ids":["b2"]}])");
    EXPECT_EQ(attendance_branch_zone(people, branches, "u-1"), "Asia/Tokyo");
    EXPECT_EQ(attendance_branch_zone(people, branches, "u-2"), "Europe/London");
    EXPECT_EQ(attendance_branch_zone({}, branches, ""), "Europe/London");
    EXPECT_EQ(attendance_branch_zone({}, {}, ""), "Africa/Cairo");
    // The first branch's zone is checked as well; when it is unknown the result is the same
    // default as with no branches.
    EXPECT_EQ(attendance_branch_zone({}, rows(R"([{"id":"b2","timezone":"Not/AZone"}])"), ""),
              "Africa/Cairo");
}

TEST(AttendanceRefusal, ClassesByCodeStatusAndKind)
{
    // Expected texts are looked up by key, so rewording a translation does not break these cases.
    const auto notice_in = i18n_tr("en", "staff.err_queued_refused_in");
    const auto period_closed = i18n_tr("en", "staff.err_queued_period_closed");
    struct Case
    {
        const char *name;
        const char *op;
        // Tries made before this answer. It decides an unknown 409 on a check-in: refused at 0,
        // done at 1. On a check-out the same kind of answer is done even at 0.
        int64_t attempts;
        CoreError error;
        ReplayOutcome expected;
    };
    // Several cases differ in one input to show which rule wins. A known 409 reading "Conflict:
    // The swap changed." shows the sentence after the prefix, but a bare "Conflict" holds no
    // sentence and gives the operation's own notice. A 429 is throttled unless its code belongs to
    // a group that refuses, as PERIOD_CLOSED and PUNCH_TOO_OLD do.
    const std::vector<Case> cases = {
        {"409 on a ping is done whatever the code", "sulvane_ping", 0,
         CoreError::server(409, "SWAP_STALE", "x"), ReplayOutcome::of(C::done)},
        {"400 on a ping gets the generic notice", "sulvane_ping", 0,
         CoreError::server(400, "SWAP_STALE", "Bad Request"),
         ReplayOutcome::of(C::refused, i18n_tr("en", "sync.refused"))},
        {"period closed 409", "sulvane_check_in", 0, CoreError::server(409, "PERIOD_CLOSED", "m"),
         ReplayOutcome::of(C::refused, period_closed)},
        {"period closed 429", "sulvane_check_in", 0, CoreError::server(429, "PERIOD_CLOSED", "m"),
         ReplayOutcome::of(C::refused, period_closed)},
        {"not clocked in", "sulvane_check_out", 0, CoreError::server(400, "NOT_CLOCKED_IN", "m"),
         ReplayOutcome::of(C::refused, i18n_tr("en", "staff.err_already_clocked_out"))},
        {"already checked in 409", "sulvane_check_in", 0,
         CoreError::server(409, "ALREADY_CHECKED_IN", "m"), ReplayOutcome::of(C::done)},
        {"already checked in 400 keeps the message", "sulvane_check_in", 0,
         CoreError::server(400, "ALREADY_CHECKED_IN", "You are in"),
         ReplayOutcome::of(C::refused, "You are in")},
        {"unknown 409 on a first try", "sulvane_check_in", 0,
         CoreError::server(409, "WHO_KNOWS", "Conflict"), ReplayOutcome::of(C::refused, notice_in)},
        {"unknown 409 after a try", "sulvane_check_in", 1,
         CoreError::server(409, "WHO_KNOWS", "Conflict"), ReplayOutcome::of(C::done)},
        {"unknown 409 on a check-out", "sulvane_check_out", 0,
         CoreError::server(409, "", "Conflict"), ReplayOutcome::of(C::done)},
        {"amount code is in no group", "sulvane_check_in", 1,
         CoreError::server(409, "ADVANCE_OVER_CAP", "m"), ReplayOutcome::of(C::done)},
        {"known 409 shows the service's sentence", "sulvane_cover", 3,
         CoreError::server(409, "SWAP_STALE", "Conflict: The swap changed."),
         ReplayOutcome::of(C::refused, "The swap changed.")},
        // A payroll code is known only to the messages' list, not to the attendance groups.
        {"payroll code's 409 after a try", "sulvane_check_in", 2,
         CoreError::server(409, "PERIOD_FROZEN", "Conflict"),
         ReplayOutcome::of(C::refused, notice_in)},
        {"known 409 with a bare reason phrase", "sulvane_check_in", 3,
         CoreError::server(409, "SWAP_STALE", "Conflict"),
         ReplayOutcome::of(C::refused, notice_in)},
        {"404 never shows the service's words", "sulvane_check_in", 0,
         CoreError::server(404, "SHIFT_NOT_FOUND", "No such shift"),
         ReplayOutcome::of(C::refused, notice_in)},
        {"429 outside the groups is throttled", "sulvane_check_in", 0,
         CoreError::server(429, "SLOW_DOWN", "wait"), ReplayOutcome::of(C::throttled, "wait")},
        {"429 with a kept-message code is refused", "sulvane_check_in", 0,
         CoreError::server(429, "PUNCH_TOO_OLD", "too old"),
         ReplayOutcome::of(C::refused, "too old")},
        {"a bad payload shows the parser's text", "sulvane_check_in", 0,
         CoreError::invalid("payload", "syntax error"),
         ReplayOutcome::of(C::refused, "syntax error")},
        {"offline waits", "sulvane_check_in", 0, CoreError::offline("down"),
         ReplayOutcome::of(C::offline, "down")},
        {"internal retries", "sulvane_check_in", 0, CoreError::internal("db: busy"),
         ReplayOutcome::of(C::transient, "internal: db: busy")},
    };
    for (const auto &c : cases) {
        // Each row has the same empty payload, so the outcome here depends on the language, the
        // operation, the attempts and the error.
        const auto got
            = sulvane_refusal_outcome("en", attendance_row(c.op, "{}", c.attempts), c.error);
        EXPECT_EQ(got.kind, c.expected.kind) << c.name;
        // For offline and transient outcomes the class alone is compared; the text in those cases
        // is not checked.
        if (c.expected.kind != C::offline && c.expected.kind != C::transient) {
            EXPECT_EQ(got.text, c.expected.text) << c.name;
        }
    }
}

TEST(AttendanceRefusal, ArabicAlwaysShowsTheNoticeText)
{
    // In English this 409 would show the service's sentence and the invalid payload would show the
    // parser's text. In Arabic both are replaced by the translated notice for the operation.
    const auto row = attendance_row("sulvane_punch_for", "{}", 2);
    const auto notice = i18n_tr("ar", "staff.err_queued_refused_punch");
    EXPECT_EQ(sulvane_refusal_outcome(
                  "ar", row, CoreError::server(409, "SWAP_STALE", "Conflict: The swap changed.")),
              ReplayOutcome::of(C::refused, notice));
    EXPECT_EQ(sulvane_refusal_outcome("ar", row, CoreError::invalid("payload", "syntax error")),
              ReplayOutcome::of(C::refused, notice));
}

TEST(AttendanceFailure, MessagesFollowTheCodeAndPath)
{
    // Copies the characters without the closing zero byte, which would otherwise be part of the
    // JSON handed to the parser.
    const auto body
        = [](const char *text) { return std::vector<uint8_t>(text, text + std::strlen(text)); };
    const auto zone = [] { return std::string("Africa/Cairo"); };
    auto started
        = attendance_failure("ar", CoreError::server(409, "SHIFT_STARTED", "Conflict: started"),
                             409, body(R"({"code":"SHIFT_STARTED","message":"Conflict: started"})"),
                             "/staff/open-shifts/1/claim", zone);
    EXPECT_EQ(started.message(), i18n_tr("ar", "staff.err_shift_started"));
    // Guards the check above: if the Arabic lookup ever returned the English text, both sides
    // there would still be equal.
    EXPECT_NE(started.message(), i18n_tr("en", "staff.err_shift_started"));
    EXPECT_EQ(started.error_code(), "SHIFT_STARTED");
    EXPECT_EQ(started.status(), 409);

    // A code with no message of its own falls back to the service's words without the "Conflict: "
    // prefix, and the code itself is kept for callers that branch on it.
    auto unknown = attendance_failure(
        "en", CoreError::server(409, "ODD_CODE", "Conflict: Try later"), 409,
        body(R"({"code":"ODD_CODE","message":"Conflict: Try later"})"), "/x", zone);
    EXPECT_EQ(unknown.message(), "Try later");
    EXPECT_EQ(unknown.error_code(), "ODD_CODE");

    // The same code can have a different text for a given path. The query string must not spoil
    // the match, so "?x=1" still gets the punch wording.
    auto reason = attendance_failure("en", CoreError::server(400, "REASON_REQUIRED", "reason"), 400,
                                     body(R"({"code":"REASON_REQUIRED","message":"reason"})"),
                                     "/staff/attendance/punch?x=1", zone);
    EXPECT_EQ(reason.message(), i18n_tr("en", "staff.err_reason_required_punch"));
}

// A core signed in against a loopback attendance service.
struct AttendanceDrainFixture : ::testing::Test
{
    velto::base::testing::LoopbackServer server;
    std::mutex mutex;
    std::vector<json::value> bodies;    // guarded by mutex
    // The defaults describe a successful delivery; a test for a failure replaces status and answer
    // before it runs the step.
    int status = 200;                   // guarded by mutex
    std::string answer = R"({"ok":1})"; // guarded by mutex
    // While empty, the response has no time header at all.
    std::string header;                 // guarded by mutex
    std::shared_ptr<Store> store = open_store_or_fail("");
    std::shared_ptr<Core> core;
    // One call drains the outbox once for the given core, so a test chooses exactly when the
    // queued row is sent.
    std::function<velto::base::Task<void>(std::shared_ptr<Core>)> step = outbox_drain_step("");

    AttendanceDrainFixture()
    {
        // The path has to match the one that queue() writes into the payload, or the request would
        // not reach this handler.
        server.server().Post("/staff/me/check-in",
                             [this](const httplib::Request &request, httplib::Response &res) {
                                 // Held until the handler returns, so a response never mixes the
                                 // status of one setup with the answer of another.
                                 std::lock_guard g(mutex);
                                 bodies.push_back(json::parse(request.body));
                                 res.status = status;
                                 if (!header.empty())
                                     res.set_header("x-sulvane-time", header);
                                 res.set_content(answer, "application/json");
                             });
        core = std::make_shared<Core>(store, CoreConfig{server.url(""), "test", "", "en", "0.7.0"});
        core->apply_login(facade_session());
        core->net().replace_token("tok-1");
    }
    // Stores one row for the next drain. A failed push ends only this method, because a fatal
    // assertion returns from the function it is in; the calling test carries on.
    void queue(const std::string &op_type, int64_t queued_ms)
    {
        NewOutboxOp op;
        op.id = "att-1";
        op.op_type = op_type;
        op.idempotency_key = "att-1";
        // The evidence is in every queued payload, but it reaches the service only if queued_ms is
        // more than 30000 ms in the past when the row is sent.
        op.payload = R"({"path":"/staff/me/check-in","body":{"lat":1},"queued_ms":)"
                     + std::to_string(queued_ms) + R"(,"offline":{"wall":9}})";
        op.event_at = "2026-12-15T16:53:54+00:00";
        // The same user that facade_session() signs in, as the last test in this file confirms.
        op.user_id = "u-1";
        op.clock_offset_ms = 0;
        ASSERT_TRUE(store_outbox_push(*store, op));
    }
};

TEST_F(AttendanceDrainFixture, ADeliveredRequestIsAcknowledgedAndItsClockProofKept)
{
    header = "v1.1765900000000." + std::string(64, 'b');
    // One minute is past the 30000 ms limit, so the body received below must include the offline
    // evidence.
    queue("sulvane_check_in", now_ms() - 60'000);
    run(step(core));
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0], json::parse(R"({"lat":1,"offline":{"wall":9}})"));
    EXPECT_EQ(sql_text(*store, "SELECT status FROM outbox"), "acked");
    // The first dereference takes the value out of the result and the second out of the optional,
    // so the key must exist here.
    const auto anchor = json::parse(**store->kv_get("sulvane:anchor"));
    // This is the middle part of the header's token, so the stored time is the server's and not
    // the device's.
    EXPECT_EQ(anchor.at("server_ms"), 1765900000000);
    EXPECT_EQ(anchor.at("sig"), json::value(header));
}

TEST_F(AttendanceDrainFixture, RefusalsEndTheRowAndDuplicatesCountAsDone)
{
    {
        // The inner block releases the lock before the step runs. The handler takes the same
        // mutex, so holding it across run() would leave the two waiting for each other.
        std::lock_guard g(mutex);
        status = 409;
        answer = R"({"code":"ALREADY_CHECKED_IN","message":"Conflict: already in"})";
    }
    queue("sulvane_check_in", now_ms());
    run(step(core));
    EXPECT_EQ(sql_text(*store, "SELECT status FROM outbox"), "acked");
    EXPECT_FALSE(*store->kv_get("sulvane:anchor")) << "only a delivered request records the clock";

    // queue() uses a fixed id and key, and the queries read a single row, so the first row is
    // removed before another is queued.
    sql_exec(*store, "DELETE FROM outbox");
    {
        // Only the answer changes; the status is still 409. The code alone turns the result from
        // done, stored as acked, into refused, stored as dead with the notice in last_error.
        std::lock_guard g(mutex);
        answer = R"({"code":"PERIOD_CLOSED","message":"closed"})";
    }
    queue("sulvane_check_in", now_ms());
    run(step(core));
    EXPECT_EQ(sql_text(*store, "SELECT status || '|' || last_error FROM outbox"),
              "dead|" + i18n_tr("en", "staff.err_queued_period_closed"));
}

TEST_F(AttendanceDrainFixture, ATransientFailureKeepsTheRowForAnotherTry)
{
    {
        std::lock_guard g(mutex);
        status = 503;
        answer = R"({"message":"down"})";
    }
    queue("sulvane_check_in", now_ms());
    run(step(core));
    // The row stays pending and the try is counted. That count matters later, since an unknown 409
    // on a check-in is read as done once attempts is above 0.
    EXPECT_EQ(sql_text(*store, "SELECT status || '|' || attempts FROM outbox"), "pending|1");
}

TEST_F(AttendanceDrainFixture, APrivacyRefusalWaitsWithoutCountingAnAttempt)
{
    {
        std::lock_guard g(mutex);
        status = 403;
        answer = R"({"code":"PRIVACY_NOT_ACCEPTED","message":"accept the notice"})";
    }
    queue("sulvane_check_in", now_ms());
    run(step(core));
    // Compare the 503 above, which leaves pending|1. Here attempts stays 0, so a later unknown 409
    // is still judged as the answer to a first try.
    EXPECT_EQ(sql_text(*store, "SELECT status || '|' || attempts FROM outbox"), "pending|0");
}

TEST(AttendanceSession, UserIdNeedsASignedInUser)
{
    // The order matters: the core starts with no signed-in user, and the failure has to be seen
    // before apply_login gives it one.
    auto core = facade_core();
    auto none = session_user_id(*core);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), CoreError::auth("sign in again"));
    core->apply_login(facade_session());
    EXPECT_EQ(session_user_id(*core), "u-1");
}

} // namespace
