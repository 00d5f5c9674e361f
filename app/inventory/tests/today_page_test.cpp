// The inventory day view against a recording service: each part fails on its own, and a stock
// value that did not load shows "—" with a retry rather than 0; the orders due, today's waste,
// the first-run card and the low-stock rows' prefilled orders, in both directions.
#include "inventory/po_dialog.h"
#include "inventory/today_page.h"

#include "kit/saved_note.h"
#include "pages/read_mark.h"
#include "pages/testing/held.h"

#include "pages/testing/area_fixture.h"
#include "pages/testing/whole.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "state/data/stale_paths.h"
#include "state/ports/catalog.h"
#include "state/testing/catalog_port.h"
#include "state/testing/fake_transport.h"

#include "design/clipped_text.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace velto::inventory {
namespace today_page_tests {

using pages::testing::settle;

std::string lowRow(const std::string &id, const std::string &name, double onHand, double suggested)
{
    return R"({"branch_id":"b1","branch_name":"Zamalek","ingredient_name":")" + name
           + R"(","on_hand":)" + std::to_string(onHand) + R"(,"org_ingredient_id":")" + id
           + R"(","par_max":null,"par_min":10,"suggested_qty":)" + std::to_string(suggested)
           + R"(,"supplier_id":"s1","supplier_name":"Meadow Dairy","unit":"ml"})";
}

std::string order(const std::string &id, const std::string &status)
{
    return R"({"id":")" + id
           + R"(","branch_id":"b1","created_at":"2026-05-01T09:00:00Z",)"
             R"("created_by":"u1","expected_at":"2026-05-12T08:00:00Z","org_id":"o1",)"
             R"("reference":"PO-1042","status":")"
           + status
           + R"(","supplier_name":"Sandstone Roasters","updated_at":"2026-05-01T09:00:00Z"})";
}

std::string waste(const std::string &id, const std::string &created)
{
    return R"({"id":")" + id
           + R"(","branch_id":"b1","org_ingredient_id":"milk",)"
             R"("ingredient_name":"Full cream milk","movement_type":"waste","quantity":-1.5,)"
             R"("unit":"l","reason":"spoiled","balance_after":10,"below_zero":false,"created_at":")"
           + created + R"(","created_by":"u1"})";
}

// A low row of the demo's widest texts: a long name out of stock, five-figure quantities and a
// long supplier.
std::string wideRow(const std::string &id, const std::string &name, const std::string &branch,
                    double onHand, double par, double suggested, const std::string &supplier)
{
    return R"({"branch_id":"b1","branch_name":")" + branch + R"(","ingredient_name":")" + name
           + R"(","on_hand":)" + std::to_string(onHand) + R"(,"org_ingredient_id":")" + id
           + R"(","par_max":null,"par_min":)" + std::to_string(par) + R"(,"suggested_qty":)"
           + std::to_string(suggested) + R"(,"supplier_id":"s1","supplier_name":")" + supplier
           + R"(","unit":"g"})";
}

struct Harness : pages::testing::AreaFixture
{
    QMainWindow window;
    TodayPage *page = nullptr;
    int valuationStatus;

