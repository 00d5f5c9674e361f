#include "kit/entrance.h"

#include "design/tokens/motion.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsEffect>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace velto::kit {

using namespace std::chrono_literals;

namespace {

// Holds the picture of the last entrance that ended, for the next one of its size.
class SparePicture : public QObject
{
public:
    using QObject::QObject;
    QPixmap picture;
};

SparePicture *sparePicture()
{
    static QPointer<SparePicture> spare;
    if (!spare && QCoreApplication::instance() != nullptr)
        spare = new SparePicture(QCoreApplication::instance());
    return spare;
}

// Whether a picture of size `have` holds `need` with little to spare.
bool holds(QSize have, QSize need)
{
    const auto area = [](QSize s) { return qint64(s.width()) * s.height(); };
    return have.width() >= need.width() && have.height() >= need.height()
           && area(have) * 2 <= area(need) * 3;
}

bool fits(const QPixmap &picture, QSize size, qreal ratio)
{
    return !picture.isNull() && picture.devicePixelRatio() == ratio && holds(picture.size(), size);
}

// A picture holding at least that size: the spare one when it fits, else a new one. A new picture
// the size of a page cost its first frame the zeroing of all of its fresh memory, a fifth of the
// page's render; one page's picture after another reuses the same memory. A new one is made as
// tall as `window` (in pixels) when that fits, so pages differing by a bar's height share it.
QPixmap takePicture(QSize size, qreal ratio, QSize window)
{
    SparePicture *spare = sparePicture();
    if (spare != nullptr && fits(spare->picture, size, ratio))
        return std::exchange(spare->picture, QPixmap());
    const QSize tall(size.width(), std::max(size.height(), window.height()));
    QPixmap fresh(holds(tall, size) ? tall : size);
    fresh.setDevicePixelRatio(ratio);
    return fresh;
}

// Keeps an ended entrance's picture, one at most and the larger, so a card's small entrance does
// not drop the page-sized one the next page needs.
void keepPicture(QPixmap picture)
{
    SparePicture *spare = sparePicture();
    if (spare == nullptr || picture.isNull())
        return;
    const auto area = [](const QPixmap &p) { return qint64(p.width()) * p.height(); };
    if (area(picture) >= area(spare->picture))
        spare->picture = std::move(picture);
}

// Draws the widget at the entrance's opacity, moved down by the rest of its offset. The layout
// keeps the widget's place; only the drawing moves. The widget is rendered once, when first drawn,
// and that picture is moved and faded for every frame: rendering a whole page per frame held back
// the updates queued behind it. A draw the entrance did not ask for means the widget changed; it
// is then drawn live and `changed` ends the entrance. A widget holding entrances of its own is
// rendered for each frame while they run: a picture would hold them still. Every render goes into
// the one picture the entrance holds, at the device's size, kept spare when it ends: a page-sized
// picture made anew for each frame stood beside the last one (kept in Qt's pixmap cache until the
// next was made), two whole pages for every frame.
class EntranceEffect : public QGraphicsEffect
{
public:
    EntranceEffect(QObject *parent, const DashEntranceMotion &motion, std::function<void()> changed)
        : QGraphicsEffect(parent)
        , m_offset(motion.offset)
        , m_withinOwnRect(motion.withinOwnRect)
        , m_drawsLive(motion.drawsLive)
        , m_changed(std::move(changed))
    {}
    ~EntranceEffect() override { keepPicture(std::move(m_picture)); }
    EntranceEffect(const EntranceEffect &) = delete;
    EntranceEffect &operator=(const EntranceEffect &) = delete;
    void setValue(double value)
    {
        m_value = value;
        m_frameAsked = true;
        updateAll();
    }
    void setOuter(double opacity)
    {
        if (opacity == m_outer)
            return;
        m_outer = opacity;
        m_frameAsked = true;
        updateAll();
    }
    [[nodiscard]] bool live() const { return m_live; }
    // Held by a fade over it, a change is taken into the picture and the entrance goes on: going
    // live would hand the page back to the fade's veil and draw it twice in one turn.
    void setHeld(bool held) { m_held = held; }
    [[nodiscard]] QRectF boundingRectFor(const QRectF &rect) const override
    {
        return m_withinOwnRect ? rect : rect.adjusted(0, 0, 0, m_offset);
    }

protected:
    void draw(QPainter *painter) override
    {
        // Left out of an outer entrance's picture; its frame is still to come.
        if (m_skipped)
            return;
        const bool asked = std::exchange(m_frameAsked, false);
        // Under a fade, what the opaque widgets inside cover shows the page's background under
        // the picture, as the fade's veil did; Qt paints nothing under them.
        if (!m_live && m_held)
            fillUnderOpaqueParts(painter, asked);
        // Wholly under a fade's start nothing shows: the picture is taken on the first frame that
        // shows some of it, so the page's first frame, in the same turn as its build, draws none
        // of it (as the fade's veil, opaque at its start, left it unpainted).
        if (!m_live && m_outer <= 0)
            return;
        // One that changes as it enters is rendered as it stands for each frame.
        if (!m_live && m_drawsLive) {
            drawFaded(painter, render(painter));
            return;
        }
        // Widgets inside with entrances of their own: the picture is taken without them, and each
        // frame draws them over it as they stand, so they move while the rest stays one picture.
        // It is taken again when they change in number or the rest changes: those changes are
        // part of the entrance.
        if (!m_live) {
            const std::vector<EntranceEffect *> inner = innerEntrances();
            if (!inner.empty() || !m_takenWithout.empty()) {
                // An inner entrance's frame, or its end (its widget then draws plain), is no
                // change to the rest.
                const bool innerFrame
                    = inner.size() != m_innerLastFrame
                      || std::any_of(inner.begin(), inner.end(), [](const EntranceEffect *effect) {
                             return effect->m_frameAsked;
                         });
                m_innerLastFrame = inner.size();
                const bool newInner
                    = std::any_of(inner.begin(), inner.end(), [this](const EntranceEffect *effect) {
                          return std::find(m_takenWithout.begin(), m_takenWithout.end(),
                                           effect->parent())
                                 == m_takenWithout.end();
                      });
                // One left out that has gone (a card made anew in its place) leaves the rest
                // changed.
                auto *widget = qobject_cast<QWidget *>(parent());
                const bool innerGone = std::any_of(m_takenWithout.begin(), m_takenWithout.end(),
                                                   [widget](const QPointer<QWidget> &w) {
                                                       return w == nullptr || widget == nullptr
                                                              || !w->isVisibleTo(widget);
                                                   });
                if (!m_taken || newInner || innerGone)
                    takeWithout(painter, inner);
                else if (!asked && !innerFrame)
                    takeWithout(painter, inner, changedPart(painter));
                drawFaded(painter, m_picture);
                drawInner(painter);
                return;
            }
        }
        // Another kind of entrance inside, which cannot be left out of the picture: the widget is
        // rendered afresh for each frame.
        if (!m_live && !m_taken && holdsOwnEffects()) {
            drawFaded(painter, render(painter));
            return;
        }
        // Only what changed is rendered again: a page's widgets filling in while its fade runs
        // each cost a render of the whole page.
        if (!m_live && !asked && m_taken && m_held) {
            drawFaded(painter, renderChanged(painter));
            return;
        }
        if (m_live || (!asked && m_taken)) {
            if (!m_live) {
                m_live = true;
                // Ended from the event loop: the effect is not deleted inside its own draw.
                QMetaObject::invokeMethod(this, m_changed, Qt::QueuedConnection);
            }
            // Rendered rather than drawn through: drawn straight onto the window, a widget inside
            // with an effect of its own would open a second painter there, which Qt refuses.
            const QPixmap &picture = render(painter);
            painter->drawPixmap(QPointF(m_shown.topLeft()), picture, shownInPicture());
            return;
        }
        if (!m_taken) {
            render(painter);
            m_taken = true;
        }
        drawFaded(painter, m_picture);
    }

