#include "shell/route_host.h"

#include "shell/frame.h"
#include "shell/kit_localization.h"
#include "shell/services.h"

#include "platform/future.h"
#include "shell/access_panels.h"
#include "state/authz/state.h"
#include "state/i18n/providers.h"
#include "state/memory/list_memory.h"
#include "state/session/org_selection.h"

#include "kit/foundation/page_storage.h"

#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace velto::shell {

namespace {

// A page's build and its first answers free much of what they took (the page left, the decoded
// answers read into widgets); once it has settled that goes back to the system instead of staying
// resident in the heaps. Off the UI thread: the trim walks every thread's heap.
void giveBackFreedPageMemory(QObject *page)
{
#if defined(__GLIBC__)
    constexpr int kSettledMs = 1500;
    QTimer::singleShot(kSettledMs, page,
                       [] { QThreadPool::globalInstance()->start([] { (void)malloc_trim(0); }); });
#else
    (void)page;
#endif
}

} // namespace

PageGateView pageGateView(const DashRoute &route, const state::Authz &authz)
{
    if (!route.platformOnly && route.needs.empty())
        return PageGateView::Content;
    if (!authz.loaded())
        return authz.error() ? PageGateView::LoadError : PageGateView::Nothing;
    const bool allowed = route.platformOnly ? authz.platform() : authz.canAny(route.needs);
    return allowed ? PageGateView::Content : PageGateView::Restricted;
}

DashRouteHost::DashRouteHost(platform::ProviderContainer &container, const DashRoute &route,
                             const platform::widgets::RouteState &state, QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, container, [this] { apply(); })
    , m_route(&route)
    , m_state(state)
{
    setObjectName(QStringLiteral("DashRouteHost"));
    // A page may be built before the host is placed in the shell: its builder finds the container
    // here.
    platform::widgets::setProviderContainer(this, &container);
    setProperty(kPageKeyProperty, state.pageKey);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto memory = container.read(state::dashListMemoryProvider);
    const auto bucket = memory->bucketFor(platform::normalizeRoutePath(state.location.path()));
    auto pageBucket = std::make_shared<kit::DashPageBucket>();
    // The memory's bucket is a map shared with the list memory; the kit reads its own bucket type.
    for (auto it = bucket->cbegin(); it != bucket->cend(); ++it)
        pageBucket->write(it.key(), it.value());
    kit::DashPageStorage::install(this, pageBucket);
    apply();
}

void DashRouteHost::apply()
{
    const auto t = m_watcher.watch(state::tProvider);
    // The page is built here, before the shell places the host in its window: it carries the
    // window's language so that the page's widgets read it as they are made, and keeps it with
    // the window's on a change.
    const auto strings = m_watcher.watch(dashKitStringsProvider);
    const state::DashFormat format = m_watcher.watch(dashKitFormatProvider);
    const auto rules = m_watcher.watch(dashKitRulesProvider);
    if (strings != m_languageStrings || format != m_languageFormat || rules != m_languageRules) {
        m_languageStrings = strings;
        m_languageFormat = format;
        m_languageRules = rules;
        installAppLanguage(this, t, *strings, format, rules);
    }
    const auto orgId = m_watcher.watch(state::orgIdProvider);
    m_title = routeTitle(*m_route, t);
    PageGateView view = PageGateView::Content;
    state::Authz authz;
    if (m_route->gated()) {
        authz = m_watcher.watch(state::authzProvider);
        view = pageGateView(*m_route, authz);
    }
    // A change of organisation builds the page again.
    if (m_builtView && view == m_view && m_builtForOrg == orgId)
        return;
    m_view = view;
    m_builtView = true;
    m_builtForOrg = orgId;
    if (m_content != nullptr) {
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    auto &container = m_watcher.container();
    switch (view) {
    case PageGateView::Nothing:
        m_content = new QWidget(this);
        break;
    case PageGateView::LoadError:
        m_content = createAuthzLoadError(
            authz, t,
            [&container] {
                platform::runDetached(container.notifier(state::authzProvider).refresh(),
                                      "refresh the access rights");
            },
            this);
        break;
    case PageGateView::Restricted:
        m_content = createRestricted(m_title, std::nullopt, t, this);
        break;
    case PageGateView::Content:
        build();
        return;
    }
    layout()->addWidget(m_content);
}

void DashRouteHost::build()
{
    DashRouteContext context;
    context.parent = this;
    context.location = m_state.location.toString();
    for (const auto &[key, value] : m_state.parameters)
        context.pathParameters.insert(key, value);
    for (const auto &[key, value] : m_state.location.query())
        context.query.insert(key, value);
    QWidget *page = nullptr;
    QString failure;
    try {
        page = m_route->builder ? m_route->builder(context) : nullptr;
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("unknown failure");
    }
    if (page == nullptr && failure.isEmpty())
        page = new QWidget(this);
    if (page == nullptr)
        page = crashPanel(failure);
    page->setParent(this);
    m_content = page;
    layout()->addWidget(page);
    // Widgets the page made without a parent and placed in itself read their texts before they
    // stood in the language the host carries.
    kit::DashKitLocalizations::reread(page);
    giveBackFreedPageMemory(page);
}

QWidget *DashRouteHost::crashPanel(const QString &details)
{
    QPointer<DashRouteHost> self(this);
    return new DashCrashPanel(
        m_watcher.container(), details,
        [self] {
            if (!self)
                return;
            self->m_builtView = false;
            QTimer::singleShot(0, self, [self] {
                if (self)
                    self->apply();
            });
        },
        this);
}

void DashRouteHost::showFailure(const QString &details)
{
    if (m_content != nullptr) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_builtView = true;
    m_content = crashPanel(details);
    layout()->addWidget(m_content);
}

QWidget *createRouteHost(platform::ProviderContainer &container, const DashRoute &route,
                         const platform::widgets::RouteState &state)
{
    return new DashRouteHost(container, route, state);
}

} // namespace velto::shell
