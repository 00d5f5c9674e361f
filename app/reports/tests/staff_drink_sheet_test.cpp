// The staff drinks report's own order sheet, opened when no area registered an order-sheet
// opener: what it shows of an order with staff lines, of an order without lines, and of a read
// that failed, with its retry; and that a registered opener takes the open and the warm-up.

#include "reports/staff_drink_sheet.h"

#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"

#include "kit/display.h"
#include "kit/overlays.h"

#include "api/exception.h"
#include "reports/data/staff_pool.h"
#include "shell/order_sheet_opener.h"
#include "state/i18n/providers.h"
#include "state/ports/catalog.h"
#include "state/testing/catalog_port.h"

#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace velto::reports {
namespace {

using pages::testing::settle;
using pages::testing::withoutMarks;

// A staff line of two drinks (an add-on, two optionals, 25.00 given free), a line that only
// names a staff drink and has no cost, and a plain line whose add-on the pool paid.
const char *const kStaffOrder = R"({"id":"o1","branch_id":"b1",
    "created_at":"2026-05-02T10:00:00Z","delivery_fee":0,"discount_amount":0,"discount_value":0,
    "order_number":57,"order_type":"dine_in","payment_method":"mixed",
    "payment_legs":[{"method":"cash","amount":10000},{"method":"card","amount":1400}],
    "shift_id":"s1","status":"voided","void_reason":"wrong_order","subtotal":10000,
    "tax_amount":1400,"tip_amount":-200,"teller_id":"u1","teller_name":"Mona","till_id":"t1",
    "started_by":"u2","started_by_name":"Karim","waiter_name":"Yasmin","total_amount":11400,
    "items":[
     {"id":"l1","order_id":"o1","item_name":"Latte","name_translations":{"ar":"لاتيه"},
      "size_label":"Large","quantity":2,"unit_price":4500,"line_total":0,"line_cost":900,
      "cost_missing":false,"staff_comp_minor":2500,"deductions_snapshot":null,
      "addons":[{"id":"a1","addon_item_id":"x","addon_name":"Oat milk","name_translations":{},
                 "order_item_id":"l1","quantity":1,"unit_price":500,"line_total":500}],
      "optionals":[{"id":"p1","field_name":"Shot","name_translations":{},"order_item_id":"l1",
                    "price":300},
                   {"id":"p2","field_name":"Syrup","name_translations":{},"order_item_id":"l1",
                    "price":200}]},
     {"id":"l2","order_id":"o1","item_name":"Tea","name_translations":{"ar":""},"size_label":"one_size",
      "quantity":1,"unit_price":2000,"line_total":2000,"cost_missing":false,"staff_drink_id":"",
      "deductions_snapshot":null,"addons":[],"optionals":[]},
     {"id":"l3","order_id":"o1","item_name":"Cake","name_translations":{},"quantity":1,
      "unit_price":8000,"line_total":8000,"line_cost":3000,"cost_missing":false,
      "deductions_snapshot":null,"optionals":[],
      "addons":[{"id":"a2","addon_item_id":"y","addon_name":"Cream","name_translations":{},
                 "order_item_id":"l3","quantity":1,"unit_price":300,"line_total":0,
                 "staff_comp_minor":300}]}]})";

// Each oddity here feeds a check: voided without a reason, a display number beside a different
// order number, started by the teller, one payment leg of nothing, a total of 0 and no lines.
const char *const kLinelessOrder = R"({"id":"o2","branch_id":"b1",
    "created_at":"2026-05-02T10:00:00Z","delivery_fee":0,"discount_amount":0,"discount_value":0,
    "order_number":58,"display_number":"12","order_type":"dine_in","payment_method":"card",
    "payment_legs":[{"method":"card","amount":0}],"shift_id":"s1","status":"voided",
    "subtotal":0,"tax_amount":0,"teller_id":"u1","teller_name":"Mona","started_by":"u1",
    "started_by_name":"Mona","till_id":"t1","total_amount":0,"items":[]})";

