// The kitchen stations and routing pages against a recording service: the stations with their
// printers and default, the routing mode sent as null for "auto", a category's route put or
// deleted, a route to an inactive station shown as no choice, and the states without a branch or
// an active station.
#include "pages/list_export.h"
#include "settings/kitchen_routing_page.h"
#include "settings/kitchen_stations_page.h"
#include "settings/station_dialog.h"

#include "pages/testing/area_fixture.h"

#include "design/hold_hint.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/table.h"
#include "kit/table_pieces.h"
#include "pages/form_view.h"
#include "pages/testing/held.h"
#include "state/exports/exporter.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTest>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

#include <map>

namespace velto::settings {
namespace {

using pages::testing::bodyOf;
using pages::testing::queryValue;
using pages::testing::settle;

// The two stations differ in whatever the pages branch on: s1 is active, the default and has a
// printer, while s2 is inactive, not the default and has null printer fields. Some tests rename a
// station by searching this text for "name":"Bar" or "name":"Pastry" exactly as written. A space
// after that colon would make find() return npos, and replace() would then throw
// std::out_of_range.
const std::string kStationsAnswer = R"([
 {"id":"s1","org_id":"o1","branch_id":"b1","name":"Bar","name_translations":{},"sort_order":0,
  "printer_brand":"epson","printer_ip":"192.168.1.60","printer_port":9100,"is_default":true,
  "is_active":true,"created_at":"2026-03-02T08:00:00Z","updated_at":"2026-03-02T08:00:00Z"},
 {"id":"s2","org_id":"o1","branch_id":"b1","name":"Pastry","name_translations":{},"sort_order":1,
  "printer_brand":null,"printer_ip":null,"printer_port":null,"is_default":false,
  "is_active":false,"created_at":"2026-03-02T08:00:00Z","updated_at":"2026-03-02T08:00:00Z"}])";

// One category for each routing state, in display_order 0, 1, 2, which is also the order the
// export test expects its rows in. The first alone has an Arabic name; the other two have empty
// translations.
const std::string kCategoriesAnswer = R"([
 {"id":"c1","org_id":"o1","name":"Hot Coffee","name_translations":{"ar":"قهوة ساخنة"},
  "display_order":0,"is_active":true,"created_at":"2026-03-02T08:00:00Z",
  "updated_at":"2026-03-02T08:00:00Z"},
 {"id":"c2","org_id":"o1","name":"Bakery","name_translations":{},"display_order":1,
  "is_active":true,"created_at":"2026-03-02T08:00:00Z","updated_at":"2026-03-02T08:00:00Z"},
 {"id":"c3","org_id":"o1","name":"Juice","name_translations":{},"display_order":2,
  "is_active":true,"created_at":"2026-03-02T08:00:00Z","updated_at":"2026-03-02T08:00:00Z"}])";

// Hot coffee to the bar, bakery to the inactive pastry station, juice nowhere.
const std::string kRoutesAnswer = R"({"categories":[{"category_id":"c1","station_id":"s1"},
 {"category_id":"c2","station_id":"s2"}],"items":[]})";

// Keeps what each workbook was asked to hold.
struct KeptWorkbooks : state::ExportGateway
{
    // Keeps the spec so that a test can read the rows the page asked for, since the returned bytes
    // say nothing about them. The spec is moved into the list, so it must not be read again before
    // co_return.
    QCoro::Task<QByteArray> buildXlsx(boost::json::object spec) override
    {
        specs.push_back(std::move(spec));
        co_return QByteArray("PK-kitchen");
    }
    // Reading a workbook gives no sheets; the pages under test write exports and import nothing
    // here.
    QCoro::Task<QList<state::SheetData>> readXlsx(QByteArray) override { co_return {}; }
    std::vector<boost::json::object> specs;
};

// Joins the fixture's fake service and container with one window holding the page under test. The
// container comes from the base while the window is a member, so at the end the window and its
// page are destroyed first, with the container still alive. A test sets its answers, scope and
// address on the harness and then calls open().
struct KitchenHarness : pages::testing::AreaFixture
{
    // Held here as well as handed to the container, so a test can look at the kept specs after the
    // page has run an export.
    std::shared_ptr<KeptWorkbooks> workbooks = std::make_shared<KeptWorkbooks>();
    std::shared_ptr<state::testing::MemoryFileGateway> files
        = std::make_shared<state::testing::MemoryFileGateway>();
    QMainWindow window;
    std::shared_ptr<pages::testing::FakeNavigator> navigator
        = std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/settings/kitchen"));

