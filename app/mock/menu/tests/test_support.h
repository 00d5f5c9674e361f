// Helpers of the menu mock tests: a demo service with the catalogue mocks registered over the
// catalogue rules computed as the native rules do, the typed client over it, and raw requests for
// bodies the typed client cannot send.
#pragma once

#include "api/client/facade.h"
#include "api/exception.h"
#include "mock/inventory/ingredients.h"
#include "mock/menu/register.h"
#include "mock/seed.h"
#include "mock/selling/tests/test_support.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"
#include "state/testing/catalog_port.h"

#include <boost/json/parse.hpp>

#include <memory>
#include <stdexcept>

namespace velto::mock::menu::testing {

struct MenuService
{
    explicit MenuService(Persona persona = Persona::Owner)
        : server(std::make_shared<MockServer>(
            std::make_shared<MockContext>(MockClock(), std::nullopt,
                                          selling::testing::sharedTestSeed()),
            persona))
        , api(server)
    {
        inventory::registerIngredientCatalogMocks(*server, db());
        registerCatalogMenuMocks(*server, db(), rules);
    }

    [[nodiscard]] MockDb &db() const { return server->context().db(); }

    [[nodiscard]] MockResponse respond(api::ApiRequest request) const
    {
        return platform::testing::runTask(server->respond(std::move(request)));
    }

    // The JSON answer of a request; the test fails on an answer that is not JSON.
    [[nodiscard]] boost::json::value answer(api::ApiRequest request) const
    {
        const MockResponse response = respond(std::move(request));
        return boost::json::parse(std::string_view(response.body.constData(),
                                                   static_cast<std::size_t>(response.body.size())));
    }

    std::shared_ptr<state::testing::LocalCatalogPort> rules
        = std::make_shared<state::testing::LocalCatalogPort>();
    std::shared_ptr<MockServer> server;
    api::DashboardApi api;
};

inline api::ApiRequest request(const char *method, QString path, boost::json::object body = {},
                               api::ApiQuery query = {})
{
    api::ApiRequest r;
    r.method = QString::fromLatin1(method);
    r.path = std::move(path);
    r.query = std::move(query);
    if (!body.empty())
        r.body = boost::json::value(std::move(body));
    return r;
}

template<typename T> T answerOf(QCoro::Task<T> task)
{
    return platform::testing::runTask(std::move(task));
}

// The failure a call ends with; a call that succeeds fails the test.
template<typename T> api::ApiException failureOf(QCoro::Task<T> task)
{
    try {
        if constexpr (std::is_void_v<T>)
            platform::testing::runTask(std::move(task));
        else
            (void)platform::testing::runTask(std::move(task));
    } catch (const api::ApiException &e) {
        return e;
    }
    throw std::runtime_error("the call did not fail");
}

} // namespace velto::mock::menu::testing
