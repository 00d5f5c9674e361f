/*
 * Drives the orders page, its order and export sheets and the void dialog through real widgets,
 * with a fake transport answering requests and a fake navigator holding the address. A page test
 * builds a PageHarness, adjusts the scope, the capabilities or the transport handler, calls
 * open(), acts on the page, and calls testing::settle() before it reads the widgets, the recorded
 * requests or the address. Scope and capability changes are followed by start(), and both come
 * before open(), which builds the page over the current container. The two parameterised suites
 * run in English left to right and in Arabic right to left, so expected texts mostly come from the
 * container's translator and painted positions are mirrored where needed.
 */
#include "orders/testing/orders_fixture.h"

#include "orders/export.h"
#include "orders/page.h"
#include "orders/sheet.h"
#include "orders/sheet_line.h"
#include "orders/void_dialog.h"
#include "pages/exclude_items.h"
#include "selling/customer_link.h"
#include "state/data/header_transport.h"
#include "state/forms/form_draft.h"
#include "state/scope/state.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/foundation/press.h"
#include "kit/more_row.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "kit/toast.h"
#include "platform/testing/run_task.h"
#include "shell/customer_sheet_opener.h"
#include "state/data/core_providers.h"
#include "state/data/excluded_items.h"
#include "state/memory/list_memory.h"

#include "design/clipped_text.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <boost/json/serialize.hpp>

#include <algorithm>

#include <gtest/gtest.h>

namespace velto::orders {
namespace {

using testing::orderJson;
using testing::pageJson;
using testing::queryValue;

// Adds a window, a page and canned answers to the orders fixture. The window is a member and the
// container comes from the base, so on destruction the window and the page it owns go first, while
// the container still stands.
struct PageHarness : testing::OrdersFixture
{
    // Shared with the page and kept by the harness, so the address outlives a page that a test
    // deletes and can be set before the page exists.
    std::shared_ptr<testing::FakeNavigator> navigator
        = std::make_shared<testing::FakeNavigator>(QStringLiteral("/orders"));
    QMainWindow window;
    // Not owned here: the window owns it once open() makes it the central widget. Null until then.
    OrdersPage *page = nullptr;
    // Paths of the void requests that were answered with success; one made to fail is left out.
    std::vector<QString> voided;
    // How many of the next void requests fail. With 1, the first throws and the second is
    // answered.
    int voidFailures = 0;

    // The handler and the capabilities are in place before start() runs. The handler captures
    // this, so it is bound to this very harness and reads its voided and voidFailures at request
    // time.
    PageHarness(const QString &language = QStringLiteral("en"))
    {
        transport->handler = [this](const api::ApiRequest &request) -> api::ApiResponse {
            // The exact path is the list. It gives one order as orderJson builds it by default and
            // one voided, so tests can compare the two kinds of row.
            if (request.path == QStringLiteral("/orders"))
                return velto::state::testing::jsonAnswer(
                    pageJson({orderJson("o1"), orderJson("o2", "voided")}));
            // Has to come before the general order branch below: "/orders/o1/void" also starts
            // with "/orders/" and would be answered there as an order called "o1/void".
            if (request.path.startsWith(QStringLiteral("/orders/"))
                && request.path.endsWith(QStringLiteral("/void"))) {
                // The failure is thrown before the path is recorded, with status 0 and no message,
                // to stand for a request that got no answer.
                if (voidFailures > 0) {
                    --voidFailures;
                    throw api::ApiException(0, std::nullopt, QString());
                }
                voided.push_back(request.path);
                return velto::state::testing::jsonAnswer(orderJson("o1", "voided"));
            }
            // mid(8) cuts the 8 characters of "/orders/", so "/orders/o1" gives the id "o1". The
            // order is completed and has an empty items array, which is enough for the sheet to
            // open.
            if (request.path.startsWith(QStringLiteral("/orders/")))
                return velto::state::testing::jsonAnswer(
                    orderJson(request.path.mid(8).toStdString(), "completed", R"(,"items":[])"));
            // Other paths, such as the delivery report under "/reports/", end here with a 404.
            // Tests that need them wrap or replace the handler.
            throw api::ApiException(404, std::nullopt, QStringLiteral("Not found: nothing here"));
        };
        capabilities = QList<QString>{QStringLiteral("orders.void")};
        start(language);
        // Child widgets inherit the direction from the window, which is why paintedCell() can
        // later ask the grid for it.
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        // Reads the container, so it has to follow start().
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
    }
    // Builds the page over the container, handler and address as they stand now, so a test
    // prepares those first. It can be called again after the old page is deleted. The window must
    // be shown because overlay() and many checks rely on isVisible(), which is false under a
    // hidden window.
    void open()
    {
        page = new OrdersPage(*container, navigator);
        window.setCentralWidget(page);
        window.show();
        testing::settle();
    }
    // Collects the list requests in the order they were sent. The path must match exactly, so an
    // order's own request or its void does not count. The result is a temporary vector: callers
    // copy the element they need from back() rather than keep a reference to it.
    std::vector<api::ApiRequest> lists() const
    {
        std::vector<api::ApiRequest> out;
        for (const auto &request : transport->requests) {
            if (request.path == QStringLiteral("/orders"))
                out.push_back(request);
        }
        return out;
    }
    // Finds the first visible widget of type W anywhere under the window, or null. The default
    // null name matches any object name. Hidden widgets are passed over, so a sheet that has
    // closed but is not yet deleted counts as gone.
    template<typename W> W *overlay(const QString &name = {}) const
    {
        // The area's widgets have no meta-object of their own, so cast by C++ type.
        for (auto *widget : window.findChildren<QWidget *>(name)) {
            if (auto *typed = dynamic_cast<W *>(widget); typed && typed->isVisible())
                return typed;
        }
        return nullptr;
    }
};

// The parameter is the language code, from which the harness also derives the layout direction.
class OrdersPageTest : public ::testing::TestWithParam<const char *>
{
};

// The strip figure labelled by the key: the full amount, "—" for an unknown figure.
QString stripFigure(const PageHarness &harness, const char *labelKey)
{
    // Cards are matched by their translated label, so the same key works in both languages.
    // "missing" means that no card has the label, which a test can tell apart from "—", a card
    // whose figure is unknown.
    const state::Translator t = harness.container->read(state::tProvider);
    for (auto *strip :
         harness.page->findChildren<kit::DashLedgerStrip *>(QStringLiteral("orders-strip"))) {
        for (kit::DashStatCard *card : strip->cards()) {
            if (card->spec().label != t(QString::fromLatin1(labelKey)))
                continue;
            // A card shows its value either as a figure or as a plain label. The figure gives its
            // full text even when it is painted cut short; a card with neither gives an empty
            // string.
            if (card->figure())
                return card->figure()->fullText();
            return card->valueTextLabel() ? card->valueTextLabel()->text() : QString();
        }
    }
    return QStringLiteral("missing");
}

// Follows one page through its life: first request, paging, filters, opening an order and closing
// it. The address is checked along with the requests, since the open order is kept there.
TEST_P(OrdersPageTest, ListsFiltersPagesAndOpensTheSheet)
{
    PageHarness harness(QString::fromLatin1(GetParam()));
    // The empty till must count as absent so that till_id supplies the value: the request below
    // carries T9. Set before open(), because the page's first request already depends on it.
    harness.navigator->current
        = platform::Location::parse(QStringLiteral("/orders?till=&till_id=T9"));
    harness.open();
    ASSERT_FALSE(harness.lists().empty());
    // A copy, since lists() returns a temporary.
    const api::ApiRequest first = harness.lists().back();
    EXPECT_EQ(queryValue(first, QStringLiteral("branch_id")), QStringLiteral("b1"));
    EXPECT_EQ(queryValue(first, QStringLiteral("till_id")), QStringLiteral("T9"));
    EXPECT_EQ(queryValue(first, QStringLiteral("page")), QStringLiteral("1"));
    EXPECT_EQ(queryValue(first, QStringLiteral("per_page")), QStringLiteral("20"));
    // With nothing excluded the parameter is left out altogether rather than sent empty.
    EXPECT_FALSE(first.query.contains(QStringLiteral("exclude_items")));
    EXPECT_EQ(harness.page->table()->shown().size(), 2u);

    // The page's own number starts at 0 and the service's at 1, so setPage(1) asks for page "2".
    harness.page->setPage(1);
    testing::settle();
    EXPECT_EQ(queryValue(harness.lists().back(), QStringLiteral("page")), QStringLiteral("2"));

    // A filter change returns to the first page; choosing dine-in drops the channel.
    harness.page->setType(QStringLiteral("delivery"));
    // Set after the delivery type, since a channel goes with deliveries and would be dropped under
    // dine-in. Both changes are made before settling, and the last request must carry their
    // combined result.
    harness.page->setChannel(QStringLiteral("in_mall"));
    testing::settle();
    EXPECT_EQ(queryValue(harness.lists().back(), QStringLiteral("channel")),
              QStringLiteral("in_mall"));
    EXPECT_EQ(queryValue(harness.lists().back(), QStringLiteral("page")), QStringLiteral("1"));
    harness.page->setType(QStringLiteral("dine_in"));
    testing::settle();
    EXPECT_FALSE(harness.lists().back().query.contains(QStringLiteral("channel")));

    // A row tap names the order in the address, which opens its sheet; closing it removes it.
    harness.page->table()->grid()->activateRow(0);
    testing::settle();
    EXPECT_EQ(harness.navigator->current.queryValue(QStringLiteral("order")),
              std::optional<QString>(QStringLiteral("o1")));
    // Opening an order must add to the address and keep the till the list was filtered by.
    EXPECT_EQ(harness.navigator->current.queryValue(QStringLiteral("till_id")),
              std::optional<QString>(QStringLiteral("T9")));
    auto *sheet = harness.overlay<OrderSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("#57"));
    // Two things let the button show: the harness grants orders.void, and the order is completed.
    EXPECT_TRUE(sheet->voidButton()->isVisible());
    // Closes the sheet through its route, which must also take the order out of the address.
    harness.page->sheetRoute()->pop();
    testing::settle();
    EXPECT_FALSE(harness.navigator->current.queryValue(QStringLiteral("order")));
    // Compares the whole address, including the empty "till=", to show that opening and closing
    // touched nothing but the order parameter.
    EXPECT_EQ(harness.navigator->current.toString(), QStringLiteral("/orders?till=&till_id=T9"));
}

// The sheet's values and line titles take the room their rows have and wrap only when they must:
// a wrapping label beside another asked for a fraction of its text's width, so the date broke
// as "09:57 / AM" and a sized item's name broke in two with room to spare.
TEST_P(OrdersPageTest, SheetValuesAndTitlesStayWholeWhereTheyFit)
{
    // Gives order o1 a line with a long name and a size, then measures the labels that result in
    // the sheet.
    PageHarness harness(QString::fromLatin1(GetParam()));
    // A copy of the harness's handler, taken before the member is replaced. The new handler passes
    // on the requests it does not answer itself; calling the member from inside it would call
    // itself without end.
    const auto list = harness.transport->handler;
    harness.transport->handler = [list](const api::ApiRequest &request) -> api::ApiResponse {
        if (request.path != QStringLiteral("/orders/o1"))
            return list(request);
        return velto::state::testing::jsonAnswer(orderJson("o1", "completed", R"(,"items":[
            {"id":"l1","order_id":"o1","item_name":"Iced Spanish Latte",
             "name_translations":{"ar":"آيس سبانش لاتيه"},"size_label":"Large","quantity":1,
             "unit_price":16500,"line_total":19500,"cost_missing":false,
             "deductions_snapshot":null,"addons":[],"optionals":[]}])"));
    };
    harness.open();
    // Opens the sheet directly by id, without a tap on a row.
    harness.page->setOrder(QStringLiteral("o1"));
    testing::settle();
    auto *sheet = harness.overlay<OrderSheet>();
    ASSERT_NE(sheet, nullptr);
    // Holds when the label is lower than two lines of its font. With a line spacing of 18, a
    // height of 35 still passes as one line with padding and 36 counts as wrapped.
    const auto oneLine = [](const QLabel *label) {
        return label->height() < 2 * label->fontMetrics().lineSpacing();
    };
    // Counts the labels that were measured. Without it, a sheet with no date label would pass,
    // because the loop would have checked nothing.
    int dates = 0;
    for (const QLabel *label : sheet->findChildren<QLabel *>()) {
        const QString text = label->text();
        // The year picks out the labels that show a date.
        if (!text.contains(QStringLiteral("2026")))
            continue;
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(oneLine(label)) << label->width() << " wide, " << label->height() << " high";
        ++dates;
    }
    EXPECT_GE(dates, 1);
    // The line paints its title: one line of its text, all of it.
    const auto *line
        = dynamic_cast<SheetLine *>(sheet->findChild<QWidget *>(QStringLiteral("order-line-l1")));
    // Covers both ways to fail: a line that was not found and a widget that is not a SheetLine
    // give null from the cast.
    ASSERT_NE(line, nullptr);
    const std::vector<SheetLine::Shown> shown = line->shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().name, QStringLiteral("line-title"));
    // The title is painted rather than held in a label, so its wrapping is read from the lines the
    // widget reports. On failure they are printed joined by "|" to show where the text broke.
    EXPECT_EQ(shown.front().lines.size(), 1) << shown.front().lines.join(u'|').toStdString();
}