    // Registers an answer for the reads and writes of both pages. They are set before open(), so a
    // test can replace one by calling answer() again with the same key, as the tests with an empty
    // station list do.
    KitchenHarness()
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("settings")))
    {
        answer(QStringLiteral("GET /kitchen/stations"), kStationsAnswer);
        answer(QStringLiteral("GET /kitchen/routes"), kRoutesAnswer);
        // A null mode with an effective "kds" means nothing is stored and the service has settled
        // on kds itself. The page has to show both facts: "auto" in the select and the effective
        // mode next to it.
        answer(QStringLiteral("GET /kitchen/routing-mode"), R"({"mode":null,"effective":"kds"})");
        // The answer is "till" whatever was sent, so a test of the mode must look at the request
        // body and not at what the page shows afterwards.
        answer(QStringLiteral("PUT /kitchen/routing-mode"),
               R"({"mode":"till","effective":"till"})");
        answer(QStringLiteral("GET /categories"), kCategoriesAnswer);
        // An empty catalogue: the routing tests here concern categories, so no item is listed.
        answer(QStringLiteral("GET /costing/catalog"),
               R"({"data":[],"page":1,"per_page":500,"total":0,"total_pages":0})");
        // Both route writes answer 204 with an empty body. They carry no routes back, so the new
        // state has to come from another GET of /kitchen/routes, which
        // ACategoryRouteIsPutOrDeleted counts.
        routes[QStringLiteral("PUT /kitchen/routes/category")]
            = [](const api::ApiRequest &) { return state::testing::jsonAnswer("", 204); };
        routes[QStringLiteral("DELETE /kitchen/routes/category")]
            = [](const api::ApiRequest &) { return state::testing::jsonAnswer("", 204); };
    }
    // Starts the container in the given language, builds the page in the window and waits for its
    // first answers, so widgets can be looked up as soon as it returns. Answers, scope and the
    // navigator's address must be set before the call, because the first build reads them. The
    // returned page belongs to the window and must not be deleted by the test.
    template<typename Page> Page *open(const QString &language = QStringLiteral("en"))
    {
        start(language, {state::exportGatewayProvider.overrideWithValue(
                             std::shared_ptr<state::ExportGateway>(workbooks)),
                         state::fileGatewayProvider.overrideWithValue(
                             std::shared_ptr<state::FileGateway>(files))});
        // Has to follow start(), since the container with its overrides is what gets attached, and
        // come before the page is built, since the page is created as a child of this window and
        // reads its providers through it.
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 900);
        Page *page = nullptr;
        // The two constructors differ: the stations page takes the navigator because its dialog is
        // opened by the address, the routing page does not. Another page type would fall into the
        // else branch and fail to compile, as a KitchenRoutingPage pointer does not convert to it.
        if constexpr (std::is_same_v<Page, KitchenStationsPage>)
            page = new KitchenStationsPage(navigator, &window);
        else
            page = new KitchenRoutingPage(&window);
        // The main window takes ownership of its central widget, so the page lives as long as the
        // harness.
        window.setCentralWidget(page);
        window.show();
        settle();
        return page;
    }
    // Searches the window's whole tree by type and object name and gives null when nothing
    // matches, so a test can check for absence with it. Object names do not change with the
    // language, which lets the same checks run in English and Arabic.
    template<typename T> [[nodiscard]] T *find(const QString &name) const
    {
        return window.findChild<T *>(name);
    }
};

TEST(KitchenPagesTest, StationsShowTheirPrinterDefaultAndMode)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        KitchenHarness h;
        auto *page = h.open<KitchenStationsPage>(QString::fromLatin1(language));
        ASSERT_TRUE(page->list());
        // The inactive station is listed here too; it is the routing page that leaves it out of
        // its choices.
        ASSERT_EQ(page->list()->rows().size(), 2u);
        // The mark's object name ends in the station's id, so its absence for s2 can be checked on
        // its own.
        EXPECT_TRUE(h.find<QWidget>(QStringLiteral("kitchen-default-s1")));
        EXPECT_FALSE(h.find<QWidget>(QStringLiteral("kitchen-default-s2")));
        auto *mode = h.find<kit::DashSelect>(QStringLiteral("kitchen-mode"));
        ASSERT_TRUE(mode);
        // No stored mode reads as automatic; the service's own choice stands beside it.
        EXPECT_EQ(mode->value().toString(), QStringLiteral("auto"));
        EXPECT_TRUE(h.find<QWidget>(QStringLiteral("kitchen-effective")));
    }
}

