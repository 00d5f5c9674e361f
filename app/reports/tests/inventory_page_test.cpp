// The inventory reports on the recording transport: the gate, the tabs the rights open, the
// remembered tab and scope, the branch a report needs, low stock for the organisation with its
// own export, the rows as worded, the export of the answer on screen, and the page in Arabic.

#include "reports/inventory_page.h"
#include "reports/inventory_views.h"

#include "reports/data/inventory.h"

#include "pages/report_page.h"
#include "pages/testing/area_fixture.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/on_hand_figure.h"
#include "kit/table.h"
#include "kit/tabs.h"

#include "design/clipped_text.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"
#include "state/exports/gather.h"
#include "state/modules/state.h"
#include "state/routes/route_tabs.h"
#include "state/testing/gateways.h"

#include "api/exception.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace velto::reports {
namespace {

using InvTabs = state::tabs::ReportsInventory;

using pages::testing::settle;

// Stands in for the workbook gateway. buildXlsx ignores its payload and yields the single byte
// "x", and readXlsx yields no sheets. The tests that split a saved file into lines therefore
// depend on runExport(false) not going through buildXlsx.
class InvWorkbooks : public state::ExportGateway
{
public:
    QCoro::Task<QByteArray> buildXlsx(boost::json::object) override { co_return QByteArray("x"); }
    QCoro::Task<QList<state::SheetData>> readXlsx(QByteArray) override { co_return {}; }
};

// The two rows differ on purpose-bearing points: Cups has no consumed_value, so its value cell has
// to fall back to "—", and its name carries markup that must reach the screen and the export as
// plain characters, not as bold text.
const char *const kInvConsumption
    = R"([{"ingredient_name":"Whole milk","org_ingredient_id":"milk","consumed_qty":12.5,
          "unit":"l","consumed_value":43750},
         {"ingredient_name":"Cups <b>12oz</b>","org_ingredient_id":"cups","consumed_qty":300,
          "unit":"pcs"}])";