    void drawFaded(QPainter *painter, const QPixmap &picture) const
    {
        painter->save();
        painter->setOpacity(painter->opacity() * m_value * m_outer);
        painter->drawPixmap(QPointF(m_shown.topLeft()) + QPointF(0, m_offset * (1.0 - m_value)),
                            picture, shownInPicture());
        painter->restore();
    }

private:
    // Renders the widget into the entrance's picture, made again only when the widget no longer
    // fits it or the device's pixel ratio changed. Inside this effect's draw the widget renders
    // itself plain.
    const QPixmap &render(QPainter *painter)
    {
        auto *widget = qobject_cast<QWidget *>(parent());
        if (widget == nullptr)
            return m_picture;
        const QPaintDevice *device = painter->device();
        const qreal ratio = device != nullptr ? device->devicePixelRatio() : 1.0;
        m_shown = pictured(*widget);
        const QSize size = (QSizeF(m_shown.size()) * ratio).toSize();
        if (size.isEmpty()) {
            m_picture = QPixmap();
            return m_picture;
        }
        if (!fits(m_picture, size, ratio)) {
            m_picture = QPixmap();
            m_picture
                = takePicture(size, ratio, (QSizeF(widget->window()->size()) * ratio).toSize());
        }
        // Cleared first: a reused picture holds the last page.
        m_picture.fill(Qt::transparent);
        widget->render(&m_picture, QPoint(), QRegion(m_shown), QWidget::DrawChildren);
        return m_picture;
    }

