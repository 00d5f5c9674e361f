// What the demo payroll answers share: reading whole numbers and dates out of rows, the
// organisation-wide check, the employee a handler acts on, the refusal of a second decision, the
// gates that keep approved and paid months from changing, the first open day after them and the
// current period, made on demand through the native pay-period rule.
#pragma once

#include <QString>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace velto::state {
class SulvanePort;
} // namespace velto::state

namespace velto::mock {
class MockDb;
class MockRequest;
} // namespace velto::mock

namespace velto::mock::team {

__extension__ typedef __int128 PayWide;

// numerator ÷ denominator rounded half away from zero (denominator not 0).
[[nodiscard]] PayWide payDivide(PayWide numerator, PayWide denominator);
// The organisation's day overtime multiplier (1.35 when unset) as numerator over denominator,
// read exactly from its shortest decimal text.
[[nodiscard]] std::pair<PayWide, PayWide>
payOvertimeMultiplier(const boost::json::object &settings);
// Working days a month (26 when unset or 0) × 480 minutes.
[[nodiscard]] std::int64_t payMonthlyMinutes(const boost::json::object &settings);

// A number rounded half away from zero; 0 for anything else.
[[nodiscard]] std::int64_t payInt(const boost::json::value *value);
[[nodiscard]] std::int64_t payInt(const boost::json::object &row, std::string_view key);
// An amount added to a total as the service adds its money: a total past 64 bits fails the
// request with a server error rather than answering a wrapped figure.
void payAdd(std::int64_t &total, std::int64_t amount);
void payTake(std::int64_t &total, std::int64_t amount);
// Days since 1970-01-01 of the "YYYY-MM-DD" that starts the text.
[[nodiscard]] std::int64_t payDay(const QString &date);
// "YYYY-MM-DD" of a day number.
[[nodiscard]] QString payDate(std::int64_t day);
// The row without its internal keys (those starting with "_").
[[nodiscard]] boost::json::object payWire(const boost::json::object &row);
// False for an empty date; else start ≤ date ≤ end as text.
[[nodiscard]] bool payInWindow(const QString &date, const QString &start, const QString &end);
// A text trimmed of white space; none for anything else or when nothing is left.
[[nodiscard]] std::optional<QString> payTrimmed(const boost::json::value *value);

// The caller runs payroll and sees every branch of its organisation: the owner.
[[nodiscard]] bool payEverywhere(const MockRequest &request);
// The capability, and no branch list.
void payRequireEverywhere(const MockRequest &request, std::string_view capability);
// The stored employee row a handler acts on: 404 when it is not of the caller's organisation,
// the capability's refusal when the caller may not see it.
boost::json::object &paySubject(const MockRequest &request, const QString &employeeId,
                                std::string_view capability);
[[noreturn]] void payAlreadyDecided(const MockRequest &request, const QString &status);
// The organisation's business rules row; empty when it has none.
[[nodiscard]] boost::json::object paySettingsOf(MockDb &db, const QString &orgId);

// None when no approved or paid month holds the date; else whether one of them is paid.
[[nodiscard]] std::optional<bool> payClosedAt(MockDb &db, const QString &orgId,
                                              const QString &date);
// The refusal of a change dated in an approved (or, when paid, a paid) month; `what` names it.
[[noreturn]] void payRefuseClosed(const MockRequest &request, const QString &date, bool paid,
                                  const QString &what);
// Refuses a change dated in an approved or paid month; `what` names the change.
void payAssertOpen(const MockRequest &request, const QString &orgId, const QString &date,
                   const QString &what);
// The first date from `date` on that no approved or paid month holds (at most 24 months on).
[[nodiscard]] QString payFirstOpenDay(MockDb &db, const QString &orgId, QString date);
// The stored period holding today, made a draft through the pay-period rule when none does.
boost::json::object &payCurrentPeriod(MockDb &db, state::SulvanePort &pay, const QString &orgId);

// The organisation's payslips over a window, one per paid employee in name order (see
// payslips.cpp); reads only.
[[nodiscard]] boost::json::array computePayslips(MockDb &db, state::SulvanePort &pay,
                                                 const QString &orgId, const QString &start,
                                                 const QString &end);
// Whether a bonus or deduction row counts in the window.
[[nodiscard]] bool payLineIn(const boost::json::object &row, const QString &start,
                             const QString &end);
// A bonus or deduction as a payslip's breakdown lists it, at the amount it comes to.
[[nodiscard]] boost::json::object payBreakdownLine(const boost::json::object &row,
                                                   std::int64_t amount);

} // namespace velto::mock::team
