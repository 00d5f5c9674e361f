#pragma once
// A scatter of points, each in its class's colour and shape, over a dashed grid, with two dashed
// reference lines splitting the plot (the margin quadrant's popularity and unit-margin splits).
// Laid out left to right in both directions; the tooltip's text keeps the widget's direction.

#include "kit/charts.h"

#include "platform/charts/view.h"

#include <QColor>
#include <QPainterPath>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace velto::kit {

enum class DashShape { Star, Square, Triangle, Circle };

// The outline of a shape of nominal radius r around a centre.
[[nodiscard]] QPainterPath dashShapePath(DashShape shape, const QPointF &centre, double r);

// An axis range over values that always takes in 0: (−dashNiceCeil(−min) or 0, dashNiceCeil(max)
// or 0); `zeroFloor` keeps the low end at 0.
[[nodiscard]] std::pair<double, double> dashScatterBounds(const std::vector<double> &values,
                                                          bool zeroFloor);

// A point's tooltip: its name in the strong type with a note beside it after " · ", a line under
// them, then rows of a label and a figure.
struct DashScatterTip
{
    QString title;
    QString beside;
    QString line;
    std::vector<DashTipRow> rows;
};

struct DashScatterClass
{
    QColor color;
    DashShape shape = DashShape::Circle;
};

struct DashScatterPoint
{
    double x = 0;
    double y = 0;
    // Its entry in the classes.
    int kind = 0;
};

class DashScatterChart : public platform::charts::ChartView
{
    Q_OBJECT
public:
    static constexpr double kLeftAxis = 64;
    static constexpr double kBottomAxis = 28;
    static constexpr double kPointRadius = 4.5;

    explicit DashScatterChart(QWidget *parent = nullptr);
    // Points are drawn class by class, in the classes' order, each class's in their order; a
    // point's index is its place in that drawing order. The split lines are at `splitX` and
    // `splitY`, both inside the ranges.
    void setData(std::vector<DashScatterClass> classes, std::vector<DashScatterPoint> points,
                 double splitX, double splitY);
    void setAxisLabels(std::function<QString(double)> xLabel,
                       std::function<QString(double)> yLabel);
    // The tooltip of a point in drawing order.
    void setTooltip(std::function<DashScatterTip(int point)> tooltip);

    [[nodiscard]] std::pair<double, double> xRange() const { return m_xRange; }
    [[nodiscard]] std::pair<double, double> yRange() const { return m_yRange; }
    // The plot area inside the widget, and where a data point lands in it.
    [[nodiscard]] QRectF plotArea() const;
    [[nodiscard]] QPointF place(double x, double y) const;
    // The split lines' fractions of the two spans, from the left and from the bottom.
    [[nodiscard]] std::pair<double, double> splitFractions() const;
    // The points in drawing order.
    [[nodiscard]] const std::vector<DashScatterPoint> &drawn() const { return m_points; }
    [[nodiscard]] std::optional<int> selected() const { return m_selection.selected(); }
    // The point within 8 pixels of a widget position, nearest first.
    [[nodiscard]] std::optional<int> pointAt(const QPointF &position) const;
    [[nodiscard]] QSize sizeHint() const override { return QSize(480, 420); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void touch(const platform::charts::ChartTouchEvent &event) override;

private:
    struct AxisText
    {
        QString text;
        double width = 0;
    };
    // The five y then five x tick texts and their widths, made once per data.
    [[nodiscard]] const std::vector<AxisText> &axisTexts() const;
    void paintAxes(QPainter &painter, const QRectF &plot);
    void paintTooltip(QPainter &painter, int point);

    std::vector<DashScatterClass> m_classes;
    std::vector<DashScatterPoint> m_points;
    double m_splitX = 0;
    double m_splitY = 0;
    std::pair<double, double> m_xRange{0, 0};
    std::pair<double, double> m_yRange{0, 0};
    std::function<QString(double)> m_xLabel;
    std::function<QString(double)> m_yLabel;
    std::function<DashScatterTip(int)> m_tooltip;
    mutable std::vector<AxisText> m_axisTexts;
    std::vector<QPainterPath> m_shapes;
    QSize m_shapesFor;
    DashChartSelection<int> m_selection;
};

} // namespace velto::kit
