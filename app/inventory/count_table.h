// The table of a count's lines: a header row and rows of fixed height under it, which scroll
// inside the table (sideways too when the columns do not fit). Only the rows in view exist, and
// they are handed from line to line as the table scrolls, so a count of hundreds of lines costs
// what one screenful costs. A row paints its own texts; only what takes input (a count field, a
// reason select) and the pills are widgets, so typing in one row repaints that row alone.
#pragma once

#include "design/tokens/typography.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QStaticText>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace velto::design {
struct VeltoColors;
} // namespace velto::design

namespace velto::inventory {

struct CountColumn
{
    QString label;
    std::optional<int> width; // none for the one flexible column
    bool alignEnd = false;
};

// A painted text's colour, read from the theme when painted.
enum class CountInk { Text, Muted, Success, Danger, Warning };

[[nodiscard]] CountInk countSignInk(std::optional<double> value);

struct CountText
{
    QString text;
    const design::VeltoTextStyle *style = &design::DashType::body();
    CountInk ink = CountInk::Text;
    bool figures = false; // left to right in either layout direction

    [[nodiscard]] bool operator==(const CountText &other) const = default;
};

// One row: up to two painted lines per column, a widget that fills a column's box, and small
// widgets that end a column's first line (its text is cut before them).
class CountRowWidget : public QWidget
{
public:
    static constexpr int kCellPadX = 12;
    static constexpr int kCellPadY = 8;

    CountRowWidget(const std::vector<CountColumn> &columns, QWidget *parent);
    [[nodiscard]] int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    void setTint(const std::optional<QColor> &tint);
    // Repaints only that column, and only when the text changed.
    void setText(int column, int line, CountText text);
    [[nodiscard]] QString text(int column, int line) const;
    // The line as painted at the current width: cut with an ellipsis when it does not fit.
    [[nodiscard]] QString shownText(int column, int line) const;
    void setCellWidget(int column, QWidget *widget);
    void setLineEnd(int column, std::vector<QWidget *> widgets);
    // Places the column widgets again, after one was shown or hidden.
    void placeWidgets();
    // The column's box in this row's coordinates, mirrored right to left.
    [[nodiscard]] QRect cellRect(int column) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    // The shaped text is kept for the width it was cut to, so a repaint only draws glyphs.
    struct Line
    {
        CountText text;
        QFont font;
        double height = 0;
        QStaticText shaped;
        double shapedWidth = -1;
        Qt::LayoutDirection shapedDirection = Qt::LeftToRight;
    };
    struct Cell
    {
        CountColumn column;
        std::array<Line, 2> lines;
        QWidget *widget = nullptr;
        std::vector<QWidget *> lineEnd;
        int lineEndWidth = 0; // of the shown ones, as last placed
    };
    [[nodiscard]] QRectF lineRect(int column, int line) const;
    [[nodiscard]] int measureLineEnd(int column) const;
    [[nodiscard]] bool hasLine(int column, int line) const;

    void paintLine(QPainter &painter, Line &slot, const QRectF &box, Qt::Alignment horizontal);

    std::vector<Cell> m_cells;
    std::optional<QColor> m_tint;
    int m_index = -1;
};

class CountTable : public QAbstractScrollArea
{
public:
    // Fills a row for the line at the index; the first call for a row builds its widgets.
    using Binder = std::function<void(CountRowWidget *row, int index)>;

    static constexpr int kHeaderHeight = 44;
    static constexpr int kRowHeight = 56;
    static constexpr int kFlexibleMin = 224;

    CountTable(std::vector<CountColumn> columns, Binder binder, QWidget *parent = nullptr);

    void setRowCount(int count);
    [[nodiscard]] int rowCount() const { return m_count; }
    // Binds every row in view again.
    void rebindAll();
    // Binds the row of that line again when it is in view.
    void rebind(int index);
    // Shown in place of the rows while there are none.
    void setFooter(QWidget *footer);
    void setColumnLabels(const QStringList &labels);
    [[nodiscard]] CountRowWidget *header() const { return m_header; }
    [[nodiscard]] CountRowWidget *rowWidget(int index) const;
    [[nodiscard]] const std::vector<CountRowWidget *> &rowWidgets() const { return m_pool; }
    [[nodiscard]] int contentWidth() const;
    void scrollToRow(int index);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void layoutRows();
    [[nodiscard]] int fixedWidth() const;
    [[nodiscard]] int bodyHeight() const;

    std::vector<CountColumn> m_columns;
    Binder m_binder;
    int m_count = 0;
    QWidget *m_headerHolder;
    QWidget *m_outline = nullptr;
    CountRowWidget *m_header;
    QWidget *m_footer = nullptr;
    std::vector<CountRowWidget *> m_pool;
};

} // namespace velto::inventory
