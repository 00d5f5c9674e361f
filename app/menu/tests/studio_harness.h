// The item studio page over the demo service, for the studio's widget tests: the catalogue's
// seed, a transport that can refuse one operation on demand, and helpers that read the page's
// drafts, type into its inputs and wait for a condition.
#pragma once

#include "menu/studio_page.h"
#include "menu/tests/grid_settle.h"
#include "menu/tests/menu_fixture.h"

#include "api/client/facade.h"
#include "api/client/menu.h"
#include "api/exception.h"
#include "kit/fields.h"
#include "mock/inventory/ingredients.h"
#include "mock/menu/register.h"
#include "mock/seed_ids.h"
#include "mock/selling/tests/test_support.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"
#include "state/data/core_providers.h"
#include "state/testing/catalog_port.h"
#include "state/testing/gateways.h"

#include <QLineEdit>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

namespace velto::menu::testing {

// Whether the condition came true before the time ran out.
inline bool until(const std::function<bool()> &condition, int milliseconds = 3000)
{
    try {
        platform::testing::settleUntil(condition, std::chrono::milliseconds(milliseconds));
        return true;
    } catch (const std::runtime_error &) {
        return false;
    }
}

// The demo service, with one operation made to fail on demand.
class FailingTransport : public api::ApiTransport
{
public:
    explicit FailingTransport(std::shared_ptr<mock::MockServer> server)
        : m_server(std::move(server))
    {}
    QCoro::Task<api::ApiResponse> send(api::ApiRequest request) override
    {
        const QString line = request.method + QLatin1Char(' ') + request.path;
        sent << line;
        if (!line.startsWith(QLatin1String("GET ")))
            bodies.emplace_back(line, request.body.value_or(boost::json::value()));
        if (request.isMultipart())
            files = request.files;
        if (!failing.isEmpty() && line.contains(failing))
            throw refusal.value_or(api::ApiException(500, std::nullopt, QStringLiteral("Refused")));
        api::ApiResponse response = co_await m_server->send(std::move(request));
        if (reshape && line.endsWith(reshapeEnding))
            response.body = reshape(response.body);
        co_return response;
    }
    api::ApiStream stream(api::ApiRequest request) override
    {
        return m_server->stream(std::move(request));
    }
    // What was sent apart from reads and the preview's pricing, which the page asks for on its
    // own time.
    [[nodiscard]] QStringList writes() const
    {
        QStringList out;
        for (const QString &line : sent) {
            if (!line.startsWith(QLatin1String("GET "))
                && !line.endsWith(QLatin1String("/preview")))
                out << line;
        }
        return out;
    }
    QString failing;
    // Set: the service's answer to a request whose line ends so, made over (a longer list).
    QString reshapeEnding;
    std::function<QByteArray(const QByteArray &)> reshape;
    // What the failing request throws; a plain 500 when none.
    std::optional<api::ApiException> refusal;
    QStringList sent;
    // Each write with its body, in order.
    std::vector<std::pair<QString, boost::json::value>> bodies;
    // The parts of the last multipart request.
    QList<api::ApiFilePart> files;

private:
    std::shared_ptr<mock::MockServer> m_server;
};

struct StudioHarness : testing::MenuFixture
{
    std::shared_ptr<state::testing::LocalCatalogPort> rules
        = std::make_shared<state::testing::LocalCatalogPort>();
    // Answered within each call: these tests settle a set number of turns after each step.
    std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(
        std::make_shared<mock::MockContext>(mock::MockClock(), std::nullopt,
                                            mock::selling::testing::sharedTestSeed()),
        mock::Persona::Owner, mock::MockAnswering::Inline);
    std::shared_ptr<FailingTransport> wire = std::make_shared<FailingTransport>(server);
    std::shared_ptr<api::DashboardApi> api = std::make_shared<api::DashboardApi>(wire);
    std::shared_ptr<state::testing::MemoryFileGateway> files
        = std::make_shared<state::testing::MemoryFileGateway>();
    std::shared_ptr<pages::testing::FakeNavigator> navigator;
    MenuStudioPage *page = nullptr;
    QString itemId;

    explicit StudioHarness(const QString &itemName = QStringLiteral("Caffè Latte"),
                           const QString &language = QStringLiteral("en"),
                           std::optional<QList<QString>> caps
                           = QList<QString>{QStringLiteral("menu.items.read"),
                                            QStringLiteral("menu.items.edit")},
                           const QString &failing = {}, bool live = false)
        : MenuFixture(std::move(caps))
    {
        wire->failing = failing;
        liveLanguage = live;
        mock::inventory::registerIngredientCatalogMocks(*server, server->context().db());
        mock::menu::registerCatalogMenuMocks(*server, server->context().db(), rules);
        scope.orgId = mock::SeedIds::oakrunOrg();
        // The page saves through the form host, which sends over the transport: through the
        // failing one to the demo service.
        AreaFixture::transport->handler = [failing = wire](const api::ApiRequest &request) {
            return platform::testing::runTask(failing->send(request));
        };
        open(language, {state::apiProvider.overrideWithValue(api),
                        state::catalogPortProvider.overrideWithValue(
                            std::shared_ptr<state::CatalogPort>(rules)),
                        state::fileGatewayProvider.overrideWithValue(
                            std::shared_ptr<state::FileGateway>(files))});
        for (const api::MenuItem &item :
             platform::testing::runTask(api->menu().listMenuItems(*scope.orgId))) {
            if (item.name == itemName)
                itemId = item.id;
        }
        navigator = std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/menu/items/")
                                                                    + itemId);
        page = new MenuStudioPage(*container, navigator, itemId);
        show(page);
        // The sections below the fold come after the first frame.
        until([this] { return page->built(); });
    }
    [[nodiscard]] api::StudioAggregate stored() const
    {
        return platform::testing::runTask(api->menu().getStudio(itemId));
    }
    [[nodiscard]] const SizeBlock *block(const QString &label) const
    {
        for (const GridBlockPtr &b : page->sizes()) {
            if (b->label == label)
                return &sizeOf(b);
        }
        return nullptr;
    }
    static void type(kit::DashTextInput *input, const QString &text)
    {
        input->lineEdit()->selectAll();
        // Typed as keys would be, so the field reports an edit.
        input->lineEdit()->insert(text);
        settleGrids();
    }
};

} // namespace velto::menu::testing
