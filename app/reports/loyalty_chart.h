// The loyalty report's balance chart: one bar a week, drawn left to right in either language,
// the value axis in nice steps taking in zero, week labels counted back from the last bar so
// they never meet, and a tooltip per bar.
#pragma once

#include "kit/charts.h"

#include <QStringList>
#include <QWidget>

#include <functional>

namespace velto::platform::charts {
class BarChartView;
}

namespace velto::reports {

class LiabilityChart : public QWidget
{
public:
    LiabilityChart(QStringList labels, QList<double> values,
                   std::function<QString(double)> axisText, std::function<QString(int)> tooltipText,
                   QWidget *parent = nullptr);

    // The bars whose week label shows at the present width.
    [[nodiscard]] QList<int> labelledBars() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();

    QStringList m_labels;
    QList<double> m_values;
    std::function<QString(double)> m_axisText;
    std::function<QString(int)> m_tooltipText;
    platform::charts::BarChartView *m_view;
    kit::DashChartSelection<std::pair<int, int>> m_selection;
    int m_every = 1;
};

} // namespace velto::reports