// An order of 100,000 lines made a widget each: the sheet shows its first lines and tells the
// rest in one line.
TEST_P(OrdersPageTest, AnOrderOfAHundredThousandLinesShowsTheFirstAndTellsTheRest)
{
    // Answers o1 with 100,000 lines and counts the line widgets the sheet really makes.
    PageHarness harness(QString::fromLatin1(GetParam()));
    // Opens the extra fields that orderJson puts into the order. The leading comma continues the
    // object, and the array is closed after the loop.
    std::string items = R"(,"items":[)";
    for (int i = 0; i < 100000; ++i)
        items
            += std::string(i ? "," : "") + R"({"id":"l)" + std::to_string(i)
               + R"(","order_id":"o1","item_name":"Latte","name_translations":{},"size_label":"Large","quantity":1,)"
                 R"("unit_price":100,"line_total":100,"cost_missing":false,)"
                 R"("deductions_snapshot":null,"addons":[],"optionals":[]})";
    items += "]";
    const auto list = harness.transport->handler;
    // Holds its own copies of the old handler and of the item text, so it does not depend on the
    // test's locals.
    harness.transport->handler = [list, items](const api::ApiRequest &request) -> api::ApiResponse {
        if (request.path != QStringLiteral("/orders/o1"))
            return list(request);
        return velto::state::testing::jsonAnswer(orderJson("o1", "completed", items));
    };
    harness.open();
    harness.page->setOrder(QStringLiteral("o1"));
    testing::settle();
    auto *sheet = harness.overlay<OrderSheet>();
    ASSERT_NE(sheet, nullptr);
    // The long answer is read off the window's thread: wait for its lines.
    platform::testing::settleUntil(
        [sheet] { return !sheet->findChildren<kit::DashMoreRow *>().isEmpty(); });
    // Counts by object name over plain QWidgets, since the line's type cannot be searched for
    // through Qt's meta-objects.
    int lines = 0;
    for (const QWidget *widget : sheet->findChildren<QWidget *>())
        lines += widget->objectName().startsWith(QStringLiteral("order-line-")) ? 1 : 0;
    // One widget for each line up to the limit and none beyond it.
    EXPECT_EQ(lines, kit::kDashRowsShownAtMost);
    const auto more = sheet->findChildren<kit::DashMoreRow *>();
    ASSERT_EQ(more.size(), 1);
    // 100,000 lines less the 50 shown leave 99,950, so this number has to change together with
    // kDashRowsShownAtMost. It is formatted by the container so that it matches the digits and
    // grouping of the language.
    EXPECT_TRUE(
        more[0]->text().contains(harness.container->read(state::formatProvider).fmtNumber(99950.0)))
        << more[0]->text().toStdString();
}

TEST_P(OrdersPageTest, NoScopeMeansNoQueryAndNoExport)
{
    // Without an organisation and a branch there is nothing to ask for: the page must open without
    // sending a list request.
    PageHarness harness(QString::fromLatin1(GetParam()));
    harness.scope.orgId.reset();
    harness.scope.branchId.reset();
    // Run again so that the container is set up from the emptied scope; the constructor's start()
    // saw the full one.
    harness.start(QString::fromLatin1(GetParam()));
    harness.open();
    EXPECT_TRUE(harness.lists().empty());
    EXPECT_FALSE(harness.page->exportButton()->isEnabled());
}

TEST_P(OrdersPageTest, ExportWithAllBranchesAsksForABranch)
{
    // The organisation stays and the branch is cleared, which means all branches. The button
    // remains usable here, unlike with no scope at all, and the press explains what is missing.
    PageHarness harness(QString::fromLatin1(GetParam()));
    harness.scope.branchId.reset();
    harness.start(QString::fromLatin1(GetParam()));
    harness.open();
    ASSERT_TRUE(harness.page->exportButton()->isEnabled());
    harness.page->exportButton()->activate();
    testing::settle();
    // The press must end in a message, not in a sheet that cannot know its branch.
    EXPECT_EQ(harness.overlay<OrdersExportSheet>(), nullptr);
    const kit::DashToastLayer *toasts = kit::DashToastLayer::of(&harness.window, false);
    ASSERT_NE(toasts, nullptr);
    ASSERT_FALSE(toasts->entries().empty());
    // The expected text is read through the same translator, so the check holds in both languages.
    EXPECT_EQ(toasts->entries().front()->title,
              harness.container->read(state::tProvider)(
                  QStringLiteral("ordersExport.selectBranchError")));
}

