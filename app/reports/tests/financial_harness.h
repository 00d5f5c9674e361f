// The financial report's test harness: the page on the recording transport with a ledger of
// three rows, the margin targets, a decision and the channel split answered, and the workbooks
// the native writer would get.
#pragma once

#include "reports/financial_page.h"
#include "reports/profitability_view.h"

#include "pages/testing/area_fixture.h"

#include "state/data/core_providers.h"
#include "state/exports/gather.h"
#include "state/gateways/export.h"
#include "state/scope/all_branches.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"

#include <QMainWindow>

#include <boost/json/object.hpp>

namespace velto::reports {
namespace {

namespace json = boost::json;
using pages::testing::bodyOf;
using pages::testing::settle;

// The default capability for the harness. With it alone the page shows three tabs, profitability
// first; a test that wants fewer passes its own list.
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

// The branch has a target of its own, 70, while the ledger above says 65 from "org". The target
// form therefore opens on 65 and 70, and the trigger, which shows the ledger's target, reads 65.
const char *kTargets
    = R"({"builtin_default_pct":60,"org_default_pct":65,"branches":[{"branch_id":"b1","target_pct":70}]})";

// One channel the app has a label for and one it has not: the export writes "Dine in" for the
// first and the bare key "drone" for the second.
const char *kChannels
    = R"([{"channel":"dine_in","orders":20,"revenue":500000,"avg_order_value":25000},
  {"channel":"drone","orders":1,"revenue":1000,"avg_order_value":1000}])";

// The answer is the same whatever was posted, even when a test posts "acted", so tests check the
// request's body and not this.
const char *kDecision = R"({"id":"d1","action":"dismissed","baseline":{},"branch_id":"b1",
  "created_at":"2026-05-12T10:00:00Z","detail":{},"impact_complete":false,"item_name":"Latte",
  "menu_item_id":"m1","signal_kind":"below_target","size_label":"large"})";

// Workbooks as the native writer gets them.
class RecordingWorkbooks : public state::ExportGateway
{
public:
    QCoro::Task<QByteArray> buildXlsx(json::object spec) override
    {
        // Kept in call order before anything is returned, so a test can read a workbook's sheets
        // and rows without decoding the four bytes handed back as the file.
        specs.push_back(std::move(spec));
        co_return QByteArray("xlsx");
    }
    QCoro::Task<QList<state::SheetData>> readXlsx(QByteArray) override { co_return {}; }
    std::vector<json::object> specs;
};

// The constructor registers answers, a test may then replace any of them or change the scope, and
// open() starts the app and builds the page. Changes made after open() reach only later reads. The
// window is a member, so it and its page are destroyed before the base that holds the container.
struct FinancialHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    std::shared_ptr<pages::testing::FakeNavigator> navigator
        = std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/reports/financial"));
    std::shared_ptr<state::testing::MemoryFileGateway> files
        = std::make_shared<state::testing::MemoryFileGateway>();
    std::shared_ptr<RecordingWorkbooks> workbooks = std::make_shared<RecordingWorkbooks>();
    // Owned by the window and null until open(). A test that deletes the page must put the new one
    // here, since profitability() goes through this pointer.
    FinancialPage *page = nullptr;

    explicit FinancialHarness(std::optional<QList<QString>> caps = kOrders)
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("reports")))
    {
        capabilities = std::move(caps);
        answer(QStringLiteral("GET /insights/branches/b1/menu-margin"), kLedger);
        // With no branch in scope the ledger is read under this id in place of b1, and the same
        // three rows come back.
        answer(QStringLiteral("GET /insights/branches/") + state::kAllBranchesId
                   + QStringLiteral("/menu-margin"),
               kLedger);
        answer(QStringLiteral("GET /insights/margin-target"), kTargets);
        // The write is answered with the same targets as the read, so a later read still says 65
        // and 70 whatever was saved. Tests look at the bodies sent instead.
        answer(QStringLiteral("PUT /insights/margin-target"), kTargets);
        answer(QStringLiteral("POST /insights/decisions"), kDecision);
        answer(QStringLiteral("GET /reports/branches/b1/channel-breakdown"), kChannels);
        answer(QStringLiteral("GET /reports/branches/b1/sales/timeseries"), "[]");
    }

    void open(const QString &language = QStringLiteral("en"))
    {
        // The app gets the harness's own gateways at start. Both pointers share one object, so
        // what the page saves or builds can be read from files and workbooks.
        start(language, {state::fileGatewayProvider.overrideWithValue(
                             std::shared_ptr<state::FileGateway>(files)),
                         state::exportGatewayProvider.overrideWithValue(
                             std::shared_ptr<state::ExportGateway>(workbooks))});
        // The container is put on the window before the page is built under it, so widgets looking
        // for it through their parents find it from the start.
        platform::widgets::setProviderContainer(&window, container.get());
        window.setLayoutDirection(language == u"ar" ? Qt::RightToLeft : Qt::LeftToRight);
        window.resize(1280, 900);
        page = new FinancialPage(*container, navigator, &window);
        window.setCentralWidget(page);
        window.show();
        // Lets the first reads be answered and laid out; without it a test would look at a page
        // still loading.
        settle();
    }
    // Null when another tab is shown, so callers check it before use. open() must have run, as the
    // page is asked directly.
    ProfitabilityView *profitability() const
    {
        return dynamic_cast<ProfitabilityView *>(page->tabView());
    }
    // Searches all descendants and gives null when there is no such widget, which some tests use
    // to show that something is absent.
    template<typename W> W *find(const QString &name) const { return window.findChild<W *>(name); }
};

} // namespace
} // namespace velto::reports
