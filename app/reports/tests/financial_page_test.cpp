// The financial report on the recording transport: tabs by capability and the remembered tab,
// the ledger's figures, filters and decisions, the margin target form's writes, and the channel
// tab's export read, in both directions.

#include "pages/list_export.h"
#include "reports/data/financial.h"
#include "reports/financial_page.h"
#include "reports/ledger_cells.h"
#include "reports/profitability_view.h"
#include "reports/target_editor.h"
#include "reports/tests/financial_harness.h"

#include "kit/icon.h"
#include "kit/page.h"
#include "pages/form_view.h"
#include "pages/testing/area_fixture.h"
#include "state/memory/list_memory.h"

#include "design/clipped_text.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "kit/tabs.h"
#include "state/exports/gather.h"
#include "state/routes/route_tabs.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"
#include "state/testing/stale_log.h"

#include "state/data/core_providers.h"
#include "state/scope/all_branches.h"

#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QScrollBar>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <map>

namespace velto::reports {
namespace {

using FinTabs = state::tabs::ReportsFinancial;

// A page may have no tab bar at all; that counts as zero tabs and is not an error.
std::size_t tabCount(const FinancialPage &page)
{
    return page.tabs() ? page.tabs()->buttons().size() : 0;
}

TEST(FinancialPage, TabsFollowTheCapabilitiesAndTheRememberedTabComesBack)
{
    {
        // An empty list, not an absent one: the capabilities are known and there are none, so no
        // tab is shown and the restricted notice takes their place.
        FinancialHarness h(QList<QString>{});
        h.open();
        EXPECT_TRUE(h.page->shownTab().isNull());
        EXPECT_NE(h.find<QWidget>(QStringLiteral("fin-restricted")), nullptr);
    }
    {
        // Stock alone opens the valuation; the remembered tab is kept for when it shows again.
        FinancialHarness h(QList<QString>{QStringLiteral("inventory.read")});
        h.open();
        EXPECT_EQ(h.page->shownTab(), FinTabs::valuation);
        // The shown tab and the remembered one differ here. Falling back to the valuation must not
        // overwrite the remembered choice, or a user who regains the capability would return to
        // the wrong tab.
        EXPECT_EQ(h.page->rememberedTab(), FinTabs::profitability);
        EXPECT_EQ(tabCount(*h.page), 1u);
    }
    FinancialHarness h;
    h.open();
    EXPECT_EQ(h.page->shownTab(), FinTabs::profitability);
    EXPECT_EQ(tabCount(*h.page), 3u);
    // The channel export belongs to its tab, so it is absent until that tab is chosen and present
    // afterwards.
    EXPECT_EQ(h.find<kit::DashExportButton>(QStringLiteral("fin-channel-export")), nullptr);
    h.page->selectTab(FinTabs::channel);
    settle();
    EXPECT_EQ(h.page->shownTab(), FinTabs::channel);
    EXPECT_NE(h.find<kit::DashExportButton>(QStringLiteral("fin-channel-export")), nullptr);
    // A page opened again in the same app starts on the tab last chosen.
    delete h.page;
    // Deleting the page takes it off the window, and the new one is given the same container.
    // Nothing else passes the chosen tab from one page to the next.
    h.page = new FinancialPage(*h.container, h.navigator, &h.window);
    h.window.setCentralWidget(h.page);
    settle();
    EXPECT_EQ(h.page->shownTab(), FinTabs::channel);
}

TEST(FinancialPage, ATabIsReadBeforeItIsOpened)
{
    FinancialHarness h;
    h.open();
    const QString channels = QStringLiteral("/reports/branches/b1/channel-breakdown");
    // Opening the page reads only for the tab shown. This zero makes the later count of one prove
    // that the read came from warming.
    EXPECT_TRUE(h.sent(QStringLiteral("GET"), channels).empty());
    // Warming reads the tab's data without switching to it. The selection below must then find
    // that answer and send nothing more.
    h.page->warmTab(FinTabs::channel);
    settle();
    EXPECT_EQ(h.sent(QStringLiteral("GET"), channels).size(), 1u);
    h.page->selectTab(FinTabs::channel);
    settle();
    // The warm answer is shown; nothing is read twice.
    EXPECT_EQ(h.sent(QStringLiteral("GET"), channels).size(), 1u);
}

TEST(FinancialPage, TheLedgerShowsItsFiguresAndFiltersInBothDirections)
{
    // Each language gets a fresh harness, so filters set in the first run cannot be remembered
    // into the second.
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        FinancialHarness h;
        h.open(QString::fromLatin1(language));
        ProfitabilityView *view = h.profitability();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->ledger(), nullptr);
        EXPECT_EQ(view->shownRows().size(), 3);
        // Without an earlier revenue there is no change; the margin has one.
        const auto &cards = view->strip()->cards();
        ASSERT_EQ(cards.size(), 3u);
        // Shown because the ledger counts one row without a cost, the tea. The icon is checked by
        // name, since a wrong icon would still be a widget.
        auto *note = h.find<QWidget>(QStringLiteral("fin-cost-unknown"));
        ASSERT_NE(note, nullptr);
        ASSERT_NE(note->findChild<QLabel *>(), nullptr);
        EXPECT_FALSE(note->findChild<QLabel *>()->text().isEmpty());
        ASSERT_NE(note->findChild<kit::DashIcon *>(), nullptr);
        EXPECT_EQ(note->findChild<kit::DashIcon *>()->name(), QStringLiteral("info"));
        // The tab's own header names it, the target in force under its title.
        auto *header = h.find<kit::DashPageHeader>(QStringLiteral("fin-profitability-header"));
        ASSERT_NE(header, nullptr);
        EXPECT_FALSE(header->titleLabel()->text().isEmpty());
        EXPECT_TRUE(header->isAncestorOf(view->targetEditor()));
        ASSERT_NE(view->targetEditor(), nullptr);
        // The target in force comes from the ledger, which says 65, and not from the branch's 70
        // in the targets' answer.
        EXPECT_TRUE(view->targetEditor()->trigger()->label().contains(QStringLiteral("65")));

