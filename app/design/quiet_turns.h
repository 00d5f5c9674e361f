#pragma once
// Small warm-up work (a font's fallback, a figure size's glyphs) done a piece a turn, each piece
// only in a turn the loop reached idle: a turn whose timer fires late came after other work (a
// page's build), which the piece would only lengthen, so it is skipped and asked again.

#include <QObject>

#include <functional>

namespace velto::design {

// Runs `step` a turn at a time, `gapMs` after the last, on `owner`'s thread and never after it
// is gone, until `step` says there is nothing left (returns false).
void inQuietTurns(QObject *owner, int gapMs, std::function<bool()> step);

} // namespace velto::design
