#include "core/facade/logout.h"
#include "core/ledger/store_open.h"
#include "core/rfc3339.h"
#include "core/session/core.h"
#include "core/session/state.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velto::core;

namespace {

const char *kSnapshot
    = R"({"user_id":"u1","display_name":"Mona","role":"org_admin","org_id":null,"currency_code":"EGP",)"
      R"("tax_rate":14,"tax_inclusive":true,"service_charge_rate":0.12,"service_charge_taxable":false,)"
      R"("require_table_for_orders":false,"online":true,"permissions_loaded":true})";

std::string blob_with(const std::string &snapshot, const std::string &tail = R"(,"token":"t1"})")
{
    return R"({"snapshot":)" + snapshot
           + R"(,"permissions":[{"resource":"orders","action":"read","granted":false},)"
             R"({"resource":"orders","action":"read","granted":true}])"
           + tail;
}

TEST(SessionState, ReadsAndWritesTheStoredForm)
{
    auto state = session_state_from_json(blob_with(kSnapshot));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->snapshot.tax_rate, 14.0);
    EXPECT_FALSE(state->snapshot.org_id);
    EXPECT_FALSE(state->snapshot.branch_id);
    EXPECT_EQ(state->token, "t1");
    EXPECT_FALSE(state->authz);
    const std::string written = session_state_to_json(*state);
    EXPECT_EQ(
        written.rfind(
            R"({"snapshot":{"user_id":"u1","display_name":"Mona","role":"org_admin","org_id":null,"branch_id":null,)",
            0),
        0u);
    EXPECT_NE(written.find(R"("token":"t1","authz":null})"), std::string::npos);
    auto again = session_state_from_json(written);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->snapshot, state->snapshot);
    EXPECT_EQ(again->permissions, state->permissions);
}

TEST(SessionState, RefusesInvalidStoredForms)
{
    std::string no_online = kSnapshot;
    no_online.replace(no_online.find(R"("online":true,)"), 14, "");
    std::string string_rate = kSnapshot;
    string_rate.replace(string_rate.find(R"("tax_rate":14)"), 13, R"("tax_rate":"14")");
    const std::string cases[] = {
        blob_with(no_online),
        blob_with(string_rate),
        R"({"snapshot":)" + std::string(kSnapshot) + R"(,"snapshot":)" + kSnapshot
            + R"(,"permissions":[]})",
        blob_with(kSnapshot) + " {}",
        R"({"permissions":[]})",
        "not json",
    };
    for (const auto &c : cases)
        EXPECT_FALSE(session_state_from_json(c)) << c;
}

TEST(SessionState, SkipsUnknownKeysAndReadsNullToken)
{
    std::string extra = kSnapshot;
    extra.insert(1, R"("extra":{"deep":[1,2]},)");
    auto state = session_state_from_json(blob_with(extra, R"(,"token":null,"more":1})"));
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->token);
}

TEST(SessionState, PermissionChecks)
{
    auto state = *session_state_from_json(blob_with(kSnapshot));
    EXPECT_TRUE(session_has_permission(state, "orders", "read"));
    EXPECT_FALSE(session_has_permission(state, "Orders", "read"));
    state.snapshot.permissions_loaded = false;
    EXPECT_TRUE(session_has_permission(state, "payments", "create"));
    EXPECT_FALSE(session_has_permission(state, "payments", "read"));
}

TEST(CoreSession, RestoresTheStoredSessionAndSignsOut)
{
    auto store = ledger::open_store("");
    ASSERT_TRUE(store);
    Core core(*store, CoreConfig{"http://127.0.0.1:9", "prod", "", "en", "0.7.0"});
    EXPECT_FALSE(core.restore_session_cached());
    EXPECT_FALSE(core.is_authenticated());
    // A clear-text blob (or one sealed with another key) is no session.
    const std::string blob = blob_with(kSnapshot);
    ASSERT_TRUE((*store)->blob_put("session:blob", std::vector<uint8_t>(blob.begin(), blob.end())));
    EXPECT_FALSE(core.restore_session_cached());
    core.save_session_text(blob);
    auto snap = core.restore_session_cached();
    ASSERT_TRUE(snap);
    EXPECT_EQ(snap->user_id, "u1");
    EXPECT_TRUE(core.is_authenticated());
    EXPECT_EQ(core.net().token(), "t1");
    ASSERT_TRUE(facade::logout(core, false));
    EXPECT_FALSE(core.is_authenticated());
    EXPECT_FALSE(*(*store)->blob_get("session:blob"));
    EXPECT_FALSE(core.net().token());
    EXPECT_EQ(*(*store)->kv_get("staff:token_expires_at"), "");
}

