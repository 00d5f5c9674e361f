// The shell's footer follows the scroll area the page shows, also after the page replaces its
// loading skeleton (and the skeleton's scroll area) with its content.

#include "shell/brand.h"
#include "shell/frame.h"
#include "test_support.h"

#include "design/tokens/motion.h"
#include "platform/widgets/providers.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace velto;
using namespace velto::shell;

namespace {

// The page must already have a layout, because the area is added through it. The fixed content
// height decides whether there is anything to scroll: 10 pixels fit in the 800-pixel window and
// 6000 do not.
QScrollArea *scrollOf(QWidget *page, int contentHeight)
{
    auto *area = new QScrollArea(page);
    auto *content = new QWidget;
    content->setFixedHeight(contentHeight);
    area->setWidget(content);
    area->setWidgetResizable(true);
    page->layout()->addWidget(area);
    return area;
}

} // namespace

TEST(ShellFooterScroll, FollowsTheScrollAreaThatReplacesTheSkeletons)
{
    design::DashMotion::setReduced(true);
    shell::testing::ShellFixture fixture;
    fixture.visible = [](const state::NavLeaf &) { return true; };
    fixture.start(state::testing::makeSession("u1", "org_admin", QStringLiteral("o1")));
    auto window = std::make_unique<QWidget>();
    platform::widgets::setProviderContainer(window.get(), fixture.container.get());
    window->resize(1280, 800);
    platform::widgets::RouteState route;
    route.location = platform::Location::parse(QStringLiteral("/menu/combos/c1"));
    auto *shell = new DashShell(*fixture.container, route, window.get());
    shell->resize(window->size());
    window->show();
    shell::testing::settle();

    auto *page = new QWidget;
    new QVBoxLayout(page);
    QScrollArea *skeleton = scrollOf(page, 10);
    shell->showPage(page, route);
    shell::testing::settle();
    ASSERT_NE(shell->footer(), nullptr);
    // Ten pixels of content leave the skeleton no scroll range, so its top is also its end and the
    // footer shows without scrolling.
    EXPECT_TRUE(shell->footer()->isVisible());

    // The content arrives: the skeleton goes and a long form scrolls in its place.
    QScrollArea *sections = scrollOf(page, 6000);
    // Hiding acts at once but deleteLater() waits for the event loop, so for a while the page
    // holds both areas.
    skeleton->hide();
    skeleton->deleteLater();
    shell::testing::settle();
    QScrollBar *bar = sections->verticalScrollBar();
    // Without a range the minimum and maximum would be equal, and the checks below could not tell
    // top from end.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->minimum());
    shell::testing::settle();
    EXPECT_FALSE(shell->footer()->isVisible());
    bar->setValue(bar->maximum());
    shell::testing::settle();
    EXPECT_TRUE(shell->footer()->isVisible());
    bar->setValue(bar->minimum());
    shell::testing::settle();
    EXPECT_FALSE(shell->footer()->isVisible());

    // The window goes while the fixture still lives, since its widgets were given the fixture's
    // container.
    window.reset();
    shell::testing::settle();
    design::DashMotion::setReduced(false);
}
