// The review page against the demo service: each flag reads as its finding or reason, and a bulk
// review of every open flag leaves none open; one flag is marked reviewed alone.
#include "admin/review_page.h"

#include "pages/testing/area_fixture.h"

#include "design/clipped_text.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/table.h"
#include "mock/admin/register.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"

#include <QFontMetricsF>
#include <QMainWindow>

#include <QTest>

#include <gtest/gtest.h>

namespace velto::admin {
namespace review_tests {

using pages::testing::settle;

struct ReviewHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    std::shared_ptr<mock::MockServer> server
        = std::make_shared<mock::MockServer>(std::make_shared<mock::MockContext>());
    ReviewPage *page = nullptr;

    ReviewHarness()
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("admin")))
    {
        capabilities = QList<QString>{QStringLiteral("approvals.review"),
                                      QStringLiteral("staff.permissions.read")};
        mock::admin::registerAdminMocks(*server, server->context().db());
        scope.orgId = mock::SeedIds::oakrunOrg();
        scope.branchId.reset();
        transport->handler = [server = server](const api::ApiRequest &request) {
            return platform::testing::runTask(server->send(request));
        };
    }
    void open(const QString &language = QStringLiteral("en"))
    {
        start(language);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
        page = new ReviewPage(*container,
                              std::make_shared<pages::testing::FakeNavigator>("/access/review"));
        window.setCentralWidget(page);
        window.show();
        settle();
    }
};

TEST(ReviewFlagsTest, AFindingReadsAsItsOwnTextElseAsTheReason)
{
    const struct
    {
        const char *capability;
        const char *base;
        const char *key;
    } rows[] = {
        {"orders.void", "orders.void", ""},
        {"orders.staff_drink.record:overspent", "orders.staff_drink.record",
         "access.review.details.orders_staff_drink_record.overspent"},
        {"orders.staff_drink.record:unknown_code", "orders.staff_drink.record", ""},
        {"pos:sign_in", "pos.sign_in", ""},
        {"orders:delete", "orders.void", ""},
        {"made:up", "made:up", ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.capability);
        const FlagCapability read = readFlagCapability(QString::fromLatin1(row.capability));
        EXPECT_EQ(read.base, QString::fromLatin1(row.base));
        EXPECT_EQ(read.detailKey, QString::fromLatin1(row.key));
    }
}

TEST(ReviewPageTest, ABulkReviewOfEveryOpenFlagLeavesNoneOpen)
{
    ReviewHarness h;
    h.open();
    const int open = h.page->shownRows();
    ASSERT_GT(open, 1);
    EXPECT_FALSE(h.page->bulkBar()->isVisible());

    // The bar's clear button empties the selection, and the bar goes.
    h.page->selectAll(true);
    ASSERT_TRUE(h.page->bulkBar()->isVisible());
    auto *clear
        = h.page->bulkBar()->findChild<kit::DashButton *>(QStringLiteral("review-bulk-clear"));
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->label(),
              h.strings->table(QStringLiteral("en"))->at("access.review.clearSelection"));
    QTest::mouseClick(clear, Qt::LeftButton);
    settle();
    EXPECT_FALSE(h.page->bulkBar()->isVisible());
    EXPECT_TRUE(h.sent(QStringLiteral("POST"), QStringLiteral("/authz/flags/bulk-review")).empty());

    h.page->selectAll(true);
    EXPECT_TRUE(h.page->bulkBar()->isVisible());
    h.page->setNote(QStringLiteral("  checked with the shift lead "));
    h.page->bulkReview();
    settle();
    const auto sent = h.sent(QStringLiteral("POST"), QStringLiteral("/authz/flags/bulk-review"));
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_NE(pages::testing::bodyOf(sent[0]).find("\"note\":\"checked with the shift lead\""),
              std::string::npos);
    EXPECT_EQ(h.page->shownRows(), 0);
    EXPECT_FALSE(h.page->bulkBar()->isVisible());

    // With the reviewed ones shown, they all carry the reviewed pill and no button.
    h.page->setShowReviewed(true);
    settle();
    EXPECT_GE(h.page->shownRows(), open);
    for (auto *button : h.page->table()->findChildren<kit::DashButton *>()) {
        EXPECT_FALSE(button->objectName().startsWith(QLatin1String("review-mark-"))
                     && button->isVisible());
    }
}

