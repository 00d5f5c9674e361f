#pragma once
// How many matches the tests' process has asked of the system's font configuration (fontconfig's
// FcFontMatch, which Qt calls to pick a face and its rendering settings).

namespace velto::design::font_test {

[[nodiscard]] int fontMatches();
void resetFontMatches();

} // namespace velto::design::font_test
