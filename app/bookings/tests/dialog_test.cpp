#include "bookings/dialog.h"

#include "pages/testing/area_fixture.h"
#include "selling/data/labels.h"

#include "state/ports/till.h"
#include "state/testing/till_port.h"

#include "api/codec.h"
#include "api/exception.h"
#include "design/tokens/typography.h"
#include "kit/controls.h"
#include "kit/dates.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/press.h"
#include "state/data/core_providers.h"
#include "state/data/realtime_bus.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include <QLabel>
#include <QMainWindow>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>

#include <boost/json.hpp>

#include <functional>

#include "state/data/header_transport.h"

#include <gtest/gtest.h>

namespace velto::bookings {
namespace {

using pages::testing::settle;

// 17:00 UTC on the fixture's day: 20:00 in Cairo.
constexpr const char *kStarts = "2026-05-12T17:00:00Z";

std::string dayJson(int party)
{
    return std::string(R"([{"id":"k1","branch_id":"b1","status":"confirmed","starts_at":")")
           + kStarts + R"(","ends_at":"2026-05-12T18:30:00Z","held_from":")" + kStarts
           + R"(","party_size":)" + std::to_string(party)
           + R"(,"guest_name":"Salma","guest_phone":"201012345678","created_at":
              "2026-05-01T10:00:00Z","locale":"en","org_id":"o1","source":"host",
              "updated_at":"2026-05-01T10:00:00Z","needs_table":false,"phone_verified":false,
              "table_ids":[],"table_labels":[]}])";
}

struct DialogHarness : pages::testing::AreaFixture
{
    std::shared_ptr<state::TillPort> till = std::make_shared<state::testing::LocalTillPort>();
    [[nodiscard]] std::vector<platform::Override> areaOverrides() const override
    {
        return {state::tillPortProvider.overrideWithValue(till)};
    }
    QMainWindow window;
    int party = 4;
    std::vector<QString> availabilityAsked;

    explicit DialogHarness(const QString &language)
        : AreaFixture(pages::testing::bundledAreaStrings())
    {
        routes[QStringLiteral("GET /bookings")] = [this](const api::ApiRequest &) {
            return state::testing::jsonAnswer(dayJson(party));
        };
        routes[QStringLiteral("GET /bookings/availability")]
            = [this](const api::ApiRequest &request) {
                  availabilityAsked.push_back(
                      pages::testing::queryValue(request, QStringLiteral("party_size")));
                  return state::testing::jsonAnswer(
                      R"({"date":"2026-05-12","timezone":"Africa/Cairo","slots":[
                    {"starts_at":"2026-05-12T17:00:00Z","ends_at":"2026-05-12T18:30:00Z",
                     "available":false,"table_ids":[]},
                    {"starts_at":"2026-05-12T17:30:00Z","ends_at":"2026-05-12T19:00:00Z",
                     "available":true,"table_ids":["t1"]}]})");
              };
        answer(QStringLiteral("GET /bookings/settings"),
               R"({"branch_id":"b1","enabled":true,"default_duration_minutes":90,"hold_minutes":15,
                   "horizon_days":30,"hours":[],"lead_time_minutes":60,"max_party":10,"min_party":1,
                   "require_otp":false,"slot_minutes":15,"blackout_dates":[]})");
        answer(QStringLiteral("GET /floor/tables"), "[]");
        answer(QStringLiteral("GET /floor/sections"), "[]");
        answer(QStringLiteral("POST /bookings"), dayJson(2).substr(1, dayJson(2).size() - 2));
        start(language);
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
        window.show();
        settle();
    }
    // Requests still on their way answer while the routes are alive.
    ~DialogHarness() override { settle(); }
    BookingDialog *open(std::optional<api::BookingView> booking)
    {
        showBookingDialog(&window, *container, std::move(booking), QStringLiteral("b1"),
                          QStringLiteral("2026-05-12"));
        settle();
        // The dialog has no meta-object of its own: it is found by name.
        return dynamic_cast<BookingDialog *>(
            window.findChild<QWidget *>(QStringLiteral("booking-dialog")));
    }
    api::BookingView edited()
    {
        return api::BookingView::fromJson(
            boost::json::parse(dayJson(party)).as_array().at(0).as_object());
    }
};

class BookingDialogTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(BookingDialogTest, ANewBookingAsksForAStartAndAParty)
{
    DialogHarness harness(QString::fromLatin1(GetParam()));
    BookingDialog *dialog = harness.open(std::nullopt);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->values().party, QStringLiteral("2"));
    EXPECT_TRUE(dialog->confirmGuest());
    dialog->setName(QStringLiteral("Salma"));
    dialog->setPhone(QStringLiteral("01012345678"));
    dialog->submit();
    settle();
    EXPECT_EQ(dialog->error(),
              harness.container->read(state::tProvider)(QStringLiteral("bookings.errSlot")));
    // No party: nothing is asked for and a start alone is not enough.
    const std::size_t asked = harness.availabilityAsked.size();
    dialog->setParty(QStringLiteral("0"));
    settle();
    EXPECT_EQ(harness.availabilityAsked.size(), asked);
    EXPECT_TRUE(dialog->findChild<QWidget *>(QStringLiteral("booking-no-slots")));
    dialog->useCustomTime(QStringLiteral("24:30"));
    dialog->submit();
    settle();
    EXPECT_EQ(dialog->error(),
              harness.container->read(state::tProvider)(QStringLiteral("bookings.errParty")));
    EXPECT_EQ(harness.sent(QStringLiteral("POST"), QStringLiteral("/bookings")).size(), 0u);
}

// The date and the party stand side by side, each under its visible label, their boxes level:
// the date field had shown no label and stood above the party's box.
TEST_P(BookingDialogTest, TheDateAndThePartyStandLevelUnderTheirLabels)
{
    DialogHarness harness(QString::fromLatin1(GetParam()));
    BookingDialog *dialog = harness.open(std::nullopt);
    ASSERT_TRUE(dialog);
    auto *date = dialog->findChild<kit::DashDateField *>(QStringLiteral("booking-date"));
    auto *party = dialog->findChild<kit::DashTextField *>(QStringLiteral("booking-party"));
    ASSERT_TRUE(date && party);
    const state::Translator t = harness.container->read(state::tProvider);
    QStringList shown;
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        if (label->isVisible())
            shown << label->text();
    EXPECT_TRUE(shown.contains(t(QStringLiteral("bookings.date"))))
        << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.contains(t(QStringLiteral("bookings.party"))));
    EXPECT_EQ(date->trigger()->mapTo(dialog, QPoint()).y(),
              party->input()->mapTo(dialog, QPoint()).y());
}

TEST_P(BookingDialogTest, TypedTimesRollOverAndBadOnesKeepTheStart)
{
    DialogHarness harness(QString::fromLatin1(GetParam()));
    BookingDialog *dialog = harness.open(std::nullopt);
    ASSERT_TRUE(dialog);
    dialog->useCustomTime(QStringLiteral("7:05"));
    ASSERT_TRUE(dialog->values().picked);
    // 07:05 in Cairo under summer time is 04:05 UTC.
    EXPECT_EQ(api::encDateTime(*dialog->values().picked),
              QStringLiteral("2026-05-12T04:05:00.000Z"));
    dialog->useCustomTime(QStringLiteral("19:3"));
    EXPECT_TRUE(dialog->error().has_value());
    EXPECT_EQ(api::encDateTime(*dialog->values().picked),
              QStringLiteral("2026-05-12T04:05:00.000Z"));
    // The chosen line says the day only when the time left it.
    const state::Translator t = harness.container->read(state::tProvider);
    const state::DashFormat format = harness.container->read(state::formatProvider);
    auto *chosen = dialog->findChild<QLabel *>(QStringLiteral("booking-chosen"));
    ASSERT_TRUE(chosen);
    const auto nextDayOf = [&](const char *utc) {
        const api::ApiDateTime at = api::decDateTime(boost::json::value(utc), "at");
        return selling::translateWith(t, QStringLiteral("bookings.nextDay"),
                                      {{"time", format.fmtTime(state::Instant(at))}});
    };
    settle();
    EXPECT_FALSE(chosen->text().contains(nextDayOf("2026-05-12T04:05:00.000Z")));
    EXPECT_TRUE(chosen->text().contains(format.fmtTime(state::Instant(*dialog->values().picked))));
    // 24:30 is half past midnight of the next day, and the line says so.
    dialog->useCustomTime(QStringLiteral("24:30"));
    EXPECT_FALSE(dialog->error().has_value());
    EXPECT_EQ(api::encDateTime(*dialog->values().picked),
              QStringLiteral("2026-05-12T21:30:00.000Z"));
    settle();
    EXPECT_TRUE(chosen->text().contains(nextDayOf("2026-05-12T21:30:00.000Z")))
        << chosen->text().toStdString();
    // Two days on, the line names the date itself.
    dialog->useCustomTime(QStringLiteral("48:30"));
    settle();
    EXPECT_TRUE(
        chosen->text().contains(format.fmtDateTime(state::Instant(*dialog->values().picked))))
        << chosen->text().toStdString();
    // A new date clears the start.
    dialog->setDay(QStringLiteral("2026-05-13"));
    EXPECT_FALSE(dialog->values().picked);
}

