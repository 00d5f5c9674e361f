// The loyalty members pane: its source follows the rights (the member customers, the programme's
// member list, or nothing), its rows grow fifty at a time to each source's limit, the balance
// speaks the programme's unit, and a row opens the customer sheet.
#include "customers/members_pane.h"

#include "pages/testing/area_fixture.h"

#include "kit/buttons.h"
#include "kit/table.h"
#include "kit/table_pieces.h"
#include "state/exports/gather.h"
#include "state/gateways/export.h"
#include "state/gateways/files.h"
#include "state/ports/till.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"
#include "state/testing/till_port.h"

#include <QLabel>
#include <QMainWindow>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace velto::customers {
namespace {

using pages::testing::queryValue;
using pages::testing::settle;

// Ids start again at c0 on each call whatever offset was asked, and a count of 0 gives "[]". Each
// customer has 4 visits and 0 points, so a shown balance tells which unit the pane took.
std::string memberCustomers(int count)
{
    std::string json = "[";
    for (int i = 0; i < count; ++i)
        json += std::string(i ? "," : "") + R"({"id":"c)" + std::to_string(i)
                + R"(","name":"Member )" + std::to_string(i)
                + R"(","phone":"01001234567","orders_count":1,"total_spent":100,)"
                  R"("created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z",)"
                  R"("is_member":true,"visits_balance":4,"points_balance":0})";
    return json + "]";
}

// The total is written apart from the count, so an answer can hold 50 members and still speak of
// 120.
std::string membersPage(int count, int total)
{
    std::string json = R"({"total":)" + std::to_string(total) + R"(,"members":[)";
    for (int i = 0; i < count; ++i)
        json += std::string(i ? "," : "") + R"({"id":"m)" + std::to_string(i)
                + R"(","name":"Member )" + std::to_string(i)
                + R"(","phone":"","balance":3,"mode":"visits","can_redeem":false,)"
                  R"("enrolled_at":"2026-02-01T10:00:00Z","lifetime_points":0,)"
                  R"("lifetime_visits":3,"locale":"ar","next_reward_cost":6,"org_id":"o1",)"
                  R"("points_balance":0,"points_to_next_reward":3,"progress_to_next":3,)"
                  R"("rewards_ready":0,"visits_balance":3})";
    return json + "]}";
}

// Keeps the workbooks it is asked to write.
struct MembersWorkbooks : state::ExportGateway
{
    // One entry for each buildXlsx call, in the order of the calls; a test reads them once the
    // export has run.
    std::vector<boost::json::object> specs;
    QCoro::Task<QByteArray> buildXlsx(boost::json::object spec) override
    {
        specs.push_back(std::move(spec));
        // These two bytes stand in for the workbook: what a test can check is the spec kept above,
        // not the file.
        co_return QByteArray("PK");
    }
    QCoro::Task<QList<state::SheetData>> readXlsx(QByteArray) override { co_return {}; }
};

