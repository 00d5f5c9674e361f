// The signed authorisation snapshot: its body's records read strictly and written in the exact
// compact form the signature covers, the envelope around it, the signature check and the grants
// of one user derived from a verified body. Pure functions; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/json_record.h"

namespace velto::authz {

// Capability codes 0 to 255 as four 64-bit words: code n is bit n % 64 of word n / 64.
struct CapSet
{
    std::array<std::uint64_t, 4> words{};

    [[nodiscard]] bool has(std::uint16_t code) const
    {
        return code < 256 && ((words[code / 64] >> (code % 64)) & 1U) != 0;
    }
    void insert(std::uint16_t code)
    {
        if (code < 256)
            words[code / 64] |= std::uint64_t{1} << (code % 64);
    }
    friend bool operator==(const CapSet &, const CapSet &) = default;
};

// The limits of one grant. The bounds are carried, never interpreted here.
struct Limits
{
    std::optional<std::int64_t> max_amount;
    std::optional<std::int64_t> max_percent;
    std::optional<std::int64_t> max_value;
    std::optional<std::int64_t> max_age_minutes;
    bool own = false;
    friend bool operator==(const Limits &, const Limits &) = default;
};

struct EffectiveSet
{
    CapSet caps;
    std::map<std::uint16_t, Limits> limits; // by capability code, kept even without a name
    std::uint8_t kinds = 0;
    bool owner = false;
    CapSet ask_manager;
    friend bool operator==(const EffectiveSet &, const EffectiveSet &) = default;
};

struct SnapshotUser
{
    std::string user_id;
    std::string name;
    std::string legacy_role;
    bool is_owner = false;
    bool active = false;
    EffectiveSet eff;
    friend bool operator==(const SnapshotUser &, const SnapshotUser &) = default;
};

struct OrgPolicy
{
    CapSet ask_manager;
    friend bool operator==(const OrgPolicy &, const OrgPolicy &) = default;
};

struct SnapshotBody
{
    std::uint32_t v = 0;
    std::uint32_t spec_version = 0;
    std::string org_id;
    std::string branch_id;
    std::string device_id;
    std::int64_t org_epoch = 0;
    std::int64_t issued_at = 0;
    std::int64_t expires_at = 0;
    OrgPolicy policy;
    std::vector<SnapshotUser> users;
    friend bool operator==(const SnapshotBody &, const SnapshotBody &) = default;
};

// The envelope stored under "authz:snapshot".
struct SignedSnapshot
{
    SnapshotBody body;
    std::string kid;
    std::string sig; // 128 hexadecimal digits, white space around them allowed
};

// The signed-in user's grants as the session keeps them ("authz" of the stored session).
struct AuthzGrants
{
    std::vector<std::string> capabilities;
    std::vector<std::string> ask_manager;
    std::map<std::string, Limits> limits; // by capability name, ordered by the names' bytes
    bool owner = false;
    friend bool operator==(const AuthzGrants &, const AuthzGrants &) = default;
};

// The envelope and its body in one pass; any refusal of the body refuses the whole text.
[[nodiscard]] base::Result<SignedSnapshot> read_signed_snapshot(std::string_view text);
[[nodiscard]] base::Result<SnapshotBody> read_snapshot_body(std::string_view text);
// The compact serialised form of the body, rebuilt from the records.
[[nodiscard]] std::string write_snapshot_body(const SnapshotBody &body);
[[nodiscard]] std::string write_limits(const Limits &limits);
// The bytes the signature covers: the tag line, then the compact body.
[[nodiscard]] std::string snapshot_canonical_bytes(const SnapshotBody &body);

// True only when `public_key_hex` (64 hex digits) and `sig_hex` (128 hex digits) decode and the
// Ed25519 signature over `message` verifies.
[[nodiscard]] bool ed25519_verify(std::string_view public_key_hex, std::string_view sig_hex,
                                  std::string_view message);

// The public key of the first element of the "authz:keys" array whose `kid` matches; elements
// of other shapes are passed over. None for unreadable text or no match.
[[nodiscard]] std::optional<std::string> snapshot_signing_key(std::string_view keys_text,
                                                              std::string_view kid);

// What a verified snapshot is checked against.
struct SnapshotExpectation
{
    std::string_view device_id;
    std::string_view branch_id;
    std::int64_t now_unix_seconds = 0;
};

// The body of the stored envelope when it reads, its key is listed, its signature verifies and
// it was issued for this device and branch and has not expired; otherwise none, silently.
[[nodiscard]] std::optional<SnapshotBody>
verified_snapshot_body(std::string_view snapshot_text, std::string_view keys_text,
                       const SnapshotExpectation &expected);

// The grants of the first user with exactly this identifier; none when absent or inactive.
[[nodiscard]] std::optional<AuthzGrants> grants_from_snapshot_user(const SnapshotBody &body,
                                                                   std::string_view user_id);

[[nodiscard]] base::Result<AuthzGrants> read_authz_grants(std::string_view text);
[[nodiscard]] base::Result<AuthzGrants> authz_grants_from_json(const boost::json::value &value);
// Compact text; each limits entry in the serialised form of `Limits`.
[[nodiscard]] std::string write_authz_grants(const AuthzGrants &grants);

} // namespace velto::authz