// Which pixels of an image hold ink: those far from the colour at its centre's edge.
std::vector<bool> inkMask(const QImage &image, const QColor &ground)
{
    std::vector<bool> mask;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            mask.push_back(std::abs(image.pixelColor(x, y).lightness() - ground.lightness()) > 90);
    return mask;
}

// A slot's time reads in the page's direction, as a label of the same text does; the face had
// drawn "08:00 م" left to right in Arabic.
TEST_P(BookingDialogTest, SlotTimesReadInThePageDirection)
{
    DialogHarness harness(QString::fromLatin1(GetParam()));
    BookingDialog *dialog = harness.open(harness.edited());
    ASSERT_TRUE(dialog);
    kit::DashPressable *slot = nullptr;
    for (auto *candidate : dialog->findChildren<kit::DashPressable *>())
        if (candidate->objectName().startsWith(QStringLiteral("slot-"))
            && candidate->objectName().contains(QStringLiteral("17:30")))
            slot = candidate;
    ASSERT_NE(slot, nullptr);
    const QString time = harness.container->read(state::formatProvider)
                             .fmtTime(state::Instant(api::ApiDateTime(
                                 std::chrono::seconds(1'778'607'000)))); // 17:30 UTC
    QLabel reference(time);
    reference.setLayoutDirection(slot->layoutDirection());
    reference.setFont(design::DashType::mono().font());
    reference.setAlignment(Qt::AlignCenter);
    reference.resize(slot->size());
    // The face's outline is left out: only the text counts.
    const QRect inside = QRect(QPoint(), slot->size()).adjusted(4, 4, -4, -4);
    const QImage drawn = slot->grab().toImage().copy(inside);
    const QImage expected = reference.grab().toImage().copy(inside);
    const std::vector<bool> a = inkMask(drawn, drawn.pixelColor(0, 0));
    const std::vector<bool> b = inkMask(expected, expected.pixelColor(0, 0));
    ASSERT_EQ(a.size(), b.size());
    int ink = 0;
    int differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ink += a[i];
        differ += a[i] != b[i];
    }
    ASSERT_GT(ink, 20);
    EXPECT_LT(differ, ink / 5) << differ << " of " << ink;
}

TEST_P(BookingDialogTest, AnUntouchedEditFollowsTheBooking)
{
    DialogHarness harness(QString::fromLatin1(GetParam()));
    BookingDialog *dialog = harness.open(harness.edited());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->values().party, QStringLiteral("4"));
    EXPECT_TRUE(dialog->values().force);
    // The full slot the booking stands on warns unless tables are ticked by hand.
    auto *warning = dialog->findChild<QWidget *>(QStringLiteral("booking-slot-full"));
    ASSERT_TRUE(warning);
    EXPECT_FALSE(warning->isHidden());

    // The service changes the party: the untouched dialog takes it.
    harness.party = 6;
    harness.container->read(state::realtimeBusProvider)->invalidate({QStringLiteral("/bookings")});
    settle();
    EXPECT_EQ(dialog->values().party, QStringLiteral("6"));
    // One edit, and later changes no longer overwrite the form.
    dialog->setName(QStringLiteral("Salma Adel"));
    harness.party = 8;
    harness.container->read(state::realtimeBusProvider)->invalidate({QStringLiteral("/bookings")});
    settle();
    EXPECT_EQ(dialog->values().party, QStringLiteral("6"));
    EXPECT_EQ(dialog->values().name, QStringLiteral("Salma Adel"));
}

// "Choose tables by hand" opened its grid while the switch still showed off: the dialog kept the
// choice and never showed it. The other switches of the card keep theirs the same way.
TEST_P(BookingDialogTest, TheSwitchesShowTheChoiceTheDialogKeeps)
{
    DialogHarness harness(QString::fromLatin1(GetParam()));
    BookingDialog *dialog = harness.open(std::nullopt);
    ASSERT_TRUE(dialog);
    const struct
    {
        const char *name;
        std::function<bool()> kept;
    } rows[] = {
        {"booking-manual-tables", [dialog] { return dialog->values().manualTables; }},
        {"booking-force", [dialog] { return dialog->values().force; }},
        {"booking-confirmation", [dialog] { return dialog->confirmGuest(); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto *toggle = dialog->findChild<kit::DashSwitch *>(QString::fromLatin1(row.name));
        ASSERT_TRUE(toggle);
        const bool before = row.kept();
        EXPECT_EQ(toggle->value(), before);
        toggle->activate();
        settle();
        EXPECT_EQ(row.kept(), !before);
        EXPECT_EQ(toggle->value(), !before);
    }
}

// Cancel and Escape had dropped a half-typed booking at once.
TEST_P(BookingDialogTest, LeavingWithTypedEditsAsksFirst)
{
    DialogHarness harness(QString::fromLatin1(GetParam()));
    BookingDialog *dialog = harness.open(std::nullopt);
    ASSERT_TRUE(dialog);
    auto *cancel = dialog->findChild<kit::DashPressable *>(QStringLiteral("booking-cancel"));
    ASSERT_TRUE(cancel);
    dialog->setName(QStringLiteral("Salma"));
    cancel->activate();
    settle();
    EXPECT_TRUE(harness.window.findChild<QWidget *>(QStringLiteral("booking-dialog")));
}

const char *kTables = R"([
  {"id":"t1","label":"T1","seats":4,"is_active":true,"branch_id":"b1","org_id":"o1",
   "created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z","pos_x":0,"pos_y":0,
   "width":60,"height":60,"rotation":0,"shape":"rect","status":"free"},
  {"id":"t2","label":"T2","seats":2,"is_active":true,"branch_id":"b1","org_id":"o1",
   "created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z","pos_x":0,"pos_y":0,
   "width":60,"height":60,"rotation":0,"shape":"rect","status":"free"},
  {"id":"t3","label":"T3","seats":6,"is_active":true,"branch_id":"b1","org_id":"o1",
   "created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z","pos_x":0,"pos_y":0,
   "width":60,"height":60,"rotation":0,"shape":"rect","status":"free"}])";

// A new booking ready to send: the guest named and a start typed.
void fillNewBooking(BookingDialog *dialog)
{
    dialog->setName(QStringLiteral("Salma"));
    dialog->setPhone(QStringLiteral("01012345678"));
    dialog->useCustomTime(QStringLiteral("20:00"));
    settle();
}

// A table's choice, found by its id whatever the grid calls it.
const QRegularExpression kTableChoiceName(QStringLiteral("^booking-tables?-.+$"));

kit::DashPressable *tableChoice(QWidget *dialog, const QString &id)
{
    for (auto *press : dialog->findChildren<kit::DashPressable *>(kTableChoiceName))
        if (press->objectName().endsWith(QLatin1Char('-') + id) && press->isVisibleTo(dialog))
            return press;
    return nullptr;
}

// The ticked tables of an edit come back as the dialog shows them, and a changed choice goes out
// in the order it was ticked; the switch had shown off over an open grid.
TEST_P(BookingDialogTest, HandChosenTablesRoundTrip)
{
    DialogHarness harness(QString::fromLatin1(GetParam()));
    harness.answer(QStringLiteral("GET /floor/tables"), kTables);
    std::string day = dayJson(4);
    day.replace(day.find(R"("table_ids":[])"), 14, R"("table_ids":["t2","t1"])");
    harness.answer(QStringLiteral("GET /bookings"), day);
    harness.answer(QStringLiteral("PATCH /bookings/k1"), day.substr(1, day.size() - 2));
    api::BookingView booking = harness.edited();
    booking.tableIds = {QStringLiteral("t2"), QStringLiteral("t1")};
    BookingDialog *dialog = harness.open(booking);
    ASSERT_TRUE(dialog);
    auto *manual = dialog->findChild<kit::DashSwitch *>(QStringLiteral("booking-manual-tables"));
    ASSERT_TRUE(manual);
    EXPECT_TRUE(manual->value());
    const auto tick
        = [dialog](const char *id) { return tableChoice(dialog, QString::fromLatin1(id)); };
    ASSERT_TRUE(tick("t1") && tick("t2") && tick("t3"));
    EXPECT_EQ(tick("t1")->checked(), true);
    EXPECT_EQ(tick("t2")->checked(), true);
    EXPECT_EQ(tick("t3")->checked(), false);

    tick("t3")->activate();
    settle();
    tick("t2")->activate();
    settle();
    EXPECT_EQ(dialog->values().tableIds, QStringList({"t1", "t3"}));
    EXPECT_EQ(tick("t3")->checked(), true);
    EXPECT_EQ(tick("t2")->checked(), false);
    dialog->submit();
    settle();
    const auto sent = harness.sent(QStringLiteral("PATCH"), QStringLiteral("/bookings/k1"));
    ASSERT_EQ(sent.size(), 1u);
    const auto body = boost::json::parse(pages::testing::bodyOf(sent[0])).as_object();
    EXPECT_EQ(body.at("table_ids"), boost::json::parse(R"(["t1","t3"])"));
    EXPECT_EQ(body.at("party_size").to_number<qint64>(), 4);
    EXPECT_FALSE(body.contains("branch_id"));
}

// What a new booking sends for its tables is what the card shows: null when the service
// chooses, a list in the order ticked (not the floor's) by hand, even an empty one.
TEST_P(BookingDialogTest, TheTablesSentAreTheTicksShown)
{
    const struct
    {
        const char *name;
        bool byHand;
        std::vector<const char *> ticks;
        const char *tableIds;
    } rows[] = {
        {"chosen by the service", false, {}, "null"},
        {"by hand, none ticked", true, {}, "[]"},
        {"by hand, in the order ticked", true, {"t3", "t1"}, R"(["t3","t1"])"},
        {"ticked, unticked and ticked again", true, {"t2", "t1", "t2", "t2"}, R"(["t1","t2"])"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        DialogHarness harness(QString::fromLatin1(GetParam()));
        harness.answer(QStringLiteral("GET /floor/tables"), kTables);
        BookingDialog *dialog = harness.open(std::nullopt);
        ASSERT_TRUE(dialog);
        fillNewBooking(dialog);
        // No grid until the switch asks for one.
        EXPECT_FALSE(tableChoice(dialog, QStringLiteral("t1")));
        if (row.byHand) {
            dialog->findChild<kit::DashSwitch *>(QStringLiteral("booking-manual-tables"))
                ->activate();
            settle();
        }
        for (const char *id : row.ticks) {
            kit::DashPressable *choice = tableChoice(dialog, QString::fromLatin1(id));
            ASSERT_TRUE(choice);
            const bool was = choice->checked().value_or(false);
            choice->activate();
            settle();
            EXPECT_EQ(tableChoice(dialog, QString::fromLatin1(id))->checked().value_or(false),
                      !was);
        }
        dialog->submit();
        settle();
        const auto sent = harness.sent(QStringLiteral("POST"), QStringLiteral("/bookings"));
        ASSERT_EQ(sent.size(), 1u);
        const boost::json::value expected = boost::json::parse(
            std::string(R"({"branch_id":"b1","duration_minutes":null,"force":false,)"
                        R"("guest_name":"Salma","guest_phone":"201012345678","notes":null,)"
                        R"("party_size":2,"section_id":null,"send_confirmation":true,)"
                        R"("starts_at":"2026-05-12T17:00:00.000Z","table_ids":)")
            + row.tableIds + "}");
        EXPECT_EQ(boost::json::parse(pages::testing::bodyOf(sent[0])), expected);
    }
}

// The floor's tables in its order (by label), each read with its seats.
TEST_P(BookingDialogTest, TheTableChoicesAreTheFloorsWithTheirSeats)
{
    DialogHarness harness(QString::fromLatin1(GetParam()));
    harness.answer(QStringLiteral("GET /floor/tables"), R"([
      {"id":"t9","label":"Terrace","seats":8,"is_active":true,"branch_id":"b1","org_id":"o1",
       "created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z","pos_x":0,
       "pos_y":0,"width":60,"height":60,"rotation":0,"shape":"rect","status":"free"},
      {"id":"t4","label":"bar","seats":2,"is_active":true,"branch_id":"b1","org_id":"o1",
       "created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z","pos_x":0,
       "pos_y":0,"width":60,"height":60,"rotation":0,"shape":"rect","status":"free"},
      {"id":"t5","label":"Attic","seats":4,"is_active":false,"branch_id":"b1","org_id":"o1",
       "created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z","pos_x":0,
       "pos_y":0,"width":60,"height":60,"rotation":0,"shape":"rect","status":"free"}])");
    BookingDialog *dialog = harness.open(std::nullopt);
    ASSERT_TRUE(dialog);
    dialog->findChild<kit::DashSwitch *>(QStringLiteral("booking-manual-tables"))->activate();
    settle();
    QStringList shown;
    for (auto *press : dialog->findChildren<kit::DashPressable *>(kTableChoiceName))
        if (press->isVisibleTo(dialog))
            shown << press->accessibleName();
    // A table out of use is not offered.
    EXPECT_EQ(shown, QStringList({QStringLiteral("bar · 2"), QStringLiteral("Terrace · 8")}));
}

// Two presses before the answer send one booking; the dialog closes on the answer.
TEST_P(BookingDialogTest, TwoPressesSendOneBooking)
{
    DialogHarness harness(QString::fromLatin1(GetParam()));
    BookingDialog *dialog = harness.open(std::nullopt);
    ASSERT_TRUE(dialog);
    fillNewBooking(dialog);
    auto *submit = dialog->findChild<kit::DashPressable *>(QStringLiteral("booking-submit"));
    ASSERT_TRUE(submit);
    dialog->submit();
    EXPECT_TRUE(dialog->busy());
    submit->activate();
    dialog->submit();
    settle();
    const auto sent = harness.sent(QStringLiteral("POST"), QStringLiteral("/bookings"));
    ASSERT_EQ(sent.size(), 1u);
    const auto body = boost::json::parse(pages::testing::bodyOf(sent[0])).as_object();
    EXPECT_EQ(body.at("branch_id").as_string(), "b1");
    EXPECT_EQ(body.at("guest_phone").as_string(), "201012345678");
    EXPECT_TRUE(body.at("send_confirmation").as_bool());
    EXPECT_FALSE(harness.window.findChild<QWidget *>(QStringLiteral("booking-dialog")));
}

// A refusal that names a field lands under it and leaves the dialog's line empty; one that names
// none is told in the line. Either way the dialog stays, ready to send again.
TEST_P(BookingDialogTest, ARefusalNamingAFieldShowsUnderIt)
{
    const struct
    {
        const char *name;
        api::ApiException refusal;
        bool underPhone;
    } rows[] = {
        {"the phone named",
         api::ApiException(
             400, QStringLiteral("VALIDATION"), QStringLiteral("phone looks invalid"),
             boost::json::object{{"vars", boost::json::object{{"field", "guest_phone"}}}}),
         true},
        {"no field", api::ApiException(409, std::nullopt, QStringLiteral("No table seats 2")),
         false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        DialogHarness harness(QString::fromLatin1(GetParam()));
        harness.routes[QStringLiteral("POST /bookings")]
            = [&row](const api::ApiRequest &) -> api::ApiResponse { throw row.refusal; };
        BookingDialog *dialog = harness.open(std::nullopt);
        ASSERT_TRUE(dialog);
        fillNewBooking(dialog);
        dialog->submit();
        settle();
        auto *phone = dialog->findChild<kit::DashTextField *>(QStringLiteral("booking-phone"));
        ASSERT_TRUE(phone);
        auto *line = dialog->findChild<QLabel *>(QStringLiteral("booking-error"));
        ASSERT_TRUE(line);
        EXPECT_EQ(!phone->messageWidget()->isHidden(), row.underPhone);
        if (row.underPhone) {
            EXPECT_EQ(phone->messageWidget()->text(), QStringLiteral("phone looks invalid"));
        }
        EXPECT_EQ(line->isHidden(), row.underPhone);
        EXPECT_EQ(dialog->error().has_value(), !row.underPhone);
        EXPECT_FALSE(dialog->busy());
        // Typing in the refused field takes its refusal away.
        dialog->setPhone(QStringLiteral("01012345679"));
        settle();
        EXPECT_TRUE(phone->messageWidget()->isHidden());
        dialog->submit();
        settle();
        const auto sent = harness.sent(QStringLiteral("POST"), QStringLiteral("/bookings"));
        ASSERT_EQ(sent.size(), 2u);
        // The changed phone makes it another submission, under a key of its own.
        EXPECT_FALSE(sent[0].headers.value(state::kIdempotencyHeader).isEmpty());
        EXPECT_NE(sent[1].headers.value(state::kIdempotencyHeader),
                  sent[0].headers.value(state::kIdempotencyHeader));
    }
}

// A save that got no answer, sent again as it was, is the same submission: the same body under
// the same idempotency key, so the service books the guest once.
TEST_P(BookingDialogTest, ARetryWithoutAnAnswerIsOneSubmission)
{
    DialogHarness harness(QString::fromLatin1(GetParam()));
    int posts = 0;
    harness.routes[QStringLiteral("POST /bookings")] = [&posts](const api::ApiRequest &) {
        if (++posts == 1)
            throw api::ApiException(0, std::nullopt, QStringLiteral("offline"));
        return state::testing::jsonAnswer(dayJson(2).substr(1, dayJson(2).size() - 2));
    };
    BookingDialog *dialog = harness.open(std::nullopt);
    ASSERT_TRUE(dialog);
    fillNewBooking(dialog);
    dialog->submit();
    settle();
    ASSERT_TRUE(dialog->error().has_value()); // told in the dialog's line
    dialog->submit();
    settle();
    const auto sent = harness.sent(QStringLiteral("POST"), QStringLiteral("/bookings"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(pages::testing::bodyOf(sent[1]), pages::testing::bodyOf(sent[0]));
    EXPECT_FALSE(sent[0].headers.value(state::kIdempotencyHeader).isEmpty());
    EXPECT_EQ(sent[1].headers.value(state::kIdempotencyHeader),
              sent[0].headers.value(state::kIdempotencyHeader));
    EXPECT_FALSE(harness.window.findChild<QWidget *>(QStringLiteral("booking-dialog")));
}

// The dialog's line stands under the tables card; in a short window a refusal scrolls it into
// view, or Confirm seems to do nothing.
TEST_P(BookingDialogTest, ARefusalScrollsTheDialogLineIntoView)
{
    const struct
    {
        const char *name;
        bool withStart;
    } rows[] = {{"no start chosen", false}, {"the service refuses", true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        DialogHarness harness(QString::fromLatin1(GetParam()));
        harness.routes[QStringLiteral("POST /bookings")]
            = [](const api::ApiRequest &) -> api::ApiResponse {
            throw api::ApiException(400, std::nullopt,
                                    QStringLiteral("Bookings need at least 60 minutes' notice"));
        };
        harness.window.resize(1280, 520);
        settle();
        BookingDialog *dialog = harness.open(std::nullopt);
        ASSERT_TRUE(dialog);
        fillNewBooking(dialog);
        if (!row.withStart) {
            dialog->setDay(QStringLiteral("2026-05-13"));
            settle();
        }
        auto *line = dialog->findChild<QLabel *>(QStringLiteral("booking-error"));
        ASSERT_TRUE(line);
        QScrollArea *scroll = nullptr;
        for (QWidget *up = line->parentWidget(); up && !scroll; up = up->parentWidget())
            scroll = qobject_cast<QScrollArea *>(up);
        ASSERT_TRUE(scroll);
        // The fixture only shows something when the body is taller than its room.
        ASSERT_GT(scroll->widget()->height(), scroll->viewport()->height());
        scroll->verticalScrollBar()->setValue(0);
        dialog->submit();
        settle();
        ASSERT_TRUE(dialog->error().has_value());
        ASSERT_FALSE(line->isHidden());
        const QRect inViewport(line->mapTo(scroll->viewport(), QPoint()), line->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(inViewport))
            << inViewport.y() << " in " << scroll->viewport()->height();
    }
}

INSTANTIATE_TEST_SUITE_P(BothDirections, BookingDialogTest, ::testing::Values("en", "ar"));

} // namespace
} // namespace velto::bookings