// Order matters when using the harness. The constructor registers rights and canned answers, a
// test then changes answers, scope or routes, and open() starts the container and builds the page.
// The window is a member here while the container is inherited, so the window and the page inside
// it are destroyed first and the page's reference to the container stays valid until then.
struct InvHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    // Shared between the harness and the container: open() hands this same object to the provider,
    // so a file the page saves can be read back from `saved`.
    std::shared_ptr<state::testing::MemoryFileGateway> files
        = std::make_shared<state::testing::MemoryFileGateway>();
    // Owned by the frame that reopen() builds, not by the harness. Null until open() has run, and
    // replaced by each reopen(), so a pointer taken from it earlier must not be kept across one.
    InventoryReportsPage *page = nullptr;

    // By default the user holds both rights, which opens lead time as well as the stock tabs. A
    // test passes a shorter list to close some of them.
    explicit InvHarness(std::optional<QList<QString>> caps
                        = QList<QString>{QStringLiteral("inventory.read"),
                                         QStringLiteral("purchasing.orders.read")})
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("reports")))
    {
        capabilities = std::move(caps);
        // Branch and organisation give identical answers, so the rows cannot show which one was
        // read. Tests tell them apart by the path found in the sent requests.
        for (const char *form : {"branches/b1", "orgs/o1"}) {
            const QString stem = QStringLiteral("GET /reports/") + QLatin1String(form);
            answer(stem + QStringLiteral("/consumption"), kInvConsumption);
            // "unexplained" is a code that reads as "Other", while "gremlins" is one the words do
            // not know and must come through unchanged. The first row also has no shrinkage_value.
            answer(stem + QStringLiteral("/shrinkage"),
                   R"([{"ingredient_name":"Chai","org_ingredient_id":"chai","reason":"unexplained",
                        "shrinkage_qty":0.3,"unit":"kg"},
                       {"ingredient_name":"Lids","org_ingredient_id":"lids","reason":"gremlins",
                        "shrinkage_qty":20,"unit":"pcs","shrinkage_value":400}])");
            // Same ingredient, same reason, different quantities: if the page merged them, one row
            // of 2 l would appear in place of rows of 1.5 and 0.5.
            answer(stem + QStringLiteral("/waste-report"),
                   R"([{"ingredient_name":"Milk","org_ingredient_id":"milk","reason":"expired",
                        "waste_qty":1.5,"unit":"l"},
                       {"ingredient_name":"Milk","org_ingredient_id":"milk","reason":"expired",
                        "waste_qty":0.5,"unit":"l"}])");
            // An average of 3.25 days shows as "3.3", so the lead time test also checks rounding
            // to one decimal.
            answer(stem + QStringLiteral("/po-lead-time"),
                   R"({"by_supplier":[{"supplier_name":"Roastery","orders_received":2,
                        "avg_lead_time_days":3.25}],"overall_avg_days":3.25})");
            // Milk has nothing on hand and no supplier, so it gives the critical mark and the "—"
            // supplier. Oat has 1.5 against a minimum of 4, so it is low but not out, and it names
            // its supplier.
            answer(stem + QStringLiteral("/low-stock"),
                   R"([{"branch_id":"b1","branch_name":"Zamalek","org_ingredient_id":"milk",
                        "ingredient_name":"Milk","on_hand":0,"par_min":4,"suggested_qty":8,
                        "unit":"l"},
                       {"branch_id":"b1","branch_name":"Zamalek","org_ingredient_id":"oat",
                        "ingredient_name":"Oat milk","on_hand":1.5,"par_min":4,
                        "suggested_qty":6,"unit":"l","supplier_name":"Dairy Co"}])");
        }
    }
    // `sidebar` pixels of the window stand beside the page, as the app's sidebar does.
    void open(const QString &language = QStringLiteral("en"), int width = 1280, int sidebar = 0)
    {
        // Kept in members because reopen() takes no arguments and needs the same sidebar gap
        // again.
        m_width = width;
        m_sidebar = sidebar;
        // The gateways are wrapped as pointers to their interfaces, the type given to the
        // providers, and are overridden before the page exists so that its first use already meets
        // the fakes.
        start(language,
              {state::fileGatewayProvider.overrideWithValue(
                   std::shared_ptr<state::FileGateway>(files)),
               state::exportGatewayProvider.overrideWithValue(
                   std::shared_ptr<state::ExportGateway>(std::make_shared<InvWorkbooks>()))});
        // Has to follow start(), which makes the container, and precede reopen(), so that widgets
        // built under the window can find it.
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(m_width, 900);
        reopen();
    }
    // Rebuilds the page alone, on the same container and window. Whatever the new page still
    // knows, such as its tab and scope, was therefore kept outside the old page.
    void reopen()
    {
        // Null on the first call, where delete does nothing. Later it removes the old page from
        // the window at once, so find() cannot return a widget of the previous page by the same
        // name.
        delete page;
        auto *frame = new QWidget(&window);
        auto *row = new QHBoxLayout(frame);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // A plain gap takes the sidebar's place. With a width of 1280 and a sidebar of 256 the
        // page is laid out in 1024 pixels; with 0 it gets the whole window.
        row->addSpacing(m_sidebar);
        page = new InventoryReportsPage(
            *container,
            std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/reports/inventory")),
            frame);
        row->addWidget(page, 1);
        window.setCentralWidget(frame);
        window.show();
        // Lets the page's pending work run, so callers may check the shown tab and the sent
        // requests right after open() or reopen().
        settle();
    }
    // Searches the whole window by object name at any depth and returns null when nothing matches,
    // which is how tests check that a part is absent.
    template<typename W> W *find(const QString &name) const { return window.findChild<W *>(name); }
    // Null when the gate is closed, because the page then has no report.
    [[nodiscard]] QWidget *view() const
    {
        return page->report() ? page->report()->tabView() : nullptr;
    }
    // Consumption, shrinkage and waste share the period table, while lead time and low stock have
    // views of their own. Casting a null view gives null, so a closed gate or an unknown view ends
    // in nullptr and callers assert on the result before using it.
    [[nodiscard]] kit::DashDataTable *table() const
    {
        QWidget *shown = view();
        if (auto *period = dynamic_cast<InvPeriodTable *>(shown))
            return period->table();
        if (auto *lead = dynamic_cast<InvLeadTimeView *>(shown))
            return lead->table();
        if (auto *low = dynamic_cast<InvLowStockTab *>(shown))
            return low->table();
        return nullptr;
    }
    // The text of a visible column's cell.
    [[nodiscard]] QString cell(int row, const QString &key) const
    {
        // The table is used unchecked, so it must be showing. Looking through the visible columns
        // means a column hidden at this width or scope counts as missing.
        for (const kit::DashColumn *column : table()->visibleColumns()) {
            if (column->key != key)
                continue;
            // Figures come isolated in their own direction; the words are what is compared.
            QString text = column->value(row);
            // U+2066 opens a left-to-right isolate and U+2069 closes one. With both removed, a
            // quantity compares simply as "12.5 L".
            text.remove(QChar(0x2066)).remove(QChar(0x2069));
            return text;
        }
        // Records the failure without stopping the test. The empty string returned next then
        // normally fails the caller's comparison too, with the missing key already named.
        ADD_FAILURE() << "no column " << key.toStdString();
        return {};
    }
    // Works out the tabs from the rights in the container rather than from the tab bar, so a test
    // can check the rule apart from what the page shows.
    [[nodiscard]] QStringList tabIds() const
    {
        QStringList ids;
        for (const state::DashRouteTab &tab : pages::reportTabs(
                 QStringLiteral("/reports/inventory"), container->read(state::authzProvider),
                 state::OrgModulesState{{}, true, nullptr}))
            ids << tab.id;
        return ids;
    }

