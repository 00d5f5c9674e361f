/*
 * Models a recipe grid whose columns are sizes and whose rows are ingredients, with quantities
 * kept as the text typed. Edits never alter a block in place: they return a new list that shares
 * the untouched blocks and replaces the others through withLines. Lines carry a source, and the
 * edits here change those marked Own, leaving base, rule and linked lines as they are. For saving,
 * gridLineRefusal looks for quantities to refuse, ownPayload extracts the numbers, and
 * changedSizeKeys compares signatures to find the sizes that differ from what was saved.
 */
#include "menu/data/grid_model.h"

#include "state/format/number_kinds.h"

#include <algorithm>
#include <cmath>

namespace velto::menu {

namespace {

// Blocks with another key are passed on as the same shared pointers. A key that matches no block
// gives back an equal list, so editing an unknown column changes nothing.
template<typename Map> GridBlocks mapColumn(const GridBlocks &blocks, const QString &key, Map map)
{
    GridBlocks out;
    out.reserve(blocks.size());
    for (const GridBlockPtr &block : blocks)
        out << (block->key == key ? map(*block) : block);
    return out;
}

std::optional<double> numericQty(const QString &qty)
{
    // The grammar every number field reads, sign kept as the grid always kept it.
    return state::readNumber(qty).value;
}

// Text that gives no number is returned as it stands, so scaling never wipes what the user typed.
QString scaled(const QString &qty, double factor, const state::ScaleQty &scaleQty)
{
    const std::optional<double> value = numericQty(qty);
    return value ? state::jsNumberText(scaleQty(factor, *value)) : qty;
}

// Own and linked lines share group 0, so they stay mixed in the order they were found, ahead of
// base lines and then rule lines.
int sourceGroup(LineSource source)
{
    switch (source) {
    case LineSource::Base:
        return 1;
    case LineSource::Rule:
        return 2;
    case LineSource::Own:
    case LineSource::Linked:
        break;
    }
    return 0;
}

} // namespace

QString lineSourceName(LineSource source)
{
    switch (source) {
    case LineSource::Base:
        return QStringLiteral("base");
    case LineSource::Rule:
        return QStringLiteral("rule");
    case LineSource::Linked:
        return QStringLiteral("linked");
    case LineSource::Own:
        break;
    }
    return QStringLiteral("own");
}

QString GridLine::text() const
{
    return QStringLiteral("GridLine(%1, \"%2\" %3, %4)")
        .arg(ingredientId, qty, unit, lineSourceName(source));
}

// Blocks are shared as const between grid lists, so a change of lines makes a new block with the
// same key, id, label and base.
GridBlockPtr GridBlock::withLines(QList<GridLine> newLines) const
{
    return std::make_shared<const GridBlock>(key, id, label, baseId, std::move(newLines));
}

// One row per source and ingredient: an ingredient that is both an own and a base line gets two
// rows. Own milk of "10" in S and "15" in M gives one row with two cells. If a block repeats an
// ingredient under one source, the later quantity wins and its size key is listed twice.
QList<GridRow> buildGridRows(const GridBlocks &blocks)
{
    QList<GridRow> rows;
    QMap<QString, qsizetype> index;
    for (const GridBlockPtr &block : blocks) {
        for (const GridLine &line : block->lines) {
            if (line.ingredientId.isEmpty())
                continue;
            const QString key = lineSourceName(line.source) + QLatin1Char(':') + line.ingredientId;
            auto found = index.constFind(key);
            if (found == index.constEnd()) {
                // The index stores positions, not pointers, because appending to rows may move
                // them. Those positions hold only until the sort, which therefore comes last.
                found = index.insert(key, rows.size());
                rows << GridRow{key, line.ingredientId, line.source, line.unit, {}, {}};
            }
            GridRow &row = rows[*found];
            row.cells.insert(block->key, line.qty);
            row.sizeKeys << block->key;
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const GridRow &a, const GridRow &b) {
        return sourceGroup(a.source) < sourceGroup(b.source);
    });
    return rows;
}

// A size that already has the ingredient as an own line keeps its block and quantity. The others
// get a line with an empty quantity, so the row appears in every size.
GridBlocks addRow(const GridBlocks &blocks, const QString &ingredientId, const QString &unit)
{
    GridBlocks out;
    for (const GridBlockPtr &block : blocks) {
        const bool present
            = std::any_of(block->lines.begin(), block->lines.end(), [&](const GridLine &line) {
                  return line.source == LineSource::Own && line.ingredientId == ingredientId;
              });
        if (present) {
            out << block;
            continue;
        }
        QList<GridLine> lines = block->lines;
        lines << GridLine{ingredientId, QString(), unit, LineSource::Own};
        out << block->withLines(std::move(lines));
    }
    return out;
}

GridBlocks removeRow(const GridBlocks &blocks, const QString &ingredientId)
{
    GridBlocks out;
    for (const GridBlockPtr &block : blocks) {
        QList<GridLine> lines;
        for (const GridLine &line : block->lines) {
            if (!(line.source == LineSource::Own && line.ingredientId == ingredientId))
                lines << line;
        }
        out << block->withLines(std::move(lines));
    }
    return out;
}

// The unit is used only when the size has no own line for the ingredient yet; an existing line
// keeps its unit and changes its quantity.
GridBlocks setCell(const GridBlocks &blocks, const QString &key, const QString &ingredientId,
                   const QString &qty, const QString &unit)
{
    return mapColumn(blocks, key, [&](const GridBlock &block) {
        QList<GridLine> lines = block.lines;
        const auto own = std::find_if(lines.begin(), lines.end(), [&](const GridLine &line) {
            return line.source == LineSource::Own && line.ingredientId == ingredientId;
        });
        if (own == lines.end())
            lines << GridLine{ingredientId, qty, unit, LineSource::Own};
        else
            own->qty = qty;
        return block.withLines(std::move(lines));
    });
}

// The target's own lines are replaced, not merged. Say S has own milk "10" and base sugar, and M
// has own cocoa "7" and rule syrup: copying S to M with factor 2 leaves M with milk at scaleQty(2,
// 10), then its syrup. The cocoa goes, and the sugar is not copied.
GridBlocks copyColumn(const GridBlocks &blocks, const QString &fromKey, const QString &toKey,
                      double factor, const state::ScaleQty &scaleQty)
{
    const auto from = std::find_if(blocks.begin(), blocks.end(), [&](const GridBlockPtr &block) {
        return block->key == fromKey;
    });
    // With no such source, or a column copied onto itself, there is nothing to bring over, so the
    // target's own lines are just scaled. A factor of 1 returns the grid untouched.
    if (from == blocks.end() || fromKey == toKey) {
        if (factor != 1)
            return scaleColumn(blocks, toKey, factor, scaleQty);
        return blocks;
    }
    QList<GridLine> copied;
    for (const GridLine &line : (*from)->lines) {
        if (line.source == LineSource::Own)
            copied << GridLine{line.ingredientId, scaled(line.qty, factor, scaleQty), line.unit,
                               LineSource::Own};
    }
    return mapColumn(blocks, toKey, [&](const GridBlock &block) {
        QList<GridLine> lines = copied;
        for (const GridLine &line : block.lines) {
            if (line.source != LineSource::Own)
                lines << line;
        }
        return block.withLines(std::move(lines));
    });
}

GridBlocks scaleColumn(const GridBlocks &blocks, const QString &key, double factor,
                       const state::ScaleQty &scaleQty)
{
    return mapColumn(blocks, key, [&](const GridBlock &block) {
        QList<GridLine> lines = block.lines;
        for (GridLine &line : lines) {
            if (line.source == LineSource::Own)
                line.qty = scaled(line.qty, factor, scaleQty);
        }
        return block.withLines(std::move(lines));
    });
}

// The first pass refuses a filled own cell that does not read as a quantity, and skips blank ones,
// since an ingredient may be left out of some sizes. The first refusal found is returned, with the
// ingredient and size it belongs to.
std::optional<GridCellRefusal> gridLineRefusal(const GridBlocks &blocks)
{
    for (const GridBlockPtr &block : blocks) {
        for (const GridLine &line : block->lines) {
            if (line.source != LineSource::Own || line.ingredientId.isEmpty()
                || line.qty.trimmed().isEmpty())
                continue;
            const state::NumberRefusal refusal = state::readQuantity(line.qty).refusal;
            if (refusal != state::NumberRefusal::None)
                return GridCellRefusal{line.ingredientId, block->key, refusal};
        }
    }
    // The second pass refuses an own row that is blank in every size: "10" in S and blank in M
    // passes, blank in both is refused at the row's first size.
    for (const GridRow &row : buildGridRows(blocks)) {
        if (row.source != LineSource::Own || row.sizeKeys.isEmpty())
            continue;
        const bool blank = std::all_of(row.cells.begin(), row.cells.end(),
                                       [](const QString &qty) { return qty.trimmed().isEmpty(); });
        if (blank)
            return GridCellRefusal{row.ingredientId, row.sizeKeys.first(),
                                   state::NumberRefusal::Blank};
    }
    return std::nullopt;
}

// Lines without a readable number are dropped silently, so gridLineRefusal is what reports them to
// the user.
QList<PayloadLine> ownPayload(const QList<GridLine> &lines)
{
    QList<PayloadLine> out;
    for (const GridLine &line : lines) {
        if (line.source != LineSource::Own || line.ingredientId.isEmpty())
            continue;
        if (const std::optional<double> value = numericQty(line.qty))
            out << PayloadLine{line.ingredientId, *value, line.unit};
    }
    return out;
}

// Built from the payload, so a line that would not be saved does not alter it, nor does a
// different spelling of the same number. The order of the lines does count.
QString ownRecipeSig(const QList<GridLine> &lines)
{
    QStringList records;
    for (const PayloadLine &line : ownPayload(lines))
        records << QLatin1Char('[') + state::jsonStringText(line.ingredientId) + QLatin1Char(',')
                       + state::jsNumberText(line.quantity) + QLatin1Char(',')
                       + state::jsonStringText(line.unit) + QLatin1Char(']');
    return QLatin1Char('[') + records.join(QLatin1Char(',')) + QLatin1Char(']');
}

// A size with no saved signature counts as changed, and a key that occurs twice is listed once.
QStringList changedSizeKeys(const GridBlocks &blocks, const QMap<QString, QString> &savedSigs)
{
    QStringList out;
    for (const GridBlockPtr &block : blocks) {
        const auto saved = savedSigs.constFind(block->key);
        if (saved != savedSigs.constEnd() && *saved == ownRecipeSig(block->lines))
            continue;
        if (!out.contains(block->key))
            out << block->key;
    }
    return out;
}

std::optional<QString>
swapGroupFor(const std::optional<QString> &categorySlug, const QList<SwapGroup> &groups,
             const std::function<std::optional<QString>(const QString &)> &categoryOf)
{
    // An absent category differs from both slugs and ends here too, so the comparison below never
    // matches two absent categories.
    if (categorySlug != QLatin1String("milk") && categorySlug != QLatin1String("coffee_bean"))
        return std::nullopt;
    // Groups are tried in order, and the first one holding any ingredient of the same category
    // gives its name.
    for (const SwapGroup &group : groups) {
        for (const QString &id : group.ingredientIds) {
            if (categoryOf(id) == categorySlug)
                return group.name;
        }
    }
    return std::nullopt;
}

} // namespace velto::menu
