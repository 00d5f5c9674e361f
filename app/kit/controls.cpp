/*
 * Paints and runs the small form controls: check box, switch, radio dot, check chip and segmented
 * control. A tap does not change the shown value by itself; it passes the wanted value to the
 * change callback, and the new value shows once the owner calls setValue(). The check box and the
 * switch send their setters through refresh(), which brings checked state, enabled state and tap
 * handler into line together. The radio dot only paints the state it is given. The segmented
 * control builds a row of segments from its options, updates them in place for a new value or
 * enabled state, and remakes them when their handlers or sizing change.
 */
#include "kit/controls.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/elevation.h"
#include "design/tokens/motion.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include "kit/foundation/l10n.h"
#include "kit/foundation/overlay_layer.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

#include <cmath>

namespace velto::kit {

using design::VeltoSize;
using design::VeltoSpace;

using design::VeltoRadius;

using design::lerpColor;
using design::withAlpha;

DashCheckbox::DashCheckbox(QWidget *parent)
    : DashPressable(parent)
{
    // The widget is the whole touch target; boxRect() places the smaller visible box inside it.
    setFixedSize(VeltoSize::touch, VeltoSize::touch);
    setButtonRole(false);
    refresh();
}

// An empty value is the mixed state, painted as a filled box with a minus.
void DashCheckbox::setValue(std::optional<bool> value)
{
    m_value = value;
    refresh();
}

void DashCheckbox::setOnChanged(std::function<void(bool)> onChanged)
{
    m_onChanged = std::move(onChanged);
    refresh();
}

void DashCheckbox::setLabel(const QString &label)
{
    setSemanticLabel(label);
}

void DashCheckbox::setControlEnabled(bool enabled)
{
    m_enabled = enabled;
    refresh();
}

// Only the border colour depends on this, so a repaint is enough and the tap handler stays.
void DashCheckbox::setInvalid(bool invalid)
{
    m_invalid = invalid;
    update();
}

void DashCheckbox::setAlignStart(bool alignStart)
{
    m_alignStart = alignStart;
    update();
}

// Has to run after a change to the value, the callback or the enabled flag, since the pressable
// base keeps its own copy of what follows from them. The mixed state is passed to it as unchecked.
void DashCheckbox::refresh()
{
    setChecked(m_value.value_or(false));
    setPressEnabled(interactive());
    if (interactive()) {
        // The handler reads m_value at the time of the tap: false and mixed ask for true, true
        // asks for false.
        setOnTap([this] {
            // Mixed and unchecked both ask for true.
            const bool next = !(m_value && *m_value);
            if (m_onChanged)
                m_onChanged(next);
        });
    } else {
        setOnTap({});
    }
    update();
}

// Gives the box in widget coordinates, centred or at the start edge. In a widget 44 wide, a box of
// 20 would start at 12 when centred, at 0 when aligned to the start, and at 24 for the same in
// right-to-left text.
QRectF DashCheckbox::boxRect() const
{
    constexpr int box = VeltoSize::icon;
    const double y = (height() - box) / 2.0;
    if (!m_alignStart)
        return QRectF((width() - box) / 2.0, y, box, box);
    return layoutDirection() == Qt::RightToLeft ? QRectF(width() - box, y, box, box)
                                                : QRectF(0, y, box, box);
}

QColor DashCheckbox::fillColor() const
{
    const design::VeltoColors &c = colors();
    // Mixed counts as on here and in the border and the mark, so it gets the filled look.
    const bool on = !m_value || *m_value;
    if (on)
        return interactive() ? c.ink : c.surfaceMuted;
    return c.surface;
}

// The order of the tests sets the priority: invalid wins over on, and on wins over hover, so a
// checked box does not change its border under the pointer.
QColor DashCheckbox::borderColor() const
{
    const design::VeltoColors &c = colors();
    const bool on = !m_value || *m_value;
    if (m_invalid)
        return c.danger;
    if (on && interactive())
        return c.ink;
    if (pressState().hovered)
        return lerpColor(c.border, c.text, 0.4);
    return c.border;
}

void DashCheckbox::paintFace(QPainter &painter, const QRectF &, const DashPressState &state)
{
    const design::VeltoColors &c = colors();
    const QRectF box = boxRect();
    painter.setPen(QPen(borderColor(), 1));
    painter.setBrush(fillColor());
    // The half-pixel inset keeps the 1 px stroke, which is centred on its path, inside the box.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), VeltoRadius::xs, VeltoRadius::xs);
    const bool on = !m_value || *m_value;
    if (on) {
        const QColor mark = interactive() ? c.onInk : c.textFaint;
        // The test is for a value being present, not for its being true: within this branch a
        // present value can only be true, and an absent one is mixed.
        design::paintVeltoIcon(painter,
                               QRectF(box.center().x() - VeltoSize::iconXs / 2.0,
                                      box.center().y() - VeltoSize::iconXs / 2.0, VeltoSize::iconXs,
                                      VeltoSize::iconXs),
                               m_value ? "check" : "minus", mark, c.surface,
                               layoutDirection() == Qt::RightToLeft);
    }
    // A stroke of 3 centred 2.5 outside the box covers the band from 1 to 4 px out, which leaves a
    // 1 px gap around the box.
    if (state.focused) {
        painter.setPen(QPen(c.ring(), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(-2.5, -2.5, 2.5, 2.5), VeltoRadius::smallRing,
                                VeltoRadius::smallRing);
    }
}

DashSwitch::DashSwitch(QWidget *parent)
    : DashPressable(parent)
{
    setFixedSize(VeltoSize::touch, VeltoSize::touch);
    setButtonRole(false);
    refresh();
}

void DashSwitch::setValue(bool value)
{
    // A repeated value returns early only once a slide exists, so that a running slide is left
    // alone. Before that, an equal value still passes through and puts the thumb in its place.
    if (m_value == value && m_slide)
        return;
    m_value = value;
    const double target = value ? 1.0 : 0.0;
    const int duration = int(design::DashMotion::of(std::chrono::milliseconds(220)).count());
    // With motion off, or while the switch is not on screen, the thumb goes straight to its end
    // position.
    if (duration == 0 || !isVisible()) {
        m_position = target;
    } else {
        if (!m_slide) {
            // Made on the first visible change, then reused; the switch owns it as its parent.
            m_slide = new QVariantAnimation(this);
            m_slide->setEasingCurve(design::DashMotion::standardCurve());
            connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
                m_position = v.toDouble();
                update();
            });
        }
        // Starts from where the thumb is now and not from the opposite end: a switch turned back
        // at 0.4 slides from 0.4 to 0 without a jump.
        m_slide->stop();
        m_slide->setDuration(duration);
        m_slide->setStartValue(m_position);
        m_slide->setEndValue(target);
        m_slide->start();
    }
    refresh();
}

