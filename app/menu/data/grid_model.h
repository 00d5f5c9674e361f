// Recipes edited as a grid: one column (block) per size or size label, one row per ingredient,
// and in each cell the quantity as typed. Columns hold the data as the service does; rows are
// derived. Operations are pure and return new lists; a column they do not touch is returned as
// the same block (the same pointer), so widgets keyed by column update only what changed.
#pragma once

#include "state/format/menu_text.h"
#include "state/format/number_kinds.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace velto::menu {

enum class LineSource { Own, Base, Rule, Linked };

[[nodiscard]] QString lineSourceName(LineSource source);

struct GridLine
{
    QString ingredientId; // empty: no ingredient chosen
    QString qty;          // as typed
    QString unit;
    LineSource source = LineSource::Own;
    friend bool operator==(const GridLine &, const GridLine &) = default;
    [[nodiscard]] QString text() const;
};

class GridBlock;
using GridBlockPtr = std::shared_ptr<const GridBlock>;
using GridBlocks = QList<GridBlockPtr>;

class GridBlock
{
public:
    GridBlock(QString key, std::optional<QString> id, QString label, std::optional<QString> baseId,
              QList<GridLine> lines)
        : key(std::move(key))
        , id(std::move(id))
        , label(std::move(label))
        , baseId(std::move(baseId))
        , lines(std::move(lines))
    {}
    virtual ~GridBlock() = default;

    // A copy with other lines; a block kind with fields of its own keeps them.
    [[nodiscard]] virtual GridBlockPtr withLines(QList<GridLine> lines) const;

    QString key; // a size id, or "*" / "L:" + label in label grids
    std::optional<QString> id;
    QString label;
    std::optional<QString> baseId;
    QList<GridLine> lines;
};

struct GridRow
{
    QString rowKey; // source name + ":" + ingredient id
    QString ingredientId;
    LineSource source = LineSource::Own;
    QString unit;
    QMap<QString, QString> cells; // column key → quantity text
    QStringList sizeKeys;         // columns with a line, in the order met
};

struct PayloadLine
{
    QString ingredientId;
    double quantity = 0;
    QString unit;
    friend bool operator==(const PayloadLine &, const PayloadLine &) = default;
};

struct SwapGroup
{
    QStringList ingredientIds;
    QString name;
};
// Where an editor whose every line must carry a quantity refuses its save: the first own line
// (with an ingredient) whose typed quantity does not read, else the first whose every cell is
// blank, since saving would drop that line unsaid.
struct GridCellRefusal
{
    QString ingredientId;
    QString key; // the column of the cell to mark
    state::NumberRefusal refusal = state::NumberRefusal::None;
    bool operator==(const GridCellRefusal &) const = default;
};
[[nodiscard]] std::optional<GridCellRefusal> gridLineRefusal(const GridBlocks &blocks);

[[nodiscard]] QList<GridRow> buildGridRows(const GridBlocks &blocks);
[[nodiscard]] GridBlocks addRow(const GridBlocks &blocks, const QString &ingredientId,
                                const QString &unit);
[[nodiscard]] GridBlocks removeRow(const GridBlocks &blocks, const QString &ingredientId);
[[nodiscard]] GridBlocks setCell(const GridBlocks &blocks, const QString &key,
                                 const QString &ingredientId, const QString &qty,
                                 const QString &unit);
// scaleQty is the native rule (thousandths, halves away from zero).
[[nodiscard]] GridBlocks copyColumn(const GridBlocks &blocks, const QString &fromKey,
                                    const QString &toKey, double factor,
                                    const state::ScaleQty &scaleQty);
[[nodiscard]] GridBlocks scaleColumn(const GridBlocks &blocks, const QString &key, double factor,
                                     const state::ScaleQty &scaleQty);
[[nodiscard]] QList<PayloadLine> ownPayload(const QList<GridLine> &lines);
[[nodiscard]] QString ownRecipeSig(const QList<GridLine> &lines);
// The keys of the columns whose own lines differ from their saved signature, in column order.
[[nodiscard]] QStringList changedSizeKeys(const GridBlocks &blocks,
                                          const QMap<QString, QString> &savedSigs);
// The first group swapping an ingredient of the milk or coffee-bean category.
[[nodiscard]] std::optional<QString>
swapGroupFor(const std::optional<QString> &categorySlug, const QList<SwapGroup> &groups,
             const std::function<std::optional<QString>(const QString &)> &categoryOf);

} // namespace velto::menu