private:
    int m_width = 1280;
    int m_sidebar = 0;
};

// Seeing the restricted notice is not enough: the empty request lists prove that the page did not
// fetch stock data behind it.
TEST(InventoryReportsPage, TheGateKeepsOutAUserWithoutStockRightsAndNothingIsRead)
{
    InvHarness h(QList<QString>{QStringLiteral("orders.read")});
    h.open();
    EXPECT_NE(h.find<QWidget>(QStringLiteral("inv-restricted")), nullptr);
    EXPECT_EQ(h.page->report(), nullptr);
    EXPECT_TRUE(
        h.sent(QStringLiteral("GET"), QStringLiteral("/reports/branches/b1/consumption")).empty());
    EXPECT_TRUE(
        h.sent(QStringLiteral("GET"), QStringLiteral("/reports/branches/b1/low-stock")).empty());
}

// The block shows that the tab works with both rights. The second harness then opens it, loses the
// purchasing right and opens again, so the remembered tab is one the user may no longer see.
TEST(InventoryReportsPage, LeadTimeNeedsPurchasingRightsAndARememberedLeadTimeFallsBack)
{
    {
        InvHarness h;
        h.open();
        h.page->report()->selectTab(InvTabs::poLeadTime);
        settle();
        auto *lead = dynamic_cast<InvLeadTimeView *>(h.view());
        ASSERT_NE(lead, nullptr);
        EXPECT_EQ(lead->table()->processed().size(), 1u);
        EXPECT_EQ(h.cell(0, QStringLiteral("days")), QStringLiteral("3.3"));
    }
    InvHarness h;
    h.open();
    h.page->report()->selectTab(InvTabs::poLeadTime);
    settle();
    const QString path = QStringLiteral("/reports/branches/b1/po-lead-time");
    // The request log carries on through the second open(), so the count is taken now and compared
    // afterwards. It must be above zero, or an unchanged count would prove nothing.
    const std::size_t asked = h.sent(QStringLiteral("GET"), path).size();
    ASSERT_GT(asked, 0u);
    // The memory says lead time; this user cannot open it.
    h.capabilities = QList<QString>{QStringLiteral("inventory.read")};
    // Starts again with the smaller set of rights on the same harness, which is what brings the
    // remembered lead time into conflict with them.
    h.open();
    EXPECT_FALSE(h.tabIds().contains(QStringLiteral("poLeadTime")));
    EXPECT_EQ(h.page->report()->shownTab(), InvTabs::consumption);
    // Warming is asked for directly, past the tab bar. The unchanged count shows that a tab the
    // user cannot open sends no request this way either.
    h.page->report()->warmTab(InvTabs::poLeadTime);
    settle();
    EXPECT_EQ(h.sent(QStringLiteral("GET"), path).size(), asked);
}

