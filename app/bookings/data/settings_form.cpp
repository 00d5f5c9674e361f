/*
 * Declares the booking settings as a form whose fields carry their own reading, checking and
 * writing. The hours and blackout dates convert between the record's JSON and the draft's
 * QVariants with their own lambdas, while the slot length and the figures only write in their own
 * way. The hours come in through hoursValue, which lays out seven weekday lines, and go out
 * through hoursOf, which keeps the open ones. Figures and clock times are judged by readFigure and
 * readsAsClockTime, so the form accepts the same texts as those helpers. The kFigures table drives
 * both the form and settingsFigureKeys.
 */
#include "bookings/data/settings_form.h"

#include "bookings/data/settings.h"
#include "state/forms/form_spec.h"

#include <boost/json/object.hpp>

#include <memory>

namespace velto::bookings {

namespace {

// One row of the table below. Plain char pointers let the table be constexpr, and a null hintKey
// means the field gets no hint.
struct Figure
{
    const char *key;
    const char *labelKey;
    const char *hintKey;
    bool optional; // empty means no rule (null) rather than 0
};

// Row order is the order on the form and in settingsFigureKeys. The key doubles as the JSON member
// name, so renaming one changes what is sent.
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

// An absent value is written as an explicit null, so the key still stands in the body: no covers
// cap gives "max_covers_per_slot": null.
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
    // The result is a message key, not a text for the user; an empty optional means the time
    // passes.
    if (readsAsClockTime(value.toString()))
        return std::nullopt;
    return QStringLiteral("bookings.hourFormat");
}

// A closed day's times are neither checked nor sent.
bool openDay(const state::FormDraft &entry)
{
    return entry.value(bookingRuleKeys::isOpen);
}

// One weekday's line. Both times stay as typed, and clockTime accepts spaces around them, so "
// 9:00 " passes and keeps its spaces. Both also hang on openDay: "abc" left behind on a closed day
// does not hold up a save.
std::shared_ptr<const state::FormSpec> hoursEntry()
{
    state::FormSpec entry;
    entry.fields = {
        state::numberField(bookingRuleKeys::dow, {}),
        state::switchField(bookingRuleKeys::isOpen, QStringLiteral("bookings.hours")),
        state::textField(bookingRuleKeys::open, QStringLiteral("bookings.opensAt"))
            .untrimmed()
            .countingWhile(openDay)
            .check(clockTime),
        state::textField(bookingRuleKeys::close, QStringLiteral("bookings.closesAt"))
            .untrimmed()
            .countingWhile(openDay)
            .check(clockTime),
    };
    return std::make_shared<const state::FormSpec>(std::move(entry));
}

state::FormField hoursField()
{
    return state::subFormsField(bookingRuleKeys::hours, QStringLiteral("bookings.hours"),
                                hoursEntry())
        .readWith([](const boost::json::object &record) -> QVariant {
            // A record without an hours array still goes through hoursValue and gives seven closed
            // lines, not an empty list. Elements that are not objects are passed over.
            QList<api::HoursEntry> hours;
            if (const boost::json::value *week = record.if_contains("hours");
                week && week->is_array())
                for (const boost::json::value &day : week->get_array())
                    if (day.is_object())
                        hours.append(api::HoursEntry::fromJson(day.get_object()));
            return hoursValue(hours);
        })
        // The clock texts go as typed; the service reads them.
        .writeWith([](boost::json::object &body, const QVariant &value) {
            // When no day is open, hoursOf returns nothing and the body holds an empty array
            // rather than lacking the member.
            boost::json::array week;
            for (const api::HoursEntry &day : hoursOf(value))
                week.push_back(day.toJson());
            body["hours"] = std::move(week);
        });
}

// Builds one number field from a table row. The check and the writer both run readFigure on the
// same text with the same optional flag, so a text that passes the check is also one that can be
// written.
state::FormField figureField(const Figure &figure)
{
    // The lambdas outlive this call, so they copy key and optional instead of referring to the
    // row.
    const QString key = QLatin1String(figure.key);
    const bool optional = figure.optional;
    // Read by the whole numbers' grammar with every typed character kept, where a field of
    // digits alone capped at six was asked: what does not read is refused under it.
    state::FormField field
        = state::numberField(key, QLatin1String(figure.labelKey))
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
                  // A refused text leaves the body without this key. An emptied optional figure
                  // does get written: its read holds an empty optional, which putNumber turns into
                  // null.
                  const FigureRead read = readFigure(value.toString(), optional);
                  if (const auto *number = std::get_if<0>(&read))
                      putNumber(body, key, *number);
              });
    if (figure.hintKey)
        field.hint(QLatin1String(figure.hintKey));
    return field;
}