// A window with the providers behind it and no area shell around it. Set the language and the
// routes first, then call start(), then open() or warm; start() reads the language once, so a
// later change has no effect. The window is a member here and the container belongs to the base,
// so the window and its sheets are destroyed before the container they read from.
struct StaffSheetHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    std::shared_ptr<state::testing::LocalCatalogPort> catalog
        = std::make_shared<state::testing::LocalCatalogPort>();
    std::vector<QString> opened;
    std::vector<QString> warmed;
    QString language = QStringLiteral("en");

    // The real bundled strings, so the tests can compare the words a user reads.
    StaffSheetHarness()
        : AreaFixture(pages::testing::bundledAreaStrings())
    {}
    // The pointer is turned into one to the base port, the type the provider holds.
    [[nodiscard]] std::vector<platform::Override> areaOverrides() const override
    {
        return {state::catalogPortProvider.overrideWithValue(
            std::shared_ptr<state::CatalogPort>(catalog))};
    }
    void start(bool withOpener)
    {
        std::vector<platform::Override> extra;
        if (withOpener) {
            // Both callbacks only note the id and show nothing, so with an opener any sheet or
            // panel found would be the report's own.
            shell::OrderSheetOpener opener;
            opener.open
                = [this](QWidget *, const QString &id, auto, auto) { opened.push_back(id); };
            opener.warm = [this](QWidget *, const QString &id) { warmed.push_back(id); };
            extra.push_back(shell::orderSheetOpenerProvider.overrideWithValue(opener));
        }
        // Named with its class because start(bool) above hides the base's start.
        AreaFixture::start(language, std::move(extra));
        // Comes before anything is opened: the sheet finds its providers through the window it
        // belongs to.
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 900);
        // Mirrored by hand from the language; the alignment check in the Arabic test depends on
        // it.
        window.setLayoutDirection(language == u"ar" ? Qt::RightToLeft : Qt::LeftToRight);
        window.setCentralWidget(new QWidget);
        window.show();
        settle();
    }
    // Returns null when no sheet was built, as when a registered opener took the call. The passes
    // let the answered read reach the labels; a read that fails may need more, which its test
    // waits for itself.
    StaffDrinkOrderSheet *open(const QString &orderId)
    {
        showStaffDrinkOrderSheet(&window, orderId);
        for (int i = 0; i < 4; ++i)
            settle();
        return sheet();
    }
    // Looked up afresh on each call, so a caller never holds on to a sheet that has been replaced
    // or closed. Null when there is none.
    [[nodiscard]] StaffDrinkOrderSheet *sheet() const
    {
        return dynamic_cast<StaffDrinkOrderSheet *>(
            window.findChild<QWidget *>(QStringLiteral("staff-drink-order-sheet")));
    }
    // The texts that are not empty of the labels below the named widget, with direction marks
    // taken out so that they compare with plain literals. A widget that is not there gives an
    // empty list too, so a text not found does not show that its part exists; check the widget
    // itself for that.
    [[nodiscard]] QStringList texts(const QString &name) const
    {
        QStringList out;
        const QWidget *root = window.findChild<QWidget *>(name);
        if (!root)
            return out;
        for (const QLabel *label : root->findChildren<QLabel *>())
            if (!label->text().isEmpty())
                out << withoutMarks(label->text());
        return out;
    }
    // Expected amounts are written by the same formatter the sheet reads, in minor units: 2500
    // stands for 25.00. The tests thus check which amount is shown, not how money is written.
    // Needs the container, so call it after start().
    [[nodiscard]] QString money(qint64 minor) const
    {
        return withoutMarks(
            container->read(state::formatProvider).fmtMoney(state::Piastres(minor)));
    }
};

