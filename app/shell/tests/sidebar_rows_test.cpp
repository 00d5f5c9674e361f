// The sidebar's rows across new visibility rules: kept when the entries shown stay the same; when
// they change, the rows shown again are kept and laid out as a list made for the new entries.
#include "shell/sidebar.h"
#include "test_support.h"

#include "design/tokens/motion.h"
#include "platform/provider.h"
#include "platform/widgets/providers.h"

#include <QLayout>
#include <QPointer>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace velto::shell;
namespace state = velto::state;
namespace platform = velto::platform;

namespace {

// Each pass makes the visibility rule anew, as each read of the session's rights or modules does.
class RulePass : public platform::Notifier<int>
{
public:
    [[nodiscard]] int build() override { return 0; }
    void next() { setState(state() + 1); }
};
const platform::NotifierProvider<RulePass> rulePassProvider{"sidebarRowsRulePass"};

class SidebarRowsTest : public ::testing::Test
{
protected:
    velto::shell::testing::ShellFixture fixture;
    std::shared_ptr<bool> ordersShown = std::make_shared<bool>(true);
    std::unique_ptr<QWidget> window;

    void SetUp() override
    {
        velto::design::DashMotion::setReduced(true);
        fixture.extra.push_back(state::navLeafVisibleProvider.overrideWith(
            [shown = ordersShown](const platform::Ref &ref) {
                (void)ref.watch(rulePassProvider);
                return state::NavLeafVisible([orders = *shown](const state::NavLeaf &leaf) {
                    return orders || leaf.path != QStringLiteral("/orders");
                });
            }));
        fixture.start(state::testing::makeSession("u1", "org_admin", QStringLiteral("o1")));
        window = std::make_unique<QWidget>();
        platform::widgets::setProviderContainer(window.get(), fixture.container.get());
        window->resize(1280, 800);
    }
    void TearDown() override
    {
        window.reset();
        velto::shell::testing::settle();
        velto::design::DashMotion::setReduced(false);
    }

    void newRule(bool orders)
    {
        *ordersShown = orders;
        fixture.container->notifier(rulePassProvider).next();
        velto::shell::testing::settle();
    }
};

TEST_F(SidebarRowsTest, RowsStandWhenTheShownEntriesStayAndFollowAChange)
{
    auto *sidebar = new DashSidebar(*fixture.container, QStringLiteral("/tills"), false, false, {},
                                    window.get());
    window->show();
    velto::shell::testing::settle();
    const QPointer<NavRow> tills = sidebar->rowFor(QStringLiteral("/tills"));
    ASSERT_NE(tills, nullptr);
    ASSERT_TRUE(tills->active());
    ASSERT_NE(sidebar->rowFor(QStringLiteral("/orders")), nullptr);
    const std::size_t shown = sidebar->rows().size();

    // A new rule that shows the same entries: every row is the one already shown, still marked.
    newRule(true);
    EXPECT_EQ(sidebar->rowFor(QStringLiteral("/tills")), tills.data());
    EXPECT_TRUE(tills->active());
    EXPECT_EQ(sidebar->rows().size(), shown);

    // One that hides an entry: the rows left are the ones shown, the mark kept.
    newRule(false);
    EXPECT_EQ(sidebar->rowFor(QStringLiteral("/orders")), nullptr);
    EXPECT_EQ(sidebar->rows().size(), shown - 1);
    ASSERT_NE(sidebar->rowFor(QStringLiteral("/tills")), nullptr);
    EXPECT_TRUE(sidebar->rowFor(QStringLiteral("/tills"))->active());
}

// The list's widgets in the order the column lays them out, by name.
QStringList columnNames(const DashSidebar &sidebar)
{
    QStringList names;
    QLayout *column = sidebar.scrollArea()->widget()->layout();
    for (int i = 0; i < column->count(); ++i)
        if (QWidget *widget = column->itemAt(i)->widget())
            names << widget->objectName();
    return names;
}

TEST_F(SidebarRowsTest, AnEntryHiddenOrShownAgainKeepsTheOtherRowsWhereAFreshListHasThem)
{
    auto *sidebar = new DashSidebar(*fixture.container, QStringLiteral("/tills"), false, false, {},
                                    window.get());
    window->show();
    velto::shell::testing::settle();
    // Each row shown, by name and words (a fold's toggle says how many it hides).
    const auto shownRows = [sidebar] {
        std::map<QString, QPointer<NavRow>> rows;
        for (NavRow *row : sidebar->rows())
            rows[row->objectName() + QLatin1Char('|') + row->label()] = row;
        return rows;
    };
    std::map<QString, QPointer<NavRow>> before = shownRows();
    ASSERT_NE(sidebar->rowFor(QStringLiteral("/orders")), nullptr);

    for (const bool orders : {false, true}) {
        SCOPED_TRACE(orders ? "shown again" : "hidden");
        newRule(orders);
        const DashSidebar fresh(*fixture.container, QStringLiteral("/tills"), false, false);
        EXPECT_EQ(columnNames(*sidebar), columnNames(fresh));
        const std::map<QString, QPointer<NavRow>> after = shownRows();
        std::size_t kept = 0;
        for (const auto &[key, row] : after) {
            EXPECT_TRUE(row->isVisible()) << key.toStdString();
            // A row shown before as it is now is the same row.
            if (const auto found = before.find(key); found != before.end()) {
                EXPECT_EQ(row.data(), found->second.data()) << key.toStdString();
                ++kept;
            }
        }
        // Most of the list stood: only the group that changed made rows.
        EXPECT_GT(kept, after.size() / 2);
        before = after;
        EXPECT_EQ(sidebar->rowFor(QStringLiteral("/orders")) != nullptr, orders);
        ASSERT_NE(sidebar->rowFor(QStringLiteral("/tills")), nullptr);
        EXPECT_TRUE(sidebar->rowFor(QStringLiteral("/tills"))->active());
    }
}

} // namespace