    // The part of the picture the widget's render fills, in its pixels: the picture may be larger.
    [[nodiscard]] QRectF shownInPicture() const
    {
        return {QPointF(), QSizeF(m_shown.size()) * m_picture.devicePixelRatio()};
    }

    // Asks for the whole widget to be drawn again. Held by a fade, also each opaque widget
    // inside: Qt leaves what they cover out of the widget's repaint, trusting them to paint it,
    // and under this effect they paint only into the picture, so the window kept there what it
    // showed before (the page before this one) under the fading picture.
    void updateAll()
    {
        update();
        if (!m_held)
            return;
        m_opaque = opaqueParts();
        auto *widget = qobject_cast<QWidget *>(parent());
        m_opaqueFound = widget != nullptr && widget->isVisible();
        for (const QPointer<QWidget> &part : m_opaque)
            part->update();
    }

    // A frame's draw takes the opaque parts its ask found, if the widget was shown then; any
    // other draw looks again.
    void fillUnderOpaqueParts(QPainter *painter, bool asked)
    {
        auto *widget = qobject_cast<QWidget *>(parent());
        if (widget == nullptr)
            return;
        if (!asked || !m_opaqueFound)
            m_opaque = opaqueParts();
        m_opaqueFound = false;
        const QColor under = design::VeltoColors::of(widget).canvas;
        for (const QPointer<QWidget> &part : m_opaque)
            if (part != nullptr && part->isVisible())
                painter->fillRect(shownPart(*part).translated(part->mapTo(widget, QPoint(0, 0))),
                                  under);
    }

    // The outermost shown widgets inside that Qt counts as opaque: an opaque background of their
    // own, or an opaque paint. One with an effect is not, but what it holds may be.
    [[nodiscard]] std::vector<QPointer<QWidget>> opaqueParts() const
    {
        std::vector<QPointer<QWidget>> parts;
        auto *widget = qobject_cast<QWidget *>(parent());
        if (widget == nullptr)
            return parts;
        const auto opaque = [](const QWidget &w) {
            if (w.graphicsEffect() != nullptr)
                return false;
            if (w.testAttribute(Qt::WA_OpaquePaintEvent) || w.testAttribute(Qt::WA_PaintOnScreen))
                return true;
            const QBrush &fill = w.palette().brush(w.backgroundRole());
            return w.autoFillBackground() && fill.style() == Qt::SolidPattern && fill.isOpaque();
        };
        std::vector<const QWidget *> open{widget};
        while (!open.empty()) {
            const QWidget *at = open.back();
            open.pop_back();
            for (QObject *child : at->children()) {
                auto *w = qobject_cast<QWidget *>(child);
                if (w == nullptr || w->isWindow() || !w->isVisible())
                    continue;
                if (opaque(*w))
                    parts.push_back(w);
                else
                    open.push_back(w);
            }
        }
        return parts;
    }

    // Renders only `changed` (in the widget's coordinates) into the picture over what it held
    // there; all of it when the part shown moved, the device's pixel ratio changed or the change
    // is not known.
    const QPixmap &renderChanged(QPainter *painter, const QRegion &changed)
    {
        auto *widget = qobject_cast<QWidget *>(parent());
        if (widget == nullptr)
            return m_picture;
        const QPaintDevice *device = painter->device();
        const qreal ratio = device != nullptr ? device->devicePixelRatio() : 1.0;
        const QRegion part = changed & m_shown;
        if (changed.isEmpty() || m_picture.isNull() || m_picture.devicePixelRatio() != ratio
            || pictured(*widget) != m_shown)
            return render(painter);
        if (part.isEmpty())
            return m_picture;
        const QRegion inPicture = part.translated(-m_shown.topLeft());
        {
            // Cleared first: a see-through part drawn over its old self would darken.
            QPainter clear(&m_picture);
            clear.setCompositionMode(QPainter::CompositionMode_Source);
            for (const QRect &rect : inPicture)
                clear.fillRect(rect, Qt::transparent);
        }
        widget->render(&m_picture, inPicture.boundingRect().topLeft(), part, QWidget::DrawChildren);
        return m_picture;
    }
    const QPixmap &renderChanged(QPainter *painter)
    {
        return renderChanged(painter, changedPart(painter));
    }