        // The latte and the tea carry flags and the tart has none, so two of the three rows stay.
        view->setFlaggedOnly(true);
        settle();
        EXPECT_EQ(view->shownRows().size(), 2);
        // The class filter works on top of the flag filter: of the two flagged rows the tea has no
        // class, which leaves the latte.
        view->setClassFilter(QStringLiteral("star"));
        settle();
        ASSERT_EQ(view->shownRows().size(), 1);
        EXPECT_EQ(view->shownRows().front().menuItemId, QStringLiteral("m1"));
        // The tart is the only dog and has no flag, so both filters together leave nothing. If one
        // filter replaced the other, the tart would show here.
        view->setClassFilter(QStringLiteral("dog"));
        settle();
        EXPECT_TRUE(view->shownRows().isEmpty());
        // Nothing to export once the filters leave no row.
        EXPECT_FALSE(view->ledgerExport()->button()->isActive());
    }
}

// The item's size, class and off-menu marks stood beside its name in a column 220 wide and were
// cut, and the columns' fixed widths made the ledger scroll sideways beside a sidebar at 1280.
TEST(FinancialPage, TheLedgerFitsBesideTheSidebarWithNothingCut)
{
    // The first row carries every mark at once: a size, a class, off the menu and a flag, with a
    // sold count that also has a change beside it. The second is a plain row with a single size.
    const char *wide = R"({"branch_id":"b1","cost_basis":"snapshot","rows":[
      {"menu_item_id":"m1","item_name":"Iced Spanish Latte","size_label":"Regular",
       "class":"workhorse","quantity_sold":1543,"prev_quantity":800,"revenue":8345500,
       "cost":1501938,"margin":6843562,"margin_pct":82.0,"margin_share_pct":6.0,
       "popularity_pct":9,"on_menu":false,
       "flags":[{"kind":"below_target","link":"pricing","params":{"margin_pct":60,"target_pct":65}}]},
      {"menu_item_id":"m2","item_name":"Butter Croissant","size_label":"one_size","class":"star",
       "quantity_sold":739,"prev_quantity":739,"revenue":5544000,"cost":1330200,"margin":4213800,
       "margin_pct":76.0,"margin_share_pct":3.7,"popularity_pct":5,"on_menu":true,"flags":[]}],
      "rows_cost_unknown":0,"target_pct":65,"target_source":"org",
      "totals":{"revenue":13889500,"prev_revenue":0,"margin_known":11057362,
       "prev_margin_known":0,"below_target_gap":0,"cost_known":2832138,
       "revenue_cost_unknown":0,"margin_pct":79.6}})";
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        FinancialHarness h;
        // Replaces the harness's ledger for this path. It has to come before open(), as the page
        // reads the ledger on its first round.
        h.answer(QStringLiteral("GET /insights/branches/b1/menu-margin"), wide);
        h.open(QString::fromLatin1(language));
        // 1280 less the sidebar.
        h.window.resize(1024, 900);
        settle();
        ProfitabilityView *view = h.profitability();
        ASSERT_NE(view, nullptr);
        kit::DashTableGrid *grid = view->ledger()->grid();
        // A maximum of zero means that there is nothing to scroll to, so the columns together fit
        // the table.
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
        // The mark is named after the item's id and size label, since one item may have a row for
        // each size.
        auto *pill = h.find<QWidget>(QStringLiteral("class-m1-Regular"));
        ASSERT_NE(pill, nullptr);
        // Two ways to be cut are checked: the mark squeezed below the width it asks for, and the
        // mark at full width but running out of its cell.
        EXPECT_GE(pill->width(), pill->sizeHint().width());
        EXPECT_GE(pill->parentWidget()->width(), pill->geometry().right());
        for (auto *name :
             grid->findChildren<design::VeltoClippedText *>(QStringLiteral("item-name")))
            EXPECT_FALSE(name->isCut()) << name->text().toStdString();
    }
}

