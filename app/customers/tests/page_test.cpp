/*
 * Checks the rights flags and the list key without a page, then drives the customers page in a
 * real window against fake routes. A test sets how many rows and members the list route answers
 * with, calls open(), acts on the page, waits with settle(), and reads back the recorded requests
 * or the widgets. The counts have to be set before open() to shape the first answer; a later
 * change is seen at the next request. Tests that depend on text or reading direction run in
 * English and Arabic.
 */
#include "customers/data/people_queries.h"
#include "customers/dialogs.h"
#include "customers/page.h"
#include "selling/data/loyalty.h"

#include "pages/list_filter_bar.h"
#include "pages/testing/area_fixture.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/page.h"
#include "kit/table.h"
#include "state/authz/authz.h"
#include "state/exports/gather.h"
#include "state/i18n/providers.h"
#include "state/testing/fake_transport.h"

#include "design/theme.h"
#include "design/tokens/colors.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace velto::customers {
namespace {

using pages::testing::queryValue;
using pages::testing::settle;

// The index makes both the id and the name, so index 2 is c2, "Customer 2". Without the member
// flag the membership keys are left out altogether rather than sent as false or 0.
std::string customerJson(int index, bool member = false)
{
    const std::string id = "c" + std::to_string(index);
    std::string json
        = R"({"id":")" + id + R"(","name":"Customer )" + std::to_string(index)
          + R"(","phone":"01001234567","orders_count":3,"total_spent":12500,)"
          + R"("created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z",)"
          + R"("source":"pos","last_order_at":"2026-05-01T10:00:00Z")";
    if (member)
        json += R"(,"is_member":true,"points_balance":40)";
    return json + "}";
}

// The first rows are the members: a count of 3 with 1 member gives c0 as a member and c1 and c2
// without. Each answer starts at c0 again, so ids repeat across pages.
std::string customersJson(int count, int members = 0)
{
    std::string json = "[";
    for (int i = 0; i < count; ++i)
        json += (i ? "," : "") + customerJson(i, i < members);
    return json + "]";
}

struct Harness : pages::testing::AreaFixture
{
    QMainWindow window;
    CustomersPage *page = nullptr;
    // Rows the list answers with, whatever it asks for (capped at the limit asked).
    int available = 3;
    // Counted from the first row of each answer, so by default row 0 is a member and row 1 is not.
    int members = 1;

    // Sets up rights, routes and window but no page, so that a test can still change the counts
    // before open().
    explicit Harness(QList<QString> caps, const QString &language = QStringLiteral("en"))
        : AreaFixture(pages::testing::bundledAreaStrings())
    {
        capabilities = std::move(caps);
        routes[QStringLiteral("GET /customers")] = [this](const api::ApiRequest &request) {
            const int limit = queryValue(request, QStringLiteral("limit")).toInt();
            const int offset = queryValue(request, QStringLiteral("offset")).toInt();
            // With 700 rows and limit 500, offset 0 answers 500, offset 500 answers 200 and offset
            // 700 answers none, which is what lets an export find its end.
            const int count = std::clamp(available - offset, 0, limit);
            return state::testing::jsonAnswer(customersJson(count, members));
        };
        answer(QStringLiteral("GET /loyalty/settings"),
               R"({"enabled":true,"mode":"points","org_id":"o1","program_name":"Oak",)"
               R"("default_reward_cost":100,"earn_include_tax":false,"earn_on_discounted":false,)"
               R"("earn_piastres_per_point":100,"require_otp":false})");
        start(language);
        // Set on the window before the page exists, as child widgets take their direction from it.
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
    }
    // Call it once for each harness: the window owns its central widget, and a second call would
    // replace the page and delete the first.
    void open()
    {
        page = new CustomersPage(*container, std::make_shared<pages::testing::FakeNavigator>(
                                                 QStringLiteral("/customers")));
        window.setCentralWidget(page);
        window.show();
        settle();
    }
    // The list requests so far, oldest first, in a new vector each time. Copy a request out of it;
    // a reference into the returned vector would dangle.
    [[nodiscard]] std::vector<api::ApiRequest> lists() const
    {
        return sent(QStringLiteral("GET"), QStringLiteral("/customers"));
    }
    // Keys rather than headers, so the same expectation holds in both languages.
    [[nodiscard]] std::vector<QString> columns() const
    {
        std::vector<QString> keys;
        for (const kit::DashColumn *column : page->table()->visibleColumns())
            keys.push_back(column->key);
        return keys;
    }
    [[nodiscard]] bool loadMoreShown() const
    {
        auto *button = page->table()->loadMoreButton();
        return button && !button->isHidden();
    }
};