// The same steps run with and without an opener, and exactly one side may act: either the opener
// gets both ids and the report reads nothing, or the report reads once and shows its panel.
TEST(StaffDrinkOrderSheet, ARegisteredOpenerTakesTheOpenAndTheWarmUpElseTheReportsOwnPanel)
{
    const struct
    {
        const char *name;
        bool opener;
    } cases[] = {{"an orders area", true}, {"no orders area", false}};
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        StaffSheetHarness h;
        // Answered in both cases, so no request in the opener case means that none was made, not
        // that the route was missing.
        h.answer(QStringLiteral("GET /orders/o1"), kStaffOrder);
        h.start(each.opener);
        warmStaffDrinkOrder(&h.window, QStringLiteral("o1"));
        settle();
        // Warmed ahead of the click: read once, or handed to the area's sheet.
        EXPECT_EQ(h.sent(QStringLiteral("GET"), QStringLiteral("/orders/o1")).size(),
                  each.opener ? 0U : 1U);
        EXPECT_EQ(h.warmed, each.opener ? std::vector<QString>{"o1"} : std::vector<QString>{});
        StaffDrinkOrderSheet *sheet = h.open(QStringLiteral("o1"));
        EXPECT_EQ(h.opened, each.opener ? std::vector<QString>{"o1"} : std::vector<QString>{});
        const std::vector<QRect> panels = kit::dashOpenSidePanels(&h.window);
        if (each.opener) {
            EXPECT_EQ(sheet, nullptr);
            EXPECT_TRUE(panels.empty());
            // What follows holds only for the report's own panel.
            continue;
        }
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->orderId(), QStringLiteral("o1"));
        // Must stop the test on failure, as the next check takes the first panel.
        ASSERT_EQ(panels.size(), 1U);
        EXPECT_EQ(panels.front().width(), 448);
        // The warmed answer served the sheet: nothing read twice.
        EXPECT_EQ(h.sent(QStringLiteral("GET"), QStringLiteral("/orders/o1")).size(), 1U);
    }
}