// Three figures a row on a 700 window cut the item sales' caption beside its change in Arabic
// ("قبل خصو…"). Each figure, change and caption shows whole, there and beside the sidebar.
TEST(FinancialPage, TheLedgersFiguresShowTheirWholeCaptions)
{
    // A copy is changed, so the shared ledger stays as it is for the other tests. The text
    // searched for must match the totals in kLedger exactly: if it is not found, replace() throws
    // and the test fails, so it cannot go on with the wrong figures.
    std::string ledger = kLedger;
    const std::string before = R"("revenue":540000,"prev_revenue":0)";
    ledger.replace(ledger.find(before), before.size(),
                   R"("revenue":189859000,"prev_revenue":140000000)");
    // The new totals are a rise of about 35.6%, from 140,000,000 to 189,859,000, which gives the
    // first card a change to fit beside its caption. Both languages are tried at both widths
    // because the captions differ in length.
    const struct
    {
        const char *language;
        int width;
    } cases[] = {{"en", 700}, {"ar", 700}, {"en", 1024}, {"ar", 1024}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.width));
        FinancialHarness h;
        h.answer(QStringLiteral("GET /insights/branches/b1/menu-margin"), ledger);
        h.open(QString::fromLatin1(c.language));
        h.window.resize(c.width, 900);
        for (int i = 0; i < 3; ++i)
            settle();
        ProfitabilityView *view = h.profitability();
        ASSERT_NE(view, nullptr);
        const auto &cards = view->strip()->cards();
        ASSERT_EQ(cards.size(), 3u);
        // Without a change on the card there would be nothing to crowd the caption, and the checks
        // below would pass without testing the narrow case.
        EXPECT_FALSE(cards[0]->chipText().isEmpty());
        for (const kit::DashStatCard *card : cards) {
            SCOPED_TRACE(card->objectName().toStdString());
            // Goes through every clipped text under the card, so a label added to a card later is
            // checked as well.
            for (const design::VeltoClippedText *label :
                 card->findChildren<design::VeltoClippedText *>())
                EXPECT_FALSE(label->isCut()) << label->text().toStdString();
            ASSERT_NE(card->figure(), nullptr);
            // A figure can fit by being shortened as well as by being cut, so it is asked
            // separately. Its full text goes into the failure message.
            EXPECT_FALSE(card->figure()->shortened()) << card->figure()->fullText().toStdString();
        }
    }
}