// The printer column shows the brand after its icon and the address in figures, a station without
// one a muted dash, and is searched by the brand alone; the status is a pill in its tone.
TEST(KitchenPagesTest, StationCellsShowThePrinterAndStatusInTheirLooks)
{
    using Piece = kit::DashCellPiece;
    KitchenHarness h;
    auto *page = h.open<KitchenStationsPage>();
    ASSERT_TRUE(page->list());
    kit::DashDataTable *table = page->list()->table();
    std::map<QString, const kit::DashColumn *> columns;
    // Keyed by column key, so the checks do not depend on column order. Looking up a missing key
    // with [] inserts a null pointer, which is why the assertions below test the pointer before
    // its pieces are used.
    for (const kit::DashColumn *column : table->visibleColumns())
        columns[column->key] = column;
    ASSERT_TRUE(columns[QStringLiteral("printer_brand")]
                && columns[QStringLiteral("printer_brand")]->pieces);
    ASSERT_TRUE(columns[QStringLiteral("is_active")]
                && columns[QStringLiteral("is_active")]->pieces);
    ASSERT_EQ(table->shown().size(), 2u);
    // shown() gives row numbers, and these are what a column's pieces() takes. Bar comes first by
    // its sort_order of 0, Pastry second with 1.
    const int bar = table->shown()[0];
    const int pastry = table->shown()[1];
    const kit::DashCellPieces barPrinter = columns[QStringLiteral("printer_brand")]->pieces(bar);
    ASSERT_TRUE(barPrinter.lead);
    EXPECT_EQ(barPrinter.lead->text, QStringLiteral("printer"));
    // The brand is the first piece and the address the third. The stored "epson" is shown as
    // "Epson", and the address is in the monospaced look so its figures line up.
    ASSERT_EQ(barPrinter.pieces.size(), 3u);
    EXPECT_EQ(barPrinter.pieces[0].text, QStringLiteral("Epson"));
    EXPECT_EQ(barPrinter.pieces[2].look, Piece::Look::Mono);
    EXPECT_TRUE(barPrinter.pieces[2].text.contains(QStringLiteral("192.168.1.60")));
    // A null brand gives no icon and a single quiet piece, so the cell is not left empty.
    const kit::DashCellPieces none = columns[QStringLiteral("printer_brand")]->pieces(pastry);
    EXPECT_FALSE(none.lead);
    ASSERT_EQ(none.pieces.size(), 1u);
    EXPECT_EQ(none.pieces[0].look, Piece::Look::Quiet);
    const kit::DashCellPieces active = columns[QStringLiteral("is_active")]->pieces(bar);
    const kit::DashCellPieces inactive = columns[QStringLiteral("is_active")]->pieces(pastry);
    ASSERT_EQ(active.pieces.size(), 1u);
    ASSERT_EQ(inactive.pieces.size(), 1u);
    EXPECT_EQ(active.pieces[0].kind, Piece::Kind::Pill);
    EXPECT_EQ(active.pieces[0].tone, design::DashTone::Success);
    EXPECT_EQ(inactive.pieces[0].tone, design::DashTone::Neutral);

    table->setQuery(QStringLiteral("epson"));
    settle();
    EXPECT_EQ(table->processed().size(), 1u);
    table->setQuery(QStringLiteral("192.168"));
    settle();
    EXPECT_EQ(table->processed().size(), 0u);
}

// The routing mode's words stand beside the select on a wide page and above it on a narrow one;
// a branch without stations offers a new one from its empty state.
TEST(KitchenPagesTest, TheModeBarStacksWhenNarrowAndTheEmptyStateOffersANewStation)
{
    KitchenHarness h;
    // Replaces the harness's two stations, and must come before open() so that the page's first
    // read already finds none.
    h.answer(QStringLiteral("GET /kitchen/stations"), "[]");
    (void)h.open<KitchenStationsPage>();
    auto *bar = h.find<QWidget>(QStringLiteral("kitchen-mode-bar"));
    auto *mode = h.find<kit::DashSelect>(QStringLiteral("kitchen-mode"));
    auto *heading = h.find<QWidget>(QStringLiteral("kitchen-mode-heading"));
    ASSERT_TRUE(bar && mode && heading);
    // Both tops are measured in the bar's own coordinates, since the select and the heading need
    // not share a parent. Side by side, the select starts above the heading's bottom edge;
    // stacked, it starts at that edge or below it.
    const auto top = [bar](QWidget *widget) { return widget->mapTo(bar, QPoint()).y(); };
    EXPECT_LT(top(mode), top(heading) + heading->height());
    // The same page is narrowed after it was laid out wide, so this checks that the bar rearranges
    // on a resize and not just when first built.
    h.window.resize(560, 900);
    settle();
    EXPECT_GE(top(mode), top(heading) + heading->height());

    auto *add = h.find<kit::DashButton>(QStringLiteral("kitchen-empty-new-station"));
    ASSERT_TRUE(add);
    QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
    settle();
    // The button changes the address and nothing more is checked here; the dialog tests start from
    // the same "edit" value and show that it opens the station dialog.
    EXPECT_EQ(h.navigator->current.queryValue(QStringLiteral("edit")), QStringLiteral("new"));
}

