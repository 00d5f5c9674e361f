// The report scaffold over a route's tab table: the tabs the user's capabilities open, the tab
// remembered per page, the access gate, and an export per tab that makes one workbook at a time.
#include "pages/report_page.h"

#include "pages/testing/area_fixture.h"

#include "kit/buttons.h"
#include "kit/icon.h"
#include "kit/tabs.h"
#include "state/authz/authz.h"
#include "state/i18n/strings.h"
#include "state/modules/state.h"

#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace velto::pages {
namespace {

using testing::settle;

using Tabs = state::tabs::ReportsFinancial;
const QString kReportPath = QString::fromLatin1(Tabs::path);

state::Authz authzWith(QList<QString> capabilities)
{
    state::AuthzAnswer answer;
    answer.capabilities = std::move(capabilities);
    return state::Authz::from(answer);
}

state::OrgModulesState modulesOf(QList<QString> modules, bool loaded = true)
{
    return state::OrgModulesState{std::move(modules), loaded, nullptr};
}

TEST(ReportPageTest, TabsFollowTheCapabilitiesOfTheRoutesTabTable)
{
    const auto ids = [](const std::vector<state::DashRouteTab> &tabs) {
        std::vector<QString> out;
        for (const auto &tab : tabs)
            out.push_back(tab.id);
        return out;
    };
    const state::OrgModulesState none = modulesOf({});
    EXPECT_EQ(ids(reportTabs(kReportPath, authzWith({"orders.read"}), none)),
              (std::vector<QString>{Tabs::profitability.name(), Tabs::revenue.name(),
                                    Tabs::channel.name()}));
    EXPECT_EQ(
        ids(reportTabs(kReportPath, authzWith({"inventory.read", "purchasing.orders.read"}), none)),
        (std::vector<QString>{Tabs::valuation.name(), Tabs::supplierSpend.name(),
                              Tabs::materialCostTrend.name()}));
    EXPECT_TRUE(reportTabs(kReportPath, authzWith({}), none).empty());
    // A tab that needs nothing shows to everyone.
    EXPECT_EQ(reportTabs(QStringLiteral("/reports/operations"), authzWith({}), none).size(), 6u);

    const auto shown = reportTabs(kReportPath, authzWith({"orders.read", "inventory.read"}), none);
    EXPECT_EQ(reportActiveTab(shown, Tabs::valuation.name()), Tabs::valuation.name());
    EXPECT_EQ(reportActiveTab(shown, QStringLiteral("gone")), Tabs::profitability.name());
    const auto later = reportTabs(kReportPath, authzWith({"inventory.read"}), none);
    EXPECT_EQ(reportActiveTab(later, Tabs::profitability.name()), Tabs::valuation.name());
    EXPECT_EQ(reportActiveTab({}, Tabs::valuation.name()), std::nullopt);
}

TEST(ReportPageTest, ATabOfAModuleShowsOnlyWhenTheOrganisationHasIt)
{
    const auto ids = [](const std::vector<state::DashRouteTab> &tabs) {
        QStringList out;
        for (const auto &tab : tabs)
            out << tab.id;
        return out.join(u',');
    };
    const QString legal = QStringLiteral("/reports/legal");
    const state::Authz reader = authzWith({"reports.legal", "hr.attendance.read"});
    struct Row
    {
        const char *name;
        state::OrgModulesState modules;
        QString tabs;
    };
    const Row rows[] = {
        {"both modules", modulesOf({"pos", "sulvane"}),
         "tax,refunds,voids,discounts,waivers,priceOverrides,loyaltyAdjustments,"
         "attendanceCorrections"},
        // The attendance-only organisation: no point-of-sale trail.
        {"attendance only", modulesOf({"sulvane"}), "attendanceCorrections"},
        {"point of sale only", modulesOf({"pos"}),
         "tax,refunds,voids,discounts,waivers,priceOverrides,loyaltyAdjustments"},
        {"modules still loading", modulesOf({"pos", "sulvane"}, false), ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ids(reportTabs(legal, reader, row.modules)), row.tabs);
    }
}

struct ReportHarness : testing::AreaFixture
{
    QMainWindow window;
    ReportPage *page = nullptr;
    std::vector<QString> warmed;
    // A tab's read: computing it says which tab read ahead.
    platform::Family<platform::FutureProvider<int>, QString> tabRead{
        "tabRead", [this](platform::Ref, QString id) -> QCoro::Task<int> {
            warmed.push_back(id);
            co_return 0;
        }};
    std::vector<std::pair<QString, bool>> exported;
    std::function<void()> pendingDone;

