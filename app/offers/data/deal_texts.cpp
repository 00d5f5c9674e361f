/*
 * Turns deals into display text: the list order, a rule's wording, a pool's contents and the
 * message for a failed request. The functions keep no changing state; wording comes from the
 * Translator passed in, and the names of pool entries from the MenuOptions snapshot. Names that
 * cannot be found show as a dash, and errors not recognised here fall back to state::errorMessage.
 */
#include "offers/data/deal_texts.h"

#include "api/exception.h"
#include "state/authz/gates.h"
#include "state/format/dash_format.h"
#include "state/format/names.h"
#include "state/format/size_names.h"
#include "state/i18n/strings.h"

#include <algorithm>
#include <cmath>

namespace velto::offers {

QList<api::DealRule> sortedDeals(QList<api::DealRule> deals)
{
    // Stable, so deals equal in both sort and name keep the order they arrived in. For example (2,
    // A), (1, B), (1, A) comes out as (1, A), (1, B), (2, A).
    std::stable_sort(deals.begin(), deals.end(),
                     [](const api::DealRule &a, const api::DealRule &b) {
                         if (a.sort != b.sort)
                             return a.sort < b.sort;
                         return state::compareNames(a.name, b.name) < 0;
                     });
    return deals;
}

QString dealRuleText(const state::Translator &t, const state::DashFormat &format,
                     std::optional<double> getPercent, std::optional<double> getQty,
                     const QString &kind, std::optional<state::Piastres> price, double qty)
{
    state::TranslateOptions options;
    if (kind == QLatin1String("n_for_price")) {
        // The amount and its currency stay on one line when the rule wraps.
        options.args["price"]
            = format.fmtMoney(price).replace(QLatin1Char(' '), QChar(0x00A0)).toStdString();
        options.count = qty;
        // A whole quantity goes in as an integer, anything else as a double: 3.0 becomes 3, 2.5
        // stays. The finite and size checks guard the cast, since converting NaN or an
        // out-of-range double is undefined.
        if (std::isfinite(qty) && qty == std::trunc(qty) && std::fabs(qty) < 9.0e15)
            options.args["count"] = static_cast<std::int64_t>(qty);
        else
            options.args["count"] = qty;
        return t(QStringLiteral("deals.rule.nForPrice"), options);
    }
    // Any other kind is worded as buy and get. A missing reward quantity counts as 1 and a missing
    // percentage as 100, so a rule with neither reads as one free.
    const QString get = state::jsNumberString(getQty.value_or(1));
    const double percent = getPercent.value_or(100);
    options.args["buy"] = state::jsNumberString(qty).toStdString();
    options.args["get"] = get.toStdString();
    if (percent >= 100)
        return t(QStringLiteral("deals.rule.buyGetFree"), options);
    options.args["percent"] = state::jsNumberString(percent).toStdString();
    return t(QStringLiteral("deals.rule.buyGetOff"), options);
}

QString poolText(const state::Translator &t, const QList<api::DealPoolEntry> &entries,
                 const MenuOptions &options)
{
    if (entries.isEmpty())
        return QStringLiteral("—");
    QStringList texts;
    for (const api::DealPoolEntry &entry : entries) {
        QString text;
        // The category wins when an entry carries both ids, and an empty category id counts as
        // none. An id the snapshot does not know still leaves a dash, so the entry keeps its place
        // in the text.
        if (entry.categoryId && !entry.categoryId->isEmpty()) {
            state::TranslateOptions named;
            named.args["name"] = options.categoryName(entry.categoryId)
                                     .value_or(QStringLiteral("—"))
                                     .toStdString();
            text = t(QStringLiteral("deals.pool.categoryNamed"), named);
        } else {
            text = options.itemName(entry.menuItemId).value_or(QStringLiteral("—"));
        }
        // The size named as every other list names it ("one_size" in words), not its raw label.
        if (entry.sizeLabel && !entry.sizeLabel->isEmpty())
            text += QStringLiteral(" (") + state::sizeName(t, *entry.sizeLabel) + QLatin1Char(')');
        texts.push_back(text);
    }
    return texts.join(t(QStringLiteral("combos.listSeparator")));
}

QString dealErrorText(const std::exception_ptr &error, const state::Translator &t)
{
    if (const api::ApiException *e = api::apiExceptionOf(error)) {
        const auto &details = e->details();
        // Each step down to the field is checked: if_contains gives null for a missing key, and
        // get_object throws on a value that is not an object.
        const boost::json::value *vars = details ? details->if_contains("vars") : nullptr;
        const boost::json::value *field
            = vars && vars->is_object() ? vars->get_object().if_contains("field") : nullptr;
        if (e->code() == QStringLiteral("DEAL_INVALID") && field && field->is_string()) {
            static const std::pair<const char *, const char *> labels[] = {
                {"name", "deals.fields.name"},
                {"qty", "deals.fields.qty"},
                {"price", "deals.fields.price"},
                {"get_qty", "deals.fields.getQty"},
                {"get_percent", "deals.fields.getPercent"},
                {"max_per_order", "deals.fields.maxPerOrder"},
                {"pool", "deals.fields.pool"},
                {"reward_pool", "deals.fields.rewardPool"},
                {"windows", "deals.fields.windows"},
            };
            const std::string name(field->get_string());
            // Starts as the service's own name, so a field outside the table is still shown:
            // get_qty becomes its translated label, an unlisted name stays as it is.
            QString shown = QString::fromStdString(name);
            for (const auto &[wire, key] : labels) {
                if (name == wire)
                    shown = t(QLatin1String(key));
            }
            state::TranslateOptions options;
            options.args["field"] = shown.toStdString();
            return t(QStringLiteral("errors.codes.DEAL_INVALID"), options);
        }
    }
    return state::errorMessage(error, t);
}

} // namespace velto::offers
