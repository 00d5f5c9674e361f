// The pricing page's edits: a draft per changed cell and the cells whose override the user
// cleared, the targets of every item and add-on the page has shown (so an edit of a collapsed
// item or of another page is still saved), the pending cells of a save and what a finished save
// leaves. Values only; the page owns one.
#pragma once

#include "menu/data/pricing_model.h"

#include "api/client/delivery.h"
#include "api/client/menu_addons.h"
#include "api/client/menu_overrides.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <exception>
#include <optional>
#include <utility>

namespace velto::menu {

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

// One pending cell after its request: no error when it was stored or needed no request.
struct PricingCellResult
{
    PendingCell cell;
    std::exception_ptr error;
};

class PricingDrafts
{
public:
    [[nodiscard]] const QHash<QString, PricingDraft> &drafts() const { return m_drafts; }
    [[nodiscard]] const QSet<QString> &clearedKeys() const { return m_cleared; }
    [[nodiscard]] int count() const { return int(m_drafts.size()); }

    // The cell's draft, else its pristine draft with the text last typed into it.
    [[nodiscard]] PricingDraft draftFor(const PricingColumn &column,
                                        const PricingTarget &target) const;
    // An edit of one cell: a draft that would store nothing new is dropped, but a text that
    // reads as the stored amount ("12.00", "12." over 12) is kept as typed until what is stored
    // changes.
    void set(const PricingColumn &column, const PricingTarget &target,
             std::optional<bool> available, std::optional<QString> price);
    // Asks for the column's own override to be removed.
    void clear(const PricingColumn &column, const PricingTarget &target);
    // Whether any cell of the targets has a draft.
    [[nodiscard]] bool anyDirty(const QList<PricingTarget> &targets) const;
    void discard();

    // The targets of an item shown expanded; the first time fixes its place in a save.
    void rememberItem(const QString &itemId, const QString &name, QList<PricingTarget> targets);
    [[nodiscard]] const QList<PricingTarget> *itemTargets(const QString &itemId) const;
    void rememberAddon(const api::AddonItem &addon);

    // Items in the order first remembered, then add-ons in the order first seen (each add-on
    // named for the language), every cell whose draft differs from what is stored.
    [[nodiscard]] QList<PendingCell> pending(const AddonOverrideMaps &maps,
                                             const QString &language) const;
    // Drops the drafts no pending cell holds (no longer different, or of an unknown target) and
    // the cleared marks left without a draft. Whether anything was dropped.
    bool keepOnly(const QList<PendingCell> &pending);
    // After a save: a stored cell whose draft and cleared mark are still what was sent loses
    // both; a draft changed meanwhile, and every failed cell, stays.
    void settle(const QList<PricingCellResult> &results);

private:
    // A clean cell's text as typed, beside the pristine draft it was typed over.
    struct TypedText
    {
        PricingDraft over;
        QString text;
    };
    [[nodiscard]] PricingDraft typedOr(const QString &key, const ResolvedCell &cell) const;

    QHash<QString, PricingDraft> m_drafts;
    QHash<QString, TypedText> m_typed;
    QSet<QString> m_cleared;
    QList<std::pair<QString, std::pair<QString, QList<PricingTarget>>>> m_items;
    QList<api::AddonItem> m_addons;
};

} // namespace velto::menu
