/*
 * Declares the form for one sale window and converts its entries to and from what the service
 * exchanges. A single spec, built on first use, serves the field list, the blank entry of a new
 * window and the reading back of entries, so a change to a field reaches all three. Loading goes
 * through the readers set on the fields, which normalise times and the day mask; the checks then
 * work on the entry's own texts. Row keys come from one process-wide counter that is independent
 * of the form.
 */
#include "offers/data/sale_windows.h"

#include "offers/data/offers_format.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"

#include <atomic>

namespace velto::offers {

namespace json = boost::json;

QString newOffersKey(const QString &prefix)
{
    // fetch_add returns the value before the increment, so the first call with "w" gives "w-1" and
    // a following one with "s" gives "s-2". Being atomic, it hands no number to two threads.
    static std::atomic<qint64> counter{1};
    return prefix + QLatin1Char('-') + QString::number(counter.fetch_add(1));
}

namespace {

QString textAt(const json::object &record, const char *key)
{
    // A missing member, a null and a value of another type all read as an empty text.
    const json::value *value = record.if_contains(key);
    if (!value || !value->is_string())
        return {};
    return QString::fromUtf8(value->get_string().data(), qsizetype(value->get_string().size()));
}

qint64 maskOf(const QVariant &value)
{
    bool ok = false;
    const qint64 mask = value.toString().trimmed().toLongLong(&ok);
    // A text that is no integer becomes 0, which the weekday check then refuses as no day chosen.
    return ok ? mask : 0;
}

state::FormSpec windowSpec()
{
    using state::FormDraft;
    state::FormSpec spec;
    spec.fields = {
        state::providerSelectField(windowKeys::branch, QStringLiteral("combos.windows.branch"))
            .placeholder(QStringLiteral("combos.windows.allBranches"))
            .wireName(QStringLiteral("branch_id"))
            .emptyAs(state::EmptyAs::Null),
        state::numberField(windowKeys::weekdays, QStringLiteral("combos.windows.days"))
            .startingAt(QStringLiteral("127"))
            .readWith([](const json::object &record) -> QVariant {
                const json::value *value = record.if_contains("weekdays");
                // The field holds its mask as text. A missing, null or non-integer mask loads as
                // 127, every day, not as an empty mask that the check would refuse.
                return QString::number(value && value->is_int64() ? value->get_int64() : 127);
            })
            .check([](const QVariant &value, const FormDraft &) -> std::optional<QString> {
                // Only the seven day bits count: 128 is not zero, but 128 & 127 is, so it is
                // refused as having no day.
                if ((maskOf(value) & 127) == 0)
                    return QStringLiteral("combos.errors.noDays");
                return std::nullopt;
            }),
        state::timeRangeField(windowKeys::hours, QStringLiteral("combos.windows.hours"))
            .wireName(QStringLiteral("starts_at"), QStringLiteral("ends_at"))
            .emptyAs(state::EmptyAs::Null)
            .readWith([](const json::object &record) -> QVariant {
                // Seconds are dropped and the hour is padded, so "9:05:00" loads as "09:05"; a
                // missing time loads as an empty text.
                return QStringList{hhmm(textAt(record, "starts_at")).value_or(QString()),
                                   hhmm(textAt(record, "ends_at")).value_or(QString())};
            })
            .check([](const QVariant &value, const FormDraft &) -> std::optional<QString> {
                const QStringList parts = value.toStringList();
                // value() gives an empty text past the end of a short list, and hhmm turns that
                // into nullopt. An unreadable time therefore counts as a missing one.
                const std::optional<QString> start = hhmm(parts.value(0));
                const std::optional<QString> end = hhmm(parts.value(1));
                if (start.has_value() != end.has_value())
                    return QStringLiteral("combos.errors.hoursPair");
                // The pair check above has returned if only one time was set, so a start here
                // means there is an end to compare. Both are normalised, so "9:05" equals "09:05".
                if (start && *start == *end)
                    return QStringLiteral("combos.errors.hoursSame");
                return std::nullopt;
            }),
        state::dateField(windowKeys::valid_from, QStringLiteral("combos.windows.fromDate"))
            .emptyAs(state::EmptyAs::Null),
        state::dateField(windowKeys::valid_to, QStringLiteral("combos.windows.toDate"))
            .emptyAs(state::EmptyAs::Null)
            .check([](const QVariant &value, const FormDraft &draft) -> std::optional<QString> {
                // Dates written as "YYYY-MM-DD" sort as text in calendar order, so no parsing is
                // needed. Equal dates pass and make a window of one day.
                const QString from = draft.value(windowKeys::valid_from);
                const QString to = value.toString();
                if (!from.isEmpty() && !to.isEmpty() && from > to)
                    return QStringLiteral("combos.errors.datesOrder");
                return std::nullopt;
            }),
    };
    return spec;
}

} // namespace

std::shared_ptr<const state::FormSpec> saleWindowForm()
{
    // Built once, on the first call, and shared as const: a holder of the pointer cannot alter the
    // form for the others.
    static const std::shared_ptr<const state::FormSpec> spec
        = std::make_shared<const state::FormSpec>(windowSpec());
    return spec;
}

state::FormField saleWindowsField()
{
    return state::subFormsField(saleWindowsKeys::windows,
                                QStringLiteral("combos.sections.availability"), saleWindowForm())
        .entryIndexFrom(QStringLiteral("window_index"));
}

QVariantMap newSaleWindow()
{
    QVariantMap entry;
    // A field without a starting value takes its own empty value, so the entry has a key for each
    // field of the form. Here only the weekdays start with something, 127.
    for (const state::FormField &field : saleWindowForm()->fields)
        entry.insert(field.key, field.initial.isNull() ? field.emptyValue() : field.initial);
    return entry;
}

QList<api::SaleWindow> saleWindowsOf(const QVariant &entries)
{
    QList<api::SaleWindow> out;
    // Each entry becomes a wire body by the form's rules before it is read as a request. A variant
    // that holds no list gives no windows.
    for (const QVariant &entry : entries.toList())
        out.push_back(state::requestOf<api::SaleWindow>(
            state::FormDraft::entryBody(*saleWindowForm(), entry.toMap())));
    return out;
}

} // namespace velto::offers
