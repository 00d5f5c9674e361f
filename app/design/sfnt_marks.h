#pragma once
// The bundled faces lack the direction marks and isolates the app's text puts around figures and
// names (LRM, RLM, ALM, LRI, RLI, FSI, PDI). Qt 6.4 looks a face up for each of them in the
// system's font configuration the first time a font meets one, in every size and weight, which a
// page's first text waits for. The build maps them to the face's invisible glyph instead (Qt Core
// only; the unpacking step runs it).

#include <QByteArray>

namespace velto::design {

// The characters mapped.
inline constexpr char16_t kDirectionMarks[]
    = {0x061C, 0x200E, 0x200F, 0x2066, 0x2067, 0x2068, 0x2069};

// The plain TrueType font with every direction mark its character map lacks mapped, in each
// format 4 subtable, to its first empty glyph of no advance; the font as it is when it maps them
// all already, has no such glyph or no format 4 subtable. Empty when the font is malformed.
[[nodiscard]] QByteArray sfntWithDirectionMarks(const QByteArray &sfnt);

} // namespace velto::design
