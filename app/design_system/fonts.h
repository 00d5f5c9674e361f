#pragma once
// Loads the bundled font files (IBM Plex Sans Arabic, IBM Plex Mono, Lucide) into the
// application's font database once. Needs a QGuiApplication.

#include <QString>

namespace velto::design {

// Registers the bundled fonts on first call; later calls do nothing. Answers whether every file
// loaded.
bool ensureVeltoFonts();

// The family name that the Lucide icon font registers.
[[nodiscard]] QString lucideFamily();

} // namespace velto::design