void DashSwitch::setOnChanged(std::function<void(bool)> onChanged)
{
    m_onChanged = std::move(onChanged);
    refresh();
}

void DashSwitch::setLabel(const QString &label)
{
    setSemanticLabel(label);
}

void DashSwitch::setControlEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    refresh();
}

// Takes input only with both the enabled flag and a callback set, so every setter that touches one
// of them ends here.
void DashSwitch::refresh()
{
    setChecked(m_value);
    const bool interactive = m_enabled && bool(m_onChanged);
    setPressEnabled(interactive);
    // The handler calls m_onChanged unchecked. That holds because it is installed only while a
    // callback is set, and setOnChanged() refreshes at once when the callback goes away.
    setOnTap(interactive ? std::function<void()>([this] { m_onChanged(!m_value); })
                         : std::function<void()>());
    update();
}

namespace {

static_assert((VeltoSize::switchTrackHeight - VeltoSize::switchThumb) % 2 == 0,
              "the thumb sits on whole pixels with one inset all round");
// Integer division is exact only because of the assertion above. A track of 40 by 24 with a thumb
// of 18, for example, gives an inset of 3 and a travel of 40 - 6 - 18 = 16.
constexpr int kThumbInset = (VeltoSize::switchTrackHeight - VeltoSize::switchThumb) / 2;
// How far the thumb travels from off to on.
constexpr int kThumbTravel = VeltoSize::switchTrackWidth - 2 * kThumbInset - VeltoSize::switchThumb;

QRectF switchTrack(const QWidget *widget)
{
    return QRectF((widget->width() - VeltoSize::switchTrackWidth) / 2.0,
                  (widget->height() - VeltoSize::switchTrackHeight) / 2.0,
                  VeltoSize::switchTrackWidth, VeltoSize::switchTrackHeight);
}

} // namespace