// The usual reader: may see the list and, through loyalty.read, the balance column, but may not
// add customers.
const QList<QString> kViewer{QStringLiteral("customers.view"), QStringLiteral("loyalty.read")};

TEST(CustomersAccess, FlagsFollowTheCapabilities)
{
    const PeopleAccess none = PeopleAccess::of(state::Authz());
    // Before the rights are known each flag is off, isLoaded included, so the page can tell "not
    // yet" from "not allowed".
    EXPECT_EQ(none, PeopleAccess());

    api::MyAuthz answer;
    answer.capabilities = {QStringLiteral("customers.view"), QStringLiteral("loyalty.read")};
    const PeopleAccess viewer = PeopleAccess::of(state::Authz::from(answer));
    EXPECT_TRUE(viewer.isLoaded);
    EXPECT_TRUE(viewer.canView);
    EXPECT_TRUE(viewer.canReadLoyalty);
    EXPECT_TRUE(viewer.canSeeMembers); // either members capability opens the member detail
    EXPECT_FALSE(viewer.canListLoyaltyMembers);
    EXPECT_FALSE(viewer.canCreate);
    EXPECT_FALSE(viewer.isPlatformOperator);

    const PeopleAccess platform = PeopleAccess::of(state::Authz::fullAccess());
    // The flags are written out by hand. One that is added and granted to full access makes the
    // comparison fail until it is listed here too.
    PeopleAccess all;
    all.isLoaded = all.canView = all.canCreate = all.canEdit = all.canMerge = all.canErase
        = all.canViewAddresses = all.canReadLoyalty = all.canListLoyaltyMembers = all.canSeeMembers
        = all.canAdjustPoints = all.canDeleteMembers = all.isPlatformOperator = all.canReadBookings
        = true;
    EXPECT_EQ(platform, all);
}

TEST(CustomersData, KeysSourcesAndBalances)
{
    struct LimitCase
    {
        int pages;
        qint64 limit;
    };
    // The limit is 50 a page held between 1 and 500: 0 pages gives 0 and -3 gives -150, both
    // raised to 1, while 12 pages gives 600, lowered to 500.
    for (const auto &[pages, limit] : {LimitCase{0, 1}, LimitCase{-3, 1}, LimitCase{1, 50},
                                       LimitCase{2, 100}, LimitCase{12, 500}})
        EXPECT_EQ(customersListKey(QString(), false, std::nullopt, pages).limit, limit) << pages;
    // With the filter off the value is unset and not false; the page then sends no member filter,
    // as the list test below checks.
    EXPECT_EQ(customersListKey(QString(), false, std::nullopt, 1).member, std::nullopt);
    EXPECT_EQ(customersListKey(QString(), true, std::nullopt, 1).member, true);

    // The match is on the exact text, so a known source in capitals is refused, as is no source at
    // all.
    EXPECT_FALSE(isCustomerSource(QStringLiteral("POS")));
    EXPECT_FALSE(isCustomerSource(std::nullopt));
    EXPECT_TRUE(isCustomerSource(QStringLiteral("table_qr")));

    api::LoyaltySettings settings;
    settings.mode = QStringLiteral("visits");
    EXPECT_EQ(selling::loyaltyModeOf(settings), QStringLiteral("visits"));
    // A mode the app does not know reads as points instead of failing.
    settings.mode = QStringLiteral("anything");
    EXPECT_EQ(selling::loyaltyModeOf(settings), QStringLiteral("points"));

    // The two balances differ, 40 points and 7 visits, so the result shows which one the mode
    // picked.
    api::Customer member;
    member.isMember = true;
    member.pointsBalance = 40;
    member.visitsBalance = 7;
    api::Customer unbalanced;
    unbalanced.isMember = true;
    api::Customer guest;
    guest.pointsBalance = 40;
    struct BalanceCase
    {
        api::Customer customer;
        std::optional<QString> mode;
        std::optional<qint64> balance;
    };
    // No mode means no balance, since the unit is unknown. A member with no balance recorded has
    // 0, while a guest has none even with 40 points on the record.
    const std::vector<BalanceCase> cases{{member, QStringLiteral("points"), 40},
                                         {member, QStringLiteral("visits"), 7},
                                         {member, std::nullopt, std::nullopt},
                                         {unbalanced, QStringLiteral("points"), 0},
                                         {guest, QStringLiteral("points"), std::nullopt}};
    for (const auto &[customer, mode, balance] : cases)
        EXPECT_EQ((PersonRow{customer, mode}.balance()), balance);
}

