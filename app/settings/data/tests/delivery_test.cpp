// The delivery rules: the settings form's body (times with seconds, emptied values cleared,
// fees in piastres, the loaded auto-reject rule kept), its checks including those of fields an
// off channel hides, and the zones numbered nearest first with the dialog's defaults and body.
#include "settings/data/delivery.h"

#include "state/forms/form_draft.h"
#include "state/i18n/strings.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::settings {
namespace {

namespace json = boost::json;

// Takes the delivery settings form and the zone dialog from loaded JSON, through typed edits, to
// the body that is sent, and checks the messages on the way. Values are loaded into a FormDraft,
// changed as text, read back with body() and turned into the service's input by deliveryInput or
// zoneInput. The string table holds just the word for a zone, so the check messages come out as
// their keys, which is what the tables compare.
state::Translator deliveryTexts()
{
    const state::StringTable table{{"settings.delivery.zoneWord", "Zone"}};
    return state::Translator(std::make_shared<state::Strings>(state::StringTables{{"en", table}}),
                             QStringLiteral("en"));
}

// The tests lean on what this holds and what it lacks. Pickup and outside are on, in-mall and
// umbrella are off, which decides whose problems count as hidden. There are no in-mall times and
// no pickup discount, so those must be sent as nulls. Fees are whole piastres and times carry
// seconds, unlike the text in the form.
const char *const kHeliopolisSettings = R"({"branch_id":"b1","in_mall_enabled":false,
    "in_mall_fee":0,"in_mall_override":"auto","in_mall_require_location":true,
    "max_road_distance_meters":6000,"otp_required":true,"outside_close_time":"23:00:00",
    "outside_enabled":true,"outside_open_time":"08:00:00","outside_discount_id":"d1",
    "outside_override":"auto","pickup_close_time":"23:30:00","pickup_enabled":true,
    "pickup_fee":250,"pickup_open_time":"07:30:00","pickup_override":"auto",
    "prep_time_minutes":15,"umbrella_enabled":false,"umbrella_fee":0,
    "umbrella_override":"auto"})";

// A new draft on each call, so the edits of one test or table row can't reach the next.
state::FormDraft loadedSettings()
{
    state::FormDraft draft(deliveryForm(), deliveryTexts());
    draft.load(json::parse(kHeliopolisSettings).as_object());
    return draft;
}

TEST(DeliverySettingsFormTest, BodyOfTheLoadedSettings)
{
    state::FormDraft draft = loadedSettings();
    // Loading turns stored values into what the user types: the seconds are dropped and 250
    // piastres read as 2.50. The body below must turn them back without loss.
    EXPECT_EQ(draft.text(QStringLiteral("pickup_open_time")), QStringLiteral("07:30"));
    EXPECT_EQ(draft.text(QStringLiteral("pickup_fee")), QStringLiteral("2.50"));
    // The last argument is the auto-reject rule as it was loaded. It passes by the form and comes
    // out unchanged.
    const api::BranchSettingsInput unchanged
        = deliveryInput(draft.body(), QStringLiteral("b1"), 30);
    EXPECT_EQ(unchanged.pickupOpenTime, QStringLiteral("07:30:00"));
    EXPECT_EQ(unchanged.pickupFee, api::Piastres(250));
    EXPECT_EQ(unchanged.outsideDiscountId, QStringLiteral("d1"));
    EXPECT_EQ(unchanged.maxRoadDistanceMeters, 6000);
    EXPECT_EQ(unchanged.prepTimeMinutes, 15);
    EXPECT_EQ(unchanged.autoRejectMinutes, 30);
    EXPECT_EQ(unchanged.branchId, QStringLiteral("b1"));
    // Absent times and discounts are cleared, never left as they were.
    EXPECT_TRUE(unchanged.explicitNulls.contains(QStringLiteral("in_mall_open_time")));
    EXPECT_TRUE(unchanged.explicitNulls.contains(QStringLiteral("pickup_discount_id")));

    // A null text stands for a field the user emptied. What that means depends on the field: a
    // time or a discount is cleared, a fee becomes 0.
    draft.setValue(QStringLiteral("pickup_close_time"), QString());
    draft.setValue(QStringLiteral("outside_discount_id"), QString());
    draft.setValue(QStringLiteral("pickup_fee"), QStringLiteral("15.5"));
    draft.setValue(QStringLiteral("umbrella_fee"), QString());
    // Halves round up to the next whole number: 12.5 becomes 13 and 4999.5 becomes 5000. Rounding
    // halves to even would give 12 for the first.
    draft.setValue(QStringLiteral("prep_time_minutes"), QStringLiteral("12.5"));
    draft.setValue(QStringLiteral("max_road_distance_meters"), QStringLiteral("4999.5"));
    const api::BranchSettingsInput edited
        = deliveryInput(draft.body(), QStringLiteral("b1"), std::nullopt);
    // Clearing takes two marks, the empty optional and the key in explicitNulls. The optional
    // alone can't tell a cleared value from one that isn't mentioned.
    EXPECT_EQ(edited.pickupCloseTime, std::nullopt);
    EXPECT_TRUE(edited.explicitNulls.contains(QStringLiteral("pickup_close_time")));
    EXPECT_TRUE(edited.explicitNulls.contains(QStringLiteral("outside_discount_id")));
    // 15.5 × 100 = 1550 piastres.
    EXPECT_EQ(edited.pickupFee, api::Piastres(1550));
    EXPECT_EQ(edited.umbrellaFee, api::Piastres(0));
    EXPECT_EQ(edited.prepTimeMinutes, 13);
    EXPECT_EQ(edited.maxRoadDistanceMeters, 5000);
    // With no rule loaded the value is absent and not listed as a null either, so the body doesn't
    // ask for the rule to be cleared.
    EXPECT_EQ(edited.autoRejectMinutes, std::nullopt);
    EXPECT_FALSE(edited.explicitNulls.contains(QStringLiteral("auto_reject_minutes")));
}

