// The financial report's stock tabs (valuation by category, supplier spend, cost trend, their
// branch/organisation scope and exports) and the profitability view's repricing and decisions
// tabs, on the recording transport.

#include "reports/data/fin_inventory.h"
#include "reports/fin_insights_tabs.h"
#include "reports/fin_inventory_tabs.h"
#include "reports/fin_tabs.h"
#include "reports/tests/financial_harness.h"

#include "state/routes/route_tabs.h"

#include "kit/buttons.h"
#include "kit/chart_fin.h"
#include "kit/charts.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "kit/tabs.h"

#include "design/icons.h"
#include "design/tokens/colors.h"
#include "platform/charts/view.h"

#include <QApplication>
#include <QLabel>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::reports {
namespace {

using FinTabs = state::tabs::ReportsFinancial;

// The stock tabs need the inventory and purchasing rights besides the orders right, so the harness
// grants the three together.
const QList<QString> kStock{QStringLiteral("orders.read"), QStringLiteral("inventory.read"),
                            QStringLiteral("purchasing.orders.read")};

// Milk and cream add up to 80000. Saffron has a value but no entry in the harness's catalogue, and
// beans have an entry but no value. These are the two odd rows that the category sums have to
// handle, and total_value is 80000 plus 7000.
const char *kValuation = R"({"items":[
  {"org_ingredient_id":"i1","ingredient_name":"Milk","on_hand":10,"unit":"l","value":30000},
  {"org_ingredient_id":"i2","ingredient_name":"Cream","on_hand":2,"unit":"l","value":50000},
  {"org_ingredient_id":"i9","ingredient_name":"Saffron","on_hand":1,"unit":"g","value":7000},
  {"org_ingredient_id":"i3","ingredient_name":"Beans","on_hand":5,"unit":"kg"}],
  "total_value":87000,"unknown_cost_count":1})";

// Builds one catalogue entry as JSON. The category id and slug are the same for every ingredient
// made here, so the category name is what tells two of them apart. Both arguments go in unescaped
// and must not contain quotes.
std::string ingredient(const char *id, const char *category)
{
    return std::string(R"({"category_id":"c","category_name":")") + category
           + R"(","category_slug":"c","created_at":"2026-01-01T00:00:00Z","id":")" + id
           + R"(","is_active":true,"name":"x","org_id":"o1","unit":"l",)"
           + R"("updated_at":"2026-01-01T00:00:00Z"})";
}

// The first row has a cheaper supplier and a percentage with two decimals, the second has no
// cheaper supplier and a whole percentage. Between them they cover the suggestion's dash and both
// number forms.
const char *kTrend = R"([
  {"org_ingredient_id":"i1","ingredient_name":"Milk","current_supplier_name":"Nile Dairy",
   "current_cost":420,"base_cost":300,"pct_increase":12.34,"streak_length":3,
   "cheaper_supplier_name":"Delta Farms"},
  {"org_ingredient_id":"i2","ingredient_name":"Cream","current_supplier_name":"Nile Dairy",
   "current_cost":900,"base_cost":800,"pct_increase":12,"streak_length":2}])";

struct StockHarness : FinancialHarness
{
    StockHarness()
        : FinancialHarness(kStock)
    {
        answer(QStringLiteral("GET /reports/branches/b1/inventory-valuation"), kValuation);
        answer(QStringLiteral("GET /reports/orgs/o1/inventory-valuation"), kValuation);
        // The catalogue leaves out i9 on purpose, so the saffron of the valuation has no category
        // to go to.
        answer(QStringLiteral("GET /inventory/orgs/o1/catalog"),
               "[" + ingredient("i1", "Dairy") + "," + ingredient("i2", "Dairy") + ","
                   + ingredient("i3", "Coffee") + "]");
        // The organisation's spend is empty while the branch's has one row, so a change of scope
        // is visible and the export has a case with nothing to write.
        answer(QStringLiteral("GET /reports/orgs/o1/supplier-spend"), "[]");
        answer(QStringLiteral("GET /reports/branches/b1/supplier-spend"),
               R"([{"supplier_name":"Walk-in","orders":2,"total_spend":5000}])");
        answer(QStringLiteral("GET /reports/branches/b1/material-cost-trend"), kTrend);
    }
    // Gives the bytes of the file saved last, or an empty array when none was saved, so a missing
    // export fails on its content and not on an empty list.
    QByteArray csv() const
    {
        return files->saved.empty() ? QByteArray() : files->saved.back().bytes;
    }
};

