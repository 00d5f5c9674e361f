// The rewards tab's working copy: reward rows with their cost as typed and the earning rows,
// checked row by row against the menu, compared with the service's last answer and turned into
// the bodies the two saves send.
#pragma once

#include "api/client/loyalty.h"
#include "api/client/menu_items_full.h"

#include <QList>
#include <QString>

#include <optional>

namespace velto::settings {

// The dearest reward the service takes.
inline constexpr qint64 kRewardCostLimit = 1000000;

struct RewardRow
{
    QString cost; // as typed, not trimmed
    QString menuItemId;
    QString name;
    bool operator==(const RewardRow &) const = default;
};

struct EarningRow
{
    QString menuItemId;
    QString name;
    bool operator==(const EarningRow &) const = default;
};

// Inactive is a warning; the others stop a save.
enum class RewardProblem { Cost, Duplicate, Unavailable, Inactive };

// A whole cost from 1 to kRewardCostLimit ("25", " 25 ", "25.0", "٢٥"), none for anything else.
[[nodiscard]] std::optional<qint64> rewardCostOf(const QString &text);
// One problem or none per row; no menu (not loaded yet) checks nothing against it.
[[nodiscard]] QList<std::optional<RewardProblem>>
rewardProblems(const QList<RewardRow> &rows, const std::optional<QList<api::MenuOptionItem>> &menu);
[[nodiscard]] bool rewardBlocking(const std::optional<RewardProblem> &problem);
// Order matters; a cost typed as 10.0 equals 10.
[[nodiscard]] bool rewardsChanged(const QList<RewardRow> &rows,
                                  const QList<api::RewardItem> &items);
[[nodiscard]] QList<RewardRow> rewardRowsFrom(const QList<api::RewardItem> &items);
[[nodiscard]] api::PutRewardItems rewardsToWire(const std::optional<QString> &branchId,
                                                const QList<RewardRow> &rows, const QString &mode);
// Order does not matter, nor a second row of one item.
[[nodiscard]] bool earningChanged(const QList<EarningRow> &rows,
                                  const QList<api::EarningItem> &items);
[[nodiscard]] QList<EarningRow> earningRowsFrom(const QList<api::EarningItem> &items);
[[nodiscard]] api::PutEarningItems earningToWire(const std::optional<QString> &branchId,
                                                 const QList<EarningRow> &rows);

} // namespace velto::settings
