// The payroll money dialogs' forms, declared once: the reason prompts, marking a payslip paid,
// overriding a rule's deduction, a pay line, a salary advance and its review, and the expense
// advances. Each declares the body its request sends (wire names, what stays home, what goes as
// null); every typed amount is read by the one reader of typed pounds.
#pragma once

#include "team/data/payroll_lines.h"

#include "state/format/number_kinds.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include <QString>

#include <optional>

namespace velto::team {

namespace payrollKeys {
inline constexpr state::FormKey<QString> reason{"reason"};
inline constexpr state::FormKey<QString> installments{"installments"};
inline constexpr state::FormKey<QString> method{"method"};
inline constexpr state::FormKey<QString> employee{"employee"};
inline constexpr state::FormKey<QString> kind{"kind"};
inline constexpr state::FormKey<QString> mode{"mode"};
inline constexpr state::FormKey<QString> amount{"amount"};
inline constexpr state::FormKey<QString> percent{"percent"};
inline constexpr state::FormKey<QString> month{"month"};
inline constexpr state::FormKey<bool> recurring{"recurring"};
inline constexpr state::FormKey<QString> note{"note"};
inline constexpr state::FormKey<QString> purpose{"purpose"};
inline constexpr state::FormKey<QString> given_on{"given_on"};
inline constexpr state::FormKey<QString> branch{"branch"};
inline constexpr state::FormKey<QString> via{"via"};
} // namespace payrollKeys

// The longest reason a payroll prompt takes, everywhere a reason is asked for.
inline constexpr int kPayrollReasonLimit = 500;

// The reason prompts: a required reason (at most the limit), or an optional one refused past it.
[[nodiscard]] state::FormSpec payrollReasonForm(bool optional);
// The method a payslip was paid by: cash, bank or wallet.
[[nodiscard]] state::FormSpec markPaidForm();
// The method offered first for an employee's pay method: itself when it is one of the three,
// else cash.
[[nodiscard]] QString markPaidMethodOf(const std::optional<QString> &payMethod);
// A rule deduction's new amount (0 allowed) and the reason.
[[nodiscard]] state::FormSpec overrideForm();
// A pay line: who (unless the dialog is opened for `employeeId`), bonus or deduction, by amount
// or by percent of the salary (the other sent as null), the reason, the month (sent as its first
// day) and whether it repeats.
[[nodiscard]] state::FormSpec adjustmentForm(const std::optional<QString> &employeeId);
// A salary advance handed out: who, how much, in how many monthly installments, what for.
[[nodiscard]] state::FormSpec recordAdvanceForm();
// A requested advance approved with its amount (null while it is the request's own), installments
// and a note; loaded from the advance itself.
[[nodiscard]] state::FormSpec reviewAdvanceForm();
// Money handed to someone for a purpose, on a day, at a branch, from the safe or the bank.
[[nodiscard]] state::FormSpec expenseAdvanceForm(const QString &today);
// An expense advance moved to someone else or cleared, with the reason.
[[nodiscard]] state::FormSpec correctTagForm(const QString &currentEmployeeId);

// The override's amount: the deduction's as the rows have it now (the last line waiving
// `deductionId`, as a positive amount), else `fallback`.
[[nodiscard]] state::Piastres overrideAmountOf(const std::vector<SlipRow> &rows,
                                               const QString &deductionId,
                                               state::Piastres fallback);
// An amount as a payroll money field is filled with: pounds with both decimals ("1250.50",
// "-0.05"), exact from the integer.
[[nodiscard]] QString payrollPoundsText(state::Piastres amount);

// A pay line's percent of the base: above 0, at most 100.
[[nodiscard]] state::NumberRules percentOfBaseRules();

// A whole number of installments from 1 to 24 as typed, else none.
[[nodiscard]] std::optional<qint64> installmentsOf(const QString &typed);

} // namespace velto::team
