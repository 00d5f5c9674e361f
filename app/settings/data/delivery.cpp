/*
 * Loads a branch's delivery settings, its zones and the organisation's discounts, and declares the
 * two forms that edit the settings and a zone. One table of channels drives the settings form: its
 * fields, cards and wire names are all built from it. On the way out, field writers turn typed
 * text into the service's units (piastres, whole metres, times with seconds), and deliveryInput()
 * or zoneInput() completes the request with what the form does not hold. Checks run on the text
 * before that, because the writers replace unreadable text with 0 or null instead of reporting it.
 */
#include "settings/data/delivery.h"

#include "state/data/core_providers.h"
#include "state/format/amount_text.h"
#include "state/format/dash_format.h"
#include "state/format/menu_text.h"
#include "state/format/number_kinds.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"
#include "state/i18n/strings.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace velto::settings {

namespace {

namespace json = boost::json;

// The order here is the order of the cards in the form. A null fee label marks the one channel
// that has a road distance limit in place of a fee, and deliveryForm() and deliveryHiddenProblem()
// both branch on it. A new row therefore needs matching "_enabled", "_open_time", "_close_time"
// and "_discount_id" fields in the service, and "_fee" if it has a fee label.
constexpr std::array<DeliveryChannel, 4> kDeliveryChannels{{
    {"in_mall", "in-mall", "settings.delivery.inMall", "settings.delivery.inMallHint",
     "settings.delivery.inMallFee", "store"},
    {"outside", "outside", "settings.delivery.outside", "settings.delivery.outsideHint", nullptr,
     "bike"},
    {"umbrella", "umbrella", "settings.delivery.umbrella", "settings.delivery.umbrellaHint",
     "settings.delivery.umbrellaFee", "umbrella"},
    {"pickup", "pickup", "settings.delivery.pickup", "settings.delivery.pickupHint",
     "settings.delivery.pickupFee", "shopping-bag"},
}};

// Serves as field name and wire name in the settings form, but only as wire name in the zone form,
// where the field itself is in kilometres.
const QString kDistance = QStringLiteral("max_road_distance_meters");

QCoro::Task<api::BranchDeliverySettings> loadDeliverySettings(platform::Ref ref, QString branchId)
{
    // The path carries no branch id, so it is the same for each branch's read and equals the one
    // stale::deliverySettings() answers. Zones are read in the same way.
    const auto api = state::serviceRead(ref, QStringLiteral("/delivery/settings"));
    return api->delivery().getBranchSettings(branchId);
}

QCoro::Task<QList<api::DeliveryZone>> loadDeliveryZones(platform::Ref ref, QString branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/delivery/zones"));
    return api->delivery().listZones(branchId);
}

QCoro::Task<QList<api::Discount>> loadDeliveryDiscounts(platform::Ref ref, QString orgId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/discounts"));
    return api->discounts().listDiscounts(orgId);
}

// Joins a channel's prefix and a suffix: "in_mall" and "_fee" give "in_mall_fee", which is both
// the field's key in the draft and its key in the body.
QString wireOf(const DeliveryChannel &channel, const char *suffix)
{
    return QString::fromLatin1(channel.wire) + QString::fromLatin1(suffix);
}

std::optional<double> typed(const QVariant &value)
{
    return state::readNumber(value.toString()).value;
}

// Refused when it reads as a number below zero; a text that is no number is the kind's to refuse.
state::FieldCheckFunction notBelowZero(const char *key)
{
    // Keeps the bare pointer, so the key must outlive the form; the callers here pass string
    // literals. "-1" is refused, while "0" and an empty text pass.
    return [key](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
        const std::optional<double> number = typed(value);
        if (number && *number < 0)
            return QString::fromLatin1(key);
        return std::nullopt;
    };
}

// Sent as 0 when left empty.
state::FieldWrite piastresOrZero(QString wire)
{
    // A text that cannot be read as an amount is also written as 0, with no sign of it in the
    // body, so it has to be refused before the body is built.
    return [wire](json::object &body, const QVariant &value) {
        const std::optional<std::int64_t> piastres = state::readAmount(value.toString()).piastres;
        body[wire.toStdString()] = piastres.value_or(0);
    };
}

// The form keeps "HH:mm"; the service keeps seconds too.
state::FieldWrite timeWrite(QString wire)
{
    // "09:30" has five characters and goes out as "09:30:00"; a longer text, such as one that
    // already has seconds, goes out unchanged. An empty time is sent as null, which clears it.
    return [wire](json::object &body, const QVariant &value) {
        const QString text = value.toString();
        if (text.isEmpty())
            body[wire.toStdString()] = nullptr;
        else
            body[wire.toStdString()]
                = (text.size() == 5 ? text + QStringLiteral(":00") : text).toStdString();
    };
}

std::optional<QString> distanceProblem(const state::FormDraft &draft)
{
    // An empty distance is accepted as long as the user has not touched it, so a branch that never
    // had a limit can still be saved. Once edited to empty, it is refused.
    const QString text = draft.text(kDistance);
    if (text.trimmed().isEmpty())
        return draft.dirty(kDistance)
                   ? std::optional<QString>(QStringLiteral("settings.delivery.errDistancePositive"))
                   : std::nullopt;
    const std::optional<double> number = state::readNumber(text).value;
    // Written as a negated "greater than" so that a value that is not a number is refused along
    // with zero and the negatives.
    if (!number || !(*number > 0))
        return QStringLiteral("settings.delivery.errDistancePositive");
    // Kept as a 32-bit integer of metres by the service.
    if (*number >= double(std::numeric_limits<std::int32_t>::max()) + 0.5)
        return QStringLiteral("settings.delivery.errMetresTooFar");
    return std::nullopt;
}

} // namespace