    explicit ReportHarness(QList<QString> held)
        : AreaFixture(std::make_shared<state::Strings>(state::StringTables{}))
    {
        capabilities = std::move(held);
        start();
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
        window.show();
    }
    // A tab whose view is a label of its name and whose warm-up and export say so; all but the
    // first share one export queue.
    ReportTab tab(const state::DashTabId &id, bool exports)
    {
        ReportTab entry{.view = [id] { return new QLabel(id.name()); },
                        .reads = [this, id] { return std::vector<ShownRead>{tabRead(id.name())}; }};
        if (exports) {
            entry.exportNow = [id] {
                return std::optional(ReportExport{QStringLiteral("fin-export-") + id.name(), true,
                                                  QStringLiteral("workbooks")});
            };
            entry.run = [this, id](bool excel, std::function<void()> done) {
                exported.emplace_back(id.name(), excel);
                if (excel)
                    pendingDone = std::move(done);
            };
        }
        return entry;
    }
    ReportPage *open(QString subtitleKey = {})
    {
        ReportSpec spec = reportSpec<Tabs>({
            .profitability = tab(Tabs::profitability, false),
            .revenue = tab(Tabs::revenue, true),
            .channel = tab(Tabs::channel, true),
            .valuation = tab(Tabs::valuation, true),
            .supplierSpend = tab(Tabs::supplierSpend, true),
            .materialCostTrend = tab(Tabs::materialCostTrend, true),
        });
        spec.titleKey = QStringLiteral("reports.financial.title");
        spec.noAccessKey = QStringLiteral("reports.noAccess");
        spec.name = QStringLiteral("fin");
        spec.memoryKey = QStringLiteral("reports.financial");
        spec.subtitleKey = std::move(subtitleKey);
        delete page;
        page = new ReportPage(*container, std::move(spec));
        window.setCentralWidget(page);
        settle();
        return page;
    }
};

TEST(ReportPageTest, ARememberedTabComesBackAndAnUnopenedReportSaysSo)
{
    {
        ReportHarness h({});
        h.open();
        EXPECT_TRUE(h.page->shownTab().isNull());
        EXPECT_TRUE(h.window.findChild<QWidget *>(QStringLiteral("fin-restricted")));
    }
    ReportHarness h({QStringLiteral("orders.read")});
    h.open();
    EXPECT_EQ(h.page->shownTab(), Tabs::profitability);
    ASSERT_TRUE(h.page->tabs());
    EXPECT_EQ(h.page->tabs()->buttons().size(), 3u);
    EXPECT_EQ(h.page->tabView()->objectName(), QStringLiteral("fin-tab-profitability"));
    h.page->warmTab(Tabs::channel);
    settle();
    EXPECT_EQ(h.warmed, std::vector<QString>{"channel"});
    h.page->selectTab(Tabs::channel);
    settle();
    EXPECT_EQ(h.page->shownTab(), Tabs::channel);
    h.open();
    EXPECT_EQ(h.page->shownTab(), Tabs::channel);
    EXPECT_EQ(h.page->rememberedTab(), Tabs::channel);
    // A tab of another route that shares a tab's name is not that tab.
    EXPECT_NE(h.page->shownTab(), state::tabs::ReportsLoyalty::campaigns);
    EXPECT_NE(state::tabs::ReportsOperations::overview, state::tabs::ReportsLoyalty::overview);
}

// The period under the title carries the calendar mark; a page's own line under it does not.
TEST(ReportPageTest, ThePeriodUnderTheTitleCarriesTheCalendarMark)
{
    ReportHarness h({QStringLiteral("orders.read")});
    h.open();
    auto *line = h.window.findChild<QWidget *>(QStringLiteral("dashPageSubtitle"));
    ASSERT_TRUE(line);
    auto *mark = line->findChild<kit::DashIcon *>();
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->name(), QStringLiteral("calendar-range"));
    auto *label = line->findChild<QLabel *>();
    ASSERT_TRUE(label);
    EXPECT_FALSE(label->text().isEmpty());
    h.open(QStringLiteral("reports.financial.title"));
    EXPECT_FALSE(h.window.findChild<QWidget *>(QStringLiteral("dashPageSubtitle")));
}