// Follows one order with three different lines through the whole sheet. The amounts are chosen so
// that a wrong sum gives another figure: the add-on's 300 paid by the pool, for one, would change
// the staff total if it were added.
TEST(StaffDrinkOrderSheet, ShowsTheOrderWithEachStaffLinesMoneyAndTheCostOfGoods)
{
    StaffSheetHarness h;
    h.answer(QStringLiteral("GET /orders/o1"), kStaffOrder);
    h.start(false);
    StaffDrinkOrderSheet *sheet = h.open(QStringLiteral("o1"));
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->surface(), nullptr);
    // No reference and no display number: the order number.
    EXPECT_EQ(sheet->surface()->title(), QStringLiteral("#57"));
    EXPECT_FALSE(sheet->surface()->subtitle().isEmpty());
    // The reason is stored as a code, "wrong_order", and must be shown in words.
    EXPECT_EQ(h.texts(QStringLiteral("sds-void")),
              (QStringList{QStringLiteral("Voided"), QStringLiteral("Wrong order")}));

    const QStringList info = h.texts(QStringLiteral("sds-info"));
    // Started by someone else than the teller.
    EXPECT_TRUE(info.contains(QStringLiteral("Karim")));
    EXPECT_TRUE(info.contains(QStringLiteral("Yasmin")));
    QStringList badges;
    for (const kit::DashBadge *badge : sheet->findChild<QWidget *>(QStringLiteral("sds-payment"))
                                           ->findChildren<kit::DashBadge *>())
        badges << withoutMarks(badge->label());
    // A mixed payment gives one badge for each leg with its own amount, in the order of the legs;
    // together they make the total of 11400.
    EXPECT_EQ(badges, (QStringList{QStringLiteral("Cash ") + h.money(10000),
                                   QStringLiteral("Card ") + h.money(1400)}));

    // The staff line and the one that only names a staff drink carry the pill; only the first
    // had something given free, so it alone has the box.
    EXPECT_EQ(sheet->findChildren<kit::DashStatusPill *>(QStringLiteral("sds-staff-pill")).size(),
              2);
    const QList<QWidget *> boxes = sheet->findChildren<QWidget *>(QStringLiteral("staff-line"));
    ASSERT_EQ(boxes.size(), 1);
    QStringList figures;
    for (const QLabel *label : boxes.front()->findChildren<QLabel *>(QStringLiteral("sds-value")))
        figures << withoutMarks(label->text());
    // (300 + 200) × 2 of extras and 500 of add-on charged; 2,500 given free.
    EXPECT_EQ(figures, (QStringList{h.money(4000), h.money(-2500), h.money(1500)}));
    // Looks for one label that holds both the add-on's name and the 300 taken off; found in two
    // different labels they would not count.
    bool paidAddon = false;
    for (const QLabel *label : sheet->findChildren<QLabel *>(QStringLiteral("sds-addon")))
        paidAddon = paidAddon
                    || (label->text().contains(QStringLiteral("Cream"))
                        && withoutMarks(label->text())
                               .contains(QStringLiteral("staff ") + h.money(-300)));
    EXPECT_TRUE(paidAddon);
    QStringList costs;
    for (const QLabel *label : sheet->findChildren<QLabel *>(QStringLiteral("sds-line-cost")))
        costs << withoutMarks(label->text());
    // The second line is the tea, which has no line_cost. It must show a dash even though
    // cost_missing is false, because a cost of 0 would pass for a known one. Going by index relies
    // on the lines keeping the order's order.
    EXPECT_EQ(costs.at(1), QStringLiteral("Cost: —"));

    const QStringList totals = h.texts(QStringLiteral("sds-totals"));
    EXPECT_TRUE(totals.contains(QStringLiteral("Before staff drinks")));
    // The lines' staff comp: the add-on's own is not in it.
    EXPECT_TRUE(totals.contains(h.money(10000 + 2500)));
    EXPECT_TRUE(totals.contains(h.money(-2500)));
    // A negative tip shows.
    EXPECT_TRUE(totals.contains(QStringLiteral("Tip")));
    // A line without a cost makes both figures bounds.
    EXPECT_EQ(withoutMarks(sheet->findChild<QLabel *>(QStringLiteral("sds-cogs"))->text()),
              QStringLiteral("Cost of goods: ≥ ") + h.money(3900));
    // 11400 - 3900 = 7500, which an unknown cost can only lower, hence "at most". The match ends
    // at the opening bracket and leaves the margin inside it unchecked.
    EXPECT_TRUE(withoutMarks(sheet->findChild<QLabel *>(QStringLiteral("sds-profit"))->text())
                    .startsWith(QStringLiteral("Gross profit: ≤ ") + h.money(11400 - 3900)
                                + QStringLiteral(" (")));
    // Searched inside the total's own row, since other amounts on the sheet carry the name
    // "sds-value" too.
    const QLabel *total = sheet->findChild<QWidget *>(QStringLiteral("sds-total"))
                              ->findChild<QLabel *>(QStringLiteral("sds-value"));
    EXPECT_TRUE(total->font().strikeOut());
}

// The window is laid out right to left here, so the start of a line is its right edge.
TEST(StaffDrinkOrderSheet, InArabicNamesReadInArabicAndALatinAddOnKeepsToTheStart)
{
    StaffSheetHarness h;
    h.language = QStringLiteral("ar");
    h.answer(QStringLiteral("GET /orders/o1"), kStaffOrder);
    h.start(false);
    StaffDrinkOrderSheet *sheet = h.open(QStringLiteral("o1"));
    ASSERT_NE(sheet, nullptr);
    const QList<QLabel *> addons = sheet->findChildren<QLabel *>(QStringLiteral("sds-addon"));
    // One add-on on the latte and one on the cake; the count keeps the loop below from passing on
    // an empty list.
    ASSERT_EQ(addons.size(), 2);
    for (const QLabel *addon : addons) {
        // "+ Oat milk" read left to right would stand at the left, the sheet's end.
        EXPECT_TRUE(addon->alignment().testFlag(Qt::AlignRight));
        // In a right-to-left widget Qt swaps left and right alignment unless this flag is set, so
        // AlignRight alone would put the text at the left.
        EXPECT_TRUE(addon->alignment().testFlag(Qt::AlignAbsolute));
    }
    // The Arabic name where there is one; an empty one leaves the name as typed.
    const QStringList items = h.texts(QStringLiteral("sds-items"));
    EXPECT_TRUE(items.contains(QStringLiteral("لاتيه")));
    EXPECT_TRUE(items.contains(QStringLiteral("Tea")));
}

