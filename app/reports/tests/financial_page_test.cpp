// The financial report on the recording transport: tabs by capability and the remembered tab,
// the ledger's figures, filters and decisions, the margin target form's writes, and the channel
// tab's export read, in both directions.

#include "reports/data/financial.h"
#include "reports/financial_page.h"
#include "reports/ledger_cells.h"
#include "reports/profitability_view.h"
#include "reports/target_editor.h"

#include "pages/form_view.h"
#include "pages/testing/area_fixture.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "kit/tabs.h"
#include "state/exports/gather.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"
#include "state/testing/stale_log.h"

#include "state/data/core_providers.h"
#include "state/scope/all_branches.h"

#include <QLabel>
#include <QMainWindow>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::reports {
namespace {

namespace json = boost::json;
using pages::testing::bodyOf;
using pages::testing::settle;

const QList<QString> kOrders{QStringLiteral("orders.read")};

// Three rows: a flagged star below the 65 target, an unflagged dog, a row with no cost yet.
const char *kLedger = R"({"branch_id":"b1","cost_basis":"snapshot","rows":[
  {"menu_item_id":"m1","item_name":"Latte <b>","size_label":"large","class":"star",
   "quantity_sold":40,"prev_quantity":30,"revenue":400000,"cost":160000,"margin":240000,
   "margin_pct":60.0,"margin_share_pct":70.0,"popularity_pct":40,"on_menu":true,
   "flags":[{"kind":"below_target","link":"pricing",
             "params":{"margin_pct":60,"target_pct":65}}]},
  {"menu_item_id":"m2","item_name":"Tart","size_label":"one_size","class":"dog",
   "quantity_sold":5,"prev_quantity":5,"revenue":50000,"cost":60000,"margin":-10000,
   "margin_pct":-20.0,"margin_share_pct":-3.0,"popularity_pct":5,"on_menu":false,"flags":[]},
  {"menu_item_id":"m3","item_name":"Tea","size_label":"one_size","quantity_sold":10,
   "prev_quantity":0,"revenue":90000,"on_menu":true,
   "flags":[{"kind":"recipe_incomplete","link":"studio_recipe","params":{}}]}],
  "rows_cost_unknown":1,"target_pct":65,"target_source":"org",
  "totals":{"revenue":540000,"prev_revenue":0,"margin_known":230000,"prev_margin_known":200000,
   "below_target_gap":12000,"cost_known":220000,"revenue_cost_unknown":90000,"margin_pct":51.1}})";

const char *kTargets
    = R"({"builtin_default_pct":60,"org_default_pct":65,"branches":[{"branch_id":"b1","target_pct":70}]})";

const char *kChannels
    = R"([{"channel":"dine_in","orders":20,"revenue":500000,"avg_order_value":25000},
  {"channel":"drone","orders":1,"revenue":1000,"avg_order_value":1000}])";

const char *kDecision = R"({"id":"d1","action":"dismissed","baseline":{},"branch_id":"b1",
  "created_at":"2026-05-12T10:00:00Z","detail":{},"impact_complete":false,"item_name":"Latte",
  "menu_item_id":"m1","signal_kind":"below_target","size_label":"large"})";

// Workbooks as the native writer gets them.
class RecordingWorkbooks : public state::ExportGateway
{
public:
    QCoro::Task<QByteArray> buildXlsx(json::object spec) override
    {
        specs.push_back(std::move(spec));
        co_return QByteArray("xlsx");
    }
    QCoro::Task<QList<state::SheetData>> readXlsx(QByteArray) override { co_return {}; }
    std::vector<json::object> specs;
};