TEST(FinancialStock, TheValuationSumsCategoriesAndTheScopeOnlyShowsOnStockTabs)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        StockHarness h;
        h.open(QString::fromLatin1(language));
        // Checked before any stock tab is chosen: the scope toggle and the stock export have no
        // place on the tab the page opens with.
        EXPECT_EQ(h.page->scopeToggle(), nullptr);
        EXPECT_EQ(h.page->inventoryExport(), nullptr);
        h.page->selectTab(FinTabs::valuation);
        settle();
        ASSERT_NE(h.page->scopeToggle(), nullptr);
        ASSERT_NE(h.page->inventoryExport(), nullptr);
        // The channel export and the stock export do not stand together: choosing a stock tab
        // brings one and leaves the other out.
        EXPECT_EQ(h.page->channelExport(), nullptr);
        // A branch in scope starts on the branch.
        EXPECT_EQ(h.page->inventoryScope(), InventoryScope::Branch);
        auto *tab = dynamic_cast<FinValuationTab *>(h.page->tabView());
        ASSERT_NE(tab, nullptr);
        ASSERT_NE(tab->strip(), nullptr);
        ASSERT_EQ(tab->strip()->cards().size(), 2u);
        EXPECT_EQ(tab->body()->objectName(), QStringLiteral("fin-by-category"));
        // Dairy 800, the saffron the catalogue lacks 70 uncategorised, unvalued beans nothing.
        QStringList names;
        // The first label inside an entry is its category's name. Dairy with 80000 is expected
        // ahead of the uncategorised 7000.
        for (QWidget *entry : tab->body()->findChildren<QWidget *>(QStringLiteral("fin-category")))
            names << entry->findChild<QLabel *>()->text();
        ASSERT_EQ(names.size(), 2);
        EXPECT_EQ(names[0], QStringLiteral("Dairy"));
        // The Latin name keeps to the reading side of the row: the right in Arabic.
        const QLabel *dairy = tab->body()
                                  ->findChild<QWidget *>(QStringLiteral("fin-category"))
                                  ->findChild<QLabel *>();
        // Alignment cannot be read from the label's size, which may span the row, so the card is
        // drawn to an image and the text's pixels are looked up.
        const QImage card = tab->body()->grab().toImage();
        // The label's rectangle is mapped to the body's coordinates because the image is of the
        // body, not of the label.
        const QRect box(dairy->mapTo(tab->body(), QPoint()), dairy->size());
        // The corner pixel stands for the background, which holds as long as no glyph reaches the
        // label's top left corner.
        const QColor ground = card.pixelColor(box.topLeft());
        // The start values are an empty span: first lies just past the right edge and last before
        // the left one. If no ink is found last stays at -1, and the assertion after the loop
        // stops the test.
        int first = box.right() + 1;
        int last = -1;
        // A pixel counts as ink when its lightness differs from the background by more than 60, in
        // either direction, so the check works for dark text on light and the reverse, and faint
        // edge pixels are left out.
        for (int x = box.left(); x <= box.right(); ++x)
            for (int y = box.top(); y <= box.bottom(); ++y)
                if (std::abs(card.pixelColor(x, y).lightness() - ground.lightness()) > 60) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        ASSERT_GE(last, 0);
        // The strictest edge is compared: in Arabic even the leftmost ink must lie right of the
        // centre, in English even the rightmost must lie left of it. Text in the middle fails
        // both.
        if (std::string_view(language) == "ar")
            EXPECT_GT(first, box.center().x());
        else
            EXPECT_LT(last, box.center().x());
        EXPECT_EQ(names[1], h.container->read(state::tProvider)(
                                QStringLiteral("reports.inventory.uncategorized")));

        // The argument false asks for the CSV file, which csv() then reads back.
        h.page->runExport(false);
        settle();
        const QString csv = QString::fromUtf8(h.csv());
        EXPECT_TRUE(csv.contains(QStringLiteral("Dairy"))) << csv.toStdString();
        // Coffee exists in the catalogue, but its one ingredient has no value, so the category
        // must not reach the file as a zero line.
        EXPECT_FALSE(csv.contains(QStringLiteral("Coffee")));
    }
}

// The valuation answers after the tab showed its loading cards: once the answer is in, only the
// loaded strip is left, also after the window widens and the strip lays its cards out again.
TEST(FinancialStock, TheLoadingStripGoesWhenTheValuationAnswers)
{
    StockHarness h;
    h.open();
    h.page->selectTab(FinTabs::valuation);
    settle();
    auto *tab = dynamic_cast<FinValuationTab *>(h.page->tabView());
    ASSERT_NE(tab, nullptr);
    // Asked again, the tab shows its loading state and then the answer.
    h.container->invalidate(finBranchValuationProvider(QStringLiteral("b1")));
    settle();
    // The new width makes the strip place its cards again, the moment at which a leftover loading
    // strip would come back into view.
    h.window.resize(1600, 900);
    settle();
    // Searches the whole tab and not just strip(), since that accessor names one strip and would
    // hide a second one.
    const auto strips = tab->findChildren<kit::DashLedgerStrip *>();
    ASSERT_EQ(strips.size(), 1);
    EXPECT_EQ(strips.front(), tab->strip());
    for (const kit::DashStatCard *card : tab->strip()->cards())
        EXPECT_FALSE(card->spec().loading);
}

// The valuation's strip is bounded to 672 on a window of 1024 or more, the whole width below.
TEST(FinancialStock, TheValuationStripIsBoundedOnlyOnAWideWindow)
{
    StockHarness h;
    h.open();
    h.page->selectTab(FinTabs::valuation);
    settle();
    auto *tab = dynamic_cast<FinValuationTab *>(h.page->tabView());
    ASSERT_NE(tab, nullptr);
    // 1023 and 1024 sit on the two sides of the limit. The 700 comes after the bounded case, so it
    // also shows that the bound is taken off again when the window shrinks.
    for (const auto &[window, bounded] : {std::pair{1023, false}, {1024, true}, {700, false}}) {
        SCOPED_TRACE(window);
        h.window.resize(window, 900);
        settle();
        ASSERT_NE(tab->strip(), nullptr);
        if (bounded) {
            EXPECT_EQ(tab->strip()->maximumWidth(), 672);
        } else {
            // QWIDGETSIZE_MAX is Qt's value for a widget without a maximum size. The width is
            // compared too, as having no maximum does not yet prove that the strip fills the tab.
            EXPECT_EQ(tab->strip()->maximumWidth(), QWIDGETSIZE_MAX);
            EXPECT_EQ(tab->strip()->width(), tab->width());
        }
    }
    // A new answer builds a new strip: it takes the window's bound at once.
    h.window.resize(1400, 900);
    settle();
    h.container->invalidate(finBranchValuationProvider(QStringLiteral("b1")));
    settle();
    // strip() is asked again here: a pointer kept from before the new answer could belong to the
    // strip that was replaced.
    ASSERT_NE(tab->strip(), nullptr);
    EXPECT_EQ(tab->strip()->maximumWidth(), 672);
}

