/*
 * Checks how a core derives the signed-in user's permissions and grants from two sources: a signed
 * snapshot in the key-value store and the synced teller rows. The fixture logs in "u1" without
 * grants and stores a snapshot signed with a fresh key, so a refresh can be judged by what it
 * adds. Tests then remove the snapshot, insert rows directly into `sync_rows`, or break one
 * condition at a time. Results are read both from the core's memory and from the saved session
 * text, since a refresh has to change the two together.
 */
#include "core/facade/logout.h"
#include "core/ledger/store_open.h"
#include "core/session/authz_rows.h"
#include "core/session/capability.h"
#include "core/session/core.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <algorithm>

#include "base/crypto_hash.h"

#include <SQLiteCpp/Statement.h>

using namespace velto::core;

namespace {

// Signs snapshot bodies with a fresh Ed25519 key, as the service does.
class CoreSnapshotSigner
{
public:
    CoreSnapshotSigner()
        : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"))
    {}
    ~CoreSnapshotSigner() { EVP_PKEY_free(key_); }
    // The destructor frees the key, so a copy would free it twice.
    CoreSnapshotSigner(const CoreSnapshotSigner &) = delete;
    CoreSnapshotSigner &operator=(const CoreSnapshotSigner &) = delete;

    // Gives the key list as stored under "authz:keys": one entry, with the 32 raw public key bytes
    // in hex.
    std::string keys_json(const std::string &kid) const
    {
        std::array<std::uint8_t, 32> raw{};
        std::size_t size = raw.size();
        EVP_PKEY_get_raw_public_key(key_, raw.data(), &size);
        return R"([{"kid":")" + kid + R"(","public_key":")" + velto::base::to_hex(raw) + R"("}])";
    }
    // Signs the canonical bytes of the parsed body but embeds `body_text` as given, so a verifier
    // has to build the canonical form itself and cannot check the signature over the raw text.
    std::string envelope(const std::string &kid, const std::string &body_text) const
    {
        auto body = velto::authz::read_snapshot_body(body_text);
        EXPECT_TRUE(body);
        const std::string message = velto::authz::snapshot_canonical_bytes(*body);
        std::array<std::uint8_t, 64> sig{};
        std::size_t size = sig.size();
        EVP_MD_CTX *ctx = EVP_MD_CTX_new();
        // No digest is named because Ed25519 hashes internally; for the same reason the message is
        // signed in one call and not in updates.
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_);
        EVP_DigestSign(ctx, sig.data(), &size,
                       reinterpret_cast<const unsigned char *>(message.data()), message.size());
        EVP_MD_CTX_free(ctx);
        return R"({"kid":")" + kid + R"(","body":)" + body_text + R"(,"sig":")"
               + velto::base::to_hex(sig) + "\"}";
    }

private:
    EVP_PKEY *key_;
};

// The tests probe the edges of these values: `org_epoch` 5 and `expires_at` 1000. The first
// capability word is 2 to the power 62, so bit 62 is set, the same number that keys the limit; the
// tests expect it to read as "orders.read" with a maximum of 300.
const std::string kRefreshBody
    = R"({"v":1,"spec_version":1,"org_id":"o","branch_id":"b1","device_id":"dev","org_epoch":5,)"
      R"("issued_at":0,"expires_at":1000,"policy":{},"users":[{"user_id":"u1","name":"Mona",)"
      R"("legacy_role":"teller","is_owner":false,"active":true,"eff":{"caps":[4611686018427387904,0,0,0],)"
      R"("limits":{"62":{"max_amount":300}},"kinds":0,"owner":false}}]})";

class CoreAuthzRefresh : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto opened = ledger::open_store("");
        ASSERT_TRUE(opened);
        store = *opened;
        // Has to equal `device_id` in the snapshot body.
        ASSERT_TRUE(store->kv_put("lan_device_id", "dev"));
        core = std::make_unique<Core>(store, CoreConfig{"", "prod", "", "en", "0.7.0"});
        // Only the user id is set. The session starts without grants, which is what lets later
        // tests take an empty stored_grants() as proof that nothing was written.
        SessionState state;
        state.snapshot.user_id = "u1";
        core->apply_login(state);
        // The key list and the envelope must name the same kid, or the snapshot does not verify.
        ASSERT_TRUE(store->kv_put("authz:keys", signer.keys_json("k1")));
        ASSERT_TRUE(store->kv_put("authz:snapshot", signer.envelope("k1", kRefreshBody)));
    }
    // Reads the saved session text and not the core's memory, so it shows what would survive a
    // restart. No session, unreadable text and a session without grants all give none.
    std::optional<velto::authz::AuthzGrants> stored_grants()
    {
        auto text = core->load_session_text();
        if (!text)
            return std::nullopt;
        auto state = session_state_from_json(*text);
        return state ? state->authz : std::nullopt;
    }
    CoreSnapshotSigner signer;
    std::shared_ptr<Store> store;
    std::unique_ptr<Core> core;
};

