// The tills opened and closed in each hour of the day: two bars an hour, drawn left to right in
// either language, read to assistive technology as one image with its summary.
#pragma once

#include "state/format/dash_format.h"

#include "kit/charts.h"

#include "design/theme.h"

#include <QWidget>

#include <array>

namespace velto::platform::charts {
class BarChartView;
}

namespace velto::reports {

// The value axis of a peak count: its step and top (peak 4 → 1 and 4; 10 → 3 and 12; 0 → 1, 1).
struct TillHourAxis
{
    int step = 1;
    int top = 1;
};
[[nodiscard]] TillHourAxis tillHourAxis(int peak);
// Every how many hours the hour labels show: 3, 6 or 12, so they do not overlap.
[[nodiscard]] int tillHourLabelEvery(double slot, double labelWidth);

class TillHourChart : public QWidget, public design::VeltoThemedColors
{
public:
    static constexpr int kPlotHeight = 252;

    TillHourChart(std::array<int, 24> opened, std::array<int, 24> closed, QString summary,
                  QString openedLabel, QString closedLabel, state::DashFormat format,
                  QWidget *parent = nullptr);
    void carryColors(const design::VeltoColors &from, const design::VeltoColors &to) override;
    [[nodiscard]] platform::charts::BarChartView *view() const { return m_view; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void setLegend();

    std::array<int, 24> m_opened;
    std::array<int, 24> m_closed;
    QString m_openedLabel;
    QString m_closedLabel;
    state::DashFormat m_format;
    platform::charts::BarChartView *m_view;
    kit::DashChartLegend *m_legend;
    kit::DashChartSelection<std::pair<int, int>> m_selection;
};

} // namespace velto::reports
