// At most one frame of a window per frame's time: answers that come one after another each had a
// frame painted in the turn after them, with no wait between, where one frame a little later
// shows them all.
#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>

#include <chrono>

class QWidget;

namespace velto::shell {

// Installed on a top-level window (and owned by it). A frame the window asks for within kFrame of
// its last frame's start is painted once kFrame has passed, with whatever else was asked
// meanwhile; one asked later is painted at once, as before. Only while the turn clock runs (the
// app): tests that turn the loop by hand paint as they ask.
class FramePacer : public QObject
{
public:
    static constexpr std::chrono::milliseconds kFrame{16};
    explicit FramePacer(QWidget *window);

    // Whether a frame is waiting for its time.
    [[nodiscard]] bool framePending() const { return m_due.isActive(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    QWidget *m_window;
    QElapsedTimer m_lastFrame;
    QBasicTimer m_due;
    bool m_painting = false;
};

} // namespace velto::shell
