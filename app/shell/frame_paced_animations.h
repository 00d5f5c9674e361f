// Animation frames paced by the window's frames. Qt's own driver ticks every 16 ms from the moment
// the first animation starts, so a page whose build and first paint run past its first tick draws
// an animation frame straight after that first paint, in the same busy stretch of the UI thread:
// a frame nobody sees for its time. This driver ticks every 16 ms too, but a tick that comes less
// than kMinFrameGap after a window frame began waits until a frame's time after it, once.
// Animations read the time, not the ticks, so they keep their length.
#pragma once

#include <QAbstractAnimation>
#include <QBasicTimer>
#include <QElapsedTimer>

#include <chrono>

namespace velto::shell {

inline constexpr std::chrono::microseconds kAnimationInterval{16'000};
// A tick this long after a frame began is on time: the frames a tick itself asks for begin a
// fraction of a millisecond after it.
inline constexpr std::chrono::microseconds kMinFrameGap{12'000};

// How long a due tick waits, given how long ago the last window frame began (negative: none
// yet) and whether this tick has already waited once.
[[nodiscard]] std::chrono::microseconds animationTickWait(std::chrono::microseconds sinceFrame,
                                                          bool waitedOnce);

// The UI thread's animation driver once installed (install()); uninstalled when deleted.
class FramePacedAnimationDriver final : public QAnimationDriver
{
public:
    explicit FramePacedAnimationDriver(QObject *parent = nullptr);

protected:
    void start() override;
    void stop() override;
    void timerEvent(QTimerEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QBasicTimer m_tick;
    QElapsedTimer m_frame; // since the last window frame began
    bool m_waited = false;
};

} // namespace velto::shell
