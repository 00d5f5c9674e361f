// Loading the native library maps it and its two dozen shared libraries and runs their
// initialisers, tens of milliseconds that need nothing of the app. Boot starts that on a side
// thread first thing; the bridge's own load then finds the library already in memory.
#pragma once

#include "bridge_client/bridge_runtime.h"

#include <QFuture>

namespace velto::bridge_client {

// Starts loading the native library on a side thread, looking where the bridge's initialisation
// looks, once per process; the future finishes when the load has been tried. A failure is left for
// the initialisation to find and report.
QFuture<void> preloadNativeLibrary(const BridgeInitOptions &options = {});

// Drops the early load's hold on the library once the bridge has loaded it (or failed to), so a
// library the bridge refused is unloaded as before. The next preload loads afresh.
void releaseNativePreload();

} // namespace velto::bridge_client
