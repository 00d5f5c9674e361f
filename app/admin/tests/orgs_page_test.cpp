// The organisations page against the demo service: a platform operator's counts and rows, and an
// owner's empty table without a request.
#include "admin/orgs_page.h"

#include "pages/testing/area_fixture.h"

#include "design/clipped_text.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "mock/admin/register.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "platform/provider_async.h"
#include "platform/testing/run_task.h"
#include "state/session/state.h"
#include "state/testing/session_gateway.h"

#include <QMainWindow>

#include <gtest/gtest.h>

namespace velto::admin {
namespace orgs_tests {

using pages::testing::settle;

struct OrgsHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    std::shared_ptr<mock::MockServer> server
        = std::make_shared<mock::MockServer>(std::make_shared<mock::MockContext>());
    OrgsPage *page = nullptr;

    explicit OrgsHarness(mock::Persona persona)
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("admin")))
    {
        capabilities = QList<QString>{};
        mock::admin::registerAdminMocks(*server, server->context().db());
        server->setPersona(persona);
        scope.orgId = mock::SeedIds::oakrunOrg();
        transport->handler = [server = server](const api::ApiRequest &request) {
            return platform::testing::runTask(server->send(request));
        };
    }
    void open(const QString &role, const QString &language = QStringLiteral("en"))
    {
        auto gateway = std::make_shared<state::testing::FakeSessionGateway>();
        gateway->restored = state::testing::makeSession(QStringLiteral("me"), role, scope.orgId);
        start(language, {state::sessionGatewayProvider.overrideWithValue(gateway)});
        (void)platform::testing::runTask(platform::readFuture(*container, state::sessionProvider));
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
        page = new OrgsPage(*container, std::make_shared<pages::testing::FakeNavigator>("/orgs"));
        window.setCentralWidget(page);
        window.show();
        settle();
    }
    [[nodiscard]] QStringList names() const
    {
        QStringList out;
        for (QWidget *widget : page->table()->findChildren<QWidget *>(QStringLiteral("org-name")))
            out << static_cast<design::VeltoClippedText *>(widget)->text();
        return out;
    }
};

TEST(OrgsPageTest, APlatformOperatorSeesEveryOrganisationCounted)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        OrgsHarness h(mock::Persona::Platform);
        h.open(QStringLiteral("super_admin"), QString::fromLatin1(language));
        const QStringList names = h.names();
        for (const char *name : {"Oakrun Coffee", "Teyvo Bistro", "Ferrant Corner"})
            EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
        std::vector<QString> keys;
        for (auto *card : h.page->statGrid()->findChildren<kit::DashStatCard *>())
            keys.push_back(card->objectName());
        EXPECT_EQ(keys, (std::vector<QString>{"orgs-stat-total", "orgs-stat-active",
                                              "orgs-stat-inactive", "orgs-stat-avg-tax"}));
        const auto *total = h.page->statGrid()->findChild<kit::DashStatCard *>("orgs-stat-total");
        const auto *inactive
            = h.page->statGrid()->findChild<kit::DashStatCard *>("orgs-stat-inactive");
        EXPECT_EQ(total->spec().value, double(h.page->shownRows()));
        EXPECT_EQ(inactive->spec().value, 1.0); // Ferrant is switched off
    }
}

// The card's percent format takes a fraction: every demo organisation charges 14 %, so the mean
// reads 14 %, not 1400 %.
TEST(OrgsPageTest, TheAverageTaxReadsAsThePercentOfTheMeanFraction)
{
    OrgsHarness h(mock::Persona::Platform);
    h.open(QStringLiteral("super_admin"));
    const auto *tax = h.page->statGrid()->findChild<kit::DashStatCard *>("orgs-stat-avg-tax");
    ASSERT_NE(tax, nullptr);
    ASSERT_NE(tax->figure(), nullptr);
    EXPECT_EQ(tax->figure()->fullText(), QStringLiteral("14%"));
}

TEST(OrgsPageTest, AnOwnerListsNothingAndAsksNothing)
{
    OrgsHarness h(mock::Persona::Owner);
    h.open(QStringLiteral("org_admin"));
    EXPECT_EQ(h.page->shownRows(), 0);
    EXPECT_TRUE(h.sent(QStringLiteral("GET"), QStringLiteral("/orgs")).empty());
}

} // namespace orgs_tests
} // namespace velto::admin