// "79.2% of item sales" stood under a margin that was 60.4% of item sales: the share is taken on
// the sales of the items with a known cost, and its caption says so.
TEST(FinancialPage, TheMarginsShareNamesTheSalesItIsTakenOn)
{
    // With this ledger the known margin is 230,000 and the sales with a known cost are 540,000
    // less 90,000, so 450,000. That gives the 51.1% in the totals; over all sales it would be
    // 42.6%, which is why the caption has to name its base.
    const struct
    {
        const char *language;
        const char *base;
    } cases[] = {{"en", "of the sales of items with a known cost"},
                 {"ar", "من مبيعات الأصناف ذات التكلفة المعروفة"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        FinancialHarness h;
        h.answer(QStringLiteral("GET /insights/branches/b1/menu-margin"), kLedger);
        h.open(QString::fromLatin1(c.language));
        settle();
        ProfitabilityView *view = h.profitability();
        ASSERT_NE(view, nullptr);
        const auto &cards = view->strip()->cards();
        ASSERT_EQ(cards.size(), 3u);
        // The texts are joined with a bar so that the phrase must stand within one label. It
        // cannot be pieced together from the end of one and the start of the next.
        QStringList texts;
        for (const design::VeltoClippedText *label :
             cards[1]->findChildren<design::VeltoClippedText *>())
            texts << label->text();
        EXPECT_TRUE(texts.join(u'|').contains(QString::fromUtf8(c.base)))
            << texts.join(u'|').toStdString();
    }
}

// An item the period before did not sell read "↗154" beside its 154 sold: a growth over nothing is
// no figure. It says it is new; a real change keeps its arrow, and no change shows nothing.
TEST(FinancialPage, ASoldCountOverNothingBeforeIsNewNotAGrowth)
{
    // The three rows give the three cases: the latte went from 30 to 40, the tart stayed at 5, and
    // the tea sold 10 after none.
    FinancialHarness h;
    h.answer(QStringLiteral("GET /insights/branches/b1/menu-margin"), kLedger);
    h.open();
    settle();
    ProfitabilityView *view = h.profitability();
    ASSERT_NE(view, nullptr);
    // The expected word is taken from the same translations as the page, so rewording it does not
    // break the test.
    const state::Translator t = h.container->read(state::tProvider);
    std::map<QString, QString> changes;
    // The prefix is 11 characters long, and what follows it is the row's key. Keys are compared by
    // how they start, with the item's id.
    for (const QLabel *label : view->findChildren<QLabel *>())
        if (label->objectName().startsWith(QStringLiteral("sold-delta-")))
            changes[label->objectName().mid(11)] = label->text();
    // Two and not three: the tart's count did not change, so it must have no such label at all. An
    // empty label would be counted here and fail.
    ASSERT_EQ(changes.size(), 2u);
    for (const auto &[row, text] : changes) {
        SCOPED_TRACE(row.toStdString());
        if (row.startsWith(QStringLiteral("m3")))
            EXPECT_EQ(text, t(QStringLiteral("common.new")));
        else
            EXPECT_TRUE(row.startsWith(QStringLiteral("m1")) && text.contains(QStringLiteral("10")))
                << text.toStdString();
    }
}

// Against a previous period of a few pounds the revenue read "558,308.8 %" up: a change against an
// almost empty period is not shown, one against a fuller one is.
TEST(FinancialPage, AChangeAgainstAnAlmostEmptyPeriodIsNotShown)
{
    // The first case has 34,000 before 189,859,000, under 0.02% of it, and the rise would read as
    // 558,308.8%. The second has 40,000,000, about 21% of the new revenue, and its rise of about
    // 375% is still shown. Size alone does not hide a change; the thin period before it does.
    const struct
    {
        const char *name;
        const char *totals;
        bool shown;
    } cases[] = {{"almost empty", R"("revenue":189859000,"prev_revenue":34000)", false},
                 {"a fifth", R"("revenue":189859000,"prev_revenue":40000000)", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string ledger = kLedger;
        const std::string before = R"("revenue":540000,"prev_revenue":0)";
        // The search text must be the totals exactly as kLedger has them, since replace() throws
        // when find() comes back with nothing.
        ledger.replace(ledger.find(before), before.size(), c.totals);
        FinancialHarness h;
        h.answer(QStringLiteral("GET /insights/branches/b1/menu-margin"), ledger);
        h.open();
        settle();
        ProfitabilityView *view = h.profitability();
        ASSERT_NE(view, nullptr);
        ASSERT_FALSE(view->strip()->cards().empty());
        // The first card is the item sales. An empty change text means that no change is shown, so
        // the two sides are compared as yes or no.
        EXPECT_EQ(!view->strip()->cards()[0]->chipText().isEmpty(), c.shown);
    }
}

// Fitting the ledger's columns bound up to 64 rows of widget cells each, building their badges
// and chips, and held the page's first frame: the widths are now reckoned from the rows. Each
// reckoned width must be the one the row's built cell asks for, or names and chips are cut.
TEST(FinancialPage, TheLedgerReckonsEachWidgetCellAsWideAsItsBuiltCell)
{
    // The rows are picked to vary the width of each widget cell: names from one letter to a long
    // phrase, no flag up to three, a single size and named sizes, on and off the menu, and sold
    // counts that rise, stay, and fall from 98,765 to 12. A reckoning that forgets one part is off
    // on at least one of them.
    const char *mixed = R"({"branch_id":"b1","cost_basis":"snapshot","rows":[
      {"menu_item_id":"m1","item_name":"Iced Spanish Latte","size_label":"Regular",
       "class":"workhorse","quantity_sold":1543,"prev_quantity":800,"revenue":8345500,
       "cost":1501938,"margin":6843562,"margin_pct":82.0,"margin_share_pct":6.0,
       "popularity_pct":9,"on_menu":false,
       "flags":[{"kind":"below_target","link":"pricing","params":{"margin_pct":60,"target_pct":65}}]},
      {"menu_item_id":"m2","item_name":"B","size_label":"one_size","class":"star",
       "quantity_sold":7,"prev_quantity":7,"revenue":5544000,"cost":1330200,"margin":4213800,
       "margin_pct":76.0,"margin_share_pct":3.7,"popularity_pct":5,"on_menu":true,"flags":[]},
      {"menu_item_id":"m3","item_name":"A very long seasonal pistachio and rose iced drink name",
       "size_label":"Large","class":"dog","quantity_sold":12,"prev_quantity":98765,
       "revenue":10,"cost":900,"margin":-890,"margin_pct":-8900.0,"margin_share_pct":0.1,
       "popularity_pct":1,"on_menu":false,
       "flags":[{"kind":"below_cost","link":"pricing","params":{}},
                {"kind":"cost_spike","link":"pricing","params":{}},
                {"kind":"price_candidate","link":"pricing","params":{}}]},
      {"menu_item_id":"m4","item_name":"Tea","size_label":"Small","class":"challenge",
       "quantity_sold":0,"prev_quantity":3,"revenue":0,"cost":0,"margin":0,"margin_pct":0,
       "margin_share_pct":0,"popularity_pct":0,"on_menu":true,
       "flags":[{"kind":"below_cost","link":"pricing","params":{}}]}],
      "rows_cost_unknown":0,"target_pct":65,"target_source":"org",
      "totals":{"revenue":13889500,"prev_revenue":0,"margin_known":11057362,
       "prev_margin_known":0,"below_target_gap":0,"cost_known":2832138,
       "revenue_cost_unknown":0,"margin_pct":79.6}})";
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        FinancialHarness h;
        h.answer(QStringLiteral("GET /insights/branches/b1/menu-margin"), mixed);
        h.open(QString::fromLatin1(language));
        h.window.resize(1600, 900);
        settle();
        ProfitabilityView *view = h.profitability();
        ASSERT_NE(view, nullptr);
        kit::DashDataTable *table = view->ledger();
        kit::DashTableGrid *grid = table->grid();
        // All four rows must be shown, as the final count of checked cells is built on it.
        ASSERT_EQ(table->shown().size(), 4u);
        // Counts the cells compared. If the columns stopped having widget cells, the loop would
        // skip them all and pass; the count at the end catches that.
        int reckoned = 0;
        // Columns without createCell draw plain text and have no built cell to compare with, so
        // they are passed over.
        for (const kit::DashColumn *column : table->visibleColumns()) {
            if (!column->createCell)
                continue;
            // A column that builds widgets must also reckon their width. It is asserted before the
            // call below, which needs it.
            ASSERT_TRUE(column->cellWidth) << column->key.toStdString();
            for (int position = 0; position < int(table->shown().size()); ++position) {
                SCOPED_TRACE(column->key.toStdString() + " row " + std::to_string(position));
                QWidget *cell = grid->cellWidget(position, column->key);
                ASSERT_NE(cell, nullptr);
                // The grid is asked by position on screen, the reckoning by index in the data.
                // shown() turns one into the other; mixing them up would compare different rows as
                // soon as the table is sorted.
                const int row = table->shown()[std::size_t(position)];
                // The two must be equal, not merely close: too narrow cuts the cell, and too wide
                // takes room from the other columns.
                EXPECT_EQ(column->cellWidth(row, grid->cellLayer()), cell->sizeHint().width());
                ++reckoned;
            }
        }
        // The item, sold and flags columns.
        EXPECT_EQ(reckoned, 3 * 4);
    }
}