// Parts with nothing to show must be left out altogether, not drawn empty.
TEST(StaffDrinkOrderSheet, AnOrderWithoutLinesShowsItsTotalsAlone)
{
    StaffSheetHarness h;
    h.answer(QStringLiteral("GET /orders/o2"), kLinelessOrder);
    h.start(false);
    StaffDrinkOrderSheet *sheet = h.open(QStringLiteral("o2"));
    ASSERT_NE(sheet, nullptr);
    // The display number goes before the order number, which is 58 here.
    EXPECT_EQ(sheet->surface()->title(), QStringLiteral("#12"));
    // Voided without a reason: no void card, but the total is struck through.
    EXPECT_EQ(sheet->findChild<QWidget *>(QStringLiteral("sds-void")), nullptr);
    EXPECT_EQ(sheet->findChild<QWidget *>(QStringLiteral("sds-items")), nullptr);
    EXPECT_EQ(sheet->findChild<QWidget *>(QStringLiteral("sds-cogs")), nullptr);
    // Stops the test if the totals are gone. It also gives the search for a percent sign at the
    // end its worth, as texts() of an absent widget is empty.
    ASSERT_NE(sheet->findChild<QWidget *>(QStringLiteral("sds-totals")), nullptr);
    EXPECT_TRUE(sheet->findChild<QWidget *>(QStringLiteral("sds-total"))
                    ->findChild<QLabel *>(QStringLiteral("sds-value"))
                    ->font()
                    .strikeOut());
    const QStringList info = h.texts(QStringLiteral("sds-info"));
    // Started by the teller: no row of its own.
    EXPECT_FALSE(info.contains(QStringLiteral("Started by")));
    // The single leg still gets its badge though its amount is 0.
    EXPECT_EQ(sheet->findChild<QWidget *>(QStringLiteral("sds-payment"))
                  ->findChildren<kit::DashBadge *>()
                  .size(),
              1);
    // No margin on a total of nothing.
    EXPECT_FALSE(h.texts(QStringLiteral("sds-totals")).join(u' ').contains(u'%'));
}

