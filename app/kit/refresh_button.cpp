#include "kit/refresh_button.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/motion.h"

#include <QPainter>
#include <QVariantAnimation>

namespace velto::kit {

DashRefreshButton::DashRefreshButton(QWidget *parent)
    // The icon is painted here, turned, so the face gets none.
    : DashIconButton(QString(), QString(), parent)
    , m_rotation(new QVariantAnimation(this))
{
    setVariant(DashButtonVariant::Outline);
    m_rotation->setStartValue(0.0);
    m_rotation->setEndValue(360.0);
    m_rotation->setDuration(1000);
    m_rotation->setLoopCount(-1);
    connect(m_rotation, &QVariantAnimation::valueChanged, this, [this] { update(); });
    setAction([this] { refresh(); });
}

void DashRefreshButton::setOnRefresh(std::function<void()> onRefresh)
{
    m_onRefresh = std::move(onRefresh);
}

void DashRefreshButton::setTexts(const QString &idle, const QString &busy)
{
    m_idle = idle;
    m_busyText = busy;
    applyTexts();
}

void DashRefreshButton::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    if (busy && !design::DashMotion::reduced()) {
        m_rotation->start();
    } else {
        m_rotation->stop();
        m_rotation->setCurrentTime(0);
    }
    applyTexts();
    update();
}

double DashRefreshButton::angle() const
{
    return m_rotation->state() == QAbstractAnimation::Running
               ? m_rotation->currentValue().toDouble()
               : 0.0;
}

double DashRefreshButton::iconOpacity() const
{
    return m_busy && design::DashMotion::reduced() ? 0.5 : 1.0;
}

void DashRefreshButton::refresh()
{
    // A press while the reads load would only send them twice.
    if (m_busy)
        return;
    if (m_onRefresh)
        m_onRefresh();
}

void DashRefreshButton::paintFace(QPainter &painter, const QRectF &rect,
                                  const DashPressState &state)
{
    DashIconButton::paintFace(painter, rect, state);
    const design::VeltoColors &c = colors();
    const DashButtonColors scheme = dashButtonColors(c, design::VeltoTheme::of(this).isDark(),
                                                     DashButtonVariant::Outline, state, true);
    const double size = design::VeltoSize::icon;
    const QPointF centre = rect.center();
    painter.save();
    painter.setOpacity(painter.opacity() * iconOpacity());
    painter.translate(centre);
    painter.rotate(angle());
    design::paintVeltoIcon(painter, QRectF(-size / 2, -size / 2, size, size),
                           QStringLiteral("refresh-cw"), scheme.foreground, c.surface,
                           layoutDirection() == Qt::RightToLeft);
    painter.restore();
}

void DashRefreshButton::applyTexts()
{
    const QString text = m_busy ? m_busyText : m_idle;
    setSemanticLabel(text);
    setHint(text);
}

} // namespace velto::kit
