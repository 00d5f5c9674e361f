#pragma once
// Vertical bars of the reports (busiest hours, revenue by table, category or branch): one rod a
// category from 0 up, a value axis in four nice steps, dashed horizontal grid lines, category
// labels under the bars thinned to a stride so they never overlap, and the selected bar's
// tooltip. Laid out left to right in both directions; labels and the tooltip keep the widget's.

#include "kit/charts.h"

#include "design/theme.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace velto::platform::charts {
class BarChartView;
} // namespace velto::platform::charts

namespace velto::kit {

// The geometry of a vertical bar chart `width` wide, in its own pixels.
struct OpsBarLayout
{
    double slot = 0;     // the width each bar's category takes
    double barWidth = 0; // min(0.8 × slot, the widest a bar may be)
    int stride = 1;      // every stride-th category is labelled
    double step = 1;     // between value ticks
    double top = 4;      // the value axis's top, 4 × step
};

// `widestLabel` is the widest category label in the axis type; below 0 when labels are not
// thinned.
[[nodiscard]] OpsBarLayout opsBarLayout(double width, int bars, double maxValue, double axisReserve,
                                        double maxBarWidth, bool integer, double widestLabel);

class OpsBarChart : public QWidget, public design::VeltoThemedColors
{
    Q_OBJECT
public:
    static constexpr int kHeight = 288;
    static constexpr int kAxisHeight = 28;

    explicit OpsBarChart(QWidget *parent = nullptr);
    // A value beyond the list counts 0; values beyond the labels are not drawn.
    void setData(QStringList labels, std::vector<double> values, QColor color);
    void setAxisLabel(std::function<QString(double)> axisLabel);
    void setTooltip(std::function<QString(int bar)> tooltip);
    // The width kept for the value axis's texts: 32 for counts, 64 for money.
    void setAxisReserve(double reserve);
    void setInteger(bool integer);
    void setThinLabels(bool thin);
    void setMaxBarWidth(double width);

    [[nodiscard]] OpsBarLayout layoutNow() const;
    [[nodiscard]] std::optional<int> selected() const;
    // The label under bar `bar` as drawn: empty when the stride skips it.
    [[nodiscard]] QString categoryText(int bar) const;
    [[nodiscard]] platform::charts::BarChartView *view() const { return m_view; }
    [[nodiscard]] QSize sizeHint() const override { return QSize(400, kHeight); }
    void carryColors(const design::VeltoColors &from, const design::VeltoColors &to) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    [[nodiscard]] double valueAt(int bar) const;

    QStringList m_labels;
    std::vector<double> m_values;
    QColor m_color;
    std::function<QString(double)> m_axisLabel;
    std::function<QString(int)> m_tooltip;
    double m_axisReserve = 32;
    bool m_integer = false;
    bool m_thinLabels = false;
    double m_maxBarWidth = 56;
    platform::charts::BarChartView *m_view;
    DashChartSelection<std::pair<int, int>> m_selection;
};

} // namespace velto::kit
