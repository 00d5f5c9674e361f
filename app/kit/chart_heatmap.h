#pragma once
// A heatmap grid (orders by weekday and hour): one row per label of the first dimension, one
// column per label of the second, each cell shaded from the muted surface towards the colour by
// its share of the largest value; a cell without a value stays muted. Laid out left to right in
// both directions; the hovered cell shows its tooltip.

#include "kit/charts.h"

#include "design/theme.h"

#include "platform/charts/view.h"

#include <QColor>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace velto::kit {

class DashHeatmap : public platform::charts::ChartView, public design::VeltoThemedColors
{
    Q_OBJECT
public:
    static constexpr double kLabelColumn = 56;
    static constexpr double kLabelRow = 20;
    static constexpr double kCellHeight = 24;
    static constexpr double kGap = 2;

    explicit DashHeatmap(QWidget *parent = nullptr);
    // `values` holds rows × columns cells, row after row; missing cells have no value.
    void setData(QStringList rowLabels, QStringList columnLabels,
                 std::vector<std::optional<double>> values, QColor color);
    void setTooltip(std::function<QString(int row, int column)> tooltip);

    [[nodiscard]] QRectF cellRect(int row, int column) const;
    [[nodiscard]] QColor cellColor(int row, int column) const;
    [[nodiscard]] std::optional<std::pair<int, int>> cellAt(const QPointF &position) const;
    [[nodiscard]] std::optional<std::pair<int, int>> selected() const
    {
        return m_selection.selected();
    }
    // Every how many columns a label is shown, so labels do not overlap.
    [[nodiscard]] int labelStride() const;
    [[nodiscard]] QSize sizeHint() const override;
    void carryColors(const design::VeltoColors &from, const design::VeltoColors &to) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void touch(const platform::charts::ChartTouchEvent &event) override;

private:
    [[nodiscard]] std::optional<double> valueAt(int row, int column) const;
    [[nodiscard]] double cellWidth() const;
    [[nodiscard]] QColor shade(const QColor &muted, int row, int column) const;
    void paintCells(QPainter &painter);
    void paintTooltip(QPainter &painter, int row, int column);

    QStringList m_rows;
    QStringList m_columns;
    std::vector<std::optional<double>> m_values;
    QColor m_color;
    double m_max = 0;
    std::function<QString(int, int)> m_tooltip;
    DashChartSelection<std::pair<int, int>> m_selection;
};

} // namespace velto::kit