// Deleting the default station while another stood was taken, leaving the categories it took
// routed nowhere ("their items go to the default section, —."). Its delete is not offered then
// (on hold it says why) and nothing is sent; another station, or a default alone, asks as before.
TEST(KitchenPagesTest, TheDefaultStationIsNotDeletedWhileAnotherStands)
{
    // One case: the service's stations, the id of the one to delete, and whether a confirmation
    // should appear.
    struct Row
    {
        const char *name;
        std::string stations;
        const char *deleted;
        bool asks;
    };
    // The same default station s1 with no other beside it. Deleting it leaves no station whose
    // tickets would lose their default, so it may be asked for.
    const std::string alone = R"([{"id":"s1","org_id":"o1","branch_id":"b1","name":"Bar",
        "name_translations":{},"sort_order":0,"printer_brand":null,"printer_ip":null,
        "printer_port":null,"is_default":true,"is_active":true,
        "created_at":"2026-03-02T08:00:00Z","updated_at":"2026-03-02T08:00:00Z"}])";
    const Row rows[] = {
        {"the default beside another", kStationsAnswer, "s1", false},
        {"another station", kStationsAnswer, "s2", true},
        {"the default alone", alone, "s1", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        KitchenHarness h;
        h.answer(QStringLiteral("GET /kitchen/stations"), row.stations);
        auto *page = h.open<KitchenStationsPage>();
        ASSERT_TRUE(page->list());
        // remove() takes the whole station and not its id, so the listed row is looked up first. A
        // missing id leaves the pointer null and stops the test before it is used.
        const api::KitchenStation *station = nullptr;
        for (const api::KitchenStation &listed : page->list()->rows())
            if (listed.id == QLatin1String(row.deleted))
                station = &listed;
        ASSERT_TRUE(station);
        auto *trash = h.find<kit::DashIconButton>(QStringLiteral("kitchen-delete-")
                                                  + QLatin1String(row.deleted));
        ASSERT_TRUE(trash);
        // The button is still there when deletion is refused, just not active, because holding it
        // is how the user learns the reason.
        EXPECT_EQ(trash->isActive(), row.asks);
        EXPECT_EQ(design::VeltoHoldHint::textOf(trash),
                  row.asks ? QStringLiteral("Delete")
                           : QStringLiteral(
                               "Bar is the branch's default station: tickets with no route go "
                               "to it. Make another station the default, then delete this one."));
        // Calls the page directly, past the inactive button, so the refusal is proved in remove()
        // itself as well as in the look of the button.
        page->remove(*station);
        settle();
        // A null name matches any object name, so the dialog is found by its type alone.
        EXPECT_EQ(h.find<kit::DashConfirmDialog>({}) != nullptr, row.asks);
        // Holds for the cases that ask as well: the confirmation is opened but not accepted, so no
        // DELETE may have gone out yet.
        EXPECT_TRUE(h.sent(QStringLiteral("DELETE"),
                           QStringLiteral("/kitchen/stations/") + QLatin1String(row.deleted))
                        .empty());
    }
}

// A long station name was cut short without a sign: it takes the room it needs beside the
// sidebar, and a name longer than any room ends in an ellipsis with its whole text as the hint.
TEST(KitchenPagesTest, LongStationNamesShowWholeOrElidedWithTheirWholeText)
{
    // The first name should be shown whole at the width set below; the second is longer than the
    // column can be at that width.
    const QString fits = QStringLiteral("Pastry and cold desserts counter");
    const QString endless = QStringLiteral("The upstairs pastry, cold desserts and breakfast "
                                           "counter by the garden window, second floor");
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        KitchenHarness h;
        // Works on a copy, putting the fitting name on Bar and the endless one on Pastry. The rest
        // of the stations stays as in the shared answer.
        std::string stations = kStationsAnswer;
        for (const auto &[from, to] : {std::pair{std::string(R"("name":"Bar")"), fits},
                                       std::pair{std::string(R"("name":"Pastry")"), endless}})
            stations.replace(stations.find(from), from.size(),
                             R"("name":")" + to.toStdString() + R"(")");
        h.answer(QStringLiteral("GET /kitchen/stations"), stations);
        h.open<KitchenStationsPage>(QString::fromLatin1(language));
        // The page's width beside the app's sidebar at 1280.
        h.window.resize(994, 900);
        settle();
        // Keyed by text, which works because a label's text() stays the full name even when it is
        // drawn short. Hidden labels are skipped so that the two found are the ones on screen.
        std::map<QString, QLabel *> labels;
        for (QLabel *label :
             h.window.findChildren<QLabel *>(QStringLiteral("kitchen-station-name")))
            if (label->isVisible())
                labels[label->text()] = label;
        ASSERT_EQ(labels.size(), 2u);
        QLabel *whole = labels.at(fits);
        EXPECT_GE(whole->width(), whole->fontMetrics().horizontalAdvance(fits));
        QLabel *cut = labels.at(endless);
        // Stops the test if the long name happens to fit: without a real cut, the check of its
        // hint would prove nothing.
        ASSERT_LT(cut->width(), cut->fontMetrics().horizontalAdvance(endless));
        // Painted, the cut name shows its ellipsis and offers its whole text.
        (void)cut->grab();
        EXPECT_EQ(design::VeltoHoldHint::textOf(cut), endless);
        EXPECT_TRUE(design::VeltoHoldHint::textOf(whole).isEmpty());
    }
}

TEST(KitchenPagesTest, AutomaticIsSentAsANullMode)
{
    // The two choices are made without settling in between, so this also checks that the second
    // neither replaces nor overtakes the first: two requests go out, null and then "till".
    KitchenHarness h;
    auto *page = h.open<KitchenStationsPage>();
    page->chooseMode(QStringLiteral("auto"));
    page->chooseMode(QStringLiteral("till"));
    settle();
    const auto sent = h.sent(QStringLiteral("PUT"), QStringLiteral("/kitchen/routing-mode"));
    ASSERT_EQ(sent.size(), 2u);
    const boost::json::value cleared = boost::json::parse(bodyOf(sent[0]));
    // The key is looked for before its value, because {"mode":null} and {} are different requests:
    // the first clears the stored mode, the second does not name it.
    ASSERT_TRUE(cleared.as_object().contains("mode"));
    EXPECT_TRUE(cleared.at("mode").is_null());
    EXPECT_EQ(boost::json::parse(bodyOf(sent[1])).at("mode"), "till");
}