// Turns m_position, 0 for off and 1 for on, into the thumb's place. At 0.25 the thumb is a quarter
// of the travel from the left in left-to-right text and three quarters in right-to-left.
QRectF DashSwitch::thumbRect() const
{
    const QRectF track = switchTrack(this);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // On sits at the end side: the right in left-to-right text, the left in right-to-left.
    const double along = rtl ? 1.0 - m_position : m_position;
    return QRectF(track.left() + kThumbInset + along * kThumbTravel, track.top() + kThumbInset,
                  VeltoSize::switchThumb, VeltoSize::switchThumb);
}

void DashSwitch::paintFace(QPainter &painter, const QRectF &, const DashPressState &state)
{
    const design::VeltoColors &c = colors();
    const bool dark = design::VeltoTheme::of(this).isDark();
    if (!isActive())
        painter.setOpacity(0.5);
    const QRectF track = switchTrack(this);
    const QColor off = dark ? withAlpha(c.border, 0.8) : c.border;
    painter.setPen(Qt::NoPen);
    // Track and thumb colours are blended by the same position that moves the thumb, so colour and
    // movement stay in step during a slide.
    painter.setBrush(lerpColor(off, c.ink, m_position));
    painter.drawRoundedRect(track, VeltoSize::switchTrackHeight / 2.0,
                            VeltoSize::switchTrackHeight / 2.0);
    const QRectF thumb = thumbRect();
    // The shadow has to be painted before the thumb, which then covers its inner part.
    paintDashShadows(painter, thumb, VeltoSize::switchThumb / 2.0,
                     design::elevationShadows(design::VeltoElevation::Thumb, dark));
    painter.setBrush(lerpColor(dark ? c.text : c.surface, c.onInk, m_position));
    painter.drawEllipse(thumb);
    // Faded, the ink track of "on" reads as the grey of "off"; a check in the thumb (not in the
    // control's look as drawn elsewhere) keeps the two apart while it takes no input.
    if (!isActive() && m_position >= 0.5) {
        // The fade set at the top would also weaken this mark, so full opacity is restored first.
        painter.setOpacity(1);
        const QPointF centre = thumb.center();
        design::paintVeltoIcon(painter,
                               QRectF(centre.x() - VeltoSize::iconXs / 2.0,
                                      centre.y() - VeltoSize::iconXs / 2.0, VeltoSize::iconXs,
                                      VeltoSize::iconXs),
                               "check", c.ink, c.onInk, layoutDirection() == Qt::RightToLeft);
    }
    if (state.focused) {
        painter.setOpacity(1);
        painter.setPen(QPen(c.ring(), 3));
        painter.setBrush(Qt::NoBrush);
        // The ring's stroke is centred 2.5 outside the track, so its corners grow by as much.
        painter.drawRoundedRect(track.adjusted(-2.5, -2.5, 2.5, 2.5),
                                VeltoSize::switchTrackHeight / 2.0 + 2.5,
                                VeltoSize::switchTrackHeight / 2.0 + 2.5);
    }
}

DashRadioDot::DashRadioDot(QWidget *parent)
    : QWidget(parent)
{
    // The circle is surrounded by room for the halo on each side, because painting is clipped to
    // the widget.
    constexpr int box = VeltoSize::radio + 2 * VeltoSize::radioHalo;
    setFixedSize(box, box);
}

// Takes all three flags at once, so one repaint shows a consistent state.
void DashRadioDot::setState(bool selected, bool enabled, bool focused)
{
    m_selected = selected;
    m_enabled = enabled;
    m_focused = focused;
    update();
}

