// The reading place of a settings page whose content is made again (a language switch rebuilds
// its texts): the new content scrolls to where the old one stood.
#pragma once

class QWidget;

namespace velto::kit {
class DashPageScaffold;
} // namespace velto::kit

namespace velto::settings {

// The vertical scroll offset of the page scaffold in `content` (0 without one).
[[nodiscard]] int scrollOffsetOf(const QWidget *content);
// Scrolls `scaffold` to `offset` once it is shown and tall enough for it; a scroll by the user
// before that wins.
void keepScrollOffset(kit::DashPageScaffold *scaffold, int offset);

} // namespace velto::settings
