#pragma once
// The mono faces have no Arabic letters: a figure's Arabic unit or label in a mono style is drawn
// in the sans face, which Qt finds through its font configuration the first time each mono font
// meets one. Resolved here once for the app, on the thread that draws its text (Qt's font cache
// is per thread), and the fonts held so their engines stay in that cache: a page's first figure
// looks nothing up.

#include <QFont>

#include <vector>

namespace velto::design {

// The mono styles' fonts (the type scale's and the kit's derived ones).
[[nodiscard]] std::vector<QFont> monoFallbackFonts();

// Resolves the fallback of the mono fonts not yet resolved, on the calling thread, and holds
// them. Needs the mono faces registered (ensureVeltoFonts).
void resolveMonoFallbacks();

// The same, a font per turn of the calling thread's event loop with the loop waiting between
// two, each when the loop was idle as its turn came. Starts once; later calls do nothing.
void resolveMonoFallbacksInTurns();

// How many fonts are held resolved.
[[nodiscard]] std::size_t resolvedMonoFallbacks();

} // namespace velto::design
