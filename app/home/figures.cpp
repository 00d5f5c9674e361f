/*
 * Turns the dashboard's raw figures into what the cards print: ledger items, translated sentences,
 * ratios, bar lengths and the nudge's progress. The functions keep no state; the translator, the
 * formatter and the average-ticket rule come in as arguments. Signal texts start from loosely
 * typed JSON, which numberParam() reduces to a double before it is formatted. Unknown money
 * travels as an empty optional, so it can be told from zero.
 */
#include "home/figures.h"

#include "state/data/session_info.h"

#include <cmath>

namespace velto::home {

namespace json = boost::json;

namespace {

// Accepts a JSON number or its text form, so 58.34 and "58.34" read alike. A missing key, or text
// that does not parse, gives 0; a caller that must tell absent from zero looks at the params
// itself, as the elasticity check does.
double numberParam(const json::object &params, std::string_view key)
{
    const auto *value = params.if_contains(key);
    if (value && value->is_number())
        return value->to_number<double>();
    QString text = QStringLiteral("0");
    if (value)
        text = state::jsonTextForm(*value);
    bool ok = false;
    const double parsed = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(parsed) ? parsed : 0;
}

QString oneDecimal(const state::DashFormat &format, double value)
{
    // Equal minimum and maximum keep one digit after the point: 60 reads 60.0 and 58.34 reads
    // 58.3.
    state::NumberOptions options;
    options.minDp = 1;
    options.maxDp = 1;
    return format.fmtNumber(value, options);
}

state::TranslateOptions withArgs(std::initializer_list<std::pair<const char *, QString>> args)
{
    state::TranslateOptions options;
    for (const auto &[key, value] : args)
        options.args[key] = value.toStdString();
    return options;
}

} // namespace

QColor homeMix(const QColor &a, const QColor &b, double f)
{
    return design::lerpColor(a, b, f);
}

// A failed read empties the values but keeps the items, so the strip holds its shape; loading is
// copied onto the items and leaves their values in place. Tips come last because they may be left
// out.
std::vector<kit::DashLedgerItem> homeKpiItems(const HomeKpis &kpis, bool loading, bool failed,
                                              const state::Translator &t,
                                              const AverageTicketRule &avgTicket)
{
    const auto item = [loading, failed](const char *id, QString label, std::optional<double> value,
                                        kit::DashStatFormat format, const char *icon,
                                        design::DashTone tone = design::DashTone::Neutral) {
        kit::DashLedgerItem out;
        out.id = QString::fromLatin1(id);
        out.label = std::move(label);
        if (!failed)
            out.value = value;
        out.format = format;
        out.icon = QString::fromLatin1(icon);
        out.tone = tone;
        out.loading = loading;
        return out;
    };
    // The strip counts its figures up as doubles; money turns into one only here.
    const auto money = [](std::optional<state::Piastres> amount) -> std::optional<double> {
        return amount ? std::optional(state::moneyMeasure(*amount)) : std::nullopt;
    };
    std::vector<kit::DashLedgerItem> items{
        item("revenue", t(QStringLiteral("dashboard.revenue")), money(kpis.revenue),
             kit::DashStatFormat::Money, "coins"),
        item("orders", t(QStringLiteral("nav.orders")), double(kpis.orders),
             kit::DashStatFormat::Number, "receipt"),
        item("avg", t(QStringLiteral("dashboard.avgTicket")), money(kpis.avgTicket(avgTicket)),
             kit::DashStatFormat::Money, "trending-up"),
        item("voided", t(QStringLiteral("dashboard.voided")), double(kpis.voided),
             kit::DashStatFormat::Number, "ban",
             kpis.voided >= 1 ? design::DashTone::Warning : design::DashTone::Neutral),
    };
    // Known zero tips drop the item. Unknown tips compare unequal to zero, because an empty
    // optional differs from a value, so the item stays with no figure.
    if (kpis.tips != state::Piastres() && !failed)
        items.push_back(item("tips", t(QStringLiteral("dashboard.tips")), money(kpis.tips),
                             kit::DashStatFormat::Money, "hand-coins"));
    return items;
}

// The kind doubles as the last part of the translation key, with separate keys for the caution,
// learned and adaptive variants. A kind with no branch here is returned as it came.
QString signalReason(const state::Translator &t, const state::DashFormat &format,
                     const api::Signal &signal)
{
    const json::object &p = signal.params;
    const QString prefix = QStringLiteral("insights.signals.reason.");
    if (signal.kind == QLatin1String("below_cost"))
        return t(prefix + signal.kind,
                 withArgs({{"margin",
                            format.fmtMoney(state::Piastres::nearest(numberParam(p, "margin")))}}));
    if (signal.kind == QLatin1String("below_target")) {
        QString text
            = t(prefix + signal.kind,
                withArgs({{"marginPct", oneDecimal(format, numberParam(p, "margin_pct"))},
                          {"targetPct", oneDecimal(format, numberParam(p, "target_pct"))}}));
        const double adaptive = numberParam(p, "adaptive_bar");
        if (adaptive > 0)
            text += QLatin1Char(' ')
                    + t(prefix + QStringLiteral("adaptive_note"),
                        withArgs({{"pts", oneDecimal(format, adaptive)}}));
        return text;
    }
    if (signal.kind == QLatin1String("cost_spike")) {
        const auto *ingredient = p.if_contains("ingredient");
        return t(
            prefix + signal.kind,
            withArgs({{"ingredient", ingredient ? state::jsonTextForm(*ingredient) : QString()},
                      {"pct", oneDecimal(format, numberParam(p, "pct"))}}));
    }
    if (signal.kind == QLatin1String("price_candidate")) {
        const auto *caution = p.if_contains("caution");
        // The flag must be a JSON true. The string "true" falls through to the price sentences
        // below, and abs() prints a delta of -1200 as a cost of 1200 piastres.
        if (caution && caution->is_bool() && caution->as_bool())
            return t(prefix + QStringLiteral("price_candidate_caution"),
                     withArgs({{"delta", format.fmtMoney(state::Piastres::nearest(std::abs(
                                             numberParam(p, "last_margin_per_day_delta"))))}}));
        const auto *elasticity = p.if_contains("elasticity");
        const QString price
            = format.fmtMoney(state::Piastres::nearest(numberParam(p, "suggested_price")));
        if (!elasticity || !elasticity->is_number())
            return t(prefix + signal.kind, withArgs({{"price", price}}));
        const double forecast = numberParam(p, "expected_margin_per_day_delta");
        // A forecast below zero is shown as 0: -5 prints as no gain, not as a loss.
        return t(prefix + QStringLiteral("price_candidate_learned"),
                 withArgs({{"price", price},
                           {"forecast", format.fmtMoney(state::Piastres::nearest(
                                            forecast < 0 ? 0.0 : forecast))}}));
    }
    if (signal.kind == QLatin1String("removal_candidate")
        || signal.kind == QLatin1String("recipe_incomplete"))
        return t(prefix + signal.kind);
    return signal.kind;
}

std::optional<double> marginChange(state::Piastres margin, state::Piastres previous)
{
    // As a ratio less one, so two far-apart margins never overflow their difference.
    if (!previous.isPositive())
        return std::nullopt;
    // The dereference counts on the positive divisor checked above. A margin of 1000 against 1250
    // gives 0.8 - 1 = -0.2.
    return *state::moneyRatio(margin, previous) - 1.0;
}

// A null answer counts as empty. No rows but some revenue does not, so the totals can still be
// shown.
bool marginWatchEmpty(const api::MarginWatch *watch)
{
    return !watch
           || (watch->top.isEmpty() && watch->bottom.isEmpty() && watch->totals.revenue.isZero());
}

QString watchRowReason(const state::Translator &t, const state::DashFormat &format,
                       const api::MarginLedgerRow &row)
{
    if (!row.flags.isEmpty())
        return signalReason(t, format, row.flags.first());
    if (row.quantitySold < 1)
        return {};
    state::TranslateOptions options;
    options.count = double(row.quantitySold);
    options.args["count"] = row.quantitySold;
    QString text = t(QStringLiteral("insights.watch.sold"), options);
    // marginPct is in percent and fmtPercent is given a fraction: 58.3 goes in as 0.583.
    if (row.marginPct)
        text += QStringLiteral(" · ") + format.fmtPercent(*row.marginPct / 100.0);
    return text;
}

double branchBarValue(double pct)
{
    // The floor keeps a sliver of the bar: 0.005 is 0.5 of 100 and becomes 2, while 0.5 stays 50.
    return std::max(2.0, pct * 100.0);
}

QString paymentLabel(const state::Translator &t, const QString &method)
{
    const QString key = QStringLiteral("payments.") + method;
    return state::textOr(t, key, method);
}

bool nudgeNeedsStatus(const NudgeFacts &facts)
{
    return facts.orgSelected && facts.canEditSettings && !facts.dismissed;
}

std::optional<std::pair<int, int>> nudgeProgress(const NudgeFacts &facts,
                                                 const api::OnboardingStatus *status)
{
    // The facts are tested again here, so a status passed in for a dismissed nudge still yields
    // nothing.
    if (!nudgeNeedsStatus(facts) || !status || status->steps.isEmpty())
        return std::nullopt;
    int done = 0;
    for (const auto &step : status->steps)
        done += step.done ? 1 : 0;
    // Nine of ten steps give (9, 10); ten of ten hide the nudge.
    if (done >= status->steps.size())
        return std::nullopt;
    return std::make_pair(done, int(status->steps.size()));
}

} // namespace velto::home
