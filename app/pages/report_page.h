// The report page scaffold, beside the list scaffold: the tabs of the route's tab table that the
// user's capabilities and the organisation's modules open, the tab remembered per page, the period
// under the title, an export per tab, a tab read ahead on intent, and the access gate in place of
// the tabs while the user's access is not settled or opens none. The area gives each tab's view and
// export.
#pragma once

#include "pages/read_mark.h"

#include "platform/provider_container.h"
#include "platform/widgets/providers.h"
#include "state/routes/route_tabs.h"
#include "state/routes/table.h"

#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class QVBoxLayout;

namespace velto::state {
class Authz;
struct OrgModulesState;
class DashMemo;
class DashRememberedState;
} // namespace velto::state

namespace velto::kit {
class DashExportButton;
class DashTabStrip;
} // namespace velto::kit

namespace velto::pages {

// A tab's export: its button's name, whether it may export now, and which exports wait for one
// another while a workbook is made (those sharing a queue; empty: the name).
struct ReportExport
{
    QString name;
    bool enabled = true;
    QString queue;
};

// A tab's view. Every tab has one, and it has no empty value: a page whose entries leave a tab of
// its route out does not compile.
class ReportView
{
public:
    template<typename Make>
    requires std::is_invocable_r_v<QWidget *, Make>
    ReportView(Make make) // NOLINT: a view is declared as the function making it
        : m_make(std::move(make))
    {}
    template<typename Unused = void> ReportView()
    {
        static_assert(!std::is_void_v<Unused>,
                      "every tab of the route's tab table needs its entry, and every entry a view");
    }

    [[nodiscard]] QWidget *operator()() const { return m_make(); }

private:
    std::function<QWidget *()> m_make;
};

// One tab of a report, the one declaration of it: its view, the reads it shows, and its export,
// given as the member of the route's entries named as the tab (reportSpec, below).
struct ReportTab
{
    // The tab's handle; reportSpec sets it from the member the entry stands in.
    state::DashTabId id = {};
    ReportView view;
    // The reads whose figures the tab shows: the host reads them ahead on intent and, over the
    // view, says when its figures are older than their last read, with the time and Retry.
    std::function<std::vector<ShownRead>()> reads = {};
    // None: the tab has no export. With one, `run` makes it; a workbook calls `done` once its
    // export ended (a CSV file is given none).
    std::function<std::optional<ReportExport>()> exportNow = {};
    std::function<void(bool excel, std::function<void()> done)> run = {};
    // Controls under the header while the tab shows; none for none.
    std::function<QWidget *()> filters = {};
};

struct ReportSpec
{
    // A path of the table: the tabs and their needs come from its tab table.
    QString path;
    QString titleKey;
    // The line under the title; empty: the period the scope chose.
    QString subtitleKey;
    // The note beside the title when the report does not open for the user.
    QString noAccessKey;
    // The names' stem: "<name>-tabs", "<name>-tab-<tab>", "<name>-access-error",
    // "<name>-restricted".
    QString name;
    QString memoryKey;
    // A capability the whole report needs besides its tabs'; empty: one tab the user may open.
    QString needs;
    // Each tab's entry, in the table's order.
    std::vector<ReportTab> tabs;
    // The header's controls before the tab's export (a refresh), made with each header.
    std::function<std::vector<QWidget *>()> actions;
    // The tabs that do not fit one line go on another instead of past the edge.
    bool wrapTabs = false;
    // What else the page remembers besides its tab, and what else makes it again when it changes.
    std::function<QVariantMap()> rememberMore;
    std::function<void(const state::DashMemo &memo)> restoreMore;
    std::function<QString()> shapeMore;
};

// The spec of the route `Tabs` names (a struct of state/routes/route_tabs.h) with an entry for
// each of its tabs, given by the tab's name:
//
//     using Tabs = state::tabs::ReportsTills;
//     pages::ReportSpec spec = pages::reportSpec<Tabs>({
//         .sessions = {.view = [this] { return new TillSessionsView(m_container); }},
//         .sales = {.view = ..., .reads = ...},
//         .timing = {.view = ...},
//     });
//
// A tab left out, a name the table lacks or the tabs out of the table's order do not compile.
template<typename Tabs>
[[nodiscard]] ReportSpec reportSpec(typename Tabs::template Entries<ReportTab> entries)
{
    ReportSpec spec;
    spec.path = QString::fromLatin1(Tabs::path);
    Tabs::each(std::move(entries), [&spec](const state::DashTabId &id, ReportTab &&tab) {
        tab.id = id;
        spec.tabs.push_back(std::move(tab));
    });
    return spec;
}

// The tabs of the route the user may open: each whose needs he holds one of, or that needs none,
// and whose module the organisation has (none of a module while the modules are not loaded).
[[nodiscard]] std::vector<state::DashRouteTab>
reportTabs(const QString &path, const state::Authz &authz, const state::OrgModulesState &modules);
// The remembered tab when it shows, else the first shown; none when no tab shows.
[[nodiscard]] std::optional<QString> reportActiveTab(const std::vector<state::DashRouteTab> &shown,
                                                     const QString &remembered);

class ReportPage : public QWidget
{
public:
    ReportPage(platform::ProviderContainer &container, ReportSpec spec, QWidget *parent = nullptr);
    ~ReportPage() override;

    // The tab shown; none while no tab shows.
    [[nodiscard]] state::DashTabId shownTab() const;
    // The tab the page remembers, shown or not; none when it remembers none of its tabs.
    [[nodiscard]] state::DashTabId rememberedTab() const;
    [[nodiscard]] kit::DashTabStrip *tabs() const { return m_tabs; }
    [[nodiscard]] kit::DashExportButton *exportButton() const;
    [[nodiscard]] QWidget *tabView() const { return m_view; }
    // The line over the tab's view saying its figures are older than their last read; null for a
    // tab that names no reads.
    [[nodiscard]] ReadMarkLine *readMark() const { return m_readMark; }
    void selectTab(const state::DashTabId &tab);
    void warmTab(const state::DashTabId &tab);
    void runExport(bool excel);
    // Runs a change of what the page remembers besides its tab, then remembers it.
    void remember(const std::function<void()> &change);
    // Makes the page again, as after a change that shapeMore tells.
    void rebuild();

private:
    void apply();
    // The tab strip's and the memory's tabs go by their names.
    void selectNamed(const QString &tab);
    void warmNamed(const QString &tab);
    // The tab's entry; null for a tab the spec does not declare.
    [[nodiscard]] const ReportTab *entry(const QString &tab) const;
    [[nodiscard]] std::optional<ReportExport> exportWay(const QString &tab) const;

    platform::ProviderContainer &m_container;
    ReportSpec m_spec;
    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_outer = nullptr;
    std::unique_ptr<state::DashRememberedState> m_memory;
    QString m_tab;
    QString m_shape;
    QString m_shownTab;
    // The export queues with a workbook being made.
    std::map<QString, bool> m_busy;
    QWidget *m_content = nullptr;
    QWidget *m_view = nullptr;
    QPointer<ReadMarkLine> m_readMark;
    kit::DashTabStrip *m_tabs = nullptr;
    QPointer<kit::DashExportButton> m_export;
};

} // namespace velto::pages
