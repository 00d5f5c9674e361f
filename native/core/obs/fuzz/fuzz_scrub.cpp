// libFuzzer target of the telemetry scrubber: whatever the text, no e-mail token and no run of
// seven digits survives, the result is valid UTF-8, and a second pass changes nothing.
#include "core/obs/scrub.h"

#include "base/text_utf8.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Seven digits in a row, ASCII or Arabic-Indic (U+0660 to U+0669, two bytes each).
bool has_seven_digits(const std::string &text)
{
    int run = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        bool digit = false;
        std::size_t length = 1;
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == 0xD9 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            digit = next >= 0xA0 && next <= 0xA9;
            length = digit ? 2 : 1;
        }
        run = digit ? run + 1 : 0;
        if (run >= 7)
            return true;
        i += length;
    }
    return false;
}

// A token of printable ASCII holding "@" and ".". Every other byte ends a token, so a token
// here is never longer than the scrubber's own (cut at Unicode white space only).
bool has_mail_token(const std::string &text)
{
    bool at_sign = false;
    bool dot = false;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f) {
            at_sign = dot = false;
            continue;
        }
        at_sign = at_sign || c == '@';
        dot = dot || c == '.';
        if (at_sign && dot)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    const auto scrubbed = velto::core::obs_scrub_text(input);
    const std::string &out = scrubbed ? *scrubbed : input;
    if (!velto::base::is_valid_utf8(out) || has_seven_digits(out) || has_mail_token(out)
        || velto::core::obs_scrub_text(out))
        std::abort();
    return 0;
}
