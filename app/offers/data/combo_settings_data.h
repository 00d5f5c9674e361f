// Where combos and deals are sold and the lowest combo margin: the four channels in their order,
// the organisation-wide form, the margin's rate on the wire against the percent typed, a branch's
// exceptions and the read of the settings with the paths a write makes stale.
#pragma once

#include "state/data/stale_paths.h"
#include "state/forms/form_spec.h"

#include "api/client/menu_combos.h"
#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QString>

#include <boost/json/object.hpp>

#include <optional>
#include <span>

namespace velto::offers {

enum class ComboChannel { Pos, Qr, Online, Delivery };

struct ComboChannelInfo
{
    ComboChannel channel;
    const char *wire; // its member in every record, and the end of its widgets' names
    const char *labelKey;
    const char *hintKey;
    const char *icon;
};
// Point of sale, QR, online, delivery: the order of every row and column.
[[nodiscard]] std::span<const ComboChannelInfo> comboChannels();

// A branch's exception on one channel: follow the organisation (null on the wire), on or off.
enum class ComboTri { Inherit, On, Off };

[[nodiscard]] std::optional<bool> channelValue(const api::ChannelToggles &toggles,
                                               ComboChannel channel);
[[nodiscard]] std::optional<bool> channelValue(const api::ChannelOverride &sell,
                                               ComboChannel channel);
// A channel the organisation leaves unset is sold.
[[nodiscard]] bool channelSold(const api::ChannelToggles &toggles, ComboChannel channel);
[[nodiscard]] ComboTri triOf(std::optional<bool> value);

// The stored rate as the percent shown ("25", "12.35"); blank when it does not read
// (offers_format's rateOf).
[[nodiscard]] QString rateToPercent(const std::optional<QString> &text);
// The typed percent as the rate sent, four decimals rounded half away from zero ("12.345" →
// "0.1235"); none for a blank or unreadable text.
[[nodiscard]] std::optional<QString> percentToRate(const QString &typed);
// Blank (no minimum), or a percent from 0 up to but not including 100.
[[nodiscard]] bool marginOk(const QString &typed);

// The branch's own exceptions; all four following the organisation when it has none.
[[nodiscard]] api::ChannelOverride overrideOf(const api::ComboSettings &settings,
                                              const QString &branchId);
// The exceptions with one channel set; every null channel is written, so the body holds all four.
[[nodiscard]] api::ChannelOverride overrideWith(const api::ChannelOverride &sell,
                                                ComboChannel channel, std::optional<bool> value);
[[nodiscard]] bool overrideSetsAny(const api::ChannelOverride &sell);

// The organisation-wide section: the four switches ("pos" ...) and the margin ("min_margin"),
// read from the settings' JSON and written as the service's write body.
[[nodiscard]] state::FormSpec comboSettingsForm();
[[nodiscard]] api::ComboSettingsWrite comboSettingsWrite(const boost::json::object &body);

// Per organisation id (empty for none); the request itself names no organisation.
extern const platform::Family<platform::FutureProvider<api::ComboSettings>, QString>
    comboSettingsProvider;

namespace stale {
// What depends on where combos are sold and on their margin.
[[nodiscard]] state::StalePaths comboSettings();
} // namespace stale

} // namespace velto::offers
