// The bundles report on the recording transport: who sees it, the remembered kind, the scope's
// query, the table's cells (a lower-bound cost, a margin from text), the strip's margin, the
// deals' labels, a failed read, and the export of the answer on screen.

#include "reports/bundles_page.h"
#include "reports/data/bundles.h"

#include "pages/testing/area_fixture.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/stats.h"
#include "kit/table.h"

#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"
#include "state/data/core_providers.h"
#include "state/exports/gather.h"
#include "state/gateways/export.h"
#include "state/routes/route_tabs.h"
#include "state/testing/gateways.h"

#include "api/exception.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QMainWindow>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace velto::reports {
namespace {

using BundlesTabs = state::tabs::ReportsBundles;

using pages::testing::queryValue;
using pages::testing::settle;

// Amounts are in hundredths: 60000 is shown as 600. The first row's cost is fully known; the
// second's is partly missing, and its saving is negative because 2000 was charged against a list
// value of 1500. The names hold markup and an ampersand to show they are kept as plain text. The
// totals give a cost of 150000 while the rows add up to 72000, so a test can tell which of the two
// a figure came from.
const char *kBundlesAnswer = R"({"from":"2026-05-01","to":"2026-05-31","rows":[
    {"kind":"combo","id":"c1","name":"Morning <b>Combo</b>",
     "name_translations":{"en":"Morning <b>Combo</b>","ar":"كومبو الصباح"},"sold":12,"orders":10,
     "revenue":198000,"list_value":210000,"saving":12000,"cost":60000,"cost_missing":false,
     "margin":"0.2315"},
    {"kind":"combo","id":"c2","name":"Coffee & Cookie","name_translations":{"en":"Coffee & Cookie"},
     "sold":3,"orders":3,"revenue":2000,"list_value":1500,"saving":-500,"cost":12000,
     "cost_missing":true,"margin":"0.4000"}],
  "totals":{"sold":15,"revenue":200000,"list_value":211500,"saving":11500,"cost":150000}})";

// Stands in for the workbook writer: it keeps the spec it is asked to build and returns a single
// byte, so tests read the sheet's contents without opening a real file.
class BundlesWorkbooks : public state::ExportGateway
{
public:
    // Not owned; it points at the harness's list, which must outlive the gateway's use. Null keeps
    // nothing.
    std::vector<boost::json::object> *specs = nullptr;
    QCoro::Task<QByteArray> buildXlsx(boost::json::object spec) override
    {
        if (specs)
            specs->push_back(std::move(spec));
        co_return QByteArray("x");
    }
    QCoro::Task<QList<state::SheetData>> readXlsx(QByteArray) override { co_return {}; }
};

