// The demo service with the catalogue's answers behind a transport that logs every request (and
// its body) and can refuse one of them, with the typed client and a container over it.
#pragma once

#include "api/client/facade.h"
#include "api/client/inventory.h"
#include "api/client/menu.h"
#include "api/exception.h"
#include "mock/inventory/ingredients.h"
#include "mock/menu/register.h"
#include "mock/seed_ids.h"
#include "mock/selling/tests/test_support.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"
#include "state/data/core_providers.h"
#include "state/testing/catalog_port.h"

#include <boost/json/serialize.hpp>

#include <QCoroTimer>

#include <functional>
#include <memory>

namespace velto::menu::testing {

// The demo service behind a transport that logs every request and can refuse one of them.
struct SaveService
{
    struct Logging : api::ApiTransport
    {
        explicit Logging(SaveService *owner)
            : owner(owner)
        {}
        QCoro::Task<api::ApiResponse> send(api::ApiRequest request) override
        {
            owner->log << request.method + QLatin1Char(' ') + request.path;
            owner->requests.push_back(request);
            owner->bodies << (request.body
                                  ? QString::fromStdString(boost::json::serialize(*request.body))
                                  : QString());
            if (owner->refuse && owner->refuse(request)) {
                owner->refuse = {};
                throw api::ApiException(503, std::nullopt, QStringLiteral("Service unavailable"));
            }
            if (owner->down && owner->down(request))
                throw api::ApiException(500, std::nullopt, QStringLiteral("down"));
            // A held answer comes once the test lets it go, as over a slow network.
            while (owner->hold && owner->hold(request))
                co_await QCoro::sleepFor(std::chrono::milliseconds(2));
            const bool lost = owner->lose && owner->lose(request);
            api::ApiResponse answer = co_await owner->server->send(std::move(request));
            // Done by the service, its answer lost on the way back.
            if (lost) {
                owner->lose = {};
                throw api::ApiException(0, QStringLiteral("outcome_unknown"),
                                        QStringLiteral("the answer was lost"));
            }
            co_return answer;
        }
        api::ApiStream stream(api::ApiRequest request) override
        {
            return owner->server->stream(std::move(request));
        }
        SaveService *owner;
    };

    SaveService()
        // Answered within each call: these tests settle a set number of turns after each step.
        : server(std::make_shared<mock::MockServer>(
            std::make_shared<mock::MockContext>(mock::MockClock(), std::nullopt,
                                                mock::selling::testing::sharedTestSeed()),
            mock::Persona::Owner, mock::MockAnswering::Inline))
        , api(std::make_shared<api::DashboardApi>(std::make_shared<Logging>(this)))
        , container({state::apiProvider.overrideWithValue(api)})
    {
        mock::inventory::registerIngredientCatalogMocks(*server, server->context().db());
        mock::menu::registerCatalogMenuMocks(*server, server->context().db(), rules);
    }

    template<typename T> T run(QCoro::Task<T> task)
    {
        return platform::testing::runTask(std::move(task));
    }
    [[nodiscard]] QList<api::GroupOut> groups(bool inactive = true)
    {
        return run(
            api->menu().listGroups(org, inactive ? std::optional<bool>(true) : std::nullopt));
    }
    [[nodiscard]] std::optional<api::GroupOut> group(const QString &id)
    {
        for (const api::GroupOut &group : groups()) {
            if (group.id == id)
                return group;
        }
        return std::nullopt;
    }
    [[nodiscard]] QList<api::OrgIngredient> ingredients()
    {
        return run(api->inventory().listCatalog(org));
    }
    // The requests that write, in order.
    [[nodiscard]] QStringList writes() const
    {
        QStringList out;
        for (const QString &line : log) {
            if (!line.startsWith(u"GET"))
                out << line;
        }
        return out;
    }

    [[nodiscard]] QStringList writeBodies() const
    {
        QStringList out;
        for (qsizetype i = 0; i < log.size(); ++i) {
            if (!log[i].startsWith(u"GET"))
                out << bodies[i];
        }
        return out;
    }

    QString org = mock::SeedIds::oakrunOrg();
    std::shared_ptr<state::testing::LocalCatalogPort> rules
        = std::make_shared<state::testing::LocalCatalogPort>();
    std::shared_ptr<mock::MockServer> server;
    std::shared_ptr<api::DashboardApi> api;
    platform::ProviderContainer container;
    QStringList log;
    std::vector<api::ApiRequest> requests; // as sent, headers and all
    QStringList bodies;
    std::function<bool(const api::ApiRequest &)> refuse;
    // Every request it names is refused while it is set, where `refuse` refuses only the first.
    std::function<bool(const api::ApiRequest &)> down;
    std::function<bool(const api::ApiRequest &)> hold;
    std::function<bool(const api::ApiRequest &)> lose;
};

} // namespace velto::menu::testing