TEST(FinancialStock, WithoutABranchTheBranchScopeShowsNothingAndAsksNothing)
{
    StockHarness h;
    // Has to happen before open(), because the page picks its starting scope from the branch it
    // finds then.
    h.scope.branchId.reset();
    h.open();
    h.page->selectTab(FinTabs::valuation);
    settle();
    // No branch: the organisation is where the page starts; the branch is chosen by hand.
    EXPECT_EQ(h.page->inventoryScope(), InventoryScope::Org);
    h.page->selectInventoryScope(InventoryScope::Branch);
    settle();
    auto *tab = dynamic_cast<FinValuationTab *>(h.page->tabView());
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->body()->objectName(), QStringLiteral("fin-by-category-empty"));
    // The harness does have an answer ready for this branch, so an empty list means that no
    // request was made, not that one went unanswered.
    EXPECT_TRUE(
        h.sent(QStringLiteral("GET"), QStringLiteral("/reports/branches/b1/inventory-valuation"))
            .empty());
}

TEST(FinancialStock, SpendAndTrendRowsAndAnEmptyExportWritesNoFile)
{
    StockHarness h;
    h.open();
    h.page->selectTab(FinTabs::supplierSpend);
    settle();
    auto *spend = dynamic_cast<FinStockTable *>(h.page->tabView());
    ASSERT_NE(spend, nullptr);
    // The one row is the branch's "Walk-in"; the organisation's list is empty, so this also
    // confirms which scope was read.
    ASSERT_EQ(spend->table()->processed().size(), 1u);
    EXPECT_EQ(spend->table()->rowLabelOf(0), QStringLiteral("Walk-in"));
    // The organisation bought nothing in the period: nothing to export, no file.
    h.page->selectInventoryScope(InventoryScope::Org);
    settle();
    // Both kinds of export are tried, and afterwards neither a saved file nor a workbook may
    // exist.
    h.page->runExport(false);
    h.page->runExport(true);
    settle();
    EXPECT_TRUE(h.files->saved.empty());
    EXPECT_TRUE(h.workbooks->specs.empty());

    // The trend is answered for the branch alone, so the scope goes back to it before the tab is
    // opened.
    h.page->selectInventoryScope(InventoryScope::Branch);
    h.page->selectTab(FinTabs::materialCostTrend);
    settle();
    auto *trend = dynamic_cast<FinStockTable *>(h.page->tabView());
    ASSERT_NE(trend, nullptr);
    const kit::DashColumn *streak = nullptr;
    const kit::DashColumn *suggestion = nullptr;
    // Columns are looked up by key, so the test does not depend on their order or on how many are
    // visible.
    for (const kit::DashColumn *column : trend->table()->visibleColumns()) {
        if (column->key == u"streak")
            streak = column;
        if (column->key == u"suggestion")
            suggestion = column;
    }
    ASSERT_TRUE(streak && suggestion);
    // On screen 12.34 is cut to one decimal. The second check is needed because "12.34" contains
    // "12.3" and would pass the first.
    EXPECT_TRUE(streak->value(0).contains(QStringLiteral("12.3")));
    EXPECT_FALSE(streak->value(0).contains(QStringLiteral("12.34")));
    EXPECT_TRUE(suggestion->value(0).contains(QStringLiteral("Delta Farms")));
    // The second row names no cheaper supplier, which shows as a dash and not as an empty cell.
    EXPECT_EQ(suggestion->value(1), QStringLiteral("—"));
    h.page->runExport(false);
    settle();
    const QString csv = QString::fromUtf8(h.csv());
    // The file keeps the percentage as the service sent it, with both decimals, where the table
    // rounds it. A whole number gets no decimals added.
    EXPECT_TRUE(csv.contains(QStringLiteral("+12.34%")));
    EXPECT_TRUE(csv.contains(QStringLiteral("+12%")));
}

