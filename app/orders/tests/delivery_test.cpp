/*
 * Checks how a delivery order is shown, first through the plain functions for steps, contact text
 * and map link, then through a whole order sheet. The sheet tests go through a harness whose
 * transport answers from its own fields: a test builds it, sets the fields, and only then opens
 * the sheet, which sends the requests. What the sheet does outwards, such as opening a link or a
 * customer, is recorded in lists that the tests read back. Each sheet test runs once in English
 * and once in Arabic, so expected texts are taken from the container's translator instead of being
 * spelled out.
 */
#include "orders/testing/orders_fixture.h"

#include "orders/sheet.h"
#include "orders/sheet_rows.h"
#include "selling/customer_link.h"

#include "kit/buttons.h"
#include "kit/saved_note.h"
#include "orders/data/orders_queries.h"
#include "pages/read_mark.h"
#include "pages/testing/held.h"
#include "shell/customer_sheet_opener.h"
#include "shell/services.h"
#include "state/authz/state.h"

#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace velto::orders {
namespace {

using testing::FixedAuthz;

// Only the creation and confirmation times are set, two minutes apart and the same on each call,
// so two records built with different statuses can be compared by time. The times of later stages
// stay unset.
api::DeliveryOrder record(const QString &status)
{
    api::DeliveryOrder delivery;
    delivery.status = status;
    delivery.createdAt = api::ApiDateTime(std::chrono::seconds(1'780'000'000));
    delivery.confirmedAt = delivery.createdAt + std::chrono::minutes(2);
    return delivery;
}

TEST(DeliveryTimeline, StepsAndConnectorsFollowTheStatus)
{
    // A connector belongs to the step before it and is done only when the next step is done too.
    // With "preparing", steps 0 to 2 are done but only connectors 0 and 1; the last step's
    // connector stays false even when delivered. A status outside the sequence, "on_hold", still
    // gives six steps, none of them done.
    const struct
    {
        const char *status;
        std::vector<bool> done;
        std::vector<bool> connectors;
    } cases[] = {
        {"preparing",
         {true, true, true, false, false, false},
         {true, true, false, false, false, false}},
        {"delivered", {true, true, true, true, true, true}, {true, true, true, true, true, false}},
        {"received",
         {true, false, false, false, false, false},
         {false, false, false, false, false, false}},
        {"on_hold",
         {false, false, false, false, false, false},
         {false, false, false, false, false, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        const auto steps = deliverySteps(record(QString::fromLatin1(c.status)));
        // Must stop the test here, since the loop below indexes the expected vectors by the number
        // of steps.
        ASSERT_EQ(steps.size(), 6u);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].done, c.done[i]) << i;
            EXPECT_EQ(steps[i].connectorDone, c.connectors[i]) << i;
        }
        EXPECT_TRUE(steps.back().last);
        // The status "x" plays no part: the record is rebuilt only for its confirmation time.
        EXPECT_EQ(steps[1].at, record(QStringLiteral("x")).confirmedAt);
        // Done or not, a step without a recorded time carries none; "preparing" is done in two of
        // the cases and still has no time.
        EXPECT_FALSE(steps[2].at);
    }
    // Stopped deliveries give no steps at all, unlike the unknown status above, which gives six
    // undone ones.
    EXPECT_TRUE(deliverySteps(record(QStringLiteral("rejected"))).empty());
    EXPECT_TRUE(deliverySteps(record(QStringLiteral("cancelled"))).empty());
}

TEST(DeliveryContact, PhoneDisplayAndNote)
{
    testing::OrdersFixture fixture;
    fixture.start();
    const state::Translator t = fixture.container->read(state::tProvider);
    api::DeliveryOrder delivery = record(QStringLiteral("ready"));
    delivery.customerName = QStringLiteral("Salma");
    delivery.customerPhone = QStringLiteral("01012345678");
    // The local number loses its leading zero, gains +20 and is grouped 3-3-4: 01012345678 becomes
    // +20 101 234 5678. The spaces are no-break ones, and `ltr` keeps the number in order inside
    // Arabic text.
    const QString contact = deliveryContact(*fixture.till, delivery);
    EXPECT_EQ(contact, QStringLiteral("Salma · ")
                           + state::ltr(QString::fromUtf8("+20\u00A0101\u00A0234\u00A05678")));
    EXPECT_EQ(contactNoteText(*fixture.till, t, delivery, QStringLiteral("Karim")),
              t(QStringLiteral("customers.orderedBy")) + QStringLiteral(" Karim ")
                  + t(QStringLiteral("customers.orderedFor")) + QLatin1Char(' ') + contact);
    // An empty holder name must not leave a gap in the sentence; the wording changes to the one
    // that names only the contact.
    EXPECT_EQ(contactNoteText(*fixture.till, t, delivery, QString()),
              t(QStringLiteral("customers.orderedForSomeoneElse")) + QLatin1Char(' ') + contact);
    // Without a phone the separator goes too, leaving the bare name.
    delivery.customerPhone.clear();
    EXPECT_EQ(deliveryContact(*fixture.till, delivery), QStringLiteral("Salma"));
}

TEST(DeliveryLocation, MapSearchCarriesThePlainCoordinates)
{
    const QUrl link = mapsSearchLink(30.0444196, 31.2357116);
    EXPECT_EQ(link.path(), QStringLiteral("/maps/search/"));
    EXPECT_EQ(link.query(), QStringLiteral("api=1&query=30.0444196,31.2357116"));
    // A general number format would write 0.00001 as 1e-05; the link needs plain decimals, without
    // padding zeros, as -0.5 shows.
    EXPECT_EQ(mapsSearchLink(0.00001, -0.5).query(), QStringLiteral("api=1&query=0.00001,-0.5"));
}

// An open delivery order's sheet against the recording transport.
struct DeliverySheetHarness : testing::OrdersFixture
{
    // Destroyed before the container, which belongs to the base class, so the raw container
    // pointer set on the window stays valid for the window's whole life.
    QMainWindow window;
    // The handler reads these switches anew at each request, so a change made after construction,
    // or even between two reads of an open sheet, shows in the next answer.
    std::string deliveryStatus = "preparing";
    bool contactOverride = true;
    bool withCoordinates = true;
    bool twoLegs = false;
    bool deliveryDown = false; // the delivery record's read fails
    std::string extraOrder;    // more members of the order
    std::vector<QUrl> opened;
    std::vector<QString> openedCustomers;

    explicit DeliverySheetHarness(const QString &language, QList<QString> capabilities)
    {
        // Captures `this`, so the harness must stay where it was built. A path that isn't listed
        // falls through to the 404 at the end.
        transport->handler = [this](const api::ApiRequest &request) -> api::ApiResponse {
            if (request.path == QStringLiteral("/orders/o7")) {
                std::string extra
                    = R"(,"items":[],"order_type":"delivery","delivery_order_id":"d7","customer_id":"c1",
                    "delivery":{"channel":"outside","customer_phone":"01012345678","landmark":"   ","address_line":"12 Nile St"})";
                if (withCoordinates)
                    extra += R"(,"delivery_lat":30.5,"delivery_lng":31.25)";
                extra += extraOrder;
                // The replacements that follow search for the exact text `orderJson` writes, and
                // their lengths, 23 and 17, are those of the searched texts. If that text changes,
                // `find` returns npos and `replace` throws std::out_of_range.
                std::string order = testing::orderJson("o7", "completed", extra);
                // The later keys win in the decoder's object, so drop the dine-in default.
                order.replace(order.find(R"("order_type":"dine_in",)"), 23, "");
                // The two legs add up to the order's total: 6400 + 5000 = 11400.
                if (twoLegs)
                    order.replace(
                        order.find(R"("payment_legs":[])"), 17,
                        R"("payment_legs":[{"amount":6400,"method":"cash"},{"amount":5000,"method":"voucher"}])");
                return velto::state::testing::jsonAnswer(order);
            }
            // Has to come before the normal answer for the same path, or the switch would have no
            // effect.
            if (request.path == QStringLiteral("/delivery-orders/d7") && deliveryDown)
                throw api::ApiException(500, std::nullopt, QStringLiteral("down"));
            if (request.path == QStringLiteral("/delivery-orders/d7"))
                return velto::state::testing::jsonAnswer(
                    R"({"id":"d7","branch_id":"b1","org_id":"o1","cart":{},"channel":"outside",
                    "created_at":"2026-05-02T10:00:00Z","updated_at":"2026-05-02T10:20:00Z","customer_name":"Salma",
                    "customer_phone":"01012345678","delivery_fee":1500,"extra_prep_minutes":0,"otp_verified":false,
                    "status":")"
                    + deliveryStatus + R"(","subtotal":10000,"total":11500,"contact_override":)"
                    + (contactOverride ? "true" : "false") + "}");
            // The customer record says Karim while the delivery says Salma, so a note that mixes
            // up the holder and the contact can be told apart.
            if (request.path == QStringLiteral("/customers/c1"))
                return velto::state::testing::jsonAnswer(
                    R"({"customer":{"id":"c1","name":"Karim","created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z","orders_count":3,"total_spent":9000},"merged_from":[],"recent_orders":[]})");
            throw api::ApiException(404, std::nullopt, QStringLiteral("Not found"));
        };
        // The capabilities are captured by value because the factory may run after the
        // constructor's parameter is gone. The link opener only records the address, so no browser
        // starts.
        start(language, {state::authzProvider.overrideWith(
                             [capabilities] { return std::make_shared<FixedAuthz>(capabilities); }),
                         shell::linkOpenerProvider.overrideWithValue(
                             shell::LinkOpener([this](QUrl url) -> QCoro::Task<void> {
                                 opened.push_back(url);
                                 co_return;
                             })),
                         shell::customerSheetOpenerProvider.overrideWithValue(customerOpener())});
        // Set on the window itself, so the sheet's layout follows the tested language and not the
        // machine's locale.
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
        // `open()` passes this widget to `showOrderSheet`, so it must exist before a sheet is
        // opened.
        window.setCentralWidget(new QWidget);
        window.show();
    }
    shell::CustomerSheetOpener customerOpener()
    {
        shell::CustomerSheetOpener customer;
        // Keeps only the id; the remaining arguments don't matter to these tests.
        customer.open = [this](QWidget *, const QString &id, bool, std::optional<QString>,
                               std::function<void()>) { openedCustomers.push_back(id); };
        customer.warm = [](QWidget *, const QString &, std::optional<QString>) {};
        return customer;
    }
    OrderSheet *open()
    {
        showOrderSheet(
            window.centralWidget(), *container, [](const QString &) {}, QStringLiteral("o7"));
        // Lets the reads started by the sheet finish, so tests find its content already built.
        testing::settle();
        for (auto *sheet : window.findChildren<QWidget *>(QStringLiteral("order-sheet"))) {
            // The object name alone doesn't prove the type, so other widgets of that name are
            // passed over. With no match the result is null, which callers must check first.
            if (auto *typed = dynamic_cast<OrderSheet *>(sheet))
                return typed;
        }
        return nullptr;
    }
    // Counts requests by exact path, so a test can prove that a read happened once or not at all.
    int asked(const QString &path) const
    {
        return int(
            std::count_if(transport->requests.begin(), transport->requests.end(),
                          [&](const api::ApiRequest &request) { return request.path == path; }));
    }
};

class DeliverySheetTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(DeliverySheetTest, ShowsContactNoteTimelineAndMapLink)
{
    DeliverySheetHarness harness(QString::fromLatin1(GetParam()),
                                 {QStringLiteral("customers.view")});
    OrderSheet *sheet = harness.open();
    ASSERT_NE(sheet, nullptr);
    const state::Translator t = harness.container->read(state::tProvider);
    auto *note = sheet->findChild<QLabel *>(QStringLiteral("delivery-contact-note"));
    ASSERT_NE(note, nullptr);
    // The sheet uses the rich form of the note, with names in bold; that is why the plain
    // translations are escaped before comparing.
    EXPECT_TRUE(note->text().contains(QStringLiteral("<b>Karim</b>")));
    EXPECT_TRUE(note->text().startsWith(t(QStringLiteral("customers.orderedBy")).toHtmlEscaped()));
    // The blank landmark is left out of the address.
    auto *address = sheet->findChild<QWidget *>(QStringLiteral("delivery-address"));
    ASSERT_NE(address, nullptr);
    // The comparison is exact, so a label that still carried the blank landmark or a separator for
    // it would not match.
    bool joined = false;
    for (auto *label : address->findChildren<QLabel *>())
        joined = joined || label->text() == QStringLiteral("12 Nile St");
    EXPECT_TRUE(joined);
    // "preparing": the first three steps are done.
    for (const char *name : {"received", "confirmed", "preparing", "ready"}) {
        auto *step = sheet->findChild<QWidget *>(QStringLiteral("delivery-step-")
                                                 + QString::fromLatin1(name));
        ASSERT_NE(step, nullptr) << name;
        EXPECT_EQ(step->property("done").toBool(), std::string(name) != "ready") << name;
    }
    auto *maps = sheet->findChild<kit::DashButton *>(QStringLiteral("delivery-map-link"));
    ASSERT_NE(maps, nullptr);
    maps->activate();
    testing::settle();
    ASSERT_EQ(harness.opened.size(), 1u);
    // The coordinates come from the order, as the delivery record's answer has none. Both are
    // exact in binary, so the text has no rounding digits.
    EXPECT_EQ(harness.opened[0].query(), QStringLiteral("api=1&query=30.5,31.25"));
    // One leg or none: the order's method alone.
    const auto badges = sheet->findChildren<QWidget *>(QStringLiteral("info-payment-badge"));
    ASSERT_EQ(badges.size(), 1);
    EXPECT_EQ(badges[0]->accessibleName(), t(QStringLiteral("payments.cash")));
}

