#pragma once
// The app's font set: the type scale's fonts, each shaped once over the characters the bundled
// faces leave to another face (the direction marks and isolates around figures and names, Arabic
// letters in a mono style), then kept for the app's life. Qt's font engines, the fallback it
// looks up for those characters and its font cache's entries are per font request and per thread;
// shaped here once on the UI thread and held by the set, a page's first text finds them instead
// of asking the system's font configuration again.

#include <QFont>
#include <QStringList>

#include <vector>

namespace velto::design {

// The texts every font of the set is shaped over once.
[[nodiscard]] QStringList fontSetSamples();

// The fonts of the set: every style of the type scale, the sans and the mono faces.
[[nodiscard]] std::vector<QFont> fontSetFonts();

// Shapes the fonts of the set not yet resolved, on the calling thread (the one that draws the
// app's text), and keeps them. Needs every bundled face registered (ensureVeltoFonts).
void resolveFontSet();

// Resolves the set a font per turn of the calling thread's event loop, the loop waiting between
// two, so no turn holds more than one font's first shaping. Starts once; later calls do nothing.
void resolveFontSetInTurns();

// How many fonts the set holds resolved.
[[nodiscard]] std::size_t resolvedFontSetSize();

} // namespace velto::design
