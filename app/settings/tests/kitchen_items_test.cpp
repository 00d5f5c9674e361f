// The routing page's by-item tab against a recording service: where each item goes and why, an
// item's route put or deleted, the search and page with their memory, and the item sheet of
// the export.
#include "pages/list_export.h"
#include "settings/kitchen_routing_page.h"

#include "pages/testing/area_fixture.h"
#include "pages/testing/many_rows.h"

#include "design/theme.h"
#include "kit/fields.h"
#include "kit/select.h"
#include "state/exports/exporter.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTest>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::settings {
namespace {

using pages::testing::bodyOf;
using pages::testing::queryValue;
using pages::testing::settle;

// Bar is active, Pastry is not.
const std::string kItemsStations = R"([
 {"id":"s1","org_id":"o1","branch_id":"b1","name":"Bar","name_translations":{},"sort_order":0,
  "printer_brand":null,"printer_ip":null,"printer_port":null,"is_default":true,
  "is_active":true,"created_at":"2026-03-02T08:00:00Z","updated_at":"2026-03-02T08:00:00Z"},
 {"id":"s2","org_id":"o1","branch_id":"b1","name":"Pastry","name_translations":{},"sort_order":1,
  "printer_brand":null,"printer_ip":null,"printer_port":null,"is_default":false,
  "is_active":false,"created_at":"2026-03-02T08:00:00Z","updated_at":"2026-03-02T08:00:00Z"}])";

const std::string kItemsCategories = R"([
 {"id":"c1","org_id":"o1","name":"Hot Coffee","name_translations":{},"display_order":0,
  "is_active":true,"created_at":"2026-03-02T08:00:00Z","updated_at":"2026-03-02T08:00:00Z"},
 {"id":"c2","org_id":"o1","name":"Bakery","name_translations":{},"display_order":1,
  "is_active":true,"created_at":"2026-03-02T08:00:00Z","updated_at":"2026-03-02T08:00:00Z"}])";

// Hot coffee to the bar, bakery to the inactive pastry station; the espresso's own route names
// the inactive station, the juice's the bar.
const std::string kItemsRoutes = R"({"categories":[{"category_id":"c1","station_id":"s1"},
 {"category_id":"c2","station_id":"s2"}],
 "items":[{"menu_item_id":"i3","station_id":"s2"},{"menu_item_id":"i5","station_id":"s1"}]})";

struct RoutedItem
{
    const char *id;
    const char *name;
    const char *category; // nullptr for none
};

const RoutedItem kRoutedItems[] = {
    {"i1", "Latte", "c1"},    {"i2", "Croissant", "c2"},    {"i3", "Espresso", "c1"},
    {"i4", "Water", nullptr}, {"i5", "Orange Juice", "c2"},
};

std::string routedItemJson(const RoutedItem &item)
{
    boost::json::object row{{"id", item.id},
                            {"org_id", "o1"},
                            {"name", item.name},
                            {"name_translations", boost::json::object{}},
                            {"description_translations", boost::json::object{}},
                            {"base_price", 2500},
                            {"is_active", true},
                            {"sku_costs", boost::json::array{}},
                            {"created_at", "2026-03-02T08:00:00Z"},
                            {"updated_at", "2026-03-02T08:00:00Z"}};
    row["category_id"] = item.category ? boost::json::value(item.category) : nullptr;
    return boost::json::serialize(row);
}

struct ItemsWorkbooks : state::ExportGateway
{
    QCoro::Task<QByteArray> buildXlsx(boost::json::object spec) override
    {
        specs.push_back(std::move(spec));
        co_return QByteArray("PK-items");
    }
    QCoro::Task<QList<state::SheetData>> readXlsx(QByteArray) override { co_return {}; }
    std::vector<boost::json::object> specs;
};

struct ItemsHarness : pages::testing::AreaFixture
{
    std::shared_ptr<ItemsWorkbooks> workbooks = std::make_shared<ItemsWorkbooks>();
    std::shared_ptr<state::testing::MemoryFileGateway> files
        = std::make_shared<state::testing::MemoryFileGateway>();
    QMainWindow window;
    KitchenRoutingPage *page = nullptr;
    int totalPages = 1;

