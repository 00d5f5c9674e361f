/*
 * Gives report pages their shared names and dates from codes, instants and scopes. The two date
 * functions run opposite ways, both in the format's zone: localDateParam writes an instant as a
 * business date text, and fmtBusinessDate reads such a text and shows it.
 */
#include "reports/data/foundations.h"

#include "state/format/time_zones.h"
#include "state/scope/state.h"

#include <QDate>
#include <QRegularExpression>

namespace velto::reports {

QString inventoryScopeName(InventoryScope scope)
{
    return scope == InventoryScope::Branch ? QStringLiteral("branch") : QStringLiteral("org");
}

QString paymentMethodLabel(const state::Translator &t, const QString &method)
{
    const QString key = QStringLiteral("payments.") + method;
    return state::textOr(t, key, method);
}

QString localDateParam(const state::DashFormat &format, const QString &instant)
{
    // month0 counts from zero, so 1 is added below: March arrives as 2 and is written as 03.
    const state::BusinessDateParts parts = format.businessDateParts(state::periodInstant(instant));
    return QStringLiteral("%1-%2-%3")
        .arg(parts.year, 4, 10, QLatin1Char('0'))
        .arg(parts.month0 + 1, 2, 10, QLatin1Char('0'))
        .arg(parts.day, 2, 10, QLatin1Char('0'));
}

QString fmtBusinessDate(const state::DashFormat &format, const QString &date)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QRegularExpressionMatch match = pattern.match(date);
    if (!match.hasMatch())
        return QStringLiteral("—");
    const int year = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    const int day = match.captured(3).toInt();
    // A date the calendar does not have is no date, not the one it would roll over to.
    if (!QDate::isValid(year, month, day))
        return QStringLiteral("—");
    // Noon stands for the whole day, so a clock change around midnight cannot push the shown date
    // onto a neighbouring day. The month goes back to counting from zero.
    const state::Instant noon
        = state::wallClock(format.rules(), format.timezone(), year, month - 1, day, 12);
    return format.fmtDate(noon);
}

InventoryScope initialInventoryScope(const state::Scope &scope)
{
    return scope.branchId ? InventoryScope::Branch : InventoryScope::Org;
}

} // namespace velto::reports