// "Select all" stayed empty with some rows ticked: it shows the mixed state then.
TEST(ReviewPageTest, SelectAllIsMixedWhileSomeRowsAreTicked)
{
    ReviewHarness h;
    h.open();
    const std::vector<api::ReplayFlag> open = h.page->openFlags();
    ASSERT_GT(open.size(), 1u);
    auto *all = h.page->findChild<kit::DashCheckbox *>(QStringLiteral("review-select-all"));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->value(), std::optional<bool>(false));
    h.page->toggle(open.front().id);
    settle();
    EXPECT_EQ(all->value(), std::nullopt);
    h.page->selectAll(true);
    settle();
    EXPECT_EQ(all->value(), std::optional<bool>(true));
}

TEST(ReviewPageTest, OneFlagIsMarkedReviewedAlone)
{
    ReviewHarness h;
    h.open();
    const int open = h.page->shownRows();
    ASSERT_GT(open, 0);
    kit::DashButton *mark = nullptr;
    for (auto *button : h.page->table()->findChildren<kit::DashButton *>()) {
        if (button->objectName().startsWith(QLatin1String("review-mark-")))
            mark = button;
    }
    ASSERT_TRUE(mark);
    const QString path = QStringLiteral("/authz/flags/")
                         + mark->objectName().mid(QStringLiteral("review-mark-").size())
                         + QStringLiteral("/review");
    mark->activate();
    settle();
    EXPECT_EQ(h.sent(QStringLiteral("POST"), path).size(), 1U);
    EXPECT_EQ(h.page->shownRows(), open - 1);
}

// The permission column read "orders.void" and "pos:sign_in" beside labels: each shows its label.
TEST(ReviewPageTest, EveryPermissionShowsItsLabel)
{
    const std::pair<const char *, QString> cases[] = {
        {"en", QStringLiteral("Void orders")},
        {"ar", QStringLiteral(u"إلغاء الطلبات")},
    };
    for (const auto &[language, voidLabel] : cases) {
        SCOPED_TRACE(language);
        ReviewHarness h;
        h.open(QString::fromLatin1(language));
        ASSERT_GT(h.page->shownRows(), 1);
        QStringList shown;
        for (const auto *text : h.page->findChildren<design::VeltoClippedText *>())
            shown.push_back(text->text());
        EXPECT_TRUE(shown.contains(voidLabel)) << shown.join(u'|').toStdString();
        for (const QString &text : shown) {
            EXPECT_NE(text, QStringLiteral("orders.void"));
            EXPECT_NE(text, QStringLiteral("pos:sign_in"));
        }
    }
}

// A flag of another day read "7 Oct · 07:0…" at 1280 while the row had room for its whole time.
TEST(ReviewPageTest, EveryFlagsTimeStandsWhole)
{
    ReviewHarness h;
    h.open();
    // The page's width in a 1280 window beside the sidebar.
    h.window.resize(1024, 800);
    settle();
    ASSERT_GT(h.page->shownRows(), 1);
    kit::DashTableGrid *grid = h.page->table()->grid();
    const auto &columns = grid->shownColumns();
    const QFontMetricsF mono(design::DashType::mono().font());
    bool checked = false;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i]->key != u"when")
            continue;
        const double room = grid->widths().widths[i] - 2 * design::VeltoSpace::lg;
        for (int row = 0; row < h.page->shownRows(); ++row) {
            const QString shown = columns[i]->value(row);
            EXPECT_LE(mono.horizontalAdvance(shown), room) << shown.toStdString();
            checked = true;
        }
    }
    EXPECT_TRUE(checked);
}

} // namespace review_tests
} // namespace velto::admin
