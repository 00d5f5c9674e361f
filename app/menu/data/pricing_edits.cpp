/*
 * Keeps the pricing page's edits in a shape its form can store, split over three classes.
 * PricingTyping decides whether a change is an edit and writes it to PricingEdits, or else
 * remembers the bare text; PricingTargets matches the edits with the targets shown to give the
 * cells of a save. Within PricingEdits the order, drafts and cleared marks are changed only by put
 * and remove, which also drop the cached entry list.
 */
#include "menu/data/pricing_edits.h"

#include "state/format/menu_text.h"

#include <algorithm>

namespace velto::menu {

AddonOverrideMaps addonOverrideMaps(const QList<api::BranchAddonOverride> &branch,
                                    const QMap<QString, QList<api::ChannelAddonOverride>> &channels)
{
    AddonOverrideMaps maps;
    for (const api::BranchAddonOverride &row : branch)
        maps.branch.insert(row.addonItemId, row);
    // Each known channel gets a map, empty when the input has no rows for it, so a lookup by
    // channel finds one; channels outside the list are passed over.
    for (const QString &channel : pricingChannels()) {
        QHash<QString, api::ChannelAddonOverride> byAddon;
        for (const api::ChannelAddonOverride &row : channels.value(channel))
            byAddon.insert(row.addonItemId, row);
        maps.channels.insert(channel, byAddon);
    }
    return maps;
}

PricingEdits::PricingEdits(const QVariantList &entries)
{
    for (const QVariant &entry : entries) {
        const QVariantMap values = entry.toMap();
        const QString key = values.value(pricingCellKeys::cell.name()).toString();
        // The first entry of a key wins: of two entries for one cell with prices "10" and "12",
        // "10" stays. An entry without a key could not be matched to a cell.
        if (key.isEmpty() || m_drafts.contains(key))
            continue;
        // A missing availability reads as true, a missing price as empty text and a missing mark
        // as not cleared.
        put(key,
            PricingDraft{values.value(pricingCellKeys::available.name(), true).toBool(),
                         values.value(pricingCellKeys::price.name()).toString()},
            values.value(pricingCellKeys::cleared.name()).toBool());
    }
}

// Builds the list on the first call after a change and returns the cached one until then. The
// reference points into that cache, so it must not be held across put or remove.
const QVariantList &PricingEdits::entries() const
{
    if (m_entries)
        return *m_entries;
    QVariantList &out = m_entries.emplace();
    out.reserve(m_order.size());
    for (const QString &key : m_order) {
        // In a const method this lookup returns a copy and inserts nothing; the reference keeps
        // that copy alive for the pass. Each key in m_order has a draft.
        const PricingDraft &draft = m_drafts[key];
        out << QVariantMap{{pricingCellKeys::cell.name(), key},
                           {pricingCellKeys::available.name(), draft.available},
                           {pricingCellKeys::price.name(), draft.price},
                           {pricingCellKeys::cleared.name(), m_cleared.contains(key)}};
    }
    return out;
}

bool PricingEdits::anyDirty(const QList<PricingTarget> &targets) const
{
    for (const PricingTarget &target : targets) {
        for (const PricingColumn &column : pricingColumns()) {
            if (m_drafts.contains(pricingCellKey(column, target.targetId)))
                return true;
        }
    }
    return false;
}

void PricingEdits::put(const QString &key, const PricingDraft &draft, bool cleared)
{
    m_entries.reset();
    // A cell edited again keeps its place, so indexOf gives the same index while other edits are
    // not removed.
    if (!m_drafts.contains(key))
        m_order << key;
    m_drafts.insert(key, draft);
    if (cleared)
        m_cleared.insert(key);
    else
        m_cleared.remove(key);
}

void PricingEdits::remove(const QString &key)
{
    m_entries.reset();
    // Removing one occurrence is enough, as put adds a key to the order only once; an unknown key
    // changes nothing there.
    if (m_drafts.remove(key))
        m_order.removeOne(key);
    m_cleared.remove(key);
}

bool PricingEdits::keepOnly(const QList<PendingCell> &pending)
{
    QSet<QString> keys;
    for (const PendingCell &cell : pending)
        keys.insert(cell.key);
    // Equal counts mean equal keys only if the pending cells were collected from these same edits.
    if (keys.size() == m_drafts.size())
        return false;
    // A copy is walked because remove takes keys out of m_order during the loop. With edits a, b,
    // c and pending a, c, only b goes.
    const QStringList order = m_order;
    for (const QString &key : order) {
        if (!keys.contains(key))
            remove(key);
    }
    return true;
}

PricingDraft PricingTyping::typedOr(const QString &key, const ResolvedCell &cell) const
{
    PricingDraft pristine = pristineDraft(cell);
    // A text typed over an older stored value gives way to the newer one.
    const auto typed = m_typed.constFind(key);
    // Applies while the stored cell is as it was at the time of typing; after that the entry is
    // ignored, though it stays in m_typed until the cell is next edited or forget is called.
    if (typed != m_typed.constEnd() && typed->over == pristine)
        pristine.price = typed->text;
    return pristine;
}

PricingDraft PricingTyping::draftFor(const PricingEdits &edits, const PricingColumn &column,
                                     const PricingTarget &target) const
{
    const QString key = pricingCellKey(column, target.targetId);
    const auto found = edits.drafts().constFind(key);
    return found != edits.drafts().constEnd() ? *found : typedOr(key, target.resolve(column));
}

void PricingTyping::set(PricingEdits &edits, const PricingColumn &column,
                        const PricingTarget &target, std::optional<bool> available,
                        std::optional<QString> price)
{
    const QString key = pricingCellKey(column, target.targetId);
    const ResolvedCell cell = target.resolve(column);
    const auto found = edits.drafts().constFind(key);
    // Copied out of the map here, since put and remove below change that map and found may no
    // longer be used.
    const PricingDraft base = found != edits.drafts().constEnd() ? *found : typedOr(key, cell);
    const PricingDraft next{available.value_or(base.available), price.value_or(base.price)};
    m_typed.remove(key);
    if (isDirtyCell(next, cell)) {
        // Passing false also lifts an earlier clear: typing into a cleared cell makes it an
        // ordinary edit again.
        edits.put(key, next, false);
        return;
    }
    edits.remove(key);
    const PricingDraft pristine = pristineDraft(cell);
    // The edit is gone but the spelling is not: a text equal in amount to the stored price, yet
    // written differently, is shown as typed.
    if (next.price != pristine.price)
        m_typed.insert(key, TypedText{pristine, next.price});
}

void PricingTyping::clear(PricingEdits &edits, const PricingColumn &column,
                          const PricingTarget &target)
{
    const QString key = pricingCellKey(column, target.targetId);
    // Put without the isDirtyCell test that set makes; the mark tells planCell to send no values
    // of the draft.
    edits.put(key, PricingDraft{target.resolve(column).inheritedAvailable, QString()}, true);
    m_typed.remove(key);
}

void PricingTargets::rememberItem(const QString &itemId, const QString &name,
                                  QList<PricingTarget> targets)
{
    for (auto &entry : m_items) {
        if (entry.first == itemId) {
            // New targets take over the old place, so the order of a save does not shift when an
            // item is shown again.
            entry.second = {name, std::move(targets)};
            return;
        }
    }
    m_items.append({itemId, {name, std::move(targets)}});
}

// The result points into m_items and is valid only until the next rememberItem; null for an item
// not yet remembered.
const QList<PricingTarget> *PricingTargets::itemTargets(const QString &itemId) const
{
    for (const auto &entry : m_items) {
        if (entry.first == itemId)
            return &entry.second.second;
    }
    return nullptr;
}

void PricingTargets::rememberAddon(const api::AddonItem &addon)
{
    const auto found = std::find_if(m_addons.begin(), m_addons.end(),
                                    [&](const api::AddonItem &a) { return a.id == addon.id; });
    if (found == m_addons.end())
        m_addons.append(addon);
    else
        *found = addon;
}

QList<PendingCell> PricingTargets::pending(const PricingEdits &edits, const AddonOverrideMaps &maps,
                                           const QString &language) const
{
    QList<PendingCell> out;
    // Item cells carry the name given to rememberItem, and add-on cells below a name translated at
    // the time of the call. Edits whose target was not remembered yield no cell, which is what
    // keepOnly uses to drop them.
    for (const auto &entry : m_items)
        out << collectPending(entry.second.second, entry.second.first, edits.drafts(),
                              edits.clearedKeys());
    for (const api::AddonItem &addon : m_addons) {
        out << collectPending({addonTarget(addon, maps.branch, maps.channels)},
                              state::translatedName(addon.name, addon.nameTranslations, language),
                              edits.drafts(), edits.clearedKeys());
    }
    return out;
}

} // namespace velto::menu
