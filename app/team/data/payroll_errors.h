// One text for any failure a payroll screen shows: the service's codes whose wording depends on
// where they were refused (which reason was missing, a form that picks the pay month, an advance
// cap without figures) get their own texts; everything else is the attendance error text.
#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace velto::state {
class DashFormat;
class Translator;
} // namespace velto::state

namespace velto::team {

// The actions for which the service may insist on a reason.
enum class ReasonFor { PayLine, CorrectAdvance, StopLine, Decline, PunchFor };

struct PayrollErrorContext
{
    bool monthForm = false;
    std::optional<ReasonFor> reasonFor;
};

[[nodiscard]] QString payrollErrorText(const std::exception_ptr &error, const state::Translator &t,
                                       const state::DashFormat &format,
                                       const PayrollErrorContext &context = {});

} // namespace velto::team