void DashRadioDot::paintEvent(QPaintEvent *)
{
    const design::VeltoColors &c = design::VeltoColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    constexpr int halo = VeltoSize::radioHalo;
    const QRectF circle(halo, halo, VeltoSize::radio, VeltoSize::radio);
    // The halo is a full disc painted first; the circle filled with the surface colour then covers
    // its middle and leaves a ring.
    if (m_focused) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.ring());
        painter.drawEllipse(circle.adjusted(-halo, -halo, halo, halo));
    }
    painter.setPen(QPen(m_selected && m_enabled ? c.ink : c.border, 1));
    painter.setBrush(c.surface);
    painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    if (m_selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_enabled ? c.ink : c.textFaint);
        // The inset from the circle to the dot on each side: a circle of 18 and a dot of 8 would
        // give 5.
        constexpr double dot = (VeltoSize::radio - VeltoSize::radioDot) / 2.0;
        painter.drawEllipse(circle.adjusted(dot, dot, -dot, -dot));
    }
}

DashCheckChip::DashCheckChip(const QString &label, QWidget *parent)
    : DashPressable(parent)
    , m_label(label)
{
    setFixedHeight(VeltoSize::touch);
    setButtonRole(false);
    setSemanticLabel(label);
    // The callback is looked up at the time of the tap, so setOnChanged() only has to store it.
    setOnTap([this] {
        if (m_onChanged)
            m_onChanged(!m_value);
    });
}

void DashCheckChip::setValue(bool value)
{
    m_value = value;
    setChecked(value);
    update();
}

// The detail is added to the spoken name as well, as in "Label · detail", because it is painted
// and not a child widget. It also widens the size hint, so the layout is told.
void DashCheckChip::setDetail(const QString &detail)
{
    m_detail = detail;
    setSemanticLabel(detail.isEmpty() ? m_label : m_label + QStringLiteral(" · ") + detail);
    updateGeometry();
    update();
}

void DashCheckChip::setOnChanged(std::function<void(bool)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

// Adds up the same parts that paintFace() lays out: padding, box, gap, label, then gap and detail
// if there is one, and padding. A change to one must be made in the other, or labels are cut
// short.
QSize DashCheckChip::sizeHint() const
{
    const QFontMetricsF metrics(design::DashType::body().font());
    const double detail
        = m_detail.isEmpty()
              ? 0.0
              : VeltoSpace::md
                    + QFontMetricsF(design::DashType::small().font()).horizontalAdvance(m_detail);
    return QSize(int(std::ceil(VeltoSpace::lg + VeltoSize::icon + VeltoSpace::md
                               + metrics.horizontalAdvance(m_label) + detail + VeltoSpace::lg)),
                 VeltoSize::touch);
}

void DashCheckChip::paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state)
{
    const design::VeltoColors &c = colors();
    painter.setPen(QPen(c.divider, 1));
    painter.setBrush(state.hovered ? c.inkSoft : c.surface);
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), VeltoRadius::md, VeltoRadius::md);
    dashFocusRing(painter, rect, state, VeltoRadius::md, c);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    constexpr int pad = VeltoSpace::lg;
    constexpr int side = VeltoSize::icon;
    // The box stands at the start side: the right edge in right-to-left text, the left edge
    // otherwise.
    const QRectF box(rtl ? rect.right() - pad - side : rect.left() + pad,
                     rect.center().y() - side / 2.0, side, side);
    painter.setPen(QPen(m_value ? c.ink : c.border, 1));
    painter.setBrush(m_value ? c.ink : c.surface);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), VeltoRadius::xs, VeltoRadius::xs);
    if (m_value)
        design::paintVeltoIcon(painter,
                               QRectF(box.center().x() - VeltoSize::iconXs / 2.0,
                                      box.center().y() - VeltoSize::iconXs / 2.0, VeltoSize::iconXs,
                                      VeltoSize::iconXs),
                               "check", c.onInk, c.surface, rtl);
    // The label starts after the box and its gap; the detail stands at the far end.
    constexpr int lead = pad + side + VeltoSpace::md;
    // The space kept free at the far end. It begins as the padding and grows by the detail and its
    // gap, so the label can never run under the detail.
    double tail = pad;
    if (!m_detail.isEmpty()) {
        const QFont small = design::DashType::small().font();
        const double width = QFontMetricsF(small).horizontalAdvance(m_detail);
        painter.setFont(small);
        painter.setPen(c.textMuted);
        const QRectF at = rtl ? QRectF(rect.left() + pad, 0, width, rect.height())
                              : QRectF(rect.right() - pad - width, 0, width, rect.height());
        painter.drawText(at, Qt::AlignVCenter | Qt::AlignHCenter, m_detail);
        tail += width + VeltoSpace::md;
    }
    painter.setFont(design::DashType::body().font());
    painter.setPen(c.text);
    // The label gets what is left between box and detail: of a width of 300 with a lead of 50 and
    // a tail of 80, it has 170. Mirroring swaps the side on which lead and tail are taken off.
    const QRectF text
        = rtl ? QRectF(rect.left() + tail, 0, rect.width() - tail - lead, rect.height())
              : QRectF(rect.left() + lead, 0, rect.width() - lead - tail, rect.height());
    const QFontMetricsF body(design::DashType::body().font());
    painter.drawText(text, Qt::AlignVCenter | dashStartEdge(layoutDirection()),
                     body.elidedText(m_label, Qt::ElideRight, text.width()));
}

