#include "kit/pinned_scroller.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

namespace velto::kit {

DashPinnedScroller::DashPinnedScroller(QWidget *pinned, QWidget *body, int bodyMinWidth,
                                       QWidget *parent)
    : QWidget(parent)
    , m_pinned(pinned)
    , m_body(body)
    , m_scroll(new QScrollArea(this))
{
    // The layout mirrors itself in right-to-left text, putting the pinned column on the right.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_pinned, 0, Qt::AlignTop);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidget(m_body);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_body->setAutoFillBackground(false);
    row->addWidget(m_scroll, 1, Qt::AlignTop);
    m_body->setMinimumWidth(bodyMinWidth);
    m_body->installEventFilter(this);
    m_scroll->installEventFilter(this);
    m_scroll->horizontalScrollBar()->installEventFilter(this);
    fitHeight();
}

void DashPinnedScroller::setBodyMinWidth(int width)
{
    m_body->setMinimumWidth(width);
}

bool DashPinnedScroller::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll && event->type() == QEvent::LayoutDirectionChange)
        restartScroll();
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize
        || event->type() == QEvent::Show || event->type() == QEvent::Hide)
        fitHeight();
    return QWidget::eventFilter(watched, event);
}

// The scroll area places its body only when it scrolls or resizes, so after the direction changes
// the body would stay where the old direction put it while the bar flips: back to the reading
// start, with the body placed again by the scroll area itself.
void DashPinnedScroller::restartScroll()
{
    QScrollBar *bar = m_scroll->horizontalScrollBar();
    if (bar->maximum() <= bar->minimum())
        return;
    if (bar->value() == bar->minimum())
        bar->setValue(bar->minimum() + 1);
    bar->setValue(bar->minimum());
}

// The scroll area is as tall as the body and its scroll bar, so the page scrolls vertically.
void DashPinnedScroller::fitHeight()
{
    const QScrollBar *bar = m_scroll->horizontalScrollBar();
    const int barHeight = bar->isVisible() ? bar->sizeHint().height() : 0;
    const int height = m_body->sizeHint().height() + barHeight;
    if (m_scroll->height() != height || m_scroll->minimumHeight() != height)
        m_scroll->setFixedHeight(height);
}

} // namespace velto::kit
