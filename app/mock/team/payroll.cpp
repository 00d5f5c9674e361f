/*
 * Gives the payroll handlers their shared groundwork: tolerant reading of amounts and dates from
 * JSON rows, access checks that end a request by failing it, and the rules on which months may
 * still change. Dates travel as zero-padded text, so plain text comparison orders them, and become
 * day numbers only to step past a period's end. The month gates rest on one scan of
 * payroll_periods, where "generated", "paid" and "closed" lock a date and other statuses leave it
 * open. Asking for the current period can write to that table, as an absent one is added.
 */
#include "mock/team/payroll.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/response.h"
#include "mock/team/reads.h"
#include "state/ports/sulvane.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace velto::mock::team {

namespace json = boost::json;

// Integers pass through exactly and only doubles are rounded: 2.5 gives 3 and -2.5 gives -3. A
// missing key, a null or a numeric string gives 0, which a caller can't tell from a stored 0.
std::int64_t payInt(const json::value *value)
{
    if (!value)
        return 0;
    if (value->is_int64())
        return value->get_int64();
    // An unsigned value above the signed maximum is held at that maximum, unlike an oversized
    // double, which gives 0.
    if (value->is_uint64())
        return value->get_uint64() > std::uint64_t(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : std::int64_t(value->get_uint64());
    if (!value->is_double())
        return 0;
    const double number = value->get_double();
    // Past what 64 bits hold there is no whole number to give.
    if (!std::isfinite(number) || std::fabs(number) >= 9.2e18)
        return 0;
    return std::llround(number);
}

std::int64_t payInt(const json::object &row, std::string_view key)
{
    return payInt(row.if_contains(key));
}

namespace {

[[noreturn]] void payTotalTooLarge()
{
    throw MockHttpError(
        MockResponse::error(500, QStringLiteral("A total is past what an amount holds")));
}

} // namespace

// The builtin writes the wrapped sum into total even when it reports overflow, so total means
// nothing once this has thrown. The same goes for payTake.
void payAdd(std::int64_t &total, std::int64_t amount)
{
    if (__builtin_add_overflow(total, amount, &total))
        payTotalTooLarge();
}

void payTake(std::int64_t &total, std::int64_t amount)
{
    if (__builtin_sub_overflow(total, amount, &total))
        payTotalTooLarge();
}

// Reads by fixed position, so a full timestamp works as well as a bare date; the separators aren't
// checked.
std::int64_t payDay(const QString &date)
{
    return daysFromCivil(QStringView(date).mid(0, 4).toLongLong(),
                         QStringView(date).mid(5, 2).toInt(), QStringView(date).mid(8, 2).toInt());
}

// The zero padding matters because dates are compared as text: day 31 gives "1970-02-01", while an
// unpadded "1970-2-1" would sort after "1970-12-01".
QString payDate(std::int64_t day)
{
    const CivilDate civil = civilFromDays(day);
    return QStringLiteral("%1-%2-%3")
        .arg(civil.year, 4, 10, QLatin1Char('0'))
        .arg(civil.month, 2, 10, QLatin1Char('0'))
        .arg(civil.day, 2, 10, QLatin1Char('0'));
}

json::object payWire(const json::object &row)
{
    json::object wire;
    wire.reserve(row.size());
    for (const auto &entry : row) {
        if (!entry.key().starts_with('_'))
            wire.emplace(entry.key(), entry.value());
    }
    return wire;
}

bool payInWindow(const QString &date, const QString &start, const QString &end)
{
    // Both ends count. An empty end matches nothing, and a timestamp on the last day falls
    // outside, as the longer text sorts after the bare date.
    return !date.isEmpty() && start <= date && date <= end;
}

std::optional<QString> payTrimmed(const json::value *value)
{
    if (!value || !value->is_string())
        return std::nullopt;
    const QString text = QString::fromUtf8(value->get_string().c_str()).trimmed();
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

bool payEverywhere(const MockRequest &request)
{
    return personaCan(request.persona(), "hr.payroll.run") && !personaBranchIds(request.persona());
}

void payRequireEverywhere(const MockRequest &request, std::string_view capability)
{
    request.requireCap(capability);
    if (personaBranchIds(request.persona()))
        request.fail(MockResponse::denied(QString::fromLatin1(capability)));
}

// The capability only words the refusal here, so callers check it themselves first. Another
// organisation's employee gets the same 404 as an unknown id, which is why that test comes before
// the visibility one. The reference is to the stored row, so writes through it last.
json::object &paySubject(const MockRequest &request, const QString &employeeId,
                         std::string_view capability)
{
    json::object *employee = teamEmployeeRow(request.db(), employeeId);
    if (!employee || teamText(*employee, "org_id") != request.orgId())
        request.fail(MockResponse::error(404, QStringLiteral("Employee not found"),
                                         QStringLiteral("EMPLOYEE_NOT_FOUND")));
    if (!teamSeesEmployee(request, request.db(), employeeId))
        request.fail(MockResponse::denied(QString::fromLatin1(capability)));
    return *employee;
}

void payAlreadyDecided(const MockRequest &request, const QString &status)
{
    request.fail(MockResponse::error(
        409, QStringLiteral("This was already decided (") + status + QStringLiteral(")."),
        QStringLiteral("ALREADY_DECIDED"), std::nullopt, std::nullopt,
        json::object{{"status", jsonString(status)}}));
}

json::object paySettingsOf(MockDb &db, const QString &orgId)
{
    const json::object *row = teamBusinessRules(db, orgId);
    return row ? *row : json::object();
}

// Has three outcomes, so presence and value must be tested apart: none for an open date, false for
// an approved one, true for a paid or closed one. A date that no period covers is open too.
std::optional<bool> payClosedAt(MockDb &db, const QString &orgId, const QString &date)
{
    std::optional<bool> closed;
    for (const MockRow &row : db.table(QStringLiteral("payroll_periods")).rows()) {
        const QString status = teamText(*row, "status");
        if (teamText(*row, "org_id") != orgId
            || (status != u"generated" && status != u"paid" && status != u"closed"))
            continue;
        if (teamText(*row, "start_date") > date || date > teamText(*row, "end_date"))
            continue;
        // A paid or closed period outweighs approved ones in any row order: generated then paid
        // gives false, then true, and a later generated one keeps true.
        closed = closed.value_or(false) || status != u"generated";
    }
    return closed;
}

void payRefuseClosed(const MockRequest &request, const QString &date, bool paid,
                     const QString &what)
{
    const QString message
        = paid ? QStringLiteral("That month is paid — ") + what + QStringLiteral(" dated ") + date
                     + QStringLiteral(" can't change it. Add it to the next open month instead.")
               : QStringLiteral("That month's payroll is approved — ") + what
                     + QStringLiteral(" dated ") + date
                     + QStringLiteral(
                         " can't change it. Reopen it first, or add it to the next open month.");
    request.fail(MockResponse::error(409, message, QStringLiteral("PERIOD_CLOSED"), std::nullopt,
                                     std::nullopt,
                                     json::object{{"date", jsonString(date)}, {"paid", paid}}));
}

void payAssertOpen(const MockRequest &request, const QString &orgId, const QString &date,
                   const QString &what)
{
    if (const auto closed = payClosedAt(request.db(), orgId, date))
        payRefuseClosed(request, date, *closed, what);
}

// Steps from period to period: with January 2024 generated and February paid, 2024-01-15 moves to
// 2024-02-01 and then to 2024-03-01, which is returned. An open date comes back unchanged, even
// mid-month.
QString payFirstOpenDay(MockDb &db, const QString &orgId, QString date)
{
    MockTable &periods = db.table(QStringLiteral("payroll_periods"));
    for (int moves = 0; moves < 24 && payClosedAt(db, orgId, date); ++moves) {
        const MockRow period = periods.firstWhere([&](const json::object &row) {
            return teamText(row, "org_id") == orgId
                   && payInWindow(date, teamText(row, "start_date"), teamText(row, "end_date"));
        });
        if (!period)
            break;
        date = payDate(payDay(teamText(*period, "end_date")) + 1);
    }
    return date;
}

json::object &payCurrentPeriod(MockDb &db, state::SulvanePort &pay, const QString &orgId)
{
    const QString today = MockClock::cairoDate(db.clock().nowMs());
    MockTable &periods = db.table(QStringLiteral("payroll_periods"));
    // The status isn't looked at, so an approved or paid period holding today is returned rather
    // than a second one being made beside it.
    if (const MockRow row = periods.firstWhere([&](const json::object &period) {
            return teamText(period, "org_id") == orgId && teamText(period, "start_date") <= today
                   && today <= teamText(period, "end_date");
        }))
        return *row;
    const auto window = pay.payPeriod(today, payInt(paySettingsOf(db, orgId), "period_start_day"));
    if (!window)
        throw std::runtime_error("The pay-period rule gave no period for " + today.toStdString());
    static const char *const kMonths[]
        = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const auto dayMonth = [](const QString &date) {
        return date.mid(8, 2) + QLatin1Char(' ')
               + QLatin1String(kMonths[std::clamp(date.mid(5, 2).toInt(), 1, 12) - 1]);
    };
    // Only the end's year is shown: 2023-12-26 to 2024-01-25 becomes "26 Dec – 25 Jan 2024".
    const QString name = dayMonth(window->start) + QStringLiteral(" – ") + dayMonth(window->end)
                         + QLatin1Char(' ') + window->end.left(4);
    return periods.insert(json::object{
        {"id", jsonString(mockUuid(QStringLiteral("payroll-period:") + orgId + QLatin1Char(':')
                                   + window->start))},
        {"org_id", jsonString(orgId)},
        {"name", jsonString(name)},
        {"start_date", jsonString(window->start)},
        {"end_date", jsonString(window->end)},
        {"status", "draft"},
        {"employee_count", 0},
        {"total_net_piastres", 0},
    });
}

} // namespace velto::mock::team
