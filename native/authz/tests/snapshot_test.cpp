/*
 * Tests the path from JSON text to grants: strict reading of the records, the exact text they
 * write back, the catalogue lookups, then verification and grants. body_with_eff wraps an
 * effective set in a one-user body that many of the record tests vary. The VerifiedSnapshot
 * fixture signs such a body through SnapshotSigner, lists the public key after entries that must
 * be passed over, and sets the time one second before expiry. Keys are generated on the run, so no
 * stored signature has to be kept in step with the format.
 */
#include "authz/catalogue.h"
#include "authz/snapshot.h"

#include <gtest/gtest.h>

#include <memory>

#include <openssl/evp.h>

#include "base/crypto_hash.h"

namespace velto::authz {
namespace {

// A minimal body around one user's effective set.
std::string body_with_eff(std::string_view eff)
{
    // The fixture further down expects device "d", branch "b" and expiry 2000, so these values
    // must change together with it.
    return std::string(
               R"({"v":1,"spec_version":2,"org_id":"o","branch_id":"b","device_id":"d",)"
               R"("org_epoch":3,"issued_at":10,"expires_at":2000,"policy":{},"users":[)"
               R"({"user_id":"u1","name":"N","legacy_role":"teller","is_owner":false,"active":true,"eff":)")
           + std::string(eff) + "}]}";
}

TEST(AuthzSnapshotRecords, LimitsWriteBackOnlyWhatIsPresent)
{
    // Each pair is an input and the text written back. A false `own` and null bounds vanish,
    // unknown keys are dropped, and fields come out in record order. The last input is the array
    // form, read by position: 1 is max_amount, null leaves max_percent unset, 3 is max_value, and
    // the missing tail keeps its defaults.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"{}", "{}"},
        {R"({"own":false})", "{}"},
        {R"({"max_amount":null})", "{}"},
        {R"({"own":true,"max_age_minutes":5,"max_amount":-7,"x":{"y":[1]}})",
         R"({"max_amount":-7,"max_age_minutes":5,"own":true})"},
        {"[1,null,3]", R"({"max_amount":1,"max_value":3})"},
    };
    for (const auto &[in, out] : cases) {
        auto limits = base::json::read_text<Limits>(in);
        ASSERT_TRUE(limits) << in;
        EXPECT_EQ(write_limits(*limits), out) << in;
    }
    auto empty = base::json::read_text<Limits>("{}");
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, Limits{});
    // Null is accepted for the optional bounds but not for `own`, which is a plain bool.
    EXPECT_FALSE(base::json::read_text<Limits>(R"({"own":null})"));
    EXPECT_FALSE(base::json::read_text<Limits>(R"({"own":true,"own":false})"));
    // The record has five fields, so a sixth element is refused.
    EXPECT_FALSE(base::json::read_text<Limits>("[1,2,3,4,false,6]"));
}

TEST(AuthzSnapshotRecords, CodeKeyedLimitsAreOrderedByNumberAndLaterEntriesWin)
{
    auto body = read_snapshot_body(body_with_eff(
        R"({"caps":[0,0,0,0],"kinds":0,"owner":false,"limits":{"10":{"own":true},"9":{},"9":{"max_value":4},"65535":{},"0":{}}})"));
    ASSERT_TRUE(body) << body.error().message();
    const auto &limits = body->users.at(0).eff.limits;
    // Five entries go in and four remain, because 9 appears twice. A repeated map key is allowed,
    // unlike a repeated record field.
    ASSERT_EQ(limits.size(), 4U);
    EXPECT_EQ(limits.at(9).max_value, 4);
    const std::string written = write_snapshot_body(*body);
    // Ordered as numbers; ordered as text, "10" would come before "9".
    EXPECT_NE(written.find(R"("limits":{"0":{},"9":{"max_value":4},"10":{"own":true},"65535":{}})"),
              std::string::npos)
        << written;
}

TEST(AuthzSnapshotRecords, LimitsKeysThatAreNotOneIntegerLiteralReject)
{
    // A key must be the plain decimal form of a 16-bit code. 65536 is one past the largest, while
    // "007", "1.0" and "1e2" have a usable value but the wrong spelling.
    for (std::string_view key :
         {"007", "1.0", "1e2", "-1", "-0", "65536", "abc", " 1", "1 ", "", "+1"}) {
        const std::string eff = R"({"caps":[0,0,0,0],"kinds":0,"owner":false,"limits":{")"
                                + std::string(key) + R"(":{}}})";
        EXPECT_FALSE(read_snapshot_body(body_with_eff(eff))) << "key '" << key << "'";
    }
}

