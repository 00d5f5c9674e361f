#pragma once
// One series of the financial report, drawn as bars or as a line: a value axis from 0 to the nice
// ceiling of the largest value in four steps, x labels thinned so the widest fits its slot (never
// more often than a least step), dashed horizontal grid lines, and a tooltip of rows (a dot, a
// label and a figure, a blank line before a group). Laid out left to right in both directions;
// the tooltip keeps the widget's direction.

#include "kit/charts.h"

#include "design/theme.h"
#include "platform/charts/data.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace velto::platform::charts {
class BarChartView;
class LineChartView;
} // namespace velto::platform::charts

namespace velto::kit {

// One line of a point's tooltip under its label.
using FinTipRow = DashTipRow;

// The geometry of a chart `width` wide, in its own pixels.
struct FinChartLayout
{
    int step = 1;        // every step-th label is drawn
    double barWidth = 3; // min(the widest a bar may be, max(3, 0.8 × a point's slot))
    double top = 1;      // the value axis's top; a tick every top / 4
};

// `widestLabel` is the widest x label in the axis type.
[[nodiscard]] FinChartLayout finChartLayout(double width, int points, double maxValue,
                                            double axisWidth, double maxBarWidth, int minStep,
                                            double widestLabel);

class FinChart : public QWidget, public design::VeltoThemedColors
{
    Q_OBJECT
public:
    static constexpr int kHeight = 288;
    static constexpr int kAxisHeight = 28;

    explicit FinChart(QWidget *parent = nullptr);
    // One label a point; a value beyond the list counts 0.
    void setData(QStringList labels, std::vector<double> values);
    void setLine(bool line);
    // None is the first series colour.
    void setColor(std::optional<QColor> color);
    void setAxisFormat(std::function<QString(double)> format);
    void setTipRows(std::function<std::vector<FinTipRow>(int point)> rows);
    void setMinLabelStep(int step);
    void setAxisWidth(double width);
    void setMaxBarWidth(double width);

    [[nodiscard]] bool line() const { return m_line; }
    [[nodiscard]] FinChartLayout layoutNow() const;
    // The label under point `point` as drawn: empty when the step skips it.
    [[nodiscard]] QString labelText(int point) const;
    // The tooltip of a point: its label, then its rows.
    [[nodiscard]] std::vector<platform::charts::ChartTextSpan> tipSpans(int point) const;
    [[nodiscard]] std::optional<int> selected() const;
    [[nodiscard]] QColor color() const;
    [[nodiscard]] platform::charts::BarChartView *barView() const { return m_bars; }
    [[nodiscard]] platform::charts::LineChartView *lineView() const { return m_lines; }
    [[nodiscard]] QSize sizeHint() const override { return QSize(400, kHeight); }
    void carryColors(const design::VeltoColors &from, const design::VeltoColors &to) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    [[nodiscard]] double valueAt(int point) const;

    QStringList m_labels;
    std::vector<double> m_values;
    bool m_line = false;
    std::optional<QColor> m_color;
    std::function<QString(double)> m_axisFormat;
    std::function<std::vector<FinTipRow>(int)> m_tipRows;
    int m_minStep = 1;
    double m_axisWidth = 64;
    double m_maxBarWidth = 56;
    platform::charts::BarChartView *m_bars;
    platform::charts::LineChartView *m_lines;
    DashChartSelection<std::pair<int, int>> m_barSelection;
    DashChartSelection<int> m_lineSelection;
};

} // namespace velto::kit