// The window is a member and the container belongs to the base, so on destruction the window and
// the pane inside it go first, while the container they use is still there.
struct MembersHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    MembersPane *pane = nullptr;
    // The routes capture this and read the count at each request, so a test can change it later
    // and the next answer follows.
    int available = 300;
    // Shared with the provider override below, so the test still holds the gateway the export
    // writes to.
    std::shared_ptr<MembersWorkbooks> workbooks = std::make_shared<MembersWorkbooks>();

    // The row count is a parameter because the constructor also builds and settles the pane: a
    // value set afterwards would come too late for the first answer.
    explicit MembersHarness(QList<QString> caps, int rows = 300)
        : AreaFixture(pages::testing::bundledAreaStrings())
        , available(rows)
    {
        capabilities = std::move(caps);
        routes[QStringLiteral("GET /customers")] = [this](const api::ApiRequest &request) {
            const int limit = queryValue(request, QStringLiteral("limit")).toInt();
            const int offset = queryValue(request, QStringLiteral("offset")).toInt();
            // With 300 rows, offset 0 and limit 50 this answers 50; an offset past the end makes
            // the difference negative, and the clamp turns it into an empty list.
            return state::testing::jsonAnswer(
                memberCustomers(std::clamp(available - offset, 0, limit)));
        };
        routes[QStringLiteral("GET /loyalty/members")] = [this](const api::ApiRequest &request) {
            const int limit = queryValue(request, QStringLiteral("limit")).toInt();
            // The offset is not looked at: each answer starts at m0, and a longer list comes from
            // a higher limit. The total stays the whole count, so 120 rows at limit 50 give 50
            // members and a total of 120.
            return state::testing::jsonAnswer(membersPage(std::min(available, limit), available));
        };
        // The mode here is what makes visits the unit the balances are checked in.
        answer(QStringLiteral("GET /loyalty/settings"),
               R"({"enabled":true,"mode":"visits","org_id":"o1","program_name":"Oak",)"
               R"("default_reward_cost":6,"earn_include_tax":false,"earn_on_discounted":false,)"
               R"("earn_piastres_per_point":100,"require_otp":false})");
        // Workbooks, files and the till are replaced by test objects before the container starts,
        // so an export runs through without the real gateways.
        start(QStringLiteral("en"),
              {state::exportGatewayProvider.overrideWithValue(
                   std::shared_ptr<state::ExportGateway>(workbooks)),
               state::fileGatewayProvider.overrideWithValue(std::shared_ptr<state::FileGateway>(
                   std::make_shared<state::testing::MemoryFileGateway>())),
               state::tillPortProvider.overrideWithValue(std::shared_ptr<state::TillPort>(
                   std::make_shared<state::testing::LocalTillPort>()))});
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
        // The window is the parent and owns the pane, so the raw pointer is good for as long as
        // the harness lives and must not be deleted.
        pane = new MembersPane(*container, std::nullopt, &window);
        window.setCentralWidget(pane);
        window.show();
        settle();
    }
    // The limits asked of one path, oldest first, so back() is the latest. It is empty when the
    // path was never asked, so call back() only after a request.
    [[nodiscard]] std::vector<qint64> limits(const char *path) const
    {
        std::vector<qint64> out;
        for (const api::ApiRequest &request :
             sent(QStringLiteral("GET"), QString::fromLatin1(path)))
            out.push_back(queryValue(request, QStringLiteral("limit")).toLongLong());
        return out;
    }
    // Asks whether the button itself is hidden, not whether it can be seen on screen. A pane
    // without a table, or a table without the button, counts as offering nothing.
    [[nodiscard]] bool moreOffered() const
    {
        auto *button = pane->table() ? pane->table()->loadMoreButton() : nullptr;
        return button && !button->isHidden();
    }
};

// With both rights the customers win; without customers.view the programme's own list is used; and
// customers.view without loyalty.members.list gives no source at all. Each case also checks that
// the route not chosen was never asked.
TEST(MembersPaneTest, TheSourceFollowsTheRights)
{
    {
        MembersHarness h({QStringLiteral("loyalty.members.list"), QStringLiteral("customers.view"),
                          QStringLiteral("loyalty.read")});
        EXPECT_EQ(h.pane->source(), MembersSource::Customers);
        const auto asked = h.sent(QStringLiteral("GET"), QStringLiteral("/customers"));
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(queryValue(asked.back(), QStringLiteral("member")), QStringLiteral("true"));
        EXPECT_EQ(queryValue(asked.back(), QStringLiteral("offset")), QStringLiteral("0"));
        EXPECT_TRUE(h.sent(QStringLiteral("GET"), QStringLiteral("/loyalty/members")).empty());
        // The balance is in the programme's unit.
        const MemberRow *row = h.pane->shownRow(0);
        ASSERT_TRUE(row);
        // The fake customer has 4 visits and 0 points, so a balance read in points would show 0
        // here.
        EXPECT_EQ(row->balance, 4);
        EXPECT_EQ(row->mode, QStringLiteral("visits"));
    }
    {
        MembersHarness h({QStringLiteral("loyalty.members.list"), QStringLiteral("loyalty.read")});
        EXPECT_EQ(h.pane->source(), MembersSource::Members);
        EXPECT_FALSE(h.sent(QStringLiteral("GET"), QStringLiteral("/loyalty/members")).empty());
        EXPECT_TRUE(h.sent(QStringLiteral("GET"), QStringLiteral("/customers")).empty());
    }
    {
        MembersHarness h({QStringLiteral("customers.view"), QStringLiteral("loyalty.read")});
        EXPECT_EQ(h.pane->source(), MembersSource::None);
        EXPECT_TRUE(h.pane->findChild<QWidget *>(QStringLiteral("loyalty-members-restricted")));
        EXPECT_TRUE(h.sent(QStringLiteral("GET"), QStringLiteral("/customers")).empty());
        EXPECT_TRUE(h.sent(QStringLiteral("GET"), QStringLiteral("/loyalty/members")).empty());
    }
}