TEST(AuthzSnapshotRecords, CapSetsHoldExactlyFourWords)
{
    auto eff_with_caps = [](std::string_view caps) {
        return body_with_eff(R"({"caps":)" + std::string(caps) + R"(,"kinds":0,"owner":false})");
    };
    // Covers the wrong count, a negative word, a fraction and values that are not arrays.
    for (std::string_view bad :
         {"[0,0,0]", "[0,0,0,0,0]", "[0,0,0,-1]", "[0,0,0,1.0]", "{}", "null", "7"})
        EXPECT_FALSE(read_snapshot_body(eff_with_caps(bad))) << bad;

    // Word 0 is 2, so only bit 1 is set: code 1. Word 1 is 1, giving code 64. Word 3 has all bits
    // set, giving codes 192 to 255.
    auto body = read_snapshot_body(eff_with_caps("[2,1,0,18446744073709551615]"));
    ASSERT_TRUE(body) << body.error().message();
    const CapSet &caps = body->users.at(0).eff.caps;
    EXPECT_TRUE(caps.has(1));
    EXPECT_FALSE(caps.has(0));
    EXPECT_TRUE(caps.has(64));
    for (std::uint16_t code = 192; code < 256; ++code)
        EXPECT_TRUE(caps.has(code)) << code;
    EXPECT_FALSE(caps.has(191));
    // 256 / 64 would index a fifth word, so `has` must refuse the code before it looks.
    EXPECT_FALSE(caps.has(256));
    EXPECT_NE(write_snapshot_body(*body).find(R"("caps":[2,1,0,18446744073709551615])"),
              std::string::npos);
}

TEST(AuthzSnapshotRecords, DefaultsAreWrittenInFullAndUnknownKeysDropped)
{
    // The keys arrive in reverse order with unknown ones among them; the output must still follow
    // the record order.
    auto body = read_snapshot_body(
        R"({"zz":{"a":[1,{"b":null}]},"users":[],"policy":{"q":1},"expires_at":5,)"
        R"("issued_at":4,"org_epoch":-3,"device_id":"d","branch_id":"b","org_id":"o",)"
        R"("spec_version":7,"v":1})");
    ASSERT_TRUE(body) << body.error().message();
    // The missing ask_manager is written as four zero words, whereas Limits leaves its defaults
    // out. The signature covers this text, so the difference matters.
    EXPECT_EQ(
        write_snapshot_body(*body),
        R"({"v":1,"spec_version":7,"org_id":"o","branch_id":"b","device_id":"d","org_epoch":-3,)"
        R"("issued_at":4,"expires_at":5,"policy":{"ask_manager":[0,0,0,0]},"users":[]})");

    // 255 is the largest value `kinds` can hold; 256 is refused in the next test.
    auto with_user
        = read_snapshot_body(body_with_eff(R"({"caps":[0,0,0,0],"kinds":255,"owner":true})"));
    ASSERT_TRUE(with_user);
    EXPECT_NE(
        write_snapshot_body(*with_user)
            .find(
                R"("eff":{"caps":[0,0,0,0],"limits":{},"kinds":255,"owner":true,"ask_manager":[0,0,0,0]})"),
        std::string::npos);
}

