#include "selling/order_opener.h"

#include "shell/order_sheet_opener.h"

#include "pages/testing/area_fixture.h"

#include "kit/foundation/overlay_layer.h"
#include "kit/overlays.h"
#include "platform/widgets/providers.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>

#include <gtest/gtest.h>

namespace velto::selling {
namespace {

// An order sheet opener that behaves like the orders area's: a side panel per order, `closed`
// once it has gone.
struct OpenerHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    std::vector<QString> opened;
    std::vector<QPointer<kit::DashOverlayRoute>> routes; // a closed route is deleted
    bool failOpen = false;

    OpenerHarness()
        : AreaFixture(pages::testing::bundledAreaStrings())
    {
        shell::OrderSheetOpener opener;
        opener.open
            = [this](QWidget *context, const QString &id, auto, std::function<void()> closed) {
                  if (failOpen) {
                      closed();
                      return;
                  }
                  opened.push_back(id);
                  auto *route = kit::showDashSidePanel(
                      context, [id](kit::DashOverlayRoute *) { return new QLabel(id); });
                  routes.push_back(route);
                  route->onFinished([closed](const std::optional<QVariant> &) { closed(); });
              };
        start(QStringLiteral("en"), {shell::orderSheetOpenerProvider.overrideWithValue(opener)});
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 900);
        window.setCentralWidget(new QWidget);
        window.show();
        pages::testing::settle();
    }
    [[nodiscard]] int shown() const
    {
        auto *layer = kit::DashOverlayLayer::of(window.centralWidget());
        return layer ? layer->count() : 0;
    }
};

TEST(SingleOrderSheet, KeepsOneSheetAndTheLastRequestWins)
{
    OpenerHarness harness;
    const OrderOpen show = singleOrderSheet(harness.window.centralWidget());

    // Two requests in one turn: only the second opens.
    show(QStringLiteral("o1"));
    show(QStringLiteral("o2"));
    pages::testing::settle();
    EXPECT_EQ(harness.opened, std::vector<QString>{QStringLiteral("o2")});
    EXPECT_EQ(harness.shown(), 1);

    // A request while its sheet is open closes that sheet, then opens the new order.
    show(QStringLiteral("o3"));
    pages::testing::settle();
    EXPECT_EQ(harness.opened, (std::vector<QString>{QStringLiteral("o2"), QStringLiteral("o3")}));
    ASSERT_EQ(harness.routes.size(), 2u);
    EXPECT_TRUE(!harness.routes[0] || harness.routes[0]->isFinished());
    EXPECT_TRUE(harness.routes[1] && !harness.routes[1]->isFinished());
    EXPECT_EQ(harness.shown(), 1);
}

TEST(SingleOrderSheet, ASheetThatClosedByItselfLeavesOtherOverlaysAlone)
{
    struct Case
    {
        const char *name;
        bool failOpen;
    };
    // A sheet closed by the user, and one that never opened.
    for (const Case c : {Case{"closed", false}, Case{"never opened", true}}) {
        SCOPED_TRACE(c.name);
        OpenerHarness harness;
        harness.failOpen = c.failOpen;
        const OrderOpen show = singleOrderSheet(harness.window.centralWidget());
        show(QStringLiteral("o1"));
        pages::testing::settle();
        if (!c.failOpen) {
            ASSERT_EQ(harness.routes.size(), 1u);
            harness.routes[0]->pop();
            pages::testing::settle();
        }
        EXPECT_EQ(harness.shown(), 0);

        // Another place's overlay is on top now; the next order opens above it, closing nothing.
        const QPointer<kit::DashOverlayRoute> other = kit::showDashDialog(
            harness.window.centralWidget(), [](kit::DashOverlayRoute *) { return new QLabel(); });
        pages::testing::settle();
        harness.failOpen = false;
        show(QStringLiteral("o2"));
        pages::testing::settle();
        ASSERT_TRUE(other);
        EXPECT_FALSE(other->isFinished());
        EXPECT_EQ(harness.shown(), 2);
        EXPECT_EQ(harness.opened.back(), QStringLiteral("o2"));
    }
}

} // namespace
} // namespace velto::selling