    ItemsHarness()
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("settings")))
    {
        answer(QStringLiteral("GET /kitchen/stations"), kItemsStations);
        answer(QStringLiteral("GET /kitchen/routes"), kItemsRoutes);
        answer(QStringLiteral("GET /categories"), kItemsCategories);
        // The items whose name holds the search, all on the one page asked for.
        routes[QStringLiteral("GET /costing/catalog")] = [this](const api::ApiRequest &request) {
            const QString search = queryValue(request, QStringLiteral("search"));
            std::string rows;
            int count = 0;
            for (const RoutedItem &item : kRoutedItems) {
                if (!QString::fromLatin1(item.name).contains(search, Qt::CaseInsensitive))
                    continue;
                rows += (count++ ? "," : "") + routedItemJson(item);
            }
            return state::testing::jsonAnswer(
                R"({"data":[)" + rows + R"(],"page":)"
                + queryValue(request, QStringLiteral("page")).toStdString()
                + R"(,"per_page":50,"total":)" + std::to_string(count) + R"(,"total_pages":)"
                + std::to_string(totalPages) + "}");
        };
        for (const char *route : {"PUT /kitchen/routes/item", "DELETE /kitchen/routes/item"})
            routes[QString::fromLatin1(route)]
                = [](const api::ApiRequest &) { return state::testing::jsonAnswer("", 204); };
    }
    void open(const QString &language = QStringLiteral("en"))
    {
        start(language, {state::exportGatewayProvider.overrideWithValue(
                             std::shared_ptr<state::ExportGateway>(workbooks)),
                         state::fileGatewayProvider.overrideWithValue(
                             std::shared_ptr<state::FileGateway>(files))});
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 900);
        reopen();
    }
    // A fresh page in the same app, as when the route is opened again.
    void reopen()
    {
        page = new KitchenRoutingPage(&window);
        window.setCentralWidget(page);
        window.show();
        settle();
    }
    template<typename T> [[nodiscard]] T *find(const QString &name) const
    {
        return window.findChild<T *>(name);
    }
    [[nodiscard]] QString meta(const char *id) const
    {
        auto *label = find<QLabel>(QStringLiteral("routing-item-%1-meta").arg(QLatin1String(id)));
        return label ? label->text() : QStringLiteral("<none>");
    }
};

