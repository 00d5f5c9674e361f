// The waste page against a recording service: a branch's waste with its sources and late
// arrivals, every branch's with the branch named and no record button, the period by reason, and
// the whole log's export read page by page and stopped by its toast's Cancel, in both directions.
#include "inventory/waste_page.h"

#include "pages/testing/area_fixture.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/table.h"
#include "kit/toast.h"
#include "state/data/stale_paths.h"
#include "state/ports/catalog.h"
#include "state/testing/catalog_port.h"
#include "state/testing/fake_transport.h"

#include <QMainWindow>
#include <QPointer>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace velto::inventory {
namespace waste_page_tests {

using pages::testing::settle;

std::string wasteRow(const std::string &id, const std::string &name, const std::string &extra)
{
    return R"({"id":")" + id + R"(","branch_id":"b1","branch_name":"Zamalek","org_ingredient_id":")"
           + id + R"(","ingredient_name":")" + name
           + R"(","unit":"kg","movement_type":"waste","quantity":-2.5,"balance_after":1,)"
           + R"("below_zero":false,"reason":"expired","created_by_name":"Karim Adel",)"
           + R"("created_at":"2026-05-10T10:20:00Z")" + extra + "}";
}

const std::string kWasteRows
    = "[" + wasteRow("w1", "Full cream milk", R"(,"waste_source":"pos","device_name":"Till 2")")
      + ","
      + wasteRow(
          "w2", "Whipped cream",
          R"(,"occurred_at":"2026-05-10T10:00:00Z","received_at":"2026-05-10T10:05:00.001Z")")
      + "]";

struct Harness : pages::testing::AreaFixture
{
    QMainWindow window;
    WastePage *page = nullptr;
    int pagesRead = 0;
    bool cancelOnSecondPage = false;
    QString progressShown;

    explicit Harness(const QString &language = QStringLiteral("en"), bool branch = true,
                     std::optional<QList<QString>> can
                     = QList<QString>{QStringLiteral("inventory.waste.read"),
                                      QStringLiteral("inventory.waste.record")})
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("inventory")))
    {
        capabilities = std::move(can);
        for (const char *key : {"b1", "00000000-0000-0000-0000-000000000000"}) {
            const QString branchKey = QString::fromLatin1(key);
            routes[QStringLiteral("GET /inventory/branches/%1/waste").arg(branchKey)] =
                [this](const api::ApiRequest &request) {
                    // The export reads pages of 500; the list reads once without a limit.
                    if (request.query.contains(u"limit")) {
                        ++pagesRead;
                        if (cancelOnSecondPage && pagesRead == 2) {
                            for (const auto &toast : toasts())
                                progressShown = toast->title;
                            pressCancel();
                        }
                        std::string rows = "[";
                        for (int i = 0; i < 500; ++i)
                            rows += (i ? "," : "") + wasteRow("p" + std::to_string(i), "Milk", "");
                        return state::testing::jsonAnswer(rows + "]");
                    }
                    return state::testing::jsonAnswer(kWasteRows);
                };
            answer(QStringLiteral("GET /reports/branches/%1/waste-report").arg(branchKey),
                   R"([{"ingredient_name":"Milk","org_ingredient_id":"m","reason":"expired",)"
                   R"("unit":"kg","waste_qty":1,"waste_value":1000},)"
                   R"({"ingredient_name":"Ice","org_ingredient_id":"i","reason":"theft",)"
                   R"("unit":"kg","waste_qty":1,"waste_value":2000}])");
        }
        if (!branch)
            scope.branchId = std::nullopt;
        start(language,
              {state::catalogPortProvider.overrideWithValue(std::shared_ptr<state::CatalogPort>(
                  std::make_shared<state::testing::LocalCatalogPort>()))});
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
        page = new WastePage(*container, std::make_shared<pages::testing::FakeNavigator>(
                                             QStringLiteral("/inventory/waste")));
        window.setCentralWidget(page);
        window.show();
        settle();
    }
    [[nodiscard]] std::vector<std::shared_ptr<kit::DashToastEntry>> toasts() const
    {
        auto *layer = kit::DashToastLayer::of(page, false);
        return layer ? layer->entries() : std::vector<std::shared_ptr<kit::DashToastEntry>>{};
    }
    void pressCancel() const
    {
        for (const auto &toast : toasts())
            if (toast->onAction)
                toast->onAction();
    }
    [[nodiscard]] QStringList columns() const
    {
        QStringList keys;
        for (const kit::DashColumn *column : page->table()->visibleColumns())
            keys << column->key;
        return keys;
    }
};

