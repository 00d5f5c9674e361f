/*
 * Carries the combo settings between the service's JSON and the form that edits them, and works
 * out a branch's exceptions beside them. One table of channels drives the form's switches, the
 * write body and the override helpers, so they share its wire names and order. The margin is a
 * decimal rate on the wire and a percent in the form; both directions pass through a whole number
 * of hundredths of a percent, which is where the rounding happens. The form's writers fill a JSON
 * body, and comboSettingsWrite turns such a body into the typed request.
 */
#include "offers/data/combo_settings_data.h"

#include "offers/data/offers_format.h"

#include "state/format/menu_text.h"
#include "state/format/number_kinds.h"
#include "state/forms/form_draft.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"

#include <array>
#include <cmath>

namespace velto::offers {

namespace {

namespace json = boost::json;

// The wire name is at once the form field's key, the member inside "channels" and the name listed
// in explicitNulls, so a change here changes the request as well as the form. A new channel also
// needs its case in both setChannel and both channelValue overloads.
constexpr std::array<ComboChannelInfo, 4> kComboChannels{{
    {ComboChannel::Pos, "pos", "combos.channels.pos", "combos.channels.posHint", "store"},
    {ComboChannel::Qr, "qr", "combos.channels.qr", "combos.channels.qrHint", "qr-code"},
    {ComboChannel::Online, "online", "combos.channels.online", "combos.channels.onlineHint",
     "globe"},
    {ComboChannel::Delivery, "delivery", "combos.channels.delivery", "combos.channels.deliveryHint",
     "truck"},
}};

// Used as the margin field's form key and as its name in explicitNulls. The JSON reader and
// writers below spell the same member out as a literal, so they have to change together.
const QString kMargin = QStringLiteral("min_margin");

// Past this many whole digits a value is scaled through a double: no rate or percent comes near.
constexpr qsizetype kExactDigits = 13;

// The decimal scaled by 10^shift and rounded half away from zero, on its digits so that 12.345
// is never 1234.4999...; none beyond the exact range.
std::optional<std::int64_t> scaledRound(const state::PlainNumber &number, int shift)
{
    // Leading zeros go before the length test, so a padded "00012" is judged as two digits; a lone
    // "0" is kept.
    QString whole = number.whole;
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    // Thirteen digits scaled by 4, the largest shift used here, stay well inside 64 bits. The loop
    // below relies on that and has no overflow test of its own.
    if (whole.size() > kExactDigits)
        return std::nullopt;
    // Padding with shift + 1 zeros guarantees a digit at each index read below, the rounding digit
    // included, even when nothing follows the point.
    const QString fraction = number.fraction + QString(shift + 1, QLatin1Char('0'));
    std::int64_t scaled = (whole.isEmpty() ? QStringLiteral("0") : whole).toLongLong();
    for (int i = 0; i < shift; ++i)
        scaled = scaled * 10 + fraction.at(i).digitValue();
    // The first dropped digit decides the rounding and the sign goes on afterwards, so halves move
    // away from zero on both sides: with shift 2, 12.345 builds 12, 123, 1234 and ends as 1235,
    // and -12.345 ends as -1235.
    if (fraction.at(shift).digitValue() >= 5)
        ++scaled;
    return number.negative ? -scaled : scaled;
}

// The text as the one grammar reads it (a comma only groups thousands), scaled and rounded.
std::optional<std::int64_t> scaledText(const QString &text, int shift)
{
    state::NumberRefusal refusal = state::NumberRefusal::None;
    const std::optional<state::PlainNumber> number
        = state::scanNumber(text, state::signedRules(), refusal);
    if (!number)
        return std::nullopt;
    // The double below serves only a number the grammar accepted but scaledRound found too long; a
    // refused text has already left above.
    if (std::optional<std::int64_t> exact = scaledRound(*number, shift))
        return exact;
    const std::optional<double> value = state::readNumber(text).value;
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return std::int64_t(std::round(*value * std::pow(10.0, shift)));
}

QCoro::Task<api::ComboSettings> loadComboSettings(platform::Ref ref, QString orgId)
{
    (void)orgId; // separates organisations in the cache only
    // The same path stands in stale::comboSettings; the two have to stay equal for a write to make
    // this read stale.
    const auto api = state::serviceRead(ref, QStringLiteral("/settings/combos"));
    return api->menu().getSettings();
}

// Passing no value unsets the channel, which is not the same as switching it off: channelSold
// reads unset as sold.
void setChannel(api::ChannelToggles &toggles, ComboChannel channel, std::optional<bool> value)
{
    switch (channel) {
    case ComboChannel::Pos:
        toggles.pos = value;
        return;
    case ComboChannel::Qr:
        toggles.qr = value;
        return;
    case ComboChannel::Online:
        toggles.online = value;
        return;
    case ComboChannel::Delivery:
        toggles.delivery = value;
        return;
    }
}

// Only the flag changes here. The explicitNulls list is left alone, so overrideWith has to fill it
// once the flags are final.
void setChannel(api::ChannelOverride &sell, ComboChannel channel, std::optional<bool> value)
{
    switch (channel) {
    case ComboChannel::Pos:
        sell.pos = value;
        return;
    case ComboChannel::Qr:
        sell.qr = value;
        return;
    case ComboChannel::Online:
        sell.online = value;
        return;
    case ComboChannel::Delivery:
        sell.delivery = value;
        return;
    }
}

} // namespace

std::span<const ComboChannelInfo> comboChannels()
{
    return kComboChannels;
}

// Keeps unset apart from false, so callers choose what unset means. The return after the switch is
// reached only by a value outside the enum.
std::optional<bool> channelValue(const api::ChannelToggles &toggles, ComboChannel channel)
{
    switch (channel) {
    case ComboChannel::Pos:
        return toggles.pos;
    case ComboChannel::Qr:
        return toggles.qr;
    case ComboChannel::Online:
        return toggles.online;
    case ComboChannel::Delivery:
        return toggles.delivery;
    }
    return std::nullopt;
}

std::optional<bool> channelValue(const api::ChannelOverride &sell, ComboChannel channel)
{
    switch (channel) {
    case ComboChannel::Pos:
        return sell.pos;
    case ComboChannel::Qr:
        return sell.qr;
    case ComboChannel::Online:
        return sell.online;
    case ComboChannel::Delivery:
        return sell.delivery;
    }
    return std::nullopt;
}

bool channelSold(const api::ChannelToggles &toggles, ComboChannel channel)
{
    return channelValue(toggles, channel).value_or(true);
}

// A stored false is an exception in its own right and gives Off; only a missing value gives
// Inherit.
ComboTri triOf(std::optional<bool> value)
{
    if (!value)
        return ComboTri::Inherit;
    return *value ? ComboTri::On : ComboTri::Off;
}

QString rateToPercent(const std::optional<QString> &text)
{
    // rateOf decides whether the text is a rate at all; its digits are then read again so the
    // percent does not inherit a double's error. "0.1235" becomes 1235 and shows as 12.35, "0.25"
    // becomes 2500 and shows as 25.
    const std::optional<double> rate = rateOf(text);
    if (!rate)
        return {};
    // The stored text's own digits when it is a plain decimal; the number read otherwise.
    std::optional<std::int64_t> basisPoints = scaledText(text->trimmed(), 4);
    if (!basisPoints) {
        const double scaled = *rate * 10000;
        if (!std::isfinite(scaled))
            return {};
        basisPoints = std::int64_t(std::round(scaled));
    }
    return state::jsNumberText(double(*basisPoints) / 100);
}

std::optional<QString> percentToRate(const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return std::nullopt;
    // Two places of the percent are four places of the rate, hence the shift of 2: "7.5" gives 750
    // and then "0.0750". No range is applied here, so "150" gives "1.5000"; the limits are
    // marginOk's part.
    const std::optional<std::int64_t> basisPoints = scaledText(typed.trimmed(), 2);
    if (!basisPoints)
        return std::nullopt;
    // The sign is written as text because the division loses it: for -5 percent, -500 / 10000 is
    // 0. The remainder is padded to four digits, or 750 would come out as "0.750", ten times too
    // much.
    const std::int64_t magnitude = *basisPoints < 0 ? -*basisPoints : *basisPoints;
    return QStringLiteral("%1%2.%3")
        .arg(*basisPoints < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 10000)
        .arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
}

bool marginOk(const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return true;
    // An unreadable text fails here just like one out of range, so the form's check asks the
    // grammar again to choose its message.
    const std::optional<double> value = state::readNumber(typed.trimmed()).value;
    return value && std::isfinite(*value) && *value >= 0 && *value < 100;
}

api::ChannelOverride overrideOf(const api::ComboSettings &settings, const QString &branchId)
{
    for (const api::BranchChannelOverride &entry : settings.branchOverrides)
        if (entry.branchId == branchId)
            return entry.sell;
    return {};
}

api::ChannelOverride overrideWith(const api::ChannelOverride &sell, ComboChannel channel,
                                  std::optional<bool> value)
{
    // Copies only the four flags into a fresh object and leaves the old explicitNulls behind;
    // otherwise a channel that was null and is now set would still be listed as null.
    api::ChannelOverride next;
    for (const ComboChannelInfo &info : kComboChannels)
        setChannel(next, info.channel, channelValue(sell, info.channel));
    setChannel(next, channel, value);
    // Runs after the new value is in, so the list matches the final flags: with only pos off,
    // setting qr on lists online and delivery, while clearing pos lists all four.
    for (const ComboChannelInfo &info : kComboChannels)
        if (!channelValue(next, info.channel))
            next.explicitNulls.append(QString::fromLatin1(info.wire));
    return next;
}

bool overrideSetsAny(const api::ChannelOverride &sell)
{
    // Tests whether a flag is present, not what it says, so a channel switched off counts as set.
    for (const ComboChannelInfo &info : kComboChannels)
        if (channelValue(sell, info.channel))
            return true;
    return false;
}

state::FormSpec comboSettingsForm()
{
    state::FormSpec spec;
    for (const ComboChannelInfo &info : kComboChannels) {
        // An own copy for the two lambdas below, which the spec keeps and runs after this loop has
        // ended.
        const std::string wire = info.wire;
        spec.fields.push_back(
            state::switchField(QString::fromLatin1(info.wire), QString::fromLatin1(info.labelKey))
                .hint(QString::fromLatin1(info.hintKey))
                .withIcon(QString::fromLatin1(info.icon))
                .readWith([wire](const json::object &record) {
                    // Only a real false turns the switch off; a "channels" that is no object, or a
                    // member that is no boolean, reads like an unset one.
                    const json::value *channels = record.if_contains("channels");
                    const json::value *value = channels && channels->is_object()
                                                   ? channels->as_object().if_contains(wire)
                                                   : nullptr;
                    // An unset channel is sold.
                    return QVariant(!value || !value->is_bool() || value->as_bool());
                })
                .writeWith([wire](json::object &body, const QVariant &value) {
                    // The switches share this object. The lookup adds a null member when there is
                    // none, so the first writer makes it an object and later ones add to it
                    // instead of replacing it.
                    json::value &channels = body["channels"];
                    if (!channels.is_object())
                        channels = json::object();
                    channels.as_object()[wire] = value.toBool();
                }));
    }
    spec.fields.push_back(
        state::percentField(kMargin, QStringLiteral("combos.settings.minMargin"))
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                if (marginOk(value.toString()))
                    return std::nullopt;
                // Text the grammar refuses gets the grammar's own words; a number that reads but
                // lies outside the limits, such as 120, falls back to the general percent message.
                return grammarRefusal(state::NumberKind::Percent,
                                      state::readNumber(value.toString().trimmed()).refusal)
                    .value_or(QStringLiteral("combos.errors.percent"));
            })
            .range(std::nullopt, std::nullopt)
            .leftToRight()
            .shortInput(144, QStringLiteral("%"))
            .placeholder(QStringLiteral("combos.settings.noWarning"))
            .hint(QStringLiteral("combos.settings.minMarginHint"))
            .readWith([](const json::object &record) {
                const json::value *value = record.if_contains("min_margin");
                std::optional<QString> text;
                if (value && value->is_string())
                    text = QString::fromUtf8(value->as_string().data(),
                                             qsizetype(value->as_string().size()));
                return QVariant(rateToPercent(text));
            })
            .writeWith([](json::object &body, const QVariant &value) {
                // Blank is no minimum: sent as null, never left out.
                const std::optional<QString> rate = percentToRate(value.toString());
                if (rate)
                    body["min_margin"] = rate->toStdString();
                else
                    body["min_margin"] = nullptr;
            }));
    // One card of switch rows, a line between them; the margin in a card of its own.
    state::FieldCard channels;
    channels.name = QStringLiteral("cmb-channels");
    channels.titleKey = QStringLiteral("combos.settings.channelsTitle");
    channels.hintKey = QStringLiteral("combos.settings.channelsHint");
    channels.divided = true;
    for (const ComboChannelInfo &info : kComboChannels)
        channels.keys << QString::fromLatin1(info.wire);
    state::FieldCard margin;
    margin.name = QStringLiteral("cmb-margin-card");
    margin.keys = QStringList{kMargin};
    spec.cards = {channels, margin};
    return spec;
}

