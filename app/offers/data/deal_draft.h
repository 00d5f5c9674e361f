// A deal as its dialog holds it: counts and price as typed, read from and written to the
// service's deal only at the edges; its checks, one text key per faulty field; and the
// per-branch switch requests a save sends beside the deal itself.
#pragma once

#include "api/client/menu_deals.h"
#include "offers/data/sale_windows.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace velto::offers {

enum class PoolTarget { Item, Category };
// Inherit: the branch follows the deal's own switch.
enum class BranchState { Inherit, On, Off };
// Branch id → state, in the order the branches were met.
using BranchStates = QList<std::pair<QString, BranchState>>;

[[nodiscard]] BranchState branchStateOf(const BranchStates &states, const QString &branchId);
// The map with the branch's state replaced (Inherit removes it).
[[nodiscard]] BranchStates withBranchState(BranchStates states, const QString &branchId,
                                           BranchState state);

// A trimmed typed whole number ("3.0", "1e1" and "0x14" count); nullopt otherwise.
[[nodiscard]] std::optional<qint64> wholeNumber(const QString &text);

struct PoolEntryDraft
{
    QString key;
    PoolTarget target = PoolTarget::Item;
    QString menuItemId;
    QString categoryId;
    QString sizeLabel; // empty: any size

    [[nodiscard]] static PoolEntryDraft empty(PoolTarget target = PoolTarget::Item);
    [[nodiscard]] static PoolEntryDraft fromWire(const api::DealPoolEntry &entry);
    [[nodiscard]] api::DealPoolEntry toWire() const;
    [[nodiscard]] const QString &targetId() const
    {
        return target == PoolTarget::Category ? categoryId : menuItemId;
    }
};

struct DealDraft
{
    QString name;
    QString nameAr;
    QString kind = QStringLiteral("n_for_price");
    QString qty = QStringLiteral("2");
    QString price;
    QString getQty = QStringLiteral("1");
    QString getPercent = QStringLiteral("100");
    QString maxPerOrder;
    bool isActive = true;
    QList<PoolEntryDraft> pool;
    bool useRewardPool = false;
    QList<PoolEntryDraft> rewardPool;
    QList<WindowDraft> windows;
    BranchStates branches;

    [[nodiscard]] bool isNForPrice() const { return kind == QLatin1String("n_for_price"); }
    [[nodiscard]] static DealDraft empty();
    [[nodiscard]] static DealDraft fromWire(const api::DealRule &rule);
    // The create and update body; only for a draft that validated clean.
    [[nodiscard]] api::DealWrite toWire(qint64 sort) const;
};

struct DealErrors
{
    std::optional<QString> name, qty, price, getQty, getPercent, maxPerOrder, poolEmpty,
        rewardEmpty;
    QList<std::optional<QString>> pool;
    QList<std::optional<QString>> rewardPool;
    QList<std::optional<WindowErrors>> windows;

    [[nodiscard]] bool isEmpty() const;
};

[[nodiscard]] DealErrors validateDeal(const DealDraft &draft);

// A per-branch request: set the override to the flag, or remove it (nullopt).
using BranchChange = std::pair<QString, std::optional<bool>>;
// Every set first, then every removal, each in the order the branches were met.
[[nodiscard]] QList<BranchChange> branchChanges(const BranchStates &initial,
                                                const BranchStates &current);

} // namespace velto::offers