    // What this draw paints, in the widget's coordinates: the region Qt clips it to, which is what
    // changed under the widget since its last draw; none when the draw is not clipped.
    [[nodiscard]] static QRegion changedPart(QPainter *painter)
    {
        const QPaintEngine *engine = painter->paintEngine();
        if (engine == nullptr)
            return {};
        const QRegion clip = engine->systemClip();
        bool invertible = false;
        const QTransform toWidget = painter->deviceTransform().inverted(&invertible);
        if (clip.isEmpty() || !invertible)
            return {};
        QRegion changed;
        for (const QRect &rect : clip)
            changed += toWidget.mapRect(QRectF(rect)).toAlignedRect();
        return changed;
    }

    // The part of the widget the picture holds: what the window shows of it, with the slide's
    // room below it. A page in a scroll area rendered below its fold too, most of a long page's
    // cost at its first frame.
    [[nodiscard]] QRect pictured(const QWidget &widget) const
    {
        QRect shown = shownPart(widget);
        if (shown.isEmpty())
            shown = widget.rect();
        shown.setBottom(std::min(widget.height() - 1, shown.bottom() + int(std::ceil(m_offset))));
        return shown;
    }

    // The part of the widget its parents leave in view, up to its window, in its own coordinates.
    // Not the visible region: that also leaves out what opaque children cover.
    [[nodiscard]] static QRect shownPart(const QWidget &widget)
    {
        QRect shown = widget.rect();
        QPoint at;
        for (const QWidget *w = &widget; !w->isWindow() && w->parentWidget() != nullptr;
             w = w->parentWidget()) {
            at += w->pos();
            shown &= w->parentWidget()->rect().translated(-at);
        }
        return shown;
    }

    // The running entrances of widgets inside, when all entrances inside are the kit's own. Only
    // the outermost: one inside another is drawn with it.
    [[nodiscard]] std::vector<EntranceEffect *> innerEntrances() const
    {
        std::vector<EntranceEffect *> inner;
        auto *widget = qobject_cast<QWidget *>(parent());
        if (widget == nullptr)
            return inner;
        const auto entering = [](const QWidget *w) {
            const QGraphicsEffect *effect = w->graphicsEffect();
            return effect != nullptr && effect->isEnabled() && DashEntrance::isEntrance(effect);
        };
        for (QWidget *child : widget->findChildren<QWidget *>()) {
            if (!entering(child) || !child->isVisibleTo(widget))
                continue;
            bool nested = false;
            for (const QWidget *up = child->parentWidget(); up != nullptr && up != widget;
                 up = up->parentWidget())
                nested |= entering(up);
            if (nested)
                continue;
            QGraphicsEffect *effect = child->graphicsEffect();
            auto *own = dynamic_cast<EntranceEffect *>(effect);
            if (own == nullptr || own->m_live)
                return {};
            inner.push_back(own);
        }
        return inner;
    }

    // Takes the picture with the widgets of the inner entrances left out (their parents drawn);
    // only the `changed` part of it when given.
    void takeWithout(QPainter *painter, const std::vector<EntranceEffect *> &inner,
                     const std::optional<QRegion> &changed = std::nullopt)
    {
        for (EntranceEffect *effect : inner)
            effect->m_skipped = true;
        if (changed)
            renderChanged(painter, *changed);
        else
            render(painter);
        for (EntranceEffect *effect : inner)
            effect->m_skipped = false;
        m_taken = true;
        m_takenWithout.clear();
        for (EntranceEffect *effect : inner)
            m_takenWithout.emplace_back(qobject_cast<QWidget *>(effect->parent()));
    }