TEST_F(CoreAuthzRefresh, AVerifiedSnapshotReplacesTheGrantsAndIsSaved)
{
    ASSERT_TRUE(core->load_verified_snapshot("b1", "dev", 999));
    // Both edges are on the accepted side: 999 is the last moment before expiry, and a required
    // epoch of 5 is met by the snapshot's own 5.
    EXPECT_TRUE(core->refresh_authz_from_snapshot("b1", "dev", 999, 5));
    auto grants = stored_grants();
    ASSERT_TRUE(grants);
    EXPECT_EQ(grants->capabilities, (std::vector<std::string>{"orders.read"}));
    EXPECT_EQ(grants->limits.at("orders.read").max_amount, 300);
}

TEST_F(CoreAuthzRefresh, OlderExpiredForeignOrMissingSnapshotsChangeNothing)
{
    // Each of these four calls spoils one condition: epoch 6 is above the snapshot's 5, time 1000
    // is already expired, then the branch and the device are foreign. Where the epoch is
    // `nullopt`, none is required, so the refusal cannot come from it.
    EXPECT_FALSE(core->refresh_authz_from_snapshot("b1", "dev", 999, 6));
    EXPECT_FALSE(core->refresh_authz_from_snapshot("b1", "dev", 1000, std::nullopt));
    EXPECT_FALSE(core->refresh_authz_from_snapshot("b2", "dev", 999, std::nullopt));
    EXPECT_FALSE(core->refresh_authz_from_snapshot("b1", "other", 999, std::nullopt));
    EXPECT_FALSE(stored_grants());

    // The first star opens the store's result, the second the optional value; the copy is compared
    // at the end.
    const std::string stored = **store->kv_get("authz:snapshot");
    // The key itself is unchanged and only its name differs, so the refusal comes from the kid
    // lookup and not from a bad signature.
    ASSERT_TRUE(store->kv_put("authz:keys", signer.keys_json("k2")));
    EXPECT_FALSE(core->refresh_authz_from_snapshot("b1", "dev", 999, std::nullopt));
    ASSERT_TRUE(store->kv_delete("authz:keys"));
    EXPECT_FALSE(core->load_verified_snapshot("b1", "dev", 999));
    // A failed check leaves the stored text as it was.
    EXPECT_EQ(**store->kv_get("authz:snapshot"), stored);
}

TEST_F(CoreAuthzRefresh, NoSessionNoRefresh)
{
    ASSERT_TRUE(facade::logout(*core, false));
    // Branch, device and time are those of the accepted refresh; the difference is the logout
    // before it.
    EXPECT_FALSE(core->refresh_authz_from_snapshot("b1", "dev", 999, std::nullopt));
}

// Writes a row past the sync code. The `id` column and the "id" inside `data` are separate, so a
// test can give them different values.
void put_teller_row(Store &store, const std::string &branch, const std::string &id,
                    const std::string &data)
{
    // Declared before the statement, so the statement is finalised while the lock is still held;
    // both are gone before the test calls the core.
    auto lock = store.lock();
    SQLite::Statement st(
        lock.db(),
        "INSERT INTO sync_rows (type, id, branch_id, seq, data) VALUES ('teller', ?1, ?2, 1, ?3)");
    st.bind(1, id);
    st.bind(2, branch);
    st.bind(3, data);
    st.exec();
}

