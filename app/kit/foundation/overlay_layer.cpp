#include "kit/foundation/overlay_layer.h"

#include "design/states.h"
#include "design/tokens/motion.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace velto::kit {

DashOverlayEntry::DashOverlayEntry(QWidget *surface, DashOverlayOptions options, QWidget *parent)
    : QWidget(parent)
    , m_surface(surface)
    , m_options(std::move(options))
    , m_previousFocus(QApplication::focusWidget())
{
    setAttribute(Qt::WA_NoSystemBackground);
    surface->setParent(this);
    surface->show();
    surface->installEventFilter(this);
}

bool DashOverlayEntry::eventFilter(QObject *watched, QEvent *event)
{
    // The surface's content changed its size: place it again.
    if (watched == m_surface && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(
            this, [this] { relayout(); }, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

namespace {

// A surface still loading shows skeletons where its content will stand.
bool showsSkeleton(const QWidget &surface)
{
    const QList<QWidget *> children = surface.findChildren<QWidget *>();
    return std::any_of(children.begin(), children.end(), [&surface](const QWidget *child) {
        return dynamic_cast<const design::SkeletonBlock *>(child) && child->isVisibleTo(&surface);
    });
}

} // namespace

void DashOverlayEntry::dismiss()
{
    if (m_options.onDismiss)
        m_options.onDismiss();
}

void DashOverlayEntry::relayout()
{
    if (!m_surface)
        return;
    QSize preferred = m_surface->sizeHint().expandedTo(m_surface->minimumSizeHint());
    const auto placeFor = [this](const QSize &wanted) {
        return m_options.place
                   ? m_options.place(size(), wanted)
                   : QRect(QPoint((width() - wanted.width()) / 2, (height() - wanted.height()) / 2),
                           wanted);
    };
    QRect place = placeFor(preferred);
    // Placed at another width than its own, content that wraps takes its height for that width.
    if (m_surface->hasHeightForWidth() && place.width() != preferred.width()) {
        preferred.setHeight(std::max(m_surface->heightForWidth(place.width()),
                                     m_surface->minimumSizeHint().height()));
        place = placeFor(preferred);
    }
    // Content that replaced a loading state is placed afresh: nobody was at the skeletons'
    // controls, and keeping their top stood the loaded dialog low in the window.
    const bool loading = m_options.keepTopAsItGrows && showsSkeleton(*m_surface);
    if (m_options.keepTopAsItGrows && m_placed && !m_placedLoading && m_placedHost == size()
        && m_placed->width() == place.width()) {
        // The top stays and the dialog grows or shrinks at its bottom only, wherever the pointer
        // is: a refusal line coming or going leaves every field above it where it was, so the
        // next click or key lands where it was aimed. (Keeping the bottom while the pointer was
        // on Save moved the fields up under the user's typing.) Past the window's edge it moves
        // up only as far as it must.
        const int edge = *m_options.keepTopAsItGrows;
        const int lowest = std::max(edge, height() - edge - place.height());
        place.moveTop(std::clamp(m_placed->top(), edge, lowest));
    }
    m_placed = place;
    m_placedHost = size();
    m_placedLoading = loading;
    QRect shown = place;
    if (m_progress < 1.0) {
        if (m_options.transition == DashOverlayTransition::SlideFromEnd) {
            // From one full width beyond the end edge to its place.
            const int offset = int(std::round((1.0 - m_progress) * place.width()));
            shown.translate(m_options.rightToLeft ? -offset : offset, 0);
        } else if (m_options.transition == DashOverlayTransition::FadeScale) {
            const double scale = 0.95 + 0.05 * m_progress;
            const QSize size(int(place.width() * scale), int(place.height() * scale));
            shown = QRect(QPoint(0, 0), size);
            shown.moveCenter(place.center());
        }
    }
    const QRect before = m_surface->geometry();
    m_surface->setGeometry(shown);
    if (m_options.passOutsideClicks)
        maskToSurface(shown);
    // Once painted whole at this size, only where the surface and its shadows were and are now
    // changes: the barrier elsewhere is as it was, and a whole update repainted the page under it
    // for every frame of a slide.
    const int margin = shadowReach();
    if (m_paintedSize == size())
        update(QRegion(before.adjusted(-margin, -margin, margin, margin))
               | QRegion(shown.adjusted(-margin, -margin, margin, margin)));
    else
        update();
    m_paintedSize = size();
}

int DashOverlayEntry::shadowReach() const
{
    double reach = 0;
    for (const design::VeltoShadow &shadow : m_options.shadows)
        reach = std::max(reach,
                         shadow.blurRadius / 2 + std::abs(shadow.spread)
                             + std::max(std::abs(shadow.offset.x()), std::abs(shadow.offset.y())));
    return int(std::ceil(reach));
}

void DashOverlayEntry::maskToSurface(const QRect &shown)
{
    const int margin = shadowReach();
    setMask(QRegion(shown.adjusted(-margin, -margin, margin, margin)));
    if (auto *layer = qobject_cast<DashOverlayLayer *>(parentWidget()))
        layer->refreshMask();
}

void DashOverlayEntry::startTransition()
{
    const int duration
        = int(design::DashMotion::of(std::chrono::milliseconds(m_options.transitionMs)).count());
    if (m_options.transition == DashOverlayTransition::None || duration <= 0 || !m_surface)
        return;
    m_progress = 0;
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(duration);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(design::DashMotion::standardCurve());
    if (m_options.transition == DashOverlayTransition::FadeScale) {
        auto *fade = new QGraphicsOpacityEffect(m_surface);
        fade->setOpacity(0);
        m_surface->setGraphicsEffect(fade);
    }
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toDouble();
        if (m_surface) {
            if (auto *fade = qobject_cast<QGraphicsOpacityEffect *>(m_surface->graphicsEffect()))
                fade->setOpacity(m_progress);
        }
        relayout();
    });
    connect(animation, &QVariantAnimation::finished, this, [this] {
        m_progress = 1.0;
        if (m_surface)
            m_surface->setGraphicsEffect(nullptr);
        relayout();
    });
    m_transition = animation;
    relayout();
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void DashOverlayEntry::focusFirst()
{
    if (!m_surface || !m_options.autofocus)
        return;
    QWidget *target = m_surface;
    for (QWidget *child : m_surface->findChildren<QWidget *>()) {
        if (child->isVisibleTo(m_surface) && child->isEnabled()
            && (child->focusPolicy() & Qt::TabFocus)) {
            target = child;
            break;
        }
    }
    if (target == m_surface && m_surface->focusPolicy() == Qt::NoFocus)
        m_surface->setFocusPolicy(Qt::ClickFocus);
    target->setFocus(Qt::PopupFocusReason);
}

void DashOverlayEntry::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_options.barrier.alpha() > 0)
        painter.fillRect(rect(), m_options.barrier);
    if (m_surface && !m_options.shadows.empty())
        paintDashShadows(painter, m_surface->geometry(), m_options.shadowRadius, m_options.shadows);
}

