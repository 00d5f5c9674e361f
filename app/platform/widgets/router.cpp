/*
 * Turns addresses into a stack of matched pages and moves between them. resolve() follows
 * redirects, asks match() for the route and ends in a page or an error match. go(), push(), pop()
 * and refresh() start navigate(), which asks the leaving pages' exit checks one by one, then
 * changes the stack and emits changed(). Those checks can suspend, so a navigation number lets a
 * later navigation overtake an earlier one, and a shared flag tells a resumed one that the router
 * is gone.
 */
#include "platform/widgets/router.h"
#include "platform/future.h"

#include <QLabel>
#include <QtGlobal>

namespace velto::platform::widgets {

namespace {

// An absolute child ignores its parent: "/a" with "/b" gives "/b", while "/a" with "b" gives
// "/a/b". The root is treated as empty so that no double slash appears.
QString joinRoutePath(const QString &parent, const QString &child)
{
    if (child.startsWith(QLatin1Char('/')))
        return child;
    if (parent.isEmpty() || parent == QLatin1String("/"))
        return QLatin1Char('/') + child;
    return parent + QLatin1Char('/') + child;
}

// Matches `segments` from `offset` against the pattern's segments; fills parameters.
bool matchPattern(const QStringList &pattern, const QStringList &segments,
                  std::map<QString, QString> &parameters)
{
    // The pattern must cover the whole path; going on to longer paths is left to walkRoutes().
    if (pattern.size() != segments.size())
        return false;
    // Collected apart, so a mismatch in a later segment leaves the caller's map untouched.
    std::map<QString, QString> found;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i].startsWith(QLatin1Char(':'))) {
            if (segments[i].isEmpty())
                return false;
            // A plus is literal in a path but can mean a space in a query, so it is escaped before
            // the query decoder: "a+b" stays "a+b". mid(1) drops the colon, so ":id" is stored as
            // "id".
            found[pattern[i].mid(1)] = decodeQueryComponent(
                QString(segments[i]).replace(QLatin1Char('+'), QStringLiteral("%2B")));
        } else if (pattern[i] != segments[i]) {
            return false;
        }
    }
    parameters.merge(found);
    return true;
}

// The state of one search. `chain` holds the nodes from the outermost down to the one being tried;
// the fields below it are filled on a match. The pointers lead into the route table, which must
// stay unchanged while they are used.
struct MatchWalk
{
    QStringList segments;
    std::vector<const RouteNode *> chain;
    const RouteNode *shell = nullptr;
    const RouteNode *route = nullptr;
    QString pattern;
    std::map<QString, QString> parameters;
};

// Searches depth first, so among several matching routes the first in table order wins. On true,
// `chain` leads to the match; on false, it is as it was before the call.
bool walkRoutes(const std::vector<RouteNode> &routes, const QString &parentPattern, MatchWalk &walk,
                const RouteNode *shell)
{
    for (const auto &node : routes) {
        if (node.isShell) {
            walk.chain.push_back(&node);
            // A shell adds nothing to the path: its children get the parent's pattern unchanged,
            // and the innermost shell becomes theirs.
            if (walkRoutes(node.children, parentPattern, walk, &node))
                return true;
            walk.chain.pop_back();
            continue;
        }
        const QString pattern = normalizeRoutePath(joinRoutePath(parentPattern, node.path));
        const QStringList patternSegments = pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        walk.chain.push_back(&node);
        std::map<QString, QString> parameters;
        if (matchPattern(patternSegments, walk.segments, parameters)) {
            walk.route = &node;
            walk.shell = shell;
            walk.pattern = pattern;
            walk.parameters = std::move(parameters);
            return true;
        }
        // A child may match a longer path.
        if (!node.children.empty() && patternSegments.size() < walk.segments.size()) {
            // For "/a/7", the node "a" has one segment against two, so its child ":id" is tried as
            // "/a/:id". The parent's own segments are compared there, as part of the child's
            // pattern.
            if (walkRoutes(node.children, pattern, walk, shell))
                return true;
        }
        walk.chain.pop_back();
    }
    return false;
}

} // namespace

