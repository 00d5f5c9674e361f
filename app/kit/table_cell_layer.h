#pragma once
// The data table grid's cell widgets: the widget cells and the actions cell of the rows in view,
// in a layer under the sticky header. Widgets exist only for rows the window shows; rows that
// leave the view give theirs to a pool per column, from which new rows take them.

#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

#include <cstddef>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

namespace velto::kit {

class DashTableGrid;
enum class DashAlign;
struct DashCellContext;

class DashTableCellLayer
{
public:
    // The layer goes into the grid's viewport, hidden until rows have cell widgets.
    explicit DashTableCellLayer(DashTableGrid &grid);
    ~DashTableCellLayer();
    DashTableCellLayer(const DashTableCellLayer &) = delete;
    DashTableCellLayer &operator=(const DashTableCellLayer &) = delete;

    [[nodiscard]] QWidget *layer() const { return m_layer; }
    // The widget in view at a shown-row position for a column key ("" for the actions cell), or
    // null.
    [[nodiscard]] QWidget *widget(int position, const QString &key) const;
    // How many cell widgets exist, in view and pooled.
    [[nodiscard]] int count() const;
    // Places, binds and recycles the widgets of the rows in view; `rebind` binds those that stay
    // again (their rows changed).
    void place(bool rebind);

private:
    struct Slot
    {
        int position = -1;
        QWidget *widget = nullptr;
        // Where the last placing put it, from its hint then.
        QRect box;
    };
    // A column of cell widgets (or the actions cell) and its rectangle in the grid's columns.
    struct Source
    {
        QString key;
        const std::function<QWidget *(QWidget *)> *create;
        const std::function<void(QWidget *, int, const DashCellContext &)> *bind;
        QRectF logical;
        bool actions;
    };
    // The grid's scroll and direction the cells' boxes are reckoned in.
    struct Frame
    {
        bool rightToLeft = false;
        int viewWidth = 0;
        double width = 0;
        double x0 = 0;
        int scrollY = 0;
    };
    struct Column
    {
        std::vector<Slot> inUse;
        std::vector<QWidget *> pool;
    };
    // What a placing depends on, besides the cells' own sizes: the same again places nothing.
    struct Placed
    {
        int first = 0;
        int last = -1;
        int scrollY = 0;
        int scrollX = 0;
        QSize view;
        bool rightToLeft = false;
        std::vector<QRectF> columns;
        std::vector<int> rows;
        bool operator==(const Placed &) const = default;
    };
    void placeNow(bool rebind);
    // Moves the cells in view that would now take another box than their last placing gave them
    // (a text or fonts changed after it), and the mask with them.
    void placeIfCellsChanged();
    [[nodiscard]] std::vector<Source> sources() const;
    [[nodiscard]] Frame frame() const;
    // The box in the layer of `widget` in column `source` at shown-row `position`, from its hint.
    [[nodiscard]] QRect cellBox(const Frame &frame, const Source &source, int position,
                                QWidget *widget) const;
    // The first and last shown-row positions the window shows of the grid (last < first: none).
    [[nodiscard]] std::pair<int, int> rowsInView(int scrollY, int count) const;
    // What a placing of rows `first` to `last` over the cell columns' rectangles stands on now.
    [[nodiscard]] Placed placedAt(std::vector<QRectF> columns, int first, int last,
                                  int scrollY) const;
    // The alignment of the shown column `key`.
    [[nodiscard]] DashAlign alignOf(const QString &key) const;
    // Whether the focus is in a cell widget.
    [[nodiscard]] bool focusInLayer() const;
    // Whether rows `first` to `last` of the `columns` widget columns need a cell not yet in use.
    [[nodiscard]] bool placesNewCells(int first, int last, std::size_t columns) const;
    // Hides a cell widget that leaves its row; a focus inside it stays in the grid, on that row.
    void release(const Slot &slot);
    // Deletes the widgets of columns whose key is not among `live`.
    void drop(const std::vector<QString> &live);
    // Every cell in view goes back to its pool (no rows to show).
    void releaseAll();

    DashTableGrid &m_grid;
    QWidget *m_layer = nullptr;
    // By column key ("" is the actions cell).
    std::map<QString, Column> m_columns;
    // A placing under way, and a call that came back into it (moves of the page around the grid).
    bool m_placing = false;
    std::optional<bool> m_placeAgain;
    // A placing asked for while the grid was not shown (whether it binds), done once it shows.
    std::optional<bool> m_whenShown;
    std::optional<Placed> m_placed;
};

} // namespace velto::kit
