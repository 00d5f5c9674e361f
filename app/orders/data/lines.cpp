/*
 * Turns order records into what the screens show: rows, deductions, rewards, totals and short
 * texts. The functions keep no state between calls, and most stand alone; discountAttribution()
 * builds on discountKindLabel() and bpsLabel(). Missing optional values are settled here, mostly
 * by treating empty text as absent and amounts below zero as zero. Some results are pointers into
 * the caller's data, which must then stay alive and unchanged while they are used.
 */
#include "orders/data/lines.h"

#include <boost/json.hpp>

#include <cmath>
#include <set>

namespace velto::orders {

namespace {

// A missing, zero or negative amount comes out as zero.
state::Piastres nonNegative(const std::optional<state::Piastres> &value)
{
    return value && value->isPositive() ? *value : state::Piastres();
}

bool present(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

state::Piastres withAddons(const api::OrderItemFull &line)
{
    state::Piastres total = line.lineTotal;
    for (const auto &addon : line.addons)
        total += addon.lineTotal;
    return total;
}

} // namespace

// The pointer leads into byLine, so it holds until that vector changes. It is nullptr for a line
// without a reward.
const RewardLine *OrderRewards::forLine(const QString &lineId) const
{
    for (const auto &[id, reward] : byLine) {
        if (id == lineId)
            return &reward;
    }
    return nullptr;
}

// Puts the picks of a combo right after it, wherever they stood in the order. Combo A, a coffee,
// then a part of A becomes A, the part, the coffee.
std::vector<OrderRow> orderRows(const QList<api::OrderItemFull> &lines)
{
    // The combos are gathered first, so a part that comes before its combo in the list still finds
    // it.
    std::set<QString> combos;
    for (const auto &line : lines) {
        if (line.lineKind == QStringLiteral("combo"))
            combos.insert(line.id);
    }
    std::map<QString, std::vector<const api::OrderItemFull *>> picks;
    // Lines are told apart by address, which works because the list is not changed while the rows
    // are built.
    std::set<const api::OrderItemFull *> grouped;
    for (const auto &line : lines) {
        if (line.lineKind == QStringLiteral("combo_part") && present(line.comboLineId)
            && combos.count(*line.comboLineId)) {
            picks[*line.comboLineId].push_back(&line);
            grouped.insert(&line);
        }
    }
    std::vector<OrderRow> rows;
    rows.reserve(std::size_t(lines.size()));
    for (const auto &line : lines) {
        if (line.lineKind == QStringLiteral("combo")) {
            // A combo with no picks gets an empty list here, and so a total of zero.
            const auto &ownPicks = picks[line.id];
            state::Piastres total;
            for (const auto *pick : ownPicks)
                total += withAddons(*pick);
            rows.emplace_back(ComboRow{line, total});
            for (const auto *pick : ownPicks)
                rows.emplace_back(LineRow{*pick, true});
        } else if (!grouped.count(&line)) {
            rows.emplace_back(LineRow{line, false});
        }
    }
    return rows;
}

std::vector<Deduction> deductionsOf(const api::OrderItemFull &line)
{
    std::vector<Deduction> result;
    if (!line.deductionsSnapshot.deductions)
        return result;
    result.reserve(std::size_t(line.deductionsSnapshot.deductions->size()));
    // Name, quantity and unit fall back to empty or 0, while the other fields stay optional so
    // that unknown remains distinct from empty.
    for (const api::StockDeduction &taken : *line.deductionsSnapshot.deductions) {
        Deduction deduction;
        deduction.ingredientName = taken.ingredientName.value_or(QString());
        deduction.quantity = taken.quantity.value_or(0.0);
        deduction.unit = taken.unit.value_or(QString());
        deduction.source = taken.source;
        deduction.category = taken.category;
        deduction.orgIngredientId = taken.orgIngredientId;
        deduction.cost = taken.cost;
        result.push_back(std::move(deduction));
    }
    return result;
}

QString orderPlainRef(std::int64_t orderNumber, const std::optional<QString> &orderRef)
{
    if (orderRef)
        return *orderRef;
    return QStringLiteral("#") + QString::number(orderNumber);
}

// Either sign is enough: a line with a staff drink id counts even when its comp amount is zero or
// missing.
bool isStaffDrinkLine(const api::OrderItemFull &line)
{
    return line.staffCompMinor.value_or(api::Piastres()).isPositive() || present(line.staffDrinkId);
}

std::optional<StaffDrinkLine> staffDrinkLine(state::CatalogPort &rules,
                                             const api::OrderItemFull &line)
{
    if (!isStaffDrinkLine(line))
        return std::nullopt;
    return state::staffLineMoney(rules, line);
}

// Gives the first deal that names the line, as a pointer into deals, or nullptr when none does.
const api::OrderDeal *dealOfLine(const QList<api::OrderDeal> &deals, const QString &lineId)
{
    for (const auto &deal : deals) {
        for (const auto &line : deal.lines) {
            if (line.orderItemId == lineId)
                return &deal;
        }
    }
    return nullptr;
}

state::Piastres orderDealsTotal(const QList<api::OrderDeal> &deals)
{
    state::Piastres total;
    for (const auto &deal : deals)
        total += deal.discount.isPositive() ? deal.discount : state::Piastres();
    return total;
}

OrderRewards orderRewards(const api::OrderFull &order)
{
    OrderRewards rewards;
    for (const auto &line : order.items) {
        const state::Piastres covered = nonNegative(line.rewardCovered);
        // A line flagged as a reward is listed even if it covered nothing, and a covered amount is
        // enough without the flag.
        if (line.isReward.value_or(false) || covered.isPositive()) {
            RewardLine reward{line.rewardUnits, covered};
            bool replaced = false;
            // A repeated line id replaces its earlier entry, whose amount is taken off first, so
            // the total stays the sum of byLine. With 300 and then 500 for one id, the total goes
            // 300, 0, 500.
            for (auto &[id, existing] : rewards.byLine) {
                if (id == line.id) {
                    rewards.covered -= existing.covered;
                    existing = reward;
                    replaced = true;
                }
            }
            if (!replaced)
                rewards.byLine.emplace_back(line.id, reward);
            rewards.covered += covered;
        }
    }
    const auto nonEmpty
        = [](const std::optional<QString> &text) { return present(text) ? text : std::nullopt; };
    rewards.memberId = nonEmpty(order.loyaltyCustomerId);
    rewards.memberName = nonEmpty(order.loyaltyMemberName);
    rewards.refused = nonEmpty(order.loyaltyRedemptionRefused);
    return rewards;
}

QString discountKindLabel(const state::Translator &t, const QString &kind)
{
    if (kind == QStringLiteral("preset"))
        return t(QStringLiteral("discounts.kind.preset"));
    if (kind == QStringLiteral("manual_amount"))
        return t(QStringLiteral("discounts.kind.manualAmount"));
    if (kind == QStringLiteral("manual_percent"))
        return t(QStringLiteral("discounts.kind.manualPercent"));
    // A kind not known here is shown as unattributed and not as its raw code.
    return t(QStringLiteral("discounts.kind.unattributed"));
}

// Joins the parts that are there, in a fixed order: kind, percentage, who applied it, who approved
// it. Without a kind there is no text at all, even if names are present.
std::optional<QString> discountAttribution(const state::Translator &t, const api::OrderFull &order)
{
    if (!present(order.discountKind))
        return std::nullopt;
    QStringList parts{discountKindLabel(t, *order.discountKind)};
    if (auto label = bpsLabel(order.discountPercentBps))
        parts.append(*label);
    const auto named = [&](const char *key, const std::optional<QString> &name) {
        if (present(name)) {
            state::TranslateOptions options;
            options.args["name"] = name->toStdString();
            parts.append(t(QString::fromLatin1(key), options));
        }
    };
    named("discounts.appliedBy", order.discountAppliedByName);
    named("discounts.approvedBy", order.discountApprovedByName);
    return parts.join(QStringLiteral(" · "));
}

// Writes hundredths of a percent as a percentage: 1000 gives 10%, 1250 gives 12.5% and 1205 gives
// 12.05%.
std::optional<QString> bpsLabel(std::optional<std::int64_t> bps)
{
    if (!bps)
        return std::nullopt;
    if (*bps % 100 == 0)
        return QString::number(*bps / 100) + QStringLiteral("%");
    // Two decimals from the integer itself, so no binary rounding creeps in.
    const bool negative = *bps < 0;
    // The sign is kept apart because -50 / 100 is 0 and would lose it; this way -50 gives -0.5%.
    // Subtracting as unsigned also copes with the lowest 64-bit value, whose negation would
    // overflow.
    const std::uint64_t magnitude
        = negative ? std::uint64_t(0) - std::uint64_t(*bps) : std::uint64_t(*bps);
    QString text = QString::number(magnitude / 100) + QStringLiteral(".")
                   + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    // One zero at most can be dropped, since whole percentages have already returned above.
    if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return (negative ? QStringLiteral("-") : QString()) + text + QStringLiteral("%");
}

QString paymentText(const state::Translator &t, const state::DashFormat &format,
                    const QString &paymentMethod, const QList<api::PaymentLeg> &legs,
                    const QString &separator)
{
    // With no leg or a single one the method alone is named, without an amount. A method that has
    // no translation shows its raw name.
    if (legs.size() < 2)
        return state::textOr(t, QStringLiteral("payments.") + paymentMethod, paymentMethod);
    QStringList parts;
    for (const auto &leg : legs)
        parts.append(state::textOr(t, QStringLiteral("payments.") + leg.method, leg.method)
                     + QLatin1Char(' ') + format.fmtMoney(leg.amount));
    return parts.join(separator);
}

} // namespace velto::orders