TEST_P(OrdersPageTest, ExportNamesThePeriodByTheBranchsOwnDates)
{
    // Checks that the file name uses the branch's calendar while the filters keep the exact
    // bounds.
    PageHarness harness(QString::fromLatin1(GetParam()));
    // 9 to 15 September in Cairo (UTC+3) as the scope holds it, in UTC.
    harness.scope.range = state::PeriodRange(QStringLiteral("2026-09-08T21:00:00.000Z"),
                                             QStringLiteral("2026-09-15T20:59:59.999Z"));
    // With three hours added, 8 September 21:00 becomes 9 September 00:00, and 15 September
    // 20:59:59.999 becomes 23:59:59.999 on the same day. Taking the dates straight from the UTC
    // text would name the period from the 8th.
    harness.start(QString::fromLatin1(GetParam()));
    harness.open();
    harness.page->exportButton()->activate();
    testing::settle();
    const auto *sheet = harness.overlay<OrdersExportSheet>();
    ASSERT_NE(sheet, nullptr);
    // Only the end of the name is checked, so what stands before the period is free to change.
    EXPECT_TRUE(sheet->defaultFileName().endsWith(QStringLiteral("-2026-09-09_to_2026-09-15")))
        << sheet->defaultFileName().toStdString();
    // The bounds still stand for the same instants.
    EXPECT_EQ(state::periodInstant(sheet->filters().from),
              state::periodInstant(QStringLiteral("2026-09-08T21:00:00Z")));
    // Compared as instants, since the same moment can be written in more than one way, as with
    // ".000Z" and "Z" in the lower bound.
    EXPECT_EQ(state::periodInstant(sheet->filters().to),
              state::periodInstant(QStringLiteral("2026-09-15T20:59:59.999Z")));
}

TEST_P(OrdersPageTest, AFailedListShowsTheServiceMessage)
{
    PageHarness harness(QString::fromLatin1(GetParam()));
    // Fails whatever is asked, so the figures above the list lose their answer along with the list
    // itself.
    harness.transport->handler = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(500, std::nullopt, QStringLiteral("list broke"));
    };
    harness.open();
    EXPECT_EQ(harness.page->table()->pageCount(), 0); // no pages while the error shows
    // No rows remain either, so the failed list cannot be taken for one that has orders.
    EXPECT_TRUE(harness.page->table()->shown().empty());
    // Figures whose answer failed are unknown, never a zero a manager could believe.
    for (const char *label : {"dashboard.revenue", "orders.completed", "orders.itemsSold",
                              "dashboard.voided", "orders.discounts"})
        EXPECT_EQ(stripFigure(harness, label), QStringLiteral("—")) << label;
}

TEST_P(OrdersPageTest, TheStripShowsTheSummaryAmountsAsHomeFormatsThem)
{
    PageHarness harness(QString::fromLatin1(GetParam()));
    // The strip is read with the harness's ordinary answers; no handler is replaced here.
    harness.open();
    // The summary's amounts are piastres: 136800 is 1,368.00 pounds, as home shows it.
    EXPECT_TRUE(stripFigure(harness, "dashboard.revenue").contains(QStringLiteral("1,368.00")))
        << stripFigure(harness, "dashboard.revenue").toStdString();
    // Money is checked by the part that matters, so the currency text around the number can differ
    // between the languages.
    EXPECT_TRUE(stripFigure(harness, "orders.discounts").contains(QStringLiteral("5.00")))
        << stripFigure(harness, "orders.discounts").toStdString();
    // Guards against converting twice: 5.00 divided by 100 once more would read 0.05.
    EXPECT_FALSE(stripFigure(harness, "orders.discounts").contains(QStringLiteral("0.05")));
    // A count of orders, not money, so it must appear without decimals and is compared whole.
    EXPECT_EQ(stripFigure(harness, "orders.completed"), QStringLiteral("12"));
}

TEST_P(OrdersPageTest, FiltersAndPageComeBackWhenThePageReopens)
{
    // Sets filters and a page, destroys the page and opens a new one over the same container. What
    // comes back can therefore not have been kept in the old widget.
    PageHarness harness(QString::fromLatin1(GetParam()));
    harness.open();
    harness.page->setStatus(QStringLiteral("voided"));
    harness.page->setTeller(QStringLiteral("Mona"));
    harness.page->setType(QStringLiteral("delivery"));
    harness.page->setChannel(QStringLiteral("outside"));
    // Set last, because changing a filter returns the list to its first page and would undo it.
    harness.page->setPage(2);
    testing::settle();
    // Deleting the page also takes it out of the window, so open() can put a new central widget in
    // its place.
    delete harness.page;
    // Cleared so that nothing uses the deleted page before open() assigns the new one.
    harness.page = nullptr;

    harness.open();
    EXPECT_EQ(harness.page->state().status, std::optional<QString>(QStringLiteral("voided")));
    EXPECT_EQ(harness.page->state().teller, QStringLiteral("Mona"));
    EXPECT_EQ(harness.page->state().page, 2);
    // The newest request is the one the reopened page sent; the requests of the first page come
    // before it in the record.
    const api::ApiRequest last = harness.lists().back();
    EXPECT_EQ(queryValue(last, QStringLiteral("status")), QStringLiteral("voided"));
    EXPECT_EQ(queryValue(last, QStringLiteral("teller_name")), QStringLiteral("Mona"));
    EXPECT_EQ(queryValue(last, QStringLiteral("channel")), QStringLiteral("outside"));
    // State page 2 counts from 0, so the service is asked for page 3.
    EXPECT_EQ(queryValue(last, QStringLiteral("page")), QStringLiteral("3"));
}

TEST_P(OrdersPageTest, RememberedValuesOutsideTheOptionsAreDropped)
{
    // Plants remembered values by hand, some of them unusable, and checks that each is judged on
    // its own: a bad one is dropped without losing the good one beside it.
    PageHarness harness(QString::fromLatin1(GetParam()));
    // Written before open(), since the page restores its filters when it is built.
    const auto memory = harness.container->read(state::dashListMemoryProvider);
    // Status and payment hold words that the page does not offer, the teller is a number instead
    // of text, and the page's signature does not match the filters. The channel is a known value,
    // but it does not go with dine-in.
    memory->remember(QStringLiteral("sell.orders"),
                     {{QStringLiteral("status"), QStringLiteral("pending")},
                      {QStringLiteral("payment"), QStringLiteral("cheque")},
                      {QStringLiteral("type"), QStringLiteral("dine_in")},
                      {QStringLiteral("channel"), QStringLiteral("in_mall")},
                      {QStringLiteral("teller"), 42},
                      {QStringLiteral("page"), 4},
                      {QStringLiteral("pageSig"), QStringLiteral("of other filters")}});
    harness.open();
    EXPECT_FALSE(harness.page->state().status);
    EXPECT_FALSE(harness.page->state().payment);
    EXPECT_EQ(harness.page->state().type, std::optional<QString>(QStringLiteral("dine_in")));
    // Dropped because of the type beside it, by the same rule that clears the channel when dine-in
    // is chosen by hand.
    EXPECT_FALSE(harness.page->state().channel);
    EXPECT_TRUE(harness.page->state().teller.isEmpty());
    // The page number belonged to other filters, so the list starts over.
    EXPECT_EQ(harness.page->state().page, 0);
    // The request must agree with the cleaned state, so that a dropped value does not still narrow
    // the list unseen.
    const api::ApiRequest last = harness.lists().back();
    EXPECT_FALSE(last.query.contains(QStringLiteral("status")));
    EXPECT_FALSE(last.query.contains(QStringLiteral("channel")));
    EXPECT_EQ(queryValue(last, QStringLiteral("order_type")), QStringLiteral("dine_in"));
    EXPECT_EQ(queryValue(last, QStringLiteral("page")), QStringLiteral("1"));
}

TEST_P(OrdersPageTest, ExcludingAnItemReloadsTheSamePageAndCountsIt)
{
    // Excluding items differs from the other filters: the list is loaded again but the page number
    // stays.
    PageHarness harness(QString::fromLatin1(GetParam()));
    harness.open();
    // Moves off the first page, since staying on page 1 could not be told apart from returning to
    // it.
    harness.page->setPage(1);
    testing::settle();
    auto *control = harness.page->excludeControl();
    ASSERT_NE(control, nullptr);
    // With nothing excluded the control is there but shows no count.
    EXPECT_FALSE(control->badge()->isVisible());
    // The excluded items are kept for an organisation, so the store is looked up with the scope's
    // id to reach the one the page watches.
    auto &store = harness.container->notifier(state::excludedItemsProvider(harness.scope.orgId));
    store.toggle(QStringLiteral("m2"));
    // Sent and counted like the other id, whether or not such an item exists: the store takes ids
    // as they come.
    store.toggle(QStringLiteral("gone"));
    testing::settle();
    const api::ApiRequest last = harness.lists().back();
    // The ids are joined by a comma in the order they were toggled.
    EXPECT_EQ(queryValue(last, QStringLiteral("exclude_items")), QStringLiteral("m2,gone"));
    EXPECT_EQ(queryValue(last, QStringLiteral("page")), QStringLiteral("2"));
    // Asked for again instead of reusing the earlier pointer, which the reload may have left
    // behind.
    control = harness.page->excludeControl();
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->isVisible());
    EXPECT_TRUE(control->badge()->isVisible());
    EXPECT_EQ(control->badge()->text(), QStringLiteral("2"));
}

