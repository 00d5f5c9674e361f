// The rewards tab's working copy: reward rows with their cost as typed and the earning rows,
// checked row by row against the menu, compared with the service's last answer and turned into
// the bodies the two saves send.
#pragma once

#include "api/client/loyalty.h"
#include "api/client/menu_items_full.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include <QList>
#include <QString>

#include <memory>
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

// The tab's one declared form over both lists, a field each whose value is the rows
// (`rewardRowsOf`, `earningRowsOf`), read from a record holding the reward catalogue's "items"
// and the earning list's "earning_items". The body holds the branch id and each list that
// changed, or that is to be saved as the branch's own, as its save sends it ("items",
// "menu_item_ids").
struct RewardFormScope
{
    std::optional<QString> branchId; // none: the organisation's lists
    QString mode = QStringLiteral("points");
    // Set for one press: the list shown goes as the branch's own, edited or not.
    bool ownRewards = false;
    bool ownEarning = false;
};
namespace rewardKeys {
inline constexpr state::FormKey<QVariantList> items{"items"};
inline constexpr state::FormKey<QVariantList> earning{"earning_items"};
} // namespace rewardKeys
// One line of either list: the menu item, its name as the service gave it, and a reward's cost
// as typed.
namespace rewardLineKeys {
inline constexpr state::FormKey<QString> item{"menu_item_id"};
inline constexpr state::FormKey<QString> name{"name"};
inline constexpr state::FormKey<QString> cost{"cost"};
} // namespace rewardLineKeys
[[nodiscard]] state::FormSpec rewardsTabForm(std::shared_ptr<const RewardFormScope> scope);
[[nodiscard]] QList<RewardRow> rewardRowsOf(const QVariant &value);
[[nodiscard]] QVariant rewardRowsValue(const QList<RewardRow> &rows);
[[nodiscard]] QList<EarningRow> earningRowsOf(const QVariant &value);
[[nodiscard]] QVariant earningRowsValue(const QList<EarningRow> &rows);
// The menu items the picker offers: active, not deleted, not excluded, in menu order.
[[nodiscard]] QList<api::MenuOptionItem> pickableItems(const QList<api::MenuOptionItem> &menu,
                                                       const QStringList &excluded);
// The picked item when a row may be added for it: none when it is not on the menu, is switched
// off or deleted, or already has a row.
[[nodiscard]] std::optional<api::MenuOptionItem> addableItem(const QList<api::MenuOptionItem> &menu,
                                                             const QStringList &taken,
                                                             const QString &itemId);
} // namespace velto::settings