// The sheet kept the delivery's state unmarked once its read failed again: it says the record is
// kept from an earlier answer, with the time and Retry; the next answer takes the mark away.
TEST_P(DeliverySheetTest, ADeliveryKeptFromAnEarlierAnswerAfterAFailedReadIsMarked)
{
    DeliverySheetHarness harness(QString::fromLatin1(GetParam()), {});
    OrderSheet *sheet = harness.open();
    ASSERT_NE(sheet, nullptr);
    auto *line = dynamic_cast<pages::ReadMarkLine *>(
        sheet->findChild<QWidget *>(QStringLiteral("read-mark-line")));
    ASSERT_NE(line, nullptr);
    // The line is there from the start but stays empty while the record is current.
    EXPECT_EQ(line->note(), nullptr);
    harness.deliveryDown = true;
    // Forces a second read after a good first one; a first read that failed would leave no earlier
    // answer to keep.
    harness.container->invalidate(orderDeliveryProvider(QStringLiteral("d7")));
    // The failure arrives asynchronously, so this waits in short rounds, at most 40, and leaves as
    // soon as the note appears.
    for (int i = 0; i < 40 && !line->note(); ++i)
        testing::settle(20);
    ASSERT_NE(line->note(), nullptr);
    EXPECT_TRUE(line->isVisibleTo(sheet));
    const state::Translator t = harness.container->read(state::tProvider);
    velto::pages::testing::expectSaysHeld(line->note()->text(), t);
    ASSERT_NE(line->note()->retryButton(), nullptr);
    // The transport must answer again before Retry is pressed, or the new read would fail as well.
    harness.deliveryDown = false;
    line->note()->retryButton()->activate();
    // Asks the line for its note in each round instead of holding the pointer, since the note goes
    // away when the read succeeds.
    for (int i = 0; i < 40 && line->note(); ++i)
        testing::settle(20);
    EXPECT_EQ(line->note(), nullptr);
}

