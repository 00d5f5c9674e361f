/*
 * Turns the current scope into what the period control shows, and a choice in the control back
 * into a call on ScopeNotifier. Presets travel as their wire text in both directions.
 */
#include "state/scope/period_picker.h"

#include "state/scope/state.h"

namespace velto::state {

namespace {
// The date depends on the zone: 23:30 UTC on 1 May is already 2 May two hours further east.
CalendarDay localDayOf(TimePort &rules, Instant instant, const QString &zone)
{
    const auto local = civilFields(inZone(rules, instant, zone.toStdString()));
    return CalendarDay{local.year, local.month, local.day};
}
} // namespace

QString presetLabel(const Translator &t, ScopePreset preset)
{
    TranslateOptions options;
    options.defaultValue = presetDefaultLabel(preset);
    return t(presetLabelKey(preset), options);
}

PeriodPickerModel periodPickerModel(const Translator &t, const Scope &scope, Instant now,
                                    TimePort &rules)
{
    PeriodPickerModel model;
    // Custom is not offered here, though the scope may hold it; selectedId then carries Custom's
    // wire form and the dates still come from the range.
    for (auto preset : {ScopePreset::Today, ScopePreset::Yesterday, ScopePreset::Last7Days,
                        ScopePreset::Last30Days, ScopePreset::MonthToDate}) {
        model.presets.push_back({presetWire(preset), presetLabel(t, preset)});
    }
    model.selectedId = presetWire(scope.preset);
    model.first = localDayOf(rules, scope.range.fromInstant(), scope.timezone);
    model.last = localDayOf(rules, scope.range.toInstant(), scope.timezone);
    model.today = localDayOf(rules, now, scope.timezone);
    return model;
}

QCoro::Task<> pickPeriodPreset(ScopeNotifier &scope, const QString &id)
{
    const auto preset = presetFromWire(id);
    if (!preset)
        co_return;
    co_await scope.setPreset(*preset);
}

} // namespace velto::state