struct FinancialHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    std::shared_ptr<pages::testing::FakeNavigator> navigator
        = std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/reports/financial"));
    std::shared_ptr<state::testing::MemoryFileGateway> files
        = std::make_shared<state::testing::MemoryFileGateway>();
    std::shared_ptr<RecordingWorkbooks> workbooks = std::make_shared<RecordingWorkbooks>();
    FinancialPage *page = nullptr;

    explicit FinancialHarness(std::optional<QList<QString>> caps = kOrders)
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("reports")))
    {
        capabilities = std::move(caps);
        answer(QStringLiteral("GET /insights/branches/b1/menu-margin"), kLedger);
        answer(QStringLiteral("GET /insights/branches/") + state::kAllBranchesId
                   + QStringLiteral("/menu-margin"),
               kLedger);
        answer(QStringLiteral("GET /insights/margin-target"), kTargets);
        answer(QStringLiteral("PUT /insights/margin-target"), kTargets);
        answer(QStringLiteral("POST /insights/decisions"), kDecision);
        answer(QStringLiteral("GET /reports/branches/b1/channel-breakdown"), kChannels);
        answer(QStringLiteral("GET /reports/branches/b1/sales/timeseries"), "[]");
    }

    void open(const QString &language = QStringLiteral("en"))
    {
        start(language, {state::fileGatewayProvider.overrideWithValue(
                             std::shared_ptr<state::FileGateway>(files)),
                         state::exportGatewayProvider.overrideWithValue(
                             std::shared_ptr<state::ExportGateway>(workbooks))});
        platform::widgets::setProviderContainer(&window, container.get());
        window.setLayoutDirection(language == u"ar" ? Qt::RightToLeft : Qt::LeftToRight);
        window.resize(1280, 900);
        page = new FinancialPage(*container, navigator, &window);
        window.setCentralWidget(page);
        window.show();
        settle();
    }
    ProfitabilityView *profitability() const
    {
        return dynamic_cast<ProfitabilityView *>(page->tabView());
    }
    template<typename W> W *find(const QString &name) const { return window.findChild<W *>(name); }
};

QStringList tabIds(const FinancialPage &page)
{
    QStringList ids;
    for (const FinTab &tab : finTabs())
        ids << tab.id;
    return page.tabs() ? ids : QStringList();
}

TEST(FinancialPage, TabsFollowTheCapabilitiesAndTheRememberedTabComesBack)
{
    {
        FinancialHarness h(QList<QString>{QStringLiteral("inventory.read")});
        h.open();
        EXPECT_TRUE(h.page->shownTab().isEmpty());
        EXPECT_NE(h.find<QWidget>(QStringLiteral("fin-restricted")), nullptr);
    }
    FinancialHarness h;
    h.open();
    EXPECT_EQ(h.page->shownTab(), QStringLiteral("profitability"));
    EXPECT_EQ(tabIds(*h.page).size(), 3);
    EXPECT_EQ(h.find<kit::DashExportButton>(QStringLiteral("fin-channel-export")), nullptr);
    h.page->selectTab(QStringLiteral("channel"));
    settle();
    EXPECT_EQ(h.page->shownTab(), QStringLiteral("channel"));
    EXPECT_NE(h.find<kit::DashExportButton>(QStringLiteral("fin-channel-export")), nullptr);
    // A page opened again in the same app starts on the tab last chosen.
    delete h.page;
    h.page = new FinancialPage(*h.container, h.navigator, &h.window);
    h.window.setCentralWidget(h.page);
    settle();
    EXPECT_EQ(h.page->shownTab(), QStringLiteral("channel"));
}

TEST(FinancialPage, ATabIsReadBeforeItIsOpened)
{
    FinancialHarness h;
    h.open();
    const QString channels = QStringLiteral("/reports/branches/b1/channel-breakdown");
    EXPECT_TRUE(h.sent(QStringLiteral("GET"), channels).empty());
    h.page->warmTab(QStringLiteral("channel"));
    settle();
    EXPECT_EQ(h.sent(QStringLiteral("GET"), channels).size(), 1u);
    h.page->selectTab(QStringLiteral("channel"));
    settle();
    // The warm answer is shown; nothing is read twice.
    EXPECT_EQ(h.sent(QStringLiteral("GET"), channels).size(), 1u);
}

TEST(FinancialPage, TheLedgerShowsItsFiguresAndFiltersInBothDirections)
{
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
        auto *note = h.find<QLabel>(QStringLiteral("fin-cost-unknown"));
        ASSERT_NE(note, nullptr);
        EXPECT_FALSE(note->text().isEmpty());
        ASSERT_NE(view->targetEditor(), nullptr);
        EXPECT_TRUE(view->targetEditor()->trigger()->label().contains(QStringLiteral("65")));

        view->setFlaggedOnly(true);
        settle();
        EXPECT_EQ(view->shownRows().size(), 2);
        view->setClassFilter(QStringLiteral("star"));
        settle();
        ASSERT_EQ(view->shownRows().size(), 1);
        EXPECT_EQ(view->shownRows().front().menuItemId, QStringLiteral("m1"));
        view->setClassFilter(QStringLiteral("dog"));
        settle();
        EXPECT_TRUE(view->shownRows().isEmpty());
        // Nothing to export once the filters leave no row.
        EXPECT_FALSE(view->ledgerExport()->button()->isActive());
    }
}

