#pragma once
// Chart widgets: each shows one description, animates from the previous one over the set
// duration (linear) and turns pointer input into chart touch events for the description's
// callback. UI thread only.

#include "platform/charts/charts_data.h"

#include <QWidget>

class QVariantAnimation;

namespace velto::platform::charts {

class ChartView : public QWidget
{
    Q_OBJECT
public:
    explicit ChartView(QWidget *parent = nullptr);

    // Duration of the move to the next description; 0 switches at once.
    void setAnimationMs(int milliseconds) { m_animationMs = milliseconds; }
    [[nodiscard]] double progress() const { return m_progress; }
    // Ends a running animation at its target.
    void finishAnimation();

protected:
    void startAnimation();
    virtual void touch(const ChartTouchEvent &event) = 0;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    int m_animationMs = 0;
    double m_progress = 1;
    QVariantAnimation *m_animation = nullptr;
};

class LineChartView : public ChartView
{
    Q_OBJECT
public:
    explicit LineChartView(QWidget *parent = nullptr);
    void setData(LineChartData data);
    [[nodiscard]] const LineChartData &data() const { return m_to; }
    // The description as drawn now (part way through an animation).
    [[nodiscard]] LineChartData current() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void touch(const ChartTouchEvent &event) override;

private:
    LineChartData m_from;
    LineChartData m_to;
    bool m_hasData = false;
};

class BarChartView : public ChartView
{
    Q_OBJECT
public:
    explicit BarChartView(QWidget *parent = nullptr);
    void setData(BarChartData data);
    [[nodiscard]] const BarChartData &data() const { return m_to; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void touch(const ChartTouchEvent &event) override;

private:
    BarChartData m_from;
    BarChartData m_to;
    bool m_hasData = false;
};

class PieChartView : public ChartView
{
    Q_OBJECT
public:
    explicit PieChartView(QWidget *parent = nullptr);
    void setData(PieChartData data);
    [[nodiscard]] const PieChartData &data() const { return m_to; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void touch(const ChartTouchEvent &event) override;

private:
    PieChartData m_from;
    PieChartData m_to;
    bool m_hasData = false;
};

} // namespace velto::platform::charts