// Holds a window with one report page over the recording transport. Build it, change answers or
// routes if the test needs to, then call open(). The members here are destroyed before the fixture
// base, so the window and its page go first.
struct BundlesHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    std::shared_ptr<state::testing::MemoryFileGateway> files
        = std::make_shared<state::testing::MemoryFileGateway>();
    BundlesReportPage *page = nullptr;
    std::vector<boost::json::object> workbooks;

    // The capabilities and the default answer are set before open(), so the page's first read
    // already meets them.
    explicit BundlesHarness(std::optional<QList<QString>> caps
                            = QList<QString>{QStringLiteral("reports.bundles")})
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("reports")))
    {
        capabilities = std::move(caps);
        answer(QStringLiteral("GET /reports/bundles"), kBundlesAnswer);
    }
    void open(const QString &language = QStringLiteral("en"))
    {
        auto builder = std::make_shared<BundlesWorkbooks>();
        builder->specs = &workbooks;
        // Both gateways are replaced, so CSV files land in memory and workbook specs in the list
        // above.
        start(language, {state::fileGatewayProvider.overrideWithValue(
                             std::shared_ptr<state::FileGateway>(files)),
                         state::exportGatewayProvider.overrideWithValue(
                             std::shared_ptr<state::ExportGateway>(builder))});
        // Comes before the page is made, so that widgets under the window can find the container
        // from the start.
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 900);
        reopen();
    }
    // Makes a new page on the same container. What the new page still knows, such as the chosen
    // kind, was therefore kept outside the old one.
    void reopen()
    {
        // The old page goes before its successor is built, so two never watch the container at
        // once. On the first call the pointer is null and delete does nothing.
        delete page;
        page = new BundlesReportPage(
            *container,
            std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/reports/bundles")),
            &window);
        window.setCentralWidget(page);
        window.show();
        settle();
    }
    // Asked afresh at each use, because the page's tab view can change with the tab. Null when
    // that view is of another type, which is why tests assert it before reading columns.
    [[nodiscard]] BundlesView *view() const { return dynamic_cast<BundlesView *>(page->tabView()); }
    // Null when no visible column has the key. The view must exist.
    [[nodiscard]] const kit::DashColumn *column(const char *key) const
    {
        for (const kit::DashColumn *each : view()->table()->visibleColumns())
            if (each->key == QLatin1String(key))
                return each;
        return nullptr;
    }
    [[nodiscard]] QString stripText(const char *id) const
    {
        for (kit::DashStatCard *card : view()->strip()->cards())
            if (card->objectName().contains(QLatin1String(id)))
                for (QLabel *label : card->findChildren<QLabel *>())
                    if (!label->text().isEmpty())
                        return label->text();
        return {};
    }
};

TEST(BundlesReportPage, OnlyBundleReadersSeeItAndTheKindIsRemembered)
{
    {
        // This harness lives in a scope of its own, so the reader without the right is gone before
        // the next one opens.
        BundlesHarness h(QList<QString>{QStringLiteral("orders.read")});
        h.open();
        EXPECT_NE(h.window.findChild<QWidget *>(QStringLiteral("bundles-restricted")), nullptr);
        // Hiding the page isn't enough: without the capability no request may leave at all.
        EXPECT_TRUE(h.sent(QStringLiteral("GET"), QStringLiteral("/reports/bundles")).empty());
    }
    BundlesHarness h;
    h.open();
    EXPECT_EQ(h.page->shownTab(), BundlesTabs::combo);
    // Under the title the report says what it weighs, not only which days.
    bool said = false;
    for (const QLabel *label : h.page->findChildren<QLabel *>())
        said = said
               || label->text()
                      == u"How your combos and deals sold against the list prices of what went in "
                         u"them.";
    EXPECT_TRUE(said);
    const auto sent = h.sent(QStringLiteral("GET"), QStringLiteral("/reports/bundles"));
    ASSERT_FALSE(sent.empty());
    // The newest request is the one checked, since the page may have read more than once.
    EXPECT_EQ(queryValue(sent.back(), QStringLiteral("kind")), QStringLiteral("combo"));
    EXPECT_EQ(queryValue(sent.back(), QStringLiteral("branch_id")), QStringLiteral("b1"));
    // Business days, not instants.
    EXPECT_EQ(queryValue(sent.back(), QStringLiteral("from")).size(), 10);
    EXPECT_EQ(queryValue(sent.back(), QStringLiteral("to")).size(), 10);
    h.page->selectTab(BundlesTabs::deal);
    settle();
    EXPECT_EQ(queryValue(h.sent(QStringLiteral("GET"), QStringLiteral("/reports/bundles")).back(),
                         QStringLiteral("kind")),
              QStringLiteral("deal"));
    // The new page gets the plain route with no kind in it, so the deal tab can't come from the
    // address.
    h.reopen();
    EXPECT_EQ(h.page->shownTab(), BundlesTabs::deal);
    // Deals are applied, not sold, and name a deal.
    ASSERT_NE(h.view(), nullptr);
    EXPECT_EQ(h.column("name")->label, QStringLiteral("Deal"));
    EXPECT_EQ(h.column("sold")->label, QStringLiteral("Applied"));
}

