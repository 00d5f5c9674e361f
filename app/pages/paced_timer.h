// Work a page spreads over the event loop's turns: each piece starts a run of its own after the
// loop has rested (taken input, painted a frame), rather than running on in a run already busy
// with the page's earlier pieces, so no one run holds the window past a frame.
#pragma once

#include <chrono>
#include <functional>

class QObject;
class QTimer;

namespace velto::pages {

// The short pause a paced piece waits for: long enough for the loop to wait once.
inline constexpr std::chrono::milliseconds kRestPause{2};

// What one run of the UI thread spends making a list's rows; the rest come in the runs after
// (pages/row_pacer.h, the form host's lines).
inline constexpr std::chrono::milliseconds kRowsBudget{5};

// Runs `then` (on `owner`, and never after it) when `timer` fires after the loop has rested; a
// timer that fires while the loop is still busy is started again, a few times at most, so a loop
// that never rests still gets the work. Outside the app's turn clock (tests, tools) it runs as the
// timer fires.
void pacedOn(QTimer *timer, QObject *owner, std::function<void()> then);

} // namespace velto::pages