// The parameter is the language code, which also sets the window's direction in the harness.
class CustomersPageTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(CustomersPageTest, ListsWithTheBalanceAndSendsOnlyTheFiltersSet)
{
    Harness harness(kViewer, QString::fromLatin1(GetParam()));
    harness.open();
    ASSERT_FALSE(harness.lists().empty());
    // Kept by value, because lists() returns a temporary and the filters below add more requests.
    const api::ApiRequest first = harness.lists().back();
    EXPECT_FALSE(first.query.contains(QStringLiteral("q")));
    EXPECT_FALSE(first.query.contains(QStringLiteral("member")));
    EXPECT_FALSE(first.query.contains(QStringLiteral("source")));
    EXPECT_EQ(queryValue(first, QStringLiteral("offset")), QStringLiteral("0"));
    EXPECT_EQ(queryValue(first, QStringLiteral("limit")), QStringLiteral("50"));
    EXPECT_EQ(harness.page->table()->shown().size(), 3u);
    EXPECT_EQ(harness.columns(), (std::vector<QString>{"name", "phone", "balance", "source",
                                                       "orders", "spent", "lastVisit"}));
    // The source reads as its name in the language, as the members pane names it.
    const state::Translator t(harness.strings, QString::fromLatin1(GetParam()));
    const auto columns = harness.page->table()->visibleColumns();
    const auto source = std::find_if(columns.begin(), columns.end(), [](const kit::DashColumn *c) {
        return c->key == QStringLiteral("source");
    });
    // Has to come before the iterator is read, as end() cannot be dereferenced.
    ASSERT_NE(source, columns.end());
    EXPECT_EQ((*source)->value(0), customerSourceText(t, QStringLiteral("pos")));
    // Rules out a name that fell back to the raw code, which the comparison above would let
    // through if both sides did so.
    EXPECT_NE((*source)->value(0), QStringLiteral("pos"));

    // The three filters are set without waiting in between, and only the last request is read, so
    // it has to carry all three. The search arrives without its spaces.
    harness.page->setSearch(QStringLiteral("  nour "));
    harness.page->setSource(QStringLiteral("table_qr"));
    harness.page->setOnlyMembers(true);
    settle();
    const api::ApiRequest filtered = harness.lists().back();
    EXPECT_EQ(queryValue(filtered, QStringLiteral("q")), QStringLiteral("nour"));
    EXPECT_EQ(queryValue(filtered, QStringLiteral("source")), QStringLiteral("table_qr"));
    EXPECT_EQ(queryValue(filtered, QStringLiteral("member")), QStringLiteral("true"));
}

TEST_P(CustomersPageTest, WithoutLoyaltyReadThereIsNoBalanceColumn)
{
    Harness harness({QStringLiteral("customers.view")}, QString::fromLatin1(GetParam()));
    harness.open();
    // The unit comes from these settings, so without the right to read them the page does not ask
    // and drops the column.
    EXPECT_EQ(harness.sent(QStringLiteral("GET"), QStringLiteral("/loyalty/settings")).size(), 0u);
    EXPECT_FALSE(harness.page->balanceShown());
    EXPECT_EQ(harness.columns(),
              (std::vector<QString>{"name", "phone", "source", "orders", "spent", "lastVisit"}));
}

