// A branch's delivery settings and zones: the two reads, what a write makes stale, the four
// channels in their order, the declared forms of the settings and of one zone, the numbering of
// the zones nearest first, and the bodies both forms send.
#pragma once

#include "state/data/stale_paths.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include "api/client/delivery.h"
#include "api/client/discounts.h"
#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QList>
#include <QString>

#include <boost/json/object.hpp>

#include <optional>
#include <span>
#include <vector>

namespace velto::state {
class DashFormat;
class FormDraft;
class Translator;
} // namespace velto::state

namespace velto::settings {

namespace deliveryKeys {
inline constexpr state::FormKey<bool> in_mall_require_location{"in_mall_require_location"};
inline constexpr state::FormKey<bool> otp_required{"otp_required"};
inline constexpr state::FormKey<QString> prep_time_minutes{"prep_time_minutes"};
inline constexpr state::FormKey<QString> name{"name"};
inline constexpr state::FormKey<QString> km{"km"};
inline constexpr state::FormKey<QString> fee{"fee"};
inline constexpr state::FormKey<bool> is_active{"is_active"};
} // namespace deliveryKeys

// Per branch id.
extern const platform::Family<platform::FutureProvider<api::BranchDeliverySettings>, QString>
    deliverySettingsProvider;
extern const platform::Family<platform::FutureProvider<QList<api::DeliveryZone>>, QString>
    deliveryZonesProvider;
// The organisation's discounts a channel may link to, per organisation id.
extern const platform::Family<platform::FutureProvider<QList<api::Discount>>, QString>
    deliveryDiscountsProvider;

namespace stale {
[[nodiscard]] state::StalePaths deliverySettings();
[[nodiscard]] state::StalePaths deliveryZones();
} // namespace stale

struct DeliveryChannel
{
    const char *wire;     // "in_mall": the prefix of its members
    const char *key;      // "in-mall": its widgets' names
    const char *labelKey; // the switch's title
    const char *hintKey;
    const char *feeKey; // none for outside: its fees are the zones'
    const char *icon;
};
// In-mall, outside, umbrella, pickup: the order of the cards and of the checks.
[[nodiscard]] std::span<const DeliveryChannel> deliveryChannels();

// The channels' switches, hours, fees and discounts, the road distance, the two rules and the
// preparation time. An emptied time, discount or distance is sent as null so the service clears
// it; an emptied fee or preparation time as 0.
[[nodiscard]] state::FormSpec deliveryForm();
// The problems of fields the screen does not show (an off channel's fee, the distance while
// outside delivery is off): the first one's text key, or none.
[[nodiscard]] std::optional<QString> deliveryHiddenProblem(const state::FormDraft &draft);
// The form's body as the service takes it: the branch and the loaded auto-reject rule added.
[[nodiscard]] api::BranchSettingsInput
deliveryInput(boost::json::object body, const QString &branchId,
              const std::optional<qint64> &autoRejectMinutes);
// "Staff Meal · 50%" or "Loyalty Welcome · EGP 25.00", the name in Arabic when it has one.
[[nodiscard]] QString discountLabel(const api::Discount &discount, const QString &language,
                                    const state::DashFormat &format);

struct NumberedZone
{
    int number = 0;
    api::DeliveryZone zone;
};
// Nearest band first, numbered from 1; an inactive zone keeps its place.
[[nodiscard]] std::vector<NumberedZone> numberZones(const QList<api::DeliveryZone> &zones);
[[nodiscard]] QString zoneLabel(const state::Translator &t, int number);
// One kilometre past the outermost band; 1 km for the first.
[[nodiscard]] double defaultZoneKm(const QList<api::DeliveryZone> &zones);
[[nodiscard]] qint64 kmToMeters(double km);
// The name (the placeholder `fallbackName` when left empty), the distance in kilometres, the fee
// in pounds and the switch.
[[nodiscard]] state::FormSpec zoneForm(double defaultKm);
// The zone's body: the trimmed name or the fallback, the edited zone's translations kept.
[[nodiscard]] api::ZoneInput zoneInput(const boost::json::object &body, const QString &branchId,
                                       const QString &fallbackName,
                                       const std::optional<api::DeliveryZone> &edited);

} // namespace velto::settings