void DashOverlayEntry::mousePressEvent(QMouseEvent *event)
{
    // A click outside the surface dismisses and goes no further; one that the surface left
    // unhandled stays with the surface.
    event->accept();
    if (m_surface && m_surface->geometry().contains(event->position().toPoint()))
        return;
    if (m_options.barrierDismissible)
        dismiss();
}

void DashOverlayEntry::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

DashOverlayLayer::DashOverlayLayer(QWidget *window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("DashOverlayLayer"));
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(window->rect());
    hide();
    window->installEventFilter(this);
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &DashOverlayLayer::onFocusChanged);
}

DashOverlayLayer *DashOverlayLayer::of(QWidget *context)
{
    QWidget *window = context->window();
    if (auto *layer = window->findChild<DashOverlayLayer *>(QStringLiteral("DashOverlayLayer"),
                                                            Qt::FindDirectChildrenOnly))
        return layer;
    return new DashOverlayLayer(window);
}

DashOverlayEntry *DashOverlayLayer::push(QWidget *surface, DashOverlayOptions options)
{
    auto *entry = new DashOverlayEntry(surface, std::move(options), this);
    entry->setGeometry(rect());
    m_entries.push_back(entry);
    refresh();
    entry->show();
    entry->raise();
    entry->relayout();
    entry->focusFirst();
    entry->startTransition();
    emit entriesChanged();
    return entry;
}