RouteNode RouteNode::route(QString path, RoutePageBuilder builder, RouteRedirect redirect,
                           RouteExit onExit, std::vector<RouteNode> children)
{
    RouteNode node;
    node.path = std::move(path);
    node.builder = std::move(builder);
    node.redirect = std::move(redirect);
    node.onExit = std::move(onExit);
    node.children = std::move(children);
    return node;
}

// Has no path of its own, so it can wrap routes but is not itself a match.
RouteNode RouteNode::shell(ShellBuilder builder, std::vector<RouteNode> children)
{
    RouteNode node;
    node.isShell = true;
    node.shellBuilder = std::move(builder);
    node.children = std::move(children);
    return node;
}

Router::Router(RouterConfig config, QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
{
    // The stack starts with one page, even if that is an error page. No exit check runs and
    // changed() is not emitted.
    m_stack.push_back(resolve(m_config.initialLocation));
}

Router::~Router()
{
    *m_alive = false;
}

std::optional<RouteMatch> Router::match(const Location &location) const
{
    MatchWalk walk;
    // Empty parts are skipped, so "/" gives no segments and matches the root pattern, which has
    // none either.
    walk.segments = normalizeRoutePath(location.path()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!walkRoutes(m_config.routes, QString(), walk, nullptr))
        return std::nullopt;
    RouteMatch result;
    result.route = walk.route;
    result.shell = walk.shell;
    result.chain = std::move(walk.chain);
    result.state.location = location;
    result.state.matchedPath = normalizeRoutePath(location.path());
    result.state.pattern = walk.pattern;
    result.state.parameters = std::move(walk.parameters);
    // The path identifies the page, not the pattern: "/user/1" and "/user/2" are two pages of one
    // route.
    result.state.pageKey = result.state.matchedPath;
    return result;
}

RouteMatch Router::errorMatch(const Location &location, const QString &error) const
{
    RouteMatch result;
    result.state.location = location;
    result.state.matchedPath = normalizeRoutePath(location.path());
    // The prefix keeps an error page apart from a real page at the same path. `route` stays null,
    // which buildPage() takes as the sign of an error.
    result.state.pageKey = QStringLiteral("!error:") + result.state.matchedPath;
    result.state.error = error;
    return result;
}

RouteMatch Router::resolve(const QString &text) const
{
    Location location = Location::parse(text);
    std::vector<QString> seen{location.toString()};
    const auto redirectTo = [&](const std::optional<QString> &target) -> bool {
        // A redirect to the present address counts as none, so a rule that returns its own target
        // comes to rest.
        if (!target || Location::parse(*target) == location)
            return false;
        location = Location::parse(*target);
        seen.push_back(location.toString());
        return true;
    };
    // One round more than the limit: with a limit of 2, two redirects can be followed and the
    // third round still resolves the page; a third redirect ends in the loop error.
    for (int round = 0; round <= m_config.redirectLimit; ++round) {
        RouteState probe;
        probe.location = location;
        probe.matchedPath = normalizeRoutePath(location.path());
        probe.pageKey = probe.matchedPath;
        try {
            if (m_config.redirect && redirectTo(m_config.redirect(probe)))
                continue;
            auto found = match(location);
            if (!found)
                return errorMatch(location, QStringLiteral("no route for ") + location.toString());
            bool redirected = false;
            // Outer nodes decide before inner ones. After a redirect `found` belongs to the old
            // address, so the search starts again from the top.
            for (const auto *node : found->chain) {
                if (node->redirect && redirectTo(node->redirect(found->state))) {
                    redirected = true;
                    break;
                }
            }
            if (redirected)
                continue;
            return *found;
        } catch (const std::exception &error) {
            return errorMatch(location, QStringLiteral("redirect failed: ")
                                            + QString::fromUtf8(error.what()));
        }
    }
    QString loop;
    for (const auto &entry : seen)
        loop += (loop.isEmpty() ? QString() : QStringLiteral(" => ")) + entry;
    return errorMatch(location, QStringLiteral("redirect loop: ") + loop);
}

// A route without a builder, or an error without an error builder, gets a plain label, empty when
// there is no error text.
QWidget *Router::buildPage(const RouteMatch &match) const
{
    if (match.route != nullptr && match.route->builder)
        return match.route->builder(match.state);
    if (match.route == nullptr && m_config.errorBuilder)
        return m_config.errorBuilder(match.state);
    auto *fallback = new QLabel(match.state.error.value_or(QString()));
    fallback->setAlignment(Qt::AlignCenter);
    return fallback;
}

void Router::go(const QString &location)
{
    platform::runDetached(navigate(Mode::Go, location), "navigate");
}

void Router::push(const QString &location)
{
    platform::runDetached(navigate(Mode::Push, location), "navigate");
}

void Router::pop()
{
    if (canPop())
        platform::runDetached(navigate(Mode::Pop, QString()), "navigate");
}

void Router::refresh()
{
    // Resolves the present address again, since a redirect may now decide differently.
    platform::runDetached(navigate(Mode::Refresh, location().toString()), "navigate");
}

// Takes the text by value because the coroutine may outlive its caller's string.
QCoro::Task<void> Router::navigate(Mode mode, QString text)
{
    std::weak_ptr<bool> alive = m_alive;
    RouteMatch target;
    if (mode != Mode::Pop) {
        target = resolve(text);
        // A refresh that lands where we are changes nothing, and so does not overtake a
        // navigation still waiting for its exit check.
        if (mode == Mode::Refresh && target.state.location == location()
            && target.state.pageKey == current().state.pageKey)
            co_return;
    }
    const auto navigation = ++m_navigation;
    // The pages that leave: the top one (pop, and go/refresh to another page), or every page of
    // the stack that is replaced by go.
    std::vector<RouteMatch> leaving;
    if (mode == Mode::Pop) {
        leaving.push_back(current());
    } else if (mode == Mode::Go || mode == Mode::Refresh) {
        // Asks from the top page down, working on copies because the stack can change during a
        // wait. Pages with the target's key are not asked, though the stack is still replaced.
        for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
            if (it->state.pageKey != target.state.pageKey)
                leaving.push_back(*it);
        }
    }
    ++m_pending;
    for (const auto &entry : leaving) {
        if (entry.route == nullptr || !entry.route->onExit)
            continue;
        bool mayLeave = true;
        try {
            // A check that throws leaves `mayLeave` true, so a failing page cannot lock the user
            // in.
            mayLeave = co_await entry.route->onExit(entry.state);
        } catch (const std::exception &error) {
            qWarning("Cannot ask the page %s before leaving: %s", qPrintable(entry.state.pageKey),
                     error.what());
        }
        // Must come before any member is touched after the wait: the router may have been
        // destroyed meanwhile, and then even m_pending is gone.
        const auto flag = alive.lock();
        if (!flag || !*flag)
            co_return;
        // A refusal ends this navigation, and so does a newer one that has raised the number
        // during the wait.
        if (!mayLeave || navigation != m_navigation) {
            --m_pending;
            co_return;
        }
    }
    // Counted down before changed(), so a slot does not see this navigation as still pending.
    --m_pending;
    switch (mode) {
    case Mode::Pop:
        // Still the page that was asked: a navigation started meanwhile would have stopped this
        // one above.
        m_stack.pop_back();
        break;
    case Mode::Push:
        m_stack.push_back(std::move(target));
        break;
    case Mode::Go:
    case Mode::Refresh:
        m_stack.clear();
        m_stack.push_back(std::move(target));
        break;
    }
    emit changed();
}

} // namespace velto::platform::widgets