TEST(DeliverySettingsFormTest, ChecksShownAndHidden)
{
    // No message means the text passes. An empty fee or preparation time is allowed, while a
    // loaded distance that is emptied is refused like 0. Arabic digits and the Arabic decimal sign
    // count as numbers. The distance must fit a signed 32-bit integer, so 2147483647 (2^31 - 1)
    // passes and one more fails.
    const struct
    {
        const char *field;
        const char *typed;
        std::optional<QString> message;
    } rows[] = {
        {"pickup_fee", "-1", QStringLiteral("settings.delivery.errFeeNonNeg")},
        {"pickup_fee", "", std::nullopt},
        {"pickup_fee", "٣٫٥", std::nullopt},
        {"prep_time_minutes", "-2", QStringLiteral("settings.delivery.errPrepNonNeg")},
        {"prep_time_minutes", "", std::nullopt},
        {"max_road_distance_meters", "0", QStringLiteral("settings.delivery.errDistancePositive")},
        {"max_road_distance_meters", "", QStringLiteral("settings.delivery.errDistancePositive")},
        {"max_road_distance_meters", "٢٥٠٠", std::nullopt},
        {"max_road_distance_meters", "2147483647", std::nullopt},
        {"max_road_distance_meters", "2147483648",
         QStringLiteral("settings.delivery.errMetresTooFar")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.field) + " " + row.typed);
        state::FormDraft draft = loadedSettings();
        // The typed text is read as UTF-8 for the Arabic digits; fromLatin1 would make a separate
        // character of each byte.
        draft.setValue(QString::fromLatin1(row.field), QString::fromUtf8(row.typed));
        EXPECT_EQ(draft.checkMessage(QString::fromLatin1(row.field)), row.message);
    }

    // A distance never given may stay empty until it is edited.
    state::FormDraft none(deliveryForm(), deliveryTexts());
    json::object noDistance = json::parse(kHeliopolisSettings).as_object();
    // The key has to be missing before load: emptying a loaded distance is an edit and fails, as a
    // row above shows.
    noDistance.erase("max_road_distance_meters");
    none.load(noDistance);
    EXPECT_EQ(none.checkMessage(QStringLiteral("max_road_distance_meters")), std::nullopt);

    // Fields of an off channel are off the screen: their problems are told before sending.
    state::FormDraft hidden = loadedSettings();
    EXPECT_EQ(deliveryHiddenProblem(hidden), std::nullopt);
    // The umbrella channel is off in the loaded settings, so its negative fee has no place on the
    // screen to show a message.
    hidden.setValue(QStringLiteral("umbrella_fee"), QStringLiteral("-3"));
    EXPECT_EQ(deliveryHiddenProblem(hidden), QStringLiteral("settings.delivery.errFeeNonNeg"));
    // The fee is put right first, so that the distance is the one problem left and the next
    // results can come from nothing else.
    hidden.setValue(QStringLiteral("umbrella_fee"), QStringLiteral("3"));
    hidden.setValue(QStringLiteral("max_road_distance_meters"), QStringLiteral("0"));
    EXPECT_EQ(deliveryHiddenProblem(hidden), std::nullopt); // outside is on: shown under it
    // The distance is still 0; turning its channel off is what makes the same problem a hidden
    // one.
    hidden.setValue(QStringLiteral("outside_enabled"), false);
    EXPECT_EQ(deliveryHiddenProblem(hidden),
              QStringLiteral("settings.delivery.errDistancePositive"));
}

api::DeliveryZone zoneAt(const char *id, qint64 metres, const char *name = "")
{
    api::DeliveryZone zone;
    zone.id = QString::fromLatin1(id);
    zone.maxRoadDistanceMeters = metres;
    zone.name = QString::fromUtf8(name);
    return zone;
}

