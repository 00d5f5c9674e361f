#include "velto-core/core.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include "base/crypto_hash.h"

using namespace velto::native;

namespace {

// Signs snapshot bodies with a fresh Ed25519 key, as the service does.
class CoreSnapshotSigner {
public:
    CoreSnapshotSigner() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {}
    ~CoreSnapshotSigner() { EVP_PKEY_free(key_); }
    CoreSnapshotSigner(const CoreSnapshotSigner &) = delete;
    CoreSnapshotSigner &operator=(const CoreSnapshotSigner &) = delete;

    std::string keys_json(const std::string &kid) const
    {
        std::array<std::uint8_t, 32> raw{};
        std::size_t size = raw.size();
        EVP_PKEY_get_raw_public_key(key_, raw.data(), &size);
        return R"([{"kid":")" + kid + R"(","public_key":")" + velto::base::to_hex(raw) + R"("}])";
    }
    std::string envelope(const std::string &kid, const std::string &body_text) const
    {
        auto body = velto::authz::read_snapshot_body(body_text);
        EXPECT_TRUE(body);
        const std::string message = velto::authz::snapshot_canonical_bytes(*body);
        std::array<std::uint8_t, 64> sig{};
        std::size_t size = sig.size();
        EVP_MD_CTX *ctx = EVP_MD_CTX_new();
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_);
        EVP_DigestSign(ctx, sig.data(), &size, reinterpret_cast<const unsigned char *>(message.data()),
                       message.size());
        EVP_MD_CTX_free(ctx);
        return R"({"kid":")" + kid + R"(","body":)" + body_text + R"(,"sig":")" + velto::base::to_hex(sig) +
               "\"}";
    }

private:
    EVP_PKEY *key_;
};

const std::string kRefreshBody =
    R"({"v":1,"spec_version":1,"org_id":"o","branch_id":"b1","device_id":"dev","org_epoch":5,)"
    R"("issued_at":0,"expires_at":1000,"policy":{},"users":[{"user_id":"u1","name":"Mona",)"
    R"("legacy_role":"teller","is_owner":false,"active":true,"eff":{"caps":[4611686018427387904,0,0,0],)"
    R"("limits":{"62":{"max_amount":300}},"kinds":0,"owner":false}}]})";

class CoreAuthzRefresh : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto opened = Store::open("");
        ASSERT_TRUE(opened);
        store = *opened;
        core = std::make_unique<Core>(store, CoreConfig{"", "prod", "", "en", "0.7.0"});
        SessionState state;
        state.snapshot.user_id = "u1";
        core->apply_login(state);
        ASSERT_TRUE(store->kv_put("authz:keys", signer.keys_json("k1")));
        ASSERT_TRUE(store->kv_put("authz:snapshot", signer.envelope("k1", kRefreshBody)));
    }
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
    EXPECT_TRUE(core->refresh_authz_from_snapshot("b1", "dev", 999, 5));
    auto grants = stored_grants();
    ASSERT_TRUE(grants);
    EXPECT_EQ(grants->capabilities, (std::vector<std::string>{"orders.read"}));
    EXPECT_EQ(grants->limits.at("orders.read").max_amount, 300);
}

TEST_F(CoreAuthzRefresh, OlderExpiredForeignOrMissingSnapshotsChangeNothing)
{
    EXPECT_FALSE(core->refresh_authz_from_snapshot("b1", "dev", 999, 6));
    EXPECT_FALSE(core->refresh_authz_from_snapshot("b1", "dev", 1000, std::nullopt));
    EXPECT_FALSE(core->refresh_authz_from_snapshot("b2", "dev", 999, std::nullopt));
    EXPECT_FALSE(core->refresh_authz_from_snapshot("b1", "other", 999, std::nullopt));
    EXPECT_FALSE(stored_grants());

    const std::string stored = **store->kv_get("authz:snapshot");
    ASSERT_TRUE(store->kv_put("authz:keys", signer.keys_json("k2")));
    EXPECT_FALSE(core->refresh_authz_from_snapshot("b1", "dev", 999, std::nullopt));
    ASSERT_TRUE(store->kv_delete("authz:keys"));
    EXPECT_FALSE(core->load_verified_snapshot("b1", "dev", 999));
    // A failed check leaves the stored text as it was.
    EXPECT_EQ(**store->kv_get("authz:snapshot"), stored);
}

TEST_F(CoreAuthzRefresh, NoSessionNoRefresh)
{
    ASSERT_TRUE(core->logout(false));
    EXPECT_FALSE(core->refresh_authz_from_snapshot("b1", "dev", 999, std::nullopt));
}

}  // namespace