TEST(AuthzSnapshotRecords, MalformedBodiesReject)
{
    // In order: `kinds` over 8 bits, null for limits and for ask_manager, which may be absent but
    // not null, a missing owner, and a repeated owner.
    const std::string_view effs[] = {
        R"({"caps":[0,0,0,0],"kinds":256,"owner":false})",
        R"({"caps":[0,0,0,0],"kinds":0,"owner":false,"limits":null})",
        R"({"caps":[0,0,0,0],"kinds":0,"owner":false,"ask_manager":null})",
        R"({"caps":[0,0,0,0],"kinds":0})",
        R"({"caps":[0,0,0,0],"kinds":0,"owner":false,"owner":true})",
    };
    for (auto eff : effs)
        EXPECT_FALSE(read_snapshot_body(body_with_eff(eff))) << eff;

    std::string good = body_with_eff(R"({"caps":[0,0,0,0],"kinds":0,"owner":false})");
    // The unchanged text has to read, or the refusals below would prove nothing.
    ASSERT_TRUE(read_snapshot_body(good));
    // Changes the first occurrence in a copy. `from` must occur in the text: otherwise find gives
    // npos and replace throws.
    auto replaced = [&](std::string_view from, std::string_view to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // 4294967296 is 2^32, one past the largest 32-bit value.
    EXPECT_FALSE(read_snapshot_body(replaced(R"("v":1)", R"("v":4294967296)")));
    EXPECT_FALSE(read_snapshot_body(replaced(R"("v":1)", R"("v":-1)")));
    EXPECT_FALSE(read_snapshot_body(replaced(R"("org_epoch":3)", R"("org_epoch":3.5)")));
    // 3e0 equals 3, yet it is refused because it is not written as an integer.
    EXPECT_FALSE(read_snapshot_body(replaced(R"("org_epoch":3)", R"("org_epoch":3e0)")));
    EXPECT_FALSE(read_snapshot_body(replaced(R"("org_id":"o")", R"("org_id":null)")));
    EXPECT_FALSE(read_snapshot_body(replaced(R"("v":1,)", "")));
    EXPECT_FALSE(read_snapshot_body(replaced(R"("v":1,)", R"("v":1,"v":1,)")));
    EXPECT_FALSE(read_snapshot_body(good + " x"));
}

TEST(AuthzSnapshotRecords, ArrayFormReadsLikeTheObjectForm)
{
    const std::string object = body_with_eff(R"({"caps":[2,0,0,0],"kinds":1,"owner":false})");
    // Values stand in record order: the empty object in ninth place is the policy. The user's
    // effective set stops after `owner`, so ask_manager takes its default.
    const std::string array
        = R"([1,2,"o","b","d",3,10,2000,{},[["u1","N","teller",false,true,[[2,0,0,0],{},1,false]]]])";
    auto from_object = read_snapshot_body(object);
    auto from_array = read_snapshot_body(array);
    ASSERT_TRUE(from_object);
    ASSERT_TRUE(from_array) << from_array.error().message();
    EXPECT_EQ(*from_object, *from_array);
    EXPECT_EQ(write_snapshot_body(*from_array), write_snapshot_body(*from_object));

    // Swaps the closing bracket for ",0]", which gives eleven elements for ten fields.
    const std::string eleven = array.substr(0, array.size() - 1) + ",0]";
    EXPECT_FALSE(read_snapshot_body(eleven));
}

TEST(AuthzSnapshotRecords, StringsAreWrittenWithTheShortEscapes)
{
    SnapshotBody body;
    // Covers the characters with short escapes, two control characters without one, 0x7f, and a
    // two-byte UTF-8 letter.
    body.org_id = std::string("a\"\\/\b\t\n\f\r\x01\x1f\x7f") + "\xd9\x85";
    const std::string written = write_snapshot_body(body);
    EXPECT_NE(written.find(R"("org_id":"a\"\\/\b\t\n\f\r\u0001\u001f)"
                           "\x7f\xd9\x85\""),
              std::string::npos)
        << written;
    auto back = read_snapshot_body(written);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->org_id, body.org_id);
}

TEST(AuthzSnapshotRecords, NameKeyedGrantsOrderByBytesAndReject)
{
    // "orders" comes second in the input but sorts first, being a prefix of "orders.void". Its
    // later entry wins, so max_amount is 1.
    auto grants = read_authz_grants(
        R"({"capabilities":["a"],"ask_manager":[],"limits":{"orders.void":{"own":true},"orders":{},"orders":{"max_amount":1}},"owner":true})");
    ASSERT_TRUE(grants) << grants.error().message();
    EXPECT_EQ(
        write_authz_grants(*grants),
        R"({"capabilities":["a"],"ask_manager":[],"limits":{"orders":{"max_amount":1},"orders.void":{"own":true}},"owner":true})");
    EXPECT_FALSE(read_authz_grants(
        R"({"capabilities":[],"ask_manager":[],"limits":{"x":{"max_amount":1.5}},"owner":true})"));
    EXPECT_FALSE(
        read_authz_grants(R"({"capabilities":[],"ask_manager":[],"limits":null,"owner":true})"));
}

TEST(AuthzCatalogue, NamesAndCodes)
{
    // The count is that of the generated rows, so adding or removing a capability changes this
    // number.
    EXPECT_EQ(cap_catalogue_size(), 199U);
    EXPECT_EQ(cap_name(1), "platform.orgs.create");
    EXPECT_EQ(cap_name(253), "reports.bundles");
    EXPECT_EQ(cap_name(0), "");
    EXPECT_EQ(cap_name(158), "");
    EXPECT_EQ(cap_from_name("orders.void"), 64);
    // Only a whole name matches; the front part of "orders.void" is not enough.
    EXPECT_EQ(cap_from_name("orders"), 0);
    CapSet set;
    // Inserted highest first, so that the order of the names below can only come from the
    // catalogue.
    set.insert(253);
    set.insert(1);
    set.insert(158); // no entry: no name
    EXPECT_EQ(cap_set_names(set),
              (std::vector<std::string>{"platform.orgs.create", "reports.bundles"}));
}

