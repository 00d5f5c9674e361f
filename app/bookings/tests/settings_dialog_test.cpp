#include "bookings/data/settings.h"
#include "bookings/data/settings_form.h"
#include "bookings/settings_dialog.h"
#include "pages/form_lines.h"
#include "pages/form_rows.h"

#include "pages/testing/area_fixture.h"

#include "api/exception.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/dates.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/data/realtime_bus.h"

#include "design/theme.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QTest>

#include <boost/json.hpp>

#include "state/data/header_transport.h"

#include <gtest/gtest.h>

#include <chrono>

namespace velto::bookings {
namespace {

using pages::testing::settle;

void type(QWidget *input, const QString &text)
{
    QLineEdit *line = static_cast<kit::DashTextInput *>(input)->lineEdit();
    line->selectAll();
    if (text.isEmpty())
        QTest::keyClick(line, Qt::Key_Backspace);
    else
        QTest::keyClicks(line, text);
}

std::string settingsJson(int maxParty)
{
    return R"({"branch_id":"b1","enabled":true,"default_duration_minutes":90,"hold_minutes":15,
               "horizon_days":30,"hours":[{"dow":1,"open":"12:00","close":"23:00"}],
               "lead_time_minutes":60,"max_party":)"
           + std::to_string(maxParty)
           + R"(,"min_party":1,"require_otp":false,"slot_minutes":15,"blackout_dates":[],
               "reminder_lead_minutes":120})";
}

struct SettingsHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    int maxParty = 10;
    BookingSettingsDialog *dialog = nullptr;

    // `later`: the clock moved on from the fixture's 2026-05-12 10:00 UTC before the dialog opens.
    explicit SettingsHarness(const QString &language, std::chrono::minutes later = {})
        : AreaFixture(pages::testing::bundledAreaStrings())
    {
        clock->advance(later);
        routes[QStringLiteral("GET /bookings/settings")] = [this](const api::ApiRequest &) {
            return state::testing::jsonAnswer(settingsJson(maxParty));
        };
        routes[QStringLiteral("PUT /bookings/settings")] = [this](const api::ApiRequest &) {
            return state::testing::jsonAnswer(settingsJson(maxParty));
        };
        start(language);
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
        window.show();
        showBookingSettingsDialog(&window, *container, QStringLiteral("b1"));
        settle();
        dialog = dynamic_cast<BookingSettingsDialog *>(
            window.findChild<QWidget *>(QStringLiteral("booking-settings-dialog")));
    }
    ~SettingsHarness() override { settle(); }
    void refetch()
    {
        container->read(state::realtimeBusProvider)->invalidate({QStringLiteral("/bookings")});
        settle();
    }
};

class BookingSettingsDialogTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(BookingSettingsDialogTest, AnUntouchedCopyFollowsTheServiceAndAnEditedOneStays)
{
    SettingsHarness harness(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(harness.dialog);
    ASSERT_TRUE(harness.dialog->working());
    EXPECT_EQ(harness.dialog->working()->maxParty, 10);
    harness.maxParty = 12;
    harness.refetch();
    EXPECT_EQ(harness.dialog->working()->maxParty, 12);
    harness.dialog->setHours(2,
                             api::HoursEntry{QStringLiteral("23:00"), 2, QStringLiteral("12:00")});
    harness.maxParty = 14;
    harness.refetch();
    EXPECT_EQ(harness.dialog->working()->maxParty, 12);
    ASSERT_EQ(harness.dialog->working()->hours.size(), 2);
}

// Two number fields side by side start level when only one has a hint under it; the one without
// had been centred down its row.
TEST_P(BookingSettingsDialogTest, FieldsOfARowStandLevel)
{
    SettingsHarness harness(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(harness.dialog);
    const auto top = [&](const char *key) {
        auto *input = harness.dialog->findChild<QWidget *>(QStringLiteral("bkg-")
                                                           + QString::fromLatin1(key));
        return input ? input->mapTo(harness.dialog, QPoint()).y() : -1;
    };
    // The lead time has a hint and the horizon none; they share a row at this width.
    ASSERT_GE(top("lead_time_minutes"), 0);
    EXPECT_EQ(top("lead_time_minutes"), top("horizon_days"));
    EXPECT_EQ(top("min_party"), top("max_party"));
}

// An emptied optional rule goes as null; an emptied rule the service needs (the lead time, the
// hold) stops the save with the reason under its field, never sent as a 0 nobody typed.
TEST_P(BookingSettingsDialogTest, AnEmptiedReminderIsSentAsNullAndAnEmptiedNeededRuleIsRefused)
{
    SettingsHarness harness(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(harness.dialog);
    const auto field = [&](const char *key) {
        return harness.dialog->findChild<QWidget *>(QStringLiteral("bkg-")
                                                    + QString::fromLatin1(key));
    };
    ASSERT_TRUE(field("reminder_lead_minutes") && field("hold_minutes")
                && field("lead_time_minutes"));
    type(field("reminder_lead_minutes"), QString());
    type(field("lead_time_minutes"), QString());
    type(field("hold_minutes"), QString());
    // A figure past 64 bits stays as typed and is refused, never cut to the nines before it.
    type(field("horizon_days"), QStringLiteral("99999999999999999999"));
    settle();
    harness.dialog->save();
    settle();
    EXPECT_TRUE(harness.sent(QStringLiteral("PUT"), QStringLiteral("/bookings/settings")).empty());
    const state::Translator t = harness.container->read(state::tProvider);
    for (const char *key : {"lead_time_minutes", "hold_minutes"})
        EXPECT_EQ(harness.dialog->draft().error(QString::fromLatin1(key)),
                  t(QStringLiteral("common.requiredField")))
            << key;
    EXPECT_FALSE(harness.dialog->draft().error(QStringLiteral("reminder_lead_minutes")));
    EXPECT_TRUE(harness.dialog->draft().error(QStringLiteral("horizon_days")).has_value());
    type(field("horizon_days"), QStringLiteral("999999999999999999"));
    // A 0 typed is the user's own.
    type(field("lead_time_minutes"), QStringLiteral("0"));
    type(field("hold_minutes"), QStringLiteral("15"));
    harness.dialog->save();
    settle();
    const auto sent = harness.sent(QStringLiteral("PUT"), QStringLiteral("/bookings/settings"));
    ASSERT_EQ(sent.size(), 1u);
    const auto body = boost::json::parse(pages::testing::bodyOf(sent[0])).as_object();
    EXPECT_TRUE(body.at("reminder_lead_minutes").is_null());
    EXPECT_EQ(body.at("lead_time_minutes").to_number<qint64>(), 0);
    EXPECT_EQ(body.at("hold_minutes").to_number<qint64>(), 15);
    EXPECT_EQ(body.at("horizon_days").to_number<qint64>(), 999'999'999'999'999'999);
}

// A figure that does not read as a whole number is refused under its field with its reason and
// nothing is sent: the rules never go out with the old value in its place.
TEST_P(BookingSettingsDialogTest, AFigureThatDoesNotReadIsRefusedUnderIt)
{
    SettingsHarness harness(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(harness.dialog);
    type(harness.dialog->findChild<QWidget *>(QStringLiteral("bkg-max_party")),
         QStringLiteral("12,5"));
    // Pasted, as keys of another script are not typed here.
    QLineEdit *hold = static_cast<kit::DashTextInput *>(
                          harness.dialog->findChild<QWidget *>(QStringLiteral("bkg-hold_minutes")))
                          ->lineEdit();
    hold->selectAll();
    hold->insert(QString::fromUtf8("\u0661\u0662"));
    harness.dialog->save();
    settle();
    EXPECT_TRUE(harness.sent(QStringLiteral("PUT"), QStringLiteral("/bookings/settings")).empty());
    const state::Translator t = harness.container->read(state::tProvider);
    EXPECT_EQ(harness.dialog->draft().error(QStringLiteral("max_party")),
              t(QStringLiteral("common.forms.commaDecimal")));
    EXPECT_FALSE(harness.dialog->draft().error(QStringLiteral("hold_minutes")));
    type(harness.dialog->findChild<QWidget *>(QStringLiteral("bkg-max_party")),
         QStringLiteral("1,000"));
    harness.dialog->save();
    settle();
    const auto sent = harness.sent(QStringLiteral("PUT"), QStringLiteral("/bookings/settings"));
    ASSERT_EQ(sent.size(), 1u);
    const auto body = boost::json::parse(pages::testing::bodyOf(sent[0])).as_object();
    EXPECT_EQ(body.at("max_party").to_number<qint64>(), 1000);
    EXPECT_EQ(body.at("hold_minutes").to_number<qint64>(), 12);
}

// Two presses send one save; one that got no answer, sent again as it was, goes under the same
// idempotency key, and the dialog closes once the service took it.
TEST_P(BookingSettingsDialogTest, TwoPressesSendOneSaveAndARetryIsTheSameSubmission)
{
    SettingsHarness harness(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(harness.dialog);
    int puts = 0;
    harness.routes[QStringLiteral("PUT /bookings/settings")]
        = [&puts, &harness](const api::ApiRequest &) {
              if (++puts == 1)
                  throw api::ApiException(0, std::nullopt, QStringLiteral("offline"));
              return state::testing::jsonAnswer(settingsJson(harness.maxParty));
          };
    type(harness.dialog->findChild<QWidget *>(QStringLiteral("bkg-max_party")),
         QStringLiteral("12"));
    harness.dialog->save();
    harness.dialog->save();
    settle();
    ASSERT_EQ(puts, 1);
    ASSERT_TRUE(harness.window.findChild<QWidget *>(QStringLiteral("booking-settings-dialog")));
    harness.dialog->save();
    settle();
    const auto sent = harness.sent(QStringLiteral("PUT"), QStringLiteral("/bookings/settings"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(pages::testing::bodyOf(sent[1]), pages::testing::bodyOf(sent[0]));
    EXPECT_EQ(boost::json::parse(pages::testing::bodyOf(sent[1])).at("max_party"), 12);
    EXPECT_FALSE(sent[0].headers.value(state::kIdempotencyHeader).isEmpty());
    EXPECT_EQ(sent[1].headers.value(state::kIdempotencyHeader),
              sent[0].headers.value(state::kIdempotencyHeader));
    EXPECT_FALSE(harness.window.findChild<QWidget *>(QStringLiteral("booking-settings-dialog")));
}

// "Take bookings" and "Ask for a one-time code" stayed where they were while each tap flipped
// the value the save sends: the screen and the saved settings disagreed.
TEST_P(BookingSettingsDialogTest, TheSwitchesShowTheValueTheySave)
{
    SettingsHarness harness(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(harness.dialog && harness.dialog->working());
    const struct
    {
        const char *key;
        bool api::BookingSettings::*member;
    } rows[] = {{"enabled", &api::BookingSettings::enabled},
                {"require_otp", &api::BookingSettings::requireOtp}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.key);
        const auto toggle = [&] {
            return harness.dialog->findChild<kit::DashSwitch *>(QStringLiteral("bkg-")
                                                                + QString::fromLatin1(row.key));
        };
        ASSERT_TRUE(toggle());
        const bool before = (*harness.dialog->working()).*row.member;
        EXPECT_EQ(toggle()->value(), before);
        for (const bool expected : {!before, before}) {
            toggle()->activate();
            settle();
            EXPECT_EQ((*harness.dialog->working()).*row.member, expected);
            EXPECT_EQ(toggle()->value(), expected);
        }
    }
    // Flipped and flipped back, nothing differs from the saved settings: cancel leaves without
    // asking to discard.
    auto *cancel = harness.dialog->findChild<kit::DashPressable *>(QStringLiteral("bkg-cancel"));
    ASSERT_TRUE(cancel);
    cancel->activate();
    settle();
    EXPECT_FALSE(harness.window.findChild<QWidget *>(QStringLiteral("booking-settings-dialog")));
}

// An hour the service cannot read ("25:99") went out and came back as a toast in the service's
// words: it is refused under its own box, on its day's line, before anything is sent; a time
// that reads takes the refusal away and the save goes.
TEST_P(BookingSettingsDialogTest, AnUnreadableHourIsRefusedUnderItsBoxBeforeSending)
{
    SettingsHarness harness(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(harness.dialog && harness.dialog->working());
    pages::FormLines *week = harness.dialog->hours();
    ASSERT_TRUE(week);
    ASSERT_EQ(week->rowCount(), 7);
    // The week stands in a bordered box of its own.
    // The box has no meta-object of its own: found by name, then cast.
    const auto *weekBox = dynamic_cast<pages::FormLineBox *>(
        harness.dialog->findChild<QWidget *>(QStringLiteral("bkg-hours")));
    ASSERT_TRUE(weekBox);
    EXPECT_TRUE(weekBox->isAncestorOf(week));
    const auto box = [week](int dow, const state::FormKey<QString> &end) {
        return dynamic_cast<kit::DashTextField *>(week->field(dow, end));
    };
    ASSERT_TRUE(box(1, bookingRuleKeys::open));
    type(box(1, bookingRuleKeys::open)->input(), QStringLiteral("25:99"));
    settle();
    harness.dialog->save();
    settle();
    EXPECT_TRUE(harness.sent(QStringLiteral("PUT"), QStringLiteral("/bookings/settings")).empty());
    const QString refused
        = harness.container->read(state::tProvider)(QStringLiteral("bookings.hourFormat"));
    EXPECT_EQ(box(1, bookingRuleKeys::open)->message(), refused);
    // Only that box: Monday's close and the other open days read.
    EXPECT_FALSE(box(1, bookingRuleKeys::close)->invalid());
    // The edit stays for another try; a time that reads clears the refusal and is sent.
    EXPECT_EQ(harness.dialog->working()->hours.value(0).open, QStringLiteral("25:99"));
    type(box(1, bookingRuleKeys::open)->input(), QStringLiteral("09:30"));
    settle();
    EXPECT_FALSE(box(1, bookingRuleKeys::open)->invalid());
    harness.dialog->save();
    settle();
    EXPECT_EQ(harness.sent(QStringLiteral("PUT"), QStringLiteral("/bookings/settings")).size(), 1u);
}

// The week and the blackout dates are the form's own fields: what their rows show is what the
// save sends, an edit of either keeps a refetch away and asks before leaving.
TEST_P(BookingSettingsDialogTest, TheWeekAndTheBlackoutsGoOutAsShown)
{
    SettingsHarness harness(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(harness.dialog && harness.dialog->working());
    pages::FormLines *week = harness.dialog->hours();
    ASSERT_TRUE(week);
    auto *tuesday = dynamic_cast<kit::DashSwitchField *>(week->field(2, bookingRuleKeys::isOpen));
    ASSERT_TRUE(tuesday);
    // A line between each day and the next: none over Sunday, none under Saturday.
    int lines = 0;
    for (QWidget *line : week->findChildren<QWidget *>())
        lines
            += line->objectName().startsWith(week->objectName() + QStringLiteral("-line-")) ? 1 : 0;
    EXPECT_EQ(lines, 6);
    // A closed day shows no times, and says it is closed.
    EXPECT_FALSE(week->cell(2, bookingRuleKeys::open.name())->isVisibleTo(harness.dialog));
    const QString closed
        = harness.container->read(state::tProvider)(QStringLiteral("bookings.closed"));
    EXPECT_EQ(tuesday->hint(), closed);
    tuesday->toggle()->activate();
    settle();
    EXPECT_TRUE(tuesday->hint().isEmpty());
    // Tuesday opens with the default hours, between Monday and any later day.
    auto *open = dynamic_cast<kit::DashTextField *>(week->field(2, bookingRuleKeys::open));
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->isVisibleTo(harness.dialog));
    EXPECT_EQ(open->input()->text(), QStringLiteral("12:00"));
    // Told apart from the other days' boxes by its day.
    const QLocale locale(QString::fromLatin1(GetParam()) == QLatin1String("ar")
                             ? QStringLiteral("ar")
                             : QStringLiteral("en_GB"));
    EXPECT_EQ(open->input()->accessibleName(),
              locale.toString(QDate(2024, 1, 9), QStringLiteral("dddd"))
                  + QStringLiteral(" 12:00"));
    type(open->input(), QStringLiteral("11:30"));
    settle();
    // The line keeps its boxes while they are typed in.
    EXPECT_EQ(week->field(2, bookingRuleKeys::open), open);

    // A picked day becomes a line in date order; one listed already adds nothing.
    pages::FormLines *blackouts = harness.dialog->blackouts();
    ASSERT_TRUE(blackouts && blackouts->datePicker());
    kit::DashDateField *pick = blackouts->datePicker()->field();
    const auto listed = [&] {
        QStringList days;
        for (int index = 0; index < blackouts->rowCount(); ++index)
            if (auto *day = blackouts->findChild<QLabel *>(
                    QStringLiteral("bkg-blackout_dates-%1-day").arg(index)))
                days << day->text();
        return days;
    };
    for (const QDate day : {QDate(2026, 7, 1), QDate(2026, 6, 1), QDate(2026, 8, 1)}) {
        pick->pick(day);
        settle();
    }
    // Each in words, as the date fields write a day.
    EXPECT_EQ(listed(), (QStringList{"01 Jun 2026", "01 Jul 2026", "01 Aug 2026"}));
    pick->pick(QDate(2026, 6, 1));
    settle();
    EXPECT_EQ(blackouts->rowCount(), 3);
    // It says why.
    EXPECT_EQ(
        blackouts->datePicker()->flashed(),
        harness.container->read(state::tProvider)(QStringLiteral("common.forms.listedAlready")));
    ASSERT_TRUE(blackouts->removeButton(1));
    EXPECT_EQ(blackouts->removeButton(1)->accessibleName(),
              harness.container->read(state::tProvider)(QStringLiteral("common.remove")));
    blackouts->removeButton(1)->activate();
    settle();
    EXPECT_EQ(listed(), (QStringList{"01 Jun 2026", "01 Aug 2026"}));

    // The service's newer answer does not overwrite what was typed.
    harness.maxParty = 14;
    harness.refetch();
    EXPECT_EQ(harness.dialog->working()->maxParty, 10);
    auto *cancel = harness.dialog->findChild<kit::DashPressable *>(QStringLiteral("bkg-cancel"));
    ASSERT_TRUE(cancel);
    cancel->activate();
    settle();
    EXPECT_TRUE(harness.window.findChild<QWidget *>(QStringLiteral("booking-settings-dialog")));

    harness.dialog->save();
    settle();
    const auto sent = harness.sent(QStringLiteral("PUT"), QStringLiteral("/bookings/settings"));
    ASSERT_EQ(sent.size(), 1u);
    const auto body = boost::json::parse(pages::testing::bodyOf(sent[0])).as_object();
    EXPECT_EQ(body.at("hours"), boost::json::parse(R"([{"close":"23:00","dow":1,"open":"12:00"},
                                                      {"close":"23:00","dow":2,"open":"11:30"}])"));
    EXPECT_EQ(body.at("blackout_dates"), boost::json::parse(R"(["2026-06-01","2026-08-01"])"));
    EXPECT_EQ(body.at("branch_id").as_string(), "b1");
}

// The blackout picker opens on the business's today in the branch's zone and offers no day before
// it: at 23:30 UTC it is already the next day in Cairo.
TEST_P(BookingSettingsDialogTest, TheBlackoutPickerStartsFromTheBusinessesToday)
{
    for (const auto &[later, today] :
         {std::pair{std::chrono::minutes(0), QDate(2026, 5, 12)},
          std::pair{std::chrono::minutes(13 * 60 + 30), QDate(2026, 5, 13)}}) {
        SettingsHarness harness(QString::fromLatin1(GetParam()), later);
        ASSERT_TRUE(harness.dialog && harness.dialog->blackouts());
        kit::DashDateFormField *pick = harness.dialog->blackouts()->datePicker();
        ASSERT_TRUE(pick);
        EXPECT_EQ(pick->field()->today(), today) << later.count();
    }
}

TEST(BookingSettingsData, TheFirstDayWhoseHoursDoNotRead)
{
    const auto day = [](qint64 dow, const char *open, const char *close) {
        return api::HoursEntry{QString::fromLatin1(close), dow, QString::fromLatin1(open)};
    };
    struct Case
    {
        QList<api::HoursEntry> hours;
        std::optional<qint64> first;
    };
    const Case cases[] = {
        {{}, std::nullopt},
        {{day(1, "9:00", "23:30"), day(5, " 12:00 ", "02:00")}, std::nullopt},
        {{day(1, "12:00", "24:00")}, 1},
        {{day(4, "noon", "23:00"), day(2, "12:00", "12:60")}, 2},
        {{day(3, "12:0", "23:00")}, 3},
        {{day(0, "", "23:00")}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(unreadableHoursDay(c.hours), c.first) << c.hours.size();
}

INSTANTIATE_TEST_SUITE_P(BothDirections, BookingSettingsDialogTest, ::testing::Values("en", "ar"));

} // namespace
} // namespace velto::bookings