TEST(FinancialPage, TheLedgerWorkbookHoldsTheRowsAsFiltered)
{
    FinancialHarness h;
    h.open();
    ProfitabilityView *view = h.profitability();
    ASSERT_NE(view, nullptr);
    // Leaves the latte and the tea, so a workbook of three rows would mean that the export ignored
    // the filter.
    view->setFlaggedOnly(true);
    settle();
    // Only starts the export. The button must show it at once, before the event loop has run, so
    // that a second press has something to see.
    view->ledgerExporter()->run();
    EXPECT_TRUE(view->ledgerExport()->button()->loading());
    // A longer wait than elsewhere, as the export has to build the workbook and then save the file
    // before its results are checked.
    settle(200);
    ASSERT_EQ(h.workbooks->specs.size(), 1u);
    // The rows are read from the first sheet of the recorded request. The saved bytes are a fixed
    // word and say nothing about the content.
    const json::array &rows
        = h.workbooks->specs.back().at("sheets").as_array()[0].at("rows").as_array();
    EXPECT_EQ(rows.size(), 2u);
    // The saved file shows that the run went through both gateways. Its name carries the branch,
    // and only the start is compared because more follows it.
    ASSERT_EQ(h.files->saved.size(), 1u);
    EXPECT_TRUE(h.files->saved.front().suggestedName.startsWith(
        QStringLiteral("Velto-Menu-profitability-b1-")));
    EXPECT_FALSE(view->ledgerExport()->button()->loading());
}

TEST(FinancialPage, FiltersAreRememberedAndAStrangeClassIsNone)
{
    FinancialHarness h;
    h.open();
    // The two filters together leave no row, and neither does so alone: dogs would leave the tart,
    // and flagged rows would leave two. An empty list on the new page therefore proves that both
    // were remembered.
    h.profitability()->setClassFilter(QStringLiteral("dog"));
    h.profitability()->setFlaggedOnly(true);
    settle();
    delete h.page;
    h.page = new FinancialPage(*h.container, h.navigator, &h.window);
    h.window.setCentralWidget(h.page);
    settle();
    EXPECT_TRUE(h.profitability()->shownRows().isEmpty());
    // No class is called this, so it counts as no class filter and does not empty the list. The
    // flag filter stays on, which is why two rows come back and not three.
    h.profitability()->setClassFilter(QStringLiteral("cat"));
    settle();
    EXPECT_EQ(h.profitability()->shownRows().size(), 2);
}

TEST(FinancialPage, ADecisionCarriesTheScopesBranchOrNullAndRefreshesTheInsights)
{
    for (const bool branch : {true, false}) {
        SCOPED_TRACE(branch);
        FinancialHarness h;
        // The scope is changed before open(), so the first read already goes to the ledger of all
        // branches. With the branch left in place the decision must carry its id.
        if (!branch)
            h.scope.branchId.reset();
        h.open();
        // Starts listening after the page has loaded, so only what the decision marks stale is
        // counted.
        state::testing::StaleLog marks(*h.container);
        ProfitabilityView *view = h.profitability();
        ASSERT_NE(view, nullptr);
        ASSERT_FALSE(view->shownRows().isEmpty());
        // A copy, because the decision refreshes the ledger and may replace the rows while it is
        // still running.
        const api::MarginLedgerRow row = view->shownRows().front();
        bool closed = false;
        // Returns before the answer is in. The callback writes to a local by reference, so the
        // loop has to settle before that local goes out of scope.
        view->decide(row, row.flags.front(), QStringLiteral("dismissed"), [&] { closed = true; });
        // The count goes up at once, before the event loop runs, and must be back at zero after
        // the answer.
        EXPECT_EQ(view->posting(), 1);
        settle();
        EXPECT_EQ(view->posting(), 0);
        EXPECT_TRUE(closed);
        const auto sent = h.sent(QStringLiteral("POST"), QStringLiteral("/insights/decisions"));
        ASSERT_EQ(sent.size(), 1u);
        const json::object body = json::parse(bodyOf(sent[0])).as_object();
        EXPECT_EQ(body.at("action").as_string(), "dismissed");
        EXPECT_EQ(body.at("signal_kind").as_string(), "below_target");
        // The key must be in the body even with no branch: it is sent as null, not left out. The
        // two are told apart by checking first that it is there and then whether it is null.
        ASSERT_TRUE(body.contains("branch_id"));
        EXPECT_EQ(body.at("branch_id").is_null(), !branch);
        // The path is b1's in both runs. A decision made over all branches must also refresh the
        // ledger of a single branch, not just the one on screen.
        EXPECT_GE(marks.marksOf(QStringLiteral("/insights/branches/b1/menu-margin")), 1);
    }
}