    // The picture a widget left out is drawn through, kept from frame to frame: one made anew for
    // each frame cost every frame the zeroing of its fresh memory.
    QPixmap &innerPicture(QWidget *child, QSize size, qreal ratio)
    {
        std::erase_if(m_innerPictures, [](const auto &entry) { return entry.first == nullptr; });
        auto found = std::find_if(m_innerPictures.begin(), m_innerPictures.end(),
                                  [child](const auto &entry) { return entry.first == child; });
        if (found == m_innerPictures.end()) {
            m_innerPictures.emplace_back(child, QPixmap());
            found = std::prev(m_innerPictures.end());
        }
        QPixmap &picture = found->second;
        if (picture.size() != size || picture.devicePixelRatio() != ratio) {
            picture = QPixmap();
            picture = QPixmap(size);
            picture.setDevicePixelRatio(ratio);
        }
        return picture;
    }

    // Draws each widget left out of the picture as it stands now (entering or, its entrance over,
    // plain), at this entrance's opacity and offset.
    void drawInner(QPainter *painter)
    {
        auto *widget = qobject_cast<QWidget *>(parent());
        const QPaintDevice *device = painter->device();
        const qreal ratio = device != nullptr ? device->devicePixelRatio() : 1.0;
        painter->save();
        painter->setOpacity(painter->opacity() * m_value * m_outer);
        for (const QPointer<QWidget> &child : m_takenWithout) {
            if (child == nullptr || widget == nullptr || !child->isVisibleTo(widget))
                continue;
            // With the room its own rise takes below it; none out of the window's view.
            const QGraphicsEffect *effect = child->graphicsEffect();
            const QRect bounds = (effect != nullptr ? effect->boundingRectFor(QRectF(child->rect()))
                                                    : QRectF(child->rect()))
                                     .toAlignedRect();
            if (!m_shown.intersects(bounds.translated(child->mapTo(widget, QPoint(0, 0)))))
                continue;
            QPixmap &picture
                = innerPicture(child.data(), (QSizeF(bounds.size()) * ratio).toSize(), ratio);
            if (picture.isNull())
                continue;
            // Cleared first: it holds the last frame.
            picture.fill(Qt::transparent);
            child->render(&picture, QPoint(), QRegion(bounds), QWidget::DrawChildren);
            painter->drawPixmap(QPointF(child->mapTo(widget, QPoint(0, 0)))
                                    + QPointF(0, m_offset * (1.0 - m_value)),
                                picture);
        }
        painter->restore();
    }

    [[nodiscard]] bool holdsOwnEffects() const
    {
        auto *widget = qobject_cast<QWidget *>(parent());
        if (widget == nullptr)
            return false;
        const auto inside = widget->findChildren<QWidget *>();
        return std::any_of(inside.begin(), inside.end(), [widget](const QWidget *child) {
            const QGraphicsEffect *effect = child->graphicsEffect();
            return effect != nullptr && effect->isEnabled() && DashEntrance::isEntrance(effect)
                   && child->isVisibleTo(widget);
        });
    }

    double m_offset;
    bool m_withinOwnRect;
    bool m_drawsLive;
    std::function<void()> m_changed;
    double m_value = 0;
    // The opacity of a fade over the same area that the entrance draws for.
    double m_outer = 1;
    bool m_held = false;
    // The opaque widgets inside found for the last frame.
    std::vector<QPointer<QWidget>> m_opaque;
    bool m_opaqueFound = false;
    bool m_skipped = false;
    bool m_frameAsked = false;
    // The inner entrances left out of the picture when it was taken.
    std::vector<QPointer<QWidget>> m_takenWithout;
    std::vector<std::pair<QPointer<QWidget>, QPixmap>> m_innerPictures;
    std::size_t m_innerLastFrame = 0;
    bool m_live = false;
    // Whether the picture holds the widget as the entrance started.
    bool m_taken = false;
    QPixmap m_picture;
    // The part of the widget the picture holds, in the widget's coordinates.
    QRect m_shown;
};

} // namespace

namespace {
constexpr const char *kEntranceMark = "dashEntrance";
}

void DashEntrance::markAsEntrance(QGraphicsEffect *effect)
{
    if (effect != nullptr)
        effect->setProperty(kEntranceMark, true);
}

bool DashEntrance::isEntrance(const QGraphicsEffect *effect)
{
    return effect != nullptr
           && (dynamic_cast<const EntranceEffect *>(effect) != nullptr
               || effect->property(kEntranceMark).toBool());
}

