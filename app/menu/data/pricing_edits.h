// The pricing page's edits as its form holds them: one entry a changed cell (its key, its draft
// and whether the user cleared its override), in the order first changed; the texts typed into
// clean cells; and the targets of every item and add-on the page has shown (so an edit of a
// collapsed item or of another page is still saved) with the pending cells they make. Values
// only.
#pragma once

#include "menu/data/pricing_model.h"

#include "api/client/delivery.h"
#include "api/client/menu_addons.h"
#include "api/client/menu_overrides.h"
#include "state/forms/form_key.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <utility>

namespace velto::menu {

namespace pricingKeys {
// The edited cells, each one entry of the fields below.
inline constexpr state::FormKey<QVariantList> cells{"cells"};
} // namespace pricingKeys

namespace pricingCellKeys {
inline constexpr state::FormKey<QString> cell{"cell"};
inline constexpr state::FormKey<bool> available{"available"};
inline constexpr state::FormKey<QString> price{"price"};
inline constexpr state::FormKey<bool> cleared{"cleared"};
} // namespace pricingCellKeys

// The branch's add-on overrides by add-on id, and each channel's by channel and add-on id; a
// later row of the same add-on wins.
struct AddonOverrideMaps
{
    QHash<QString, api::BranchAddonOverride> branch;
    QMap<QString, QHash<QString, api::ChannelAddonOverride>> channels;
};
[[nodiscard]] AddonOverrideMaps
addonOverrideMaps(const QList<api::BranchAddonOverride> &branch,
                  const QMap<QString, QList<api::ChannelAddonOverride>> &channels);

// The edited cells read from the form's entries, and written back as entries.
class PricingEdits
{
public:
    PricingEdits() = default;
    explicit PricingEdits(const QVariantList &entries);

    // Made once a change: the page compares them on every key.
    [[nodiscard]] const QVariantList &entries() const;
    [[nodiscard]] const QHash<QString, PricingDraft> &drafts() const { return m_drafts; }
    [[nodiscard]] const QSet<QString> &clearedKeys() const { return m_cleared; }
    [[nodiscard]] int count() const { return int(m_order.size()); }
    // The cell's place among the entries; -1 when it has none.
    [[nodiscard]] int indexOf(const QString &key) const { return int(m_order.indexOf(key)); }
    // Whether any cell of the targets is edited.
    [[nodiscard]] bool anyDirty(const QList<PricingTarget> &targets) const;

    void put(const QString &key, const PricingDraft &draft, bool cleared);
    void remove(const QString &key);
    // Drops the edits no pending cell holds (no longer different, or of an unknown target).
    // Whether anything was dropped.
    bool keepOnly(const QList<PendingCell> &pending);

private:
    QStringList m_order;
    QHash<QString, PricingDraft> m_drafts;
    QSet<QString> m_cleared;
    mutable std::optional<QVariantList> m_entries;
};

// The texts typed into cells that hold no edit, and the edit rules over them.
class PricingTyping
{
public:
    // The cell's edit, else its pristine draft with the text last typed into it.
    [[nodiscard]] PricingDraft draftFor(const PricingEdits &edits, const PricingColumn &column,
                                        const PricingTarget &target) const;
    // An edit of one cell: an edit that would store nothing new is dropped, but a text that
    // reads as the stored amount ("12.00", "12." over 12) is kept as typed until what is stored
    // changes.
    void set(PricingEdits &edits, const PricingColumn &column, const PricingTarget &target,
             std::optional<bool> available, std::optional<QString> price);
    // Asks for the column's own override to be removed.
    void clear(PricingEdits &edits, const PricingColumn &column, const PricingTarget &target);
    void forget() { m_typed.clear(); }

private:
    struct TypedText
    {
        PricingDraft over;
        QString text;
    };
    [[nodiscard]] PricingDraft typedOr(const QString &key, const ResolvedCell &cell) const;

    QHash<QString, TypedText> m_typed;
};

// The targets of the items shown expanded and the add-ons shown, and the cells they make.
class PricingTargets
{
public:
    // The first time fixes the item's place in a save.
    void rememberItem(const QString &itemId, const QString &name, QList<PricingTarget> targets);
    [[nodiscard]] const QList<PricingTarget> *itemTargets(const QString &itemId) const;
    void rememberAddon(const api::AddonItem &addon);

    // Items in the order first remembered, then add-ons in the order first seen (each add-on
    // named for the language), every edited cell that differs from what is stored.
    [[nodiscard]] QList<PendingCell> pending(const PricingEdits &edits,
                                             const AddonOverrideMaps &maps,
                                             const QString &language) const;

private:
    QList<std::pair<QString, std::pair<QString, QList<PricingTarget>>>> m_items;
    QList<api::AddonItem> m_addons;
};

} // namespace velto::menu
