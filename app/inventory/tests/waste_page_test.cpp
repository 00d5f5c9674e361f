// The waste page against a recording service: a branch's waste with its sources and late
// arrivals, every branch's with the branch named and no record button, the period by reason, and
// the whole log's export read page by page and stopped by its toast's Cancel, in both directions.
#include "inventory/waste_page.h"

#include "pages/testing/area_fixture.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/table.h"
#include "kit/toast.h"
#include "pages/list_export.h"
#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"
#include "state/ports/catalog.h"
#include "state/testing/catalog_port.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"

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
    std::shared_ptr<state::testing::RecordingExportGateway> workbooks
        = std::make_shared<state::testing::RecordingExportGateway>();
    std::shared_ptr<state::testing::MemoryFileGateway> files
        = std::make_shared<state::testing::MemoryFileGateway>();
    std::string exportRows; // the whole log the export reads, when set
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
                        if (!exportRows.empty())
                            return state::testing::jsonAnswer(
                                request.query.values(u"offset").value(0) == QStringLiteral("0")
                                    ? exportRows
                                    : "[]");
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
                   std::make_shared<state::testing::LocalCatalogPort>())),
               state::exportGatewayProvider.overrideWithValue(
                   std::shared_ptr<state::ExportGateway>(workbooks)),
               state::fileGatewayProvider.overrideWithValue(
                   std::shared_ptr<state::FileGateway>(files))});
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
    // The painted cell of a column on a row, in the rows' own order.
    [[nodiscard]] kit::DashCellPieces cell(const QString &key, int row) const
    {
        for (const kit::DashColumn *column : page->table()->visibleColumns())
            if (column->key == key && column->pieces)
                return column->pieces(row);
        ADD_FAILURE() << "no painted column " << key.toStdString();
        return {};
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
        // The till's waste: a filled source badge with the device under it; the dashboard's an
        // outlined one, its late arrival under its time.
        const kit::DashCellPieces pos = h.cell(QStringLiteral("source"), 0);
        ASSERT_EQ(pos.pieces.size(), 2u);
        EXPECT_EQ(pos.pieces[0].kind, kit::DashCellPiece::Kind::Badge);
        EXPECT_FALSE(pos.pieces[0].outline);
        EXPECT_EQ(pos.pieces[1].look, kit::DashCellPiece::Look::Muted);
        EXPECT_TRUE(pos.pieces[1].text.contains(QStringLiteral("Till 2")));
        const kit::DashCellPieces dashboard = h.cell(QStringLiteral("source"), 1);
        ASSERT_EQ(dashboard.pieces.size(), 1u);
        EXPECT_TRUE(dashboard.pieces[0].outline);
        EXPECT_EQ(h.cell(QStringLiteral("occurred_at"), 0).pieces.size(), 1u);
        EXPECT_EQ(h.cell(QStringLiteral("occurred_at"), 1).pieces.size(), 2u);
        // Nothing is made per row: the cells are painted.
        EXPECT_EQ(h.page->table()->grid()->cellWidgetCount(), 0);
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
    const std::vector<int> shown = h.page->table()->shown();
    ASSERT_EQ(shown.size(), 2u);
    const std::size_t reportsRead
        = h.sent(QStringLiteral("GET"), QStringLiteral("/reports/branches/b1/waste-report")).size();
    state::markStale(*h.container, {QStringLiteral("/reports/branches/b1/waste-report")});
    settle();
    EXPECT_EQ(
        h.sent(QStringLiteral("GET"), QStringLiteral("/reports/branches/b1/waste-report")).size(),
        reportsRead + 1);
    EXPECT_TRUE(h.window.findChild<QWidget *>(QStringLiteral("waste-reasons")));
    EXPECT_EQ(h.page->table()->shown(), shown);
    EXPECT_EQ(h.page->table()->grid()->cellWidgetCount(), 0);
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
    h.page->exporter()->run();
    settle();
    // Cancel was pressed while the second page was read: nothing more is read, nothing written.
    EXPECT_EQ(h.pagesRead, 2);
    // The waste log's pages carry no total: the toast counts the rows read.
    EXPECT_EQ(h.progressShown, QStringLiteral("Reading the waste log: 500 rows"));
    EXPECT_FALSE(h.page->exporter()->running());
    for (const auto &toast : h.toasts())
        EXPECT_NE(toast->kind, kit::DashToastKind::Success) << toast->title.toStdString();
}

// The waste workbook had no money column, so the page's total for the period and its figures by
// reason could not be checked from it, and it named neither branch nor period: it holds the
// period's waste with what each cost, the card's totals by reason, the item with its size, and
// says where and when in its name and first rows.
TEST(WastePage, TheWorkbookAddsUpToThePeriodsCard)
{
    Harness h;
    // One waste inside the fixture's period (1 to 7 May), from a menu item; one after it.
    h.exportRows = "["
                   + wasteRow("w3", "Milk",
                              R"(,"created_at":"2026-05-03T09:00:00Z","waste_value_minor":1000,)"
                              R"("waste_subject_kind":"menu_item","waste_subject_name":"Latte",)"
                              R"("waste_size_label":"Medium","order_display_number":"ZM-1")")
                   + "," + wasteRow("w4", "Ice", R"(,"waste_value_minor":2000)") + "]";
    h.page->exporter()->run();
    settle();
    ASSERT_EQ(h.workbooks->specs.size(), 1u);
    const boost::json::array &sheets = h.workbooks->specs[0].at("sheets").as_array();
    ASSERT_EQ(sheets.size(), 2u);
    const boost::json::object &log = sheets[0].as_object();
    const boost::json::array &headers = log.at("columns").as_array();
    std::size_t cost = headers.size(), item = headers.size();
    for (std::size_t i = 0; i < headers.size(); ++i) {
        const auto header = headers[i].at("header").as_string();
        if (header == "Cost")
            cost = i;
        if (header == "Menu item")
            item = i;
    }
    ASSERT_LT(cost, headers.size());
    ASSERT_LT(item, headers.size());
    const boost::json::array &rows = log.at("rows").as_array();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at(cost).to_number<double>(), 10.0);
    EXPECT_EQ(rows[0].at(item).as_string(), "Latte (Medium)");
    EXPECT_TRUE(log.at("totals_row").at(cost).is_object()); // a sum
    EXPECT_EQ(log.at("subtitle").as_string().subview(0, 15), "Branch: b1  · ");
    // The card's figures, largest first, and their total.
    const boost::json::object &reasons = sheets[1].as_object();
    EXPECT_EQ(boost::json::serialize(reasons.at("rows")), R"([["Theft",2E1],["Expired",1E1]])");
    EXPECT_TRUE(reasons.at("totals_row").at(1).is_object());
    ASSERT_EQ(h.files->saved.size(), 1u);
    // The fixture's period ends at 23:59 UTC on the 7th, which is the 8th in Cairo.
    EXPECT_EQ(h.files->saved[0].suggestedName.toStdString(),
              "Velto-Waste-b1-2026-05-01_to_2026-05-08.xlsx");
}

} // namespace waste_page_tests
} // namespace velto::inventory