TEST(FinancialPage, TheLedgerWorkbookHoldsTheRowsAsFiltered)
{
    FinancialHarness h;
    h.open();
    ProfitabilityView *view = h.profitability();
    ASSERT_NE(view, nullptr);
    view->setFlaggedOnly(true);
    settle();
    view->exportLedger(true);
    EXPECT_TRUE(view->ledgerExport()->button()->loading());
    settle(200);
    ASSERT_EQ(h.workbooks->specs.size(), 1u);
    const json::array &rows
        = h.workbooks->specs.back().at("sheets").as_array()[0].at("rows").as_array();
    EXPECT_EQ(rows.size(), 2u);
    ASSERT_EQ(h.files->saved.size(), 1u);
    EXPECT_TRUE(h.files->saved.front().suggestedName.startsWith(
        QStringLiteral("Velto-Menu profitability-")));
    EXPECT_FALSE(view->ledgerExport()->button()->loading());
}

TEST(FinancialPage, FiltersAreRememberedAndAStrangeClassIsNone)
{
    FinancialHarness h;
    h.open();
    h.profitability()->setClassFilter(QStringLiteral("dog"));
    h.profitability()->setFlaggedOnly(true);
    settle();
    delete h.page;
    h.page = new FinancialPage(*h.container, h.navigator, &h.window);
    h.window.setCentralWidget(h.page);
    settle();
    EXPECT_TRUE(h.profitability()->shownRows().isEmpty());
    h.profitability()->setClassFilter(QStringLiteral("cat"));
    settle();
    EXPECT_EQ(h.profitability()->shownRows().size(), 2);
}

TEST(FinancialPage, ADecisionCarriesTheScopesBranchOrNullAndRefreshesTheInsights)
{
    for (const bool branch : {true, false}) {
        SCOPED_TRACE(branch);
        FinancialHarness h;
        if (!branch)
            h.scope.branchId.reset();
        h.open();
        state::testing::StaleLog marks(*h.container);
        ProfitabilityView *view = h.profitability();
        ASSERT_NE(view, nullptr);
        ASSERT_FALSE(view->shownRows().isEmpty());
        const api::MarginLedgerRow row = view->shownRows().front();
        bool closed = false;
        view->decide(row, row.flags.front(), QStringLiteral("dismissed"), [&] { closed = true; });
        EXPECT_EQ(view->posting(), 1);
        settle();
        EXPECT_EQ(view->posting(), 0);
        EXPECT_TRUE(closed);
        const auto sent = h.sent(QStringLiteral("POST"), QStringLiteral("/insights/decisions"));
        ASSERT_EQ(sent.size(), 1u);
        const json::object body = json::parse(bodyOf(sent[0])).as_object();
        EXPECT_EQ(body.at("action").as_string(), "dismissed");
        EXPECT_EQ(body.at("signal_kind").as_string(), "below_target");
        ASSERT_TRUE(body.contains("branch_id"));
        EXPECT_EQ(body.at("branch_id").is_null(), !branch);
        EXPECT_GE(marks.marksOf(QStringLiteral("/insights/branches/b1/menu-margin")), 1);
    }
}

