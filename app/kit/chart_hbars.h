#pragma once
// Horizontal bars with long labels (revenue by teller or waiter, the assistant's "row" blocks):
// a label column, one bar per row growing to its value, a value axis of compact figures under
// the rows, dashed vertical grid lines and the selected row's tooltip. Laid out left to right in
// both directions; labels and the tooltip keep the widget's direction.

#include "kit/charts.h"

#include "design/theme.h"

#include "platform/charts/view.h"

#include <QColor>
#include <QFontMetricsF>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace velto::kit {

// The geometry of a horizontal bar chart `width` wide with `rows` rows, in its own pixels.
struct OpsHBarLayout
{
    double plotLeft = 118;
    double plotWidth = 1;
    double rowHeight = 264;
    double barThickness = 32;
    double top = 4; // the value at the plot's end
    // The ticks shown, as k of k × top / 4.
    std::vector<int> ticks;

    // The tooltip's top edge for a selected row.
    [[nodiscard]] double tooltipTop(int row) const;
    // The bar's length for a value.
    [[nodiscard]] double barLength(double value) const;
};

// A label cut to `width` with its ellipsis at the label's own end: a Latin name in Arabic keeps
// the ellipsis at its right, an Arabic name in English at its left.
[[nodiscard]] QString opsElidedLabel(const QFontMetricsF &metrics, const QString &text,
                                     double width);

// `widestTick` is the width of the widest tick text; `maxValue` the largest value.
[[nodiscard]] OpsHBarLayout opsHBarLayout(double width, int rows, double maxValue,
                                          double widestTick);

class OpsHBarChart : public platform::charts::ChartView, public design::VeltoThemedColors
{
    Q_OBJECT
public:
    static constexpr int kHeight = 288;

    explicit OpsHBarChart(QWidget *parent = nullptr);
    // A value beyond the list counts 0; values beyond the labels are not drawn.
    void setData(QStringList labels, std::vector<double> values, QColor color);
    void setAxisLabel(std::function<QString(double)> axisLabel);
    void setTooltip(std::function<QString(int row)> tooltip);

    [[nodiscard]] std::optional<int> selected() const { return m_selection.selected(); }
    [[nodiscard]] OpsHBarLayout layoutNow() const;
    // The row's assistive label: its label, ": " and its tooltip.
    [[nodiscard]] QString rowLabel(int row) const;
    [[nodiscard]] QSize sizeHint() const override { return QSize(400, kHeight); }
    [[nodiscard]] const QColor &color() const { return m_color; }
    void carryColors(const design::VeltoColors &from, const design::VeltoColors &to) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void touch(const platform::charts::ChartTouchEvent &event) override;

private:
    // The layout, the labels as cut and the tick texts for the width they were made for: made
    // once per data and width, not for each frame of the bars' growth.
    struct Laid
    {
        int width = -1;
        OpsHBarLayout layout;
        QStringList labels;
        QStringList ticks;
    };
    [[nodiscard]] const Laid &laid() const;

    [[nodiscard]] double valueAt(int row) const;
    [[nodiscard]] std::optional<int> rowAt(const QPointF &point) const;
    void paintTooltip(QPainter &painter, const OpsHBarLayout &layout, int row);

    QStringList m_labels;
    std::vector<double> m_values;
    QColor m_color;
    std::function<QString(double)> m_axisLabel;
    std::function<QString(int)> m_tooltip;
    DashChartSelection<int> m_selection;
    mutable std::optional<Laid> m_laid;
};

} // namespace velto::kit
