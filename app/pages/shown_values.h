// Rebuilding a part of a page only when what it shows changed: the page lists the values the
// part shows and rebuilds when the list differs from the one shown.
#pragma once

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

} // namespace velto::pages
