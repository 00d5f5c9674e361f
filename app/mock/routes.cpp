#include "mock/routes.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace velto::mock {

MockRoutes::MockRoutes(MockServer &server)
    : m_server(&server)
{}

MockRoutes MockRoutes::standingIn(MockServer &server, std::vector<std::string_view> operationIds)
{
    MockRoutes routes(server);
    routes.m_standingIn = true;
    // Copied into strings of its own, so the caller's texts need not outlive this call.
    routes.m_operations.assign(operationIds.begin(), operationIds.end());
    std::sort(routes.m_operations.begin(), routes.m_operations.end());
    return routes;
}

void MockRoutes::onOperation(std::string_view operationId, MockHandler handler, MockRole role) const
{
    if (!m_standingIn) {
        m_server->onOperation(operationId, std::move(handler), role);
        return;
    }
    // Relies on the sort in standingIn. An id not listed is dropped silently, and the role asked
    // for is ignored.
    if (std::binary_search(m_operations.begin(), m_operations.end(), operationId, std::less<>()))
        m_server->onOperation(operationId, std::move(handler), MockRole::Fallback);
}

void MockRoutes::on(const QString &method, const QString &pathTemplate, MockHandler handler,
                    MockRole role) const
{
    if (!m_standingIn)
        m_server->on(method, pathTemplate, std::move(handler), role);
}

} // namespace velto::mock