TEST_F(CoreAuthzRefresh, TellerRowGivesPermissionsAndGrants)
{
    // Without a snapshot the teller row is the one source left.
    ASSERT_TRUE(store->kv_delete("authz:snapshot"));
    // Two decoys: the right user in another branch, and another user in the right branch. Picking
    // either would show up as capability "x" or "y".
    put_teller_row(*store, "b2", "u1-elsewhere",
                   R"({"id":"u1","capabilities":["x"],"permissions":[]})");
    put_teller_row(*store, "b1", "u2", R"({"id":"u2","capabilities":["y"],"permissions":["a:b"]})");
    // Mixes good and bad elements: the numbers 7 and 3 and the text without a colon must be
    // skipped without spoiling the rest of their lists.
    put_teller_row(
        *store, "b1", "u1",
        R"({"id":"u1","permissions":["orders:read","orders:void:late","nocolon",7],)"
        R"("capabilities":["orders.read",3],"ask_manager":["orders.void"],"is_owner":true,)"
        R"("limits":{"z":{"max_amount":5,"max_percent":1.5,"own":true},"a":{"max_value":"9"}}})");
    core->refresh_authz("b1");
    const auto state = core->session_state();
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->snapshot.permissions_loaded);
    // Split at the first colon; an element without one is skipped.
    EXPECT_EQ(state->permissions, (std::vector<PermissionEntry>{{"orders", "read", true},
                                                                {"orders", "void:late", true}}));
    ASSERT_TRUE(state->authz);
    EXPECT_EQ(state->authz->capabilities, (std::vector<std::string>{"orders.read"}));
    EXPECT_EQ(state->authz->ask_manager, (std::vector<std::string>{"orders.void"}));
    EXPECT_TRUE(state->authz->owner);
    ASSERT_EQ(state->authz->limits.size(), 2u);
    // Written as "z" then "a", yet "a" comes first: the limits are held in key order.
    EXPECT_EQ(state->authz->limits.begin()->first, "a");
    // A fraction and a text are no limit.
    EXPECT_FALSE(state->authz->limits.at("a").max_value);
    EXPECT_EQ(state->authz->limits.at("z").max_amount, 5);
    EXPECT_FALSE(state->authz->limits.at("z").max_percent);
    EXPECT_TRUE(state->authz->limits.at("z").own);
    // Memory and saved text must agree after the refresh.
    EXPECT_EQ(stored_grants(), state->authz);
}

TEST_F(CoreAuthzRefresh, RowWithoutCapabilitiesKeepsFormerGrants)
{
    ASSERT_TRUE(store->kv_delete("authz:snapshot"));
    put_teller_row(*store, "b1", "u1",
                   R"({"id":"u1","capabilities":["orders.read"],"permissions":[]})");
    core->refresh_authz("b1");
    // Makes sure there are grants to keep; otherwise the second half would prove nothing.
    ASSERT_TRUE(stored_grants());
    {
        auto lock = store->lock();
        // No WHERE is needed, as the table holds one row here. The new data has a readable
        // permission list but no "capabilities" member.
        lock.db().exec(R"(UPDATE sync_rows SET data = '{"id":"u1","permissions":["till:open"]}')");
    }
    core->refresh_authz("b1");
    const auto state = core->session_state();
    // The permissions come from the new row while the capabilities stay from the old one: the two
    // are taken over separately.
    EXPECT_EQ(state->permissions, (std::vector<PermissionEntry>{{"till", "open", true}}));
    ASSERT_TRUE(state->authz);
    EXPECT_EQ(state->authz->capabilities, (std::vector<std::string>{"orders.read"}));
}

