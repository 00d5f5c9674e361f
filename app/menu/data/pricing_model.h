// The rules behind the pricing and availability page and its save: which price and availability
// a cell of a menu item size or an add-on shows in a column of the selected branch (catalogue,
// then branch, then channel), cell keys, what an edit holds and when it differs from what is
// stored, the pending edits and the override request each becomes. Pure functions.
#pragma once

#include "api/client/delivery.h"
#include "api/client/menu_addons.h"
#include "api/client/menu_overrides.h"
#include "api/client/menu_studio.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace velto::menu {

struct PricingColumn
{
    std::optional<QString> channel; // none: the in-store column
    friend bool operator==(const PricingColumn &, const PricingColumn &) = default;
};

// "in_mall", "outside", "umbrella", "pickup".
[[nodiscard]] const QStringList &pricingChannels();
// In store, then the four channels.
[[nodiscard]] const QList<PricingColumn> &pricingColumns();

struct PricingOverride
{
    std::optional<bool> isAvailable;
    std::optional<api::Piastres> price;
    friend bool operator==(const PricingOverride &, const PricingOverride &) = default;
};

struct ResolvedCell
{
    api::Piastres price;
    bool priceOverridden = false;
    bool priceFromBranch = false;
    bool available = true;
    bool availabilityOverridden = false;
    bool hasOverride = false;
    bool inheritedAvailable = true;
    // The price the cell would take without one of its own.
    api::Piastres inheritedPrice;
    friend bool operator==(const ResolvedCell &, const ResolvedCell &) = default;
};

struct PricingTarget
{
    QString targetType; // "menu_item_size" or "modifier_option"
    QString targetId;
    api::Piastres catalogPrice;
    api::Piastres basePrice;
    PricingOverride branch;
    QMap<QString, PricingOverride> channels; // every channel of pricingChannels()

    [[nodiscard]] ResolvedCell resolve(const PricingColumn &column) const;
};

struct PricingDraft
{
    bool available = true;
    QString price; // pounds as typed; blank: no price of the column's own
    friend bool operator==(const PricingDraft &, const PricingDraft &) = default;
};

struct PendingCell
{
    QString key;
    PricingColumn column;
    PricingTarget target;
    PricingDraft draft;
    ResolvedCell cell;
    QString label;
    bool cleared = false;
};

struct CellPlan
{
    api::PriceOverrideRequest request;
    bool put = true; // false: remove the stored override
};

// One size as the unit-price rule reads it.
struct UnitPriceRow
{
    std::optional<api::Piastres> branchPrice;
    bool isActive = true;
    QString label;
    std::optional<api::Piastres> price;
};

// The native unit-price rule: the item's JSON text and a size label to a price, or none.
using UnitPriceRule
    = std::function<std::optional<qint64>(const QString &itemJson, const QString &label)>;

[[nodiscard]] QString pricingColId(const PricingColumn &column);
[[nodiscard]] QString pricingCellKey(const PricingColumn &column, const QString &targetId);
[[nodiscard]] QString pricingColKey(const PricingColumn &column);
[[nodiscard]] ResolvedCell resolveCell(const PricingColumn &column, api::Piastres basePrice,
                                       const PricingOverride &branch,
                                       const PricingOverride &channel);
[[nodiscard]] PricingDraft pristineDraft(const ResolvedCell &cell);
// Whether the draft would change what is stored: its availability, or its price text read as an
// amount (blank: no own price; a text that reads as none is always a change).
[[nodiscard]] bool isDirtyCell(const PricingDraft &draft, const ResolvedCell &cell);
[[nodiscard]] QList<PendingCell> collectPending(const QList<PricingTarget> &targets,
                                                const QString &label,
                                                const QHash<QString, PricingDraft> &drafts,
                                                const QSet<QString> &cleared);
// The first pending cell whose price does not read as one.
[[nodiscard]] std::optional<PendingCell> firstInvalidCell(const QList<PendingCell> &cells);
[[nodiscard]] std::optional<CellPlan> planCell(const PendingCell &cell, const QString &branchId);
// The item's sizes as the rule's JSON text, asked once for the label.
[[nodiscard]] std::optional<api::Piastres>
unitPrice(const QList<UnitPriceRow> &rows, const QString &label, const UnitPriceRule &rule);
[[nodiscard]] QList<std::pair<api::SizeOut, PricingTarget>>
sizeTargets(const api::StudioAggregate &item, const QString &branchId, const UnitPriceRule &rule);
[[nodiscard]] PricingTarget
addonTarget(const api::AddonItem &addon, const QHash<QString, api::BranchAddonOverride> &branch,
            const QMap<QString, QHash<QString, api::ChannelAddonOverride>> &channels);

} // namespace velto::menu
