#include "common/painted.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

namespace velto::bench {

namespace {

// A top-level widget paints and flushes its backing store when its update request is handled.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *window)
        : m_window(window)
    {
        window->installEventFilter(this);
    }
    ~PaintWatch() override { m_window->removeEventFilter(this); }
    PaintWatch(const PaintWatch &) = delete;
    PaintWatch &operator=(const PaintWatch &) = delete;
    int requests = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::UpdateRequest)
            ++requests;
        return false;
    }

private:
    QWidget *m_window;
};

} // namespace

double untilPainted(QWidget *window, const std::function<void()> &act)
{
    PaintWatch watch(window);
    QElapsedTimer timer;
    timer.start();
    act();
    // A pass that paints is followed by one more, in case what it handled asked for another frame.
    constexpr int kPasses = 64;
    bool painted = false;
    for (int pass = 0; pass < kPasses; ++pass) {
        const int before = watch.requests;
        QApplication::processEvents();
        if (watch.requests == before && painted)
            return double(timer.nsecsElapsed()) / 1e6;
        painted = painted || watch.requests > before;
    }
    return painted ? double(timer.nsecsElapsed()) / 1e6 : -1.0;
}

} // namespace velto::bench
