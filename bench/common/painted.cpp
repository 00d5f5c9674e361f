#include "common/painted.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

namespace velto::bench {

namespace {

// What a window still has to do for an action: its layouts (a layout handled posts the next one
// up and the repaint of what it moved) and its update requests (a top-level widget paints and
// flushes its backing store when one is handled).
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *window)
        : m_window(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    PaintWatch(const PaintWatch &) = delete;
    PaintWatch &operator=(const PaintWatch &) = delete;
    int requests = 0;
    int layouts = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::UpdateRequest)
            ++requests;
        else if (event->type() == QEvent::LayoutRequest && watched->isWidgetType()
                 && static_cast<QWidget *>(watched)->window() == m_window)
            ++layouts;
        return false;
    }

private:
    QWidget *m_window;
};

constexpr int kPasses = 64;

// Handles events until a pass finds nothing more for the window to lay out or paint (after a
// first frame, when one is awaited); whether any pass painted.
bool settleWindow(PaintWatch &watch, bool awaitFrame)
{
    bool painted = false;
    for (int pass = 0; pass < kPasses; ++pass) {
        const int requests = watch.requests;
        const int layouts = watch.layouts;
        QApplication::processEvents();
        const bool paintedNow = watch.requests > requests;
        painted = painted || paintedNow;
        if (!paintedNow && watch.layouts == layouts && (painted || !awaitFrame))
            return painted;
    }
    return painted;
}

} // namespace

double untilPainted(QWidget *window, const std::function<void()> &act)
{
    PaintWatch watch(window);
    // What earlier actions left to lay out or paint is theirs, not this one's.
    settleWindow(watch, false);
    QElapsedTimer timer;
    timer.start();
    const int before = watch.requests;
    // An action that waits for what it asked (an answer on a later turn) may paint while it waits.
    act();
    const bool paintedInAct = watch.requests > before;
    // A pass that lays out or paints is followed by one more, in case what it handled asked for
    // another layout or frame: a layout moving a widget after the frame is part of the action.
    const bool painted = settleWindow(watch, false) || paintedInAct;
    return painted ? double(timer.nsecsElapsed()) / 1e6 : -1.0;
}

} // namespace velto::bench
