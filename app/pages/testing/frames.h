// A window's frame requests as a test sees them: counted, or eaten as by a window that draws no
// frame (minimised, covered), while the watch stands. Installed after the page was shown, it sees
// each request before a page's own watch on the window does.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace velto::pages::testing {

class FrameWatch : public QObject
{
public:
    FrameWatch(QWidget *window, bool eat)
        : m_window(window)
        , m_eat(eat)
    {
        window->installEventFilter(this);
    }
    ~FrameWatch() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
    }
    FrameWatch(const FrameWatch &) = delete;
    FrameWatch &operator=(const FrameWatch &) = delete;

    [[nodiscard]] int frames() const { return m_frames; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window || event->type() != QEvent::UpdateRequest)
            return false;
        ++m_frames;
        return m_eat;
    }

private:
    QPointer<QWidget> m_window;
    bool m_eat;
    int m_frames = 0;
};

} // namespace velto::pages::testing
