// Start-up timing marks: with VELTO_BOOT_TIMES set, each mark prints the milliseconds since the
// process started to standard error, to see where the time to the first paint goes.
#pragma once

namespace velto::app {

void bootMark(const char *what);

} // namespace velto::app