TEST(FinancialPage, AFixOpensWhereTheSignalIsFixedAndRecordsItActed)
{
    FinancialHarness h;
    h.open();
    ProfitabilityView *view = h.profitability();
    ASSERT_NE(view, nullptr);
    // With no filter set the rows keep the ledger's order, so the third is the tea. Its flag links
    // to the recipe, which is why the address below ends in that tab.
    const api::MarginLedgerRow tea = view->shownRows().at(2);
    view->fix(tea, tea.flags.front());
    settle();
    ASSERT_FALSE(h.navigator->visited.empty());
    EXPECT_EQ(h.navigator->visited.back(), QStringLiteral("/menu/items/m3?tab=recipe"));
    // The item page's back leads here again.
    EXPECT_EQ(h.container->read(state::dashListMemoryProvider)
                  ->backTarget(QStringLiteral("/menu/items/m3"), QStringLiteral("/menu/items")),
              QStringLiteral("/reports/financial"));
    // The fix records the decision by itself: one press both opens the item and posts once, with
    // the action "acted".
    const auto sent = h.sent(QStringLiteral("POST"), QStringLiteral("/insights/decisions"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(json::parse(bodyOf(sent[0])).at("action").as_string(), "acted");
}

// The quadrant card: the halves named over the plot, one line for a reader naming the classes'
// counts, a legend of marks, and a point's tooltip of its figures.
TEST(FinancialPage, TheQuadrantNamesItsHalvesCountsAndPointFigures)
{
    FinancialHarness h;
    h.open();
    const state::Translator t = h.container->read(state::tProvider);
    const state::DashFormat format = h.container->read(state::formatProvider);
    // Parsed from the same ledger text, so the card is tested on its own without going through the
    // page.
    const auto report = api::MarginLedgerReport::fromJson(json::parse(kLedger).as_object());
    QWidget context;
    // Declared after the context widget and so destroyed before it. Should the card be a child of
    // that widget, this order lets it leave its parent first and not be deleted twice.
    std::unique_ptr<QWidget> card(finQuadrantCard(t, format, report.rows, &context));
    auto *plot = card->findChild<QWidget *>(QStringLiteral("fin-quadrant-plot"));
    ASSERT_NE(plot, nullptr);
    // The two rows with a cost and a class: a star and a dog.
    const QString summary = plot->accessibleName();
    EXPECT_TRUE(summary.startsWith(QStringLiteral("2 "))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("1 star"))) << summary.toStdString();
    auto *halves = card->findChild<QWidget *>(QStringLiteral("fin-quadrant-halves"));
    ASSERT_NE(halves, nullptr);
    const auto captions = halves->findChildren<QLabel *>();
    // The count is checked before the captions are used by index; the first must be the half of
    // the challenges and dogs.
    ASSERT_EQ(captions.size(), 2);
    EXPECT_EQ(captions[0]->text(), t(QStringLiteral("reports.quadrant.challengesDogs")));
    EXPECT_EQ(halves->layout()->contentsMargins().left(), 64);
    auto *legend = card->findChild<QWidget *>(QStringLiteral("fin-quadrant-legend"));
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->findChildren<QLabel *>().size(), 4);

    // Latte (large) at 40 of 55 units with a margin of 2,400 over 40: 60 a unit.
    const FinQuadrant quadrant = finQuadrant(report.rows);
    // A point keeps the index of its row, and the row is looked up again through it. The latte is
    // the first row and so the first point.
    const FinQuadrantPoint &latte = quadrant.points.front();
    const kit::DashScatterTip tip = finQuadrantTip(t, format, report.rows.at(latte.row), latte);
    EXPECT_EQ(tip.title, QStringLiteral("Latte <b>"));
    EXPECT_FALSE(tip.beside.isEmpty());
    EXPECT_EQ(tip.line, t(QStringLiteral("reports.class.star")));
    // The count is asserted first because the lines below go by index. The first two are set
    // strong and the third is not.
    ASSERT_EQ(tip.rows.size(), 5u);
    EXPECT_TRUE(tip.rows[0].strong);
    // The ledger's money is in piastres: a margin of 240,000 over 40 sold is 6,000 a unit.
    EXPECT_EQ(tip.rows[0].value, format.fmtMoney(state::Piastres(6000)));
    EXPECT_TRUE(tip.rows[1].strong);
    EXPECT_FALSE(tip.rows[2].strong);
    // A single size says none beside the name.
    const FinQuadrantPoint &tart = quadrant.points.back();
    EXPECT_TRUE(finQuadrantTip(t, format, report.rows.at(tart.row), tart).beside.isEmpty());
}

