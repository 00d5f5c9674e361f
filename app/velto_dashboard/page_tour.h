// What the page-open and memory benchmarks read from a touring run, printed one line each: the
// memory after a step, the UI thread's busy runs, the time to a click's first frame, the processor
// time left idle, whether the window has the input focus, and the tour of the route table itself.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QWidget;

namespace velto::app {

// How long the tour lets a page settle: its answers in and its entrance over.
inline constexpr int kTourSettleMs = 2500;

// This process's resident and peak resident memory in KiB after the step's name, then the
// resident memory's anonymous, file-backed and shared parts, read at the same moment.
void sayMemory(const char *step);

// The UI thread's longest busy run since the last time it was said, and how many ran past a
// frame's 16 ms. The watch starts with the first call.
void sayBusy(const char *step);

// Says the processor time the app takes, as a share of one core, over ten seconds left alone;
// then runs `then`.
void sayIdle(const char *step, std::function<void()> then);

// Asks the window system to make `window` the active window with the input focus, as a window
// manager does for a window the user works in.
void activateForTour(QWidget *window);

// Says whether `window` is the one the window system gives the input focus to ("focus 1"), for
// a run to tell it measured a focused window.
void sayFocus(const QWidget *window);

// The tour: the ten pages every earlier tour took, in their order, then every other page of the
// route table (those without a part of their path to fill in), each under its path; or the paths
// VELTO_BENCH_TOUR lists (comma-separated), for a look at a few.
[[nodiscard]] std::vector<std::pair<QByteArray, QString>> tourRoutes();

// Opens each page in turn through `go` and says its longest busy run, its first screen change and
// its memory once it has settled; then runs `finished`. A `go` that cannot open (no app) ends the
// tour there.
void tourPages(std::vector<std::pair<QByteArray, QString>> pages,
               std::function<bool(const QString &path)> go, std::function<void()> finished);

} // namespace velto::app
