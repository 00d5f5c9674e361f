// A tab of a route's tab table (route_tabs.tsv) as a handle: the build makes one constant per row,
// grouped by route (state/routes/route_tabs.h, made like the bridge's function ids), and a page
// names its tabs only through them. A misspelled tab, or a tab of another route given where the
// route's own is asked, does not compile.
//
//     using Tabs = state::tabs::ReportsOperations;
//     page.selectTab(Tabs::items);
//     if (page.shownTab() == Tabs::branches) ...
#pragma once

#include <QLatin1String>

#include <iosfwd>
#include <string_view>

namespace velto::state {

// Any route's tab, or none: what a report page keeps of the tab it shows. Made only from a
// route's handle.
class DashTabId
{
public:
    constexpr DashTabId() = default;

    [[nodiscard]] constexpr bool isNull() const { return m_id == nullptr; }
    // The tab's id in the table: the page's memory, its elements' names and its tab strip.
    [[nodiscard]] QLatin1String name() const { return QLatin1String(m_id ? m_id : ""); }
    [[nodiscard]] QLatin1String route() const { return QLatin1String(m_path ? m_path : ""); }

    friend constexpr bool operator==(const DashTabId &a, const DashTabId &b)
    {
        if (a.isNull() || b.isNull())
            return a.isNull() == b.isNull();
        return std::string_view(a.m_id) == std::string_view(b.m_id)
               && std::string_view(a.m_path) == std::string_view(b.m_path);
    }

protected:
    constexpr DashTabId(const char *path, const char *id)
        : m_path(path)
        , m_id(id)
    {}

private:
    const char *m_path = nullptr;
    const char *m_id = nullptr;
};

// "/reports/operations#items", or "none".
std::ostream &operator<<(std::ostream &out, const DashTabId &tab);

// One tab of the route `Route`, the generated struct naming its tabs; only that struct makes one.
template<typename Route> class DashTabKey : public DashTabId
{
    friend Route;

    constexpr DashTabKey(const char *path, const char *id)
        : DashTabId(path, id)
    {}
};

} // namespace velto::state