// The first open fixes the defaults, consumption for the branch. Both are then changed, so the
// values seen after reopen() cannot be the defaults again.
TEST(InventoryReportsPage, TheTabAndTheScopeAreRememberedAndTheScopePicksTheRead)
{
    InvHarness h;
    h.open();
    EXPECT_EQ(h.page->report()->shownTab(), InvTabs::consumption);
    EXPECT_EQ(h.page->inventoryScope(), InventoryScope::Branch);
    EXPECT_FALSE(
        h.sent(QStringLiteral("GET"), QStringLiteral("/reports/branches/b1/consumption")).empty());
    h.page->report()->selectTab(InvTabs::shrinkage);
    // The tab is already shrinkage here, so the organisation's read must go to
    // /reports/orgs/o1/shrinkage, made from the new scope and the current tab together.
    h.page->selectInventoryScope(InventoryScope::Org);
    settle();
    EXPECT_FALSE(
        h.sent(QStringLiteral("GET"), QStringLiteral("/reports/orgs/o1/shrinkage")).empty());
    h.reopen();
    EXPECT_EQ(h.page->report()->shownTab(), InvTabs::shrinkage);
    EXPECT_EQ(h.page->inventoryScope(), InventoryScope::Org);
    EXPECT_NE(h.page->scopeToggle(), nullptr);
}

TEST(InventoryReportsPage, WithoutABranchThePeriodTabsAskForOneAndLowStockListsTheOrganisation)
{
    InvHarness h;
    // Must come before open(), which builds the page with the scope it finds.
    h.scope.branchId.reset();
    h.open();
    // Branch scope with no branch leaves the period reports without an id to read, and the page
    // asks for a branch instead.
    h.page->selectInventoryScope(InventoryScope::Branch);
    settle();
    EXPECT_NE(h.find<QWidget>(QStringLiteral("inv-pick-branch")), nullptr);
    ASSERT_NE(h.page->report()->exportButton(), nullptr);
    // Nothing to export without the branch.
    h.page->report()->runExport(false);
    // Waits longer than usual, because the check is that nothing was saved: an export that did
    // start needs time to reach the file gateway.
    settle(100);
    EXPECT_TRUE(h.files->saved.empty());

    h.page->report()->selectTab(InvTabs::lowStock);
    settle();
    // No toggle and no header export on low stock; its own export sits in its table.
    EXPECT_EQ(h.page->scopeToggle(), nullptr);
    EXPECT_EQ(h.page->report()->exportButton(), nullptr);
    auto *low = dynamic_cast<InvLowStockTab *>(h.view());
    ASSERT_NE(low, nullptr);
    ASSERT_NE(low->exportButton(), nullptr);
    // The scope is still Branch, yet low stock reads the organisation's path. For this tab the
    // missing branch decides, not the toggle.
    EXPECT_FALSE(
        h.sent(QStringLiteral("GET"), QStringLiteral("/reports/orgs/o1/low-stock")).empty());
    // Fatal on purpose of safety for the cells below, which read rows 0 and 1. Milk comes first
    // and has no supplier; oat follows with Dairy Co.
    ASSERT_EQ(low->table()->processed().size(), 2u);
    EXPECT_EQ(h.cell(0, QStringLiteral("branch")), QStringLiteral("Zamalek"));
    EXPECT_EQ(h.cell(1, QStringLiteral("supplier")), QStringLiteral("Dairy Co"));
    EXPECT_EQ(h.cell(0, QStringLiteral("supplier")), QStringLiteral("—"));
}

TEST(InventoryReportsPage, RowsShowTheirReasonsQuantitiesAndMoneyAsWorded)
{
    // Each case names a tab, its row count and one cell. For example 12.5 with unit "l" must read
    // "12.5 L", and the second consumption row, which has no value, must read "—".
    const struct
    {
        state::DashTabId tab;
        int rows;
        const char *column;
        int row;
        const char *text;
    } cases[] = {
        {InvTabs::consumption, 2, "qty", 0, "12.5 L"},
        {InvTabs::consumption, 2, "value", 1, "—"},
        {InvTabs::consumption, 2, "ingredient", 1, "Cups <b>12oz</b>"},
        {InvTabs::shrinkage, 2, "reason", 0, "Other"},
        {InvTabs::shrinkage, 2, "reason", 1, "gremlins"},
        // Two waste rows of one ingredient and reason stay two rows.
        {InvTabs::waste, 2, "reason", 1, "Expired"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.tab.name().data()) + " " + c.column);
        // A new harness for each case, so the tab remembered from one cannot affect the next.
        InvHarness h;
        h.open();
        h.page->report()->selectTab(c.tab);
        settle();
        ASSERT_NE(h.table(), nullptr);
        // Checked before cell() so that c.row is within the rows. A failure here ends the test,
        // and the trace names the tab and column.
        ASSERT_EQ(int(h.table()->processed().size()), c.rows);
        EXPECT_EQ(h.cell(c.row, QString::fromLatin1(c.column)), QString::fromUtf8(c.text));
    }
}