// Signs with a fresh Ed25519 key.
class SnapshotSigner
{
public:
    SnapshotSigner()
        : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"))
    {}
    ~SnapshotSigner() { EVP_PKEY_free(key_); }
    // The signer owns a raw key; a copy would free it a second time.
    SnapshotSigner(const SnapshotSigner &) = delete;
    SnapshotSigner &operator=(const SnapshotSigner &) = delete;

    [[nodiscard]] std::string public_hex() const
    {
        // 32 raw bytes give the 64 digits that ed25519_verify requires.
        std::array<std::uint8_t, 32> raw{};
        std::size_t size = raw.size();
        EVP_PKEY_get_raw_public_key(key_, raw.data(), &size);
        return base::to_hex(raw);
    }
    [[nodiscard]] std::string sign_hex(std::string_view message) const
    {
        std::array<std::uint8_t, 64> sig{};
        std::size_t size = sig.size();
        EVP_MD_CTX *ctx = EVP_MD_CTX_new();
        // The digest type is null here as in the verification, and the message is signed in one
        // call.
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_);
        EVP_DigestSign(ctx, sig.data(), &size,
                       reinterpret_cast<const unsigned char *>(message.data()), message.size());
        EVP_MD_CTX_free(ctx);
        return base::to_hex(sig);
    }

private:
    EVP_PKEY *key_;
};

// GoogleTest builds a new fixture for each test, so each one has its own key pair.
class VerifiedSnapshot : public ::testing::Test
{
protected:
    SnapshotSigner signer;
    // Word 0 has all bits set: codes 0 to 63. The limits name code 64, which is "orders.void", and
    // 158, which has no entry. In ask_manager, word 1 is 1, which is code 64 again.
    std::string body_text = body_with_eff(
        R"({"caps":[18446744073709551615,0,0,0],"kinds":0,"owner":true,"limits":{"64":{"own":true,"max_age_minutes":30},"158":{"max_amount":1}},"ask_manager":[0,1,0,0]})");
    std::string keys()
    {
        // For "k1" the search must pass over a number and an object with another id. "k0" has no
        // public key, so choosing it must fail.
        return R"([7,{"kid":"k0"},{"kid":"k1","public_key":")" + signer.public_hex() + R"("}])";
    }
    std::string envelope(std::string_view body, std::string_view kid = "k1")
    {
        auto parsed = read_snapshot_body(body);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function
        // returns a string.
        EXPECT_TRUE(parsed);
        // Signs the rebuilt bytes, while the envelope carries the body as it was passed in.
        const std::string sig = signer.sign_hex(snapshot_canonical_bytes(*parsed));
        return R"({"kid":")" + std::string(kid) + R"(","body":)" + std::string(body) + R"(,"sig":")"
               + sig + "\"}";
    }
    SnapshotExpectation expected{"d", "b", 1999};
};

TEST_F(VerifiedSnapshot, AcceptsTheSignedBodyForThisDeviceBranchAndTime)
{
    const std::string text = envelope(body_text);
    auto body = verified_snapshot_body(text, keys(), expected);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->org_epoch, 3);

    auto grants = grants_from_snapshot_user(*body, "u1");
    ASSERT_TRUE(grants);
    EXPECT_TRUE(grants->owner);
    ASSERT_EQ(grants->capabilities.size(), 63U); // every code 1 to 63 has an entry; 0 never does
    EXPECT_EQ(grants->capabilities.front(), "platform.orgs.create");
    EXPECT_EQ(grants->ask_manager, (std::vector<std::string>{"orders.void"}));
    // Two limits were signed; the one for 158 has no name and is dropped.
    ASSERT_EQ(grants->limits.size(), 1U);
    EXPECT_EQ(grants->limits.at("orders.void").max_age_minutes, 30);
    // User identifiers are compared with case.
    EXPECT_FALSE(grants_from_snapshot_user(*body, "U1"));

    // The array form of the envelope, body first, with surrounding white space; the signature
    // and the key are read trimmed.
    const std::string sig = signer.sign_hex(snapshot_canonical_bytes(*body));
    // The doubled backslash leaves a JSON escape, so the decoded signature starts with a space and
    // ends with a line break.
    EXPECT_TRUE(verified_snapshot_body(" [" + body_text + ",\"k1\",\" " + sig + "\\n\"] ", keys(),
                                       expected));
    // With the id first, the values no longer fit their positions and the envelope is refused.
    EXPECT_FALSE(
        verified_snapshot_body("[\"k1\"," + body_text + ",\"" + sig + "\"]", keys(), expected));
    const std::string spaced_key
        = R"([{"kid":"k1","public_key":" )" + signer.public_hex() + R"(\t"}])";
    EXPECT_TRUE(verified_snapshot_body(text, spaced_key, expected));
}