TEST(ReportPageTest, EachTabExportsItsOwnAndOneWorkbookIsMadeAtATime)
{
    ReportHarness h({QStringLiteral("orders.read")});
    h.open();
    EXPECT_EQ(h.page->exportButton(), nullptr);
    h.page->runExport(true);
    EXPECT_TRUE(h.exported.empty());

    h.page->selectTab(Tabs::channel);
    settle();
    ASSERT_TRUE(h.page->exportButton());
    EXPECT_EQ(h.page->exportButton()->objectName(), QStringLiteral("fin-export-channel"));
    h.page->runExport(true);
    EXPECT_TRUE(h.page->exportButton()->button()->loading());
    // A second workbook waits for the first; a CSV file does not.
    h.page->runExport(true);
    h.page->runExport(false);
    EXPECT_EQ(h.exported,
              (std::vector<std::pair<QString, bool>>{{"channel", true}, {"channel", false}}));
    // The queue is busy on another tab of it too, until the workbook is done.
    h.page->selectTab(Tabs::revenue);
    settle();
    ASSERT_TRUE(h.page->exportButton());
    EXPECT_TRUE(h.page->exportButton()->button()->loading());
    ASSERT_TRUE(h.pendingDone);
    h.pendingDone();
    EXPECT_FALSE(h.page->exportButton()->button()->loading());
    h.page->runExport(true);
    EXPECT_EQ(h.exported.back(), (std::pair<QString, bool>{"revenue", true}));
}

// Entries per tab: each tab answers with its own view, warm-up and export, and each entry takes the
// handle of the member it stands in (a tab left out or unknown does not compile: see
// velto_report_tabs_refused).
TEST(ReportPageTest, EachEntryAnswersForItsOwnTab)
{
    ReportHarness h({QStringLiteral("orders.read")});
    h.open();
    const auto shown = [&h]() -> QString {
        auto *label = qobject_cast<QLabel *>(h.page->tabView());
        return label ? label->text() : QString();
    };
    EXPECT_EQ(shown(), QStringLiteral("profitability"));
    h.page->selectTab(Tabs::revenue);
    settle();
    EXPECT_EQ(shown(), QStringLiteral("revenue"));
    EXPECT_EQ(h.page->tabView()->objectName(), QStringLiteral("fin-tab-revenue"));
    h.page->warmTab(Tabs::channel);
    h.page->runExport(false);
    settle();
    EXPECT_EQ(h.warmed, std::vector<QString>{"channel"});
    EXPECT_EQ(h.exported, (std::vector<std::pair<QString, bool>>{{"revenue", false}}));
    // A tab the user may not open is not shown when chosen; the page stays on its tab.
    h.page->selectTab(Tabs::valuation);
    settle();
    EXPECT_EQ(h.page->shownTab(), Tabs::profitability);
}

} // namespace
} // namespace velto::pages
