#pragma once
// Loads the bundled font files (IBM Plex Sans Arabic, IBM Plex Mono, Lucide) into the
// application's font database once. Needs a QGuiApplication.

#include <QByteArray>
#include <QString>

namespace velto::design {

// Registers the bundled fonts on first call; later calls do nothing. Answers whether every file
// loaded.
bool ensureVeltoFonts();

// Starts unpacking the bundled fonts on side threads; needs no application object, so it can run
// beside the application object's start. Registering them later takes what it unpacked.
void startUnpackingVeltoFonts();

// Unpacks and registers the bundled fonts on a side thread; an ensureVeltoFonts meanwhile waits
// for it instead of registering again. Needs a QGuiApplication, like ensureVeltoFonts.
void loadVeltoFontsInBackground();

// The plain font (sfnt) a WOFF 1.0 file packs; empty when the file is malformed.
[[nodiscard]] QByteArray sfntFromWoff(const QByteArray &woff);

// The family name that the Lucide icon font registers.
[[nodiscard]] QString lucideFamily();

} // namespace velto::design