// Each period table and the lead time lead with their name in the medium weight, the phone card's
// title; the figures beside it stay in the table's figure face, at the end.
TEST(InventoryReportsPage, ThePeriodTablesLeadWithTheirNameInTheMediumWeight)
{
    using Look = kit::DashCellPiece::Look;
    const struct
    {
        state::DashTabId tab;
        const char *lead;
        const char *text;
    } cases[] = {
        {InvTabs::consumption, "ingredient", "Whole milk"},
        {InvTabs::shrinkage, "ingredient", "Chai"},
        {InvTabs::waste, "ingredient", "Milk"},
        {InvTabs::poLeadTime, "supplier", "Roastery"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tab.name().data());
        InvHarness h;
        h.open();
        h.page->report()->selectTab(c.tab);
        settle();
        ASSERT_NE(h.table(), nullptr);
        // The order of the visible columns is part of the check: the name has to be the first and
        // a figure the last.
        const auto columns = h.table()->visibleColumns();
        ASSERT_GE(columns.size(), 3u);
        const kit::DashColumn *lead = columns.front();
        EXPECT_EQ(lead->key, QString::fromLatin1(c.lead));
        EXPECT_EQ(lead->phoneRole, kit::DashPhoneRole::Title);
        // A larger flex gives the name a bigger share of spare width than the closing figure.
        EXPECT_GT(lead->flex, columns.back()->flex);
        // Lead columns draw their cells from pieces. The function is checked before it is called,
        // as an empty one cannot be; the last column must have none and so shows its plain value.
        ASSERT_TRUE(lead->pieces);
        const kit::DashCellPiece name = lead->pieces(0).pieces.at(0);
        EXPECT_EQ(name.look, Look::Medium);
        EXPECT_EQ(name.text, QString::fromLatin1(c.text));
        EXPECT_TRUE(columns.back()->numeric);
        EXPECT_FALSE(columns.back()->pieces);
    }
}

TEST(InventoryReportsPage, LowStockMarksNothingLeftAsOutAndTheRestAsLow)
{
    InvHarness h;
    h.open();
    h.page->report()->selectTab(InvTabs::lowStock);
    settle();
    // A branch is chosen: no branch column.
    for (const kit::DashColumn *column : h.table()->visibleColumns())
        EXPECT_NE(column->key, QStringLiteral("branch"));
    EXPECT_FALSE(
        h.sent(QStringLiteral("GET"), QStringLiteral("/reports/branches/b1/low-stock")).empty());
    // One mark of each kind for two rows: milk at 0 is critical, oat at 1.5 of 4 is low. A row
    // carrying both marks would raise one of the counts to two.
    EXPECT_EQ(h.window.findChildren<QWidget *>(QStringLiteral("low-stock-critical")).size(), 1);
    EXPECT_EQ(h.window.findChildren<QWidget *>(QStringLiteral("low-stock-low")).size(), 1);
}