TEST_P(CustomersPageTest, WithoutViewTheRestrictedPanelShowsAndNothingIsAsked)
{
    Harness harness({QStringLiteral("loyalty.read")}, QString::fromLatin1(GetParam()));
    harness.open();
    ASSERT_NE(harness.page->restricted(), nullptr);
    EXPECT_TRUE(harness.page->restricted()->isVisible());
    // The table object still exists behind the panel; it is hidden, not left out.
    EXPECT_FALSE(harness.page->table()->isVisible());
    EXPECT_TRUE(harness.lists().empty());
}

// Runs each TEST_P above once for each language; without this line they would not run at all.
INSTANTIATE_TEST_SUITE_P(BothDirections, CustomersPageTest, ::testing::Values("en", "ar"));

TEST(CustomersPage, LoadMoreGrowsByFiftyUntilTheCapAndAFilterStartsAgain)
{
    struct Case
    {
        int available;
        int loads; // presses of load-more after the first answer
        qint64 limit;
        bool more;
    };
    // A full answer below the cap offers more; a short one or the cap does not.
    for (const auto &[available, loads, limit, more] :
         {Case{50, 0, 50, true}, Case{49, 0, 50, false}, Case{100, 1, 100, true},
          Case{99, 1, 100, false}, Case{600, 9, 500, false}}) {
        Harness harness(kViewer);
        harness.available = available;
        harness.open();
        // Each load raises the limit by 50: one load reaches 100, and nine loads take 50 to 500,
        // where the button goes away though 600 rows exist.
        for (int i = 0; i < loads; ++i) {
            harness.page->loadMore();
            settle();
        }
        EXPECT_EQ(queryValue(harness.lists().back(), QStringLiteral("limit")).toLongLong(), limit)
            << available << " " << loads;
        EXPECT_EQ(harness.loadMoreShown(), more) << available << " " << loads;
    }

    Harness harness(kViewer);
    harness.available = 120;
    harness.open();
    harness.page->loadMore();
    settle();
    // Two pages have to be loaded first, or the return to one page checked below would prove
    // nothing.
    ASSERT_EQ(harness.page->table()->shown().size(), 100u);
    // The rows on screen stay while the new search loads.
    harness.routes[QStringLiteral("GET /customers")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        // Each list request now fails, so no answer to the new search can arrive and change the
        // page.
        throw api::ApiException(0, std::nullopt, QString());
    };
    harness.page->setSearch(QStringLiteral("sa"));
    // Checked without settle(): the count goes back to one page, and the limit from 100 to 50, as
    // soon as the search is set and not when its answer comes.
    EXPECT_EQ(harness.page->pages(), 1);
    EXPECT_EQ(harness.page->key().limit, 50);
}

TEST(CustomersPage, EmptyStateNamesTheFilter)
{
    Harness harness(kViewer);
    harness.available = 0;
    harness.open();
    auto *empty = harness.page->findChild<QWidget *>(QStringLiteral("customers-empty"));
    ASSERT_NE(empty, nullptr);
    // Looks the panel up again on each call, because the page may build a new one when the filter
    // changes. It reads the text property of each child widget, so labels of other classes count
    // as well.
    const auto texts = [&] {
        QStringList out;
        for (auto *label : harness.page->findChild<QWidget *>(QStringLiteral("customers-empty"))
                               ->findChildren<QWidget *>())
            out << label->property("text").toString();
        return out.join(QLatin1Char('|'));
    };
    EXPECT_TRUE(texts().contains(QStringLiteral("No customers yet"))) << texts().toStdString();
    // The list was already empty, so the filter is the only thing that changes the message.
    harness.page->setOnlyMembers(true);
    settle();
    EXPECT_TRUE(texts().contains(QStringLiteral("No matching customers"))) << texts().toStdString();
}