TEST(FinancialStock, RowKeysAndCategoriesOfOddRows)
{
    api::SupplierSpendRow walkIn;
    walkIn.supplierName = QStringLiteral("Walk-in");
    // Without a supplier id the key is the name and the row's index, so two rows with the same
    // name still get different keys. Once there is an id it is the whole key and the index is
    // dropped.
    EXPECT_EQ(finSpendRowKey(walkIn, 3), QStringLiteral("Walk-in-3"));
    walkIn.supplierId = QStringLiteral("s1");
    EXPECT_EQ(finSpendRowKey(walkIn, 3), QStringLiteral("s1"));

    api::InventoryValuationReport report;
    api::ValuationRow row;
    row.orgIngredientId = QStringLiteral("i1");
    row.value = api::Piastres(500);
    report.items = {row};
    // No catalogue at all: every valued row is uncategorised.
    const auto none = finByCategory(&report, nullptr, QStringLiteral("?"));
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].category, QStringLiteral("?"));
    EXPECT_EQ(none[0].total, api::Piastres(500));
    // A report that has not arrived is treated like one without rows: the result is empty, not an
    // error.
    EXPECT_TRUE(finByCategory(nullptr, nullptr, QStringLiteral("?")).empty());

    // A category whose values pass 64 bits between them says so, and stands first; the other
    // category keeps its own sum.
    api::OrgIngredient beans;
    beans.id = QStringLiteral("i2");
    beans.categoryName = QStringLiteral("Beans");
    api::ValuationRow huge = row;
    huge.orgIngredientId = beans.id;
    // The largest amount and 1 more in the same category cannot be added in 64 bits. The total
    // then has to be absent, because a wrapped sum would look like a real, negative figure.
    huge.value = api::Piastres::max();
    api::ValuationRow more = huge;
    more.value = api::Piastres(1);
    // The first row keeps the id i1, which the catalogue lacks, so it falls under "?" with its
    // 500. The other two both point to i2 and therefore to Beans.
    report.items = {row, huge, more};
    const QList<api::OrgIngredient> catalog{beans};
    const auto past = finByCategory(&report, &catalog, QStringLiteral("?"));
    ASSERT_EQ(past.size(), 2u);
    EXPECT_EQ(past[0].category, QStringLiteral("Beans"));
    // An absent total is not a zero: the category is listed and its sum is unknown. It stands
    // ahead of 500 although it has no number to sort by.
    EXPECT_EQ(past[0].total, std::nullopt);
    EXPECT_EQ(past[1].total, api::Piastres(500));
}

// The figures agree with each other: 4000 of 7000 is a margin of 57.1, and 7000 plus the uplift of
// 2400 is 9400. At that price the margin is 6400 of 9400, about 68.1, just over the target.
const char *kRepricing = R"({"branch_id":"00000000-0000-0000-0000-000000000000",
  "skus_considered":10,"skus_cost_unknown":3,"target_pct":68,"target_source":"org",
  "suggestions":[{"menu_item_id":"m1","item_name":"Latte","size_label":"one_size",
   "current_price":7000,"cost":3000,"margin_pct":57.1,"target_pct":68,"suggested_price":9400,
   "uplift":2400,"below_cost":false}]})";

TEST(FinancialInsights, RepricingForAllBranchesWithItsCoverageAndHint)
{
    // Coverage is the SKUs considered less those of unknown cost: 10 less 3 gives "7 of 10". With
    // no suggestions the hint depends on that same count, one text while costs are missing and
    // another when they are all known.
    struct Case
    {
        const char *answer;
        qsizetype rows;
        const char *coverage;
        const char *hint;
    } cases[] = {
        {kRepricing, 1, "7 of 10", nullptr},
        {R"({"branch_id":"x","skus_considered":10,"skus_cost_unknown":3,"target_pct":68,
            "target_source":"org","suggestions":[]})",
         0, "7 of 10", "reports.repricing.noneCost"},
        {R"({"branch_id":"x","skus_considered":10,"skus_cost_unknown":0,"target_pct":68,
            "target_source":"org","suggestions":[]})",
         0, "10 of 10", "reports.repricing.noneOk"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows);
        FinancialHarness h;
        // No branch in scope means that the request goes to the id that stands for all branches,
        // which is why the route below is built from that constant.
        h.scope.branchId.reset();
        h.answer(QStringLiteral("GET /insights/branches/") + state::kAllBranchesId
                     + QStringLiteral("/repricing"),
                 c.answer);
        h.open();
        ProfitabilityView *view = h.profitability();
        ASSERT_NE(view, nullptr);
        view->setInnerTab(ProfitabilityTab::Repricing);
        settle();
        auto *tab = dynamic_cast<FinRepricingTab *>(view->innerView());
        ASSERT_NE(tab, nullptr);
        ASSERT_NE(tab->table(), nullptr);
        EXPECT_EQ(qsizetype(tab->table()->processed().size()), c.rows);
        auto *coverage = h.find<QLabel>(QStringLiteral("fin-repricing-coverage"));
        ASSERT_NE(coverage, nullptr);
        EXPECT_TRUE(coverage->text().contains(QString::fromLatin1(c.coverage)))
            << coverage->text().toStdString();
        EXPECT_TRUE(coverage->text().contains(QStringLiteral("68")));
        if (c.hint) {
            const QString hint = h.container->read(state::tProvider)(QString::fromLatin1(c.hint));
            // The hint is searched for by its text among the tab's labels, so the check does not
            // depend on where the tab puts it.
            bool shown = false;
            for (QLabel *label : tab->findChildren<QLabel *>())
                shown = shown || label->text() == hint;
            EXPECT_TRUE(shown) << c.hint;
        }
        // Looked for in every case, so the button has to be there even when there is nothing to
        // suggest.
        auto *adjust = h.find<kit::DashButton>(QStringLiteral("fin-adjust-prices"));
        ASSERT_NE(adjust, nullptr);
        adjust->activate();
        settle();
        ASSERT_FALSE(h.navigator->visited.empty());
        EXPECT_EQ(h.navigator->visited.back(), QStringLiteral("/menu/pricing"));
    }
}

