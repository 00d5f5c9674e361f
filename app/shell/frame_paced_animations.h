// Animation frames paced by the window's frames. Qt's own driver ticks every 16 ms from the moment
// the first animation starts, so a page whose build and first paint run past its first tick draws
// an animation frame straight after that first paint, in the same busy stretch of the UI thread:
// a frame nobody sees for its time. This driver ticks every 16 ms too, but a tick that comes less
// than kMinFrameGap after a window frame began waits until a frame's time after it, once.
// Animations read the time, not the ticks, so they keep their length.
// The driver paces the windows' frames too: a frame asked for less than kFrameRest after the
// window's last frame ended waits until then. The requests a frame's own painting leaves behind (a
// widget it first laid out, an entrance taking its picture) went on in frame after frame with no
// pause between, one busy stretch of the thread; held, they join one frame, and input gets in
// before it.
#pragma once

#include <QAbstractAnimation>
#include <QBasicTimer>
#include <QElapsedTimer>

#include <QPointer>

#include <chrono>
#include <vector>

class QWidget;

namespace velto::shell {

inline constexpr std::chrono::microseconds kAnimationInterval{16'000};
// A tick this long after a frame began is on time: the frames a tick itself asks for begin a
// fraction of a millisecond after it.
inline constexpr std::chrono::microseconds kMinFrameGap{12'000};

// How long after a window's frame ended its next frame may begin.
inline constexpr std::chrono::microseconds kFrameRest{4'000};

// How long a window's frame asked for now waits, given how long ago its last frame ended
// (negative: none yet).
[[nodiscard]] std::chrono::microseconds frameRequestWait(std::chrono::microseconds sinceFrameEnd);

// How long a due tick waits, given how long ago the last window frame began (negative: none
// yet) and whether this tick has already waited once.
[[nodiscard]] std::chrono::microseconds animationTickWait(std::chrono::microseconds sinceFrame,
                                                          bool waitedOnce);

// The UI thread's animation driver once installed (install()); uninstalled when deleted.
class FramePacedAnimationDriver final : public QAnimationDriver
{
public:
    explicit FramePacedAnimationDriver(QObject *parent = nullptr);
    ~FramePacedAnimationDriver() override;
    FramePacedAnimationDriver(const FramePacedAnimationDriver &) = delete;
    FramePacedAnimationDriver &operator=(const FramePacedAnimationDriver &) = delete;

    // Whether a frame of `window` is held back by the driver in use now.
    [[nodiscard]] static bool holdsFrameOf(const QObject *window);

protected:
    void start() override;
    void stop() override;
    void timerEvent(QTimerEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paint(QWidget *window, QEvent *request);

    QBasicTimer m_tick;
    QElapsedTimer m_frame; // since the last window frame began
    bool m_waited = false;
    QBasicTimer m_rest;
    QElapsedTimer m_frameEnd;              // since the last window frame ended
    std::vector<QPointer<QWidget>> m_held; // windows whose frame waits for the rest
    bool m_painting = false;
};

} // namespace velto::shell