TEST(BundlesReportPage, CellsShowALowerBoundCostAndAMarginFromText)
{
    BundlesHarness h;
    h.open();
    ASSERT_NE(h.view(), nullptr);
    ASSERT_NE(h.column("margin"), nullptr);
    // Names are the service's text, shown as they are.
    EXPECT_EQ(h.column("name")->value(0), QStringLiteral("Morning <b>Combo</b>"));
    // 0.2315 is 23.15 percent, shown with one decimal as 23.2. The check looks inside the text
    // because signs or marks may stand around the figure.
    EXPECT_TRUE(h.column("margin")->value(0).contains(QStringLiteral("23.2")));
    // The service did send 0.4000 here, but with part of the cost missing that margin would be too
    // high, so the cell shows a dash.
    EXPECT_EQ(h.column("margin")->value(1), QStringLiteral("—"));
    EXPECT_TRUE(h.column("cost")->value(1).contains(QStringLiteral("≥ ")));
    EXPECT_FALSE(h.column("cost")->value(0).startsWith(QStringLiteral("≥ ")));
    // The saving of -500 comes to 5 in the shown unit; the check covers the digit, not how the
    // minus is written.
    EXPECT_TRUE(h.column("saving")->value(1).contains(QStringLiteral("5")));
    EXPECT_EQ(h.view()->table()->visibleColumns().size(), 8u);
}

TEST(BundlesReportPage, AFailedReadOffersARetryAndTheExportStaysOff)
{
    BundlesHarness h;
    int calls = 0;
    // Replaces the default answer before the page opens, so every read of this route fails. The
    // counter is captured by reference and outlives the settling below.
    h.routes[QStringLiteral("GET /reports/bundles")]
        = [&calls](const api::ApiRequest &) -> api::ApiResponse {
        ++calls;
        throw api::ApiException(500, std::nullopt, QStringLiteral("down"));
    };
    h.open();
    // Finds the error state by its C++ type, so the test doesn't depend on an object name.
    const auto *error = [&]() -> kit::DashErrorState * {
        for (QWidget *each : h.page->findChildren<QWidget *>())
            if (auto *found = dynamic_cast<kit::DashErrorState *>(each))
                return found;
        return nullptr;
    }();
    EXPECT_NE(error, nullptr);
    // At least one, because a failed read may be tried again.
    EXPECT_GE(calls, 1);
    // Nothing on screen, nothing to write.
    h.page->runExport(false);
    // The export finishes after the call returns; the longer wait gives a wrongly written file
    // time to turn up.
    settle(200);
    EXPECT_TRUE(h.files->saved.empty());
}

TEST(BundlesReportPage, TheExportWritesEveryRowOfTheAnswer)
{
    BundlesHarness h;
    h.open();
    // False asks for the CSV, true for the workbook.
    h.page->runExport(false);
    settle(200);
    ASSERT_EQ(h.files->saved.size(), 1u);
    // Splitting at the line feed leaves a carriage return on each line, which does no harm to
    // checks that look for a part of the text.
    const QStringList lines = QString::fromUtf8(h.files->saved.front().bytes)
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("Combo")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("Margin")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("Morning <b>Combo</b>")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("Coffee & Cookie")));
    // The branch and the period read, once, with no day stamped after them.
    const auto sent = h.sent(QStringLiteral("GET"), QStringLiteral("/reports/bundles"));
    ASSERT_FALSE(sent.empty());
    // The expected days are taken from the request itself, so the test holds on whatever date it
    // runs.
    EXPECT_EQ(h.files->saved.front().suggestedName,
              QStringLiteral("Velto-Bundles-Combos-b1-")
                  + pages::testing::queryValue(sent.back(), QStringLiteral("from"))
                  + QStringLiteral("_to_")
                  + pages::testing::queryValue(sent.back(), QStringLiteral("to"))
                  + QStringLiteral(".csv"));
}

