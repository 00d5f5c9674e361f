/*
 * Pins down how a failed replay of a queued command is judged and how long the next try waits,
 * using tables of inputs with exact expected results. One table checks the wait for an attempt
 * number and a seed, another maps an error and the command's policy to an outcome, and a short
 * list checks which bodies read as a JSON object. The tests share no state and use no store or
 * server, so a changed rule fails under the case that names it.
 */
#include "core/outbox/replay_policy.h"

#include <gtest/gtest.h>

using namespace velto::core;

namespace {

TEST(OutboxBackoff, DoublesFromTwoSecondsWithASeededJitterUpToFiveMinutes)
{
    struct Case
    {
        int64_t attempt;
        int64_t seed;
        // The wait is 2000 ms doubled for each attempt after the first, plus a jitter of 0 to 999
        // from the seed, with the total capped at 300000. Attempt 8 with seed 7 gives 2000 * 128 =
        // 256000, and 7 * 761 = 5327 leaves 327, so 256327. A negative remainder has 1000 added:
        // seed -1 leaves -761, which becomes 239.
        int64_t delay;
    } cases[] = {
        {0, 0, 2000},           {1, 0, 2000},   {2, 0, 4000},   {1, 1, 2761},
        {1, -1, 2239},          {8, 7, 256327}, {9, 0, 300000}, {9, 7, 300000},
        {1000, 123456, 300000}, {-5, 0, 2000}, // below 1 counts as the first attempt
        {3, INT64_MIN, 8192},                  // the multiplication wraps: INT64_MIN % 1000 is -808
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.attempt) + "/" + std::to_string(c.seed));
        EXPECT_EQ(outbox_backoff_ms(c.attempt, c.seed), c.delay);
    }
}

TEST(ReplayOutcome, ErrorsAreClassedByVariantStatusAndPolicy)
{
    using C = ReplayOutcome::Class;
    const auto strict = ReplayPolicy::strict;
    const auto idem = ReplayPolicy::idempotent;
    const auto order = ReplayPolicy::order_bound;
    struct Case
    {
        const char *name;
        CoreError error;
        ReplayPolicy policy;
        // The policy changes the text of a 404 and the class of a 409, which counts as done except
        // under strict. The error's message is carried into the outcome, but offline, auth and
        // done are expected without one.
        ReplayOutcome outcome;
    } cases[] = {
        {"offline", CoreError::offline("x"), strict, ReplayOutcome::of(C::offline)},
        {"auth", CoreError::auth("TOKEN_EXPIRED"), strict, ReplayOutcome::of(C::auth)},
        {"forbidden", CoreError::forbidden("FORBIDDEN", "no right"), strict,
         ReplayOutcome::of(C::forbidden, "no right")},
        {"invalid", CoreError::invalid("total", "bad total"), idem,
         ReplayOutcome::of(C::refused, "bad total")},
        {"404 idempotent", CoreError::server(404, "NOT_FOUND", "gone"), idem,
         ReplayOutcome::of(C::refused, "the server does not have what this needs yet \u2014 gone")},
        {"404 order", CoreError::server(404, "NOT_FOUND", "gone"), order,
         ReplayOutcome::of(C::refused, "order not found on server \u2014 gone")},
        {"404 strict", CoreError::server(404, "NOT_FOUND", "gone"), strict,
         ReplayOutcome::of(C::refused, "gone")},
        {"409 idempotent", CoreError::server(409, "CONFLICT", "dup"), idem,
         ReplayOutcome::of(C::done)},
        {"409 order", CoreError::server(409, "CONFLICT", "dup"), order, ReplayOutcome::of(C::done)},
        {"409 strict", CoreError::server(409, "CONFLICT", "dup"), strict,
         ReplayOutcome::of(C::refused, "dup")},
        {"429", CoreError::server(429, "RATE", "slow"), idem,
         ReplayOutcome::of(C::throttled, "slow")},
        {"other status", CoreError::server(418, "TEAPOT", "no"), idem,
         ReplayOutcome::of(C::refused, "no")},
        // A coded 5xx is an outage, not a verdict on the command.
        {"503 coded", CoreError::server(503, "MAINTENANCE", "{}"), strict,
         ReplayOutcome::of(C::transient, "{}")},
        {"500 coded", CoreError::server(500, "INTERNAL", "x"), idem,
         ReplayOutcome::of(C::transient, "x")},
        {"408", CoreError::server(408, "Request Timeout", "t"), strict,
         ReplayOutcome::of(C::transient, "t")},
        {"423", CoreError::server(423, "Locked", "l"), order, ReplayOutcome::of(C::transient, "l")},
        {"425", CoreError::server(425, "Too Early", "e"), strict,
         ReplayOutcome::of(C::transient, "e")},
        {"transient", CoreError::transient("reset"), strict,
         ReplayOutcome::of(C::transient, "reset")},
        // A local failure is worth another try, never a refusal.
        {"internal", CoreError::internal("db: busy"), strict,
         ReplayOutcome::of(C::transient, "db: busy")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(replay_outcome_of_error(c.error, c.policy), c.outcome);
    }
}

TEST(ReplayOutcome, OnlyOneJsonObjectReadsAsAnObject)
{
    auto bytes
        = [](std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); };
    EXPECT_TRUE(parse_json_object(bytes(" {\"a\":1} \n")));
    // The whole body has to be one object: white space around it is accepted, while "{} x" fails
    // for the text that follows the object.
    for (const char *text : {"[]", "\"x\"", "", "{} x", "<html>"})
        EXPECT_FALSE(parse_json_object(bytes(text))) << text;
}

} // namespace
