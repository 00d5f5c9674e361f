#pragma once
// Chart widgets: each shows one description, animates from the previous one over the set
// duration (linear) and turns pointer input into chart touch events for the description's
// callback. UI thread only.

#include "platform/charts/data.h"
#include "platform/charts/painter.h"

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
    // Shows `data`: the first description at once, later ones by moving from the one drawn now
    // (`lerp(from, to, progress)`).
    template<class Data, class Lerp>
    void takeData(Data &from, Data &to, bool &hasData, Data data, Lerp lerp)
    {
        from = hasData ? lerp(from, to, m_progress) : data;
        to = std::move(data);
        const bool first = !hasData;
        hasData = true;
        if (first)
            finishAnimation();
        else
            startAnimation();
    }
    // Hands a touch to the description's callback with what `hit()` finds (nothing on exit).
    template<class Data, class Hit>
    static void reportTouch(const Data &data, const ChartTouchEvent &event, Hit hit)
    {
        if (!data.onTouch)
            return;
        const auto found = event.kind == ChartTouchKind::Exit ? decltype(hit())() : hit();
        // The callback may replace the data (and this copy); keep it alive while it runs.
        const auto callback = data.onTouch;
        callback(event, found);
    }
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
    LineChartLayerCache m_layer;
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