// A cost with a part unknown reads "≥" on screen; the workbook and the CSV say it is a lower bound
// too, and the workbook's total of costs says so, while a known cost stays a figure.
TEST(BundlesReportPage, TheExportMarksALowerBoundCostAsTheScreenDoes)
{
    BundlesHarness h;
    h.open();
    ASSERT_NE(h.view(), nullptr);
    // Row 1 is the one with part of its cost missing: 12000 hundredths, or 120.00.
    const QString partial = h.column("cost")->value(1);
    ASSERT_TRUE(partial.contains(QStringLiteral("≥ ")));
    ASSERT_TRUE(partial.contains(QStringLiteral("120.00")));
    h.page->runExport(false);
    settle(200);
    ASSERT_EQ(h.files->saved.size(), 1u);
    // Split at the full line ending here, because cells are compared whole and a carriage return
    // left on the last one would spoil a match.
    const QStringList lines = QString::fromUtf8(h.files->saved.front().bytes)
                                  .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The header and two rows: the CSV carries no line of totals.
    ASSERT_EQ(lines.size(), 3);
    // The column's place is looked up in the header, so reordering columns doesn't break the test.
    // Plain splitting at commas works because the names in this answer contain none.
    const int cost = int(lines[0].split(QLatin1Char(',')).indexOf(QStringLiteral("Cost")));
    ASSERT_GE(cost, 0);
    EXPECT_EQ(lines[1].split(QLatin1Char(',')).at(cost), QStringLiteral("600"));
    EXPECT_EQ(lines[2].split(QLatin1Char(',')).at(cost), QStringLiteral("≥ 120"));

    h.page->runExport(true);
    settle(200);
    ASSERT_EQ(h.workbooks.size(), 1u);
    const boost::json::object &sheet
        = h.workbooks.front().at("sheets").as_array().at(0).as_object();
    const boost::json::array &rows = sheet.at("rows").as_array();
    ASSERT_EQ(rows.size(), 2u);
    // The place found in the CSV header is reused, which relies on both exports having the same
    // column order.
    const auto at = std::size_t(cost);
    // A known cost stays a number in the sheet; a text in its place would make the conversion
    // fail.
    EXPECT_EQ(rows.at(0).as_array().at(at).to_number<double>(), 600.0);
    EXPECT_EQ(rows.at(1).as_array().at(at).as_string(), "≥ 120.00");
    const boost::json::array &totals = sheet.at("totals_row").as_array();
    // 600 + 120 = 720, summed from the rows and not taken from the answer's own 150000. One lower
    // bound among the parts makes the whole sum a lower bound, so it is written as text.
    EXPECT_EQ(totals.at(at).as_string(), "≥ 720.00");
    // Columns with every figure known keep their sum.
    EXPECT_TRUE(totals.at(at - 1).is_object());
}

// The Arabic workbook names its totals row in Arabic.
TEST(BundlesReportPage, TheArabicWorkbooksTotalsRowIsArabic)
{
    BundlesHarness h;
    h.open(QStringLiteral("ar"));
    h.page->runExport(true);
    settle(200);
    ASSERT_EQ(h.workbooks.size(), 1u);
    const boost::json::array &totals
        = h.workbooks.front().at("sheets").at(0).at("totals_row").as_array();
    EXPECT_EQ(totals.at(0).as_string(), "الإجمالي");
}