    explicit Harness(const QString &language = QStringLiteral("en"), bool branch = true,
                     int firstValuationStatus = 200, const std::string &lowRows = {},
                     int width = 1280)
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("inventory")))
        , valuationStatus(firstValuationStatus)
    {
        for (const char *path : {"GET /reports/branches/b1/inventory-valuation",
                                 "GET /reports/orgs/o1/inventory-valuation"})
            routes[QString::fromLatin1(path)] = [this](const api::ApiRequest &) {
                if (valuationStatus != 200)
                    return state::testing::jsonAnswer(R"({"error":"Internal error"})",
                                                      valuationStatus);
                return state::testing::jsonAnswer(
                    R"({"items":[],"total_value":5901127,"unknown_cost_count":1})");
            };
        const std::string low = !lowRows.empty()
                                    ? lowRows
                                    : "[" + lowRow("milk", "Almond milk", 600, 3900) + ","
                                          + lowRow("lid", "Hot cup lid", -0.5, 2.01) + "]";
        answer(QStringLiteral("GET /reports/branches/b1/low-stock"), low);
        answer(QStringLiteral("GET /reports/orgs/o1/low-stock"), low);
        answer(QStringLiteral("GET /purchasing/orgs/o1/orders"),
               "[" + order("po2", "ordered") + "," + order("po3", "received") + ","
                   + order("po4", "draft") + "]");
        answer(QStringLiteral("GET /inventory/branches/b1/stock"), "[]");
        answer(QStringLiteral("GET /stocktakes/branches/b1"), "[]");
        // The clock is 2026-05-12 10:00 UTC: 13:00 in Cairo, today began at 21:00 UTC.
        answer(QStringLiteral("GET /inventory/branches/b1/waste"),
               "[" + waste("w1", "2026-05-12T07:00:00Z") + "," + waste("w0", "2026-05-11T20:59:00Z")
                   + "]");
        answer(QStringLiteral("GET /purchasing/orgs/o1/suppliers"), "[]");
        answer(QStringLiteral("GET /inventory/orgs/o1/catalog"), "[]");
        if (!branch)
            scope.branchId = std::nullopt;
        start(language,
              {state::catalogPortProvider.overrideWithValue(std::shared_ptr<state::CatalogPort>(
                  std::make_shared<state::testing::LocalCatalogPort>()))});
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(width, 900);
        page = new TodayPage(*container, std::make_shared<pages::testing::FakeNavigator>(
                                             QStringLiteral("/inventory/today")));
        window.setCentralWidget(page);
        window.show();
        // The low-stock rows come after the page's first frame.
        pages::testing::settle();
    }

    [[nodiscard]] QString figure(int index) const
    {
        kit::DashStatCard *card = page->figures()->cards()[std::size_t(index)];
        if (card->spec().valueText)
            return *card->spec().valueText;
        return card->spec().value ? QString::number(*card->spec().value, 'f', 0) : QString();
    }
};

TEST(TodayPage, AStockValueThatDidNotLoadIsUnknownNotZero)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        Harness h(language);
        EXPECT_EQ(h.figure(0), QStringLiteral("5901127"));
        h.valuationStatus = 500;
        h.container->invalidate(
            todayValuationProvider(TodayScopeKey{QStringLiteral("o1"), QStringLiteral("b1")}));
        settle();
        // An earlier value stays while a reload fails, marked with its time and Retry; the next
        // answer takes the mark away.
        EXPECT_EQ(h.figure(0), QStringLiteral("5901127"));
        // Once the read's own retries are over.
        for (int i = 0; i < 40 && !h.page->readMark()->note(); ++i)
            settle(20);
        kit::DashSavedNote *note = h.page->readMark()->note();
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(h.page->readMark()->isVisibleTo(h.page));
        const state::Translator t = h.container->read(state::tProvider);
        velto::pages::testing::expectSaysHeld(note->text(), t);
        ASSERT_NE(note->retryButton(), nullptr);
        h.valuationStatus = 200;
        note->retryButton()->activate();
        for (int i = 0; i < 40 && h.page->readMark()->note(); ++i)
            settle(20);
        EXPECT_EQ(h.page->readMark()->note(), nullptr);
        EXPECT_FALSE(h.page->readMark()->isVisibleTo(h.page));
    }
    // A first answer of 500: the value is unknown, never 0.
    Harness h(QStringLiteral("en"), true, 500);
    settle(120);
    EXPECT_EQ(h.figure(0), QStringLiteral("—"));
    EXPECT_EQ(h.page->figures()->cards()[0]->spec().tone, design::DashTone::Danger);
    auto *retry = h.page->findChild<kit::DashButton *>(QStringLiteral("today-value-retry"));
    ASSERT_TRUE(retry);
    h.valuationStatus = 200;
    retry->activate();
    settle();
    EXPECT_EQ(h.figure(0), QStringLiteral("5901127"));
    // The other parts stand: two low rows, one of them out; one order still to arrive.
    EXPECT_EQ(h.figure(1), QStringLiteral("2"));
    EXPECT_EQ(h.figure(2), QStringLiteral("1"));
}

TEST(TodayPage, OnlyOpenOrdersAndTodaysWasteShow)
{
    Harness h;
    EXPECT_TRUE(h.page->findChild<QWidget *>(QStringLiteral("today-arriving-po2")));
    EXPECT_FALSE(h.page->findChild<QWidget *>(QStringLiteral("today-arriving-po3")));
    EXPECT_FALSE(h.page->findChild<QWidget *>(QStringLiteral("today-arriving-po4")));
    EXPECT_TRUE(h.page->findChild<QWidget *>(QStringLiteral("today-waste-w1")));
    EXPECT_FALSE(h.page->findChild<QWidget *>(QStringLiteral("today-waste-w0")));
    // A branch that never finished a count is pointed to a first one.
    EXPECT_TRUE(h.page->firstRunCard()->isVisible());
    EXPECT_TRUE(h.page->logWasteButton()->isEnabled());
}