// Beside the sidebar at 1280 the supplier, the last column, kept its share of the width and cut
// "Harbor Wholesale" while the branch column had room to spare. Each supplier, ingredient and
// figure shows whole, without the table scrolling sideways.
TEST(InventoryReportsPage, LowStockShowsEverySuppliersWholeName)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        InvHarness h;
        // Without a branch the table gains its branch column, the one that competes with the
        // supplier for width.
        h.scope.branchId.reset();
        // Replaces the constructor's answer, so it has to come before open(). The rows bring long
        // names and a figure of -350, the widest cases for the columns measured below.
        h.answer(QStringLiteral("GET /reports/orgs/o1/low-stock"),
                 R"json([{"branch_id":"b1","branch_name":"Maadi","org_ingredient_id":"almond",
                      "ingredient_name":"Almond milk","on_hand":600,"par_min":1800,
                      "suggested_qty":3900,"unit":"ml","supplier_name":"Harbor Wholesale"},
                     {"branch_id":"b2","branch_name":"New Cairo","org_ingredient_id":"beans",
                      "ingredient_name":"House espresso blend","on_hand":2400,"par_min":3600,
                      "suggested_qty":6000,"unit":"g","supplier_name":"Sandstone Roasters"},
                     {"branch_id":"b3","branch_name":"Zamalek","org_ingredient_id":"croissant",
                      "ingredient_name":"Butter croissant (frozen)","on_hand":0,"par_min":30,
                      "suggested_qty":96,"unit":"pcs","supplier_name":"Amber Bakery Supply"},
                     {"branch_id":"b3","branch_name":"Zamalek","org_ingredient_id":"oat",
                      "ingredient_name":"Oat milk","on_hand":-350,"par_min":4000,
                      "suggested_qty":9350,"unit":"ml","supplier_name":"Harbor Wholesale"}])json");
        h.open(QString::fromLatin1(language), 1280, 256);
        h.page->report()->selectTab(InvTabs::lowStock);
        // Several rounds, because one layout pass can queue another and the widths must be final
        // before they are measured.
        for (int i = 0; i < 3; ++i)
            settle();
        kit::DashDataTable *table = h.table();
        ASSERT_NE(table, nullptr);
        ASSERT_NE(table->grid(), nullptr);
        // columnRect() is asked by position among the shown columns, so the supplier's index is
        // looked up in this same list.
        const std::vector<const kit::DashColumn *> &shown = table->grid()->shownColumns();
        int supplier = -1;
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (shown[i]->key == u"supplier")
                supplier = int(i);
        ASSERT_GE(supplier, 0);
        const double width = table->grid()->columnRect(supplier).width();
        // The needed width is measured from the body font, separately from the cell, so the check
        // does not rest on the cell's own idea of whether it is cut.
        const QFontMetricsF metrics(design::DashType::body().font());
        for (int row = 0; row < 4; ++row) {
            const QString name = h.cell(row, QStringLiteral("supplier"));
            // The cell's text stands inside its padding at either side.
            EXPECT_GE(width, metrics.horizontalAdvance(name) + 2 * design::VeltoSpace::lg)
                << name.toStdString();
        }
        // Room for the suppliers is not taken from the ingredients or the figure below zero.
        const QList<design::VeltoClippedText *> names
            = table->grid()->findChildren<design::VeltoClippedText *>();
        ASSERT_FALSE(names.isEmpty());
        // Hidden labels may be cut without harm, so a label counts against the table just when it
        // is both visible and cut.
        for (const design::VeltoClippedText *name : names)
            EXPECT_FALSE(name->isVisible() && name->isCut()) << name->text().toStdString();
        // Guards against an empty check: if the -350 figure were not visible, the loop could pass
        // without having measured it.
        bool belowZero = false;
        for (const kit::OnHandFigure *figure : table->grid()->findChildren<kit::OnHandFigure *>()) {
            if (!figure->isVisible())
                continue;
            belowZero = belowZero || figure->belowZero();
            EXPECT_GE(figure->width(), figure->sizeHint().width())
                << figure->figure().toStdString();
        }
        EXPECT_TRUE(belowZero);
        // A scroll bar whose maximum is 0 has no range, which means the columns fit the grid's
        // width.
        EXPECT_EQ(table->grid()->horizontalScrollBar()->maximum(), 0);
    }
}

TEST(InventoryReportsPage, TheExportWritesEveryRowOnScreenAndIsOffForAnEmptyAnswer)
{
    {
        InvHarness h;
        // An answer that arrives but holds no rows, unlike the missing branch, where there is
        // nothing to ask for. The button exists in both cases and running the export saves
        // nothing.
        h.answer(QStringLiteral("GET /reports/branches/b1/consumption"), "[]");
        h.open();
        ASSERT_NE(h.page->report()->exportButton(), nullptr);
        h.page->report()->runExport(false);
        settle(100);
        EXPECT_TRUE(h.files->saved.empty());
    }
    InvHarness h;
    h.open();
    ASSERT_NE(h.page->report()->exportButton(), nullptr);
    h.page->report()->runExport(false);
    settle(200);
    // Fatal, since front() on an empty list is undefined.
    ASSERT_EQ(h.files->saved.size(), 1u);
    EXPECT_TRUE(h.files->saved.front().suggestedName.startsWith(
        QStringLiteral("Velto-InventoryReport-Consumption-")));
    const QStringList lines = QString::fromUtf8(h.files->saved.front().bytes)
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[1].contains(QStringLiteral("Whole milk")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("Cups <b>12oz</b>")));
}