TEST_P(OrdersPageTest, TheDeliverySectionFollowsTheReport)
{
    // Three cases: a branch with delivery orders, a branch with none, and all branches with some.
    // The section must show exactly when the report counts at least one order.
    const struct
    {
        bool branch;
        int totalOrders;
        const char *path;
        bool shown;
    } cases[] = {
        {true, 3, "/reports/branches/b1/delivery-sales", true},
        {true, 0, "/reports/branches/b1/delivery-sales", false},
        {false, 2, "/reports/branches/00000000-0000-0000-0000-000000000000/delivery-sales", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        // A new harness for every case, so requests recorded by one case cannot satisfy the next.
        PageHarness harness(QString::fromLatin1(GetParam()));
        // The scope changes after the constructor ran, so the container is started again and the
        // window is pointed at it.
        if (!c.branch) {
            harness.scope.branchId.reset();
            harness.start(QString::fromLatin1(GetParam()));
            platform::widgets::setProviderContainer(&harness.window, harness.container.get());
        }
        // Used for both the channel's orders and the report's total, so that the two figures
        // agree.
        const std::string total = std::to_string(c.totalOrders);
        auto list = harness.transport->handler;
        harness.transport->handler
            = [list, total](const api::ApiRequest &request) -> api::ApiResponse {
            if (request.path.endsWith(QStringLiteral("/delivery-sales")))
                return velto::state::testing::jsonAnswer(
                    R"({"avg_order_value":5000,"cancelled_orders":0,"channels":[
                    {"avg_order_value":5000,"cancelled_orders":0,"channel":"in_mall","delivery_fees":500,"orders":)"
                    + total + R"(,"revenue":15000}],"total_delivery_fees":500,"total_orders":)"
                    + total + R"(,"total_revenue":15000})");
            return list(request);
        };
        harness.open();
        bool asked = false;
        // Looks for the exact path, which shows that the report was asked for the right branch and
        // not just asked for.
        for (const auto &request : harness.transport->requests)
            asked = asked || request.path == QString::fromLatin1(c.path);
        EXPECT_TRUE(asked);
        if (!c.branch) {
            // Across all branches the list leaves the branch out, while the report has to name an
            // id because it is part of its path.
            EXPECT_FALSE(harness.lists().back().query.contains(QStringLiteral("branch_id")));
        }
        auto *section = harness.page->deliverySection();
        // A section that does not exist and one that is hidden both count as not shown.
        EXPECT_EQ(section != nullptr && section->isVisible(), c.shown);
    }
}

// With a teller picked, the figures above the list followed him but the delivery section kept the
// period's every delivery order without a word: narrowed, it says the filters do not narrow it.
TEST_P(OrdersPageTest, TheDeliverySectionSaysWhenTheFiltersDoNotNarrowIt)
{
    // Switches the teller filter on and off and reads which of the two texts the delivery section
    // carries.
    PageHarness harness(QString::fromLatin1(GetParam()));
    auto list = harness.transport->handler;
    harness.transport->handler = [list](const api::ApiRequest &request) -> api::ApiResponse {
        if (request.path.endsWith(QStringLiteral("/delivery-sales")))
            return velto::state::testing::jsonAnswer(
                R"({"avg_order_value":5000,"cancelled_orders":0,"channels":[
                {"avg_order_value":5000,"cancelled_orders":0,"channel":"in_mall","delivery_fees":500,
                 "orders":3,"revenue":15000}],"total_delivery_fees":500,"total_orders":3,
                 "total_revenue":15000})");
        return list(request);
    };
    harness.open();
    const state::Translator t = harness.container->read(state::tProvider);
    // True when some label in the section has exactly the translated text. The section is fetched
    // anew on every call because a filter change may rebuild it, and both label types are searched
    // because the text may be in either. No section gives false.
    const auto says = [&](const char *key) {
        QWidget *section = harness.page->deliverySection();
        if (!section)
            return false;
        const QString text = t(QString::fromLatin1(key));
        for (const QLabel *label : section->findChildren<QLabel *>())
            if (label->text() == text)
                return true;
        for (const design::VeltoClippedText *label :
             section->findChildren<design::VeltoClippedText *>())
            if (label->text() == text)
                return true;
        return false;
    };
    EXPECT_TRUE(says("delivery.byChannel"));
    // The report still counts the deliveries of every teller, so the section must say so in place
    // of its usual heading.
    harness.page->setTeller(QStringLiteral("Mona"));
    testing::settle();
    EXPECT_TRUE(says("orders.deliveryUnfiltered"));
    EXPECT_FALSE(says("delivery.byChannel"));
    // An empty name clears the filter, and the usual heading must return.
    harness.page->setTeller(QString());
    testing::settle();
    EXPECT_TRUE(says("delivery.byChannel"));
}

// A new delivery report alone leaves the list's rows as they are; the list still follows its own
// answers afterwards (an update that skips the table keeps watching the list).
TEST_P(OrdersPageTest, ADeliveryReportAloneKeepsTheRowsAndTheListStillFollowsItsAnswers)
{
    // Changes the delivery report and the list one after the other, and counts requests to see
    // that each change reaches its own part of the page.
    PageHarness harness(QString::fromLatin1(GetParam()));
    // This count and the ids below are captured by reference, so assigning to them changes what
    // the next request is answered with.
    int deliveryOrders = 3;
    std::vector<std::string> listed{"o1", "o2"};
    harness.transport->handler = [&](const api::ApiRequest &request) -> api::ApiResponse {
        if (request.path.endsWith(QStringLiteral("/delivery-sales"))) {
            const std::string total = std::to_string(deliveryOrders);
            return velto::state::testing::jsonAnswer(
                R"({"avg_order_value":5000,"cancelled_orders":0,"channels":[
                {"avg_order_value":5000,"cancelled_orders":0,"channel":"in_mall","delivery_fees":500,"orders":)"
                + total + R"(,"revenue":15000}],"total_delivery_fees":500,"total_orders":)" + total
                + R"(,"total_revenue":15000})");
        }
        if (request.path == QStringLiteral("/orders")) {
            std::vector<std::string> orders;
            for (const std::string &id : listed)
                orders.push_back(orderJson(id));
            return velto::state::testing::jsonAnswer(pageJson(orders));
        }
        // The requests besides these two fail, and the rows and the delivery section must appear
        // regardless.
        throw api::ApiException(404, std::nullopt, QStringLiteral("Not found: nothing here"));
    };
    harness.open();
    ASSERT_NE(harness.page->deliverySection(), nullptr);
    ASSERT_EQ(harness.page->table()->shown().size(), 2u);
    const state::Scope scope = harness.container->read(state::currentScopeProvider);
    const DeliverySalesKey key{scope.range.from(), scope.branchId.value_or(state::kAllBranchesId),
                               scope.range.to()};
    // Taken before the changes, so that the later counts are exact differences.
    const auto lists = harness.lists().size();

    deliveryOrders = 0;
    // Refreshes this one report. The list is not told to reload, so its request count must stay
    // the same.
    harness.container->invalidate(ordersDeliveryProvider(key));
    testing::settle();
    EXPECT_EQ(harness.lists().size(), lists);
    // With 0 orders the section goes away, which proves that the new report arrived; the unchanged
    // rows would otherwise show nothing.
    EXPECT_EQ(harness.page->deliverySection(), nullptr);
    EXPECT_EQ(harness.page->table()->shown().size(), 2u);

    listed = {"o1", "o2", "o3"};
    // Now the list alone has a new answer, sent round as a change to "/orders".
    harness.container->read(state::realtimeBusProvider)->invalidate({QStringLiteral("/orders")});
    testing::settle();
    // Exactly one more request: a lost subscription would give none, and a doubled one would give
    // two.
    EXPECT_EQ(harness.lists().size(), lists + 1);
    EXPECT_EQ(harness.page->table()->shown().size(), 3u);
}

TEST_P(OrdersPageTest, RealtimeEventsReloadWhatIsShown)
{
    // Sends three kinds of event and checks how much each of them reloads.
    PageHarness harness(QString::fromLatin1(GetParam()));
    harness.open();
    // Counts the requests by the end of their path, so the branch inside a report's path does not
    // matter.
    const auto count = [&](const QString &suffix) {
        return std::count_if(
            harness.transport->requests.begin(), harness.transport->requests.end(),
            [&](const api::ApiRequest &request) { return request.path.endsWith(suffix); });
    };
    const auto lists = harness.lists().size();
    const auto bus = harness.container->read(state::realtimeBusProvider);
    // A till event concerns neither the list nor a delivery.
    bus->dispatch({QStringLiteral("till.closed"), QStringLiteral("{}"), std::nullopt});
    testing::settle();
    EXPECT_EQ(harness.lists().size(), lists);
    bus->invalidate({QStringLiteral("/orders")});
    testing::settle();
    EXPECT_EQ(harness.lists().size(), lists + 1);
    // Counted only now, after the list's invalidation, so that a report loaded because of it is
    // not credited to the resync.
    const auto reports = count(QStringLiteral("/delivery-sales"));
    // A resync says that events may have been missed, so both the list and the delivery report
    // must load again.
    bus->dispatch({QStringLiteral("resync"), QStringLiteral("{}"), std::nullopt});
    testing::settle();
    // One request for the invalidation and one for the resync.
    EXPECT_EQ(harness.lists().size(), lists + 2);
    EXPECT_GT(count(QStringLiteral("/delivery-sales")), reports);
}