// A suggestion's size reads in the interface language, as the menu names it.
TEST(FinancialInsights, ARepricingSizeIsNamedInArabic)
{
    FinancialHarness h;
    // A copy is edited, so the shared answer still says "one_size" for the other tests.
    QByteArray answer(kRepricing);
    answer.replace("\"one_size\"", "\"Large\"");
    h.answer(QStringLiteral("GET /insights/branches/b1/repricing"), answer.toStdString());
    h.open(QStringLiteral("ar"));
    h.profitability()->setInnerTab(ProfitabilityTab::Repricing);
    settle();
    auto *tab = dynamic_cast<FinRepricingTab *>(h.profitability()->innerView());
    ASSERT_NE(tab, nullptr);
    const QString large = h.container->read(state::tProvider)(QStringLiteral("sizes.large"));
    // If the translation were the same word as the code, the two checks below would contradict
    // each other, so the test first makes sure that they differ.
    ASSERT_NE(large, QStringLiteral("Large"));
    QStringList shown;
    for (QLabel *label : tab->findChildren<QLabel *>())
        shown << label->text();
    EXPECT_TRUE(shown.contains(large)) << shown.join(u'|').toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Large")));
    // The target before its colon reads as one left-to-right figure.
    auto *coverage = h.find<QLabel>(QStringLiteral("fin-repricing-coverage"));
    ASSERT_NE(coverage, nullptr);
    // U+2066 is Unicode's left-to-right isolate. It has to stand directly before the number to
    // keep the figure in one piece inside right-to-left text.
    EXPECT_TRUE(coverage->text().contains(QChar(0x2066) + QStringLiteral("68")))
        << coverage->text().toStdString();
}

TEST(FinancialInsights, TheInnerTabIsRememberedAndAFailedRepricingOffersARetry)
{
    FinancialHarness h;
    h.routes[QStringLiteral("GET /insights/branches/b1/repricing")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(500, std::nullopt, QStringLiteral("down"));
    };
    h.open();
    h.profitability()->setInnerTab(ProfitabilityTab::Repricing);
    for (int i = 0; i < 20 && !h.find<QWidget>(QStringLiteral("fin-repricing-error")); ++i)
        settle();
    EXPECT_NE(h.find<QWidget>(QStringLiteral("fin-repricing-error")), nullptr);
    // The page is destroyed and built anew on the same container, so a remembered tab must be kept
    // outside the page's own widgets. The harness pointer is renewed straight after, as the old
    // one no longer points to a page.
    delete h.page;
    h.page = new FinancialPage(*h.container, h.navigator, &h.window);
    h.window.setCentralWidget(h.page);
    settle();
    EXPECT_EQ(h.profitability()->innerTab(), ProfitabilityTab::Repricing);
}

// The first decision was taken by a known user and has a complete impact. The second names a user
// that the list lacks and has neither baseline figures nor an impact, so every optional part is
// present once and missing once.
const char *kDecisions = R"([
  {"id":"d1","action":"acted","baseline":{"qty_per_day":4,"margin_pct":55},"branch_id":null,
   "created_at":"2026-05-01T10:00:00Z","created_by":"u1","detail":{},
   "impact":{"qty_per_day":3,"margin_pct":61},"impact_complete":true,"item_name":"Latte",
   "menu_item_id":"m1","signal_kind":"below_target","size_label":"Large"},
  {"id":"d2","action":"archived","baseline":{},"created_at":"2026-05-11T10:00:00Z",
   "created_by":"ghost","detail":{},"impact":null,"impact_complete":false,"item_name":"Tart",
   "menu_item_id":"m2","signal_kind":"removal_candidate","size_label":"one_size"}])";

TEST(FinancialInsights, DecisionsNameWhoTookThemAndWhatTheyChanged)
{
    FinancialHarness h;
    h.scope.branchId.reset();
    h.answer(QStringLiteral("GET /insights/decisions"), kDecisions);
    // Only u1 is listed, which leaves the second decision's "ghost" without a name.
    h.answer(QStringLiteral("GET /users"),
             R"([{"id":"u1","name":"Layla","is_active":true,"role":"owner"}])");
    h.open();
    ProfitabilityView *view = h.profitability();
    ASSERT_NE(view, nullptr);
    view->setInnerTab(ProfitabilityTab::Decisions);
    settle();
    const auto sent = h.sent(QStringLiteral("GET"), QStringLiteral("/insights/decisions"));
    // Exactly one request is expected; the two checks after it show that it names the organisation
    // and leaves the branch empty.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(pages::testing::queryValue(sent[0], QStringLiteral("org_id")), QStringLiteral("o1"));
    EXPECT_TRUE(pages::testing::queryValue(sent[0], QStringLiteral("branch_id")).isEmpty());
    auto *tab = dynamic_cast<FinDecisionsTab *>(view->innerView());
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->table()->processed().size(), 2u);
    const kit::DashColumn *action = nullptr;
    for (const kit::DashColumn *column : tab->table()->visibleColumns())
        if (column->key == u"action")
            action = column;
    ASSERT_NE(action, nullptr);
    // An action the interface has no words for shows its code as it came, while "acted" must be
    // replaced by its wording.
    EXPECT_EQ(action->value(1), QStringLiteral("archived"));
    EXPECT_NE(action->value(0), QStringLiteral("acted"));
    QStringList by;
    for (QLabel *label : tab->findChildren<QLabel *>(QStringLiteral("decision-by")))
        by << label->text();
    // The unknown user adds no label at all: neither the raw id nor an empty name may appear.
    EXPECT_EQ(by, QStringList{QStringLiteral("Layla")});
    // There are two decisions but one mark, since impact_complete is true for the first alone.
    EXPECT_EQ(tab->findChildren<QWidget *>(QStringLiteral("decision-complete")).size(), 1);
    const auto whens = tab->findChildren<QLabel *>(QStringLiteral("decision-when"));
    ASSERT_FALSE(whens.isEmpty());
    // U+2068 is Unicode's first-strong isolate. Starting with it keeps the date's own direction
    // from mixing with the text around it.
    for (QLabel *when : whens)
        EXPECT_TRUE(when->text().startsWith(QChar(0x2068))) << when->text().toStdString();
}

