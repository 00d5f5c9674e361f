#include "team/refresh_button.h"

#include "state/data/stale_paths.h"
#include "state/i18n/providers.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/motion.h"

#include "platform/provider_container.h"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace velto::team {

namespace {

const QString kRefreshIcon = QStringLiteral("refresh-cw");

} // namespace

SulvaneRefreshButton::SulvaneRefreshButton(platform::ProviderContainer &container,
                                           QStringList stalePaths, std::function<void()> onRefresh,
                                           QWidget *parent)
    // The icon is painted here, turned, so the face gets none.
    : kit::DashIconButton(QString(), QString(), parent)
    , m_container(container)
    , m_keys(std::move(stalePaths))
    , m_onRefresh(std::move(onRefresh))
    , m_rotation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("sulvane-refresh"));
    setVariant(kit::DashButtonVariant::Outline);
    m_rotation->setStartValue(0.0);
    m_rotation->setEndValue(360.0);
    m_rotation->setDuration(1000);
    m_rotation->setLoopCount(-1);
    connect(m_rotation, &QVariantAnimation::valueChanged, this, [this] { update(); });
    setAction([this] { refresh(); });
    applyTexts();
}

void SulvaneRefreshButton::setBusy(bool busy)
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

double SulvaneRefreshButton::angle() const
{
    return m_rotation->state() == QAbstractAnimation::Running
               ? m_rotation->currentValue().toDouble()
               : 0.0;
}

double SulvaneRefreshButton::iconOpacity() const
{
    return m_busy && design::DashMotion::reduced() ? 0.5 : 1.0;
}

void SulvaneRefreshButton::refresh()
{
    // A press while the reads load would only send them twice.
    if (m_busy)
        return;
    state::markStale(m_container, state::StalePaths(m_keys.cbegin(), m_keys.cend()));
    if (m_onRefresh)
        m_onRefresh();
}

void SulvaneRefreshButton::paintFace(QPainter &painter, const QRectF &rect,
                                     const kit::DashPressState &state)
{
    kit::DashIconButton::paintFace(painter, rect, state);
    const design::VeltoColors &c = colors();
    const kit::DashButtonColors scheme = kit::dashButtonColors(
        c, design::VeltoTheme::of(this).isDark(), kit::DashButtonVariant::Outline, state, true);
    const double size = design::VeltoSize::icon;
    const QPointF centre = rect.center();
    painter.save();
    painter.setOpacity(painter.opacity() * iconOpacity());
    painter.translate(centre);
    painter.rotate(angle());
    design::paintVeltoIcon(painter, QRectF(-size / 2, -size / 2, size, size), kRefreshIcon,
                           scheme.foreground, c.surface, layoutDirection() == Qt::RightToLeft);
    painter.restore();
}

void SulvaneRefreshButton::changeEvent(QEvent *event)
{
    kit::DashIconButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        applyTexts();
}

void SulvaneRefreshButton::applyTexts()
{
    const state::Translator t = m_container.read(state::tProvider);
    const QString text
        = t(m_busy ? QStringLiteral("common.refreshing") : QStringLiteral("common.refresh"));
    setSemanticLabel(text);
    setHint(text);
}

} // namespace velto::team
