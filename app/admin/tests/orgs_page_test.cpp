// The organisations page against the demo service: a platform operator's counts and rows, and an
// owner's empty table without a request.
#include "admin/orgs_page.h"

#include "admin/data/branches_queries.h"
#include "admin/data/orgs_queries.h"

#include "pages/testing/area_fixture.h"

#include "design/clipped_text.h"
#include "kit/buttons.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "mock/admin/register.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "platform/provider_async.h"
#include "platform/testing/run_task.h"
#include "state/gateways/export.h"
#include "state/session/state.h"
#include "state/testing/gateways.h"
#include "state/testing/session_gateway.h"

#include <QMainWindow>

#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::admin {
namespace orgs_tests {

using pages::testing::settle;

// Answers every workbook with the same bytes and keeps what it was asked to write.
struct RecordingWorkbooks : state::ExportGateway
{
    // The spec arrives by value and is moved into specs, so a test can read it after the export
    // has finished. The bytes handed back are the same for every spec: the workbook test judges
    // the spec and the saved file's name, not the bytes.
    QCoro::Task<QByteArray> buildXlsx(boost::json::object spec) override
    {
        specs.push_back(std::move(spec));
        co_return QByteArray("PK-orgs");
    }
    QCoro::Task<QList<state::SheetData>> readXlsx(QByteArray) override { co_return {}; }
    // One entry per export in the order asked, so its size also tells how often the page exported.
    std::vector<boost::json::object> specs;
};

// The constructor prepares the demo service for a persona; open() then starts the container,
// restores a session and shows the page. Both have to agree on who is signed in: the tests pair
// Platform with super_admin and Owner with org_admin.
struct OrgsHarness : pages::testing::AreaFixture
{
    // Shared with the container's overrides in open(), so what the page's exporter writes can be
    // read back here.
    std::shared_ptr<RecordingWorkbooks> workbooks = std::make_shared<RecordingWorkbooks>();
    std::shared_ptr<state::testing::MemoryFileGateway> files
        = std::make_shared<state::testing::MemoryFileGateway>();
    // Being a member of the derived struct, the window, and the page it owns, is destroyed before
    // the base's container, which the page was built on.
    QMainWindow window;
    std::shared_ptr<mock::MockServer> server
        = std::make_shared<mock::MockServer>(std::make_shared<mock::MockContext>());
    // Null until open() has run, then owned by the window through setCentralWidget; never delete
    // it here.
    OrgsPage *page = nullptr;

    explicit OrgsHarness(mock::Persona persona)
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("admin")))
    {
        capabilities = QList<QString>{};
        mock::admin::registerAdminMocks(*server, server->context().db());
        server->setPersona(persona);
        // open() puts this same id into the session, so the scope and the signed-in user name one
        // organisation.
        scope.orgId = mock::SeedIds::oakrunOrg();
        // The lambda holds its own reference to the server, because the harness's server member
        // goes before the base's transport does. Each request is run to its end, so the handler
        // returns a finished answer.
        transport->handler = [server = server](const api::ApiRequest &request) {
            return platform::testing::runTask(server->send(request));
        };
    }
    void open(const QString &role, const QString &language = QStringLiteral("en"))
    {
        // The session to restore is set before start, so the first read of the session provider
        // finds it.
        auto gateway = std::make_shared<state::testing::FakeSessionGateway>();
        gateway->restored = state::testing::makeSession(QStringLiteral("me"), role, scope.orgId);
        start(language, {state::sessionGatewayProvider.overrideWithValue(gateway),
                         state::exportGatewayProvider.overrideWithValue(
                             std::shared_ptr<state::ExportGateway>(workbooks)),
                         state::fileGatewayProvider.overrideWithValue(
                             std::shared_ptr<state::FileGateway>(files))});
        (void)platform::testing::runTask(platform::readFuture(*container, state::sessionProvider));
        // The session has been read to its end by now, so the page is not built while it is still
        // loading.
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
        page = new OrgsPage(*container, std::make_shared<pages::testing::FakeNavigator>("/orgs"));
        window.setCentralWidget(page);
        window.show();
        settle();
    }
    [[nodiscard]] QStringList names() const
    {
        QStringList out;
        // The cast is unchecked: it relies on the object name "org-name" being given to
        // VeltoClippedText widgets alone.
        for (QWidget *widget : page->table()->findChildren<QWidget *>(QStringLiteral("org-name")))
            out << static_cast<design::VeltoClippedText *>(widget)->text();
        return out;
    }
};

