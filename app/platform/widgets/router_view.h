// The widget that shows a router's stack: the top page, inside its shell frame when its route
// is under a shell route. Covered pages keep their widgets (and state) until popped; a shell
// frame stays while navigation moves between its pages.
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
    static void discard(QWidget *widget);

    QPointer<Router> m_router;
    QStackedLayout *m_layout;
    std::vector<Entry> m_entries;
    bool m_syncing = false;
    bool m_resyncWanted = false;
};

} // namespace velto::platform::widgets