TEST_P(OrdersPageTest, RowMenuOffersVoidOnlyForCompletedOrders)
{
    // Takes the menu entries from the page and runs them directly, without opening the menu.
    PageHarness harness(QString::fromLatin1(GetParam()));
    harness.open();
    // Position 0 is the completed order and position 1 the voided one, as the harness lists them.
    const api::Order *completed = harness.page->shownOrder(0);
    const api::Order *voided = harness.page->shownOrder(1);
    // Both pointers are dereferenced below, so the test stops here if a row is missing.
    ASSERT_TRUE(completed && voided);
    const auto completedItems = harness.page->rowActions(*completed);
    // Entry 0 opens the order and entry 1 voids it. A voided order keeps just the first.
    ASSERT_EQ(completedItems.size(), 2u);
    EXPECT_TRUE(completedItems[1].destructive);
    EXPECT_EQ(harness.page->rowActions(*voided).size(), 1u);
    // The void entry opens the dialog with the page's draft.
    harness.page->state().voidDraft->note = QStringLiteral("kept");
    // The note was put into the page's draft beforehand; opening the dialog must not reset it.
    completedItems[1].onTap();
    testing::settle();
    auto *dialog = harness.overlay<VoidOrderDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(harness.page->state().voidDraft->note, QStringLiteral("kept"));
    // The entries stay usable after the other one has run. This one names the order in the
    // address, as a tap on the row does.
    completedItems[0].onTap();
    testing::settle();
    EXPECT_EQ(harness.navigator->current.queryValue(QStringLiteral("order")),
              std::optional<QString>(QStringLiteral("o1")));
}

// A read-only teller was offered Void on every order and then refused: without the right, the
// row menu and the sheet offer none.
TEST_P(OrdersPageTest, VoidIsNotOfferedWithoutTheRightToVoid)
{
    // Replaces the harness's right to void with a right to read, then starts again so that the
    // container takes it up.
    PageHarness harness(QString::fromLatin1(GetParam()));
    harness.capabilities = QList<QString>{QStringLiteral("orders.read")};
    harness.start(QString::fromLatin1(GetParam()));
    platform::widgets::setProviderContainer(&harness.window, harness.container.get());
    harness.open();
    const api::Order *completed = harness.page->shownOrder(0);
    ASSERT_NE(completed, nullptr);
    const auto items = harness.page->rowActions(*completed);
    // Tested through the destructive mark rather than the number of entries, so other harmless
    // entries may come and go.
    EXPECT_TRUE(std::none_of(items.begin(), items.end(),
                             [](const kit::DashMenuItem &item) { return item.destructive; }));
    harness.page->table()->grid()->activateRow(0);
    testing::settle();
    auto *sheet = harness.overlay<OrderSheet>();
    ASSERT_NE(sheet, nullptr);
    // The order is completed, so it is the missing right alone that hides the button. The button
    // still exists, which makes the call valid.
    EXPECT_FALSE(sheet->voidButton()->isVisible());
}

// A shown column of the grid by key, or null.
const kit::DashColumn *shownColumn(kit::DashTableGrid *grid, const QString &key)
{
    // Goes through the columns shown now, so one that gave way for lack of room gives null. Keys
    // do not change with the language, unlike headings.
    for (const kit::DashColumn *column : grid->shownColumns())
        if (column->key == key)
            return column;
    return nullptr;
}

// Where the grid paints a column's cell on a shown row, in its viewport (not scrolled).
QRectF paintedCell(kit::DashTableGrid *grid, int position, const QString &key)
{
    // The grid gives column positions as if it ran left to right, while it paints them mirrored in
    // Arabic, so the left edge has to be turned round.
    const bool rtl = grid->layoutDirection() == Qt::RightToLeft;
    // The width to mirror in: the viewport's, or the columns' total when they are wider than the
    // viewport.
    const double width = std::max(double(grid->viewport()->width()), grid->widths().total);
    for (std::size_t i = 0; i < grid->shownColumns().size(); ++i) {
        if (grid->shownColumns()[i]->key != key)
            continue;
        const QRectF logical = grid->columnRect(int(i));
        // In a width of 1000, a column at 100 that is 200 wide is painted from 1000 - 100 - 200 =
        // 700 when the grid runs right to left.
        const double left = rtl ? width - logical.left() - logical.width() : logical.left();
        // The cell's padding is taken off on all four sides. Rows are stepped by their pitch but
        // are as high as kRowHeight, so both constants are needed.
        return QRectF(left + design::VeltoSpace::lg,
                      kit::DashTableGrid::kHeaderHeight + position * kit::DashTableGrid::kRowPitch
                          + design::VeltoSpace::md,
                      logical.width() - 2 * design::VeltoSpace::lg,
                      kit::DashTableGrid::kRowHeight - 2 * design::VeltoSpace::md);
    }
    // The column is not shown: an empty rectangle.
    return {};
}

// A customer sheet opener that records what it was asked.
struct RecordingOpeners
{
    // Filled by the handlers below, in the order of the calls.
    std::vector<std::pair<QString, bool>> opened; // customer id, read-only
    std::vector<QString> warmed;

    // Puts recording functions in place of the real customer sheet. Both capture this, so the
    // recorder has to stay where it is for as long as they can be called. The arguments a test
    // does not check are left unnamed.
    platform::Override override()
    {
        shell::CustomerSheetOpener customer;
        customer.open = [this](QWidget *, const QString &id, bool readOnly, std::optional<QString>,
                               std::function<void()>) { opened.emplace_back(id, readOnly); };
        customer.warm = [this](QWidget *, const QString &id, std::optional<QString>) {
            warmed.push_back(id);
        };
        return shell::customerSheetOpenerProvider.overrideWithValue(customer);
    }
};

