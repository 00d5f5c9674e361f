// Recipes kept per size label rather than per size (an option's lines for every size or for
// Small, Large; a recipe base; a packaging rule): a flat list of lines with an optional size label,
// turned into grid columns for editing and back, and label columns added or removed.
#pragma once

#include "menu/data/grid_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <boost/json/value.hpp>

#include <optional>

namespace velto::menu {

// A line as stored; the quantity may be a number or the text a user typed.
struct LabelLine
{
    QString ingredientId;
    boost::json::value quantity;
    std::optional<QString> sizeLabel;
    QString unit;
};

// A line read back from the grid.
struct LabelLineOut
{
    QString ingredientId;
    double quantity = 0;
    std::optional<QString> sizeLabel;
    QString unit;
    friend bool operator==(const LabelLineOut &, const LabelLineOut &) = default;
};

// "L:" + label, or "*" (every size) for none or the empty text.
[[nodiscard]] QString labelKey(const std::optional<QString> &label);
// The every-size column first, then one column per label of the lines and then of extraLabels;
// quantities rounded to thousandths by the native rule, unreadable ones kept as typed.
[[nodiscard]] GridBlocks toLabelBlocks(const QList<LabelLine> &lines,
                                       const QStringList &extraLabels, const QString &allHeading,
                                       const state::ScaleQty &scaleQty);
// The lines with an ingredient and a finite quantity, the every-size column's without a label.
[[nodiscard]] QList<LabelLineOut> fromLabelBlocks(const GridBlocks &blocks);
// A new column for the label holding an empty cell for every ingredient of the grid.
[[nodiscard]] GridBlocks addLabelColumn(const GridBlocks &blocks, const QString &label);
// Every column of the key but the every-size one.
[[nodiscard]] GridBlocks removeLabelColumn(const GridBlocks &blocks, const QString &key);

} // namespace velto::menu
