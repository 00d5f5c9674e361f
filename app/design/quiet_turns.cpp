#include "design/quiet_turns.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace velto::design {

namespace {

// How late a turn may come and still count as one the loop was idle for.
constexpr qint64 kIdleSlackNs = 3'000'000;

void next(QPointer<QObject> owner, int gapMs, std::shared_ptr<std::function<bool()>> step)
{
    if (!owner)
        return;
    QElapsedTimer asked;
    asked.start();
    QTimer::singleShot(gapMs, Qt::PreciseTimer, owner.data(), [owner, gapMs, step, asked] {
        const qint64 late = asked.nsecsElapsed() - qint64(gapMs) * 1'000'000;
        if (late <= kIdleSlackNs && !(*step)())
            return;
        next(owner, gapMs, step);
    });
}

} // namespace

void inQuietTurns(QObject *owner, int gapMs, std::function<bool()> step)
{
    next(owner, gapMs, std::make_shared<std::function<bool()>>(std::move(step)));
}

} // namespace velto::design