// Nothing low before any count is finalised means no reorder point yet, not "all good"; a finished
// count turns it into "all good".
TEST(TodayPage, NoLowStockBeforeTheFirstCountSaysNoReorderPointsYet)
{
    Harness h(QStringLiteral("en"), true, 200, "[]");
    const auto emptyText = [&h] {
        auto *empty = h.page->findChild<QWidget *>(QStringLiteral("today-low-empty"));
        QStringList texts;
        if (empty && empty->isVisible())
            for (const QLabel *label : empty->findChildren<QLabel *>())
                texts << label->text();
        return texts;
    };
    ASSERT_TRUE(h.page->firstRunCard()->isVisible());
    EXPECT_TRUE(emptyText().contains(QStringLiteral("Set reorder points after your first count")))
        << emptyText().join(u'|').toStdString();
    h.answer(QStringLiteral("GET /stocktakes/branches/b1"),
             R"([{"id":"c1","branch_id":"b1","org_id":"o1","status":"finalized","scope":{},)"
             R"("created_at":"2026-05-01T09:00:00Z","started_at":"2026-05-01T09:00:00Z",)"
             R"("started_by":"u1","finalized_at":"2026-05-01T10:00:00Z"}])");
    h.container->invalidate(stocktakesProvider(QStringLiteral("b1")));
    settle();
    EXPECT_FALSE(h.page->firstRunCard()->isVisible());
    EXPECT_TRUE(emptyText().contains(QStringLiteral("Nothing is running low")))
        << emptyText().join(u'|').toStdString();
}

TEST(TodayPage, WithoutABranchCountsAreUnknownAndWasteCannotBeLogged)
{
    Harness h(QStringLiteral("en"), false);
    EXPECT_EQ(h.figure(3), QStringLiteral("—"));
    EXPECT_FALSE(h.page->figures()->cards()[3]->spec().loading);
    EXPECT_FALSE(h.page->logWasteButton()->isEnabled());
    EXPECT_FALSE(h.page->firstRunCard()->isVisible());
    // The waste card asks for a branch to show its waste, not for an ingredient's stock.
    QStringList texts;
    for (const QLabel *label : h.page->findChildren<QLabel *>())
        if (label->isVisibleTo(h.page))
            texts << label->text();
    EXPECT_TRUE(texts.contains(
        QStringLiteral("Pick a branch in the scope bar to see the waste it logged today.")))
        << texts.join(u'|').toStdString();
    for (const QString &text : texts)
        EXPECT_FALSE(text.contains(QStringLiteral("ingredient"))) << text.toStdString();
}

// Another of the page's answers read again leaves the low-stock rows as they were: each answer
// landing made every row's cells anew.
TEST(TodayPage, AnotherAnswerReadAgainLeavesTheLowRowsAsTheyWere)
{
    Harness h;
    QList<QPointer<design::VeltoClippedText>> names;
    for (design::VeltoClippedText *name :
         h.page->findChildren<design::VeltoClippedText *>(QStringLiteral("today-low-name")))
        names << name;
    ASSERT_FALSE(names.isEmpty());
    const std::size_t ordersRead
        = h.sent(QStringLiteral("GET"), QStringLiteral("/purchasing/orgs/o1/orders")).size();
    state::markStale(*h.container, {QStringLiteral("/purchasing/orgs/o1/orders")});
    settle();
    EXPECT_EQ(h.sent(QStringLiteral("GET"), QStringLiteral("/purchasing/orgs/o1/orders")).size(),
              ordersRead + 1);
    EXPECT_TRUE(h.page->findChild<QWidget *>(QStringLiteral("today-arriving-po2")));
    for (const QPointer<design::VeltoClippedText> &name : names)
        EXPECT_TRUE(name);
}

TEST(TodayPage, ALowRowOrdersItsSuggestionRoundedUp)
{
    Harness h;
    h.page->openReorder([] {
        api::LowStockRow row;
        row.branchId = QStringLiteral("b1");
        row.orgIngredientId = QStringLiteral("lid");
        row.suggestedQty = 2.01;
        row.supplierId = QStringLiteral("s1");
        return row;
    }());
    settle();
    auto *dialog = h.window.findChild<PurchaseOrderDialog *>(QStringLiteral("po-dialog"));
    ASSERT_TRUE(dialog);
    const QVariantList lines = dialog->draft().value(purchaseKeys::lines);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].toMap().value(poLineKeys::quantity.name()), QStringLiteral("3"));
    EXPECT_EQ(lines[0].toMap().value(poLineKeys::ingredient.name()), QStringLiteral("lid"));
}

