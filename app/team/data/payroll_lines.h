// The payroll's rows and lines: a payslip row from a stored payslip or a preview, the phase of a
// pay period, the signed lines of one payslip read from its breakdown, the periods still to
// settle, the order of the rows and the month arithmetic of pay periods. Pure: no request, no
// state. Every figure is the service's; nothing here computes pay.
#pragma once

#include "api/client/staff_payroll.h"
#include "state/format/piastres.h"

#include <QString>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <concepts>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace velto::state {
class DashFormat;
class Translator;
} // namespace velto::state

namespace velto::team {

enum class PayPhase { Open, Approved, Paid };

// "generated" is approved, "paid" and "closed" paid, anything else open.
[[nodiscard]] PayPhase payPhaseOf(const QString &status);
[[nodiscard]] QString phaseKey(PayPhase phase);
[[nodiscard]] bool isUnsettledStatus(const QString &status);

// A payslip's breakdown, shared by the copies of its row: the rows pass whole through every read
// the payslips tab makes, and copying 500 breakdowns at each cost its first page more than its
// paint. Reads as the value it holds (null when none); never changed once made.
class SlipBreakdown
{
public:
    SlipBreakdown() = default;
    template<typename T>
    requires(!std::same_as<std::remove_cvref_t<T>,
                           SlipBreakdown> && std::constructible_from<boost::json::value, T>)
        SlipBreakdown(T &&value)
        : m_value(std::make_shared<const boost::json::value>(std::forward<T>(value)))
    {}
    [[nodiscard]] const boost::json::value &value() const
    {
        static const boost::json::value none;
        return m_value ? *m_value : none;
    }
    operator const boost::json::value &() const { return value(); }
    [[nodiscard]] const boost::json::object *if_object() const { return value().if_object(); }
    bool operator==(const SlipBreakdown &other) const
    {
        return m_value == other.m_value || value() == other.value();
    }

private:
    std::shared_ptr<const boost::json::value> m_value;
};

struct SlipRow
{
    QString employeeId;
    QString name;
    std::optional<QString> paidMethod;
    std::optional<state::Piastres> basePiastres;
    state::Piastres overtimePiastres;
    qint64 overtimeMinutes = 0;
    state::Piastres bonusesPiastres;
    state::Piastres deductionsPiastres;
    state::Piastres advancePiastres;
    state::Piastres netPiastres;
    state::Piastres carryOutPiastres;
    bool salaryMissing = false;
    SlipBreakdown breakdown;

    [[nodiscard]] static SlipRow frozen(const api::Payslip &slip, const QString &fallbackName);
    [[nodiscard]] static SlipRow computed(const api::ComputedPayslip &slip,
                                          const QString &fallbackName);
    bool operator==(const SlipRow &) const = default;
    [[nodiscard]] bool settled() const { return paidMethod.has_value(); }
    // Settled with a method other than "none".
    [[nodiscard]] bool paidByHand() const { return paidMethod && *paidMethod != u"none"; }
};

struct PayLine
{
    QString key;
    std::optional<QString> labelKey;
    QString text;
    std::optional<boost::json::object> vars;
    // None: the breakdown's figure does not fit 64 bits as the line signs it.
    std::optional<state::Piastres> piastres;
    bool fromRule = false;
    std::optional<QString> adjustmentKind;
    std::optional<QString> adjustmentId;
    std::optional<QString> waivableId;
    std::optional<QString> waivedId;
    bool waived = false;
    std::optional<QString> waiveReason;
    std::optional<QString> overrideReason;
};

// The amount as a payslip's line that takes it away shows it (a deduction, an advance); none for
// the one 64-bit figure with no opposite.
[[nodiscard]] std::optional<state::Piastres> takenAway(state::Piastres amount);

// A figure of the breakdown: a number rounded half away from zero; 0 for anything else and for
// a number past 64 bits.
[[nodiscard]] qint64 breakdownInt(const boost::json::value *value);

[[nodiscard]] std::vector<PayLine> payslipLines(const SlipRow &row,
                                                const state::DashFormat &format);
// The salary line's figure (payslipLines' first line), without reading the breakdown: the base,
// else what the other figures leave; none when that passes 64 bits.
[[nodiscard]] std::optional<state::Piastres> payslipSalaryPiastres(const SlipRow &row);
[[nodiscard]] QString lineLabel(const PayLine &line, const state::Translator &t);
[[nodiscard]] QString reasonText(const state::Translator &t, const std::optional<QString> &code,
                                 const boost::json::object &vars, const QString &fallback);
[[nodiscard]] QString waivedText(const PayLine &line, const state::Translator &t);

struct Unsettled
{
    QString periodId;
    QString startsOn;
    QString endsOn;
    QString status;
    state::Piastres netPiastres;
    qint64 people = 0;
    std::optional<qint64> paid;
};

[[nodiscard]] std::vector<Unsettled> unsettledOf(const std::optional<api::CurrentPayroll> &current);
// The rows not settled first, each group in the order it came.
[[nodiscard]] std::vector<SlipRow> unpaidFirst(std::vector<SlipRow> rows);

// Dates "YYYY-MM-DD", months "YYYY-MM", on calendar dates. A text that does not read gives an
// empty answer.
[[nodiscard]] QString monthEnd(const QString &date);
[[nodiscard]] QString monthLabel(const state::DashFormat &format, const QString &start,
                                 const QString &end);
[[nodiscard]] QString monthToDate(const QString &month);
[[nodiscard]] QString addMonths(const QString &month, int n);
[[nodiscard]] QString firstOpenMonth(const std::optional<api::PayrollPeriod> &period,
                                     const QString &today);
[[nodiscard]] int daysStillToCome(const QString &end, const QString &today);

} // namespace velto::team
