/*
 * Turns chart descriptions into animated widgets and raw Qt input into chart touch events. After
 * the first description, a `setData` call freezes the picture drawn now as `m_from`, stores the
 * target in `m_to` and restarts progress at 0; animation steps request repaints, and `paintEvent`
 * draws the blend for the current progress. The base class input handlers feed the virtual
 * `touch`, where each subclass hit-tests against `m_to`, so results refer to the target even while
 * an in-between state is on screen.
 */
#include "platform/charts/view.h"

#include "platform/charts/painter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTabletEvent>
#include <QVariantAnimation>

namespace velto::platform::charts {

namespace {

ChartPointer pointerOf(const QPointerEvent *event)
{
    switch (event->pointerType()) {
    case QPointingDevice::PointerType::Finger:
        return ChartPointer::Touch;
    case QPointingDevice::PointerType::Pen:
    case QPointingDevice::PointerType::Eraser:
        return ChartPointer::Pen;
    case QPointingDevice::PointerType::Generic:
        return ChartPointer::Mouse;
    default:
        return ChartPointer::Other;
    }
}

} // namespace

ChartView::ChartView(QWidget *parent)
    : QWidget(parent)
{
    // Without tracking, Qt sends moves only while a button is held, and Hover would not be
    // reported.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
}

void ChartView::finishAnimation()
{
    // Stopping leaves the animated value where it was, so progress is set to 1 by hand. The
    // pointer stays null until the first animated change.
    if (m_animation)
        m_animation->stop();
    m_progress = 1;
    update();
}

void ChartView::startAnimation()
{
    if (m_animationMs <= 0) {
        finishAnimation();
        return;
    }
    if (!m_animation) {
        m_animation = new QVariantAnimation(this);
        m_animation->setStartValue(0.0);
        m_animation->setEndValue(1.0);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_progress = value.toDouble();
            update();
        });
    }
    // `start()` does nothing on a running animation, so it is stopped first. `takeData` has
    // already used the old progress for `m_from`: a change arriving at 0.4 freezes the blend at
    // 0.4, and the new move begins from that picture at 0.
    m_animation->stop();
    m_animation->setDuration(m_animationMs);
    m_progress = 0;
    m_animation->start();
}

void ChartView::mouseMoveEvent(QMouseEvent *event)
{
    const ChartPointer pointer = pointerOf(event);
    // In a move event `button()` is always NoButton, so the held state comes from `buttons()`. A
    // mouse moving with just the right button down still counts as Hover.
    if (pointer == ChartPointer::Mouse && !(event->buttons() & Qt::LeftButton))
        touch({ChartTouchKind::Hover, pointer, event->position()});
    else
        touch({ChartTouchKind::PanUpdate, pointer, event->position()});
    QWidget::mouseMoveEvent(event);
}

void ChartView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        touch({ChartTouchKind::TapDown, pointerOf(event), event->position()});
    QWidget::mousePressEvent(event);
}

void ChartView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        touch({ChartTouchKind::TapUp, pointerOf(event), event->position()});
    QWidget::mouseReleaseEvent(event);
}

void ChartView::leaveEvent(QEvent *event)
{
    // The point lies outside the widget, and `reportTouch` runs no hit test for Exit, so it is
    // never looked up.
    touch({ChartTouchKind::Exit, ChartPointer::Mouse, QPointF(-1, -1)});
    QWidget::leaveEvent(event);
}

bool ChartView::event(QEvent *event)
{
    if (event->type() == QEvent::TouchBegin || event->type() == QEvent::TouchUpdate
        || event->type() == QEvent::TouchEnd) {
        auto *touchEvent = static_cast<QTouchEvent *>(event);
        if (!touchEvent->points().isEmpty()) {
            const QPointF position = touchEvent->points().first().position();
            const ChartTouchKind kind
                = event->type() == QEvent::TouchBegin ? ChartTouchKind::TapDown
                  : event->type() == QEvent::TouchEnd ? ChartTouchKind::TapUp
                                                      : ChartTouchKind::PanUpdate;
            touch({kind, ChartPointer::Touch, position});
        }
        // Accepting keeps the rest of the touch sequence coming and stops Qt from synthesizing
        // mouse events, which would report the same gesture twice.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

LineChartView::LineChartView(QWidget *parent)
    : ChartView(parent)
{}

void LineChartView::setData(LineChartData data)
{
    takeData(m_from, m_to, m_hasData, std::move(data), lerpLineChart);
}

LineChartData LineChartView::current() const
{
    return lerpLineChart(m_from, m_to, progress());
}

void LineChartView::paintEvent(QPaintEvent *)
{
    if (!m_hasData)
        return;
    QPainter painter(this);
    const LineChartData shown = current();
    // Hovering changes only the selection: the rest comes from the cached layer.
    m_layer.paint(painter, QRectF(rect()), shown);
    paintLineChartSelection(painter, QRectF(rect()), shown);
}

void LineChartView::touch(const ChartTouchEvent &event)
{
    // `reportTouch` calls the lambda before returning, so capturing by reference is enough; with
    // no callback set, the hit test is skipped.
    reportTouch(m_to, event,
                [&] { return lineTouchedSpots(m_to, QRectF(rect()), event.position); });
}

BarChartView::BarChartView(QWidget *parent)
    : ChartView(parent)
{}

void BarChartView::setData(BarChartData data)
{
    takeData(m_from, m_to, m_hasData, std::move(data), lerpBarChart);
}

void BarChartView::paintEvent(QPaintEvent *)
{
    if (!m_hasData)
        return;
    QPainter painter(this);
    paintBarChart(painter, QRectF(rect()), lerpBarChart(m_from, m_to, progress()));
}

void BarChartView::touch(const ChartTouchEvent &event)
{
    reportTouch(m_to, event, [&] { return barTouched(m_to, QRectF(rect()), event.position); });
}

PieChartView::PieChartView(QWidget *parent)
    : ChartView(parent)
{}

void PieChartView::setData(PieChartData data)
{
    takeData(m_from, m_to, m_hasData, std::move(data), lerpPieChart);
}

void PieChartView::paintEvent(QPaintEvent *)
{
    if (!m_hasData)
        return;
    QPainter painter(this);
    paintPieChart(painter, QRectF(rect()), lerpPieChart(m_from, m_to, progress()));
}

void PieChartView::touch(const ChartTouchEvent &event)
{
    reportTouch(m_to, event, [&] { return pieTouched(m_to, QRectF(rect()), event.position); });
}

} // namespace velto::platform::charts