TEST(BundlesReportPage, AComboRowOpensItsMixAndADealRowDoesNot)
{
    BundlesHarness h;
    // The picks arrive with the smaller count first, 5 before 9, so the order checked below has to
    // come from sorting and not from the answer. One surcharge is zero, to bring out the dash.
    h.answer(QStringLiteral("GET /reports/bundles/combos/c1/mix"),
             R"({"combo_id":"c1","from":"2026-05-01","to":"2026-05-31","slots":[
                 {"slot_id":"s1","name":"Coffee","name_translations":{"en":"Coffee"},"picks":[
                   {"menu_item_id":"m1","name":"Latte","name_translations":{},
                    "size_label":"one_size","count":5,"surcharge_total":0},
                   {"menu_item_id":"m2","name":"Mocha <i>x</i>","name_translations":{},
                    "size_label":"Large","count":9,"surcharge_total":1500}]}]})");
    h.open();
    ASSERT_NE(h.view(), nullptr);
    // Row 0 is combo c1, whose mix is answered above.
    h.view()->openMix(0);
    settle();
    const auto sent
        = h.sent(QStringLiteral("GET"), QStringLiteral("/reports/bundles/combos/c1/mix"));
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(queryValue(sent.back(), QStringLiteral("branch_id")), QStringLiteral("b1"));
    auto *mix = h.window.findChild<QWidget *>(QStringLiteral("bundles-mix"));
    // The mix may stand in a top-level window of its own instead of under the page's window, so
    // those are searched as well.
    if (!mix)
        for (QWidget *top : QApplication::topLevelWidgets())
            if ((mix = top->findChild<QWidget *>(QStringLiteral("bundles-mix"))))
                break;
    ASSERT_NE(mix, nullptr);
    QStringList texts;
    for (QLabel *label : mix->findChildren<QLabel *>())
        texts << label->text();
    // The most picked first; the item's name is plain text; no surcharge is a dash.
    const qsizetype mocha = texts.indexOf(QStringLiteral("Mocha <i>x</i>"));
    const qsizetype latte = texts.indexOf(QStringLiteral("Latte"));
    ASSERT_GE(mocha, 0);
    ASSERT_GE(latte, 0);
    // Labels are listed in the order they were added, so a smaller index means a higher line.
    EXPECT_LT(mocha, latte);
    EXPECT_TRUE(texts.contains(QStringLiteral("—")));
    // The size follows the name in the muted colour; every pick has a line of its own under the
    // header, in the header's type.
    QStringList sizes;
    for (QLabel *size : mix->findChildren<QLabel *>(QStringLiteral("bundles-mix-size"))) {
        sizes << size->text();
        EXPECT_EQ(size->palette().color(QPalette::WindowText),
                  design::VeltoColors::of(mix).textMuted);
    }
    // The code one_size is put into words, while a size such as Large is shown as sent. The order
    // follows the counts, 9 and then 5.
    EXPECT_EQ(sizes, (QStringList{QStringLiteral(" · Large"), QStringLiteral(" · One size")}));
    EXPECT_EQ(mix->findChildren<QWidget *>(QStringLiteral("bundles-mix-pick")).size(), 2);
    auto *head = mix->findChild<QWidget *>(QStringLiteral("bundles-mix-head"));
    ASSERT_NE(head, nullptr);
    const QList<QLabel *> heads = head->findChildren<QLabel *>();
    ASSERT_EQ(heads.size(), 4);
    EXPECT_EQ(heads.front()->font(), design::DashType::tableHeader().font());

    h.page->selectTab(BundlesTabs::deal);
    settle();
    // The mix was already read once for the combo, so the test compares counts from before and
    // after instead of expecting none.
    const std::size_t before
        = h.sent(QStringLiteral("GET"), QStringLiteral("/reports/bundles/combos/c1/mix")).size();
    // The default answer serves this tab too, so row 0 still carries the id c1 and kind combo; a
    // mix request would be answered if the deal tab sent one.
    h.view()->openMix(0);
    settle();
    EXPECT_EQ(
        h.sent(QStringLiteral("GET"), QStringLiteral("/reports/bundles/combos/c1/mix")).size(),
        before);
}