TEST(KitchenItemsTest, EachItemSaysWhereItGoesAndWhy)
{
    ItemsHarness h;
    h.open();
    h.page->setTab(QStringLiteral("items"));
    settle();
    ASSERT_TRUE(h.find<QWidget>(QStringLiteral("routing-items")));
    ASSERT_TRUE(h.find<QWidget>(QStringLiteral("routing-search")));
    struct Case
    {
        const char *id;
        QString meta;
        QString select; // empty: the select shows no choice
    };
    const Case cases[] = {
        {"i1", QStringLiteral("From its category: Bar"), QStringLiteral("__none__")},
        // The bakery's route names the inactive station: nothing is inherited.
        {"i2", QStringLiteral("No station from its category"), QStringLiteral("__none__")},
        // An own route to the inactive station still counts as the item's own, shown empty.
        {"i3", QStringLiteral("Own station"), QString()},
        {"i4", QStringLiteral("No station from its category"), QStringLiteral("__none__")},
        {"i5", QStringLiteral("Own station"), QStringLiteral("s1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(h.meta(c.id), c.meta);
        auto *select
            = h.find<kit::DashSelect>(QStringLiteral("routing-item-select-") + QLatin1String(c.id));
        ASSERT_TRUE(select);
        EXPECT_EQ(select->value().toString(), c.select);
        if (c.select.isEmpty()) {
            EXPECT_TRUE(select->trigger()->text().trimmed().isEmpty())
                << select->trigger()->text().toStdString();
        }
        EXPECT_EQ(select->options().size(), 2u);
    }
    // The subtitle is muted by its colour, never by a disabled label.
    auto *sub = h.find<QLabel>(QStringLiteral("routing-item-i1-meta"));
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->isEnabled());
    EXPECT_EQ(sub->palette().color(QPalette::WindowText),
              design::VeltoTheme::of(h.page).colors().textMuted);
}

// A page of 100,000 items, whatever size was asked for, made a row each: the list shows the
// first and tells the rest.
TEST(KitchenItemsTest, APageOfAHundredThousandItemsShowsTheFirstAndTellsTheRest)
{
    ItemsHarness h;
    h.answer(QStringLiteral("GET /costing/catalog"),
             R"({"data":)" + pages::testing::manyRows(routedItemJson({"m{i}", "Latte", "c1"}))
                 + R"(,"page":1,"per_page":50,"total":100000,"total_pages":1})");
    h.open();
    h.page->setTab(QStringLiteral("items"));
    settle();
    auto *list = h.find<QWidget>(QStringLiteral("routing-items"));
    ASSERT_NE(list, nullptr);
    pages::testing::expectFirstRowsAndTheRestTold(*list);
}

TEST(KitchenItemsTest, AnItemRouteIsPutOrDeleted)
{
    ItemsHarness h;
    h.open();
    h.page->chooseItem(QStringLiteral("i5"), QStringLiteral("__none__"));
    h.page->chooseItem(QStringLiteral("i1"), QStringLiteral("s1"));
    settle();
    // Following the category again is a delete, never a put with an empty station.
    const auto deleted = h.sent(QStringLiteral("DELETE"), QStringLiteral("/kitchen/routes/item"));
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(queryValue(deleted[0], QStringLiteral("branch_id")), QStringLiteral("b1"));
    EXPECT_EQ(queryValue(deleted[0], QStringLiteral("menu_item_id")), QStringLiteral("i5"));
    const auto put = h.sent(QStringLiteral("PUT"), QStringLiteral("/kitchen/routes/item"));
    ASSERT_EQ(put.size(), 1u);
    EXPECT_EQ(boost::json::parse(bodyOf(put[0])),
              boost::json::parse(R"({"branch_id":"b1","menu_item_id":"i1","station_id":"s1"})"));
    EXPECT_EQ(h.transport->count(QStringLiteral("PUT"), QStringLiteral("/kitchen/routes/category")),
              0);
}

TEST(KitchenItemsTest, SearchGoesBackToTheFirstPageAndTheTabsAreRemembered)
{
    ItemsHarness h;
    h.totalPages = 4;
    h.open();
    h.page->setTab(QStringLiteral("items"));
    h.page->setPageIndex(2);
    settle();
    auto catalogue = h.sent(QStringLiteral("GET"), QStringLiteral("/costing/catalog"));
    ASSERT_FALSE(catalogue.empty());
    EXPECT_EQ(queryValue(catalogue.back(), QStringLiteral("page")), QStringLiteral("3"));
    ASSERT_TRUE(h.find<QWidget>(QStringLiteral("routing-pager")));

    h.page->setSearch(QStringLiteral("latte"));
    settle();
    catalogue = h.sent(QStringLiteral("GET"), QStringLiteral("/costing/catalog"));
    EXPECT_EQ(queryValue(catalogue.back(), QStringLiteral("page")), QStringLiteral("1"));
    EXPECT_EQ(queryValue(catalogue.back(), QStringLiteral("search")), QStringLiteral("latte"));
    EXPECT_TRUE(h.find<QWidget>(QStringLiteral("routing-item-i1")));
    EXPECT_FALSE(h.find<QWidget>(QStringLiteral("routing-item-i2")));

    h.page->setPageIndex(1);
    h.page->setTab(QStringLiteral("categories"));
    settle();
    EXPECT_TRUE(h.find<QWidget>(QStringLiteral("routing-categories")));
    EXPECT_FALSE(h.find<QWidget>(QStringLiteral("routing-search")));
    // Opened again, the page comes back on the tab, search and page it was left on.
    h.page->setTab(QStringLiteral("items"));
    h.reopen();
    ASSERT_TRUE(h.find<QWidget>(QStringLiteral("routing-items")));
    catalogue = h.sent(QStringLiteral("GET"), QStringLiteral("/costing/catalog"));
    EXPECT_EQ(queryValue(catalogue.back(), QStringLiteral("page")), QStringLiteral("2"));
    EXPECT_EQ(queryValue(catalogue.back(), QStringLiteral("search")), QStringLiteral("latte"));
}

// The answer to a search swaps only the list: the box the user types in keeps its focus, text
// and caret, and the next keys land in it.
TEST(KitchenItemsTest, TypingInTheSearchKeepsTheBoxWhileItsAnswersArrive)
{
    ItemsHarness h;
    h.open();
    h.page->setTab(QStringLiteral("items"));
    settle();
    const QPointer<kit::DashSearchInput> box
        = h.find<kit::DashSearchInput>(QStringLiteral("routing-search"));
    ASSERT_TRUE(box);
    auto *line = qobject_cast<QLineEdit *>(box->input()->editor());
    ASSERT_TRUE(line);
    h.window.activateWindow();
    QApplication::setActiveWindow(&h.window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&h.window));
    line->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), line);

    const auto searchedFor = [&h](const QString &text) {
        return QTest::qWaitFor([&] {
            const auto reads = h.sent(QStringLiteral("GET"), QStringLiteral("/costing/catalog"));
            return !reads.empty() && queryValue(reads.back(), QStringLiteral("search")) == text;
        });
    };
    QTest::keyClicks(line, QStringLiteral("lat"));
    QTest::keyClick(line, Qt::Key_Left);
    ASSERT_TRUE(searchedFor(QStringLiteral("lat")));
    settle();
    ASSERT_TRUE(h.find<QWidget>(QStringLiteral("routing-item-i1")));
    EXPECT_FALSE(h.find<QWidget>(QStringLiteral("routing-item-i2")));
    ASSERT_TRUE(box);
    EXPECT_EQ(QApplication::focusWidget(), line);
    EXPECT_EQ(line->text(), QStringLiteral("lat"));
    EXPECT_EQ(line->cursorPosition(), 2);

    // Typing on goes into the same box; an answer with no items keeps it too.
    QTest::keyClick(line, Qt::Key_End);
    QTest::keyClicks(line, QStringLiteral("x"));
    ASSERT_TRUE(searchedFor(QStringLiteral("latx")));
    settle();
    EXPECT_TRUE(h.find<QWidget>(QStringLiteral("routing-no-items")));
    ASSERT_TRUE(box);
    EXPECT_EQ(QApplication::focusWidget(), line);
    EXPECT_EQ(line->text(), QStringLiteral("latx"));
}