// Uses three orders that differ in customer, type and payment, once with the right to view
// customers and once without. Presses are sent as real mouse clicks at painted positions, so they
// also test where the link ends.
TEST_P(OrdersPageTest, RowCellsLinkCustomersBadgeDeliveriesAndListPaymentLegs)
{
    const struct
    {
        const char *name;
        QList<QString> capabilities;
        bool linked; // Karim's name opens the customer sheet
    } cases[] = {
        {"may view customers", {QStringLiteral("customers.view")}, true},
        {"may not", {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PageHarness harness(QString::fromLatin1(GetParam()));
        RecordingOpeners openers;
        harness.capabilities = c.capabilities;
        // The override goes in when the container is started; the window is then pointed at that
        // container.
        harness.start(QString::fromLatin1(GetParam()), {openers.override()});
        platform::widgets::setProviderContainer(&harness.window, harness.container.get());
        harness.transport->handler = [](const api::ApiRequest &request) -> api::ApiResponse {
            if (request.path != QStringLiteral("/orders"))
                throw api::ApiException(404, std::nullopt, QStringLiteral("Not found"));
            // Appending a second order_type would leave the key in the object twice, so the
            // dine-in one that orderJson writes is cut out below.
            std::string delivered = orderJson(
                "o2", "completed", R"(,"order_type":"delivery","delivery_channel":"in_mall")");
            // 23 is the length of the searched text, its comma included. If orderJson stopped
            // writing that text, find would give npos and replace would throw, so the test cannot
            // pass unnoticed on the wrong data.
            delivered.replace(delivered.find(R"("order_type":"dine_in",)"), 23, "");
            // A delivery that names no channel and a customer who has a name but no id.
            std::string outside = orderJson("o3", "completed",
                                            R"(,"order_type":"delivery","customer_name":"Salma")");
            outside.replace(outside.find(R"("order_type":"dine_in",)"), 23, "");
            std::string legs
                = orderJson("o1", "completed", R"(,"customer_id":"c1","customer_name":"Karim")");
            // 17 is the length of the empty payment_legs entry, which is replaced by two legs.
            legs.replace(
                legs.find(R"("payment_legs":[])"), 17,
                R"("payment_legs":[{"method":"cash","amount":6400},{"method":"voucher","amount":5000}])");
            return state::testing::jsonAnswer(pageJson({legs, delivered, outside}));
        };
        harness.open();
        kit::DashTableGrid *grid = harness.page->table()->grid();
        ASSERT_NE(grid, nullptr);
        // The painted position of an order, or -1. Tests look it up because the table decides the
        // order of its rows, which need not be that of the answer.
        const auto position = [&](const char *id) {
            for (std::size_t i = 0; i < harness.page->table()->shown().size(); ++i)
                if (harness.page->shownOrder(int(i))->id == QString::fromLatin1(id))
                    return int(i);
            return -1;
        };
        const bool rtl = grid->layoutDirection() == Qt::RightToLeft;
        const kit::DashColumn *customer = shownColumn(grid, QStringLiteral("customer"));
        ASSERT_NE(customer, nullptr);
        // The name's own area is the link; the cell around it is the row's.
        const auto linkArea = [&](const char *id) {
            // A position is where a row is painted; shown() turns it into the row number that the
            // column's functions take. shownOrder() takes the position itself.
            const int at = position(id);
            return customer->pressArea(harness.page->table()->shown()[std::size_t(at)],
                                       paintedCell(grid, at, QStringLiteral("customer")), rtl);
        };
        ASSERT_GE(position("o1"), 0);
        // Without the right there is no press area, so the name is then plain text.
        EXPECT_EQ(linkArea("o1").isEmpty(), !c.linked);
        const std::vector<kit::DashMenuItem> menu
            = harness.page->rowActions(*harness.page->shownOrder(position("o1")));
        const state::Translator t = harness.container->read(state::tProvider);
        // Found by its translated label, since the number of entries depends on the rights.
        const auto entry = std::find_if(menu.begin(), menu.end(), [&](const auto &item) {
            return item.label == t(QStringLiteral("orders.customerLink.open"));
        });
        EXPECT_EQ(entry != menu.end(), c.linked);
        if (c.linked) {
            // By pointer: a press on the name opens the customer read-only, not the order.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              linkArea("o1").center().toPoint());
            testing::settle();
            // The customer is warmed once, by the press.
            EXPECT_EQ(openers.warmed, std::vector<QString>{QStringLiteral("c1")});
            ASSERT_EQ(openers.opened.size(), 1u);
            EXPECT_EQ(openers.opened[0], std::make_pair(QStringLiteral("c1"), true));
            // The press on the name must not reach the row as well, which would open the order.
            EXPECT_EQ(harness.navigator->current.queryValue(QStringLiteral("order")), std::nullopt);
            // From the keyboard, through the row's menu.
            ASSERT_NE(entry, menu.end());
            // Leads to the same customer by a way that needs no pointer. The recorder is called at
            // once, so nothing has to settle.
            entry->onTap();
            ASSERT_EQ(openers.opened.size(), 2u);
            EXPECT_EQ(openers.opened[1].first, QStringLiteral("c1"));
        }
        // Past the name the press is the row's: the order opens.
        const QRectF cell = paintedCell(grid, position("o1"), QStringLiteral("customer"));
        // A point 2 pixels inside the cell's far end, away from where the name starts: the right
        // end in English and the left end in Arabic.
        const QPoint past(int(rtl ? cell.left() + 2 : cell.right() - 2), int(cell.center().y()));
        // Makes sure that the point lies outside the link; a name that filled the cell would make
        // the next press meaningless.
        ASSERT_FALSE(linkArea("o1").contains(past));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, past);
        testing::settle();
        EXPECT_EQ(harness.navigator->current.queryValue(QStringLiteral("order")),
                  std::optional<QString>(QStringLiteral("o1")));
        // The two earlier openings and no third: the press beside the name went to the row.
        EXPECT_EQ(openers.opened.size(), c.linked ? 2u : 0u);
        // A name without an id is plain text; no name shows the placeholder.
        EXPECT_TRUE(linkArea("o3").isEmpty());
        EXPECT_TRUE(linkArea("o2").isEmpty());
        EXPECT_EQ(customer->value(harness.page->table()->shown()[std::size_t(position("o3"))]),
                  QStringLiteral("Salma"));
        // Order o2 has no customer at all.
        EXPECT_EQ(customer->value(harness.page->table()->shown()[std::size_t(position("o2"))]),
                  state::kMissingText);

        // Returns a copy, so the order stays valid whatever the page does with its rows.
        const auto order = [&](const char *id) { return *harness.page->shownOrder(position(id)); };
        EXPECT_EQ(deliveryChipLabel(t, order("o2")), t(QStringLiteral("delivery.channelInMall")));
        EXPECT_EQ(deliveryChipIcon(QStringLiteral("in_mall")), QStringLiteral("store"));
        // No channel on the order counts as outside.
        EXPECT_EQ(deliveryChipLabel(t, order("o3")), t(QStringLiteral("orders.deliveryOutside")));
        EXPECT_EQ(deliveryChipIcon(QString()), QStringLiteral("bike"));
        // A dine-in order has no chip, which the empty label stands for.
        EXPECT_TRUE(deliveryChipLabel(t, order("o1")).isEmpty());
        // The chip's label is its hold hint, and only over the chip.
        const kit::DashColumn *ref = shownColumn(grid, QStringLiteral("ref"));
        ASSERT_NE(ref, nullptr);
        const int delivered = harness.page->table()->shown()[std::size_t(position("o2"))];
        const QRectF refCell = paintedCell(grid, position("o2"), QStringLiteral("ref"));
        // Splits the cell into the reference's text and the chip, with the same arguments as the
        // grid would need for this row, so the two points tried below fall where each part is
        // painted.
        const OrderRefCell parts = orderRefCell(refCell, kit::dashFigure(QStringLiteral("#57")),
                                                t(QStringLiteral("delivery.channelInMall")), rtl);
        ASSERT_FALSE(parts.chip.isEmpty());
        EXPECT_EQ(ref->hint(delivered, refCell, parts.chip.center(), rtl),
                  t(QStringLiteral("delivery.channelInMall")));
        // Over the reference itself there is nothing to explain, so the hint is empty.
        EXPECT_EQ(ref->hint(delivered, refCell, parts.text.center(), rtl), QString());
        // Two legs: each its method and amount, and the text that sorts them names both.
        const std::vector<PaymentPiece> legs
            = paymentPieces(t, harness.container->read(state::formatProvider), order("o1"));
        // One piece for each leg, and with several legs each needs its amount to tell how the
        // total was divided.
        ASSERT_EQ(legs.size(), 2u);
        EXPECT_FALSE(legs[0].amount.isEmpty());
        EXPECT_FALSE(legs[1].amount.isEmpty());
        // An order without legs has a single piece and no amount, as that would just repeat the
        // total.
        EXPECT_EQ(paymentPieces(t, harness.container->read(state::formatProvider), order("o2"))
                      .front()
                      .amount,
                  QString());
    }
}

// On a phone the orders are cards titled by their reference and the searches span the bar.
TEST_P(OrdersPageTest, PhoneSizedWindowsShowCardsAndWideSearches)
{
    // Shrinks and widens one open window, so the page must change between cards and grid while it
    // is running.
    PageHarness harness(QString::fromLatin1(GetParam()));
    harness.open();
    auto *teller = harness.page->findChild<QWidget *>(QStringLiteral("orders-teller"));
    ASSERT_NE(teller, nullptr);
    harness.window.resize(700, 800);
    testing::settle();
    // The card list exists only in the narrow layout; the wide one gives null below.
    ASSERT_NE(harness.page->table()->phoneList(), nullptr);
    const auto cards = harness.page->table()->phoneCards();
    ASSERT_EQ(cards.size(), 2u);
    // The first part of the phone layout is the column that titles a card.
    const kit::DashColumn *title = harness.page->table()->phoneLayout().first;
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->key, QStringLiteral("ref"));
    EXPECT_EQ(title->value(harness.page->table()->shown()[0]), QStringLiteral("#57"));
    // Kept for the comparison below: in the wide window the same field must be narrower than it
    // was here, although the window has grown.
    const int phoneWidth = teller->width();
    EXPECT_GT(phoneWidth, 400);
    harness.window.resize(1280, 800);
    testing::settle();
    EXPECT_EQ(harness.page->table()->phoneList(), nullptr);
    EXPECT_LT(teller->width(), phoneWidth);
}

// Short of room the least important columns give way rather than push the total off-screen:
// the number, status and total stay shown and whole, and nothing scrolls sideways.
TEST_P(OrdersPageTest, NarrowTablesDropTheLeastImportantColumnsFirst)
{
    // Lists one delivery with a long number, the hardest case for the first column, and narrows
    // the window step by step.
    PageHarness harness(QString::fromLatin1(GetParam()));
    const auto list = harness.transport->handler;
    harness.transport->handler = [list](const api::ApiRequest &request) -> api::ApiResponse {
        if (request.path != QStringLiteral("/orders"))
            return list(request);
        // The dine-in type is cut out of the order for the same reason as in the test of the row
        // cells.
        std::string delivered = orderJson(
            "o9", "completed", R"(,"order_type":"delivery","display_number":"NC-261008-T1-0017")");
        delivered.replace(delivered.find(R"("order_type":"dine_in",)"), 23, "");
        return state::testing::jsonAnswer(pageJson({delivered}));
    };
    harness.open();
    struct Case
    {
        int width;
        QStringList shown;
    };
    // In the order the columns are shown; the comparison below covers the order as well as the
    // presence.
    const QStringList all{
        QStringLiteral("ref"),     QStringLiteral("date"),   QStringLiteral("customer"),
        QStringLiteral("teller"),  QStringLiteral("waiter"), QStringLiteral("status"),
        QStringLiteral("payment"), QStringLiteral("tax"),    QStringLiteral("total")};
    // Keeps the order of the remaining keys, so the expected lists can be written by what is
    // missing.
    const auto without = [&all](const QStringList &gone) {
        QStringList keys = all;
        for (const QString &key : gone)
            keys.removeAll(key);
        return keys;
    };
    // 1000 wide leaves the table about the room it has beside the app's sidebar at 1280.
    const Case cases[] = {
        {1400, all},
        {1000, without({QStringLiteral("waiter"), QStringLiteral("tax")})},
        {900,
         without({QStringLiteral("waiter"), QStringLiteral("tax"), QStringLiteral("payment")})},
        {800, without({QStringLiteral("waiter"), QStringLiteral("tax"), QStringLiteral("payment"),
                       QStringLiteral("customer")})},
    };
    // From wide to narrow on the same window. Waiter and tax go first, then payment, then
    // customer.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        harness.window.resize(c.width, 800);
        testing::settle();
        // Fetched again after every resize instead of being kept across it.
        kit::DashTableGrid *grid = harness.page->table()->grid();
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(grid->isVisible());
        QStringList keys;
        for (std::size_t i = 0; i < grid->shownColumns().size(); ++i) {
            const kit::DashColumn *column = grid->shownColumns()[i];
            keys << column->key;
            // The half pixel allows for fractions in the widths.
            EXPECT_GE(grid->columnRect(int(i)).width() + 0.5, column->minWidth)
                << column->key.toStdString();
        }
        EXPECT_EQ(keys, c.shown);
        // Dropping columns has to be enough: what is left must fit without scrolling sideways.
        EXPECT_FALSE(grid->widths().scrolls) << grid->viewport()->width();
        // A long delivery number stays whole beside its chip, which stays inside the cell.
        const QString ref = kit::dashFigure(QStringLiteral("#NC-261008-T1-0017"));
        const QRectF cell = paintedCell(grid, 0, QStringLiteral("ref"));
        const state::Translator t = harness.container->read(state::tProvider);
        const OrderRefCell parts
            = orderRefCell(cell, ref, t(QStringLiteral("orders.deliveryOutside")),
                           grid->layoutDirection() == Qt::RightToLeft);
        // Measured in the font that the reference is expected to be painted in. A narrower area
        // would cut the number.
        EXPECT_GE(parts.text.width() + 0.5,
                  QFontMetricsF(design::DashType::monoMedium().font()).horizontalAdvance(ref));
        // The chip may be left out when there is no room for it; if it is there, it must neither
        // cover the number nor leave the cell.
        if (!parts.chip.isEmpty()) {
            EXPECT_FALSE(parts.chip.intersects(parts.text));
            EXPECT_TRUE(cell.contains(parts.chip));
        }
    }
}