TEST(KitchenPagesTest, WithoutABranchOnlyThePickerStateShows)
{
    KitchenHarness h;
    // Cleared before open(), so the page has no branch from its first build on.
    h.scope.branchId.reset();
    (void)h.open<KitchenStationsPage>();
    EXPECT_TRUE(h.find<QWidget>(QStringLiteral("kitchen-pick-branch")));
    EXPECT_FALSE(h.find<QWidget>(QStringLiteral("kitchen-mode-bar")));
    // The station list is read per branch, so without one the request must not be made, not merely
    // have its answer ignored.
    EXPECT_EQ(h.transport->count(QStringLiteral("GET"), QStringLiteral("/kitchen/stations")), 0);
}

TEST(KitchenPagesTest, ACategoryRouteIsPutOrDeleted)
{
    KitchenHarness h;
    auto *page = h.open<KitchenRoutingPage>();
    // The three selects cover an active route, a route to the inactive station and no route at
    // all.
    auto *hot = h.find<kit::DashSelect>(QStringLiteral("routing-category-select-c1"));
    auto *bakery = h.find<kit::DashSelect>(QStringLiteral("routing-category-select-c2"));
    auto *juice = h.find<kit::DashSelect>(QStringLiteral("routing-category-select-c3"));
    ASSERT_TRUE(hot && bakery && juice);
    EXPECT_EQ(hot->value().toString(), QStringLiteral("s1"));
    // A route to an inactive station is no choice of the select, and the station is not offered.
    EXPECT_FALSE(bakery->value().isValid() && !bakery->value().toString().isEmpty());
    // It shows blank, not the kit's prompt.
    EXPECT_TRUE(bakery->trigger()->text().trimmed().isEmpty())
        << bakery->trigger()->text().toStdString();
    // "__none__" is the select's own value for a category without a route. It differs from the
    // bakery's empty value, where a route is stored but names a station that cannot be chosen.
    EXPECT_EQ(juice->value().toString(), QStringLiteral("__none__"));
    // Two options: "__none__" and the active s1. The inactive s2 is left out.
    EXPECT_EQ(hot->options().size(), 2u);

    // Choosing "__none__" removes the stored route, so it must become a DELETE and not a PUT with
    // that word as the station. Choosing a station puts the route, whether or not one was stored
    // before.
    page->chooseCategory(QStringLiteral("c1"), QStringLiteral("__none__"));
    page->chooseCategory(QStringLiteral("c3"), QStringLiteral("s1"));
    settle();
    const auto deleted
        = h.sent(QStringLiteral("DELETE"), QStringLiteral("/kitchen/routes/category"));
    ASSERT_EQ(deleted.size(), 1u);
    // The DELETE names its branch and category in the query, while the PUT below carries them in
    // its body.
    EXPECT_EQ(queryValue(deleted[0], QStringLiteral("branch_id")), QStringLiteral("b1"));
    EXPECT_EQ(queryValue(deleted[0], QStringLiteral("category_id")), QStringLiteral("c1"));
    const auto put = h.sent(QStringLiteral("PUT"), QStringLiteral("/kitchen/routes/category"));
    ASSERT_EQ(put.size(), 1u);
    // Both sides are parsed, so the order of the keys does not matter, but an extra or missing key
    // fails.
    EXPECT_EQ(boost::json::parse(bodyOf(put[0])),
              boost::json::parse(R"({"branch_id":"b1","category_id":"c3","station_id":"s1"})"));
    // Each write reloads the routes.
    EXPECT_GE(h.transport->count(QStringLiteral("GET"), QStringLiteral("/kitchen/routes")), 3);
}

// The routing mode read again in vain stayed in its select unmarked: a line over the page says it
// is kept from an earlier answer, with the time and Retry, in either language, after a 500 or a
// 403.
TEST(KitchenPagesTest, TheModeKeptFromAnEarlierAnswerAfterAFailedReadIsMarked)
{
    for (const auto &[language, status] :
         {std::pair{"en", 500}, std::pair{"ar", 500}, std::pair{"en", 403}}) {
        SCOPED_TRACE(std::string(language) + " " + std::to_string(status));
        KitchenHarness h;
        // Installed before open(), yet the first read still succeeds, which the effective mode
        // below confirms. Reads fail once a status is written through this handle, and that order
        // matters: there must be an earlier answer for the page to keep.
        const auto failing
            = pages::testing::failable(h, QStringLiteral("GET /kitchen/routing-mode"));
        auto *page = h.open<KitchenStationsPage>(QString::fromLatin1(language));
        ASSERT_TRUE(h.find<QWidget>(QStringLiteral("kitchen-effective")));
        pages::testing::HeldRead read;
        read.root = [page]() -> QWidget * { return page; };
        read.failWith = [failing](int status) { *failing = status; };
        // Invalidating the provider makes the same page read again. Opening a new page would start
        // without an earlier answer and show a plain error state instead.
        read.readAgain
            = [&h] { h.container->invalidate(kitchenRoutingModeProvider(QStringLiteral("b1"))); };
        read.expectShown
            = [&h] { EXPECT_TRUE(h.find<QWidget>(QStringLiteral("kitchen-effective"))); };
        // The number of mode reads so far, by which a further read, such as one from Retry, can be
        // told.
        read.sent = [&h] {
            return h.sent(QStringLiteral("GET"), QStringLiteral("/kitchen/routing-mode")).size();
        };
        pages::testing::expectHeldAfterFailedRead(read, h.container->read(state::tProvider),
                                                  status);
    }
}

