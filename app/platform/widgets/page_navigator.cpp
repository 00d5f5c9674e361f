/*
 * Passes router changes on to page callbacks, either all of them or just those that keep the path
 * the page had when it subscribed.
 */
#include "platform/widgets/page_navigator.h"

namespace velto::platform::widgets {

void PageNavigator::onChangedHere(QObject *owner, std::function<void()> callback)
{
    // The path is fixed at this call. The callback holds `this`, so the navigator must outlive the
    // owner.
    onChanged(owner, [this, path = location().path(), callback = std::move(callback)] {
        if (location().path() == path)
            callback();
    });
}

void RouterNavigator::onChanged(QObject *owner, std::function<void()> callback)
{
    QObject::connect(m_router.get(), &Router::changed, owner,
                     [callback = std::move(callback)] { callback(); });
}

} // namespace velto::platform::widgets