DashOverlayLayer::~DashOverlayLayer()
{
    // A route inside one entry (a confirmation asked from a dialog) ends as its entry goes and
    // asks the layer to drop another: the entries go while the layer is whole, with an empty list.
    m_entries.clear();
    qDeleteAll(findChildren<DashOverlayEntry *>(Qt::FindDirectChildrenOnly));
}

void DashOverlayLayer::remove(DashOverlayEntry *entry)
{
    const auto it = std::find(m_entries.begin(), m_entries.end(), entry);
    if (it == m_entries.end())
        return;
    m_entries.erase(it);
    QPointer<QWidget> previous = entry->m_previousFocus;
    // A press that passed by the entry took the focus where it landed: it stays there.
    const QWidget *focus = QApplication::focusWidget();
    const bool focusLeft = entry->options().passOutsideClicks && focus && focus != entry
                           && !entry->isAncestorOf(focus);
    entry->hide();
    entry->deleteLater();
    refresh();
    if (!focusLeft && previous && previous->isVisible())
        previous->setFocus(Qt::OtherFocusReason);
    else if (!focusLeft)
        if (DashOverlayEntry *next = top())
            next->focusFirst();
    emit entriesChanged();
}

DashOverlayEntry *DashOverlayLayer::top() const
{
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

void DashOverlayLayer::refresh()
{
    m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), nullptr), m_entries.end());
    if (m_entries.empty()) {
        hide();
        return;
    }
    setGeometry(parentWidget()->rect());
    refreshMask();
    show();
    raise();
}

void DashOverlayLayer::refreshMask()
{
    QRegion kept;
    for (const auto &entry : m_entries) {
        if (!entry)
            continue;
        if (!entry->options().passOutsideClicks || entry->mask().isEmpty()) {
            clearMask();
            return;
        }
        kept += entry->mask().translated(entry->pos());
    }
    setMask(kept);
}

bool DashOverlayLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        for (const auto &entry : m_entries)
            if (entry)
                entry->setGeometry(rect());
        return false;
    }
    // The second press of a double-click is no click outside an overlay: the first one may have
    // just opened it (a dialog's save opening a sheet that is still sliding in), and dismissed it.
    if (event->type() == QEvent::MouseButtonDblClick && qobject_cast<DashOverlayEntry *>(watched))
        return true;
    // A press that passes by the top entry closes it on its way to what it fell on.
    if (event->type() == QEvent::MouseButtonPress) {
        auto *target = qobject_cast<QWidget *>(watched);
        DashOverlayEntry *entry = top();
        if (target && entry && entry->options().passOutsideClicks
            && entry->options().barrierDismissible && target->window() == window()
            && target != entry && !entry->isAncestorOf(target))
            entry->dismiss();
        return false;
    }
    if (event->type() == QEvent::KeyPress && !m_entries.empty()) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *target = qobject_cast<QWidget *>(watched);
        if (key->key() == Qt::Key_Escape && target && target->window() == window()) {
            // An overlay that may not be dismissed leaves Escape to the control that has focus.
            if (DashOverlayEntry *entry = top(); entry && entry->options().barrierDismissible) {
                entry->dismiss();
                return true;
            }
        }
    }
    return false;
}

void DashOverlayLayer::onFocusChanged(QWidget *, QWidget *now)
{
    DashOverlayEntry *entry = top();
    if (!entry || !now || now->window() != window() || !entry->options().autofocus)
        return;
    if (entry->isAncestorOf(now))
        return;
    // Keep keyboard focus inside the top surface.
    entry->focusFirst();
}

} // namespace velto::kit
