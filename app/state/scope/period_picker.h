// What the header's period control shows and does: the five presets with their translated
// labels, the selected preset, the period's first and last local dates and today's date.
#pragma once

#include "state/format/period_range.h"
#include "state/i18n/strings.h"

#include <QCoroTask>

#include <vector>

namespace velto::state {

class ScopeNotifier;
struct Scope;

struct PeriodPresetEntry
{
    QString id;
    QString label;
    bool operator==(const PeriodPresetEntry &) const = default;
};

struct PeriodPickerModel
{
    std::vector<PeriodPresetEntry> presets;
    QString selectedId;
    CalendarDay first;
    CalendarDay last;
    CalendarDay today;
};

// A preset as the period control names it, in the page's language.
[[nodiscard]] QString presetLabel(const Translator &t, ScopePreset preset);
[[nodiscard]] PeriodPickerModel periodPickerModel(const Translator &t, const Scope &scope,
                                                  Instant now, TimePort &rules);
// A preset chosen in the control; an unknown id changes nothing.
[[nodiscard]] QCoro::Task<> pickPeriodPreset(ScopeNotifier &scope, const QString &id);

} // namespace velto::state