// Opens the target editor on a harness that is already open and on the profitability tab, then
// types, saves and reads back the writes. It keeps a reference, so the harness must outlive it.
// The form belongs to the editor; after a save, ask the editor again before relying on this
// pointer.
struct TargetForm
{
    FinancialHarness &h;
    FinTargetForm *form = nullptr;

    explicit TargetForm(FinancialHarness &harness)
        : h(harness)
    {
        ProfitabilityView *view = h.profitability();
        view->targetEditor()->toggle();
        // Lets the targets be read and filled in before anything is typed, or the answer could
        // still arrive over the typed text.
        settle();
        form = view->targetEditor()->form();
    }
    // Writes to the form's draft by field name and sends no key presses. The short settle lets the
    // save button follow the new value.
    void type(const char *key, const char *text)
    {
        form->view()->draft().setValue(QString::fromLatin1(key), QString::fromLatin1(text));
        settle(5);
    }
    // The bodies of all target writes so far, in the order they were sent, which the tests on that
    // order rely on.
    [[nodiscard]] std::vector<json::object> puts() const
    {
        std::vector<json::object> out;
        for (const auto &request :
             h.sent(QStringLiteral("PUT"), QStringLiteral("/insights/margin-target")))
            out.push_back(json::parse(bodyOf(request)).as_object());
        return out;
    }
};

// The trigger is a 44-high link named by its text; the form shows a bar a field until the first
// answer, and a failed read still leaves the fields to type in.
TEST(FinancialPage, TheTargetFormWaitsWithABarAFieldAndAFailedReadLeavesTheFields)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        FinancialHarness h;
        // The route is replaced before open(), so the form never gets a good answer first. The
        // ledger's own route still works.
        if (fails)
            h.routes[QStringLiteral("GET /insights/margin-target")] = [](const api::ApiRequest &) {
                throw api::ApiException(403, std::nullopt, QStringLiteral("Forbidden"));
                // Never reached. It is here for the lambda's return type, which would otherwise be
                // deduced as void from the throw alone.
                return state::testing::jsonAnswer("{}");
            };
        h.open();
        FinTargetEditor *editor = h.profitability()->targetEditor();
        ASSERT_NE(editor, nullptr);
        FinTargetTrigger *trigger = editor->trigger();
        EXPECT_GE(trigger->height(), 44);
        EXPECT_EQ(trigger->accessibleName(), trigger->label());
        // Holds in the failing run too: the trigger takes its figure from the ledger, not from the
        // read that fails.
        EXPECT_TRUE(trigger->label().contains(QStringLiteral("65")));
        // No settle after this, on purpose: the form has to be looked at while its first read is
        // still waiting.
        editor->toggle();
        ASSERT_NE(editor->form(), nullptr);
        auto *loading = editor->form()->findChild<QWidget *>(QStringLiteral("fin-target-loading"));
        ASSERT_NE(loading, nullptr);
        // A branch in scope: one bar for the shop's default, one for the branch's override.
        EXPECT_EQ(loading->findChildren<QWidget *>(QStringLiteral("fin-target-loading-bar")).size(),
                  2);
        // isHidden() speaks of the widget's own state, whatever its parents do, so the bars and
        // the fields can be checked as an exact swap.
        EXPECT_FALSE(loading->isHidden());
        EXPECT_TRUE(editor->form()->view()->isHidden());
        settle(20);
        ASSERT_NE(editor->form(), nullptr);
        EXPECT_TRUE(loading->isHidden());
        EXPECT_FALSE(editor->form()->view()->isHidden());
        // After a failed read the field is empty. It does not borrow the ledger's 65, which nobody
        // has confirmed as the shop's default.
        EXPECT_EQ(editor->form()->view()->draft().text(QStringLiteral("org")),
                  fails ? QString() : QStringLiteral("65"));
    }
}

