// The attendance rules as one declared form: every rule a field named by its wire key, the late
// ladder a list of sub-forms (from, to, kind, amount), so the page's draft keeps the typing over
// a reload and knows what is unsaved. The values the checks and the bodies read are made from
// the draft (rules_values.h).
#pragma once

#include "team/data/rules_values.h"

#include "state/forms/form_draft.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include <boost/json/object.hpp>

#include <memory>

namespace velto::team {

// The late ladder's field and the fields of each of its rungs.
namespace rulesKeys {
inline constexpr state::FormKey<QVariantList> tiers{"late_deduction_tiers"};
} // namespace rulesKeys

namespace tierKeys {
inline constexpr state::FormKey<QString> from{"from_minutes"};
inline constexpr state::FormKey<QString> to{"to_minutes"};
inline constexpr state::FormKey<QString> kind{"kind"};
inline constexpr state::FormKey<QString> amount{"value"};
} // namespace tierKeys

[[nodiscard]] const state::FormSpec &rulesForm();
[[nodiscard]] std::shared_ptr<const state::FormSpec> rulesTierForm();

// The record the form loads: the settings, their ladder the suggested one where
// RulesValues::from would take it.
[[nodiscard]] boost::json::object rulesRecord(const boost::json::object &settings, bool suggest);

// The form's values: an empty number is none, one that does not read is not a number; a fixed
// rung's amount is typed in pounds and read by the amount reader.
[[nodiscard]] RulesValues rulesValuesOf(const state::FormDraft &draft);
[[nodiscard]] RuleTier tierOf(const QVariantMap &entry);
// A rung as the form holds it; a fixed amount in pounds.
[[nodiscard]] QVariantMap tierEntry(const RuleTier &tier);

// The typed value of a number text: none when empty, not a number when it does not read.
[[nodiscard]] std::optional<double> typedNumber(const QString &text);

} // namespace velto::team
