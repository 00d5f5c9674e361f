// Where a page reads and changes its address: the app's router, or a stand-in in tests.
#pragma once

#include "platform/router_location.h"
#include "platform/widgets/router.h"

#include <QString>

#include <functional>
#include <memory>

class QObject;

namespace velto::platform::widgets {

class PageNavigator
{
public:
    virtual ~PageNavigator() = default;
    [[nodiscard]] virtual Location location() const = 0;
    virtual void go(const QString &location) = 0;
    // Calls back after every change of the location, while the owner lives.
    virtual void onChanged(QObject *owner, std::function<void()> callback) = 0;
    // As onChanged, but only while the address keeps the path it has now: a page being left
    // does not build itself again for the address of the page that replaces it.
    void onChangedHere(QObject *owner, std::function<void()> callback);
};

// The page's address through the app's router.
class RouterNavigator : public PageNavigator
{
public:
    explicit RouterNavigator(std::shared_ptr<Router> router)
        : m_router(std::move(router))
    {}
    [[nodiscard]] Location location() const override { return m_router->location(); }
    void go(const QString &location) override { m_router->go(location); }
    void onChanged(QObject *owner, std::function<void()> callback) override;

private:
    std::shared_ptr<Router> m_router;
};

} // namespace velto::platform::widgets