TEST(OrgsPageTest, APlatformOperatorSeesEveryOrganisationCounted)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        OrgsHarness h(mock::Persona::Platform);
        h.open(QStringLiteral("super_admin"), QString::fromLatin1(language));
        const QStringList names = h.names();
        for (const char *name : {"Oakrun Coffee", "Teyvo Bistro", "Ferrant Corner"})
            EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
        // findChildren follows the order of the children, so the comparison below pins the cards'
        // sequence as well as which cards exist.
        std::vector<QString> keys;
        for (auto *card : h.page->statGrid()->findChildren<kit::DashStatCard *>())
            keys.push_back(card->objectName());
        EXPECT_EQ(keys, (std::vector<QString>{"orgs-stat-total", "orgs-stat-active",
                                              "orgs-stat-inactive", "orgs-stat-avg-tax"}));
        const auto *total = h.page->statGrid()->findChild<kit::DashStatCard *>("orgs-stat-total");
        const auto *inactive
            = h.page->statGrid()->findChild<kit::DashStatCard *>("orgs-stat-inactive");
        EXPECT_EQ(total->spec().value, double(h.page->shownRows()));
        EXPECT_EQ(inactive->spec().value, 1.0); // Ferrant is switched off
    }
}

// The card's percent format takes a fraction: every demo organisation charges 14 %, so the mean
// reads 14 %, not 1400 %.
TEST(OrgsPageTest, TheAverageTaxReadsAsThePercentOfTheMeanFraction)
{
    OrgsHarness h(mock::Persona::Platform);
    h.open(QStringLiteral("super_admin"));
    const auto *tax = h.page->statGrid()->findChild<kit::DashStatCard *>("orgs-stat-avg-tax");
    ASSERT_NE(tax, nullptr);
    ASSERT_NE(tax->figure(), nullptr);
    // The match is exact: "14.0%" would fail as "1400%" does.
    EXPECT_EQ(tax->figure()->fullText(), QStringLiteral("14%"));
}

// Every heading reads whole at 1280 in both languages, none cut with an ellipsis.
TEST(OrgsPageTest, EveryHeadingReadsWholeAt1280)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        OrgsHarness h(mock::Persona::Platform);
        h.open(QStringLiteral("super_admin"), QString::fromLatin1(language));
        // The page beside the sidebar.
        h.window.resize(1280 - 256, 800);
        // The new width, 1024, has to be laid out before the column widths are read.
        settle();
        const kit::DashTableGrid *grid = h.page->table()->grid();
        const auto &columns = grid->shownColumns();
        const auto &widths = grid->widths().widths;
        // The loop uses one index for both lists, so they must be equally long.
        ASSERT_EQ(columns.size(), widths.size());
        // Without a minimum, a table with no columns would pass the loop unchecked.
        ASSERT_GE(columns.size(), 5u);
        for (std::size_t i = 0; i < columns.size(); ++i)
            EXPECT_GE(widths[i] + 0.5, kit::dashHeadingRoom(columns[i]->label))
                << columns[i]->key.toStdString();
    }
}

// The search reads the tax fraction's own digits: "0.14" finds the organisations charging 14 %.
TEST(OrgsPageTest, TheTaxIsSearchedByTheFraction)
{
    OrgsHarness h(mock::Persona::Platform);
    h.open(QStringLiteral("super_admin"));
    // Counted before the search, as the number the filtered rows are compared with.
    const int all = h.page->shownRows();
    // With no rows, both searches below would pass without proving anything.
    ASSERT_GT(all, 0);
    h.page->table()->setQuery(QStringLiteral("0.14"));
    settle();
    EXPECT_EQ(int(h.page->table()->processed().size()), all);
    h.page->table()->setQuery(QStringLiteral("14%"));
    settle();
    // The text shown in the cell is not what is searched: "0.14" holds no percent sign, so "14%"
    // matches nothing.
    EXPECT_TRUE(h.page->table()->processed().empty());
}