namespace {

// One choice in the segmented control. Its option is fixed for its lifetime; only the selected
// state changes, through select(), which lets the control keep its segments when the value
// changes.
class Segment : public DashPressable
{
public:
    Segment(const DashOption &option, bool selected, QWidget *parent)
        : DashPressable(parent)
        , m_option(option)
        , m_selected(selected)
    {
        setFixedHeight(VeltoSize::segment);
        setButtonRole(false);
        setSemanticLabel(option.label);
        setSelected(selected);
        setChecked(selected);
    }

    [[nodiscard]] const QVariant &value() const { return m_option.value; }

    void select(bool selected)
    {
        // Nothing is repainted when the state stays the same, as the control calls this on each of
        // its segments for a new value.
        if (selected == m_selected)
            return;
        m_selected = selected;
        setSelected(selected);
        setChecked(selected);
        update();
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetricsF metrics(design::DashType::bodyMedium().font());
        double width = VeltoSpace::lg + metrics.horizontalAdvance(m_option.label) + VeltoSpace::lg;
        // Room for an icon is counted only if the name is a known icon, the same test paintFace()
        // uses.
        if (design::iconExists(m_option.icon))
            width += VeltoSize::icon + VeltoSpace::sm;
        return QSize(int(std::ceil(width)), VeltoSize::segment);
    }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state) override
    {
        const design::VeltoColors &c = colors();
        if (!state.enabled)
            painter.setOpacity(0.6);
        if (m_selected || state.hovered) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_selected ? c.ink : c.inkSoft);
            painter.drawRoundedRect(rect, VeltoRadius::sm, VeltoRadius::sm);
        }
        dashFocusRing(painter, rect, state, VeltoRadius::sm, c);
        const QFont font = design::DashType::bodyMedium().font();
        const QFontMetricsF metrics(font);
        const bool icon = design::iconExists(m_option.icon);
        // The icon and the gap after it.
        constexpr int iconLead = VeltoSize::icon + VeltoSpace::sm;
        // The label gives way when the segment is too narrow: a width of 100 with padding of 12 on
        // both sides and 24 for the icon and its gap leaves it 52.
        const double labelWidth
            = std::min(metrics.horizontalAdvance(m_option.label),
                       rect.width() - 2 * VeltoSpace::lg - (icon ? iconLead : 0));
        const double content = labelWidth + (icon ? iconLead : 0);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Icon and label are centred together as one block, not the label alone.
        double x = rect.left() + (rect.width() - content) / 2;
        const QColor fg = m_selected ? c.onInk : state.hovered ? c.text : c.textMuted;
        if (icon) {
            // In right-to-left text the icon goes to the right end of the block and the label
            // keeps x; otherwise the icon takes x and the label moves past it.
            const double ix = rtl ? x + content - VeltoSize::icon : x;
            design::paintVeltoIcon(painter,
                                   QRectF(ix, rect.center().y() - VeltoSize::icon / 2.0,
                                          VeltoSize::icon, VeltoSize::icon),
                                   m_option.icon, m_selected ? c.onInk : c.textMuted, c.surface,
                                   rtl);
            if (!rtl)
                x += iconLead;
        }
        painter.setFont(font);
        painter.setPen(fg);
        // The small extra widths keep a label that fits exactly from being cut or clipped through
        // rounding.
        painter.drawText(QRectF(x, 0, labelWidth + 1, rect.height()),
                         Qt::AlignVCenter | Qt::AlignLeft,
                         metrics.elidedText(m_option.label, Qt::ElideRight, labelWidth + 0.5));
    }