// The failure must show the server's own message, and Retry must recover in the same sheet without
// opening it again.
TEST(StaffDrinkOrderSheet, AFailedReadShowsItsMessageAndARetryThatReadsAgain)
{
    StaffSheetHarness h;
    bool down = true;
    // A route written by hand, because the answer has to change during the test. It holds the flag
    // by reference, so clearing the flag turns the next read into a success.
    h.routes[QStringLiteral("GET /orders/o1")]
        = [&down](const api::ApiRequest &) -> api::ApiResponse {
        if (down)
            throw api::ApiException(404, std::nullopt, QStringLiteral("Order not found"));
        return state::testing::jsonAnswer(kStaffOrder);
    };
    h.start(false);
    StaffDrinkOrderSheet *sheet = h.open(QStringLiteral("o1"));
    ASSERT_NE(sheet, nullptr);
    // Goes on only until the error appears, with an upper limit so that a missing one fails at the
    // check below and does not hang.
    for (int i = 0; i < 20 && !sheet->findChild<QWidget *>(QStringLiteral("sds-error")); ++i)
        settle();
    auto *error = dynamic_cast<kit::DashErrorState *>(
        sheet->findChild<QWidget *>(QStringLiteral("sds-error")));
    ASSERT_NE(error, nullptr);
    // With no order read there is no number to show, so the title is the plain word and the
    // subtitle is empty.
    EXPECT_EQ(sheet->surface()->title(), QStringLiteral("Order"));
    EXPECT_TRUE(sheet->surface()->subtitle().isEmpty());
    bool told = false;
    for (const QLabel *label : error->findChildren<QLabel *>())
        told = told || label->text().contains(QStringLiteral("Order not found"));
    EXPECT_TRUE(told);
    // Counted just before Retry, so the check does not depend on how many reads led up to the
    // failure.
    const std::size_t before = h.sent(QStringLiteral("GET"), QStringLiteral("/orders/o1")).size();
    down = false;
    ASSERT_NE(error->retryButton(), nullptr);
    error->retryButton()->activate();
    for (int i = 0; i < 4; ++i)
        settle();
    // Exactly one more: pressing Retry neither reuses the failure nor reads twice.
    EXPECT_EQ(h.sent(QStringLiteral("GET"), QStringLiteral("/orders/o1")).size(), before + 1);
    EXPECT_EQ(sheet->findChild<QWidget *>(QStringLiteral("sds-error")), nullptr);
    EXPECT_EQ(sheet->surface()->title(), QStringLiteral("#57"));
}

// The order read again in vain gave way to the failure, losing what was shown: it stays with a line
// over it saying it is kept from an earlier answer, with the time and Retry, in either language,
// after a 500 or a 403.
TEST(StaffDrinkOrderSheet, AnOrderKeptFromAnEarlierAnswerAfterAFailedReadIsMarked)
{
    for (const auto &[language, status] :
         {std::pair{"en", 500}, std::pair{"ar", 500}, std::pair{"en", 403}}) {
        SCOPED_TRACE(std::string(language) + " " + std::to_string(status));
        StaffSheetHarness h;
        h.language = QString::fromLatin1(language);
        // The status to fail with; 0 lets the read succeed. Starting at 0 gives the sheet an order
        // to keep.
        int failing = 0;
        h.routes[QStringLiteral("GET /orders/o1")]
            = [&failing](const api::ApiRequest &) -> api::ApiResponse {
            if (failing)
                throw api::ApiException(failing, std::nullopt, QStringLiteral("down"));
            return state::testing::jsonAnswer(kStaffOrder);
        };
        h.start(false);
        // The first read has to succeed, or there would be no earlier answer to hold on to.
        ASSERT_NE(h.open(QStringLiteral("o1")), nullptr);
        // Callbacks for the check shared with other pages: it learns here how to make the read
        // fail, how to start it again, what must still be shown and how many requests went out.
        pages::testing::HeldRead read;
        // Finds the sheet on each call, so the check still sees the right one if a read replaces
        // it.
        read.root = [&h]() -> QWidget * { return h.sheet(); };
        read.failWith = [&failing](int status) { failing = status; };
        // Drops the provider's answer while the sheet is open, which makes it read again without a
        // click.
        read.readAgain
            = [&h] { h.container->invalidate(staffDrinkOrderProvider(QStringLiteral("o1"))); };
        // The error panel must not take the place of the order, and the title must still carry its
        // number.
        read.expectShown = [&h] {
            EXPECT_EQ(h.sheet()->findChild<QWidget *>(QStringLiteral("sds-error")), nullptr);
            EXPECT_EQ(h.sheet()->surface()->title(), QStringLiteral("#57"));
        };
        read.sent
            = [&h] { return h.sent(QStringLiteral("GET"), QStringLiteral("/orders/o1")).size(); };
        // Takes the translator from the running container, so the marking is compared in the
        // language of the case.
        pages::testing::expectHeldAfterFailedRead(read, h.container->read(state::tProvider),
                                                  status);
    }
}

} // namespace
} // namespace velto::reports
