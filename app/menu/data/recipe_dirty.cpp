/*
 * Finds the recipe columns whose label or lines differ from what was saved. For each column
 * dirtyKeys asks sigOf for a signature, which is reused whole, or rebuilt from kept line records,
 * and compares it with the saved one. Entries are kept by column key between calls.
 */
#include "menu/data/recipe_dirty.h"

#include "menu/data/studio_drafts.h"

namespace velto::menu {

const QString &RecipeSigKeeper::sigOf(const GridBlockPtr &block)
{
    // A new entry has a null signature, which keeps an empty column from matching the empty
    // default list; its signature becomes "[]".
    Kept &kept = m_sigs[block->key];
    // Shared storage is the same lines: a list that was changed was detached first.
    if (kept.lines.constData() == block->lines.constData()
        && kept.lines.size() == block->lines.size() && !kept.sig.isNull())
        return kept.sig;
    QStringList records;
    QStringList counted;
    for (qsizetype i = 0; i < block->lines.size(); ++i) {
        const GridLine &line = block->lines[i];
        QString record;
        if (i < kept.lines.size() && kept.lines[i] == line && i < kept.records.size()) {
            record = kept.records[i];
        } else {
            // The one line's signature without its brackets.
            const QString alone = ownRecipeSig({line});
            // "[x]" gives "x", and "[]", from a line that is left out, gives an empty record.
            record = alone.mid(1, alone.size() - 2);
        }
        if (!record.isEmpty())
            counted << record;
        // Empty records are stored too, so that record i stays that of line i.
        records << record;
    }
    kept.lines = block->lines;
    kept.records = std::move(records);
    kept.sig = QLatin1Char('[') + counted.join(QLatin1Char(',')) + QLatin1Char(']');
    ++m_computed;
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
        // The signature comes last, so a renamed or never saved column is reported without working
        // one out.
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