// A row tap opens that customer's sheet. The page kept the tapped row's own id while it
// rebuilt its rows, which crashed the app on the first tap.
TEST(CustomersPage, ARowTapOpensThatCustomersSheet)
{
    Harness harness(kViewer);
    harness.open();
    ASSERT_NE(harness.page->shownRow(1), nullptr);
    // The id is copied out before the tap, since the row it sits in may be gone once the page
    // rebuilds its rows.
    const QString id = harness.page->shownRow(1)->customer.id;
    harness.page->table()->grid()->activateRow(1);
    settle();
    EXPECT_EQ(harness.page->openId(), std::optional<QString>(id));
}

TEST(CustomersPage, ExportReadsEveryPageThroughTheExportClientAndEnds)
{
    Harness harness(kViewer);
    // 700 is not a multiple of 500, so the export has to go through a full page, a short one and
    // an empty one.
    harness.available = 700;
    harness.open();
    harness.page->setSearch(QStringLiteral("a"));
    settle();
    const std::size_t before = harness.lists().size();
    harness.page->exporter()->run();
    settle(200);
    const std::vector<api::ApiRequest> all = harness.lists();
    // Leaves out the requests the page made for itself, so what remains is the export's own.
    const std::vector<api::ApiRequest> reads(all.begin() + std::ptrdiff_t(before), all.end());
    ASSERT_EQ(reads.size(), 3u); // 500, 200, then the empty page that ends it
    // The offset moves on by the rows received and not by the limit: after 500 and then 200 rows
    // it is 700, not 1000.
    const QStringList offsets{QStringLiteral("0"), QStringLiteral("500"), QStringLiteral("700")};
    for (std::size_t i = 0; i < reads.size(); ++i) {
        EXPECT_EQ(reads[i].headers.value(state::kExportHeaderName), state::kExportHeaderValue);
        // The export asks for 500 at a time, whatever page size the screen has reached.
        EXPECT_EQ(queryValue(reads[i], QStringLiteral("limit")), QStringLiteral("500"));
        EXPECT_EQ(queryValue(reads[i], QStringLiteral("q")), QStringLiteral("a"));
        EXPECT_EQ(queryValue(reads[i], QStringLiteral("offset")), offsets[qsizetype(i)]);
    }
    // However the workbook ends, the button is free again.
    EXPECT_TRUE(harness.page->exportButton()->isEnabled());
}

// The list scrolls with the page inside the frame, under the page's heading: the table never
// scrolls on its own, so no bar of its own narrows it, and in a 1280 window (a 1024 page beside the
// sidebar) every column shows whole in both languages.
TEST(CustomersPage, TheListScrollsWithThePageAndShowsEveryColumn)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        Harness harness(kViewer, language);
        harness.available = 50;
        // With each row a member, each name cell has a pill to fit as well, which asks the most of
        // the name column.
        harness.members = 50;
        harness.open();
        harness.window.resize(1024, 800);
        settle();
        auto *scaffold = harness.page->findChild<kit::DashPageScaffold *>();
        ASSERT_NE(scaffold, nullptr);
        EXPECT_EQ(scaffold->header()->titleLabel()->text(),
                  harness.container->read(state::tProvider)(QStringLiteral("customers.title")));
        kit::DashTableGrid *grid = harness.page->table()->grid();
        EXPECT_FALSE(grid->verticalScrollBar()->isVisible());
        // No sideways scrolling either: the columns fit the width they were given.
        EXPECT_FALSE(grid->widths().scrolls);
        // Shows that the 50 rows are taller than the view, so the missing bar on the grid is not
        // merely a list that fits.
        EXPECT_GT(scaffold->scrollArea()->verticalScrollBar()->maximum(), 0);
    }
}

