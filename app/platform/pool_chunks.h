// A pass over a large input split into chunks shared between the calling thread and the
// application's pool: pool threads that are free take chunks too, and a chunk none took in time is
// done by the caller, so a busy pool costs only the asking. The caller waits for the chunks taken,
// so on the application's own thread the chunks run there in turn: the UI thread never waits on a
// pool thread that another program's work may have stopped.
#pragma once

#include <functional>

namespace velto::platform {

// Runs work(chunk) once for each chunk of 0 to count - 1, each on one thread, and returns when
// all have run; at most `helpers` pool threads join the caller. The first exception a chunk threw
// is rethrown here once every chunk taken has ended.
void runChunksOnPool(int count, int helpers, const std::function<void(int chunk)> &work);

} // namespace velto::platform