private:
    DashOption m_option;
    bool m_selected;
};

} // namespace

// The row of segments sits in a scroll area without visible bars, so it may be wider than the
// control. rebuild() comes last because it hands the row to m_scroll.
DashSegmentedControl::DashSegmentedControl(std::vector<DashOption> options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setFixedHeight(VeltoSize::touch);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(VeltoSize::segmentInset, VeltoSize::segmentInset,
                               VeltoSize::segmentInset, VeltoSize::segmentInset);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Viewport and scroll area stay unfilled so that the rounded track from paintEvent() shows
    // behind the segments.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    layout->addWidget(m_scroll);
    rebuild();
}

void DashSegmentedControl::setValue(const QVariant &value)
{
    // The segments stay: remade, the one under the pointer or holding the focus lost it.
    if (value == m_value)
        return;
    m_value = value;
    for (DashPressable *segment : m_segments) {
        // The cast holds because rebuild() puts nothing but Segment objects into m_segments.
        auto *shown = static_cast<Segment *>(segment);
        shown->select(shown->value() == m_value);
    }
}

void DashSegmentedControl::setOnChanged(std::function<void(const QVariant &)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

// A segment gets its intent handler while it is being made, and only if a callback is set, so a
// new callback needs a rebuild. setOnChanged() does not, since its handlers look the callback up
// at each tap.
void DashSegmentedControl::setOnIntent(std::function<void(const QVariant &)> onIntent)
{
    m_onIntent = std::move(onIntent);
    rebuild();
}

void DashSegmentedControl::setLabel(const QString &label)
{
    setAccessibleName(label);
}

void DashSegmentedControl::setControlEnabled(bool enabled)
{
    // In place, as a value: pages set it on every update.
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    for (DashPressable *segment : m_segments)
        segment->setPressEnabled(enabled);
    update();
}

// Size policy and stretch are given to the segments as they are made, hence the rebuild.
void DashSegmentedControl::setExpand(bool expand)
{
    m_expand = expand;
    rebuild();
}

QSize DashSegmentedControl::sizeHint() const
{
    int width = 2 * VeltoSize::segmentInset;
    for (const DashPressable *segment : m_segments)
        width += segment->sizeHint().width();
    return QSize(width, VeltoSize::touch);
}

// Remakes the row from m_options with the current value, enabled flag, callbacks and sizing.
// Segment pointers from before a call do not survive it.
void DashSegmentedControl::rebuild()
{
    // Has no parent yet; setWidget() below takes ownership of it and deletes the previous row
    // together with its segments.
    m_track = new QWidget;
    m_track->setAutoFillBackground(false);
    auto *row = new QHBoxLayout(m_track);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_segments.clear();
    for (const DashOption &option : m_options) {
        auto *segment = new Segment(option, option.value == m_value, m_track);
        // Copied so that the handlers hold their own value and do not depend on the entry in
        // m_options.
        const QVariant value = option.value;
        segment->setPressEnabled(m_enabled);
        segment->setOnTap([this, value] {
            if (m_onChanged)
                m_onChanged(value);
        });
        if (m_onIntent)
            segment->setOnIntent([this, value] { m_onIntent(value); });
        // Ignoring the size hints and giving equal stretch makes the segments share the width
        // evenly, whatever the length of their labels.
        if (m_expand)
            segment->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        row->addWidget(segment, m_expand ? 1 : 0);
        m_segments.push_back(segment);
    }
    // The stretch takes up the spare width, which keeps the segments together at the start side.
    if (!m_expand)
        row->addStretch();
    m_scroll->setWidget(m_track);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    updateGeometry();
}

void DashSegmentedControl::paintEvent(QPaintEvent *)
{
    const design::VeltoColors &c = design::VeltoColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Fades the track by the same amount as a disabled segment fades itself, so the control dims
    // as a whole.
    painter.setOpacity(m_enabled ? 1.0 : 0.6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.surfaceMuted);
    painter.drawRoundedRect(rect(), VeltoRadius::md, VeltoRadius::md);
}

} // namespace velto::kit
