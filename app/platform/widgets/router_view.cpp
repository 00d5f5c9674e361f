#include "platform/widgets/router_view.h"

#include <QStackedLayout>

namespace velto::platform::widgets {

RouterView::RouterView(Router *router, QWidget *parent)
    : QWidget(parent)
    , m_router(router)
    , m_layout(new QStackedLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(router, &Router::changed, this, [this] { sync(); });
    sync();
}

RouterView::~RouterView() = default;

QWidget *RouterView::currentPage() const
{
    return m_entries.empty() ? nullptr : m_entries.back().page.data();
}

QWidget *RouterView::currentTop() const
{
    return m_entries.empty() ? nullptr : m_entries.back().top.data();
}

void RouterView::discard(QWidget *widget)
{
    if (widget == nullptr)
        return;
    // Navigation may start from inside the page's own event handler.
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

void RouterView::sync()
{
    // A page or frame being built may navigate: that change is shown once this pass is done.
    if (m_syncing) {
        m_resyncWanted = true;
        return;
    }
    m_syncing = true;
    try {
        do {
            m_resyncWanted = false;
            syncOnce();
        } while (m_resyncWanted);
    } catch (...) {
        m_syncing = false;
        throw;
    }
    m_syncing = false;
}

void RouterView::setAside(std::vector<Entry> &old, const RouteMatch &top)
{
    const bool keeps = top.shell == nullptr && top.route != nullptr && top.route->keepsFrame;
    if (!keeps) {
        if (m_aside.top)
            discard(m_aside.top);
        m_aside = Entry();
        return;
    }
    // The last frame left, if any: the one the user comes back to.
    for (auto it = old.rbegin(); it != old.rend(); ++it) {
        if (!it->top || it->frame == nullptr || it->top == m_aside.top)
            continue;
        if (m_aside.top)
            discard(m_aside.top);
        m_aside.shell = it->shell;
        m_aside.frame = it->frame;
        m_aside.top = it->top;
        it->top = nullptr;
        m_aside.frame->showPage(nullptr, top.state);
        break;
    }
}

void RouterView::syncOnce()
{
    if (!m_router)
        return;
    // A copy: building a page may change the router's stack.
    const auto stack = m_router->stack();
    std::vector<Entry> next;
    next.reserve(stack.size());
    for (std::size_t i = 0; i < stack.size(); ++i) {
        const auto &match = stack[i];
        Entry *old = i < m_entries.size() ? &m_entries[i] : nullptr;
        if (old != nullptr && old->top && old->pageKey == match.state.pageKey
            && old->route == match.route && old->shell == match.shell) {
            next.push_back(std::move(*old));
            old->top = nullptr;
            continue;
        }
        Entry entry;
        entry.pageKey = match.state.pageKey;
        entry.route = match.route;
        entry.shell = match.shell;
        entry.page = m_router->buildPage(match);
        if (match.shell != nullptr) {
            if (old != nullptr && old->top && old->shell == match.shell && old->frame != nullptr) {
                // Same frame, another page: the frame replaces (and frees) its page.
                entry.frame = old->frame;
                entry.top = old->top;
                old->top = nullptr;
            } else if (m_aside.top && m_aside.shell == match.shell) {
                // Back from a page that kept it: the frame as it was, at the view's size now.
                entry.frame = m_aside.frame;
                entry.top = m_aside.top;
                m_aside = Entry();
                entry.top->setGeometry(contentsRect());
            } else {
                entry.frame = match.shell->shellBuilder(match.state);
                entry.top = entry.frame->widget();
            }
            entry.frame->showPage(entry.page, match.state);
        } else {
            entry.top = entry.page;
        }
        if (entry.top && m_layout->indexOf(entry.top) < 0)
            m_layout->addWidget(entry.top);
        next.push_back(std::move(entry));
    }
    if (!stack.empty())
        setAside(m_entries, stack.back());
    for (auto &old : m_entries) {
        if (old.top)
            discard(old.top);
    }
    m_entries = std::move(next);
    if (!m_entries.empty() && m_entries.back().top)
        m_layout->setCurrentWidget(m_entries.back().top);
}

} // namespace velto::platform::widgets
