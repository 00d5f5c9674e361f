// A deal as its dialog holds it, declared once (dealForm): names, kind, counts and price as typed,
// the reward switch, the pool and the reward pool (lists of pool entries), the per-branch switches,
// the active switch and the sale windows. Beside the form: the typed view of one pool entry the
// pool editor works on, the branch switches as states, and the per-branch requests a save sends
// beside the deal itself.
#pragma once

#include "api/client/menu_deals.h"
#include "offers/data/sale_windows.h"
#include "state/forms/form_draft.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include <boost/json/object.hpp>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <utility>

namespace velto::offers {

namespace dealKeys {
inline constexpr state::FormKey<QString> key{"key"};
inline constexpr state::FormKey<QString> target{"target"};
inline constexpr state::FormKey<QString> item{"item"};
inline constexpr state::FormKey<QString> category{"category"};
inline constexpr state::FormKey<QString> size{"size"};
inline constexpr state::FormKey<QString> branch{"branch"};
inline constexpr state::FormKey<QString> branchState{"state"};
inline constexpr state::FormKey<bool> active{"active"};
inline constexpr state::FormKey<QString> name{"name"};
inline constexpr state::FormKey<QString> kind{"kind"};
inline constexpr state::FormKey<QString> qty{"qty"};
inline constexpr state::FormKey<QString> price{"price"};
inline constexpr state::FormKey<QString> get{"get"};
inline constexpr state::FormKey<QString> percent{"percent"};
inline constexpr state::FormKey<QString> max{"max"};
inline constexpr state::FormKey<QVariantList> pool{"pool"};
inline constexpr state::FormKey<QVariantList> reward{"reward"};
inline constexpr state::FormKey<QVariantList> branches{"branches"};
} // namespace dealKeys

enum class PoolTarget { Item, Category };

// A branch line's state: "on", "off", or "inherit" (the branch follows the deal's own switch).
[[nodiscard]] QString branchStateOf(const QList<api::DealBranchOverride> &overrides,
                                    const QString &branchId);
// The record as the branch lines read it: one override a branch, in the branches' order, null
// where the branch follows the deal (an override of a branch not listed has no line).
[[nodiscard]] boost::json::object withBranchLines(boost::json::object record,
                                                  const QStringList &branchIds);
// The lines of these branches: a branch's chosen state where `chosen` has a line of it, else the
// state `overrides` hold.
[[nodiscard]] QVariantList branchLines(const QStringList &branchIds, const QVariant &chosen,
                                       const QList<api::DealBranchOverride> &overrides);

// A typed whole number by the one grammar of typed numbers (Arabic-Indic digits and grouped
// thousands read; "3.0", "1e1", "0x14", a sign or a decimal comma do not); nullopt otherwise.
[[nodiscard]] std::optional<qint64> wholeNumber(const QString &text);

// One entry of the form's "pool" or "reward" list, as the pool editor reads and writes it.
struct PoolEntryDraft
{
    QString key; // names the entry's row; not sent
    PoolTarget target = PoolTarget::Item;
    QString menuItemId;
    QString categoryId;
    QString sizeLabel; // empty: any size

    [[nodiscard]] static PoolEntryDraft empty(PoolTarget target = PoolTarget::Item);
    [[nodiscard]] static PoolEntryDraft fromEntry(const QVariant &entry);
    [[nodiscard]] QVariantMap toEntry() const;
    [[nodiscard]] const QString &targetId() const
    {
        return target == PoolTarget::Category ? categoryId : menuItemId;
    }
    // The entry's member that names its target ("item" or "category"), where its error shows.
    [[nodiscard]] QString targetKey() const;
};

[[nodiscard]] QList<PoolEntryDraft> poolEntriesOf(const QVariant &entries);
[[nodiscard]] QVariantList poolValue(const QList<PoolEntryDraft> &entries);

// The deal's fields; each number is checked by the kind the form holds ("qty", "price", "get",
// "percent", "max"); "use-reward" says whether a buy-and-get deal has its own reward pool, and
// "reward" is checked and sent only while it does (kept while off). "branches" (a line a branch,
// its "state") is not sent with the deal: each changed line is a request of its own
// (branchChanges).
[[nodiscard]] state::FormSpec dealForm();
[[nodiscard]] bool isNForPrice(const state::FormDraft &form);

// The create and update body, from the form's own body (its pools and windows as the entries'
// bodies) and the deal's place in the list: only for a form that validated clean.
[[nodiscard]] api::DealWrite dealWrite(boost::json::object body, qint64 sort);
[[nodiscard]] api::DealWrite dealWrite(const state::FormDraft &form, qint64 sort);

// What the branch lines change of the overrides the service holds, as members of the save's
// body beside the deal's: "set_branch:<id>" with the flag of a branch set on or off,
// "clear_branch:<id>" of one back to following the deal.
[[nodiscard]] boost::json::object branchChanges(const QVariant &lines,
                                                const QList<api::DealBranchOverride> &held);
[[nodiscard]] QString setBranchMember(const QString &branchId);
[[nodiscard]] QString clearBranchMember(const QString &branchId);

} // namespace velto::offers
