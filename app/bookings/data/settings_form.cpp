#include "bookings/data/settings_form.h"

#include "bookings/data/settings.h"
#include "state/forms/form_spec.h"

#include <boost/json/object.hpp>

#include <memory>

namespace velto::bookings {

namespace {

struct Figure
{
    const char *key;
    const char *labelKey;
    const char *hintKey;
    bool optional; // empty means no rule (null) rather than 0
};

constexpr Figure kFigures[] = {
    {"default_duration_minutes", "bookings.defaultDuration", nullptr, false},
    {"min_party", "bookings.minParty", nullptr, false},
    {"max_party", "bookings.maxParty", "bookings.maxPartyHint", false},
    {"lead_time_minutes", "bookings.leadTime", "bookings.leadTimeHint", false},
    {"horizon_days", "bookings.horizon", nullptr, false},
    {"hold_minutes", "bookings.hold", "bookings.holdHint", false},
    {"auto_no_show_minutes", "bookings.autoNoShow", "bookings.autoNoShowHint", true},
    {"reminder_lead_minutes", "bookings.reminder", "bookings.reminderHint", true},
    {"max_covers_per_slot", "bookings.coversCap", "bookings.coversCapHint", true},
};

void putNumber(boost::json::object &body, const QString &key, std::optional<qint64> value)
{
    const std::string name = key.toStdString();
    if (value)
        body[name] = *value;
    else
        body[name] = nullptr;
}

// A time the service cannot read is refused before the save, under its day.
std::optional<QString> clockTime(const QVariant &value, const state::FormDraft &)
{
    if (readsAsClockTime(value.toString()))
        return std::nullopt;
    return QStringLiteral("bookings.hourFormat");
}

std::shared_ptr<const state::FormSpec> hoursEntry()
{
    state::FormSpec entry;
    entry.fields = {
        state::numberField(bookingRuleKeys::dow, {}),
        state::textField(bookingRuleKeys::open, {}).untrimmed().check(clockTime),
        state::textField(bookingRuleKeys::close, {}).untrimmed().check(clockTime),
    };
    return std::make_shared<const state::FormSpec>(std::move(entry));
}

state::FormField figureField(const Figure &figure)
{
    const QString key = QLatin1String(figure.key);
    const bool optional = figure.optional;
    state::FormField field
        = state::numberField(key, QLatin1String(figure.labelKey))
              .typing(typableFigure, figureTypingReason)
              // A figure that does not read is refused under it, never sent as the old value.
              .check([optional](const QVariant &value,
                                const state::FormDraft &) -> std::optional<QString> {
                  const FigureRead read = readFigure(value.toString(), optional);
                  if (const auto *refused = std::get_if<FigureRefused>(&read))
                      return QString::fromLatin1(
                          state::numberRefusalKey(state::NumberKind::Whole, refused->reason));
                  return std::nullopt;
              })
              .writeWith([key, optional](boost::json::object &body, const QVariant &value) {
                  const FigureRead read = readFigure(value.toString(), optional);
                  if (const auto *number = std::get_if<0>(&read))
                      putNumber(body, key, *number);
              });
    if (figure.hintKey)
        field.hint(QLatin1String(figure.hintKey));
    return field;
}

} // namespace

const QStringList &settingsFigureKeys()
{
    static const QStringList keys = [] {
        QStringList out;
        for (const Figure &figure : kFigures)
            out << QLatin1String(figure.key);
        return out;
    }();
    return keys;
}

state::FormSpec bookingSettingsForm()
{
    state::FormSpec spec;
    spec.fields = {
        state::switchField(bookingRuleKeys::enabled, QStringLiteral("bookings.enabled"))
            .hint(QStringLiteral("bookings.enabledHint")),
        state::switchField(bookingRuleKeys::require_otp, QStringLiteral("bookings.requireOtp"))
            .hint(QStringLiteral("bookings.requireOtpHint")),
        // The clock texts go as typed; the service reads them.
        state::subFormsField(bookingRuleKeys::hours, QStringLiteral("bookings.hours"),
                             hoursEntry()),
        state::selectField(bookingRuleKeys::slot_minutes, QStringLiteral("bookings.slot"),
                           {{QStringLiteral("15"), {}, QStringLiteral("15")},
                            {QStringLiteral("30"), {}, QStringLiteral("30")},
                            {QStringLiteral("60"), {}, QStringLiteral("60")}})
            .writeWith([](boost::json::object &body, const QVariant &value) {
                body["slot_minutes"] = value.toString().toLongLong();
            }),
    };
    for (const Figure &figure : kFigures)
        spec.fields.push_back(figureField(figure));
    spec.fields.push_back(state::textListField(bookingRuleKeys::blackout_dates,
                                               QStringLiteral("bookings.blackouts"),
                                               QStringLiteral("blackout_dates")));
    return spec;
}

QList<api::HoursEntry> hoursOf(const QVariant &value)
{
    QList<api::HoursEntry> hours;
    for (const QVariant &entry : value.toList()) {
        const QVariantMap day = entry.toMap();
        hours.append(api::HoursEntry{day.value(QStringLiteral("close")).toString(),
                                     day.value(QStringLiteral("dow")).toString().toLongLong(),
                                     day.value(QStringLiteral("open")).toString()});
    }
    return hours;
}

QVariant hoursValue(const QList<api::HoursEntry> &hours)
{
    QVariantList entries;
    for (const api::HoursEntry &day : hours)
        entries.append(QVariantMap{{QStringLiteral("dow"), QString::number(day.dow)},
                                   {QStringLiteral("open"), day.open},
                                   {QStringLiteral("close"), day.close}});
    return entries;
}

} // namespace velto::bookings