TEST(FinancialInsights, TheAfterFigureIsColouredByTheChange)
{
    // The direction is -1 when the figure fell, 1 when it rose and 0 when it stayed. It is also 0
    // when either side is missing, as there is then no change to colour, and a missing new figure
    // reads as a dash.
    struct Case
    {
        std::optional<double> before, after;
        int direction;
        const char *after_text;
    } cases[] = {
        {4, 3, -1, "3"},           {3, 4, 1, "4"}, {4, 4, 0, "4"}, {std::nullopt, 4, 0, "4"},
        {4, std::nullopt, 0, "—"},
    };
    for (const Case &c : cases) {
        FinBeforeAfter figures(c.before, c.after,
                               [](double value) { return QString::number(value); });
        EXPECT_EQ(figures.direction(), c.direction);
        EXPECT_EQ(figures.afterText(), QString::fromUtf8(c.after_text));
    }
}

// The figures are made before they join their row: the arrow points from the old figure to the
// new one in the direction the row has once shown, right to left in Arabic.
TEST(FinancialInsights, TheArrowPointsFromTheOldFigureToTheNewInTheRowsDirection)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        // Made without a parent, so at this point it has the application's direction and not yet
        // that of the row.
        auto *figures
            = new FinBeforeAfter(16.59, 16.57, [](double value) { return QString::number(value); });
        QWidget row;
        // Set on the row alone. The figures take it over when they get their parent, so an arrow
        // chosen once in the constructor would point the wrong way in Arabic.
        row.setLayoutDirection(direction);
        figures->setParent(&row);
        row.resize(240, 40);
        figures->resize(240, 40);
        row.show();
        // The change of parent and direction and the first showing reach the widget as events, so
        // they are worked off before the icon is read.
        QApplication::processEvents();
        (void)row.grab();
        const auto icons = figures->findChildren<design::VeltoIcon *>();
        ASSERT_EQ(icons.size(), 1);
        EXPECT_EQ(icons.front()->name(), direction == Qt::RightToLeft
                                             ? QStringLiteral("arrow-left")
                                             : QStringLiteral("arrow-right"));
    }
}

