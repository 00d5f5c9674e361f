/*
 * Remembers the time of the last unanswered write of each kind, changing the state by copying it
 * and setting the copy.
 */
#include "state/data/unknown_writes.h"

namespace velto::state {

const platform::NotifierProvider<UnknownWritesNotifier> unknownWritesProvider{
    "unknownWritesProvider"};

std::optional<std::chrono::system_clock::time_point>
UnknownWrites::recent(const QString &kind, std::chrono::system_clock::time_point now) const
{
    const auto found = byKind.constFind(kind);
    // At exactly one minute the warning is over. A time later than now, as after the clock is set
    // back, gives none either.
    if (found == byKind.constEnd() || now - *found >= kUnknownWriteWarning || *found > now)
        return std::nullopt;
    return *found;
}

void UnknownWritesNotifier::note(const QString &kind, std::chrono::system_clock::time_point at)
{
    UnknownWrites next = state();
    next.byKind.insert(kind, at);
    setState(std::move(next));
}

void UnknownWritesNotifier::settled(const QString &kind, std::chrono::system_clock::time_point at)
{
    const auto found = state().byKind.constFind(kind);
    // If writes were noted at 10:00 and 10:05, settling the 10:00 one finds 10:05 and leaves it.
    if (found == state().byKind.constEnd() || *found != at)
        return;
    UnknownWrites next = state();
    next.byKind.remove(kind);
    setState(std::move(next));
}

} // namespace velto::state
