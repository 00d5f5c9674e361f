#include "menu/data/recipe_dirty.h"

#include "menu/data/studio_drafts.h"

namespace velto::menu {

const QString &RecipeSigKeeper::sigOf(const GridBlockPtr &block)
{
    Kept &kept = m_sigs[block->key];
    // Shared storage is the same lines: a list that was changed was detached first.
    if (kept.lines.constData() != block->lines.constData()
        || kept.lines.size() != block->lines.size() || kept.sig.isNull()) {
        kept.lines = block->lines;
        kept.sig = ownRecipeSig(block->lines);
        ++m_computed;
    }
    return kept.sig;
}

QStringList RecipeSigKeeper::dirtyKeys(const GridBlocks &blocks,
                                       const QMap<QString, QString> &savedSigs)
{
    QStringList keys;
    for (const GridBlockPtr &block : blocks) {
        if (keys.contains(block->key))
            continue;
        const auto saved = savedSigs.constFind(block->key);
        const SizeBlock &size = sizeOf(block);
        const bool renamed = size.savedLabel && size.label.trimmed() != *size.savedLabel;
        if (renamed || saved == savedSigs.constEnd() || *saved != sigOf(block))
            keys << block->key;
    }
    if (m_sigs.size() > blocks.size()) {
        QSet<QString> shown;
        for (const GridBlockPtr &block : blocks)
            shown.insert(block->key);
        m_sigs.removeIf([&shown](const auto &entry) { return !shown.contains(entry.key()); });
    }
    return keys;
}

} // namespace velto::menu
