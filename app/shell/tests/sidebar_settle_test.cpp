// The sidebar's rows after sign-in: none while the rights and modules are on their way, then the
// entries they show, made once, whether each answer came back or failed.
#include "shell/nav_model.h"
#include "shell/sidebar.h"
#include "test_support.h"

#include "design/tokens/motion.h"
#include "platform/widgets/providers.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <variant>
#include <vector>

using namespace velto::shell;
namespace state = velto::state;
namespace platform = velto::platform;
namespace api = velto::api;

namespace {

// One combination of answers for the two requests the rows wait on; the name becomes the test's
// suffix.
struct SettleCase
{
    const char *name;
    bool authzFails;
    bool modulesFail;
};

class SidebarSettleTest : public ::testing::TestWithParam<SettleCase>
{
protected:
    void SetUp() override { velto::design::DashMotion::setReduced(true); }
    void TearDown() override
    {
        // The test body's window and fixture are already gone here; work still pending runs before
        // the motion setting, which outlives the test, goes back.
        velto::shell::testing::settle();
        velto::design::DashMotion::setReduced(false);
    }
};

TEST_P(SidebarSettleTest, RowsComeOnceTheRightsAndModulesHaveLanded)
{
    const SettleCase &c = GetParam();
    velto::shell::testing::ShellFixture fixture;
    // Set before the fixture starts, so the first request already meets these answers.
    fixture.transport->handler = [c](const api::ApiRequest &request) -> api::ApiResponse {
        // The rights request throws in every case: 500 when authzFails is set, 404 otherwise, so
        // RoleDefaults also runs without a rights answer.
        if (request.path.contains(QStringLiteral("/authz")))
            throw api::ApiException(c.authzFails ? 500 : 404, std::nullopt, QStringLiteral("none"));
        if (request.path.endsWith(QStringLiteral("/modules"))) {
            if (c.modulesFail)
                throw api::ApiException(503, std::nullopt, QStringLiteral("down"));
            return velto::state::testing::jsonAnswer(
                R"({"modules": ["pos", "sulvane"], "org_id": "o1"})");
        }
        if (request.path.contains(QStringLiteral("/public/")))
            throw api::ApiException(404, std::nullopt, QStringLiteral("none"));
        return velto::state::testing::jsonAnswer("[]");
    };
    fixture.start(state::testing::makeSession("u1", "org_admin", QStringLiteral("o1")));
    // Declared after the fixture and so destroyed before it: the sidebar, a child of the window,
    // goes while its container still exists.
    auto window = std::make_unique<QWidget>();
    platform::widgets::setProviderContainer(window.get(), fixture.container.get());
    window->resize(1280, 800);
    auto *sidebar
        = new DashSidebar(*fixture.container, QStringLiteral("/"), false, false, {}, window.get());
    window->show();

    // The rights are asked for as the sidebar first reads them: no answer yet, no rows.
    EXPECT_FALSE(fixture.container->read(state::navVisibilitySettledProvider));
    EXPECT_TRUE(sidebar->rows().empty());

    // A QPointer turns null when its row is destroyed, so a dropped row keeps its place in the
    // count, and a new row at the same address is still added.
    std::vector<QPointer<NavRow>> made;
    // Rows are gathered after each round, not just at the end, so a set that is shown and then
    // replaced is noticed.
    for (int round = 0; round < 40; ++round) {
        velto::state::testing::settleOnce();
        for (NavRow *row : sidebar->rows())
            if (std::find(made.begin(), made.end(), row) == made.end())
                made.emplace_back(row);
    }
    ASSERT_TRUE(fixture.container->read(state::navVisibilitySettledProvider));
    const auto groups = visibleNavGroups(fixture.container->read(state::navLeafVisibleProvider));
    ASSERT_FALSE(groups.empty());
    // Every group the rules show has its rows: each of its leaves among the first four.
    std::size_t leaves = 0;
    // With six entries in a group, only indexes 0 to 3 are looked at; a parent among them is
    // passed over and no later leaf takes its place.
    for (const VisibleNavGroup &group : groups)
        for (std::size_t i = 0; i < group.entries.size() && i < 4; ++i)
            if (const auto *leaf = std::get_if<state::NavLeaf>(group.entries[i])) {
                ++leaves;
                EXPECT_NE(sidebar->rowFor(leaf->path), nullptr) << leaf->path.toStdString();
            }
    // Without this, groups holding no leaf among their first entries would pass with nothing
    // checked.
    EXPECT_GT(leaves, 0U);
    // The same list a sidebar made now shows, from rows made once: none made and dropped on the
    // way.
    const DashSidebar fresh(*fixture.container, QStringLiteral("/"), false, false);
    std::vector<QString> names, freshNames;
    for (NavRow *row : sidebar->rows())
        names.push_back(row->objectName() + QLatin1Char('|') + row->label());
    for (NavRow *row : fresh.rows())
        freshNames.push_back(row->objectName() + QLatin1Char('|') + row->label());
    EXPECT_EQ(names, freshNames);
    velto::shell::testing::settle();
    // If 12 rows were shown and then rebuilt once, made would hold 24 against 12 shown.
    EXPECT_EQ(made.size(), sidebar->rows().size());
    EXPECT_TRUE(
        std::all_of(made.begin(), made.end(), [](const auto &row) { return !row.isNull(); }));
}

// GoogleTest needs these names to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Answers, SidebarSettleTest,
                         ::testing::Values(SettleCase{"RoleDefaults", false, false},
                                           SettleCase{"RightsFail", true, false},
                                           SettleCase{"ModulesFail", false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
