// The report scaffold over a route's tab table: the tabs the user's capabilities open, the tab
// remembered per page, the access gate, and an export per tab that makes one workbook at a time.
#include "pages/report_page.h"

#include "pages/testing/area_fixture.h"

#include "kit/buttons.h"
#include "kit/tabs.h"
#include "state/authz/authz.h"
#include "state/i18n/strings.h"
#include "state/modules/state.h"

#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace velto::pages {
namespace {

using testing::settle;

const QString kReportPath = QStringLiteral("/reports/financial");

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
              (std::vector<QString>{"profitability", "revenue", "channel"}));
    EXPECT_EQ(
        ids(reportTabs(kReportPath, authzWith({"inventory.read", "purchasing.orders.read"}), none)),
        (std::vector<QString>{"valuation", "supplierSpend", "materialCostTrend"}));
    EXPECT_TRUE(reportTabs(kReportPath, authzWith({}), none).empty());
    // A tab that needs nothing shows to everyone.
    EXPECT_EQ(reportTabs(QStringLiteral("/reports/operations"), authzWith({}), none).size(), 6u);

    const auto shown = reportTabs(kReportPath, authzWith({"orders.read", "inventory.read"}), none);
    EXPECT_EQ(reportActiveTab(shown, QStringLiteral("valuation")), QStringLiteral("valuation"));
    EXPECT_EQ(reportActiveTab(shown, QStringLiteral("gone")), QStringLiteral("profitability"));
    const auto later = reportTabs(kReportPath, authzWith({"inventory.read"}), none);
    EXPECT_EQ(reportActiveTab(later, QStringLiteral("profitability")), QStringLiteral("valuation"));
    EXPECT_EQ(reportActiveTab({}, QStringLiteral("valuation")), std::nullopt);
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
    ReportPage *open()
    {
        ReportSpec spec;
        spec.path = kReportPath;
        spec.titleKey = QStringLiteral("reports.financial.title");
        spec.noAccessKey = QStringLiteral("reports.noAccess");
        spec.name = QStringLiteral("fin");
        spec.memoryKey = QStringLiteral("reports.financial");
        // Every tab of the table: its label as its view, all but the first sharing one queue.
        for (const state::DashRouteTab &each : state::dashRouteInfo(kReportPath).tabs) {
            ReportTab tab;
            tab.id = each.id;
            tab.view = [id = each.id] { return new QLabel(id); };
            tab.warm = [this, id = each.id] { warmed.push_back(id); };
            if (each.id != u"profitability") {
                tab.exportNow = [id = each.id] {
                    return std::optional(ReportExport{QStringLiteral("fin-export-") + id, true,
                                                      QStringLiteral("workbooks")});
                };
                tab.run = [this, id = each.id](bool excel, std::function<void()> done) {
                    exported.emplace_back(id, excel);
                    if (excel)
                        pendingDone = std::move(done);
                };
            }
            spec.tabs.push_back(std::move(tab));
        }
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
        EXPECT_TRUE(h.page->shownTab().isEmpty());
        EXPECT_TRUE(h.window.findChild<QWidget *>(QStringLiteral("fin-restricted")));
    }
    ReportHarness h({QStringLiteral("orders.read")});
    h.open();
    EXPECT_EQ(h.page->shownTab(), QStringLiteral("profitability"));
    ASSERT_TRUE(h.page->tabs());
    EXPECT_EQ(h.page->tabs()->buttons().size(), 3u);
    EXPECT_EQ(h.page->tabView()->objectName(), QStringLiteral("fin-tab-profitability"));
    h.page->warmTab(QStringLiteral("channel"));
    EXPECT_EQ(h.warmed, std::vector<QString>{"channel"});
    h.page->selectTab(QStringLiteral("channel"));
    settle();
    EXPECT_EQ(h.page->shownTab(), QStringLiteral("channel"));
    h.open();
    EXPECT_EQ(h.page->shownTab(), QStringLiteral("channel"));
}

