#include "offers/data/sale_windows.h"

#include "offers/data/offers_format.h"

#include <atomic>

namespace velto::offers {

QString newOffersKey(const QString &prefix)
{
    static std::atomic<qint64> counter{1};
    return prefix + QLatin1Char('-') + QString::number(counter.fetch_add(1));
}

WindowDraft WindowDraft::empty()
{
    WindowDraft draft;
    draft.key = newOffersKey(QStringLiteral("w"));
    return draft;
}

WindowDraft WindowDraft::fromWire(const api::SaleWindow &window)
{
    WindowDraft draft = empty();
    draft.branchId = window.branchId.value_or(QString());
    draft.weekdays = window.weekdays.value_or(127);
    draft.startsAt = hhmm(window.startsAt.value_or(QString())).value_or(QString());
    draft.endsAt = hhmm(window.endsAt.value_or(QString())).value_or(QString());
    draft.validFrom = window.validFrom.value_or(QString());
    draft.validTo = window.validTo.value_or(QString());
    return draft;
}

api::SaleWindow WindowDraft::toWire() const
{
    api::SaleWindow out;
    const std::optional<QString> start = hhmm(startsAt);
    const std::optional<QString> end = hhmm(endsAt);
    if (start && end) {
        out.startsAt = start;
        out.endsAt = end;
    }
    if (!branchId.isEmpty())
        out.branchId = branchId;
    out.weekdays = weekdays;
    if (!validFrom.isEmpty())
        out.validFrom = validFrom;
    if (!validTo.isEmpty())
        out.validTo = validTo;
    out.explicitNulls
        = {QStringLiteral("branch_id"),  QStringLiteral("starts_at"), QStringLiteral("ends_at"),
           QStringLiteral("valid_from"), QStringLiteral("valid_to"),  QStringLiteral("weekdays")};
    return out;
}

WindowErrors validateWindow(const WindowDraft &draft)
{
    WindowErrors errors;
    if ((draft.weekdays & 127) == 0)
        errors.days = QStringLiteral("combos.errors.noDays");
    const std::optional<QString> start = hhmm(draft.startsAt);
    const std::optional<QString> end = hhmm(draft.endsAt);
    if (start.has_value() != end.has_value())
        errors.hours = QStringLiteral("combos.errors.hoursPair");
    else if (start && *start == *end)
        errors.hours = QStringLiteral("combos.errors.hoursSame");
    if (!draft.validFrom.isEmpty() && !draft.validTo.isEmpty() && draft.validFrom > draft.validTo)
        errors.dates = QStringLiteral("combos.errors.datesOrder");
    return errors;
}

} // namespace velto::offers
