/*
 * Holds the pricing page's unsaved edits per cell, keyed by target and column: a draft, a cleared
 * mark, or a text typed into an otherwise clean cell. Edits come in through set and clear, and the
 * page reads them back through draftFor. A save takes the cells from pending and hands their
 * results to settle. A key with a draft has no typed text, and a cleared mark goes with a draft;
 * the methods below change the containers together to keep it so.
 */
#include "menu/data/pricing_drafts.h"

#include "state/format/menu_text.h"

#include <algorithm>

namespace velto::menu {

AddonOverrideMaps addonOverrideMaps(const QList<api::BranchAddonOverride> &branch,
                                    const QMap<QString, QList<api::ChannelAddonOverride>> &channels)
{
    AddonOverrideMaps maps;
    for (const api::BranchAddonOverride &row : branch)
        maps.branch.insert(row.addonItemId, row);
    // Goes by the known channels, not by the keys of the input: a channel without rows gets an
    // empty map, and rows of any other channel are left out.
    for (const QString &channel : pricingChannels()) {
        QHash<QString, api::ChannelAddonOverride> byAddon;
        for (const api::ChannelAddonOverride &row : channels.value(channel))
            byAddon.insert(row.addonItemId, row);
        maps.channels.insert(channel, byAddon);
    }
    return maps;
}

PricingDraft PricingDrafts::typedOr(const QString &key, const ResolvedCell &cell) const
{
    PricingDraft pristine = pristineDraft(cell);
    // A text typed over an older stored value gives way to the newer one.
    const auto typed = m_typed.constFind(key);
    // The typed text counts only while the stored cell still gives the draft it was typed over.
    // With "12.00" typed over 12, a stored change to 15 makes the two differ, and the cell shows
    // 15.
    if (typed != m_typed.constEnd() && typed->over == pristine)
        pristine.price = typed->text;
    return pristine;
}

PricingDraft PricingDrafts::draftFor(const PricingColumn &column, const PricingTarget &target) const
{
    const QString key = pricingCellKey(column, target.targetId);
    const auto found = m_drafts.constFind(key);
    return found != m_drafts.constEnd() ? *found : typedOr(key, target.resolve(column));
}

void PricingDrafts::set(const PricingColumn &column, const PricingTarget &target,
                        std::optional<bool> available, std::optional<QString> price)
{
    const QString key = pricingCellKey(column, target.targetId);
    const ResolvedCell cell = target.resolve(column);
    const auto found = m_drafts.constFind(key);
    const PricingDraft base = found != m_drafts.constEnd() ? *found : typedOr(key, cell);
    // An argument left out keeps the cell's present value, so switching availability does not lose
    // a price text already typed.
    const PricingDraft next{available.value_or(base.available), price.value_or(base.price)};
    m_cleared.remove(key);
    m_typed.remove(key);
    if (isDirtyCell(next, cell)) {
        m_drafts.insert(key, next);
        return;
    }
    m_drafts.remove(key);
    const PricingDraft pristine = pristineDraft(cell);
    // Only a text that changes nothing in the store gets here, such as spaces over an inherited
    // price. It is kept so the field does not rewrite itself under the user; the exact pristine
    // text needs no entry.
    if (next.price != pristine.price)
        m_typed.insert(key, TypedText{pristine, next.price});
}

void PricingDrafts::clear(const PricingColumn &column, const PricingTarget &target)
{
    const QString key = pricingCellKey(column, target.targetId);
    // The empty price text stands for "no price of its own", and availability falls back to the
    // inherited one. The mark in m_cleared is still needed, because the same draft could also come
    // from ordinary edits.
    m_drafts.insert(key, PricingDraft{target.resolve(column).inheritedAvailable, QString()});
    m_typed.remove(key);
    m_cleared.insert(key);
}

bool PricingDrafts::anyDirty(const QList<PricingTarget> &targets) const
{
    for (const PricingTarget &target : targets) {
        for (const PricingColumn &column : pricingColumns()) {
            // Looks for the key alone and does not compare with the stored value, so a draft the
            // store has caught up with counts until keepOnly or settle drops it.
            if (m_drafts.contains(pricingCellKey(column, target.targetId)))
                return true;
        }
    }
    return false;
}

void PricingDrafts::discard()
{
    m_drafts.clear();
    m_typed.clear();
    m_cleared.clear();
}

void PricingDrafts::rememberItem(const QString &itemId, const QString &name,
                                 QList<PricingTarget> targets)
{
    for (auto &entry : m_items) {
        if (entry.first == itemId) {
            // Replacing in place keeps the item's position, while later comparisons use the newest
            // stored values.
            entry.second = {name, std::move(targets)};
            return;
        }
    }
    m_items.append({itemId, {name, std::move(targets)}});
}

// The pointer leads into m_items, so it must not be kept across a call to rememberItem; null means
// the item was not remembered.
const QList<PricingTarget> *PricingDrafts::itemTargets(const QString &itemId) const
{
    for (const auto &entry : m_items) {
        if (entry.first == itemId)
            return &entry.second.second;
    }
    return nullptr;
}

void PricingDrafts::rememberAddon(const api::AddonItem &addon)
{
    const auto found = std::find_if(m_addons.begin(), m_addons.end(),
                                    [&](const api::AddonItem &a) { return a.id == addon.id; });
    if (found == m_addons.end())
        m_addons.append(addon);
    else
        *found = addon;
}

QList<PendingCell> PricingDrafts::pending(const AddonOverrideMaps &maps,
                                          const QString &language) const
{
    QList<PendingCell> out;
    for (const auto &entry : m_items)
        out << collectPending(entry.second.second, entry.second.first, m_drafts, m_cleared);
    for (const api::AddonItem &addon : m_addons) {
        // An add-on's target is built anew from the maps of this call, whereas an item's targets
        // are those last remembered, so items must be remembered again when their stored values
        // change.
        out << collectPending({addonTarget(addon, maps.branch, maps.channels)},
                              state::translatedName(addon.name, addon.nameTranslations, language),
                              m_drafts, m_cleared);
    }
    return out;
}

bool PricingDrafts::keepOnly(const QList<PendingCell> &pending)
{
    QSet<QString> keys;
    for (const PendingCell &cell : pending)
        keys.insert(cell.key);
    // Comparing sizes is enough because pending yields only keys that have a draft; the list must
    // therefore come from the present drafts.
    if (keys.size() == m_drafts.size())
        return false;
    for (auto it = m_drafts.begin(); it != m_drafts.end();) {
        if (keys.contains(it.key()))
            ++it;
        else
            it = m_drafts.erase(it);
    }
    // Runs after the drafts are pruned, since a mark stays only if its draft did.
    for (auto it = m_cleared.begin(); it != m_cleared.end();) {
        if (m_drafts.contains(*it))
            ++it;
        else
            it = m_cleared.erase(it);
    }
    return true;
}

void PricingDrafts::settle(const QList<PricingCellResult> &results)
{
    for (const PricingCellResult &result : results) {
        if (result.error)
            continue;
        const QString &key = result.cell.key;
        const auto now = m_drafts.constFind(key);
        // Guards edits made while the save ran: if "12" was sent and the cell now holds "13", the
        // draft differs and stays for the next save. The mark is compared too, as a clear and an
        // edit may share the same draft.
        if (now == m_drafts.constEnd() || !(*now == result.cell.draft)
            || m_cleared.contains(key) != result.cell.cleared)
            continue;
        m_drafts.remove(key);
        m_cleared.remove(key);
    }
}

} // namespace velto::menu
