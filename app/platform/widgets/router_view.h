// The widget that shows a router's stack: the top page, inside its shell frame when its route
// is under a shell route. Covered pages keep their widgets (and state) until popped; a shell
// frame stays while navigation moves between its pages, and while a page that keeps frames
// shows in its place (hidden, without a page), for the next page under it.
#pragma once

#include "platform/widgets/router.h"

#include <QPointer>
#include <QWidget>

class QStackedLayout;

namespace velto::platform::widgets {

class RouterView final : public QWidget
{
public:
    explicit RouterView(Router *router, QWidget *parent = nullptr);
    ~RouterView() override;

    // The routed page shown now (inside its frame, if any).
    [[nodiscard]] QWidget *currentPage() const;
    // The top-level widget shown now: the frame, or the page itself.
    [[nodiscard]] QWidget *currentTop() const;

private:
    struct Entry
    {
        QString pageKey;
        const RouteNode *route = nullptr;
        const RouteNode *shell = nullptr;
        ShellFrame *frame = nullptr;
        QPointer<QWidget> top;
        QPointer<QWidget> page;
    };

    void sync();
    void syncOnce();
    // The frame of an old entry, kept aside when the new top keeps frames; else none.
    void setAside(std::vector<Entry> &old, const RouteMatch &top);
    static void discard(QWidget *widget);

    QPointer<Router> m_router;
    QStackedLayout *m_layout;
    std::vector<Entry> m_entries;
    // A frame set aside, hidden in the stack, with no page.
    Entry m_aside;
    bool m_syncing = false;
    bool m_resyncWanted = false;
};

} // namespace velto::platform::widgets