// The rows are painted, not built: a member's pill follows the name on the reading side, and a
// row without a membership has none.
TEST(CustomersPage, RowsArePaintedWithAMembersPillAfterTheName)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        Harness harness(kViewer, language);
        harness.available = 3;
        harness.members = 1;
        harness.open();
        kit::DashTableGrid *grid = harness.page->table()->grid();
        ASSERT_EQ(grid->shownColumns().front()->key, QStringLiteral("name"));
        EXPECT_EQ(grid->cellWidgetCount(), 0);
        // Column positions are used below as pixel positions in this image, which holds while one
        // logical unit is one pixel.
        const QImage image = grid->viewport()->grab().toImage();
        const design::VeltoColors &colors = design::VeltoColors::of(grid);
        const QColor soft = design::DashToneColors::soft(design::DashTone::Accent, colors);
        const bool rtl = language == QStringLiteral("ar");
        const QRectF logical = grid->columnRect(0);
        // The column rectangle counts from the reading start, so in Arabic it is mirrored: in an
        // image 1000 wide, a right edge of 300 becomes a left edge of 700.
        const double left = rtl ? image.width() - logical.right() : logical.left();
        // The pill's filled pixels and the name's dark ink in a row's name column.
        const auto scan = [&](int position) {
            struct Found
            {
                int fill = 0;
                // The starting values lie outside any image, so the first match replaces them, and
                // a right edge still at -1 means nothing was found.
                int fillLeft = INT_MAX;
                int fillRight = -1;
                int inkLeft = INT_MAX;
                int inkRight = -1;
            } found;
            // Rows lie one pitch apart but are scanned for their own height only, so row 1 starts
            // at the header plus one pitch.
            const int top
                = kit::DashTableGrid::kHeaderHeight + position * kit::DashTableGrid::kRowPitch;
            for (int y = top; y < top + kit::DashTableGrid::kRowHeight; ++y)
                for (int x = int(left); x < int(left + logical.width()); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    // An exact match counts the flat fill alone; the blended pixels at the pill's
                    // rounded edges are left out.
                    if (pixel == soft) {
                        ++found.fill;
                        found.fillLeft = std::min(found.fillLeft, x);
                        found.fillRight = std::max(found.fillRight, x);
                    } else if (qGray(pixel.rgb()) < 90) {
                        found.inkLeft = std::min(found.inkLeft, x);
                        found.inkRight = std::max(found.inkRight, x);
                    }
                }
            return found;
        };
        const auto member = scan(0);
        const auto plain = scan(1);
        EXPECT_GT(member.fill, 100);
        EXPECT_EQ(plain.fill, 0);
        // Shows that the plain row was painted, so its lack of a pill is not just an empty
        // picture.
        ASSERT_GE(plain.inkRight, 0);
        // The name comes first in the reading direction, then the pill, both inside the column.
        if (rtl)
            EXPECT_GT(member.inkRight, member.fillRight);
        else
            EXPECT_LT(member.inkLeft, member.fillLeft);
        EXPECT_GE(member.fillLeft, int(left));
        EXPECT_LE(member.fillRight, int(left + logical.width()));
    }
}

// On a phone the search box spans the filter row; the row had taken the box's width as its
// least, so once the page grew narrower (a scroll bar showing, a window made smaller) the box
// kept its old width and the whole page scrolled sideways.
TEST(CustomersPage, APhonesSearchNarrowsWithThePage)
{
    Harness harness(kViewer, QStringLiteral("en"));
    harness.available = 50;
    harness.open();
    // Two steps are needed: the box first takes its width at 700, and only then can the step to
    // 620 show whether it gives that width back.
    harness.window.resize(700, 800);
    settle();
    harness.window.resize(620, 800);
    settle();
    auto *scaffold = harness.page->findChild<kit::DashPageScaffold *>();
    ASSERT_NE(scaffold, nullptr);
    EXPECT_EQ(scaffold->scrollArea()->horizontalScrollBar()->maximum(), 0);
    auto *search = harness.page->findChild<QWidget *>(QStringLiteral("customers-search"));
    ASSERT_NE(search, nullptr);
    // The box's right edge in the scroll area's own coordinates, so it can be compared with the
    // visible width.
    const int right
        = search->mapTo(scaffold->scrollArea()->viewport(), QPoint(search->width(), 0)).x();
    EXPECT_LE(right, scaffold->scrollArea()->viewport()->width());
    EXPECT_GT(search->width(), 400); // still the whole row
}

