// Cards side by side at equal widths: its widgets in reading order, a number of columns to a
// row, every cell of every row equally wide (the last row filled up with empty cells), each row
// as tall as its tallest cell. The first cell sits at the start edge, so right to left it mirrors
// with its layout. One row of n cards is `OpsEqualRow(cards, opsColumns(n))`.
#pragma once

#include <QWidget>

#include <functional>
#include <vector>

class QGridLayout;

namespace velto::kit {

// 4 columns from a window 640 wide, else 2.
[[nodiscard]] int statGridColumns(int windowWidth);
// A fixed number of columns whatever the window.
[[nodiscard]] std::function<int(int windowWidth)> opsColumns(int columns);

class OpsEqualRow : public QWidget
{
public:
    // `columns` is given the window's width; by default `statGridColumns`.
    explicit OpsEqualRow(std::vector<QWidget *> cells = {},
                         std::function<int(int windowWidth)> columns = statGridColumns,
                         QWidget *parent = nullptr);

    void setCells(std::vector<QWidget *> cells);
    // The room between cells, both ways; 8 by default.
    void setGap(int gap);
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

} // namespace velto::kit