// Beside the sidebar at 1280 the name column kept its share of the width and cut the longer deals
// ("Buy 2 coffees, get a cooki…") while the counts had room to spare. Each name shows whole,
// without the table scrolling sideways.
TEST(BundlesReportPage, EveryDealsNameShowsWholeBesideTheSidebar)
{
    // Two long names in both languages, so the width is put to the test in either direction.
    const char *deals = R"({"from":"2026-05-01","to":"2026-05-31","rows":[
        {"kind":"deal","id":"d1","name":"Buy 2 coffees, get a cookie free",
         "name_translations":{"ar":"اشترِ قهوتين واحصل على كوكيز مجانًا"},"sold":232,
         "orders":213,"revenue":5275500,"list_value":6551500,"saving":1276000,"cost":1158801,
         "cost_missing":true,"margin":"0.78"},
        {"kind":"deal","id":"d2","name":"Weekend breakfast pair for 330",
         "name_translations":{"ar":"فطور نهاية الأسبوع لشخصين بـ 330"},"sold":87,"orders":84,
         "revenue":2871000,"list_value":3345000,"saving":474000,"cost":0,"cost_missing":true,
         "margin":"0.5"}],
      "totals":{"sold":319,"revenue":8146500,"list_value":9896500,"saving":1750000,
                "cost":1158801}})";
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        BundlesHarness h;
        // Replaces the harness's default answer before open() makes the first read.
        h.answer(QStringLiteral("GET /reports/bundles"), deals);
        h.open(QString::fromLatin1(language));
        h.page->selectTab(BundlesTabs::deal);
        // 1280 less the sidebar.
        h.window.resize(1024, 900);
        // Several rounds, so that the resize and the column widths that follow from it have come
        // to rest before they are measured.
        for (int i = 0; i < 3; ++i)
            settle();
        ASSERT_NE(h.view(), nullptr);
        kit::DashTableGrid *grid = h.view()->table()->grid();
        ASSERT_NE(grid, nullptr);
        // columnRect counts among the shown columns, so the index is found in that same list.
        int name = -1;
        for (std::size_t i = 0; i < grid->shownColumns().size(); ++i)
            if (grid->shownColumns()[i]->key == u"name")
                name = int(i);
        ASSERT_GE(name, 0);
        const kit::DashColumn *column = grid->shownColumns()[std::size_t(name)];
        const QFontMetricsF metrics(design::DashType::body().font());
        for (int row = 0; row < 2; ++row) {
            const QString text = column->value(row);
            // The cell's text stands inside its padding at either side.
            EXPECT_GE(grid->columnRect(name).width(),
                      metrics.horizontalAdvance(text) + 2 * design::VeltoSpace::lg)
                << text.toStdString();
        }
        // A range of zero means there is nothing to scroll to; without this check a name column
        // could pass by pushing the others out of sight.
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    }
}

TEST(BundlesReportPage, InArabicNamesAreArabic)
{
    BundlesHarness h;
    h.open(QStringLiteral("ar"));
    ASSERT_NE(h.view(), nullptr);
    EXPECT_EQ(h.column("name")->value(0), QStringLiteral("كومبو الصباح"));
    // No Arabic name: the name itself.
    EXPECT_EQ(h.column("name")->value(1), QStringLiteral("Coffee & Cookie"));
    // The lower-bound sign stays inside the figure's left-to-right run, never mirrored.
    const QString cost = h.column("cost")->value(1);
    const qsizetype sign = cost.indexOf(QStringLiteral("≥"));
    // Greater than zero catches two failures: a missing sign gives -1, and 0 would put it ahead of
    // the opening direction mark.
    ASSERT_GT(sign, 0);
    EXPECT_EQ(cost.at(0), QChar(0x2066));
    // The currency stood before the bound's figure and after every other row's: both lines read
    // in one direction, the label after the figure.
    const QString whole = h.column("cost")->value(0);
    // The space belongs to the label, so the check also holds the gap between the figure and the
    // currency.
    const QString label = QString::fromUtf8(" ج.م");
    EXPECT_TRUE(whole.endsWith(label)) << whole.toStdString();
    EXPECT_TRUE(cost.endsWith(label)) << cost.toStdString();
    // The sign at the front of one cell must not turn its paragraph the other way from the row
    // above.
    EXPECT_EQ(kit::dashParagraphDirectionOf(cost), kit::dashParagraphDirectionOf(whole));
}

} // namespace
} // namespace velto::reports
