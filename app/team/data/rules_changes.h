// What a save of the attendance rules changes, rule by rule and in words: the rule labels (also
// the branch card's chips and the field a refusal names), the changes between two sets of rule
// values and the wording of each change.
#pragma once

#include "team/data/rules_values.h"

#include <QString>

#include <boost/json/value.hpp>

#include <vector>

namespace velto::state {
class DashFormat;
class Translator;
} // namespace velto::state

namespace velto::team {

struct RuleChange
{
    QString name; // the wire key
    boost::json::value after;
    boost::json::value before;
};

struct ConfirmLine
{
    QString label;
    QString change; // empty for a rule that goes back to the organisation's value
};

// The label of a wire key; a key the table does not know is given back unchanged.
[[nodiscard]] QString ruleLabel(const QString &key, const state::Translator &t);
// "←" in Arabic, else "→".
[[nodiscard]] QString readArrow(const state::Translator &t);
// The keys whose values differ, in the body's order. `before` is the rules as loaded, written
// unchecked; an `after` the checks refuse gives no changes.
[[nodiscard]] std::vector<RuleChange> changedRules(const RulesValues &after,
                                                   const RulesValues &before, bool withGender);
[[nodiscard]] QString describeChange(const RuleChange &change, const state::Translator &t,
                                     const state::DashFormat &format);

// The confirmation's lines: the changes (a branch's organisation-only ones dropped), then one
// line per rule the branch goes back to.
[[nodiscard]] std::vector<ConfirmLine> confirmLines(const std::vector<RuleChange> &changes,
                                                    const QStringList &inherit, bool branch,
                                                    const state::Translator &t,
                                                    const state::DashFormat &format);

} // namespace velto::team