const platform::Family<platform::FutureProvider<api::BranchDeliverySettings>, QString>
    deliverySettingsProvider{"deliverySettingsProvider", loadDeliverySettings,
                             platform::kAutoDispose};
const platform::Family<platform::FutureProvider<QList<api::DeliveryZone>>, QString>
    deliveryZonesProvider{"deliveryZonesProvider", loadDeliveryZones, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<QList<api::Discount>>, QString>
    deliveryDiscountsProvider{"deliveryDiscountsProvider", loadDeliveryDiscounts,
                              platform::kAutoDispose};

// Names no branch, so a save in one branch makes the settings read of the others stale too.
state::StalePaths stale::deliverySettings()
{
    return {QStringLiteral("/delivery/settings")};
}

state::StalePaths stale::deliveryZones()
{
    return {QStringLiteral("/delivery/zones")};
}

std::span<const DeliveryChannel> deliveryChannels()
{
    // The span points into a table that lives as long as the program, so callers may keep it.
    return kDeliveryChannels;
}

// Walks the channel table and adds, for each, the switch, the card, the two times, the fee or the
// distance, and the discount; the two fields that belong to no channel follow the loop. Cards and
// side-by-side rows refer to fields by key, so a key built with another suffix than its field
// would not match it.
state::FormSpec deliveryForm()
{
    state::FormSpec spec;
    for (const DeliveryChannel &channel : kDeliveryChannels) {
        spec.fields.push_back(
            state::switchField(wireOf(channel, "_enabled"), QString::fromLatin1(channel.labelKey))
                .hint(QString::fromLatin1(channel.hintKey))
                .withIcon(QString::fromLatin1(channel.icon)));
        // Each channel stands in a card of its own: its switch, and what it turns on (inset as
        // every declared card is, rather than 20 or 16 of its own).
        state::FieldCard card;
        card.name = QStringLiteral("dlv-card-") + QString::fromLatin1(channel.key);
        // The fourth key is the one that differs: "in_mall" lists "in_mall_fee", while "outside"
        // lists the distance field.
        card.keys
            = {wireOf(channel, "_enabled"), wireOf(channel, "_open_time"),
               wireOf(channel, "_close_time"), channel.feeKey ? wireOf(channel, "_fee") : kDistance,
               wireOf(channel, "_discount_id")};
        // This field exists for one channel only. It is listed in the card here and declared at
        // the end of the loop body, under the same condition in both places.
        if (QLatin1String(channel.wire) == QLatin1String("in_mall"))
            card.keys << deliveryKeys::in_mall_require_location.name();
        spec.cards.push_back(std::move(card));
        const QString open = wireOf(channel, "_open_time");
        const QString close = wireOf(channel, "_close_time");
        spec.fields.push_back(state::timeField(open, QStringLiteral("settings.delivery.openTime"))
                                  .emptyAs(state::EmptyAs::Null)
                                  .writeWith(timeWrite(open)));
        spec.fields.push_back(state::timeField(close, QStringLiteral("settings.delivery.closeTime"))
                                  .emptyAs(state::EmptyAs::Null)
                                  .writeWith(timeWrite(close)));
        spec.sideBySide.push_back({{open, close}, 420});
        const QString discount = wireOf(channel, "_discount_id");
        if (channel.feeKey) {
            const QString fee = wireOf(channel, "_fee");
            state::FormField field = state::moneyField(fee, QString::fromLatin1(channel.feeKey))
                                         .check(notBelowZero("settings.delivery.errFeeNonNeg"))
                                         .writeWith(piastresOrZero(fee));
            if (QLatin1String(channel.wire) == QLatin1String("pickup"))
                field.hint(QStringLiteral("settings.delivery.pickupFeeHint"));
            spec.fields.push_back(std::move(field));
            // Names the discount before its field is added; the field is pushed below for both
            // kinds of channel.
            spec.sideBySide.push_back({{fee, discount}, 520});
        } else {
            // The check reads the draft and not the value it is given, because whether an empty
            // distance is allowed depends on the field being dirty. Since distanceProblem() needs
            // only the draft, deliveryHiddenProblem() can ask the same question.
            spec.fields.push_back(
                state::numberField(kDistance, QStringLiteral("settings.delivery.maxRoadDistance"))
                    .emptyAs(state::EmptyAs::Null)
                    .check([](const QVariant &, const state::FormDraft &draft) {
                        return distanceProblem(draft);
                    })
                    .writeWith([](json::object &body, const QVariant &value) {
                        // The service takes whole metres, so 1200.6 is sent as 1201. Null stands
                        // for no limit typed, which keeps it apart from a distance of 0.
                        const std::optional<double> metres = typed(value);
                        if (metres)
                            body["max_road_distance_meters"] = state::jsRound(*metres);
                        else
                            body["max_road_distance_meters"] = nullptr;
                    }));
        }
        spec.fields.push_back(state::providerSelectField(
                                  discount, QStringLiteral("settings.delivery.channelDiscount"))
                                  .hint(QStringLiteral("settings.delivery.channelDiscountHint"))
                                  .emptyAs(state::EmptyAs::Null));
        if (QLatin1String(channel.wire) == QLatin1String("in_mall"))
            spec.fields.push_back(
                state::switchField(deliveryKeys::in_mall_require_location,
                                   QStringLiteral("settings.delivery.inMallRequireLocation"))
                    .hint(QStringLiteral("settings.delivery.inMallRequireLocationHint"))
                    .withIcon(QStringLiteral("map-pin"))
                    .onPanel());
    }
    spec.fields.push_back(state::switchField(deliveryKeys::otp_required,
                                             QStringLiteral("settings.delivery.otpRequired"))
                              .hint(QStringLiteral("settings.delivery.otpRequiredHint"))
                              .withIcon(QStringLiteral("shield-check"))
                              .inCard());
    // An empty preparation time passes the check and is written as 0; a fraction is rounded to
    // whole minutes.
    spec.fields.push_back(state::numberField(deliveryKeys::prep_time_minutes,
                                             QStringLiteral("settings.delivery.prepTime"))
                              .hint(QStringLiteral("settings.delivery.prepTimeHint"))
                              .shortInput(160)
                              .check(notBelowZero("settings.delivery.errPrepNonNeg"))
                              .writeWith([](json::object &body, const QVariant &value) {
                                  body["prep_time_minutes"]
                                      = state::jsRound(typed(value).value_or(0));
                              })
                              .inCard());
    return spec;
}

// Covers the fields of channels that are switched off. Their text still sits in the draft, and the
// writers would turn an unreadable fee into 0 and an unreadable distance into null, overwriting
// stored values without a word. The first problem found is the one answered.
std::optional<QString> deliveryHiddenProblem(const state::FormDraft &draft)
{
    for (const DeliveryChannel &channel : kDeliveryChannels) {
        // Channels that are on are left to their fields' own checks. The channel without a fee is
        // skipped here and handled after the loop.
        if (!channel.feeKey || draft.flag(wireOf(channel, "_enabled")))
            continue;
        const QString fee = draft.text(wireOf(channel, "_fee"));
        // An empty fee is fine, since it is meant to be sent as 0; only text that does not read as
        // an amount is a problem.
        if (!fee.trimmed().isEmpty() && !state::readAmount(fee).ok())
            return QStringLiteral("settings.delivery.errFeeNonNeg");
    }
    if (!draft.flag(QStringLiteral("outside_enabled")))
        return distanceProblem(draft);
    return std::nullopt;
}

// Adds to the form's body what the form has no field for. The body is taken by value, so the
// caller's copy stays as it was.
api::BranchSettingsInput deliveryInput(json::object body, const QString &branchId,
                                       const std::optional<qint64> &autoRejectMinutes)
{
    body["branch_id"] = branchId.toStdString();
    // Without a value the key is left out altogether, rather than sent as null or 0.
    if (autoRejectMinutes)
        body["auto_reject_minutes"] = *autoRejectMinutes;
    return state::requestOf<api::BranchSettingsInput>(body);
}

QString discountLabel(const api::Discount &discount, const QString &language,
                      const state::DashFormat &format)
{
    // The same number means two things: with the type "percentage" a value of 10 reads "10%", with
    // another type it is 10 piastres formatted as money.
    const QString value = discount.dtype == QLatin1String("percentage")
                              ? QString::number(discount.value) + QLatin1Char('%')
                              : format.fmtMoney(state::Piastres(discount.value));
    return state::translatedName(discount.name, discount.nameTranslations, language)
           + QStringLiteral(u" · ") + value;
}

// Numbers the zones from the nearest edge outwards, starting at 1. The number is a position and
// not an identity: adding a nearer zone shifts those after it, so it should not be stored as a
// reference to a zone.
std::vector<NumberedZone> numberZones(const QList<api::DeliveryZone> &zones)
{
    std::vector<api::DeliveryZone> sorted(zones.begin(), zones.end());
    // Stable, so zones with the same edge keep the order they came in and their numbers do not
    // swap between two calls on the same list.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
        return a.maxRoadDistanceMeters < b.maxRoadDistanceMeters;
    });
    std::vector<NumberedZone> numbered;
    numbered.reserve(sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i)
        numbered.push_back({int(i) + 1, std::move(sorted[i])});
    return numbered;
}