TEST_F(CoreAuthzRefresh, SnapshotWinsUnlessOlderThanTheRow)
{
    // One case of the table: the row's epoch against the snapshot's 5, and which of the two should
    // win.
    struct Row
    {
        const char *name;
        const char *epoch; // the row's "authz_epoch" member, or none
        bool snapshot_used;
    };
    const Row rows[] = {
        {"equal epoch", "5", true},
        {"row newer", "6", false},
        // Not an integer: the row has no epoch, below every snapshot.
        {"fractional epoch", "1.5", true},
        {"no epoch", nullptr, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        {
            auto lock = store->lock();
            // Removes the row of the case before, so one teller row exists at a time.
            lock.db().exec("DELETE FROM sync_rows");
        }
        // The object is left open so that the epoch can be appended; the closing brace follows at
        // the insert.
        std::string data = R"({"id":"u1","capabilities":["till.open"],"permissions":[])";
        if (row.epoch)
            data += std::string(R"(,"authz_epoch":)") + row.epoch;
        put_teller_row(*store, "b1", "u1", data + "}");
        // Time 999 keeps the snapshot valid, so the epoch alone decides.
        core->refresh_authz_at("b1", 999);
        const auto state = core->session_state();
        ASSERT_TRUE(state && state->authz);
        // The two sources give different capabilities, so the value tells which was used: with
        // epoch 5 against 5 it is "orders.read", with 6 it is "till.open".
        EXPECT_EQ(state->authz->capabilities,
                  (std::vector<std::string>{row.snapshot_used ? "orders.read" : "till.open"}));
    }
}

// Looks for a part of the message, so the tests do not depend on its full wording.
bool logged(const Core &core, const std::string &part)
{
    const auto entries = core.log_entries();
    return std::any_of(entries.begin(), entries.end(), [&](const CoreLogEntry &entry) {
        return entry.message.find(part) != std::string::npos;
    });
}

// A newer row of the signed-in teller whose permissions do not read as a list grants nothing,
// as an empty list does: the grants of the row before it are revoked, and it is said.
TEST_F(CoreAuthzRefresh, APresentRowWithoutAReadableListKeepsNoRevokedGrant)
{
    ASSERT_TRUE(store->kv_delete("authz:snapshot"));
    const struct
    {
        const char *name;
        const char *data;
        // What must remain after the second refresh: just what the new row itself lists, so
        // "orders.void" from the row before is expected nowhere.
        std::vector<std::string> capabilities;
        const char *said;
    } rows[] = {
        {"null", R"({"id":"u1","permissions":null})", {}, "gives no list"},
        {"an object", R"({"id":"u1","permissions":{"orders":"delete"}})", {}, "gives no list"},
        {"missing, capabilities kept",
         R"({"id":"u1","capabilities":["orders.read"]})",
         {"orders.read"},
         "gives no list"},
        {"torn", R"({"id":"u1","permissions":["orders:del)", {}, "does not read"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        {
            auto lock = store->lock();
            lock.db().exec("DELETE FROM sync_rows");
        }
        put_teller_row(
            *store, "b1", "u1",
            R"({"id":"u1","capabilities":["orders.void"],"permissions":["orders:delete"]})");
        core->refresh_authz_at("b1", 999);
        // Shows the permission was really granted first; without this the later denial could pass
        // for the wrong reason.
        ASSERT_TRUE(core->has_permission("orders", "delete"));
        {
            auto lock = store->lock();
            SQLite::Statement st(lock.db(), "UPDATE sync_rows SET data = ?1");
            // Bound as a parameter, so the torn JSON reaches the column exactly as written.
            st.bind(1, row.data);
            st.exec();
        }
        core->refresh_authz_at("b1", 999);
        const auto state = core->session_state();
        ASSERT_TRUE(state);
        EXPECT_TRUE(state->permissions.empty());
        EXPECT_FALSE(core->has_permission("orders", "delete"));
        // The grants must be present though possibly empty. This differs from a row with a
        // readable list and no capabilities, which keeps the former grants.
        ASSERT_TRUE(state->authz);
        EXPECT_EQ(state->authz->capabilities, row.capabilities);
        EXPECT_FALSE(session_has_capability(*state, "orders.void"));
        EXPECT_EQ(stored_grants(), state->authz);
        EXPECT_TRUE(logged(*core, row.said));
    }
}

// A stored signed snapshot replaces the legacy list as well as the grants: the list of an older
// row would still answer for a permission the snapshot no longer gives.
TEST_F(CoreAuthzRefresh, ASnapshotReplacesTheStaleLegacyList)
{
    // The row carries no epoch, so the snapshot outranks it, and it grants other things than the
    // snapshot does.
    put_teller_row(*store, "b1", "u1",
                   R"({"id":"u1","capabilities":["orders.void"],"permissions":["orders:delete"]})");
    core->refresh_authz_at("b1", 999);
    const auto state = core->session_state();
    ASSERT_TRUE(state && state->authz);
    EXPECT_EQ(state->authz->capabilities, (std::vector<std::string>{"orders.read"}));
    // The legacy list is rebuilt from the snapshot's capability: "orders.read" becomes the pair
    // orders and read.
    EXPECT_EQ(state->permissions, (std::vector<PermissionEntry>{{"orders", "read", true}}));
    EXPECT_FALSE(core->has_permission("orders", "delete"));
    EXPECT_TRUE(core->has_permission("orders", "read"));
    // Without saving, the stale list would come back with the next load of the session.
    auto saved = session_state_from_json(*core->load_session_text());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->permissions, state->permissions);
}

// A failed read of the synced rows writes nothing: read as no rows, the snapshot's grants were
// written as if the branch had no teller row.
TEST_F(CoreAuthzRefresh, AFailedReadOfTheRowsWritesNothing)
{
    // Renaming the table makes a query on it fail while its content stays intact, so the fault can
    // be undone.
    const auto rename = [this](const char *from, const char *to) {
        auto l = store->lock();
        l.db().exec(std::string("ALTER TABLE ") + from + " RENAME TO " + to);
    };
    rename("sync_rows", "sync_rows_away");
    // Checks the premise: the read reports an error and not an empty list.
    EXPECT_FALSE(sync_rows_of_type(*store, "b1", "teller"));
    core->refresh_authz_at("b1", 999);
    EXPECT_FALSE(stored_grants());
    rename("sync_rows_away", "sync_rows");
    // The same call succeeds once the table is back, which pins the earlier refusal on the failed
    // read. The branch still has no teller row, so the grants come from the snapshot.
    core->refresh_authz_at("b1", 999);
    EXPECT_TRUE(stored_grants());
}

} // namespace