api::ComboSettingsWrite comboSettingsWrite(const json::object &body)
{
    api::ComboSettingsWrite write;
    const json::value *channels = body.if_contains("channels");
    // Each channel ends up with a value whatever the body holds: one that is missing or not a
    // boolean is written as true, matching the form's reader.
    for (const ComboChannelInfo &info : kComboChannels) {
        const json::value *value = channels && channels->is_object()
                                       ? channels->as_object().if_contains(info.wire)
                                       : nullptr;
        setChannel(write.channels, info.channel,
                   value && value->is_bool() ? value->as_bool() : true);
    }
    // A string is passed on as percentToRate made it, with no second parse or range check.
    // Anything else, the null of a blank margin included, is listed in explicitNulls.
    const json::value *margin = body.if_contains("min_margin");
    if (margin && margin->is_string())
        write.minMargin
            = QString::fromUtf8(margin->as_string().data(), qsizetype(margin->as_string().size()));
    else
        write.explicitNulls.append(kMargin);
    return write;
}

const platform::Family<platform::FutureProvider<api::ComboSettings>, QString> comboSettingsProvider{
    "comboSettingsProvider", loadComboSettings, platform::kAutoDispose};

state::StalePaths stale::comboSettings()
{
    return {QStringLiteral("/combos"),          QStringLiteral("/deals"),
            QStringLiteral("/settings/combos"), QStringLiteral("/reports/bundles"),
            QStringLiteral("/menu-items"),      QStringLiteral("/costing")};
}

} // namespace velto::offers