QString zoneLabel(const state::Translator &t, int number)
{
    return t(QStringLiteral("settings.delivery.zoneWord")) + QLatin1Char(' ')
           + QString::number(number);
}

// Suggests an edge one kilometre beyond the farthest zone: with edges at 3000 and 5500 metres the
// answer is 6.5. With no zones it is 1.
double defaultZoneKm(const QList<api::DeliveryZone> &zones)
{
    if (zones.isEmpty())
        return 1;
    qint64 outermost = 0;
    for (const api::DeliveryZone &zone : zones)
        outermost = std::max(outermost, zone.maxRoadDistanceMeters);
    return double(outermost) / 1000 + 1;
}

qint64 kmToMeters(double km)
{
    // Rounds instead of cutting off: 1.005 * 1000 comes out slightly below 1005 in floating point,
    // and truncation would lose a metre.
    return state::jsRound(km * 1000);
}

// The user works in kilometres and the service in metres. The distance field converts both ways,
// so a stored 3500 is shown as "3.5" and sent back as 3500. The default only serves as the field's
// starting text.
state::FormSpec zoneForm(double defaultKm)
{
    state::FormSpec spec;
    spec.fields = {
        state::textField(deliveryKeys::name, QStringLiteral("settings.delivery.zoneName"))
            .hint(QStringLiteral("settings.delivery.zoneNameHint")),
        state::numberField(deliveryKeys::km, QStringLiteral("settings.delivery.maxRoadDistanceKm"))
            .wireName(kDistance)
            .hint(QStringLiteral("settings.delivery.maxRoadDistanceHint"))
            .startingAt(state::jsNumberText(defaultKm))
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                // Stricter than the settings form: an empty distance is refused here whether it
                // was touched or not, because a zone has no meaning without an edge.
                const std::optional<double> km = typed(value);
                if (!km || !(*km > 0))
                    return QStringLiteral("settings.delivery.errDistancePositive");
                // The service keeps the metres as a 32-bit integer: a farther edge cannot be
                // stored as typed.
                if (*km * 1000 >= double(std::numeric_limits<std::int32_t>::max()) + 0.5)
                    return QStringLiteral("settings.delivery.errDistanceTooFar");
                return std::nullopt;
            })
            .readWith([](const json::object &record) -> QVariant {
                // A record whose distance is missing or not a number leaves the field empty, not
                // at 0.
                const json::value *metres = record.if_contains("max_road_distance_meters");
                return metres && metres->is_number()
                           ? state::jsNumberText(metres->to_number<double>() / 1000)
                           : QString();
            })
            .writeWith([](json::object &body, const QVariant &value) {
                body["max_road_distance_meters"] = kmToMeters(typed(value).value_or(0));
            }),
        state::moneyField(deliveryKeys::fee, QStringLiteral("settings.delivery.zoneFee"))
            .hint(QStringLiteral("settings.delivery.zoneFeeHint"))
            .startingAt(QStringLiteral("0"))
            .check(notBelowZero("settings.delivery.errFeeNonNeg"))
            .writeWith(piastresOrZero(QStringLiteral("fee"))),
        state::switchField(deliveryKeys::is_active, QStringLiteral("common.active"))
            .hint(QStringLiteral("settings.delivery.zoneActiveHint"))
            .startingAt(true)
            .onPanel(),
    };
    // These are the fields' own names; the distance is "km" here although it is sent under another
    // name.
    spec.sideBySide = {{{QStringLiteral("km"), QStringLiteral("fee")}, 420}};
    return spec;
}

