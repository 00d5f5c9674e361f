// The time a user action takes until the window shows it: the action, then the events it posts
// (layouts, the repaint and the window's flush) handled until the window has painted and nothing
// more comes, so a benchmark stopped at the key event does not leave out the work it caused.
#pragma once

#include <functional>

class QWidget;

namespace velto::bench {

// Milliseconds from `act` until `window` (a top-level widget) has painted what it caused; negative
// when the window painted nothing, during `act` or after it, which a benchmark must treat as a
// failure.
[[nodiscard]] double untilPainted(QWidget *window, const std::function<void()> &act);

} // namespace velto::bench