TEST(FinancialPage, TheTargetFormWritesTheShopDefaultThenTheBranch)
{
    FinancialHarness h;
    h.open();
    TargetForm target(h);
    ASSERT_NE(target.form, nullptr);
    EXPECT_EQ(target.form->view()->draft().text(QStringLiteral("org")), QStringLiteral("65"));
    EXPECT_EQ(target.form->view()->draft().text(QStringLiteral("branch")), QStringLiteral("70"));
    // The form opens with the stored values, so there is nothing to save until one of them is
    // changed.
    EXPECT_FALSE(target.form->saveButton()->isActive());
    // A changed value is not enough, it must also be allowed: 100 is refused, and 62.5 shows that
    // fractions are taken.
    target.type("org", "100");
    EXPECT_FALSE(target.form->saveButton()->isActive());
    target.type("org", "62.5");
    target.type("branch", "72");
    EXPECT_TRUE(target.form->saveButton()->isActive());
    state::testing::StaleLog marks(*h.container);
    target.form->save();
    settle();
    const auto puts = target.puts();
    // The shop's default goes first and the branch second, each in a write of its own. The order
    // matters when the second fails, as the next test shows.
    ASSERT_EQ(puts.size(), 2u);
    EXPECT_DOUBLE_EQ(puts[0].at("target_pct").to_number<double>(), 62.5);
    // The shop's write has no branch key at all, unlike a decision, which sends null. The key is
    // what tells the two writes apart.
    EXPECT_FALSE(puts[0].contains("branch_id"));
    EXPECT_EQ(puts[1].at("branch_id").as_string(), "b1");
    EXPECT_DOUBLE_EQ(puts[1].at("target_pct").to_number<double>(), 72.0);
    EXPECT_GE(marks.marksOf(QStringLiteral("/insights/margin-target")), 1);
}

TEST(FinancialPage, AFailedBranchTargetKeepsTheShopDefaultAndRefreshes)
{
    FinancialHarness h;
    // Both writes use one route, so the handler looks into the body: the one with a branch fails,
    // the other gets the usual answer.
    h.routes[QStringLiteral("PUT /insights/margin-target")] = [](const api::ApiRequest &request) {
        if (json::parse(bodyOf(request)).as_object().contains("branch_id"))
            throw api::ApiException(404, std::nullopt, QStringLiteral("Not found: Branch"));
        return state::testing::jsonAnswer(kTargets);
    };
    h.open();
    TargetForm target(h);
    // Both fields are changed so that both writes are sent; the failure can then only come after
    // the shop's default has been saved.
    target.type("org", "66");
    target.type("branch", "71");
    state::testing::StaleLog marks(*h.container);
    target.form->save();
    settle();
    // The branch's write was sent and refused, and it was not tried again.
    EXPECT_EQ(target.puts().size(), 2u);
    // The shop's default was written, so what reads it is refreshed; the form stays open.
    EXPECT_GE(marks.marksOf(QStringLiteral("/insights/margin-target")), 1);
    // Asked of the editor anew, which shows that the form is still open there. It must also have
    // stopped saving, so the user can try again.
    ASSERT_NE(h.profitability()->targetEditor()->form(), nullptr);
    EXPECT_FALSE(h.profitability()->targetEditor()->form()->saving());
    // The typed 71 is kept through the failure and the refresh, although the stored branch target
    // is still 70.
    EXPECT_EQ(target.form->view()->draft().text(QStringLiteral("branch")), QStringLiteral("71"));
}

TEST(FinancialPage, TheChannelTabSortsFiguresByValueAndExportsAFreshRead)
{
    FinancialHarness h;
    h.open();
    h.page->selectTab(FinTabs::channel);
    settle();
    auto *table = h.find<kit::DashDataTable>(QStringLiteral("fin-channel-table"));
    ASSERT_NE(table, nullptr);
    const QString path = QStringLiteral("/reports/branches/b1/channel-breakdown");
    // Counted after the tab has loaded, so the one extra request below can only be the export's
    // own read. An export from the rows already on screen would leave the count unchanged.
    const std::size_t before = h.sent(QStringLiteral("GET"), path).size();
    // With false the export is a CSV, which is why the saved bytes can be read as text below.
    h.page->runExport(false);
    settle();
    const auto sent = h.sent(QStringLiteral("GET"), path);
    ASSERT_EQ(sent.size(), before + 1);
    // The last request is the export's, and it carries the header that marks it as one.
    EXPECT_EQ(sent.back().headers.value(state::kExportHeaderName), state::kExportHeaderValue);
    ASSERT_EQ(h.files->saved.size(), 1u);
    const QString csv = QString::fromUtf8(h.files->saved.front().bytes);
    EXPECT_TRUE(csv.contains(QStringLiteral("Dine in")));
    // A channel the app has no label for is still exported, under its own key, so its row and
    // revenue are not lost.
    EXPECT_TRUE(csv.contains(QStringLiteral("drone")));
    EXPECT_TRUE(h.files->saved.front().suggestedName.startsWith(
        QStringLiteral("Velto-Analytics-channel-")));
}

TEST(FinancialPage, AFailedChannelExportWritesNoFile)
{
    FinancialHarness h;
    h.open();
    h.page->selectTab(FinTabs::channel);
    settle();
    // Replaced only after the tab has loaded, so the tab has its data and just the export's fresh
    // read fails. The return type is spelled out because the handler only throws.
    h.routes[QStringLiteral("GET /reports/branches/b1/channel-breakdown")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(400, std::nullopt, QStringLiteral("Bad request: range"));
    };
    // Both formats are asked for back to back, without settling in between. Neither may leave a
    // file behind, not even an empty one.
    h.page->runExport(false);
    h.page->runExport(true);
    settle();
    EXPECT_TRUE(h.files->saved.empty());
    // The button must come back after a failure as well, or it would go on showing an export that
    // has ended.
    EXPECT_FALSE(h.page->channelExport()->button()->loading());
}

} // namespace
} // namespace velto::reports