TEST(ReportPageTest, EachTabExportsItsOwnAndOneWorkbookIsMadeAtATime)
{
    ReportHarness h({QStringLiteral("orders.read")});
    h.open();
    EXPECT_EQ(h.page->exportButton(), nullptr);
    h.page->runExport(true);
    EXPECT_TRUE(h.exported.empty());

    h.page->selectTab(QStringLiteral("channel"));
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
    h.page->selectTab(QStringLiteral("revenue"));
    settle();
    ASSERT_TRUE(h.page->exportButton());
    EXPECT_TRUE(h.page->exportButton()->button()->loading());
    ASSERT_TRUE(h.pendingDone);
    h.pendingDone();
    EXPECT_FALSE(h.page->exportButton()->button()->loading());
    h.page->runExport(true);
    EXPECT_EQ(h.exported.back(), (std::pair<QString, bool>{"revenue", true}));
}

// Entries per tab: each tab answers with its own view, warm-up and export; a tab of the route's
// table the entries forget shows nothing of another tab's and is said loudly when the page is made.
TEST(ReportPageTest, EntriesAnswerForTheirOwnTabAndAForgottenTabIsRefused)
{
    ReportHarness h({QStringLiteral("orders.read")});
    const auto entry = [&h](const char *id, bool exports) {
        ReportTab tab;
        tab.id = QString::fromLatin1(id);
        tab.view = [id] { return new QLabel(QString::fromLatin1(id)); };
        tab.warm = [&h, id] { h.warmed.push_back(QString::fromLatin1(id)); };
        if (exports) {
            tab.exportNow = [id] {
                return std::optional(ReportExport{QStringLiteral("fin-export-") + id, true, {}});
            };
            tab.run = [&h, id](bool excel, std::function<void()>) {
                h.exported.emplace_back(QString::fromLatin1(id), excel);
            };
        }
        return tab;
    };
    const auto open = [&h](std::vector<ReportTab> tabs) {
        ReportSpec spec;
        spec.path = kReportPath;
        spec.titleKey = QStringLiteral("reports.financial.title");
        spec.noAccessKey = QStringLiteral("reports.noAccess");
        spec.name = QStringLiteral("fin");
        spec.memoryKey = QStringLiteral("reports.financial.entries");
        spec.tabs = std::move(tabs);
        delete h.page;
        h.page = new ReportPage(*h.container, std::move(spec));
        h.window.setCentralWidget(h.page);
        settle();
    };
    const std::vector<ReportTab> whole
        = {entry("profitability", false), entry("revenue", true),
           entry("channel", true),        entry("valuation", true),
           entry("supplierSpend", true),  entry("materialCostTrend", true)};
    {
        ReportSpec spec;
        spec.path = kReportPath;
        spec.tabs = whole;
        EXPECT_TRUE(missingReportTabs(spec).empty());
        spec.tabs.erase(spec.tabs.begin() + 2);
        EXPECT_EQ(missingReportTabs(spec), std::vector<QString>{"channel"});
    }
    // The text of the label a tab's view is, or holds; empty for a view without one.
    const auto shown = [&h]() -> QString {
        QWidget *view = h.page->tabView();
        if (auto *label = qobject_cast<QLabel *>(view))
            return label->text();
        auto *inner = view ? view->findChild<QLabel *>() : nullptr;
        return inner ? inner->text() : QString();
    };
    open(whole);
    EXPECT_EQ(shown(), QStringLiteral("profitability"));
    EXPECT_EQ(h.page->exportButton(), nullptr);
    h.page->selectTab(QStringLiteral("revenue"));
    settle();
    h.page->warmTab(QStringLiteral("channel"));
    h.page->runExport(false);
    EXPECT_EQ(h.warmed, std::vector<QString>{"channel"});
    EXPECT_EQ(h.exported, (std::vector<std::pair<QString, bool>>{{"revenue", false}}));

    // The channel tab forgotten: refused when the page is made, and choosing it shows no other
    // tab's view and exports nothing.
    std::vector<ReportTab> forgetful = whole;
    forgetful.erase(forgetful.begin() + 2);
    EXPECT_NONFATAL_FAILURE(open(forgetful), "no entry for its tab \"channel\"");
    h.page->selectTab(QStringLiteral("channel"));
    settle();
    EXPECT_EQ(h.page->shownTab(), QStringLiteral("channel"));
    EXPECT_EQ(shown(), QString());
    h.exported.clear();
    h.page->runExport(true);
    EXPECT_TRUE(h.exported.empty());
}

} // namespace
} // namespace velto::pages