DashEntrance *DashEntrance::play(QWidget *child, std::chrono::milliseconds delay, double offset)
{
    DashEntranceMotion motion;
    motion.delay = delay;
    motion.offset = offset;
    return play(child, motion);
}

DashEntrance *DashEntrance::play(QWidget *child, const DashEntranceMotion &motion)
{
    if (design::DashMotion::reduced())
        return nullptr;
    return new DashEntrance(child, motion);
}

double DashEntrance::currentOffset() const
{
    return m_motion.offset * (1.0 - m_value);
}

double DashEntrance::currentOpacity() const
{
    return m_value;
}

double DashEntrance::valueAt(std::chrono::milliseconds elapsed, std::chrono::milliseconds delay)
{
    DashEntranceMotion motion;
    motion.delay = delay;
    return valueAt(elapsed, motion);
}

double DashEntrance::valueAt(std::chrono::milliseconds elapsed, const DashEntranceMotion &motion)
{
    if (elapsed <= motion.delay)
        return 0;
    const double length = std::max(1.0, double(motion.length.count()));
    const double t = std::min(1.0, double((elapsed - motion.delay).count()) / length);
    return motion.curve ? motion.curve->valueForProgress(t)
                        : design::DashMotion::standardCurve().valueForProgress(t);
}

DashEntrance::DashEntrance(QWidget *child, DashEntranceMotion motion)
    : QObject(child)
    , m_child(child)
    , m_motion(std::move(motion))
{
    auto *effect = new EntranceEffect(child, m_motion, [entrance = QPointer(this)] {
        if (entrance)
            entrance->finish();
    });
    effect->setValue(0);
    child->setGraphicsEffect(effect);
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0);
    const int total = int(m_motion.delay.count() + m_motion.length.count());
    m_animation->setEndValue(total);
    m_animation->setDuration(total);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        apply(valueAt(std::chrono::milliseconds(value.toInt()), m_motion));
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        // Held by a fade, the picture stays until the fade lets it go.
        if (m_held)
            apply(1);
        else
            finish();
    });
    m_animation->start();
}

DashEntrance *DashEntrance::covering(QWidget *area)
{
    if (area == nullptr)
        return nullptr;
    QList<QWidget *> candidates = area->findChildren<QWidget *>();
    candidates.prepend(area);
    for (QWidget *widget : candidates) {
        auto *effect = dynamic_cast<EntranceEffect *>(widget->graphicsEffect());
        if (effect == nullptr || effect->live() || !widget->isVisibleTo(area))
            continue;
        const QRect place(widget->mapTo(area, QPoint(0, 0)), widget->size());
        if (!place.contains(area->rect()))
            continue;
        for (QObject *child : widget->children())
            if (auto *entrance = dynamic_cast<DashEntrance *>(child); entrance && !entrance->m_held)
                return entrance;
    }
    return nullptr;
}

void DashEntrance::holdFor(std::function<void()> ended)
{
    m_held = true;
    m_ended = std::move(ended);
    if (auto *effect
        = m_child ? dynamic_cast<EntranceEffect *>(m_child->graphicsEffect()) : nullptr)
        effect->setHeld(true);
}

void DashEntrance::setOuterOpacity(double opacity)
{
    if (!m_child)
        return;
    if (auto *effect = dynamic_cast<EntranceEffect *>(m_child->graphicsEffect()))
        effect->setOuter(opacity);
}

void DashEntrance::release()
{
    if (!m_held)
        return;
    m_held = false;
    m_ended = nullptr;
    if (auto *effect
        = m_child ? dynamic_cast<EntranceEffect *>(m_child->graphicsEffect()) : nullptr)
        effect->setHeld(false);
    setOuterOpacity(1);
    if (m_animation->state() == QAbstractAnimation::Stopped)
        finish();
}

void DashEntrance::finish()
{
    // Ended while a fade held it: the fade draws itself again.
    if (auto ended = std::exchange(m_ended, nullptr))
        ended();
    m_held = false;
    m_animation->stop();
    m_value = 1;
    if (m_child && dynamic_cast<EntranceEffect *>(m_child->graphicsEffect()))
        m_child->setGraphicsEffect(nullptr);
    deleteLater();
}

void DashEntrance::apply(double value)
{
    m_value = value;
    if (!m_child)
        return;
    if (auto *effect = dynamic_cast<EntranceEffect *>(m_child->graphicsEffect()))
        effect->setValue(value);
}

} // namespace velto::kit
