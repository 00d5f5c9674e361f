/*
 * Makes, reads and writes UUIDs held as sixteen bytes in text order. Parsing strips a URN prefix
 * or braces, then turns digit pairs into bytes through a lookup table built at compile time. The
 * writers build on one another: the plain digits are cut into hyphenated groups, which the braced
 * and URN forms then wrap.
 */
#include "base/uuid.h"

#include "base/crypto_hash.h"

namespace velto::base {

Result<Uuid> Uuid::new_v4()
{
    auto random = random_bytes(16);
    if (!random)
        return fail(random.error().wrap("cannot make a UUID"));
    std::array<std::uint8_t, 16> bytes{};
    std::copy(random->begin(), random->end(), bytes.begin());
    // The high four bits become the version, 4, and the top two bits of byte 8 become the variant,
    // binary 10: 0xAB turns into 0x4B here, and 0xFF into 0xBF below.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    return Uuid(bytes);
}

namespace {

constexpr std::array<std::int8_t, 256> kUuidNibbles = [] {
    std::array<std::int8_t, 256> table{};
    table.fill(-1);
    for (int c = '0'; c <= '9'; ++c)
        table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c)
        table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'A' + 10);
    return table;
}();

// The byte from two hex digits, or -1.
int uuid_byte(const char *two)
{
    // The cast matters where char is signed: a byte above 127 would otherwise become a negative
    // index.
    const int high = kUuidNibbles[static_cast<unsigned char>(two[0])];
    const int low = kUuidNibbles[static_cast<unsigned char>(two[1])];
    // Since -1 has every bit set, one bad digit makes the combined value negative. "4b" gives 4 <<
    // 4 | 11 = 75.
    return (high | low) < 0 ? -1 : high << 4 | low;
}

} // namespace

// Without allocating: ids are read by the thousand from every till answer.
std::optional<Uuid> Uuid::parse(std::string_view text)
{
    // The lengths are 9 + 36 and 36 + 2, so a prefix or braces around the unhyphenated form is
    // refused. The prefix must be in lower case.
    if (text.size() == 45 && text.substr(0, 9) == "urn:uuid:")
        text.remove_prefix(9);
    else if (text.size() == 38 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, 36);
    // Where each byte's two digits start, in the hyphenated and the plain form.
    static constexpr std::array<std::uint8_t, 16> kHyphenated{0,  2,  4,  6,  9,  11, 14, 16,
                                                              19, 21, 24, 26, 28, 30, 32, 34};
    const bool hyphenated = text.size() == 36;
    if (hyphenated) {
        // The offset table steps over these four positions, so a wrong character there would
        // otherwise go unnoticed.
        if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
            return std::nullopt;
    } else if (text.size() != 32) {
        return std::nullopt;
    }
    std::array<std::uint8_t, 16> out{};
    for (std::size_t i = 0; i < 16; ++i) {
        const int value = uuid_byte(text.data() + (hyphenated ? kHyphenated[i] : 2 * i));
        if (value < 0)
            return std::nullopt;
        out[i] = static_cast<std::uint8_t>(value);
    }
    return Uuid(out);
}

std::string Uuid::simple() const
{
    return to_hex(bytes_);
}

std::string Uuid::hyphenated() const
{
    const std::string s = simple();
    return s.substr(0, 8) + "-" + s.substr(8, 4) + "-" + s.substr(12, 4) + "-" + s.substr(16, 4)
           + "-" + s.substr(20);
}

std::string Uuid::braced() const
{
    return "{" + hyphenated() + "}";
}

std::string Uuid::urn() const
{
    return "urn:uuid:" + hyphenated();
}

} // namespace velto::base
