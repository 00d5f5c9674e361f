/*
 * Turns a flat list of recipe lines, each with an optional size label, into grid columns and back
 * again. Columns are matched by key, not by heading, and labelKey is the one place a label becomes
 * a key, so building, adding and removing agree on which column a label owns. The functions keep
 * no state: each returns a new list, and an edited grid shares the immutable blocks it did not
 * change with the old one.
 */
#include "menu/data/label_model.h"

#include "state/format/number_kinds.h"

#include <QMap>

#include <cmath>

namespace velto::menu {

namespace {

// A size whose own label is "*" still gets a column of its own, since labelKey makes it "L:*".
const QString kAllSizes = QStringLiteral("*");

GridBlockPtr labelBlock(const QString &key, const QString &label, QList<GridLine> lines)
{
    return std::make_shared<const GridBlock>(key, std::nullopt, label, std::nullopt,
                                             std::move(lines));
}

} // namespace

QString labelKey(const std::optional<QString> &label)
{
    return label && !label->isEmpty() ? QStringLiteral("L:") + *label : kAllSizes;
}

GridBlocks toLabelBlocks(const QList<LabelLine> &lines, const QStringList &extraLabels,
                         const QString &allHeading, const state::ScaleQty &scaleQty)
{
    // A list with a contains check, not a set, because column order matters: lines labelled Large,
    // Small, Large with the extra labels Small and Medium give Large, Small, Medium.
    QStringList labels;
    for (const LabelLine &line : lines) {
        if (line.sizeLabel && !line.sizeLabel->isEmpty() && !labels.contains(*line.sizeLabel))
            labels << *line.sizeLabel;
    }
    for (const QString &label : extraLabels) {
        if (!label.isEmpty() && !labels.contains(label))
            labels << label;
    }
    QMap<QString, QList<GridLine>> byKey;
    for (const LabelLine &line : lines) {
        const QString text = line.quantity.is_string()
                                 ? QString::fromUtf8(line.quantity.get_string().data(),
                                                     qsizetype(line.quantity.get_string().size()))
                                 : QString();
        const double value
            = line.quantity.is_number() ? line.quantity.to_number<double>() : state::jsNumber(text);
        // Scaling by 1 leaves the size of the quantity alone and applies only the rounding. Text
        // that gives no finite number stays as typed, so the user can correct it in the cell.
        const QString shown = std::isfinite(value)        ? state::jsNumberText(scaleQty(1, value))
                              : line.quantity.is_number() ? state::jsNumberText(value)
                                                          : text;
        byKey[labelKey(line.sizeLabel)]
            << GridLine{line.ingredientId, shown, line.unit, LineSource::Own};
    }
    // The every-size column is made even when no line lacks a label, and value() answers an empty
    // list for a label without lines, so an extra label still gets its column.
    GridBlocks out{labelBlock(kAllSizes, allHeading, byKey.value(kAllSizes))};
    for (const QString &label : labels)
        out << labelBlock(labelKey(label), label, byKey.value(labelKey(label)));
    return out;
}

QList<LabelLineOut> fromLabelBlocks(const GridBlocks &blocks)
{
    QList<LabelLineOut> out;
    for (const GridBlockPtr &block : blocks) {
        for (const GridLine &line : block->lines) {
            // Blank cells are normal here: addLabelColumn fills a new column with them, and one
            // left untouched must store nothing.
            if (line.ingredientId.isEmpty() || line.qty.trimmed().isEmpty())
                continue;
            const std::optional<double> value = state::readQuantity(line.qty).value;
            if (!value)
                continue;
            // The every-size block's label is only the heading shown to the user, so it has to go
            // back to no label; otherwise the heading would be stored as a size.
            out << LabelLineOut{line.ingredientId, *value,
                                block->key == kAllSizes ? std::nullopt
                                                        : std::optional<QString>(block->label),
                                line.unit};
        }
    }
    return out;
}

GridBlocks addLabelColumn(const GridBlocks &blocks, const QString &label)
{
    // An empty label maps to the every-size key, so on a grid from toLabelBlocks it finds that
    // column and adds nothing.
    const QString key = labelKey(label);
    for (const GridBlockPtr &block : blocks) {
        if (block->key == key)
            return blocks;
    }
    // Pairs in a list keep the ingredients in the order first met, while a later unit replaces an
    // earlier one: milk in ml, then sugar, then milk in l gives milk in l, then sugar.
    QList<std::pair<QString, QString>> units;
    for (const GridBlockPtr &block : blocks) {
        for (const GridLine &line : block->lines) {
            const auto found = std::find_if(units.begin(), units.end(), [&](const auto &entry) {
                return entry.first == line.ingredientId;
            });
            if (found == units.end())
                units.append({line.ingredientId, line.unit});
            else
                found->second = line.unit;
        }
    }
    QList<GridLine> lines;
    for (const auto &[ingredient, unit] : units)
        lines << GridLine{ingredient, QString(), unit, LineSource::Own};
    GridBlocks out = blocks;
    out << labelBlock(key, label, std::move(lines));
    return out;
}

GridBlocks removeLabelColumn(const GridBlocks &blocks, const QString &key)
{
    if (key == kAllSizes)
        return blocks;
    GridBlocks out;
    for (const GridBlockPtr &block : blocks) {
        if (block->key != key)
            out << block;
    }
    return out;
}

} // namespace velto::menu
