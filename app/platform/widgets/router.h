// The declarative router: a tree of routes (paths with ":name" parameters, nested children and
// shell routes that put a frame around their pages), a top-level redirect and route-level
// redirects run before every navigation and again on refresh(), exit callbacks that may answer
// later (false keeps the current page), go / push / pop, and the current location as state.
#pragma once

#include "platform/router_location.h"

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace velto::platform::widgets {

// What a route's builders, redirects and exit callbacks see of one navigation.
struct RouteState
{
    Location location;   // the full location being shown or opened
    QString matchedPath; // the location's path as matched, normalised
    QString pattern;     // the full path pattern of the matched route
    std::map<QString, QString> parameters;
    QString pageKey;              // one key per routed page: the matched path
    std::optional<QString> error; // set for the error page: why nothing matched
};

using RouteRedirect = std::function<std::optional<QString>(const RouteState &state)>;
using RoutePageBuilder = std::function<QWidget *(const RouteState &state)>;
using RouteExit = std::function<QCoro::Task<bool>(RouteState state)>;

// A frame around the pages of a shell route. It stays while navigation moves between its
// pages and gets each new page (ownership passes to the frame). The frame is deleted with its
// widget, so a frame is normally the widget itself. Set aside while a page that keeps frames
// shows, it gets no page (nullptr) with that page's state, and later its next page.
class ShellFrame
{
public:
    virtual ~ShellFrame() = default;
    [[nodiscard]] virtual QWidget *widget() = 0;
    virtual void showPage(QWidget *page, const RouteState &state) = 0;
};
using ShellBuilder = std::function<ShellFrame *(const RouteState &state)>;

struct RouteNode
{
    // A page route: its path (absolute at the top, relative under a parent), its page, an
    // optional route-level redirect and exit callback, and child routes.
    static RouteNode route(QString path, RoutePageBuilder builder, RouteRedirect redirect = {},
                           RouteExit onExit = {}, std::vector<RouteNode> children = {});
    // A frame around its child routes' pages.
    static RouteNode shell(ShellBuilder builder, std::vector<RouteNode> children);

    bool isShell = false;
    // A page outside any frame that keeps the frame of the page before it built, hidden, for the
    // next page under that frame: a stop between framed pages need not cost the frame again.
    bool keepsFrame = false;
    QString path;
    RoutePageBuilder builder;
    RouteRedirect redirect;
    RouteExit onExit;
    ShellBuilder shellBuilder;
    std::vector<RouteNode> children;
};

struct RouterConfig
{
    std::vector<RouteNode> routes;
    QString initialLocation = QStringLiteral("/");
    RouteRedirect redirect;        // top-level, before matching
    RoutePageBuilder errorBuilder; // for a location that matches no route
    int redirectLimit = 10;
};

// One entry of the navigation stack.
struct RouteMatch
{
    RouteState state;
    const RouteNode *route = nullptr;     // nullptr for the error page
    const RouteNode *shell = nullptr;     // the shell route around it, if any
    std::vector<const RouteNode *> chain; // matched nodes from the top, for route redirects
};

class Router final : public QObject
{
    Q_OBJECT

public:
    // Navigates to the initial location at once.
    explicit Router(RouterConfig config, QObject *parent = nullptr);
    ~Router() override;

    // The page shown now (the top of the stack).
    [[nodiscard]] const RouteMatch &current() const { return m_stack.back(); }
    // The page shown now, or nullptr while the first navigation is still being resolved (as
    // redirects see it during construction).
    [[nodiscard]] const RouteMatch *shown() const
    {
        return m_stack.empty() ? nullptr : &m_stack.back();
    }
    [[nodiscard]] const Location &location() const { return current().state.location; }
    [[nodiscard]] const std::vector<RouteMatch> &stack() const { return m_stack; }
    [[nodiscard]] bool canPop() const { return m_stack.size() > 1; }

    // Replaces the stack with the location (after redirects and the exit check).
    void go(const QString &location);
    // Puts the location on top of the stack.
    void push(const QString &location);
    // Leaves the top page (after its exit check).
    void pop();
    // Runs the redirects again for the current location.
    void refresh();

    // Redirects and matching alone: where the location would lead, without navigating.
    [[nodiscard]] RouteMatch resolve(const QString &location) const;

    // The widget of a match: its route's page, or the error page.
    [[nodiscard]] QWidget *buildPage(const RouteMatch &match) const;

    // Navigations whose exit check is still waiting.
    [[nodiscard]] bool isNavigating() const { return m_pending > 0; }

signals:
    // The stack changed; current() holds the new page.
    void changed();

private:
    enum class Mode { Go, Push, Pop, Refresh };
    QCoro::Task<void> navigate(Mode mode, QString location);
    [[nodiscard]] std::optional<RouteMatch> match(const Location &location) const;
    [[nodiscard]] RouteMatch errorMatch(const Location &location, const QString &error) const;

    RouterConfig m_config;
    std::vector<RouteMatch> m_stack;
    std::uint64_t m_navigation = 0;
    int m_pending = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace velto::platform::widgets
