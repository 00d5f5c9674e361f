#include "shell/page_fade.h"

#include "design/tokens/colors.h"
#include "design/tokens/motion.h"

#include <QChildEvent>
#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velto::shell {

namespace d = velto::design;

PageFade::PageFade(QWidget *page, const Style &style)
    : QWidget(page)
    , m_page(page)
    , m_style(style)
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("page-fade"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(int(style.duration.count()));
    m_animation->setEasingCurve(style.curve);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { apply(value.toDouble()); });
    connect(m_animation, &QVariantAnimation::finished, this, [this] { finish(); });
    setGeometry(page->rect());
    page->installEventFilter(this);
    raise();
    apply(0);
    // A child made under a page already on screen stays hidden unless asked.
    show();
}

PageFade::~PageFade()
{
    if (m_carrier)
        m_carrier->release();
}

PageFade *PageFade::play(QWidget *page)
{
    return play(page, Style{});
}

PageFade *PageFade::play(QWidget *page, const Style &style)
{
    if (page == nullptr || d::DashMotion::of(style.duration).count() == 0)
        return nullptr;
    auto *fade = new PageFade(page, style);
    if (page->isVisible())
        fade->start();
    return fade;
}

void PageFade::apply(double opacity)
{
    m_opacity = opacity;
    // Wholly veiled, the page draws nothing anyone sees: Qt leaves what an opaque widget covers
    // unpainted.
    setAttribute(Qt::WA_OpaquePaintEvent,
                 opacity <= 0 && m_page && d::VeltoColors::of(m_page).canvas.alpha() == 255);
    if (!m_carrier && std::exchange(m_carried, false)) {
        // The entrance went with its page: the veil draws all of it again.
        clearMask();
        show();
    }
    if (m_carrier) {
        m_carrier->setOuterOpacity(opacity);
        // The rest of the page (the frame's bars) under the veil; none, and the veil stays hidden.
        const QRegion rest = veiled();
        if (rest.isEmpty()) {
            hide();
            return;
        }
        if (mask() != rest)
            setMask(rest);
        show();
        update(rest);
        return;
    }
    if (m_style.rise > 0 && m_page)
        m_page->setContentsMargins(0, int(std::lround((1 - opacity) * m_style.rise)), 0, 0);
    update();
}

PageFade *PageFade::of(const QWidget *page)
{
    if (page == nullptr)
        return nullptr;
    // Only a direct child that is still fading counts.
    for (QObject *child : page->children()) {
        if (auto *fade = dynamic_cast<PageFade *>(child); fade != nullptr && !fade->m_done)
            return fade;
    }
    return nullptr;
}

namespace {
constexpr const char *kPagePlace = "pageFadePlace";
} // namespace

void PageFade::markPagePlace(QWidget *place)
{
    if (place != nullptr)
        place->setProperty(kPagePlace, true);
}

QRegion PageFade::veiled() const
{
    QRegion rest(rect());
    if (QWidget *entering = m_carrier ? m_carrier->widget() : nullptr; entering && m_page)
        rest -= QRect(entering->mapTo(m_page, QPoint(0, 0)), entering->size());
    return rest;
}

void PageFade::carry()
{
    if (m_style.rise > 0 || !m_page)
        return;
    kit::DashEntrance *entrance = kit::DashEntrance::covering(m_page);
    for (QWidget *place : m_page->findChildren<QWidget *>()) {
        if (entrance != nullptr)
            break;
        if (place->property(kPagePlace).toBool() && place->isVisibleTo(m_page))
            entrance = kit::DashEntrance::covering(place);
    }
    if (entrance == nullptr)
        return;
    m_carrier = entrance;
    m_carried = true;
    QPointer<PageFade> self(this);
    entrance->holdFor([self] {
        // The page changed under its entrance and shows live: the veil fades it from here.
        if (!self)
            return;
        self->m_carrier = nullptr;
        self->apply(self->m_opacity);
    });
    // Under the entrance's picture nothing needs the veil: left out of it, the veil neither paints
    // there nor makes the page repaint under it.
    apply(m_opacity);
}

void PageFade::finish()
{
    m_done = true;
    m_animation->stop();
    if (auto *carrier = m_carrier.data()) {
        m_carrier = nullptr;
        m_carried = false;
        carrier->release();
    }
    apply(1);
    hide();
    deleteLater();
}

void PageFade::start()
{
    if (m_animation->state() != QAbstractAnimation::Stopped)
        return;
    // The switch may have been turned on since the page was built; and a page that comes in
    // with a fading frame fades once, with the frame.
    bool insideFade = false;
    for (QWidget *above = m_page ? m_page->parentWidget() : nullptr;
         above != nullptr && !insideFade; above = above->parentWidget())
        insideFade = PageFade::of(above) != nullptr;
    if (m_done || insideFade || d::DashMotion::of(m_style.duration).count() == 0) {
        finish();
        return;
    }
    carry();
    m_animation->start();
    if (m_style.firstFrameAt.count() > 0)
        m_animation->setCurrentTime(int(std::min(m_style.firstFrameAt, m_style.duration).count()));
}

bool PageFade::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page) {
        switch (event->type()) {
        case QEvent::Resize:
            setGeometry(m_page->rect());
            break;
        case QEvent::Show:
            start();
            break;
        case QEvent::ChildAdded:
            // Widgets the page adds later stay under the veil: each goes under it, which redraws
            // at most where the new one lies. Raising the veil redrew all of it, and the page
            // adds objects of all kinds (timers, watchers) as its answers come in.
            if (QObject *child = static_cast<QChildEvent *>(event)->child();
                child != this && child->isWidgetType())
                static_cast<QWidget *>(child)->stackUnder(this);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PageFade::paintEvent(QPaintEvent *)
{
    if (m_opacity >= 1 || !m_page)
        return;
    QPainter painter(this);
    const QColor veil = d::withAlpha(d::VeltoColors::of(m_page).canvas, 1 - m_opacity);
    // Qt spreads a see-through fill of more than about a hundred rows over its painting threads,
    // and the first frame then waits for those threads to be made and woken: bands of fewer rows
    // draw the same pixels on this thread.
    constexpr int kBand = 64;
    const QRect area = rect();
    for (int top = area.top(); top <= area.bottom(); top += kBand)
        painter.fillRect(
            QRect(area.left(), top, area.width(), std::min(kBand, area.bottom() - top + 1)), veil);
}

} // namespace velto::shell