// Names that fit are shown whole: the teller and customer columns had stood at their minimums
// and cut every longer name while the payment column, which gives way before them, stayed.
TEST_P(OrdersPageTest, NamesThatFitShowWholeWhileOtherColumnsGiveWay)
{
    // Uses long names in both scripts, since one language can list tellers and customers written
    // in the other.
    PageHarness harness(QString::fromLatin1(GetParam()));
    harness.transport->handler = [](const api::ApiRequest &request) -> api::ApiResponse {
        if (request.path != QStringLiteral("/orders"))
            throw api::ApiException(404, std::nullopt, QStringLiteral("Not found"));
        // Builds an order with its own teller and customer. 20 is the length of the teller entry
        // being replaced, name and quotes included.
        const auto named = [](const char *id, const char *teller, const char *customer) {
            std::string order = orderJson(id, "completed",
                                          std::string(R"(,"customer_id":"c1","customer_name":")")
                                              + customer + "\"");
            order.replace(order.find(R"("teller_name":"Mona")"), 20,
                          std::string(R"("teller_name":")") + teller + "\"");
            return order;
        };
        return state::testing::jsonAnswer(
            pageJson({named("o1", "Mostafa Ibrahim", "Habiba Abdelrahman"),
                      named("o2", "مصطفى عبد الرحمن", "فريدة شريف")}));
    };
    harness.open();
    // 1000 wide leaves the table about the room it has beside the app's sidebar at 1280.
    for (const int width : {1400, 1000}) {
        SCOPED_TRACE(width);
        harness.window.resize(width, 800);
        testing::settle();
        kit::DashTableGrid *grid = harness.page->table()->grid();
        ASSERT_NE(grid, nullptr);
        // Names must not be made to fit by letting the table grow past its window.
        EXPECT_FALSE(grid->widths().scrolls);
        QStringList keys;
        for (const kit::DashColumn *column : grid->shownColumns())
            keys << column->key;
        // Checks that these columns stay, without fixing which of the others give way.
        for (const QString &kept :
             {QStringLiteral("ref"), QStringLiteral("date"), QStringLiteral("customer"),
              QStringLiteral("teller"), QStringLiteral("status"), QStringLiteral("total")})
            EXPECT_TRUE(keys.contains(kept)) << kept.toStdString();
        // The teller's painted text fits inside its cell's padding.
        const int at = int(keys.indexOf(QStringLiteral("teller")));
        // The font has to be the one the teller's cell uses, or the measured widths would say
        // nothing about the painted ones.
        const QFontMetricsF metrics(design::DashType::body().font());
        // The padding is taken off both sides, since the column's width includes it.
        for (const char *name : {"Mostafa Ibrahim", "مصطفى عبد الرحمن"})
            EXPECT_LE(metrics.horizontalAdvance(QString::fromUtf8(name)),
                      grid->columnRect(at).width() - 2 * design::VeltoSpace::lg)
                << name;
        // Each customer cell is as wide as its whole name, painted as a link, asks.
        const int customerAt = int(keys.indexOf(QStringLiteral("customer")));
        const kit::DashColumn *customer = grid->shownColumns()[std::size_t(customerAt)];
        // The column reports its own painted width here, because a name shown as a link may need
        // more room than its text alone.
        for (const int row : harness.page->table()->shown())
            EXPECT_LE(customer->paintedWidth(row),
                      grid->columnRect(customerAt).width() - 2 * design::VeltoSpace::lg)
                << row;
    }
}

// A full page of orders scrolls inside the frame: neither the window's size nor its minimum
// grows past the height it was given, wide or phone-sized.
TEST_P(OrdersPageTest, AFullPageScrollsInsideTheWindow)
{
    // A new harness for each width, so the window's size comes from this pass alone and not from
    // an earlier layout.
    for (const int width : {1280, 700}) {
        SCOPED_TRACE(width);
        PageHarness harness(QString::fromLatin1(GetParam()));
        const auto answer = harness.transport->handler;
        harness.transport->handler = [answer](const api::ApiRequest &request) -> api::ApiResponse {
            // Four channels make the delivery section tall, which leaves less height for the rows.
            // The totals agree with them: 4 × 500 is 2000, 4 × 3 is 12 and 4 × 15000 is 60000.
            if (request.path.endsWith(QStringLiteral("/delivery-sales"))) {
                std::string channels;
                for (const char *channel : {"in_mall", "talabat", "elmenus", "pickup"})
                    channels += (channels.empty() ? "" : ",")
                                + std::string(R"({"avg_order_value":5000,"cancelled_orders":0,)")
                                + R"("channel":")" + channel
                                + R"(","delivery_fees":500,"orders":3,"revenue":15000})";
                return velto::state::testing::jsonAnswer(
                    R"({"avg_order_value":5000,"cancelled_orders":0,"channels":[)" + channels
                    + R"(],"total_delivery_fees":2000,"total_orders":12,"total_revenue":60000})");
            }
            if (request.path != QStringLiteral("/orders"))
                return answer(request);
            std::vector<std::string> orders;
            // 20 orders are what the page asks for at a time, so this is the fullest list it can
            // get at that size.
            for (int i = 0; i < 20; ++i)
                orders.push_back(orderJson("o" + std::to_string(i)));
            return velto::state::testing::jsonAnswer(pageJson(orders));
        };
        // Sized before the page opens, to see whether the page then pushes the window taller.
        harness.window.resize(width, 800);
        harness.open();
        ASSERT_EQ(harness.page->table()->shown().size(), 20u);
        // Qt enlarges a window whose content asks for a greater minimum, so the minimum is checked
        // as well as the height itself.
        EXPECT_LE(harness.window.minimumSizeHint().height(), 800);
        EXPECT_LE(harness.window.minimumHeight(), 800);
        EXPECT_EQ(harness.window.height(), 800);
        auto *scroll = harness.page->findChild<QScrollArea *>();
        // A scroll range above 0 means that the content is taller than its view, so the rows are
        // reached by scrolling.
        EXPECT_TRUE(scroll != nullptr && scroll->verticalScrollBar()->maximum() > 0);
    }
}

// "ar" gives the right-to-left window; any other value gives left to right.
INSTANTIATE_TEST_SUITE_P(BothDirections, OrdersPageTest, ::testing::Values("en", "ar"));

// Needs neither page nor window: the hint is worked out from an order, the translator and the
// money format.
TEST(OrdersPriceFlag, TheExpectedTotalShowsOnlyWhenItDiffers)
{
    testing::OrdersFixture fixture;
    fixture.start();
    const state::Translator t = fixture.container->read(state::tProvider);
    const state::DashFormat format = fixture.container->read(state::formatProvider);
    // The part that stands alone until an expected total differs from the charged one.
    const QString first = t(QStringLiteral("orders.offlinePriceHint"));
    api::Order order;
    order.totalAmount = api::Piastres(11400);
    order.priceFlagged = true;
    EXPECT_EQ(priceFlagHint(t, format, order), first);
    // An expected total equal to the charged one adds nothing, just like a missing one.
    order.priceExpectedTotal = api::Piastres(11400);
    EXPECT_EQ(priceFlagHint(t, format, order), first);
    // 12000 differs from 11400, so the second sentence follows the first after a space, with the
    // expected amount in it. The charged total is not repeated.
    order.priceExpectedTotal = api::Piastres(12000);
    state::TranslateOptions options;
    options.args["amount"] = format.fmtMoney(state::Piastres(12000)).toStdString();
    EXPECT_EQ(priceFlagHint(t, format, order),
              first + QLatin1Char(' ') + t(QStringLiteral("orders.offlinePriceExpected"), options));
}

// Takes the language as its parameter, like the page's suite, and opens the dialog directly with a
// draft of its own.
class VoidDialogTest : public ::testing::TestWithParam<const char *>
{
};