// The workbook holds every organisation, whatever the search, with its slug in a column of its own
// and the tax as the percentage's number.
TEST(OrgsPageTest, TheWorkbookHoldsEveryOrganisationWithItsSlugAndTaxAsANumber)
{
    OrgsHarness h(mock::Persona::Platform);
    h.open(QStringLiteral("super_admin"));
    const int all = h.page->shownRows();
    // The search narrows the table first; an export that followed the filter would then miss the
    // row count below.
    h.page->table()->setQuery(QStringLiteral("Oakrun"));
    settle();
    h.page->exporter()->run();
    // Building and saving go through asynchronous gateways, so both need time to finish before
    // specs and saved are read.
    settle(200);
    ASSERT_EQ(h.workbooks->specs.size(), 1u);
    const auto &sheet = h.workbooks->specs.back().at("sheets").as_array().at(0).as_object();
    std::vector<std::string> headers;
    for (const auto &column : sheet.at("columns").as_array())
        headers.emplace_back(column.at("header").as_string().c_str());
    EXPECT_EQ(headers,
              (std::vector<std::string>{"Name", "Slug", "Currency", "Tax rate (%)", "Status"}));
    const auto &rows = sheet.at("rows").as_array();
    ASSERT_EQ(int(rows.size()), all);
    // The slug and currency checks sit inside a condition; this flag makes the test fail if the
    // Oakrun row never comes.
    bool oakrun = false;
    for (const auto &row : rows) {
        const auto &cells = row.as_array();
        // Guards the fixed indexes below, which follow the header order checked above.
        ASSERT_EQ(cells.size(), 5u);
        if (cells[0] == "Oakrun Coffee") {
            oakrun = true;
            EXPECT_EQ(cells[1], "oakrun-coffee");
            EXPECT_EQ(cells[2], "EGP");
        }
        // 14, a number, not the text "14%" in direction marks.
        ASSERT_TRUE(cells[3].is_number()) << boost::json::serialize(cells[3]);
        // to_number takes an integer or a floating value, so 14 and 14.0 both pass, while the bare
        // fraction 0.14 fails.
        EXPECT_DOUBLE_EQ(cells[3].to_number<double>(), 14.0);
    }
    EXPECT_TRUE(oakrun);
    ASSERT_EQ(h.files->saved.size(), 1u);
    // Every organisation the platform holds, whatever branch a scope shows.
    EXPECT_EQ(h.files->saved[0].suggestedName.toStdString(),
              "Velto-Organizations-all-2026-05-12.xlsx");
}

// A way into a dialog loads what it needs first: a row the time zones, New the templates too.
TEST(OrgsPageTest, IntentOnARowOrNewWarmsWhatTheirDialogsRead)
{
    OrgsHarness h(mock::Persona::Platform);
    h.open(QStringLiteral("super_admin"));
    ASSERT_GT(h.page->shownRows(), 0);
    // Counts the requests sent so far. Opening the page may already have sent some, so the checks
    // compare with a count taken earlier, not with zero.
    const auto asked = [&h](const char *path) {
        return h.sent(QStringLiteral("GET"), QString::fromLatin1(path)).size();
    };
    // Whatever the first focus warmed is read again on the next sign of intent.
    h.container->invalidate(branchTimezonesProvider);
    h.container->invalidate(orgTemplatesProvider);
    const std::size_t zones = asked("/timezones");
    const std::size_t templates = asked("/orgs/templates");
    // Keyboard focus on the table counts as intent on a row, with no pointer involved.
    h.page->table()->grid()->setFocus(Qt::TabFocusReason);
    settle();
    EXPECT_GT(asked("/timezones"), zones);
    // A row's dialog needs no templates, so their count must stand still until New shows intent.
    EXPECT_EQ(asked("/orgs/templates"), templates);
    auto *create = h.page->findChild<kit::DashButton *>(QStringLiteral("orgs-new"));
    ASSERT_TRUE(create);
    // Signals intent without a click, so the warming is tested apart from opening the dialog.
    create->fireIntent();
    settle();
    EXPECT_GT(asked("/orgs/templates"), templates);
}

TEST(OrgsPageTest, AnOwnerListsNothingAndAsksNothing)
{
    OrgsHarness h(mock::Persona::Owner);
    h.open(QStringLiteral("org_admin"));
    EXPECT_EQ(h.page->shownRows(), 0);
    // An empty table alone could also come from an empty or refused answer; this shows that the
    // request was never made.
    EXPECT_TRUE(h.sent(QStringLiteral("GET"), QStringLiteral("/orgs")).empty());
}

} // namespace orgs_tests
} // namespace velto::admin