// Beside the sidebar at 1280 the low-stock table cut its "Reorder point" heading, the names and
// the suppliers while the figures and the order button kept room they did not use. Every heading,
// figure, branch and button now shows whole without a sideways scroll, and stock below zero its
// pill under the figure; the longest name takes a second line beside its pill where it must; a
// figure column is no wider than its heading, its figures or its pill ask for; only the longest
// supplier is cut (its hint shows it whole).
TEST(TodayPage, TheLowStockColumnsShowWholeBesideTheSidebar)
{
    const std::string rows
        = "["
          + wideRow("butter", "Butter croissant (frozen)", "Zamalek", 0, 30, 96,
                    "Amber Bakery Supply")
          + ","
          + wideRow("beans", "House espresso blend", "New Cairo", 2400, 3600, 10200,
                    "Sandstone Roasters")
          + "," + wideRow("sugar", "Sugar", "New Cairo", -350, 3600, 9350, "Harbor Wholesale")
          + "]";
    static const QFont heading = design::DashType::tableHeader().font();
    static const QFont mono = design::DashType::mono().font();
    static const QFont body = design::DashType::body().font();
    constexpr double pad = 2 * design::VeltoSpace::lg;
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        // The page's width beside the app's sidebar and the page's scroll bar at 1280.
        Harness h(language, true, 200, rows, 994);
        // Tall enough that every row is in view, with its widgets (and no scroll bar of the page).
        h.window.resize(994, 1600);
        settle();
        kit::DashTableGrid *grid = h.page->lowStockTable()->grid();
        ASSERT_LE(grid->viewport()->width(), 946);
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
        const auto &columns = grid->shownColumns();
        ASSERT_EQ(columns.size(), 7u);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const kit::DashColumn &column = *columns[i];
            SCOPED_TRACE(column.key.toStdString());
            const double room = grid->columnRect(int(i)).width() - pad;
            // The heading leaves the sort mark its room.
            EXPECT_LE(QFontMetricsF(heading).horizontalAdvance(column.label.toUpper()),
                      room - kit::kDashSortMarkRoom);
            if (column.createCell)
                continue;
            double widest = 0;
            for (const int row : h.page->lowStockTable()->shown())
                widest = std::max(widest, QFontMetricsF(column.numeric ? mono : body)
                                              .horizontalAdvance(column.value(row)));
            if (column.key == QStringLiteral("supplier")) {
                EXPECT_GE(room, std::min(widest, 120.0));
                continue;
            }
            EXPECT_LE(widest, room);
            if (column.numeric) {
                EXPECT_LE(room, std::max(widest, QFontMetricsF(heading).horizontalAdvance(
                                                     column.label.toUpper())
                                                     + kit::kDashSortMarkRoom)
                                    + 1);
            }
        }
        int names = 0;
        for (const design::VeltoClippedText *name :
             h.page->findChildren<design::VeltoClippedText *>(QStringLiteral("today-low-name"))) {
            if (!name->isVisible())
                continue;
            ++names;
            EXPECT_FALSE(name->isCut()) << name->text().toStdString();
        }
        EXPECT_EQ(names, 3);
        // Three status pills beside the names and the below-zero pill under -350.
        ASSERT_TRUE(h.page->findChild<QWidget *>(QStringLiteral("today-below-zero-b1-sugar")));
        EXPECT_FALSE(h.page->findChild<QWidget *>(QStringLiteral("today-below-zero-b1-butter")));
        EXPECT_EQ(pages::testing::expectShownPillsWhole(*h.page), 4);
        for (const char *id : {"butter", "beans", "sugar"}) {
            auto *order = h.page->findChild<kit::DashButton *>(QStringLiteral("today-create-po-b1-")
                                                               + QString::fromLatin1(id));
            ASSERT_TRUE(order) << id;
            EXPECT_GE(order->width(), order->sizeHint().width());
            const QRect shown(order->mapTo(grid->viewport(), QPoint(0, 0)), order->size());
            EXPECT_TRUE(grid->viewport()->rect().contains(shown)) << id;
        }
    }
}

} // namespace today_page_tests
} // namespace velto::inventory
