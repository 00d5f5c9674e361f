// What the page-open and memory benchmarks read from a touring run besides the process's figures
// (real/process_figures.h), printed one line each: the UI thread's busy runs, the time to a
// click's first frame, whether the window has the input focus, and the tour of the route table.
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

// The UI thread's longest busy run since the last time it was said, and how many ran past a
// frame's 16 ms. The watch starts with the first call.
void sayBusy(const char *step);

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