// The routes and stations read again in vain kept the selects unmarked: a line over them says they
// are kept from an earlier answer, with the time and Retry, in either language, after a 500 or a
// 403, whichever of the page's reads failed.
TEST(KitchenPagesTest, RoutingKeptFromAnEarlierAnswerAfterAFailedReadIsMarked)
{
    // Each row fails one of the page's reads and leaves the others working, so the page must
    // notice a failure in any of the three.
    for (const auto &[language, status, path] :
         {std::tuple{"en", 500, "/kitchen/routes"}, std::tuple{"ar", 500, "/kitchen/stations"},
          std::tuple{"en", 403, "/categories"}}) {
        SCOPED_TRACE(std::string(language) + " " + std::to_string(status) + " " + path);
        KitchenHarness h;
        const QString route = QString::fromLatin1(path);
        const auto failing = pages::testing::failable(h, QStringLiteral("GET ") + route);
        auto *page = h.open<KitchenRoutingPage>(QString::fromLatin1(language));
        ASSERT_TRUE(h.find<kit::DashSelect>(QStringLiteral("routing-category-select-c1")));
        pages::testing::HeldRead read;
        read.root = [page]() -> QWidget * { return page; };
        read.failWith = [failing](int status) { *failing = status; };
        // All three are read again though a single path fails, so fresh answers arrive beside the
        // kept one and must not hide its mark.
        read.readAgain = [&h] {
            h.container->invalidate(kitchenRoutesProvider(QStringLiteral("b1")));
            h.container->invalidate(kitchenStationsProvider(QStringLiteral("b1")));
            h.container->invalidate(kitchenCategoriesProvider(QStringLiteral("o1")));
        };
        // The earlier choice must still stand in the select and the page's error state must be
        // absent: a failed second read may not cost the user what was already shown.
        read.expectShown = [&h] {
            auto *hot = h.find<kit::DashSelect>(QStringLiteral("routing-category-select-c1"));
            ASSERT_TRUE(hot);
            EXPECT_EQ(hot->value().toString(), QStringLiteral("s1"));
            EXPECT_FALSE(h.find<QWidget>(QStringLiteral("routing-error")));
        };
        read.sent = [&h, route] { return h.sent(QStringLiteral("GET"), route).size(); };
        pages::testing::expectHeldAfterFailedRead(read, h.container->read(state::tProvider),
                                                  status);
    }
}

// The routing selects stood at one width and cut an active station's longer name at 1400: the
// column of selects is as wide as its longest station, up to a cap that leaves the category's
// name its room, past which the name ends in an ellipsis and reads whole when held.
TEST(KitchenPagesTest, TheRoutingSelectsShowTheirLongestStationWhole)
{
    // A station name, the width of the window and whether the name should fit whole. The widths
    // come to 1144 and 1024; the middle-length name has to fit in both, the longest not even in
    // the wider.
    const struct
    {
        const char *name;
        int window;
        bool whole;
    } rows[] = {
        {"Pastry and cold desserts counter", 1400 - 256, true},
        {"Pastry and cold desserts counter", 1280 - 256, true},
        {"The upstairs pastry, cold desserts and breakfast counter by the garden window",
         1400 - 256, false},
    };
    for (const char *language : {"en", "ar"}) {
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(language) + " " + row.name + " " + std::to_string(row.window));
            KitchenHarness h;
            // The renamed station is Bar, the active one, since an inactive station's name is not
            // offered and so would not affect the width.
            std::string stations = kStationsAnswer;
            const std::string bar = R"("name":"Bar")";
            stations.replace(stations.find(bar), bar.size(),
                             std::string(R"("name":")") + row.name + R"(")");
            h.answer(QStringLiteral("GET /kitchen/stations"), stations);
            h.open<KitchenRoutingPage>(QString::fromLatin1(language));
            h.window.resize(row.window, 900);
            settle();
            // The three rows show a station, a blank and "__none__", so equal widths among them
            // cannot come from equal contents.
            std::vector<kit::DashSelect *> selects;
            for (const char *id : {"c1", "c2", "c3"})
                selects.push_back(h.find<kit::DashSelect>(QStringLiteral("routing-category-select-")
                                                          + QString::fromLatin1(id)));
            ASSERT_TRUE(selects[0] && selects[1] && selects[2]);
            const QString name = QString::fromLatin1(row.name);
            kit::DashSelectTrigger *hot = selects[0]->trigger();
            ASSERT_EQ(hot->text(), name);
            // Compares two truths, so it fails both ways: when a name that should fit is cut, and
            // when the longest one gets its full room and the cap is gone.
            EXPECT_EQ(hot->width() >= int(hot->widthFor(name)), row.whole) << hot->width();
            // One width down the column, whichever choice a row shows.
            for (const kit::DashSelect *select : selects)
                EXPECT_EQ(select->trigger()->width(), hot->width());
            // Room is left for the category's name beside it.
            EXPECT_LE(hot->width(), h.window.width() / 2);
            // With the check above this bounds the column: at a window of 1024 a select may be 208
            // to 512 wide, at 1144 up to 572.
            EXPECT_GE(hot->width(), 208);
            (void)hot->grab();
            // Read after grab() because the select has to be painted first. A name shown whole has
            // no hint, a cut one has.
            EXPECT_EQ(design::VeltoHoldHint::textOf(hot).isEmpty(), row.whole);
        }
    }
}

