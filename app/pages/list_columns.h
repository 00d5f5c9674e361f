// The columns of a list page, declared once for both the table and the workbook.
#pragma once

#include "kit/table.h"
#include "state/exports/excel.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace velto::pages {

template<typename Row> struct ListColumn
{
    QString key;
    QString label;
    // The cell's text: the plain cell, search, a phone card and the workbook's default value.
    std::function<QString(const Row &)> text;
    // A widget cell instead of the text (see kit::DashColumn); bind empties it first.
    std::function<QWidget *(QWidget *parent)> createCell;
    std::function<void(QWidget *cell, const Row &row, const kit::DashCellContext &)> bindCell;
    // The widget cell's width on a row, reckoned without making it (see kit::DashColumn).
    std::function<double(const Row &, QWidget *parent)> cellWidth;
    // A painted cell instead of the text (see kit::DashColumn): nothing is made per row.
    std::function<void(QPainter &, const QRectF &cell, const Row &, const kit::DashCellContext &)>
        paint;
    // A painted cell of lines, pills and badges (see kit::DashColumn): the table paints,
    // measures and hints it.
    std::function<kit::DashCellPieces(const Row &)> pieces;
    // The painted content's width on a row (see kit::DashColumn), when it is not the text's.
    std::function<double(const Row &)> paintedWidth;
    // Its height on a phone card, when it is more than a line's (see kit::DashColumn).
    std::function<double(const Row &)> paintedHeight;
    // A press target in the painted cell and what a press on it does, and the cell's hold hint
    // at a point (see kit::DashColumn).
    std::function<QRectF(const Row &, const QRectF &cell, bool rightToLeft)> pressArea;
    std::function<void(const Row &)> onPress;
    std::function<QString(const Row &, const QRectF &cell, const QPointF &point, bool rightToLeft)>
        hint;
    // The cell's sort key (see kit::DashColumn); the text's by default.
    std::function<kit::DashSortKey(const Row &)> sortKey;
    bool numeric = false;
    std::optional<kit::DashAlign> align;
    int flex = 1;
    std::optional<double> minWidth;
    // Its rank among the columns that give way when the room is short, and the width up to which
    // it widens to its widest content (see kit::DashColumn).
    std::optional<int> giveWay;
    std::optional<double> fitContentUpTo;
    kit::DashPhoneRole phoneRole = kit::DashPhoneRole::Auto;
    bool inTable = true;
    // The table's own search reads the column's text.
    bool searchable = true;
    // Offered in the table's column menu, to hide or show.
    bool toggleable = true;
    // The table shows the column only while this holds (a branch column for all branches).
    std::function<bool()> shownWhen;
    // The workbook column: none when the column is not exported.
    std::optional<state::ExcelColumnType> exportType;
    std::optional<double> exportWidth;
    // The exported value when it is not the text (money as a number, a date as an instant).
    std::function<state::ExportValue(const Row &)> exportValue;
};

// The workbook columns of a list's exported columns, in their order.
template<typename Row>
[[nodiscard]] QList<state::ExcelColumn<Row>>
listExportColumns(const std::vector<ListColumn<Row>> &columns)
{
    QList<state::ExcelColumn<Row>> out;
    for (const ListColumn<Row> &column : columns) {
        if (!column.exportType)
            continue;
        std::function<state::ExportValue(const Row &)> value = column.exportValue;
        if (!value)
            value = [text = column.text](const Row &row) { return state::ExportValue(text(row)); };
        out.append(state::ExcelColumn<Row>{column.label, std::move(value), column.exportType,
                                           column.exportWidth, false});
    }
    return out;
}

} // namespace velto::pages
