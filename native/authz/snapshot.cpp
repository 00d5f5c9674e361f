/*
 * Reads a signed snapshot, checks it and turns one user's part into named grants.
 * verified_snapshot_body runs the chain: parse the envelope, find the key by its id, rebuild the
 * signed bytes from the parsed records, verify, then compare device, branch and time.
 * grants_from_snapshot_user checks no signature itself, so the body has to be verified before its
 * grants are relied on. The functions share no mutable state.
 */
#include "authz/snapshot.h"

#include <memory>

#include <openssl/evp.h>

#include "authz/catalogue.h"
#include "base/crypto_hash.h"
#include "base/text_utf8.h"

namespace velto::authz {
namespace {

// The line break belongs to the signed bytes; changing any byte of the tag makes existing
// signatures fail.
constexpr std::string_view kCanonicalTag = "velto-authz-snapshot-v1\n";

struct PkeyFree
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree
{
    void operator()(EVP_MD_CTX *ctx) const { EVP_MD_CTX_free(ctx); }
};

// Checks the length before decoding: 32 bytes need exactly 64 digits, so shorter or longer text
// gives none.
std::optional<std::vector<std::uint8_t>> snapshot_hex_exact(std::string_view text,
                                                            std::size_t bytes)
{
    if (text.size() != bytes * 2)
        return std::nullopt;
    return base::from_hex(text);
}

} // namespace

base::Result<SignedSnapshot> read_signed_snapshot(std::string_view text)
{
    return base::json::read_text<SignedSnapshot>(text);
}

base::Result<SnapshotBody> read_snapshot_body(std::string_view text)
{
    return base::json::read_text<SnapshotBody>(text);
}

std::string write_snapshot_body(const SnapshotBody &body)
{
    return base::json::write_text(body);
}

std::string write_limits(const Limits &limits)
{
    return base::json::write_text(limits);
}

std::string snapshot_canonical_bytes(const SnapshotBody &body)
{
    std::string bytes(kCanonicalTag);
    // Written again from the records, so spacing in the received text does not matter, but a key
    // the reader dropped does.
    bytes += write_snapshot_body(body);
    return bytes;
}

bool ed25519_verify(std::string_view public_key_hex, std::string_view sig_hex,
                    std::string_view message)
{
    const auto key_bytes = snapshot_hex_exact(public_key_hex, 32);
    const auto sig_bytes = snapshot_hex_exact(sig_hex, 64);
    if (!key_bytes || !sig_bytes)
        return false;
    std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, key_bytes->data(), key_bytes->size()));
    if (!key)
        return false;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    // Ed25519 takes no separate digest, hence the null digest type and the single EVP_DigestVerify
    // call over the whole message.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Compared with 1 because OpenSSL may also report failure as a negative number, which would
    // convert to true.
    return EVP_DigestVerify(ctx.get(), sig_bytes->data(), sig_bytes->size(),
                            reinterpret_cast<const unsigned char *>(message.data()), message.size())
           == 1;
}

std::optional<std::string> snapshot_signing_key(std::string_view keys_text, std::string_view kid)
{
    auto parsed = base::json::parse(keys_text);
    if (!parsed || !parsed->is_array())
        return std::nullopt;
    // Only the first key of that id is tried, even when its public key does not read.
    for (const auto &element : parsed->get_array()) {
        const auto *object = element.if_object();
        if (!object)
            continue;
        const auto *element_kid = object->if_contains("kid");
        if (!element_kid || !element_kid->is_string()
            || std::string_view(element_kid->get_string()) != kid)
            continue;
        const auto *public_key = object->if_contains("public_key");
        if (!public_key || !public_key->is_string())
            return std::nullopt;
        // Returns a copy, since the text belongs to `parsed`, which is destroyed on return.
        return std::string(base::trim_white_space(std::string_view(public_key->get_string())));
    }
    return std::nullopt;
}

std::optional<SnapshotBody> verified_snapshot_body(std::string_view snapshot_text,
                                                   std::string_view keys_text,
                                                   const SnapshotExpectation &expected)
{
    auto envelope = read_signed_snapshot(snapshot_text);
    if (!envelope)
        return std::nullopt;
    const auto key = snapshot_signing_key(keys_text, envelope->kid);
    if (!key)
        return std::nullopt;
    if (!ed25519_verify(*key, base::trim_white_space(envelope->sig),
                        snapshot_canonical_bytes(envelope->body)))
        return std::nullopt;
    const SnapshotBody &body = envelope->body;
    // The expiry is exclusive: with expires_at 2000, second 1999 passes and second 2000 does not.
    if (body.device_id != expected.device_id || body.branch_id != expected.branch_id
        || expected.now_unix_seconds >= body.expires_at)
        return std::nullopt;
    return std::move(envelope->body);
}

std::optional<AuthzGrants> grants_from_snapshot_user(const SnapshotBody &body,
                                                     std::string_view user_id)
{
    for (const auto &user : body.users) {
        if (user.user_id != user_id)
            continue;
        // The first matching record decides: an inactive one ends the search, even if the same
        // identifier appears again later.
        if (!user.active)
            return std::nullopt;
        AuthzGrants grants;
        grants.capabilities = cap_set_names(user.eff.caps);
        grants.ask_manager = cap_set_names(user.eff.ask_manager);
        for (const auto &[code, limits] : user.eff.limits) {
            // Limits may carry codes the catalogue does not name; those are left out, because
            // grants are keyed by name.
            const std::string_view name = cap_name(code);
            if (!name.empty())
                grants.limits.insert_or_assign(std::string(name), limits);
        }
        // Taken from the effective set, not from the user's `is_owner`.
        grants.owner = user.eff.owner;
        return grants;
    }
    return std::nullopt;
}

base::Result<AuthzGrants> read_authz_grants(std::string_view text)
{
    return base::json::read_text<AuthzGrants>(text);
}

base::Result<AuthzGrants> authz_grants_from_json(const boost::json::value &value)
{
    return base::json::read_value<AuthzGrants>(value);
}

std::string write_authz_grants(const AuthzGrants &grants)
{
    return base::json::write_text(grants);
}

} // namespace velto::authz