// Runs the export through the page's own exporter and reads the kept spec, so the rows are those
// the page built and not those of a finished workbook.
TEST(KitchenPagesTest, TheExportNamesOnlyActiveStations)
{
    KitchenHarness h;
    auto *page = h.open<KitchenRoutingPage>();
    ASSERT_TRUE(h.find<QWidget>(QStringLiteral("routing-export")));
    page->exporter()->run();
    settle();
    ASSERT_EQ(h.workbooks->specs.size(), 1u);
    const boost::json::array &rows
        = h.workbooks->specs.back().at("sheets").as_array()[0].at("rows").as_array();
    // A category without a usable route still gets its row, so the sheet lists the three
    // categories in their display order.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(boost::json::serialize(rows[0]), R"(["Hot Coffee","Bar"])");
    // The bakery's route names the inactive pastry station: it goes nowhere.
    EXPECT_EQ(boost::json::serialize(rows[1]), R"(["Bakery","Unassigned"])");
    EXPECT_EQ(boost::json::serialize(rows[2]), R"(["Juice","Unassigned"])");
}

TEST(KitchenPagesTest, RoutingNeedsAnActiveStation)
{
    KitchenHarness h;
    // With no station there is nothing to route to, so the categories and the export give way to
    // the message checked below.
    h.answer(QStringLiteral("GET /kitchen/stations"), R"([])");
    (void)h.open<KitchenRoutingPage>(QStringLiteral("ar"));
    EXPECT_TRUE(h.find<QWidget>(QStringLiteral("routing-no-stations")));
    EXPECT_FALSE(h.find<QWidget>(QStringLiteral("routing-categories")));
    EXPECT_FALSE(h.find<QWidget>(QStringLiteral("routing-export")));
}

// Answers both the PATCH of s1 and the POST of a new station, whatever was sent. It does not
// reflect the request, so the dialog tests judge the request body.
const std::string kSavedStation = R"({"id":"s9","org_id":"o1","branch_id":"b1","name":"Grill",
 "name_translations":{},"sort_order":0,"printer_brand":null,"printer_ip":null,"printer_port":null,
 "is_default":false,"is_active":true,"created_at":"2026-03-02T08:00:00Z",
 "updated_at":"2026-05-12T10:00:00Z"})";