// Which of the three charts is a line by granularity, what each plots, how often hours are
// labelled, and the orders and discounts cards side by side only on a wide window.
TEST(FinancialRevenue, EachGranularityDrawsItsChartsAndTheirTooltips)
{
    // The first day's methods include a text and a zero, and the second day gives a list where an
    // object is expected. Neither may stop the point from being read.
    const char *series = R"([
      {"addons":2,"discount":500,"line_items":9,"orders":4,"period":"2026-05-01","revenue":80000,
       "revenue_by_method":{"card":30000,"cash":50000,"voucher":"x","mixed":0},"tax":0,"voided":0},
      {"addons":0,"discount":0,"line_items":1,"orders":1,"period":"2026-05-02","revenue":100,
       "revenue_by_method":[],"tax":0,"voided":0}])";
    // Each hour's average revenue is 1000 plus the hour, so a value tells which hour it came from.
    // The totals of 9000 and 10 differ from the averages, so a mix-up of the two shows.
    std::string hours = "[";
    for (int h = 0; h < 24; ++h)
        hours += std::string(h ? "," : "") + R"({"addons":1,"avg_orders_per_day":2.5,)"
                 + R"("avg_revenue_per_day":)" + std::to_string(1000 + h) + R"(,"discount":70,)"
                 + R"("hour":)" + std::to_string(h) + R"(,"line_items":3,"orders":10,)"
                 + R"("orders_pct":4,"revenue":9000,"revenue_pct":5,"tax":0,"voided":0})";
    hours += "]";
    const char *days = R"([{"addons":1,"avg_orders_per_day":1.5,"avg_revenue_per_day":2000,
      "day_of_week":0,"discount":300,"line_items":3,"orders":6,"orders_pct":50,"revenue":8000,
      "revenue_pct":40,"tax":0,"voided":0}])";
    // lines holds, for revenue, orders and discounts in that order, whether the chart is a line.
    // minStep is the smallest distance allowed between two labelled points.
    struct Case
    {
        const char *gran;
        bool lines[3];
        int minStep;
    };
    const Case cases[] = {{"daily", {true, false, true}, 1},
                          {"monthly", {false, false, true}, 1},
                          {"peak_hours", {false, false, false}, 3},
                          {"peak_days", {false, false, false}, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gran);
        FinancialHarness h;
        h.answer(QStringLiteral("GET /reports/branches/b1/sales/timeseries"), series);
        h.answer(QStringLiteral("GET /reports/branches/b1/sales/peak-hours"), hours);
        h.answer(QStringLiteral("GET /reports/branches/b1/sales/peak-days"), days);
        h.open();
        auto *tab = new FinRevenueTab(*h.container, QString::fromLatin1(c.gran), {});
        // Put in the window as its central widget, the tab belongs to the window and follows its
        // width, which the last checks of this round need.
        h.window.setCentralWidget(tab);
        settle();
        const state::Translator t = h.container->read(state::tProvider);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            kit::FinChart *chart = tab->chart(i);
            ASSERT_NE(chart, nullptr);
            EXPECT_EQ(chart->line(), c.lines[i]);
            for (int point = 0; point < int(tab->points().labels.size()); ++point) {
                // With a step of 3, hours 1, 2, 4, 5 and so on must have no label, while 0, 3 and
                // 6 may have one. With a step of 1 the remainder is 0 for every point and nothing
                // is checked.
                if (point % c.minStep != 0) {
                    EXPECT_TRUE(chart->labelText(point).isEmpty());
                }
            }
        }
        const std::string_view gran(c.gran);
        if (gran == "peak_hours") {
            // Averages a day for revenue and orders, the period's total for discounts.
            EXPECT_EQ(tab->points().revenue[3], 1003);
            EXPECT_EQ(tab->points().orders[3], 2.5);
            EXPECT_EQ(tab->points().discounts[3], 70);
            EXPECT_GE(tab->chart(0)->layoutNow().step, 3);
            const auto spans = tab->chart(1)->tipSpans(0);
            // The tooltip comes as separate runs of text, so they are joined before the search and
            // the test does not depend on where one ends.
            QString text;
            for (const auto &span : spans)
                text += span.text;
            EXPECT_TRUE(text.contains(t(QStringLiteral("reports.revenue.tip.avgPerDay"))));
            EXPECT_TRUE(text.contains(QStringLiteral("2.5")));
        }
        if (gran == "daily") {
            // Cash 500 before card 300, a blank line before the first method; the voucher's
            // text and the zero mixed are left out, and a list of methods gives none.
            const auto rows = finRevenueTip(
                t, h.container->read(state::formatProvider), design::VeltoColors::of(tab),
                api::TimeseriesPoint::fromJson(json::parse(series).as_array()[0].as_object()));
            // Six rows are four fixed ones and the two payment methods that remain. The first is
            // the strong one, the methods follow as rows 1 and 2, and row 3 opens the next group
            // with a gap.
            ASSERT_EQ(rows.size(), 6u);
            EXPECT_TRUE(rows[0].strong);
            EXPECT_EQ(rows[1].label, t(QStringLiteral("payments.cash")));
            EXPECT_TRUE(rows[1].gap);
            EXPECT_EQ(rows[1].dot, kit::finPaymentColor(design::VeltoColors::of(tab),
                                                        QStringLiteral("cash"), 0));
            EXPECT_EQ(rows[2].label, t(QStringLiteral("payments.card")));
            EXPECT_FALSE(rows[2].gap);
            EXPECT_TRUE(rows[3].gap);
            // The second day has no readable methods, so the four fixed rows are all that is left.
            EXPECT_EQ(
                finRevenueTip(
                    t, h.container->read(state::formatProvider), design::VeltoColors::of(tab),
                    api::TimeseriesPoint::fromJson(json::parse(series).as_array()[1].as_object()))
                    .size(),
                4u);
        }
        // Side by side at 1280; one above the other at 700.
        const auto *orders = tab->cards()[1];
        const auto *discounts = tab->cards()[2];
        EXPECT_EQ(orders->y(), discounts->y());
        // An odd number of pixels cannot be halved evenly, so a difference of one is allowed.
        EXPECT_NEAR(orders->width(), discounts->width(), 1);
        h.window.resize(700, 900);
        settle();
        EXPECT_GT(discounts->y(), orders->y());
    }
}

TEST(FinancialRevenue, AnEmptyAnswerSaysNoDataAndAFailureOffersARetryOnEveryCard)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        FinancialHarness h;
        // The route is replaced before open(), so the very first read of the series fails and
        // there is no earlier answer to fall back on.
        if (fails)
            h.routes[QStringLiteral("GET /reports/branches/b1/sales/timeseries")]
                = [](const api::ApiRequest &) -> api::ApiResponse {
                throw api::ApiException(403, std::nullopt, QStringLiteral("Forbidden"));
            };
        h.open();
        auto *tab = new FinRevenueTab(*h.container, QStringLiteral("daily"), {});
        h.window.setCentralWidget(tab);
        settle(20);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            // The chart accessor is null while a card shows a message, so callers must check it
            // before use.
            EXPECT_EQ(tab->chart(i), nullptr);
            const QString name
                = fails ? QStringLiteral("fin-chart-error") : QStringLiteral("fin-chart-empty");
            const auto *shown = tab->cards()[std::size_t(i)]->findChild<QWidget *>(name);
            ASSERT_NE(shown, nullptr);
            // The message's container is as high as a chart, so a card keeps its height when its
            // content changes between the two.
            EXPECT_EQ(shown->parentWidget()->height(), kit::FinChart::kHeight);
        }
        if (fails) {
            // Counted just before the press, since opening the page and the tab may already have
            // asked several times.
            const auto before = h.sent(QStringLiteral("GET"),
                                       QStringLiteral("/reports/branches/b1/sales/timeseries"))
                                    .size();
            // The middle card is used on purpose: the retry has to work from a card other than the
            // first.
            auto *error = tab->cards()[1]->findChild<kit::DashErrorState *>();
            ASSERT_NE(error, nullptr);
            error->retryButton()->activate();
            settle(20);
            EXPECT_GT(h.sent(QStringLiteral("GET"),
                             QStringLiteral("/reports/branches/b1/sales/timeseries"))
                          .size(),
                      before);
        }
    }
}