// Rates were written as Boost's serializer writes a double (14.0 as 1.4E1) and a rate past the
// finite range as a word that is no JSON, so a session whose synced rate was 1e400 did not
// restore at the next start. Written as the JSON numbers they are, and a non-finite one as null,
// which the reader takes back as a rate that is not a number.
TEST(SessionState, RatesAreWrittenAsJsonNumbersAndEveryWrittenSessionReadsBack)
{
    const struct
    {
        double rate;
        const char *written;
    } cases[] = {
        {14.0, R"("tax_rate":14.0,)"},
        {0.14, R"("tax_rate":0.14,)"},
        {-0.0, R"("tax_rate":-0.0,)"},
        {1e300, R"("tax_rate":1e300,)"},
        {std::numeric_limits<double>::infinity(), R"("tax_rate":null,)"},
        {-std::numeric_limits<double>::infinity(), R"("tax_rate":null,)"},
        {std::numeric_limits<double>::quiet_NaN(), R"("tax_rate":null,)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.written);
        SessionState state;
        state.snapshot.user_id = "u1";
        state.snapshot.tax_rate = c.rate;
        state.snapshot.service_charge_rate = c.rate;
        const std::string written = session_state_to_json(state);
        EXPECT_NE(written.find(c.written), std::string::npos) << written;
        boost::system::error_code ec;
        (void)boost::json::parse(written, ec);
        EXPECT_FALSE(ec) << written;
        auto again = session_state_from_json(written);
        ASSERT_TRUE(again) << written;
        if (std::isfinite(c.rate)) {
            EXPECT_EQ(again->snapshot.tax_rate, c.rate);
            EXPECT_EQ(std::signbit(again->snapshot.tax_rate), std::signbit(c.rate));
        } else {
            EXPECT_TRUE(std::isnan(again->snapshot.tax_rate));
            EXPECT_TRUE(std::isnan(again->snapshot.service_charge_rate));
        }
    }
}

// The organisation's rates from a synced row past the finite range: the stored session still
// restores at the next start.
TEST(CoreSession, ASessionWithANonFiniteRateRestores)
{
    auto store = ledger::open_store("");
    ASSERT_TRUE(store);
    Core core(*store, CoreConfig{"http://127.0.0.1:9", "prod", "", "en", "0.7.0"});
    core.save_session_text(blob_with(kSnapshot));
    ASSERT_TRUE(core.restore_session_cached());
    core.apply_org_config(std::numeric_limits<double>::infinity(), true, 0.12, false, false);
    EXPECT_EQ(**(*store)->kv_get("org_config"),
              R"({"currency_code":"EGP","org_id":null,"require_table_for_orders":false,)"
              R"("service_charge_rate":0.12,"service_charge_taxable":false,)"
              R"("tax_inclusive":true,"tax_rate":null})");
    // What the change stored is what the next start restores.
    auto restored = core.restore_session_cached();
    ASSERT_TRUE(restored);
    EXPECT_TRUE(std::isnan(restored->tax_rate));
    EXPECT_EQ(restored->service_charge_rate, 0.12);
}

// Restore marks the till's active user as sign-in does: its user id, or none for an empty one;
// and only once the legacy current shift has been moved.
TEST(CoreSession, RestoreWritesOrDeletesTheTillsActiveUser)
{
    std::string no_user = kSnapshot;
    no_user.replace(no_user.find(R"("user_id":"u1")"), 14, R"("user_id":"")");
    const struct
    {
        const char *name;
        std::string snapshot;
        bool migration_fails;
        std::optional<std::string> active_user;
    } cases[] = {
        {"a user", kSnapshot, false, "u1"},
        {"no user id", no_user, false, std::nullopt},
        {"the migration failed", kSnapshot, true, "before"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto store = ledger::open_store("");
        ASSERT_TRUE(store);
        Core core(*store, CoreConfig{"http://127.0.0.1:9", "prod", "", "en", "0.7.0"});
        core.save_session_text(blob_with(c.snapshot));
        ASSERT_TRUE((*store)->kv_put("till:active_user", "before"));
        if (c.migration_fails) {
            ASSERT_TRUE((*store)->kv_put("current_shift", R"({"id":"till-1","teller_id":"u1"})"));
            auto l = (*store)->lock();
            l.db().exec("CREATE TRIGGER refuse BEFORE INSERT ON ledger_tills "
                        "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        }
        ASSERT_TRUE(core.restore_session_cached());
        EXPECT_EQ(*(*store)->kv_get("till:active_user"), c.active_user);
    }
}

TEST(CoreScope, StoredScopeSurvivesAReopen)
{
    auto store = ledger::open_store("");
    ASSERT_TRUE(store);
    {
        Core core(*store, CoreConfig{"", "prod", "", "en", "0.7.0"});
        EXPECT_FALSE(core.active_scope());
        core.set_active_scope({std::string("o1"), std::nullopt});
    }
    EXPECT_EQ(*(*store)->kv_get("dashboard:active_scope"), R"({"org_id":"o1","branch_id":null})");
    Core reopened(*store, CoreConfig{"", "prod", "", "en", "0.7.0"});
    EXPECT_EQ(reopened.active_scope(), (ActiveScope{std::string("o1"), std::nullopt}));
}

TEST(Rfc3339, ParsesOffsetsFractionsAndRefusesBadDates)
{
    EXPECT_EQ(parse_rfc3339_ms("1970-01-01T00:00:00Z"), 0);
    EXPECT_EQ(parse_rfc3339_ms("1970-01-01T02:00:00.5+02:00"), 500);
    EXPECT_FALSE(parse_rfc3339_ms("2024-02-30T00:00:00Z"));
    EXPECT_FALSE(parse_rfc3339_ms("2024-05-01"));
    EXPECT_FALSE(parse_rfc3339_ms("2024-05-01T00:00:00"));
    // A leap second is read as the next second's start; milliseconds span far years too.
    EXPECT_EQ(parse_rfc3339_ms("2016-12-31T23:59:60Z"), parse_rfc3339_ms("2017-01-01T00:00:00Z"));
    EXPECT_EQ(parse_rfc3339_ms("1969-12-31T23:59:59.5Z"), -500);
    EXPECT_EQ(parse_rfc3339_ms("9999-12-31T23:59:59.9999Z"), 253402300799999);
}

} // namespace

namespace {

TEST(SessionStateGrants, GrantsRoundTripWithLimitsInTheirCompactForm)
{
    const std::string tail
        = R"(,"token":"t1","authz":{"owner":false,"limits":{"orders.void":{"own":false,"max_age_minutes":30},)"
          R"("hr.payroll.run":{"max_amount":null}},"ask_manager":["orders.void"],"capabilities":["orders.void","x"]}})";
    auto state = session_state_from_json(blob_with(kSnapshot, tail));
    ASSERT_TRUE(state);
    ASSERT_TRUE(state->authz);
    EXPECT_EQ(state->authz->capabilities, (std::vector<std::string>{"orders.void", "x"}));
    EXPECT_EQ(state->authz->limits.at("orders.void").max_age_minutes, 30);
    const std::string written = session_state_to_json(*state);
    EXPECT_NE(
        written.find(
            R"("token":"t1","authz":{"capabilities":["orders.void","x"],"ask_manager":["orders.void"],)"
            R"("limits":{"hr.payroll.run":{},"orders.void":{"max_age_minutes":30}},"owner":false}})"),
        std::string::npos)
        << written;
    auto again = session_state_from_json(written);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->authz, state->authz);
}

TEST(SessionStateGrants, ARejectedGrantsRecordMakesTheSessionUnreadable)
{
    const std::string bad[] = {
        R"(,"authz":{"capabilities":[],"ask_manager":[],"limits":{"a":{"max_amount":1.5}},"owner":true}})",
        R"(,"authz":{"capabilities":[],"ask_manager":[],"limits":{"a":{"own":null}},"owner":true}})",
        R"(,"authz":{"capabilities":[],"ask_manager":[],"limits":null,"owner":true}})",
        R"(,"authz":{"capabilities":[1],"ask_manager":[],"limits":{},"owner":true}})",
        R"(,"authz":{"capabilities":[],"ask_manager":[],"limits":{}}})",
    };
    for (const auto &tail : bad)
        EXPECT_FALSE(session_state_from_json(blob_with(kSnapshot, tail))) << tail;
    // A repeated capability name keeps the later limits; a repeated key anywhere else refuses.
    auto repeated = session_state_from_json(blob_with(
        kSnapshot,
        R"(,"authz":{"capabilities":[],"ask_manager":[],"limits":{"a":{"own":true},"a":{"max_value":2}},"owner":true}})"));
    ASSERT_TRUE(repeated);
    EXPECT_EQ(repeated->authz->limits.at("a"), (velto::authz::Limits{{}, {}, 2, {}, false}));
    EXPECT_FALSE(session_state_from_json(blob_with(
        kSnapshot,
        R"(,"authz":{"capabilities":[],"ask_manager":[],"limits":{"a":{"own":true,"own":true}},"owner":true}})")));
    EXPECT_FALSE(session_state_from_json(blob_with(
        kSnapshot,
        R"(,"authz":{"capabilities":[],"capabilities":[],"ask_manager":[],"limits":{},"owner":true}})")));
    auto no_grants = session_state_from_json(blob_with(kSnapshot, R"(,"authz":null})"));
    ASSERT_TRUE(no_grants);
    EXPECT_FALSE(no_grants->authz);
}

} // namespace

#include "base/testing/loopback_server.h"
#include "core/testing/run_task.h"

namespace {} // namespace