TEST(KitchenPagesTest, TheStationDialogSendsThePrinterWholeOrNotAtAll)
{
    // One save through the dialog: how it is opened, what is put in its draft, and the request
    // that should come out.
    struct Case
    {
        const char *name;
        const char *address; // "?edit=" value
        QString brand;       // empty: left as loaded
        // Null and empty mean different things here: null leaves the port the dialog opened with,
        // an empty text clears it.
        QString port;        // set when not null
        const char *method;
        const char *path;
        const char *expected;
    };
    // For example, the port typed as "٩١٠١" must go out as the number 9101, and an emptied port as
    // null. The PATCH body has no branch_id, while the two POST bodies name b1.
    const std::vector<Case> cases = {
        // The hidden address and port still hold text; none of it is sent.
        {"brand switched off",
         "s1",
         QStringLiteral("none"),
         {},
         "PATCH",
         "/kitchen/stations/s1",
         R"({"name":"Bar","printer_brand":null,"printer_ip":null,"printer_port":null,
             "is_default":true,"is_active":true})"},
        {"new with an empty port", "new", QStringLiteral("star"), QStringLiteral(""), "POST",
         "/kitchen/stations",
         R"({"branch_id":"b1","name":"Grill","printer_brand":"star","printer_ip":null,
             "printer_port":null,"is_default":false,"is_active":true})"},
        {"new with Arabic-Indic digits", "new", QStringLiteral("epson"), QStringLiteral("٩١٠١"),
         "POST", "/kitchen/stations",
         R"({"branch_id":"b1","name":"Grill","printer_brand":"epson","printer_ip":null,
             "printer_port":9101,"is_default":false,"is_active":true})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KitchenHarness h;
        // The page opens its dialog from the address, so the address is set before open(). An
        // "edit" of s1 loads that station, "new" starts an empty one.
        h.navigator->current = platform::Location::parse(
            QStringLiteral("/settings/kitchen-stations?edit=") + QString::fromLatin1(c.address));
        h.answer(QStringLiteral("PATCH /kitchen/stations/s1"), kSavedStation);
        h.answer(QStringLiteral("POST /kitchen/stations"), kSavedStation);
        (void)h.open<KitchenStationsPage>();
        StationDialog *dialog = nullptr;
        // Searches under the application's top-level widgets, since a dialog may stand in a window
        // of its own, and keeps the first found. This relies on the previous case's harness, and
        // its dialog with it, being gone by the time the next case runs.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (!dialog)
                dialog = top->findChild<StationDialog *>(QStringLiteral("station-dialog"));
        ASSERT_TRUE(dialog);
        // The brand, address and port stand in the printer's own box under its glyph.
        auto *box = dialog->findChild<QWidget *>(QStringLiteral("station-printer"));
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->findChild<QWidget *>(QStringLiteral("station-printer-icon")));
        if (QString::fromLatin1(c.address) == QLatin1String("new")) {
            // A new station starts with port 9100 filled in, so the case with an empty port really
            // clears a value and does not just leave a blank field alone.
            EXPECT_EQ(dialog->draft().value(QStringLiteral("printer_port")).toString(),
                      QStringLiteral("9100"));
            // The spaces are there on purpose: the expected bodies hold "Grill", so the name must
            // be trimmed before it is sent.
            dialog->draft().setValue(QStringLiteral("name"), QStringLiteral("  Grill "));
        }
        dialog->draft().setValue(QStringLiteral("printer_brand"), c.brand);
        // An empty but non-null port passes this test and is written to the draft; the first
        // case's null port is skipped.
        if (!c.port.isNull())
            dialog->draft().setValue(QStringLiteral("printer_port"), c.port);
        dialog->save();
        settle();
        const auto sent = h.sent(QString::fromLatin1(c.method), QString::fromLatin1(c.path));
        ASSERT_EQ(sent.size(), 1u);
        boost::json::object body = boost::json::parse(bodyOf(sent[0])).as_object();
        EXPECT_FALSE(body.contains("sort_order"));
        // The whole object is compared, so a field the dialog should not send fails the case just
        // as a wrong value does.
        EXPECT_EQ(body, boost::json::parse(c.expected).as_object());
    }
}

// Edit station › "Default station" off › Save said "Station saved" and left the branch with no
// default: it is refused under the switch and nothing is sent; a station that is not the default
// saves with the switch off.
TEST(KitchenPagesTest, TheDefaultStationIsNotSwitchedOffLeavingNone)
{
    // Run in both languages because the refusal's wording is checked, not just that nothing was
    // sent.
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        KitchenHarness h;
        h.navigator->current
            = platform::Location::parse(QStringLiteral("/settings/kitchen-stations?edit=s1"));
        h.answer(QStringLiteral("PATCH /kitchen/stations/s1"), kSavedStation);
        (void)h.open<KitchenStationsPage>(language);
        StationDialog *dialog = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (!dialog)
                dialog = top->findChild<StationDialog *>(QStringLiteral("station-dialog"));
        ASSERT_TRUE(dialog);
        // Makes sure the loaded station has the switch on; otherwise switching it off would change
        // nothing and the refusal below would not be tested.
        ASSERT_TRUE(dialog->draft().value(QStringLiteral("is_default")).toBool());
        dialog->draft().setValue(QStringLiteral("is_default"), false);
        dialog->save();
        settle();
        EXPECT_TRUE(
            h.sent(QStringLiteral("PATCH"), QStringLiteral("/kitchen/stations/s1")).empty());
        // The expected text is taken from the same container as the page, so it follows the
        // language of the run.
        const state::Translator t = h.container->read(state::tProvider);
        EXPECT_EQ(dialog->draft().error(QStringLiteral("is_default")),
                  t(QStringLiteral("settings.kitchen.defaultStationNeeded")));
        // Switched on again, it saves.
        dialog->draft().setValue(QStringLiteral("is_default"), true);
        // The refusal must not stick: with the switch on, the same open dialog saves. The count is
        // one in total because the refused save sent nothing.
        dialog->save();
        settle();
        EXPECT_EQ(h.sent(QStringLiteral("PATCH"), QStringLiteral("/kitchen/stations/s1")).size(),
                  1u);
    }
}

TEST(KitchenPagesTest, AnEmptyStationNameIsRefusedAtItsField)
{
    KitchenHarness h;
    h.navigator->current
        = platform::Location::parse(QStringLiteral("/settings/kitchen-stations?edit=new"));
    (void)h.open<KitchenStationsPage>(QStringLiteral("ar"));
    StationDialog *dialog = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (!dialog)
            dialog = top->findChild<StationDialog *>(QStringLiteral("station-dialog"));
    ASSERT_TRUE(dialog);
    // Three spaces, not an empty text: a name that is blank once trimmed must be refused as well.
    // The draft's other values are left as the dialog opened them, so the name is what stops the
    // save.
    dialog->draft().setValue(QStringLiteral("name"), QStringLiteral("   "));
    dialog->save();
    settle();
    EXPECT_TRUE(h.sent(QStringLiteral("POST"), QStringLiteral("/kitchen/stations")).empty());
}

} // namespace
} // namespace velto::settings