TEST(DeliveryZonesTest, NumberedNearestFirstWithTheNextDefault)
{
    const QList<api::DeliveryZone> zones{zoneAt("far", 5000), zoneAt("near", 2000),
                                         zoneAt("mid", 3500)};
    // The zones are given out of order: sorted by distance, 2000 m is number 1, 3500 m number 2
    // and 5000 m number 3.
    const std::vector<NumberedZone> numbered = numberZones(zones);
    ASSERT_EQ(numbered.size(), 3u);
    EXPECT_EQ(numbered[0].zone.id, QStringLiteral("near"));
    EXPECT_EQ(numbered[2].number, 3);
    EXPECT_EQ(numbered[2].zone.id, QStringLiteral("far"));
    EXPECT_EQ(zoneLabel(deliveryTexts(), 4), QStringLiteral("Zone 4"));
    // With no zones the dialog suggests 1 km, otherwise one more than the farthest: 3500 m gives
    // 3.5 + 1 = 4.5. The farthest comes first in this list, so taking the last zone would give 3.
    EXPECT_DOUBLE_EQ(defaultZoneKm({}), 1);
    EXPECT_DOUBLE_EQ(defaultZoneKm({zoneAt("a", 3500), zoneAt("b", 2000)}), 4.5);
    EXPECT_EQ(kmToMeters(2.25), 2250);
    // 0.0005 km is half a metre and rounds up to 1.
    EXPECT_EQ(kmToMeters(0.0005), 1);
}

TEST(DeliveryZonesTest, DialogBodies)
{
    // The number passed to zoneForm is the distance a new zone starts with; loadNew puts it in the
    // field as text.
    state::FormDraft fresh(zoneForm(4.5), deliveryTexts());
    fresh.loadNew();
    EXPECT_EQ(fresh.text(QStringLiteral("km")), QStringLiteral("4.5"));
    // No name was typed, so the fallback label becomes the name. Without a stored zone the input
    // starts active, with a fee of 0 and empty translations.
    const api::ZoneInput made
        = zoneInput(fresh.body(), QStringLiteral("b1"), QStringLiteral("Zone 4"), std::nullopt);
    EXPECT_EQ(made.name, QStringLiteral("Zone 4"));
    EXPECT_EQ(made.maxRoadDistanceMeters, 4500);
    EXPECT_EQ(made.fee, api::Piastres(0));
    EXPECT_EQ(made.isActive, true);
    EXPECT_EQ(made.nameTranslations, api::JsonObject());

    api::DeliveryZone stored = zoneAt("z1", 2000, "Korba");
    stored.fee = api::Piastres(1500);
    stored.nameTranslations = json::parse(R"({"ar":"كوربا"})").as_object();
    // The suggested 7 km must lose to the loaded 2000 m, shown as 2.
    state::FormDraft edit(zoneForm(7), deliveryTexts());
    edit.load(stored.toJson());
    EXPECT_EQ(edit.text(QStringLiteral("km")), QStringLiteral("2"));
    edit.setValue(QStringLiteral("km"), QStringLiteral("2.25"));
    edit.setValue(QStringLiteral("fee"), QStringLiteral("15.5"));
    edit.setValue(QStringLiteral("name"), QStringLiteral("  Korba North "));
    // The stored zone goes in with the edits so that renaming it doesn't drop its translations.
    // The typed name is trimmed and wins over the fallback "Zone 2".
    const api::ZoneInput sent
        = zoneInput(edit.body(), QStringLiteral("b1"), QStringLiteral("Zone 2"), stored);
    EXPECT_EQ(sent.name, QStringLiteral("Korba North"));
    EXPECT_EQ(sent.maxRoadDistanceMeters, 2250);
    EXPECT_EQ(sent.fee, api::Piastres(1550));
    EXPECT_EQ(sent.nameTranslations, stored.nameTranslations);

    // These rows share one draft, unlike the settings table. A row sets a single field and asks
    // for that field's message, so what earlier rows left in the other field doesn't matter.
    const struct
    {
        const char *field;
        const char *typed;
        std::optional<QString> message;
    } rows[] = {
        {"km", "", QStringLiteral("settings.delivery.errDistancePositive")},
        {"km", "0", QStringLiteral("settings.delivery.errDistancePositive")},
        {"km", "1.5", std::nullopt},
        // The metres are stored as a 32-bit integer: the last kilometre that fits, and past it.
        {"km", "2147483.647", std::nullopt},
        {"km", "2147483.648", QStringLiteral("settings.delivery.errDistanceTooFar")},
        {"km", "99999999999", QStringLiteral("settings.delivery.errDistanceTooFar")},
        {"fee", "-1", QStringLiteral("settings.delivery.errFeeNonNeg")},
        {"fee", "", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.field) + " " + row.typed);
        edit.setValue(QString::fromLatin1(row.field), QString::fromLatin1(row.typed));
        EXPECT_EQ(edit.checkMessage(QString::fromLatin1(row.field)), row.message);
    }
    // An emptied fee is sent as 0 and doesn't fall back to the stored 1500.
    edit.setValue(QStringLiteral("fee"), QString());
    EXPECT_EQ(zoneInput(edit.body(), QStringLiteral("b1"), {}, stored).fee, api::Piastres(0));
}

} // namespace
} // namespace velto::settings