// Goes from a refused save to a successful one in the same dialog, then checks the request, the
// announcement and the draft.
TEST_P(VoidDialogTest, SendsTheTrimmedChoiceAndResetsTheDraftAfterSuccess)
{
    PageHarness harness(QString::fromLatin1(GetParam()));
    harness.open();
    // Shared with the dialog, so the test can watch the caller's copy change while the dialog is
    // open.
    auto draft = std::make_shared<VoidDraft>();
    draft->reason = QStringLiteral("other");
    draft->note = QStringLiteral("   ");
    std::vector<std::vector<QString>> announced;
    // Listens from before the dialog opens, so that no announcement can be missed.
    auto subscription = harness.container->read(state::realtimeBusProvider)
                            ->listenInvalidations([&](const std::vector<QString> &paths) {
                                announced.push_back(paths);
                            });
    showVoidDialog(harness.page, *harness.container, draft, QStringLiteral("o1"),
                   QStringLiteral("#57"));
    testing::settle();
    auto *dialog = harness.overlay<VoidOrderDialog>();
    ASSERT_NE(dialog, nullptr);
    // "other" with a blank note: the note is required, and a void says so under it.
    EXPECT_TRUE(dialog->noteMissing());
    // A blank note is as good as none: nothing is sent, and the field is marked.
    dialog->save();
    testing::settle();
    EXPECT_TRUE(harness.voided.empty());
    EXPECT_TRUE(dialog->noteField()->invalid());
    // "wrong_order" needs no note, so the same blank note is acceptable now and the mark goes
    // away.
    dialog->draft().setValue(QStringLiteral("reason"), QStringLiteral("wrong_order"));
    EXPECT_EQ(draft->reason, QStringLiteral("wrong_order")); // the page's draft follows
    EXPECT_FALSE(dialog->noteField()->invalid());
    dialog->save();
    testing::settle();
    ASSERT_EQ(harness.voided.size(), 1u);
    // The invalidation reloads the list after the void, so find the void itself.
    api::ApiRequest request;
    // Keeps the last void found; exactly one was recorded, so it is the one sent.
    for (const auto &sent : harness.transport->requests) {
        if (sent.path.endsWith(QStringLiteral("/void")))
            request = sent;
    }
    ASSERT_TRUE(request.body);
    // The note of three spaces is trimmed to nothing and left out of the body rather than sent
    // empty.
    EXPECT_EQ(boost::json::serialize(*request.body),
              R"({"reason":"wrong_order","restore_inventory":true})");
    // The key lets the service recognise a repeated attempt. Its value is not fixed here, just
    // that there is one.
    EXPECT_FALSE(request.headers.value(state::kIdempotencyHeader).isEmpty());
    ASSERT_FALSE(announced.empty());
    // Both the list and the order itself are announced, so that an open sheet can refresh as well
    // as the rows.
    EXPECT_EQ(announced.back(),
              (std::vector<QString>{QStringLiteral("/orders"), QStringLiteral("/orders/o1")}));
    // After a success the draft returns to its starting values, so the next void does not begin
    // with this one's reason.
    EXPECT_EQ(draft->reason, QStringLiteral("customer_request"));
    EXPECT_TRUE(draft->note.isEmpty());
    EXPECT_EQ(harness.overlay<VoidOrderDialog>(), nullptr);
}

TEST_P(VoidDialogTest, TheReasonPickedIsTheReasonShownAndSent)
{
    // Picks a reason through the opened list as a user would, to catch a mismatch between the row
    // pressed and the value stored.
    PageHarness harness(QString::fromLatin1(GetParam()));
    harness.open();
    auto draft = std::make_shared<VoidDraft>();
    showVoidDialog(harness.page, *harness.container, draft, QStringLiteral("o1"),
                   QStringLiteral("#57"));
    testing::settle();
    auto *dialog = harness.overlay<VoidOrderDialog>();
    ASSERT_NE(dialog, nullptr);
    kit::DashSelect *select = dialog->reasonField()->select();
    select->trigger()->activate();
    testing::settle();
    kit::DashOptionList *list = select->openList();
    ASSERT_NE(list, nullptr);
    // The rows are taken to stand in the order of kVoidReasons, so an index in one serves for the
    // other.
    const auto rows = list->findChildren<kit::DashPressable *>();
    const qsizetype other = kVoidReasons.indexOf(QStringLiteral("other"));
    // indexOf gives -1 when the reason is absent, which must not be used as an index below.
    ASSERT_GE(other, 0);
    ASSERT_GT(rows.size(), other);
    rows[other]->activate();
    testing::settle();
    const state::Translator t = harness.container->read(state::tProvider);
    EXPECT_EQ(draft->reason, QStringLiteral("other"));
    // The stored value, the text on the closed select and the draft all have to name the same
    // reason.
    EXPECT_EQ(select->value(), QVariant(QStringLiteral("other")));
    EXPECT_EQ(select->trigger()->text(), t(QStringLiteral("orders.voidReasons.other")));
    // The draft has no note, so the new reason makes one required at once, before any save.
    EXPECT_TRUE(dialog->noteMissing());
}

TEST_P(VoidDialogTest, ARetryAfterALostAnswerReusesTheKey)
{
    // Fails the first attempt without an answer. The service may have carried it out, so the
    // second attempt must be recognisable as the same void.
    PageHarness harness(QString::fromLatin1(GetParam()));
    harness.voidFailures = 1;
    harness.open();
    auto draft = std::make_shared<VoidDraft>();
    // The surrounding spaces show the difference between what is kept and what is sent.
    draft->note = QStringLiteral("  spilled  ");
    showVoidDialog(harness.page, *harness.container, draft, QStringLiteral("o1"),
                   QStringLiteral("#57"));
    testing::settle();
    auto *dialog = harness.overlay<VoidOrderDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->save();
    testing::settle();
    // Free again after the failure, which is what makes a second save possible.
    EXPECT_FALSE(dialog->busy());
    // Trimming applies to the request alone; the draft keeps the text as typed.
    EXPECT_EQ(draft->note, QStringLiteral("  spilled  ")); // the user's entry survives the failure
    dialog->save();
    testing::settle();
    std::vector<QString> keys;
    for (const auto &request : harness.transport->requests) {
        if (request.path.endsWith(QStringLiteral("/void"))) {
            // Both attempts are read from the transport's record, which includes the failed one.
            keys.push_back(request.headers.value(state::kIdempotencyHeader));
            EXPECT_EQ(boost::json::serialize(*request.body),
                      R"({"note":"spilled","reason":"customer_request","restore_inventory":true})");
        }
    }
    ASSERT_EQ(keys.size(), 2u);
    // Equal keys together with equal bodies make the second request a repeat and not a new void.
    EXPECT_EQ(keys[0], keys[1]);
    // One void was answered out of the two that were sent.
    EXPECT_EQ(harness.voided.size(), 1u);
}

// A void the grant's limits refuse (another teller's order, an older one) came back as the
// service's raw "Forbidden: You don't have permission to do this: ..."; it reads in the
// interface's words and language.
TEST_P(VoidDialogTest, ARefusedVoidSpeaksTheInterfacesWords)
{
    // The service refuses the void with its own English sentence, and the toasts are read to see
    // what the user is told.
    PageHarness harness(QString::fromLatin1(GetParam()));
    // Needs nothing from the harness: voids are refused, and other requests get a list with one
    // order.
    harness.transport->handler = [](const api::ApiRequest &request) -> api::ApiResponse {
        if (request.path.endsWith(QStringLiteral("/void")))
            throw api::ApiException(
                403, std::nullopt,
                QStringLiteral(
                    "Forbidden: You don't have permission to do this: Void orders (orders.void)"));
        return velto::state::testing::jsonAnswer(pageJson({orderJson("o1")}));
    };
    harness.open();
    showVoidDialog(harness.page, *harness.container, std::make_shared<VoidDraft>(),
                   QStringLiteral("o1"), QStringLiteral("#57"));
    testing::settle();
    auto *dialog = harness.overlay<VoidOrderDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->save();
    testing::settle();
    const state::Translator t = harness.container->read(state::tProvider);
    QStringList said;
    // Title and description are joined, so the search for the raw sentence covers both. Without a
    // toast layer the list stays empty and the next check fails.
    if (auto *layer = kit::DashToastLayer::of(&harness.window, false))
        for (const auto &entry : layer->entries())
            said << entry->title + entry->description;
    // An entry has to equal the translated sentence as a whole, so one that added the service's
    // text would not pass.
    EXPECT_TRUE(said.contains(t(QStringLiteral("errors.unauthorized"))))
        << said.join(u'|').toStdString();
    for (const QString &text : said)
        EXPECT_FALSE(text.contains(QStringLiteral("Forbidden")));
}

INSTANTIATE_TEST_SUITE_P(BothDirections, VoidDialogTest, ::testing::Values("en", "ar"));

// Reads addresses as bare name and value pairs, with no page or container.
TEST(OrdersAddress, ReadsOrderAndTillWithFallbacks)
{
    using Q = std::vector<std::pair<QString, QString>>;
    // An empty value counts as absent, so no sheet opens for an order without an id.
    EXPECT_EQ(ordersAddressOf(Q{{"order", ""}}).order, std::nullopt);
    // The empty till does not block the older-style name beside it; this is the case the first
    // page test opens with.
    EXPECT_EQ(ordersAddressOf(Q{{"till", ""}, {"till_id", "T"}}).till,
              std::optional<QString>(QStringLiteral("T")));
    // With neither of the other two names given, shift_id supplies the till.
    EXPECT_EQ(ordersAddressOf(Q{{"shift_id", "S"}}).till,
              std::optional<QString>(QStringLiteral("S")));
}

} // namespace
} // namespace velto::orders
