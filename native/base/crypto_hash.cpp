/*
 * Computes SHA-256 and HMAC digests, draws random bytes and converts bytes to and from hexadecimal
 * text. CryptoSha256 owns one OpenSSL digest context; sha256 feeds it once, while hmac_sha256 runs
 * two of them, the inner digest going into the outer hash. Nothing is kept between calls.
 */
#include "base/crypto_hash.h"
#include "base/text_utf8.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <memory>

namespace velto::base {

namespace {

struct CryptoDigestFree
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};

// One digest in progress. Call update as often as needed, then finish once: a finalised context
// takes no more data without a new init.
class CryptoSha256
{
public:
    CryptoSha256()
        : context_(EVP_MD_CTX_new())
    {
        EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr);
    }
    void update(const void *data, std::size_t size)
    {
        EVP_DigestUpdate(context_.get(), data, size);
    }
    Sha256Digest finish()
    {
        Sha256Digest out{};
        unsigned int length = 0;
        EVP_DigestFinal_ex(context_.get(), out.data(), &length);
        return out;
    }

private:
    std::unique_ptr<EVP_MD_CTX, CryptoDigestFree> context_;
};

} // namespace

Sha256Digest sha256(std::string_view bytes)
{
    CryptoSha256 hash;
    hash.update(bytes.data(), bytes.size());
    return hash.finish();
}

Sha256Digest hmac_sha256(std::string_view key, std::string_view message)
{
    constexpr std::size_t kBlock = 64;
    std::array<std::uint8_t, kBlock> block{};
    // The key has to fill one 64-byte block. A 65-byte key is replaced by its 32-byte digest, a
    // 64-byte key goes in as it stands, and a shorter one keeps the zeros after it.
    if (key.size() > kBlock) {
        const Sha256Digest hashed = sha256(key);
        std::memcpy(block.data(), hashed.data(), hashed.size());
    } else if (!key.empty()) {
        std::memcpy(block.data(), key.data(), key.size());
    }
    std::array<std::uint8_t, kBlock> pad{};
    for (std::size_t i = 0; i < kBlock; ++i)
        pad[i] = block[i] ^ 0x36;
    CryptoSha256 inner;
    inner.update(pad.data(), pad.size());
    inner.update(message.data(), message.size());
    const Sha256Digest inner_digest = inner.finish();
    for (std::size_t i = 0; i < kBlock; ++i)
        pad[i] = block[i] ^ 0x5c;
    CryptoSha256 outer;
    outer.update(pad.data(), pad.size());
    outer.update(inner_digest.data(), inner_digest.size());
    // The outer hash has already absorbed pad, so both key-derived blocks can be wiped before it
    // finishes. A plain memset could be optimised away here.
    OPENSSL_cleanse(block.data(), block.size());
    OPENSSL_cleanse(pad.data(), pad.size());
    return outer.finish();
}

bool constant_time_equal(std::string_view a, std::string_view b)
{
    // CRYPTO_memcmp takes one size for both sides, so lengths must match first; only the contents
    // are compared in constant time.
    if (a.size() != b.size())
        return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

Result<std::vector<std::uint8_t>> random_bytes(std::size_t count)
{
    std::vector<std::uint8_t> out(count);
    if (count > 0 && RAND_bytes(out.data(), static_cast<int>(count)) != 1)
        return fail(Error::unavailable("cannot read random bytes: the generator failed"));
    return out;
}

std::string to_hex(const std::uint8_t *data, std::size_t size)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(size * 2, '0');
    for (std::size_t i = 0; i < size; ++i) {
        // High nibble first: 0xAF gives 'a', then 'f'.
        out[2 * i] = kDigits[data[i] >> 4];
        out[2 * i + 1] = kDigits[data[i] & 0xF];
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> from_hex(std::string_view text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> out(text.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int high = hex_digit_value(text[2 * i]);
        const int low = hex_digit_value(text[2 * i + 1]);
        // One bad digit discards the whole result. "ff" gives 15 * 16 + 15 = 255.
        if (high < 0 || low < 0)
            return std::nullopt;
        out[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return out;
}

} // namespace velto::base
