#pragma once
// Loads the bundled font files (IBM Plex Sans Arabic, IBM Plex Mono, Lucide) into the
// application's font database once. Needs a QGuiApplication.

#include <QByteArray>
#include <QString>

namespace velto::design {

// Registers the bundled fonts on first call; later calls do nothing. Answers whether every file
// loaded.
bool ensureVeltoFonts();

// Registers the sans faces and the icon font on first call (what text other than figures in the
// mono face and icons draw); the mono faces wait for ensureVeltoFonts. Answers whether those
// files loaded.
bool ensureVeltoSansFonts();

// Starts loading the system's font configuration on a side thread; needs no application object,
// so it can run beside the application object's start. Registering the fonts later waits for it.
void startPreparingVeltoFonts();

// Registers the sans faces and the icon font on the side thread that loads the configuration,
// once it has; an ensureVeltoSansFonts or ensureVeltoFonts meanwhile waits for it instead of
// registering again. Needs a QGuiApplication.
void loadVeltoFontsInBackground();

// Registers the rest (the mono faces) on a side thread, for after the first screen has painted:
// each registration makes the font database start over, which the first screen's text would
// otherwise wait for. A mono style asked before then registers them on the asking thread. Then
// resolves the mono fonts' Arabic fallback on the application's thread (mono_fallback.h).
void loadRemainingVeltoFontsInBackground();

// Whether the sans faces and the icon font have registered, on whichever thread; never waits.
[[nodiscard]] bool veltoSansFontsRegistered();

// The family name that the Lucide icon font registers.
[[nodiscard]] QString lucideFamily();

} // namespace velto::design