// While a search's or a page's answer is on its way the previous rows and pager stay with a
// loading row above them; the header with its box is never rebuilt.
TEST(KitchenItemsTest, ASearchWaitsInTheListAreaNotThePage)
{
    ItemsHarness h;
    h.totalPages = 3;
    h.open();
    h.page->setTab(QStringLiteral("items"));
    // Before the first answer the list area holds the skeleton.
    EXPECT_TRUE(h.find<QWidget>(QStringLiteral("routing-skeleton")));
    settle();
    const QPointer<QWidget> tabs = h.find<QWidget>(QStringLiteral("routing-tabs"));
    const QPointer<kit::DashSearchInput> box
        = h.find<kit::DashSearchInput>(QStringLiteral("routing-search"));
    ASSERT_TRUE(tabs && box);
    EXPECT_FALSE(h.find<QWidget>(QStringLiteral("routing-items-loading")));

    h.page->setSearch(QStringLiteral("juice"));
    EXPECT_TRUE(h.find<QWidget>(QStringLiteral("routing-items-loading")));
    EXPECT_TRUE(h.find<QWidget>(QStringLiteral("routing-item-i1")));
    EXPECT_TRUE(h.find<QWidget>(QStringLiteral("routing-pager")));
    EXPECT_TRUE(tabs && box);
    EXPECT_EQ(box->typed(), QStringLiteral("juice"));
    settle();
    EXPECT_FALSE(h.find<QWidget>(QStringLiteral("routing-items-loading")));
    EXPECT_TRUE(h.find<QWidget>(QStringLiteral("routing-item-i5")));
    EXPECT_FALSE(h.find<QWidget>(QStringLiteral("routing-item-i1")));

    h.page->setPageIndex(1);
    EXPECT_TRUE(h.find<QWidget>(QStringLiteral("routing-items-loading")));
    settle();
    EXPECT_FALSE(h.find<QWidget>(QStringLiteral("routing-items-loading")));
    EXPECT_TRUE(tabs && box);
}

TEST(KitchenItemsTest, TheExportAddsTheItemSheetOfTheSearch)
{
    struct Case
    {
        const char *search;
        const char *subtitle;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"",
         "By item",
         {R"(["Latte","Bar","—","Bar"])", R"(["Croissant","—","—","Unassigned"])",
          // The espresso's own route names the inactive station: it falls back to its category.
          R"(["Espresso","Bar","—","Bar"])", R"(["Water","—","—","Unassigned"])",
          R"(["Orange Juice","—","Bar","Bar"])"}},
        {"juice", "juice", {R"(["Orange Juice","—","Bar","Bar"])"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.search);
        ItemsHarness h;
        h.open();
        h.page->setTab(QStringLiteral("items"));
        h.page->setSearch(QString::fromLatin1(c.search));
        settle();
        h.page->exporter()->run();
        settle();
        ASSERT_EQ(h.workbooks->specs.size(), 1u);
        const boost::json::array &sheets = h.workbooks->specs.back().at("sheets").as_array();
        ASSERT_EQ(sheets.size(), 2u);
        // The category sheet is never filtered by the search.
        EXPECT_EQ(sheets[0].at("rows").as_array().size(), 2u);
        // The exporter adds the time it was made after the subtitle.
        const std::string subtitle(sheets[1].at("subtitle").as_string());
        EXPECT_TRUE(subtitle.starts_with(std::string(c.subtitle) + "  ")) << subtitle;
        const boost::json::array &rows = sheets[1].at("rows").as_array();
        ASSERT_EQ(rows.size(), c.rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(boost::json::serialize(rows[i]), c.rows[i]);
        // Every export read carries the export header.
        const auto reads = h.sent(QStringLiteral("GET"), QStringLiteral("/costing/catalog"));
        EXPECT_EQ(reads.back().headers.value(QStringLiteral("X-Velto-Export")),
                  QStringLiteral("1"));
    }
}

} // namespace
} // namespace velto::settings
