// The report scaffold over a route's tab table: the tabs the user's capabilities open, the tab
// remembered per page, the access gate, and an export per tab that makes one workbook at a time.
#include "pages/report_page.h"

#include "pages/testing/area_fixture.h"

#include "kit/buttons.h"
#include "kit/tabs.h"
#include "state/authz/authz.h"
#include "state/i18n/strings.h"

#include <QLabel>
#include <QMainWindow>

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

TEST(ReportPageTest, TabsFollowTheCapabilitiesOfTheRoutesTabTable)
{
    const auto ids = [](const std::vector<state::DashRouteTab> &tabs) {
        std::vector<QString> out;
        for (const auto &tab : tabs)
            out.push_back(tab.id);
        return out;
    };
    EXPECT_EQ(ids(reportTabs(kReportPath, authzWith({"orders.read"}))),
              (std::vector<QString>{"profitability", "revenue", "channel"}));
    EXPECT_EQ(ids(reportTabs(kReportPath, authzWith({"inventory.read", "purchasing.orders.read"}))),
              (std::vector<QString>{"valuation", "supplierSpend", "materialCostTrend"}));
    EXPECT_TRUE(reportTabs(kReportPath, authzWith({})).empty());
    // A tab that needs nothing shows to everyone.
    EXPECT_EQ(reportTabs(QStringLiteral("/reports/operations"), authzWith({})).size(), 6u);

    const auto shown = reportTabs(kReportPath, authzWith({"orders.read", "inventory.read"}));
    EXPECT_EQ(reportActiveTab(shown, QStringLiteral("valuation")), QStringLiteral("valuation"));
    EXPECT_EQ(reportActiveTab(shown, QStringLiteral("gone")), QStringLiteral("profitability"));
    const auto later = reportTabs(kReportPath, authzWith({"inventory.read"}));
    EXPECT_EQ(reportActiveTab(later, QStringLiteral("profitability")), QStringLiteral("valuation"));
    EXPECT_EQ(reportActiveTab({}, QStringLiteral("valuation")), std::nullopt);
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
        spec.makeView = [](const QString &tab) { return new QLabel(tab); };
        spec.warm = [this](const QString &tab) { warmed.push_back(tab); };
        spec.exportOf = [](const QString &tab) -> std::optional<ReportExport> {
            if (tab == u"profitability")
                return std::nullopt;
            return ReportExport{QStringLiteral("fin-export-") + tab, true,
                                QStringLiteral("workbooks")};
        };
        spec.exportTab = [this](const QString &tab, bool excel, std::function<void()> done) {
            exported.emplace_back(tab, excel);
            if (excel)
                pendingDone = std::move(done);
        };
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
    h.page->exportTab(true);
    EXPECT_TRUE(h.exported.empty());

    h.page->selectTab(QStringLiteral("channel"));
    settle();
    ASSERT_TRUE(h.page->exportButton());
    EXPECT_EQ(h.page->exportButton()->objectName(), QStringLiteral("fin-export-channel"));
    h.page->exportTab(true);
    EXPECT_TRUE(h.page->exportButton()->button()->loading());
    // A second workbook waits for the first; a CSV file does not.
    h.page->exportTab(true);
    h.page->exportTab(false);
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
    h.page->exportTab(true);
    EXPECT_EQ(h.exported.back(), (std::pair<QString, bool>{"revenue", true}));
}

} // namespace
} // namespace velto::pages
