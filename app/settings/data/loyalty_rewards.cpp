#include "settings/data/loyalty_rewards.h"

#include "state/format/number_kinds.h"

#include <QHash>
#include <QSet>

#include <cmath>

namespace velto::settings {

namespace {

std::optional<double> lrNumber(const QString &text)
{
    const state::TypedValue<double> value = state::readNumber(text.trimmed(), state::signedRules());
    if (!value.ok() || !std::isfinite(*value.value))
        return std::nullopt;
    return *value.value;
}

} // namespace

std::optional<qint64> rewardCostOf(const QString &text)
{
    const std::optional<double> number = lrNumber(text);
    if (!number || std::floor(*number) != *number || *number < 1
        || *number > double(kRewardCostLimit))
        return std::nullopt;
    return qint64(*number);
}

QList<std::optional<RewardProblem>>
rewardProblems(const QList<RewardRow> &rows, const std::optional<QList<api::MenuOptionItem>> &menu)
{
    QHash<QString, const api::MenuOptionItem *> byId;
    if (menu)
        for (const api::MenuOptionItem &item : *menu)
            byId.insert(item.id, &item);
    QSet<QString> seen;
    QList<std::optional<RewardProblem>> problems;
    problems.reserve(rows.size());
    for (const RewardRow &row : rows) {
        // A row with a bad cost still makes the later rows of its item duplicates.
        const bool repeated = seen.contains(row.menuItemId);
        seen.insert(row.menuItemId);
        std::optional<RewardProblem> problem;
        if (!rewardCostOf(row.cost)) {
            problem = RewardProblem::Cost;
        } else if (repeated) {
            problem = RewardProblem::Duplicate;
        } else if (menu) {
            const api::MenuOptionItem *item = byId.value(row.menuItemId);
            if (!item || item->deletedAt)
                problem = RewardProblem::Unavailable;
            else if (!item->isActive)
                problem = RewardProblem::Inactive;
        }
        problems.push_back(problem);
    }
    return problems;
}

bool rewardBlocking(const std::optional<RewardProblem> &problem)
{
    return problem && *problem != RewardProblem::Inactive;
}

bool rewardsChanged(const QList<RewardRow> &rows, const QList<api::RewardItem> &items)
{
    if (rows.size() != items.size())
        return true;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].menuItemId != items[i].menuItemId)
            return true;
        const std::optional<double> cost = lrNumber(rows[i].cost);
        if (!cost || *cost != double(items[i].costAmount))
            return true;
    }
    return false;
}

QList<RewardRow> rewardRowsFrom(const QList<api::RewardItem> &items)
{
    QList<RewardRow> rows;
    rows.reserve(items.size());
    for (const api::RewardItem &item : items)
        rows.push_back(RewardRow{QString::number(item.costAmount), item.menuItemId, item.name});
    return rows;
}

api::PutRewardItems rewardsToWire(const std::optional<QString> &branchId,
                                  const QList<RewardRow> &rows, const QString &mode)
{
    api::PutRewardItems body;
    body.branchId = branchId;
    for (const RewardRow &row : rows) {
        api::RewardItemInput input;
        input.costAmount = rewardCostOf(row.cost);
        input.costCurrency
            = mode == QLatin1String("visits") ? QStringLiteral("visits") : QStringLiteral("points");
        input.menuItemId = row.menuItemId;
        body.items.push_back(std::move(input));
    }
    return body;
}

bool earningChanged(const QList<EarningRow> &rows, const QList<api::EarningItem> &items)
{
    QSet<QString> typed;
    for (const EarningRow &row : rows)
        typed.insert(row.menuItemId);
    QSet<QString> stored;
    for (const api::EarningItem &item : items)
        stored.insert(item.menuItemId);
    return typed != stored;
}

QList<EarningRow> earningRowsFrom(const QList<api::EarningItem> &items)
{
    QList<EarningRow> rows;
    rows.reserve(items.size());
    for (const api::EarningItem &item : items)
        rows.push_back(EarningRow{item.menuItemId, item.name});
    return rows;
}

api::PutEarningItems earningToWire(const std::optional<QString> &branchId,
                                   const QList<EarningRow> &rows)
{
    api::PutEarningItems body;
    body.branchId = branchId;
    QSet<QString> seen;
    for (const EarningRow &row : rows) {
        if (seen.contains(row.menuItemId))
            continue;
        seen.insert(row.menuItemId);
        body.menuItemIds.push_back(row.menuItemId);
    }
    return body;
}

} // namespace velto::settings
