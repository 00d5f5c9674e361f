/*
 * Builds a report's page from its spec: the route table's tabs are filtered by access and modules,
 * one becomes active, and the header, tab strip, export button and view are made for it. The
 * watcher, tab selection, memory restores and rebuild() all end in apply(), which makes the
 * content anew when a string describing its inputs has changed. m_tab is the tab asked for and
 * remembered, m_shownTab the one on screen; they differ when the remembered tab is not open to the
 * user. Running exports are kept by queue in m_busy, apart from the widgets, so they survive a
 * rebuild.
 */
#include "pages/report_page.h"

#include "kit/buttons.h"
#include "kit/page.h"
#include "kit/tabs.h"
#include "platform/future.h"
#include "shell/access_panels.h"
#include "state/authz/state.h"
#include "state/format/period_range.h"
#include "state/i18n/providers.h"
#include "state/memory/remembered_state.h"
#include "state/modules/state.h"
#include "state/scope/period_picker.h"
#include "state/scope/state.h"

#include <QVBoxLayout>

#include <algorithm>

namespace velto::pages {

namespace {

// The tabs the user's capabilities open, whatever the organisation's modules.
std::vector<state::DashRouteTab> tabsOfAccess(const QString &path, const state::Authz &authz)
{
    std::vector<state::DashRouteTab> shown;
    for (const state::DashRouteTab &tab : state::dashRouteInfo(path).tabs)
        if (tab.needs.empty() || authz.canAny(tab.needs))
            shown.push_back(tab);
    return shown;
}

// Looks at the table's full list, not at the tabs the user may open, so the answer depends on the
// path alone and not on access rights.
bool tabsNeedModules(const QString &path)
{
    const auto &tabs = state::dashRouteInfo(path).tabs;
    return std::any_of(tabs.begin(), tabs.end(),
                       [](const state::DashRouteTab &tab) { return tab.module.has_value(); });
}

} // namespace

std::vector<state::DashRouteTab> reportTabs(const QString &path, const state::Authz &authz,
                                            const state::OrgModulesState &modules)
{
    std::vector<state::DashRouteTab> shown;
    // The list is a copy that lives as long as the loop, so its tabs can be moved out. A tab with
    // a module stays out until the modules have loaded: with a plain tab a and a module tab b, the
    // result is a at first, then a and b once b's module is known to be there.
    for (state::DashRouteTab &tab : tabsOfAccess(path, authz))
        if (!tab.module || (modules.loaded && modules.has(*tab.module)))
            shown.push_back(std::move(tab));
    return shown;
}

std::optional<QString> reportActiveTab(const std::vector<state::DashRouteTab> &shown,
                                       const QString &remembered)
{
    if (shown.empty())
        return std::nullopt;
    // A remembered tab that is not shown falls back to the first one, and the caller's remembered
    // value is left as it is. With a and b shown, remembering b gives b and remembering c gives a.
    for (const state::DashRouteTab &tab : shown)
        if (tab.id == remembered)
            return tab.id;
    return shown.front().id;
}

ReportPage::ReportPage(platform::ProviderContainer &container, ReportSpec spec, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_spec(std::move(spec))
    , m_watcher(this, container, [this] { apply(); })
{
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_memory = std::make_unique<state::DashRememberedState>(
        container, state::DashRememberedState::Page{
                       m_spec.memoryKey,
                       [this] {
                           QVariantMap values
                               = m_spec.rememberMore ? m_spec.rememberMore() : QVariantMap();
                           // Inserted after the page's extra values, so the tab on record is m_tab
                           // even if rememberMore used the same key.
                           values.insert(QStringLiteral("tab"), m_tab);
                           return values;
                       },
                       [this](const state::DashMemo &memo) {
                           m_tab = memo.get<QString>(QStringLiteral("tab")).value_or(QString());
                           // Nothing remembered: the table's first tab, shown when the user may
                           // open it.
                           const auto &tabs = state::dashRouteInfo(m_spec.path).tabs;
                           if (m_tab.isEmpty() && !tabs.empty())
                               m_tab = tabs.front().id;
                           if (m_spec.restoreMore)
                               m_spec.restoreMore(memo);
                           // A built shape contains separators and so is never empty; clearing the
                           // stored one makes the next apply() rebuild, even when restoreMore
                           // changed something the shape does not show.
                           m_shape.clear();
                           // The first restore runs inside the constructor, before the watcher is
                           // there.
                           if (m_memory)
                               apply();
                       }});
    // m_memory is still null while its constructor runs, so a restore made there sets the tab
    // without building. This call makes the first content.
    apply();
}

ReportPage::~ReportPage() = default;

kit::DashExportButton *ReportPage::exportButton() const
{
    return m_export;
}

state::DashTabId ReportPage::shownTab() const
{
    // Gives a null id when no tab is on screen, and also when the table's tab has no entry in the
    // spec.
    const ReportTab *shown = m_shownTab.isEmpty() ? nullptr : entry(m_shownTab);
    return shown ? shown->id : state::DashTabId();
}

state::DashTabId ReportPage::rememberedTab() const
{
    const ReportTab *remembered = entry(m_tab);
    return remembered ? remembered->id : state::DashTabId();
}

void ReportPage::selectTab(const state::DashTabId &tab)
{
    if (!tab.isNull())
        selectNamed(tab.name());
}

void ReportPage::warmTab(const state::DashTabId &tab)
{
    if (!tab.isNull())
        warmNamed(tab.name());
}

void ReportPage::selectNamed(const QString &tab)
{
    // Compared with the remembered tab, not the shown one. If c is remembered but a is shown in
    // its place, choosing a still records a; the shape stays the same, so nothing is rebuilt.
    if (tab == m_tab)
        return;
    m_memory->setState([&] { m_tab = tab; });
    apply();
}

const ReportTab *ReportPage::entry(const QString &tab) const
{
    // The pointer leads into m_spec.tabs and holds only while that vector is unchanged. Callers
    // must expect null, as the route table may name a tab the spec does not declare.
    for (const ReportTab &each : m_spec.tabs)
        if (each.id.name() == tab)
            return &each;
    return nullptr;
}

std::optional<ReportExport> ReportPage::exportWay(const QString &tab) const
{
    const ReportTab *declared = entry(tab);
    // Both functions are required here, which lets runExport() call run without a check of its
    // own. exportNow is asked on each call, so the enabled state is the current one.
    if (!declared || !declared->exportNow || !declared->run)
        return std::nullopt;
    return declared->exportNow();
}

void ReportPage::warmNamed(const QString &tab)
{
    if (const ReportTab *declared = entry(tab); declared && declared->reads)
        for (const ShownRead &read : declared->reads())
            read.warm(m_container);
}

void ReportPage::remember(const std::function<void()> &change)
{
    // Does not call apply() itself; a change that must show in the content needs rebuild() as
    // well.
    m_memory->setState(change);
}

void ReportPage::rebuild()
{
    m_shape.clear();
    apply();
}

void ReportPage::runExport(bool excel)
{
    const std::optional<ReportExport> way = exportWay(m_shownTab);
    if (!way || !way->enabled)
        return;
    const ReportTab *declared = entry(m_shownTab);
    // This kind of export passes an empty callback and is not tracked in m_busy, so it neither
    // shows loading nor waits for a running one.
    if (!excel) {
        declared->run(false, {});
        return;
    }
    // Without a queue the export's name serves as one. Tabs that name the same queue share a busy
    // flag, so a run started on one holds back the other.
    const QString queue = way->queue.isEmpty() ? way->name : way->queue;
    if (m_busy[queue])
        return;
    // Set before run is called, so a run that finishes at once clears the flag afterwards instead
    // of leaving it stuck.
    m_busy[queue] = true;
    if (m_export)
        m_export->setLoading(true);
    // The export may finish after the page is gone; the QPointer is null by then and the callback
    // does nothing.
    QPointer<ReportPage> self(this);
    declared->run(true, [self, queue] {
        if (!self)
            return;
        self->m_busy[queue] = false;
        // The user may have changed tabs meanwhile, and the button now belongs to the shown tab.
        // If a run of queue q1 ends while a tab of queue q2 is shown, q1 is freed but the button
        // keeps its state.
        const std::optional<ReportExport> shown = self->exportWay(self->m_shownTab);
        const bool same = shown && (shown->queue.isEmpty() ? shown->name : shown->queue) == queue;
        if (self->m_export && same)
            self->m_export->setLoading(false);
    });
}

void ReportPage::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    // Only a report with a tab of a module reads the organisation's modules.
    const state::OrgModulesState modules = tabsNeedModules(m_spec.path)
                                               ? m_watcher.watch(state::orgModulesProvider)
                                               : state::OrgModulesState{{}, true, nullptr};
    const std::vector<state::DashRouteTab> shown = reportTabs(m_spec.path, authz, modules);
    const bool opens = m_spec.needs.isEmpty() || authz.can(m_spec.needs);
    const std::optional<QString> active
        = authz.loaded() && opens ? reportActiveTab(shown, m_tab) : std::nullopt;
    // Tabs the user may open that the organisation's modules hold back (or while they load): the
    // page without tabs, not the access gate.
    const bool heldBack
        = authz.loaded() && opens && !active && !tabsOfAccess(m_spec.path, authz).empty();
    QStringList ids;
    for (const state::DashRouteTab &tab : shown)
        ids << tab.id;
    // Whatever the content is built from has to appear here, or a change to it leaves the old
    // content standing; shapeMore is where a report adds its own part. Loaded rights, no failure,
    // nothing held back, tabs a and b with b active begin as "en|100|a,b|b|".
    const QString shape
        = t.language() + u'|' + QString::number(authz.loaded()) + QString::number(authz.failed())
          + QString::number(heldBack) + u'|' + ids.join(u',') + u'|' + active.value_or(QString())
          + u'|' + state::presetLabelKey(scope.preset) + u'|' + scope.orgId.value_or(QString())
          + u'|' + (m_spec.shapeMore ? m_spec.shapeMore() : QString());
    // Returning here keeps the view, with whatever state its widgets hold, through notifications
    // that change nothing in the shape.
    if (shape == m_shape)
        return;
    m_shape = shape;
    // Deleting the content deletes its child widgets too, so the pointers to the view, mark, strip
    // and button are reset before any of the returns below.
    delete m_content;
    m_content = nullptr;
    m_view = nullptr;
    m_readMark = nullptr;
    m_tabs = nullptr;
    m_export = nullptr;
    m_shownTab.clear();

    if (!authz.loaded()) {
        if (authz.failed()) {
            // The retry captures the container rather than the page, so it does not depend on this
            // page still being there.
            m_content = shell::createAuthzLoadError(
                authz, t,
                [c = &m_container] {
                    platform::runDetached(c->notifier(state::authzProvider).refresh(),
                                          "refresh the access rights");
                },
                this);
            m_content->setObjectName(m_spec.name + QStringLiteral("-access-error"));
        } else {
            // Rights still loading: a blank widget, so neither tabs nor the restricted page show
            // before the answer is known.
            m_content = new QWidget(this);
        }
        m_outer->addWidget(m_content);
        return;
    }
    // The subtitle is the period's label, with its icon, unless the spec names a text of its own.
    const QString subtitle = m_spec.subtitleKey.isEmpty() ? state::presetLabel(t, scope.preset)
                                                          : t(m_spec.subtitleKey);
    const QString subtitleIcon
        = m_spec.subtitleKey.isEmpty() ? QStringLiteral("calendar-range") : QString();
    if (heldBack) {
        kit::DashPageHeaderSpec header;
        header.title = t(m_spec.titleKey);
        header.subtitle = subtitle;
        header.subtitleIcon = subtitleIcon;
        auto *empty = new QWidget;
        empty->setObjectName(m_spec.name + QStringLiteral("-no-tabs"));
        m_content = new kit::DashPageScaffold(std::move(header), empty, kit::DashPageWidth::Full,
                                              false, this);
        m_outer->addWidget(m_content);
        return;
    }
    // Reached with rights loaded and nothing held back, so either the report's own need is not met
    // or access opens none of its tabs.
    if (!active) {
        m_content = shell::createRestricted(t(m_spec.titleKey), t(m_spec.noAccessKey), t, this);
        m_content->setObjectName(m_spec.name + QStringLiteral("-restricted"));
        m_outer->addWidget(m_content);
        return;
    }
    const QString tab = *active;
    m_shownTab = tab;
    m_tabs = new kit::DashTabStrip;
    m_tabs->setObjectName(m_spec.name + QStringLiteral("-tabs"));
    m_tabs->setWraps(m_spec.wrapTabs);
    std::vector<kit::DashTab> strip;
    for (const state::DashRouteTab &each : shown)
        strip.push_back({each.id, t(each.labelKey)});
    m_tabs->setTabs(std::move(strip), tab);
    m_tabs->setOnSelect([this](const QVariant &value) { selectNamed(value.toString()); });
    m_tabs->setOnIntent([this](const QVariant &value) { warmNamed(value.toString()); });

    kit::DashPageHeaderSpec header;
    header.title = t(m_spec.titleKey);
    header.subtitle = subtitle;
    header.subtitleIcon = subtitleIcon;
    header.tabs = m_tabs;
    if (m_spec.actions)
        header.actions = m_spec.actions();
    if (const std::optional<ReportExport> way = exportWay(tab)) {
        m_export
            = new kit::DashExportButton([this] { runExport(true); }, [this] { runExport(false); });
        m_export->setObjectName(way->name);
        // The button is new on each build, so its loading state is taken from m_busy; coming back
        // to a tab whose export still runs shows it loading.
        m_export->setLoading(m_busy[way->queue.isEmpty() ? way->name : way->queue]);
        m_export->setExportEnabled(way->enabled);
        header.actions.push_back(m_export);
    }
    const ReportTab *declared = entry(tab);
    if (declared && declared->filters)
        header.filters = declared->filters();
    // view is called unchecked, so each declared tab must have one. A tab known to the table but
    // not to the spec gets an empty widget, without filters or export.
    m_view = declared ? declared->view() : new QWidget;
    m_view->setObjectName(m_spec.name + QStringLiteral("-tab-") + tab);
    QWidget *body = m_view;
    // With reads named, the view goes under a ReadMarkLine in a wrapper and takes the spare
    // height; m_view still points to the view itself.
    if (declared && declared->reads) {
        body = new QWidget;
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        m_readMark = new ReadMarkLine(m_container, declared->reads, body);
        column->addWidget(m_readMark);
        column->addWidget(m_view, 1);
    }
    m_content
        = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Full, false, this);
    m_outer->addWidget(m_content);
}

} // namespace velto::pages