namespace velto::base::json {

// Exactly four unsigned 64-bit words, word 0 first.
template<> struct Codec<velto::authz::CapSet>
{
    static constexpr std::string_view expecting = "an array of length 4";
    template<class Src> static void read(Src &src, velto::authz::CapSet &out)
    {
        Codec<std::array<std::uint64_t, 4>>::read(src, out.words);
    }
    static void write(Writer &w, const velto::authz::CapSet &v)
    {
        Codec<std::array<std::uint64_t, 4>>::write(w, v.words);
    }
};

template<> struct Record<velto::authz::Limits>
{
    using L = velto::authz::Limits;
    static constexpr std::string_view name = "Limits";
    static constexpr auto fields
        = std::make_tuple(field("max_amount", &L::max_amount, Skip::IfAbsent),
                          field("max_percent", &L::max_percent, Skip::IfAbsent),
                          field("max_value", &L::max_value, Skip::IfAbsent),
                          field("max_age_minutes", &L::max_age_minutes, Skip::IfAbsent),
                          field("own", &L::own, Skip::IfDefault));
};

template<> struct Record<velto::authz::EffectiveSet>
{
    using E = velto::authz::EffectiveSet;
    static constexpr std::string_view name = "EffectiveSet";
    static constexpr auto fields = std::make_tuple(
        required("caps", &E::caps), field("limits", &E::limits), required("kinds", &E::kinds),
        required("owner", &E::owner), field("ask_manager", &E::ask_manager));
};

template<> struct Record<velto::authz::SnapshotUser>
{
    using U = velto::authz::SnapshotUser;
    static constexpr std::string_view name = "SnapshotUser";
    static constexpr auto fields = std::make_tuple(
        required("user_id", &U::user_id), required("name", &U::name),
        required("legacy_role", &U::legacy_role), required("is_owner", &U::is_owner),
        required("active", &U::active), required("eff", &U::eff));
};

template<> struct Record<velto::authz::OrgPolicy>
{
    using P = velto::authz::OrgPolicy;
    static constexpr std::string_view name = "OrgPolicy";
    static constexpr auto fields = std::make_tuple(field("ask_manager", &P::ask_manager));
};

template<> struct Record<velto::authz::SnapshotBody>
{
    using B = velto::authz::SnapshotBody;
    static constexpr std::string_view name = "SnapshotBody";
    static constexpr auto fields = std::make_tuple(
        required("v", &B::v), required("spec_version", &B::spec_version),
        required("org_id", &B::org_id), required("branch_id", &B::branch_id),
        required("device_id", &B::device_id), required("org_epoch", &B::org_epoch),
        required("issued_at", &B::issued_at), required("expires_at", &B::expires_at),
        required("policy", &B::policy), required("users", &B::users));
};

template<> struct Record<velto::authz::SignedSnapshot>
{
    using S = velto::authz::SignedSnapshot;
    static constexpr std::string_view name = "SignedSnapshot";
    static constexpr auto fields = std::make_tuple(
        required("body", &S::body), required("kid", &S::kid), required("sig", &S::sig));
};

template<> struct Record<velto::authz::AuthzGrants>
{
    using G = velto::authz::AuthzGrants;
    static constexpr std::string_view name = "AuthzGrants";
    static constexpr auto fields = std::make_tuple(
        required("capabilities", &G::capabilities), field("ask_manager", &G::ask_manager),
        field("limits", &G::limits), field("owner", &G::owner));
};

} // namespace velto::base::json