// The channel chart is the report's bar chart: one bar of revenue a channel, at most 72 wide,
// each bar's tooltip its revenue.
TEST(FinancialRevenue, TheChannelChartIsBarsOfRevenueByChannel)
{
    FinancialHarness h;
    h.open();
    auto *tab = new FinChannelTab(*h.container);
    h.window.setCentralWidget(tab);
    settle();
    kit::FinChart *chart = tab->chart();
    ASSERT_NE(chart, nullptr);
    EXPECT_FALSE(chart->line());
    // The bar stays within its limit of 72, and the next check asks for more than 56, so a bar
    // held to a narrower limit fails.
    EXPECT_LE(chart->layoutNow().barWidth, 72);
    EXPECT_GT(chart->layoutNow().barWidth, 56);
    const auto &bars = chart->barView()->data();
    ASSERT_EQ(bars.groups.size(), 2u);
    // The bar is drawn from the raw amount of 500000, while the tooltip writes the same amount as
    // 5,000, a hundredth of it.
    EXPECT_DOUBLE_EQ(bars.groups[0].rods[0].toY, 500000);
    // A channel without a name of its own shows its code.
    EXPECT_EQ(chart->labelText(1), QStringLiteral("drone"));
    const auto spans = chart->tipSpans(0);
    // The count is asserted before spans[3] is read, as an index past the end would be undefined
    // behaviour.
    ASSERT_EQ(spans.size(), 4u);
    EXPECT_TRUE(spans[3].text.contains(QStringLiteral("5,000")));
    // The table names the channel in the medium type and its revenue as a strong figure.
    const auto columns = tab->table()->visibleColumns();
    ASSERT_EQ(columns.size(), 4u);
    using Look = kit::DashCellPiece::Look;
    // The column's pieces function is optional, so it is tested before it is called.
    ASSERT_TRUE(columns[0]->pieces);
    EXPECT_EQ(columns[0]->pieces(0).pieces.at(0).look, Look::Medium);
    ASSERT_TRUE(columns[2]->pieces);
    const kit::DashCellPiece revenue = columns[2]->pieces(0).pieces.at(0);
    EXPECT_EQ(revenue.look, Look::MonoStrong);
    // The figure begins with the left-to-right isolate, U+2066, so it keeps its order inside an
    // Arabic table.
    EXPECT_TRUE(revenue.text.startsWith(QChar(0x2066))) << revenue.text.toStdString();
}

} // namespace
} // namespace velto::reports

namespace velto::reports {
namespace {

// A series period is the zone's wall clock as the service writes it: one that does not read is
// left out of the revenue chart, the rest keep their labels; the report goes on.
TEST(FinancialRevenue, PeriodsThatDoNotReadAreLeftOut)
{
    // The period goes into the JSON as given, so callers pass it with its quotes.
    const auto point = [](const char *period) {
        return std::string(R"({"addons":0,"discount":0,"line_items":1,"orders":1,"period":)")
               + period + R"(,"revenue":100,"revenue_by_method":{},"tax":0,"voided":0})";
    };
    struct Case
    {
        const char *gran;
        const char *good;
        const char *label;
    };
    // 23:00 on 2 May must stay 2 May: the time has no zone, and a shift by even one hour eastwards
    // would move it to the 3rd.
    const Case cases[] = {{"daily", R"("2026-05-02")", "2 May"},
                          {"daily", R"("2026-05-02T23:00:00")", "2 May"},
                          {"monthly", R"("2026-05-01")", "May 2026"}};
    for (const Case &c : cases) {
        // Two of these are valid timestamps but carry a zone, which a wall-clock period may not
        // have. The others are no date, an empty text, and 30 February, which has the right form
        // but does not exist.
        for (const char *hostile : {R"("2026-12-30T00:00:00Z")", R"("not-a-date")", R"("")",
                                    R"("2026-02-30")", R"("2026-05-02T14:00:00+02:00")"}) {
            SCOPED_TRACE(std::string(c.gran) + " " + hostile);
            FinancialHarness harness;
            // The unreadable period comes first, so reading that stopped at it would lose the good
            // one behind it.
            harness.answer(QStringLiteral("GET /reports/branches/b1/sales/timeseries"),
                           "[" + point(hostile) + "," + point(c.good) + "]");
            harness.start();
            // Declared after the harness and so destroyed before it, while the container the tab
            // refers to still exists.
            FinRevenueTab tab(*harness.container, QString::fromLatin1(c.gran), {});
            settle();
            // Comparing the whole list shows that the bad point is gone and has not left an empty
            // label behind.
            EXPECT_EQ(tab.points().labels, QStringList{QString::fromUtf8(c.label)});
            // Labels and values are matched by index, so the revenue has to lose the same point as
            // the labels.
            EXPECT_EQ(tab.points().revenue, std::vector<double>{100});
        }
    }
}

} // namespace
} // namespace velto::reports