TEST_F(VerifiedSnapshot, EveryFailureGivesNothing)
{
    const std::string text = envelope(body_text);
    EXPECT_FALSE(verified_snapshot_body(text, "[]", expected));
    EXPECT_FALSE(verified_snapshot_body(text, "{", expected));
    EXPECT_FALSE(verified_snapshot_body(envelope(body_text, "k0"), keys(), expected));
    EXPECT_FALSE(verified_snapshot_body(text + "x", keys(), expected));
    // Each of these three calls changes one expectation only; 2000 is the expiry second itself.
    EXPECT_FALSE(verified_snapshot_body(text, keys(), {"other", "b", 1999}));
    EXPECT_FALSE(verified_snapshot_body(text, keys(), {"d", "other", 1999}));
    EXPECT_FALSE(verified_snapshot_body(text, keys(), {"d", "b", 2000}));

    // White space is not signed: the rebuilt bytes still match.
    std::string spaced = text;
    // 12 is the length of the text being replaced.
    spaced.replace(spaced.find(R"("org_id":"o")"), 12, R"("org_id": "o")");
    EXPECT_TRUE(verified_snapshot_body(spaced, keys(), expected));
    // A body signed as written with a key this reader skips no longer matches its signature.
    std::string extra = body_text;
    // Position 1 is just after the opening brace.
    extra.insert(1, R"("later":1,)");
    const std::string signed_as_written = R"({"kid":"k1","body":)" + extra + R"(,"sig":")"
                                          + signer.sign_hex("velto-authz-snapshot-v1\n" + extra)
                                          + "\"}";
    EXPECT_FALSE(verified_snapshot_body(signed_as_written, keys(), expected));
    // The envelope still reads, so the refusal above comes from the signature and not from the
    // parser.
    EXPECT_TRUE(read_signed_snapshot(signed_as_written));

    // A signature with a non-hex character, or one digit short.
    std::string bad_sig = text;
    // 7 is the length of the searched text, so `at` is the first signature digit.
    const auto at = bad_sig.find(R"("sig":")") + 7;
    bad_sig[at] = 'g';
    EXPECT_FALSE(verified_snapshot_body(bad_sig, keys(), expected));
    std::string short_sig = text;
    // Leaves 127 digits, which the length check refuses before decoding.
    short_sig.erase(at, 1);
    EXPECT_FALSE(verified_snapshot_body(short_sig, keys(), expected));

    SnapshotSigner other;
    // The id matches but the key belongs to another pair.
    const std::string other_keys = R"([{"kid":"k1","public_key":")" + other.public_hex() + R"("}])";
    EXPECT_FALSE(verified_snapshot_body(text, other_keys, expected));
    // Only the first key of the id is tried: a malformed or wrong one hides a good one after it.
    for (const std::string &first :
         {std::string(R"({"kid":"k1","public_key":"zz"})"), std::string(R"({"kid":"k1"})"),
          R"({"kid":"k1","public_key":")" + other.public_hex() + R"("})"})
        EXPECT_FALSE(verified_snapshot_body(
            text, "[" + first + R"(,{"kid":"k1","public_key":")" + signer.public_hex() + R"("}])",
            expected))
            << first;
}

TEST_F(VerifiedSnapshot, InactiveOrMissingUsersGetNoGrants)
{
    std::string inactive = body_text;
    inactive.replace(inactive.find(R"("active":true)"), 13, R"("active":false)");
    // Read without a signature, which is enough here because grants_from_snapshot_user looks only
    // at the records.
    auto body = read_snapshot_body(inactive);
    ASSERT_TRUE(body);
    EXPECT_FALSE(grants_from_snapshot_user(*body, "u1"));
    EXPECT_FALSE(grants_from_snapshot_user(*body, "nobody"));
}

} // namespace
} // namespace velto::authz