// Builds the request member by member from the form's body, with a fallback for each key that is
// missing or has another type. Branch, fallback name and translations come from the caller, as the
// body holds none of them.
api::ZoneInput zoneInput(const json::object &body, const QString &branchId,
                         const QString &fallbackName,
                         const std::optional<api::DeliveryZone> &edited)
{
    api::ZoneInput input;
    input.branchId = branchId;
    const json::value *name = body.if_contains("name");
    const QString typedName
        = name && name->is_string()
              ? QString::fromUtf8(name->get_string().data(), qsizetype(name->get_string().size()))
                    .trimmed()
              : QString();
    // A name of spaces alone counts as empty after the trim and takes the fallback, so a zone is
    // not sent with a blank name unless the fallback is blank.
    input.name = typedName.isEmpty() ? fallbackName : typedName;
    const json::value *metres = body.if_contains("max_road_distance_meters");
    // The form's writers store signed 64-bit integers, and that is the only type accepted here and
    // for the fee; a floating-point number would be read as 0.
    input.maxRoadDistanceMeters = metres && metres->is_int64() ? metres->get_int64() : 0;
    const json::value *fee = body.if_contains("fee");
    input.fee = api::Piastres(fee && fee->is_int64() ? fee->get_int64() : 0);
    const json::value *active = body.if_contains("is_active");
    // Only an explicit false switches the zone off; a missing or odd value leaves it active.
    input.isActive = !active || !active->is_bool() || active->get_bool();
    // The form cannot edit translations, so those of the edited zone are carried over; otherwise
    // an edit would send an empty set in their place.
    input.nameTranslations = edited ? edited->nameTranslations : api::JsonObject();
    return input;
}

} // namespace velto::settings