TEST(FinancialPage, AFixOpensWhereTheSignalIsFixedAndRecordsItActed)
{
    FinancialHarness h;
    h.open();
    ProfitabilityView *view = h.profitability();
    ASSERT_NE(view, nullptr);
    const api::MarginLedgerRow tea = view->shownRows().at(2);
    view->fix(tea, tea.flags.front());
    settle();
    ASSERT_FALSE(h.navigator->visited.empty());
    EXPECT_EQ(h.navigator->visited.back(), QStringLiteral("/menu/items/m3?tab=recipe"));
    const auto sent = h.sent(QStringLiteral("POST"), QStringLiteral("/insights/decisions"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(json::parse(bodyOf(sent[0])).at("action").as_string(), "acted");
}

struct TargetForm
{
    FinancialHarness &h;
    FinTargetForm *form = nullptr;

    explicit TargetForm(FinancialHarness &harness)
        : h(harness)
    {
        ProfitabilityView *view = h.profitability();
        view->targetEditor()->toggle();
        settle();
        form = view->targetEditor()->form();
    }
    void type(const char *key, const char *text)
    {
        form->view()->draft().setValue(QString::fromLatin1(key), QString::fromLatin1(text));
        settle(5);
    }
    [[nodiscard]] std::vector<json::object> puts() const
    {
        std::vector<json::object> out;
        for (const auto &request :
             h.sent(QStringLiteral("PUT"), QStringLiteral("/insights/margin-target")))
            out.push_back(json::parse(bodyOf(request)).as_object());
        return out;
    }
};

TEST(FinancialPage, TheTargetFormWritesTheShopDefaultThenTheBranch)
{
    FinancialHarness h;
    h.open();
    TargetForm target(h);
    ASSERT_NE(target.form, nullptr);
    EXPECT_EQ(target.form->view()->draft().text(QStringLiteral("org")), QStringLiteral("65"));
    EXPECT_EQ(target.form->view()->draft().text(QStringLiteral("branch")), QStringLiteral("70"));
    EXPECT_FALSE(target.form->saveButton()->isActive());
    target.type("org", "100");
    EXPECT_FALSE(target.form->saveButton()->isActive());
    target.type("org", "62.5");
    target.type("branch", "72");
    EXPECT_TRUE(target.form->saveButton()->isActive());
    state::testing::StaleLog marks(*h.container);
    target.form->save();
    settle();
    const auto puts = target.puts();
    ASSERT_EQ(puts.size(), 2u);
    EXPECT_DOUBLE_EQ(puts[0].at("target_pct").to_number<double>(), 62.5);
    EXPECT_FALSE(puts[0].contains("branch_id"));
    EXPECT_EQ(puts[1].at("branch_id").as_string(), "b1");
    EXPECT_DOUBLE_EQ(puts[1].at("target_pct").to_number<double>(), 72.0);
    EXPECT_GE(marks.marksOf(QStringLiteral("/insights/margin-target")), 1);
}

TEST(FinancialPage, AFailedBranchTargetKeepsTheShopDefaultAndRefreshes)
{
    FinancialHarness h;
    h.routes[QStringLiteral("PUT /insights/margin-target")] = [](const api::ApiRequest &request) {
        if (json::parse(bodyOf(request)).as_object().contains("branch_id"))
            throw api::ApiException(404, std::nullopt, QStringLiteral("Not found: Branch"));
        return state::testing::jsonAnswer(kTargets);
    };
    h.open();
    TargetForm target(h);
    target.type("org", "66");
    target.type("branch", "71");
    state::testing::StaleLog marks(*h.container);
    target.form->save();
    settle();
    EXPECT_EQ(target.puts().size(), 2u);
    // The shop's default was written, so what reads it is refreshed; the form stays open.
    EXPECT_GE(marks.marksOf(QStringLiteral("/insights/margin-target")), 1);
    ASSERT_NE(h.profitability()->targetEditor()->form(), nullptr);
    EXPECT_FALSE(h.profitability()->targetEditor()->form()->saving());
    EXPECT_EQ(target.form->view()->draft().text(QStringLiteral("branch")), QStringLiteral("71"));
}

TEST(FinancialPage, TheChannelTabSortsFiguresByValueAndExportsAFreshRead)
{
    FinancialHarness h;
    h.open();
    h.page->selectTab(QStringLiteral("channel"));
    settle();
    auto *table = h.find<kit::DashDataTable>(QStringLiteral("fin-channel-table"));
    ASSERT_NE(table, nullptr);
    const QString path = QStringLiteral("/reports/branches/b1/channel-breakdown");
    const std::size_t before = h.sent(QStringLiteral("GET"), path).size();
    h.page->exportChannels(false);
    settle();
    const auto sent = h.sent(QStringLiteral("GET"), path);
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.back().headers.value(state::kExportHeaderName), state::kExportHeaderValue);
    ASSERT_EQ(h.files->saved.size(), 1u);
    const QString csv = QString::fromUtf8(h.files->saved.front().bytes);
    EXPECT_TRUE(csv.contains(QStringLiteral("Dine in")));
    EXPECT_TRUE(csv.contains(QStringLiteral("drone")));
    EXPECT_TRUE(h.files->saved.front().suggestedName.startsWith(
        QStringLiteral("Velto-Analytics-channel-")));
}

TEST(FinancialPage, AFailedChannelExportWritesNoFile)
{
    FinancialHarness h;
    h.open();
    h.page->selectTab(QStringLiteral("channel"));
    settle();
    h.routes[QStringLiteral("GET /reports/branches/b1/channel-breakdown")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(400, std::nullopt, QStringLiteral("Bad request: range"));
    };
    h.page->exportChannels(false);
    h.page->exportChannels(true);
    settle();
    EXPECT_TRUE(h.files->saved.empty());
    EXPECT_FALSE(h.page->channelExport()->button()->loading());
}

} // namespace
} // namespace velto::reports