TEST_P(DeliverySheetTest, RejectedDeliveryAndNoCustomerRight)
{
    DeliverySheetHarness harness(QString::fromLatin1(GetParam()), {});
    // Rejected deliveries have an empty step list, so the stopped notice stands in place of the
    // step widgets.
    harness.deliveryStatus = "rejected";
    harness.withCoordinates = false;
    OrderSheet *sheet = harness.open();
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(sheet->findChild<QWidget *>(QStringLiteral("delivery-timeline-stopped")), nullptr);
    EXPECT_EQ(sheet->findChild<QWidget *>(QStringLiteral("delivery-step-received")), nullptr);
    EXPECT_EQ(sheet->findChild<QWidget *>(QStringLiteral("delivery-map-link")), nullptr);
    // Without "customers.view" the holder is never asked for and the note names only the contact.
    EXPECT_EQ(harness.asked(QStringLiteral("/customers/c1")), 0);
    const state::Translator t = harness.container->read(state::tProvider);
    auto *note = sheet->findChild<QLabel *>(QStringLiteral("delivery-contact-note"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().startsWith(
        t(QStringLiteral("customers.orderedForSomeoneElse")).toHtmlEscaped()));
}

TEST_P(DeliverySheetTest, OwnContactAsksForNoHolder)
{
    DeliverySheetHarness harness(QString::fromLatin1(GetParam()),
                                 {QStringLiteral("customers.view")});
    // With the contact not overridden there is nobody else to name, so the holder isn't read even
    // though the user may view customers.
    harness.contactOverride = false;
    harness.twoLegs = true;
    OrderSheet *sheet = harness.open();
    ASSERT_NE(sheet, nullptr);
    // Two legs: a badge per leg with its amount; a method without a text shows its code.
    const state::Translator t = harness.container->read(state::tProvider);
    // Taken from the container so the expected amounts are written in the language the sheet uses.
    const state::DashFormat format = harness.container->read(state::formatProvider);
    QStringList badges;
    for (auto *badge : sheet->findChildren<QWidget *>(QStringLiteral("info-payment-badge")))
        badges << badge->accessibleName();
    EXPECT_EQ(badges,
              (QStringList{t(QStringLiteral("payments.cash")) + QLatin1Char(' ')
                               + format.fmtMoney(state::Piastres(6400)),
                           QStringLiteral("voucher ") + format.fmtMoney(state::Piastres(5000))}));
    EXPECT_EQ(harness.asked(QStringLiteral("/delivery-orders/d7")), 1);
    EXPECT_EQ(harness.asked(QStringLiteral("/customers/c1")), 0);
    EXPECT_EQ(sheet->findChild<QLabel *>(QStringLiteral("delivery-contact-note")), nullptr);
    // The timeline doesn't depend on the contact override, so it stays when the note is gone.
    EXPECT_NE(sheet->findChild<QWidget *>(QStringLiteral("delivery-timeline")), nullptr);
}

TEST_P(DeliverySheetTest, CustomerAndMemberNamesLinkByTheUsersRights)
{
    // "customers.view" links both names, while "loyalty.read" links the member only. A null member
    // leaves the name out of the order but keeps the id `m1`.
    const struct
    {
        const char *name;
        QList<QString> capabilities;
        const char *member; // the loyalty member's name, or null
        bool customerLinked;
        bool memberLinked;
    } cases[] = {
        {"customers", {QStringLiteral("customers.view")}, "Nour", true, true},
        {"members only", {QStringLiteral("loyalty.read")}, "Nour", false, true},
        {"neither", {}, "Nour", false, false},
        // A forgotten member: plain text whatever the rights.
        {"forgotten member", {QStringLiteral("customers.view")}, nullptr, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each case, because the capabilities are settled in its constructor.
        DeliverySheetHarness harness(QString::fromLatin1(GetParam()), c.capabilities);
        harness.extraOrder = R"(,"customer_name":"Karim","loyalty_customer_id":"m1")";
        // The null check is needed: building a std::string from a null pointer is undefined.
        if (c.member)
            harness.extraOrder += R"(,"loyalty_member_name":")" + std::string(c.member) + "\"";
        OrderSheet *sheet = harness.open();
        ASSERT_NE(sheet, nullptr);
        auto *customerRow = sheet->findChild<QWidget *>(QStringLiteral("info-customer"));
        auto *memberRow = sheet->findChild<QWidget *>(QStringLiteral("info-member"));
        ASSERT_TRUE(customerRow && memberRow);
        // The area's widgets have no meta-object of their own: find by name, cast by C++ type.
        const auto linkIn = [](QWidget *row) {
            return dynamic_cast<selling::CustomerLink *>(
                row->findChild<QWidget *>(QStringLiteral("customer-link")));
        };
        auto *customer = linkIn(customerRow);
        ASSERT_NE(customer, nullptr);
        // The customer's name stays the same widget without the right and merely stops being a
        // link. The member's widget may be missing altogether, which counts as not linked below.
        ASSERT_EQ(customer->isLink(), c.customerLinked);
        auto *member = linkIn(memberRow);
        ASSERT_EQ(member != nullptr && member->isLink(), c.memberLinked);
        if (!c.member) {
            const state::Translator t = harness.container->read(state::tProvider);
            bool forgotten = false;
            for (auto *label : memberRow->findChildren<QLabel *>())
                forgotten = forgotten
                            || label->text() == t(QStringLiteral("orders.loyaltyMemberForgotten"));
            EXPECT_TRUE(forgotten);
        }
        if (c.customerLinked) {
            customer->button()->activate();
            EXPECT_EQ(harness.openedCustomers, std::vector<QString>{QStringLiteral("c1")});
        }
        if (c.memberLinked) {
            member->button()->activate();
            // Looks at the last entry only, since the customer's click may already have added `c1`
            // before it.
            EXPECT_EQ(harness.openedCustomers.back(), QStringLiteral("m1"));
        }
    }
}

TEST_P(DeliverySheetTest, HeaderStartsAtTheReadingStart)
{
    const bool rtl = QString::fromLatin1(GetParam()) == QStringLiteral("ar");
    DeliverySheetHarness harness(QString::fromLatin1(GetParam()), {});
    OrderSheet *sheet = harness.open();
    ASSERT_NE(sheet, nullptr);
    auto *title = sheet->findChild<QLabel *>(QStringLiteral("order-sheet-title"));
    auto *pill = sheet->findChild<QWidget *>(QStringLiteral("order-status"));
    auto *badge = sheet->findChild<QWidget *>(QStringLiteral("order-channel"));
    ASSERT_TRUE(title && pill && badge);
    // All three boxes are mapped to the sheet's coordinates, as the widgets may have different
    // parents.
    const QRect block(title->mapTo(sheet, QPoint()), title->size());
    const QRect pillBox(pill->mapTo(sheet, QPoint()), pill->size());
    const QRect badgeBox(badge->mapTo(sheet, QPoint()), badge->size());
    // The pills follow one another from the start of the title block.
    if (rtl) {
        // Right to left, the status pill sits at the block's right edge with the channel badge to
        // its left, so the gap runs from the badge's right to the pill's left.
        EXPECT_GE(pillBox.right(), block.right() - 4);
        EXPECT_LT(pillBox.left() - badgeBox.right(), 24);
    } else {
        EXPECT_LE(pillBox.left(), block.left() + 4);
        EXPECT_LT(badgeBox.left() - pillBox.right(), 24);
    }
    // The Latin reference is drawn at the start side too.
    const QImage ink = title->grab().toImage();
    // The corner pixel stands for the background. Only pixels more than 60 lightness steps away,
    // out of 255, count as ink, which leaves out faint smoothing at the letters' edges.
    const QColor ground = ink.pixelColor(0, 0);
    // The starting values are crossed, so a title without ink ends with `last` below `first` and
    // stops at the check after the loop.
    int first = ink.width();
    int last = -1;
    for (int y = 0; y < ink.height(); ++y)
        for (int x = 0; x < ink.width(); ++x)
            if (std::abs(ink.pixelColor(x, y).lightness() - ground.lightness()) > 60) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    ASSERT_GE(last, first);
    if (rtl)
        EXPECT_GT(last, ink.width() - 12);
    else
        EXPECT_LT(first, 12);
    // The ink must also be clearly narrower than the label; text filling the whole width would
    // touch both sides and prove nothing about alignment.
    EXPECT_LT(last - first, ink.width() * 3 / 4);
}

// A sheet keeps the sizes its labels have found for the labels of the same text and look: each
// label must still size as a QLabel of its own text, font and margins would.
TEST_P(DeliverySheetTest, ItsLabelsSizeAsQLabelsWhateverTheyShare)
{
    DeliverySheetHarness harness(QString::fromLatin1(GetParam()), {});
    OrderSheet *sheet = harness.open();
    ASSERT_NE(sheet, nullptr);
    // Builds a plain QLabel with the same text, wrapping, alignment, margins, indent and font, and
    // compares all size answers. The widths run from 40, where the text must wrap, up to 300.
    const auto sizesAsQLabel = [](QLabel *label) {
        QLabel plain(label->text());
        plain.setWordWrap(label->wordWrap());
        plain.setAlignment(label->alignment());
        plain.setContentsMargins(label->contentsMargins());
        plain.setIndent(label->indent());
        plain.setFont(label->font());
        EXPECT_EQ(label->sizeHint(), plain.sizeHint());
        EXPECT_EQ(label->minimumSizeHint(), plain.minimumSizeHint());
        for (const int width : {40, 120, 300})
            EXPECT_EQ(label->heightForWidth(width), plain.heightForWidth(width)) << width;
    };
    const QString addon = QStringLiteral("+ Extra shot of espresso (EGP\u00a05.00)");
    // The label has to be a child of the sheet to take part in its sharing; the sheet then owns
    // and deletes it.
    const auto inSheet = [sheet](QLabel *label) {
        label->setParent(sheet);
        return label;
    };
    QLabel *first = inSheet(sheetLabel(addon));
    {
        SCOPED_TRACE("first");
        sizesAsQLabel(first);
    }
    {
        SCOPED_TRACE("the same look");
        // Same text and look as the first label, so this is the case where a kept size may be
        // reused.
        sizesAsQLabel(inSheet(sheetLabel(addon)));
    }
    {
        SCOPED_TRACE("margins");
        QLabel *label = inSheet(sheetLabel(addon));
        // From here on one property differs at a time under the same text: a size kept by text
        // alone would miss the 20 pixels of extra height here.
        label->setContentsMargins(0, 10, 0, 10);
        sizesAsQLabel(label);
    }
    {
        SCOPED_TRACE("font");
        QLabel *label = inSheet(sheetLabel(addon));
        QFont large = label->font();
        // Asks QFontInfo because QFont::pixelSize() is -1 for a font set in points, and three
        // times that would be no valid size.
        large.setPixelSize(3 * QFontInfo(large).pixelSize());
        label->setFont(large);
        sizesAsQLabel(label);
    }
    {
        SCOPED_TRACE("trailing");
        QLabel *label = inSheet(sheetLabel(addon));
        label->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        label->setIndent(6);
        sizesAsQLabel(label);
    }
    {
        SCOPED_TRACE("new text");
        // The first label has already been measured, so this shows that a new text replaces the
        // sizes found for the old one.
        first->setText(QStringLiteral("Latte"));
        sizesAsQLabel(first);
    }
}

// "en" gives the left-to-right run and "ar" the right-to-left one; the harness derives the
// window's direction from this value.
INSTANTIATE_TEST_SUITE_P(BothDirections, DeliverySheetTest, ::testing::Values("en", "ar"));

} // namespace
} // namespace velto::orders
