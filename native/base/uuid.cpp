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
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    return Uuid(bytes);
}

std::optional<Uuid> Uuid::parse(std::string_view text)
{
    if (text.size() == 45 && text.substr(0, 9) == "urn:uuid:")
        text.remove_prefix(9);
    else if (text.size() == 38 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, 36);
    std::string digits;
    if (text.size() == 36) {
        for (std::size_t i = 0; i < 36; ++i) {
            const bool dash_place = i == 8 || i == 13 || i == 18 || i == 23;
            if (dash_place != (text[i] == '-'))
                return std::nullopt;
            if (!dash_place)
                digits.push_back(text[i]);
        }
    } else if (text.size() == 32) {
        digits.assign(text);
    } else {
        return std::nullopt;
    }
    const auto bytes = from_hex(digits);
    if (!bytes)
        return std::nullopt;
    std::array<std::uint8_t, 16> out{};
    std::copy(bytes->begin(), bytes->end(), out.begin());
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
