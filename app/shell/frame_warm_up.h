// Painting a frame ahead of its fade: while the fade that brings a signed-in frame in still hides
// all of it, each of its parts gets its first paint, a few per event-loop turn, into a picture
// nobody sees.
#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

namespace velto::shell {

class PageFade;

// Paints the parts (the bars) and then the page's, each whole when nothing inside it has an effect
// of its own, until all are painted or the fade shows the frame. Owned by the frame.
void paintAheadWhileHidden(QWidget *frame, PageFade *fade, std::vector<QPointer<QWidget>> parts,
                           QWidget *page);

} // namespace velto::shell