// Another tab's export writes that tab's answer, named by the tab.
TEST(InventoryReportsPage, AnotherTabExportsItsOwnAnswerWithItsReasonsInWords)
{
    InvHarness h;
    h.open();
    h.page->report()->selectTab(InvTabs::waste);
    // The waste answer has to be in before the export runs, because the export writes what the tab
    // holds.
    settle();
    h.page->report()->runExport(false);
    settle(200);
    ASSERT_EQ(h.files->saved.size(), 1u);
    // Inventory › Waste's log proposed the same "Velto-Waste-…" name for its own file.
    EXPECT_TRUE(h.files->saved.front().suggestedName.startsWith(
        QStringLiteral("Velto-InventoryReport-Waste-")));
    const QStringList lines = QString::fromUtf8(h.files->saved.front().bytes)
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Both rows of one ingredient and reason, with the reason in words.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].contains(QStringLiteral("Expired")));
}

TEST(InventoryReportsPage, AFailedReadShowsItsMessageWithARetry)
{
    InvHarness h;
    // Replaces the canned answer with a route that throws, so the read fails with a message that
    // the page must pass on to the user.
    h.routes[QStringLiteral("GET /reports/branches/b1/consumption")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(500, std::nullopt, QStringLiteral("Stock store down"));
    };
    h.open();
    kit::DashErrorState *error = nullptr;
    // The error may take several turns to appear, so the loop settles up to 20 times and stops
    // once it is found. It searches inside the table, which must therefore exist even while the
    // read has failed.
    for (int i = 0; i < 20 && !error; ++i) {
        settle();
        for (QWidget *each : h.table()->findChildren<QWidget *>())
            if (auto *found = dynamic_cast<kit::DashErrorState *>(each))
                error = found;
    }
    ASSERT_NE(error, nullptr);
    EXPECT_NE(error->retryButton(), nullptr);
    // The message may stand in any of the error's labels, so one containing it is enough.
    bool shown = false;
    for (const QLabel *label : error->findChildren<QLabel *>())
        shown = shown || label->text().contains(QStringLiteral("Stock store down"));
    EXPECT_TRUE(shown);
}