// Beside the sidebar at 1280 the page has 1024 of room: the waste table beside the reasons
// scrolled sideways and cut its rows; it stands whole, the reasons below it.
TEST(WastePage, BesideTheSidebarTheTableFitsWithoutScrollingSideways)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        Harness h(language);
        h.window.resize(1024, 800);
        settle();
        kit::DashTableGrid *grid = h.page->table()->grid();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
        EXPECT_TRUE(h.columns().contains(QStringLiteral("created_by_name")));
    }
}

TEST(WastePage, ABranchsWasteShowsItsSourceLateArrivalAndReasonsInBothDirections)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        Harness h(language);
        EXPECT_EQ(h.page->table()->processed().size(), 2u);
        EXPECT_FALSE(h.columns().contains(QStringLiteral("branch_name")));
        EXPECT_TRUE(h.page->recordButton()->isVisible());
        auto *pos = h.window.findChild<kit::DashBadge *>(QStringLiteral("waste-source-w1"));
        auto *dashboard = h.window.findChild<kit::DashBadge *>(QStringLiteral("waste-source-w2"));
        ASSERT_TRUE(pos && dashboard);
        // Theft outweighs expiry, so it leads; the total is the period's.
        auto *card = h.window.findChild<QWidget *>(QStringLiteral("waste-reasons"));
        ASSERT_TRUE(card);
        auto *theft = card->findChild<QWidget *>(QStringLiteral("waste-reason-theft"));
        auto *expired = card->findChild<QWidget *>(QStringLiteral("waste-reason-expired"));
        ASSERT_TRUE(theft && expired);
        EXPECT_LT(theft->y(), expired->y());
        EXPECT_TRUE(card->findChild<QWidget *>(QStringLiteral("waste-reasons-total")));
    }
}

// The period's reasons read again leave the rows as they were: their landing made every row's
// cells anew, the page's longest turn on opening.
TEST(WastePage, TheReasonsReadAgainLeaveTheRowsAsTheyWere)
{
    Harness h;
    QPointer<kit::DashBadge> pos
        = h.window.findChild<kit::DashBadge *>(QStringLiteral("waste-source-w1"));
    ASSERT_TRUE(pos);
    const std::size_t reportsRead
        = h.sent(QStringLiteral("GET"), QStringLiteral("/reports/branches/b1/waste-report")).size();
    state::markStale(*h.container, {QStringLiteral("/reports/branches/b1/waste-report")});
    settle();
    EXPECT_EQ(
        h.sent(QStringLiteral("GET"), QStringLiteral("/reports/branches/b1/waste-report")).size(),
        reportsRead + 1);
    EXPECT_TRUE(h.window.findChild<QWidget *>(QStringLiteral("waste-reasons")));
    EXPECT_TRUE(pos);
    EXPECT_EQ(h.window.findChild<kit::DashBadge *>(QStringLiteral("waste-source-w1")), pos.data());
}

TEST(WastePage, TheRecordButtonNeedsABranchAndTheRightToRecord)
{
    struct Row
    {
        const char *name;
        bool branch;
        QList<QString> can;
        bool record;
    };
    const Row rows[] = {
        {"branch and right",
         true,
         {QStringLiteral("inventory.waste.read"), QStringLiteral("inventory.waste.record")},
         true},
        {"no right", true, {QStringLiteral("inventory.waste.read")}, false},
        {"every branch",
         false,
         {QStringLiteral("inventory.waste.read"), QStringLiteral("inventory.waste.record")},
         false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Harness h(QStringLiteral("en"), row.branch, row.can);
        EXPECT_EQ(h.page->recordButton()->isVisible(), row.record);
        EXPECT_EQ(h.columns().contains(QStringLiteral("branch_name")), !row.branch);
        EXPECT_TRUE(h.page->exportButton()->isVisible());
    }
}

TEST(WastePage, TheExportReadsTheWholeLogAndItsCancelStopsWithinAPage)
{
    Harness h;
    h.cancelOnSecondPage = true;
    h.page->exportWholeLog();
    settle();
    // Cancel was pressed while the second page was read: nothing more is read, nothing written.
    EXPECT_EQ(h.pagesRead, 2);
    // The waste log's pages carry no total: the toast counts the rows read.
    EXPECT_EQ(h.progressShown, QStringLiteral("Reading the waste log: 500 rows"));
    EXPECT_FALSE(h.page->exporting());
    for (const auto &toast : h.toasts())
        EXPECT_NE(toast->kind, kit::DashToastKind::Success) << toast->title.toStdString();
}

} // namespace waste_page_tests
} // namespace velto::inventory