// A line a day; the wire holds the days as a plain list of texts.
state::FormField blackoutDatesField()
{
    // Each line is a sub-form of one field, so a date in the draft is a map such as {"day":
    // "2024-06-02"} and not a bare text.
    auto entry = std::make_shared<state::FormSpec>();
    // The list's own label names the days.
    entry->fields = {state::dateField(bookingRuleKeys::day, QString())};
    return state::subFormsField(bookingRuleKeys::blackout_dates,
                                QStringLiteral("bookings.blackouts"), std::move(entry))
        .readWith([](const boost::json::object &record) -> QVariant {
            // Wraps each text in the map its sub-form expects; the writer below unwraps it under
            // the same key. Entries that are not strings are dropped.
            QVariantList days;
            if (const auto *list = record.if_contains("blackout_dates"); list && list->is_array())
                for (const boost::json::value &day : list->get_array())
                    if (day.is_string())
                        days.append(
                            QVariantMap{{bookingRuleKeys::day.name(),
                                         QString::fromUtf8(day.get_string().data(),
                                                           qsizetype(day.get_string().size()))}});
            return days;
        })
        .writeWith([](boost::json::object &body, const QVariant &value) {
            boost::json::array days;
            for (const QVariant &line : value.toList())
                days.emplace_back(
                    line.toMap().value(bookingRuleKeys::day.name()).toString().toStdString());
            body["blackout_dates"] = std::move(days);
        });
}

} // namespace

const QStringList &settingsFigureKeys()
{
    // Built on the first call and then kept, which is what lets the function return a reference.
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
        hoursField(),
        state::selectField(bookingRuleKeys::slot_minutes, QStringLiteral("bookings.slot"),
                           {{QStringLiteral("15"), {}, QStringLiteral("15")},
                            {QStringLiteral("30"), {}, QStringLiteral("30")},
                            {QStringLiteral("60"), {}, QStringLiteral("60")}})
            .segmented()
            .writeWith([](boost::json::object &body, const QVariant &value) {
                // The options hold texts, so "30" has to become the number 30 before it goes into
                // the body.
                body["slot_minutes"] = value.toString().toLongLong();
            }),
    };
    for (const Figure &figure : kFigures)
        spec.fields.push_back(figureField(figure));
    spec.fields.push_back(blackoutDatesField());
    return spec;
}

// Turns the draft's lines back into entries. A closed day reaches the service as no entry at all,
// because its line is skipped here whatever times it still holds.
QList<api::HoursEntry> hoursOf(const QVariant &value)
{
    QList<api::HoursEntry> hours;
    for (const QVariant &entry : value.toList()) {
        const QVariantMap day = entry.toMap();
        if (!day.value(bookingRuleKeys::isOpen.name()).toBool())
            continue;
        // Filled by position: close, then dow, then open. Swapping the first and last would still
        // compile, as both are texts, and would exchange the two times.
        hours.append(api::HoursEntry{day.value(bookingRuleKeys::close.name()).toString(),
                                     day.value(bookingRuleKeys::dow.name()).toString().toLongLong(),
                                     day.value(bookingRuleKeys::open.name()).toString()});
    }
    return hours;
}

QVariant hoursValue(const QList<api::HoursEntry> &hours)
{
    QVariantList entries;
    // Walks the weekdays rather than the entries, so seven lines come out whatever goes in: a
    // weekday without an entry stays closed, and an entry outside 0 to 6 finds no line.
    for (qint64 dow = 0; dow < 7; ++dow) {
        QVariantMap line{{bookingRuleKeys::dow.name(), QString::number(dow)},
                         {bookingRuleKeys::isOpen.name(), false},
                         {bookingRuleKeys::open.name(), QString()},
                         {bookingRuleKeys::close.name(), QString()}};
        // The loop does not stop at a match, so of two entries for one weekday the later one fills
        // the line.
        for (const api::HoursEntry &day : hours)
            if (day.dow == dow)
                line = {{bookingRuleKeys::dow.name(), QString::number(dow)},
                        {bookingRuleKeys::isOpen.name(), true},
                        {bookingRuleKeys::open.name(), day.open},
                        {bookingRuleKeys::close.name(), day.close}};
        entries.append(line);
    }
    return entries;
}

} // namespace velto::bookings
