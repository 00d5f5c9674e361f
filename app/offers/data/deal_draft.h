// A deal as its dialog holds it: the general fields declared once (dealForm: names, kind, counts
// and price as typed, the reward switch, the active switch and the sale windows), and the pools
// and branch switches that are the deal's own, read from and written to the service's deal only at
// the edges; the checks of those lists, one text key per faulty entry; and the per-branch switch
// requests a save sends beside the deal itself.
#pragma once

#include "api/client/menu_deals.h"
#include "offers/data/sale_windows.h"
#include "state/forms/form_draft.h"
#include "state/forms/form_spec.h"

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

// The deal's general fields; each number is checked by the kind the form holds ("qty", "price",
// "get", "percent", "max"), and "use-reward" says whether a buy-and-get deal has its own reward
// pool.
[[nodiscard]] state::FormSpec dealForm();
[[nodiscard]] bool isNForPrice(const state::FormDraft &general);

struct DealDraft
{
    QList<PoolEntryDraft> pool;
    QList<PoolEntryDraft> rewardPool; // kept while the reward switch is off, sent only while on
    BranchStates branches;

    [[nodiscard]] static DealDraft empty();
    [[nodiscard]] static DealDraft fromWire(const api::DealRule &rule);
    // The create and update body: the form's general fields with these lists; only for a draft
    // that validated clean.
    [[nodiscard]] api::DealWrite toWire(const state::FormDraft &general, qint64 sort) const;
    // Compact JSON of every list as held, row keys left out: two reads of one deal agree.
    [[nodiscard]] QString fingerprint() const;
};

struct DealErrors
{
    std::optional<QString> poolEmpty, rewardEmpty;
    QList<std::optional<QString>> pool;
    QList<std::optional<QString>> rewardPool;

    [[nodiscard]] bool isEmpty() const;
};

[[nodiscard]] DealErrors validateDeal(const DealDraft &draft, const state::FormDraft &general);

// A per-branch request: set the override to the flag, or remove it (nullopt).
using BranchChange = std::pair<QString, std::optional<bool>>;
// Every set first, then every removal, each in the order the branches were met.
[[nodiscard]] QList<BranchChange> branchChanges(const BranchStates &initial,
                                                const BranchStates &current);

} // namespace velto::offers