TEST(MembersPaneTest, EachSourceGrowsFiftyAtATimeToItsLimit)
{
    // The limits differ by source: 200 takes three loads after the first answer (50, 100, 150,
    // 200), and 500 takes nine.
    const struct
    {
        QList<QString> caps;
        const char *path;
        qint64 most;
    } sources[] = {
        {{QStringLiteral("loyalty.members.list"), QStringLiteral("loyalty.read")},
         "/loyalty/members",
         200},
        {{QStringLiteral("loyalty.members.list"), QStringLiteral("customers.view")},
         "/customers",
         500},
    };
    for (const auto &source : sources) {
        SCOPED_TRACE(source.path);
        // 1000 rows are more than either limit, so the button goes away because the limit is
        // reached and not because the rows ran out.
        MembersHarness h(source.caps, 1000);
        qint64 expected = 50;
        while (h.moreOffered()) {
            // This also ends the loop: if the button were still offered at 200 members, expected
            // would be 250 on the next round and the test would stop instead of running on.
            ASSERT_LE(expected, source.most);
            EXPECT_EQ(h.limits(source.path).back(), expected);
            h.pane->loadMore();
            settle();
            expected += 50;
        }
        EXPECT_EQ(h.limits(source.path).back(), source.most);
    }
}

// The first harness shows 50 of 300 and offers more. The second has 20 rows, which is both less
// than a page and the whole total.
TEST(MembersPaneTest, AShortPageOrAllOfTheTotalOffersNoMore)
{
    MembersHarness h({QStringLiteral("loyalty.members.list"), QStringLiteral("loyalty.read")});
    ASSERT_EQ(h.available, 300);
    EXPECT_TRUE(h.moreOffered());
    MembersHarness few({QStringLiteral("loyalty.members.list"), QStringLiteral("loyalty.read")},
                       20);
    // The spaces around the word are there to show that the search is trimmed before it is sent.
    // The fake does not filter, so the 20 rows still come back.
    few.pane->setSearch(QStringLiteral(" Member "));
    settle();
    EXPECT_EQ(queryValue(few.sent(QStringLiteral("GET"), QStringLiteral("/loyalty/members")).back(),
                         QStringLiteral("q")),
              QStringLiteral("Member"));
    EXPECT_FALSE(few.moreOffered());
}

TEST(MembersPaneTest, ARowOpensTheCustomerSheetOnce)
{
    MembersHarness h({QStringLiteral("loyalty.members.list"), QStringLiteral("customers.view"),
                      QStringLiteral("loyalty.read")});
    h.answer(QStringLiteral("GET /customers/c0"),
             R"({"customer":{"id":"c0","name":"Member 0","phone":"01001234567","is_member":true,
                 "orders_count":1,"total_spent":100,"created_at":"2026-01-01T10:00:00Z",
                 "updated_at":"2026-01-01T10:00:00Z"},"merged_from":[],"recent_orders":[]})");
    ASSERT_TRUE(h.pane->shownRow(0));
    // A copy, since shownRow() gives a pointer into the pane and opening a sheet may make the pane
    // rebuild its rows.
    const MemberRow row = *h.pane->shownRow(0);
    h.pane->open(row);
    h.pane->open(row); // a second tap while it is open opens nothing more
    settle();
    EXPECT_EQ(h.pane->openId(), QStringLiteral("c0"));
    // Searched from the window, which takes in the pane and whatever is laid over it, so a second
    // sheet would be counted wherever it was put.
    EXPECT_EQ(h.window.findChildren<QWidget *>(QStringLiteral("customer-sheet")).size(), 1);
}

// The export reads the members again through the export client, whatever is loaded, and ends.
// The headers of the shown columns and of the workbook's, in order.
QStringList membersHeaders(const MembersHarness &h)
{
    QStringList out;
    for (const kit::DashColumn *column : h.pane->table()->visibleColumns())
        out << column->label;
    return out;
}

// Reads the first sheet only. at() throws when a key is absent, so a spec of another shape fails
// the test instead of giving an empty list.
QStringList workbookHeaders(const boost::json::object &spec)
{
    QStringList out;
    for (const boost::json::value &column : spec.at("sheets").at(0).at("columns").as_array())
        out << QString::fromUtf8(column.at("header").as_string().c_str());
    return out;
}

