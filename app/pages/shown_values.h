// Rebuilding a part of a page only when what it shows changed: the page lists the values the
// part shows and rebuilds when the list differs from the one shown.
#pragma once

#include "platform/async_value.h"

#include <QStringList>

#include <optional>

namespace velto::pages {

class ShownValues
{
public:
    // True, and remembers them, when the values differ from those last shown.
    [[nodiscard]] bool changed(const QStringList &values)
    {
        if (m_shown == values)
            return false;
        m_shown = values;
        return true;
    }
    // The part was taken down: the next values are shown whatever they are.
    void forget() { m_shown.reset(); }

private:
    std::optional<QStringList> m_shown;
};

// An answer as a part of a page was made from: the same while it is the same state of its read,
// the value held rather than copied or compared (most answers' rows have no comparison, so
// comparing the states themselves counts every one as new).
template<typename T> struct ShownAnswer
{
    platform::AsyncValue<T> state;
    bool operator==(const ShownAnswer &other) const
    {
        return state.value() == other.state.value() && state.isLoading() == other.state.isLoading()
               && state.isRetrying() == other.state.isRetrying()
               && state.error() == other.state.error();
    }
};

} // namespace velto::pages
