// The bookings page of the settings: an open selling branch picked on the page opens that branch's
// rules, and the app's own branch stays as it was.
#include "bookings/area.h"
#include "bookings/settings_dialog.h"
#include "bookings/settings_page.h"

#include "pages/testing/area_fixture.h"

#include "kit/buttons.h"
#include "kit/page.h"
#include "kit/select.h"
#include "shell/area.h"
#include "shell/section_pages.h"
#include "state/scope/state.h"

#include <QBoxLayout>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace velto::bookings {
namespace {

using pages::testing::settle;

api::Branch branch(const char *id, const char *name, const char *kind, bool active = true)
{
    api::Branch out;
    out.id = QString::fromLatin1(id);
    out.name = QString::fromLatin1(name);
    out.kind = api::BranchKind(kind);
    out.isActive = active;
    return out;
}

struct PageHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    BookingRulesPage *page = nullptr;

    PageHarness()
        : AreaFixture(pages::testing::bundledAreaStrings())
    {
        answer(QStringLiteral("GET /bookings/settings"),
               R"({"branch_id":"b2","enabled":true,"default_duration_minutes":90,
                   "hold_minutes":15,"horizon_days":30,"hours":[],"lead_time_minutes":60,
                   "max_party":8,"min_party":1,"require_otp":false,"slot_minutes":15,
                   "blackout_dates":[]})");
        // The page is the one the bookings area gives the settings through the seam.
        std::vector<platform::Override> extra = bookingsArea().overrides;
        extra.push_back(state::branchesProvider.overrideWithValue(
            std::make_shared<const QList<api::Branch>>(QList<api::Branch>{
                branch("b1", "Zamalek", "branch"), branch("w1", "Store room", "warehouse"),
                branch("b2", "Heliopolis", "branch"), branch("b3", "Downtown", "branch", false)})));
        start(QStringLiteral("en"), std::move(extra));
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
        auto *host = new QWidget;
        // As the settings frame holds it: embedded, without an entrance of its own.
        kit::DashEmbeddedPages::mark(host);
        window.setCentralWidget(host);
        const auto given = container->read(shell::bookingSettingsPageProvider);
        EXPECT_TRUE(given);
        if (given) {
            page = dynamic_cast<BookingRulesPage *>(given->make(
                shell::DashRouteContext{host, QStringLiteral("/settings/bookings"), {}, {}}, host,
                nullptr));
        }
        auto *column = new QVBoxLayout(host);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(page);
        window.show();
        settle();
    }
    [[nodiscard]] QWidget *dialog() const
    {
        return window.findChild<QWidget *>(QStringLiteral("booking-settings-dialog"));
    }
};

TEST(BookingRulesPageTest, OffersTheOpenSellingBranchesAndOpensThePickedOnesRules)
{
    PageHarness h;
    ASSERT_TRUE(h.page && h.page->branchSelect() && h.page->editButton());
    std::vector<QString> offered;
    for (const kit::DashOption &option : h.page->branchSelect()->options())
        offered.push_back(option.value.toString());
    EXPECT_EQ(offered, (std::vector<QString>{"b1", "b2"}));

    // Nothing to open before a branch is picked.
    EXPECT_FALSE(h.page->editButton()->isActive());
    h.page->editButton()->activate();
    settle();
    EXPECT_FALSE(h.dialog());

    h.page->pickBranch(QStringLiteral("b2"));
    EXPECT_EQ(h.page->branchSelect()->value().toString(), QStringLiteral("b2"));
    EXPECT_TRUE(h.page->editButton()->isActive());
    h.page->editButton()->activate();
    settle();
    ASSERT_TRUE(h.dialog());
    EXPECT_TRUE(h.window.findChild<QWidget *>(QStringLiteral("bkg-dialog-b2")));
    const auto asked = h.sent(QStringLiteral("GET"), QStringLiteral("/bookings/settings"));
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().query.values(u"branch_id"), QStringList{QStringLiteral("b2")});
    // The page's pick is its own: the app still looks at the branch it looked at.
    EXPECT_EQ(h.container->read(state::currentScopeProvider).branchId, h.scope.branchId);
}

} // namespace
} // namespace velto::bookings
