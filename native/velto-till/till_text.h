// Unicode white-space trimming of UTF-8 text, shared by the rules that compare trimmed texts.
// Pure; any thread.
#pragma once

#include <string_view>

namespace velto::till {

// True for the code points with the Unicode White_Space property.
[[nodiscard]] bool is_unicode_space(char32_t code_point);

// The text without Unicode white space at either end. Bytes that do not decode as UTF-8 are
// kept as they are.
[[nodiscard]] std::string_view trim_unicode(std::string_view text);

} // namespace velto::till