// The low-stock quantities read "1.5 L" in one monospace text: each figure keeps the figures' face
// and its unit beside it is a word in the language's text, neither cut, while the cell's text
// keeps both for sorting and export.
TEST(InventoryReportsPage, LowStockQuantitiesShowTheirUnitAsAWordBesideTheFigure)
{
    // Two layouts are covered: English at 1280 and Arabic at 700, where there is far less room
    // before a figure or its unit would be cut.
    const struct
    {
        const char *language;
        int width;
        QString unit;
    } cases[] = {
        {"en", 1280, QStringLiteral("L")},
        {"ar", 700, QStringLiteral("لتر")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        InvHarness h;
        h.open(QString::fromLatin1(c.language), c.width);
        h.page->report()->selectTab(InvTabs::lowStock);
        for (int i = 0; i < 3; ++i)
            settle();
        // Pairs each column with oat's number: 1.5 on hand, a minimum of 4 and 6 suggested. The
        // widget's name is built from column, branch and ingredient, as in
        // "low-stock-onHand-b1-oat".
        for (const auto &[column, number] :
             {std::pair{"onHand", "1.5"}, std::pair{"par", "4"}, std::pair{"suggested", "6"}}) {
            SCOPED_TRACE(column);
            auto *figure = h.window.findChild<kit::OnHandFigure *>(
                QStringLiteral("low-stock-") + QLatin1String(column) + QStringLiteral("-b1-oat"));
            ASSERT_TRUE(figure);
            EXPECT_EQ(kit::dashFigureInner(figure->figure()), QString::fromLatin1(number));
            EXPECT_EQ(figure->unit(), c.unit);
            EXPECT_TRUE(figure->unitText()->isVisible());
            EXPECT_FALSE(figure->text()->isCut());
            EXPECT_FALSE(figure->unitText()->isCut());
            // Oat is row 1. Figure and unit are separate widgets, yet the column's value must
            // still join them with a space, as in "1.5 L".
            EXPECT_EQ(h.cell(1, QString::fromLatin1(column)),
                      QString::fromLatin1(number) + u' ' + c.unit);
        }
        // Nothing left is not below zero: no pill beside the figure.
        auto *out
            = h.window.findChild<kit::OnHandFigure *>(QStringLiteral("low-stock-onHand-b1-milk"));
        ASSERT_TRUE(out);
        EXPECT_EQ(out->pill(), nullptr);
    }
}

TEST(InventoryReportsPage, InArabicTheWordsAreArabicAndFiguresStayLeftToRight)
{
    InvHarness h;
    // Set before open() so that the page's widgets inherit the direction from the window as they
    // are built.
    h.window.setLayoutDirection(Qt::RightToLeft);
    h.open(QStringLiteral("ar"));
    ASSERT_NE(h.page->report(), nullptr);
    EXPECT_EQ(h.page->report()->tabs()->layoutDirection(), Qt::RightToLeft);
    ASSERT_NE(h.table(), nullptr);
    const kit::DashColumn *qty = nullptr;
    for (const kit::DashColumn *column : h.table()->visibleColumns())
        if (column->key == u"qty")
            qty = column;
    ASSERT_NE(qty, nullptr);
    EXPECT_EQ(qty->label, QStringLiteral("الكمية"));
    // The quantity is isolated left to right inside the Arabic row, its unit in the core file's
    // Arabic word after it, as the inventory pages write it.
    EXPECT_TRUE(qty->value(0).startsWith(QChar(0x2066)));
    EXPECT_TRUE(qty->value(0).contains(QStringLiteral("12.5")));
    EXPECT_TRUE(qty->value(0).contains(QStringLiteral("لتر"))) << qty->value(0).toStdString();
    h.page->report()->selectTab(InvTabs::lowStock);
    settle();
    // The mark is found by object name, which does not change with the language.
    EXPECT_EQ(h.window.findChildren<QWidget *>(QStringLiteral("low-stock-critical")).size(), 1);
}

// The reasons of a shortfall and of waste are the words the inventory pages show, read from the
// one home both areas load, in either language; an unexplained shortfall reads as "other".
TEST(InventoryReportWords, ShrinkageAndWasteReasonsReadAsWordsInBothLanguages)
{
    // Both translators read the same strings, so differences between their answers come from the
    // language alone.
    const auto strings = pages::testing::areaStrings(QStringLiteral("reports"));
    const state::Translator en(strings, QStringLiteral("en"));
    const state::Translator ar(strings, QStringLiteral("ar"));
    const char *shrinkage[] = {"theft",          "spoilage",       "breakage", "miscount",
                               "supplier_short", "transfer_error", "other"};
    const char *waste[] = {"expired",         "spoiled", "damaged", "overproduction",
                           "order_cancelled", "theft",   "other",   "refund"};
    for (const state::Translator *t : {&en, &ar}) {
        SCOPED_TRACE(t->language().toStdString());
        for (const char *code : shrinkage) {
            const QString text = invShrinkageReason(*t, QString::fromLatin1(code));
            // An unknown code comes back unchanged, so getting the code itself back means that its
            // word is missing. The check for empty text catches an entry that exists but says
            // nothing.
            EXPECT_NE(text, QString::fromLatin1(code));
            EXPECT_FALSE(text.isEmpty()) << code;
        }
        for (const char *code : waste) {
            const QString text = invWasteReason(*t, QString::fromLatin1(code));
            EXPECT_NE(text, QString::fromLatin1(code));
            EXPECT_FALSE(text.isEmpty()) << code;
        }
        EXPECT_EQ(invShrinkageReason(*t, QStringLiteral("unexplained")),
                  invShrinkageReason(*t, QStringLiteral("other")));
        // A reason the words do not know shows as it came.
        EXPECT_EQ(invWasteReason(*t, QStringLiteral("flooded")), QStringLiteral("flooded"));
    }
    // Differing texts show that the Arabic word is not just the English one used as a fallback.
    EXPECT_NE(invShrinkageReason(en, QStringLiteral("theft")),
              invShrinkageReason(ar, QStringLiteral("theft")));
    // Ties the reason to its key among the inventory strings, so a separate wording for the
    // reports would fail here.
    EXPECT_EQ(invShrinkageReason(ar, QStringLiteral("theft")),
              ar(QStringLiteral("inventory.varianceReasons.theft")));
}

} // namespace
} // namespace velto::reports