// Customers show where they came from, what they bought and when they last came, the phone as
// the pages write it; the workbook holds the same columns and the balance's unit. The programme's
// own list shows the way to the next reward and when each joined.
TEST(MembersPaneTest, EachSourceShowsAndExportsItsOwnColumns)
{
    {
        MembersHarness h({QStringLiteral("loyalty.members.list"), QStringLiteral("customers.view"),
                          QStringLiteral("loyalty.read")},
                         3);
        // The list stands in parentheses because the macro would otherwise split it at its commas.
        EXPECT_EQ(membersHeaders(h), (QStringList{"Name", "Phone", "Balance", "Source", "Orders",
                                                  "Total spent", "Last visit"}));
        // The index follows the header order checked just above: 1 is the phone, and 3 further
        // down is the source. A change of column order has to change both.
        const kit::DashColumn *phone = h.pane->table()->visibleColumns().at(1);
        EXPECT_TRUE(phone->value(0).contains(QStringLiteral("+20 100 123 4567")))
            << phone->value(0).toStdString();
        // The phone in figures, the source muted (or a quiet dash), never plain body text.
        ASSERT_TRUE(phone->pieces);
        EXPECT_EQ(phone->pieces(0).pieces.at(0).look, kit::DashCellPiece::Look::Mono);
        const kit::DashColumn *from = h.pane->table()->visibleColumns().at(3);
        ASSERT_TRUE(from->pieces);
        EXPECT_NE(from->pieces(0).pieces.at(0).look, kit::DashCellPiece::Look::Body);
        h.pane->exporter()->run();
        // The export reads, builds and saves one after the other, so it gets a longer wait than a
        // plain settle().
        settle(200);
        ASSERT_EQ(h.workbooks->specs.size(), 1u);
        // The workbook has one column more than the screen: the unit stands on its own, right
        // after the balance.
        EXPECT_EQ(workbookHeaders(h.workbooks->specs.front()),
                  (QStringList{"Name", "Phone", "Balance", "Unit", "Source", "Orders",
                               "Total spent", "Last visit"}));
        // Nothing shown is no empty programme: "no match" once the search narrows it.
        h.available = 0;
        // The count is set to 0 first, because it is the request made by this search that has to
        // find nothing.
        h.pane->setSearch(QStringLiteral("nobody"));
        settle();
        QWidget *empty = h.pane->findChild<QWidget *>(QStringLiteral("loyalty-members-empty"));
        ASSERT_TRUE(empty);
        QStringList texts;
        for (const QLabel *label : empty->findChildren<QLabel *>())
            texts << label->text();
        EXPECT_TRUE(texts.contains(QStringLiteral("No members match")))
            << texts.join(u'|').toStdString();
        // A source narrows the customers asked for.
        h.pane->setSourceFilter(QStringLiteral("online"));
        settle();
        const auto asked = h.sent(QStringLiteral("GET"), QStringLiteral("/customers"));
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(queryValue(asked.back(), QStringLiteral("source")), QStringLiteral("online"));
    }
    MembersHarness h({QStringLiteral("loyalty.members.list"), QStringLiteral("loyalty.read")}, 120);
    EXPECT_EQ(membersHeaders(h),
              (QStringList{"Name", "Phone", "Balance", "To next reward", "Joined"}));
    const kit::DashColumn *progress = h.pane->table()->visibleColumns().at(3);
    // The member has 3 of the 6 visits the next reward costs, which leaves 3, written with the
    // programme's unit.
    EXPECT_EQ(progress->value(0), QStringLiteral("3 visits"));
    // 50 of 120 shown: the line says so.
    ASSERT_TRUE(h.pane->countLine());
    EXPECT_TRUE(h.pane->countLine()->isVisible());
    EXPECT_EQ(h.pane->countLine()->text(), QStringLiteral("Showing 50 of 120"));
}

TEST(MembersPaneTest, ExportReadsTheMembersThroughTheExportClientAndEnds)
{
    MembersHarness h({QStringLiteral("loyalty.members.list"), QStringLiteral("loyalty.read")}, 120);
    h.pane->setSearch(QStringLiteral("Member"));
    settle();
    // The number of requests before the export is also the index of the first one the export
    // sends, which is how it is picked out below.
    const std::size_t before
        = h.sent(QStringLiteral("GET"), QStringLiteral("/loyalty/members")).size();
    h.pane->exporter()->run();
    settle(200);
    const auto all = h.sent(QStringLiteral("GET"), QStringLiteral("/loyalty/members"));
    // Guards the index on the next line: without a new request, all[before] would be past the end.
    ASSERT_GT(all.size(), before);
    const api::ApiRequest &read = all[before];
    EXPECT_EQ(read.headers.value(state::kExportHeaderName), state::kExportHeaderValue);
    // The export starts from the first member again and keeps the search that is on, though 50
    // members are already loaded.
    EXPECT_EQ(queryValue(read, QStringLiteral("offset")), QStringLiteral("0"));
    EXPECT_EQ(queryValue(read, QStringLiteral("q")), QStringLiteral("Member"));
    // Every member is in one page of the answer's total: nothing more is asked.
    EXPECT_EQ(all.size(), before + 1);
    EXPECT_TRUE(h.pane->exportButton()->isEnabled());
}

} // namespace
} // namespace velto::customers
