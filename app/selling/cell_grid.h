// The equal-cell grid of the selling pages (a sheet's figures, a booking day's cards, the tiles
// of a transfer): its widgets in reading order, a number of columns to a row, every cell of every
// row equally wide (the last row filled up with empty cells), each row as tall as its tallest
// cell. It mirrors right to left with its layout.
#pragma once

#include <QWidget>

#include <functional>
#include <vector>

class QGridLayout;

namespace velto::selling {

// 4 columns from a window 640 wide, else 2.
[[nodiscard]] int statGridColumns(int windowWidth);

class EqualCellGrid : public QWidget
{
public:
    // `columns` is given the window's width; by default `statGridColumns`.
    explicit EqualCellGrid(std::vector<QWidget *> cells = {},
                           std::function<int(int windowWidth)> columns = statGridColumns,
                           QWidget *parent = nullptr);

    void setCells(std::vector<QWidget *> cells);
    [[nodiscard]] int columnCount() const { return m_columns; }
    [[nodiscard]] int rowCount() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void relayout();

    std::vector<QWidget *> m_cells;
    std::function<int(int)> m_columnRule;
    QGridLayout *m_layout = nullptr;
    QWidget *m_watchedWindow = nullptr;
    int m_columns = 0;
};

} // namespace velto::selling
