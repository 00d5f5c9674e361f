// The payroll page's steps: a period's three phases (estimate, approved, paid) side by side, each
// with its marker, the one current told as selected, and under a line what to do next.
#pragma once

#include "team/data/payroll_lines.h"

#include <QString>

class QWidget;

namespace velto::state {
class Translator;
} // namespace velto::state

namespace velto::team {

// The next thing to do in a period's phase, as its text key.
[[nodiscard]] QString payrollNextKey(PayPhase phase, qint64 blocked, qint64 paid, qint64 people);
// A step's state against the phase: done, current or to come.
enum class StepState { Done, Current, ToCome };
[[nodiscard]] StepState payrollStepState(int step, PayPhase phase);

// `blocked`: the people without a salary while the period is open (0 in the other phases).
[[nodiscard]] QWidget *payrollSteps(const state::Translator &t, PayPhase phase, qint64 blocked,
                                    qint64 paid, qint64 people);

} // namespace velto::team