// The list behind a sheet stays where it was, and a press of "Load more" keeps the focus on it.
// Each apply rebuilt the table's body, hiding the focused grid, and the page's scroll followed
// the focus to "Load more" at the end; the button dropped its focus as its load ended, so the
// next Tab started again at Export, at the page's top.
TEST(CustomersPage, OpeningASheetKeepsTheListsScrollAndFocus)
{
    Harness harness(kViewer);
    harness.available = 120;
    harness.open();
    auto *scaffold = harness.page->findChild<kit::DashPageScaffold *>();
    ASSERT_NE(scaffold, nullptr);
    QScrollBar *bar = scaffold->scrollArea()->verticalScrollBar();
    // Without room to scroll, the position checked below would be 0 whatever happened.
    ASSERT_GT(bar->maximum(), 0);
    kit::DashButton *more = harness.page->table()->loadMoreButton();

    harness.page->table()->grid()->setFocus();
    // Comes after the focus is set, so that a scroll caused by taking the focus is undone before
    // the sheet opens.
    bar->setValue(0);
    settle();
    harness.page->table()->grid()->activateRow(1);
    settle();
    ASSERT_TRUE(harness.page->openId());
    EXPECT_EQ(bar->value(), 0);
    EXPECT_NE(QApplication::focusWidget(), more);
}

TEST(CustomersPage, LoadingMoreKeepsTheScrollAndTheFocus)
{
    Harness harness(kViewer);
    harness.available = 120;
    harness.open();
    QScrollBar *bar
        = harness.page->findChild<kit::DashPageScaffold *>()->scrollArea()->verticalScrollBar();
    // The same button is looked at before, during and after the load, so the table has to keep it
    // and not build another.
    kit::DashButton *more = harness.page->table()->loadMoreButton();
    bar->setValue(bar->maximum());
    // Kept now, because the bar's maximum grows when 50 more rows arrive; the view has to stay
    // here and not follow the new end.
    const int end = bar->value();
    more->setFocus();
    ASSERT_TRUE(more->hasFocus());
    more->activate();
    EXPECT_TRUE(more->hasFocus()); // loading, it takes no press but keeps its place
    settle();
    // Proves the load has ended, so the focus and scroll checks after it speak of the finished
    // list.
    ASSERT_EQ(harness.page->table()->shown().size(), 100u);
    EXPECT_TRUE(more->hasFocus());
    EXPECT_EQ(bar->value(), end);
}

// A double-click on the dialog's "Add customer": the first press saves and opens the new
// customer's sheet, still sliding in, and the second landed beside it and closed it again.
TEST(CustomersPage, ADoubleClickedAddLeavesTheNewCustomersSheetOpen)
{
    Harness harness({QStringLiteral("customers.view"), QStringLiteral("customers.create")});
    // The id in this answer is the one the page has to open; the dialog itself never knows it
    // beforehand.
    harness.answer(QStringLiteral("POST /customers"),
                   R"({"customer":{"id":"c77","name":"Mona","orders_count":0,"total_spent":0,
                       "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"},
                       "merged_from":[],"recent_orders":[]})");
    harness.open();
    harness.page->add();
    settle();
    auto *dialog = harness.window.findChild<CustomerDialog *>(QStringLiteral("customer-dialog"));
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->nameField()->input()->editor(), QStringLiteral("Mona"));
    dialog->submit();
    settle();
    // The sheet has to be open before the second click, or the check at the end could not tell
    // "stayed open" from "opened late".
    ASSERT_EQ(harness.page->openId(), std::optional<QString>(QStringLiteral("c77")));
    // value(0) gives null for an empty list, which the next line catches.
    auto *entry = harness.window.findChildren<kit::DashOverlayEntry *>().value(0);
    ASSERT_NE(entry, nullptr);
    const QPointF outside(4, 4);
    // Qt sends the second press of a double-click as this event type and not as another press, so
    // a plain press would not test the same path. It goes straight to the overlay, at a point near
    // its corner and beside the sheet.
    QMouseEvent second(QEvent::MouseButtonDblClick, outside, entry->mapToGlobal(outside),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(entry, &second);
    // Gives a wrongly started close the time to finish, so that it would show in the last check.
    settle();
    EXPECT_EQ(harness.page->openId(), std::optional<QString>(QStringLiteral("c77")));
}

} // namespace
} // namespace velto::customers
