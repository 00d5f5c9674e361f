/*
 * Draws the kit's buttons from a few stored settings, and offers exports through one button or a
 * menu. Most setters store a value and go through refresh(), which decides whether taps are taken,
 * renews the accessible name and asks for layout and paint; those that change only the look just
 * repaint. The size hint and paintFace() share contentWidth() and horizontalPadding(), so a button
 * as wide as its hint shows its whole label. Loading runs through all of it: it takes the leading
 * slot, blocks taps and keeps the live colours. The export control wraps such a button and
 * refreshes its words, menu items and action together.
 */
#include "kit/buttons.h"

#include "kit/foundation/l10n.h"
#include "kit/foundation/popover.h"

#include "design/icons.h"
#include "design/states.h"
#include "design/theme.h"
#include "design/tokens/motion.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace velto::kit {

using design::lerpColor;
using design::VeltoRadius;
using design::VeltoSize;
using design::VeltoSpace;
using design::withAlpha;

// The braces hold border, foreground and fill in that order; an empty border or fill is left
// unpainted. Disabled colours are returned before the press state is read, so hovering cannot tint
// a disabled button.
DashButtonColors dashButtonColors(const design::VeltoColors &c, bool dark,
                                  DashButtonVariant variant, const DashPressState &state,
                                  bool enabledOrLoading)
{
    using V = DashButtonVariant;
    if (!enabledOrLoading) {
        switch (variant) {
        case V::Outline:
        case V::OutlineDanger:
        case V::Dashed:
            return {c.border, c.textFaint, std::nullopt};
        case V::Ghost:
        case V::Link:
            return {std::nullopt, c.textFaint, std::nullopt};
        default:
            return {std::nullopt, c.textFaint, c.surfaceMuted};
        }
    }
    const bool hi = state.highlighted();
    switch (variant) {
    case V::Primary:
        return {std::nullopt, c.onInk, hi ? lerpColor(c.ink, c.canvas, 0.12) : c.ink};
    case V::Destructive:
        return {std::nullopt, dark ? c.sidebar : c.surface,
                hi ? lerpColor(c.danger, c.canvas, 0.10) : c.danger};
    case V::Outline:
        return {c.border, c.text, hi ? c.inkSoft : c.surface};
    case V::OutlineDanger:
        return {c.border, c.errorText(), hi ? withAlpha(c.danger, 0.1) : c.surface};
    case V::Secondary:
        return {std::nullopt, c.text, hi ? c.inkSoft : c.surfaceMuted};
    case V::Ghost:
        // The cast is needed because a plain colour and std::nullopt have no common type for the
        // conditional operator.
        return {std::nullopt, c.text, hi ? std::optional<QColor>(c.inkSoft) : std::nullopt};
    case V::Link:
        return {std::nullopt, c.text, std::nullopt};
    case V::Dashed:
        return {hi ? c.ink : c.border, hi ? c.text : c.textMuted,
                hi ? std::optional<QColor>(c.inkSoft) : std::nullopt};
    }
    // Reached only by a value outside the enum; without it the function could end with no result.
    return {std::nullopt, c.text, std::nullopt};
}

namespace {

const design::VeltoTextStyle &buttonTextStyle(DashButtonSize size)
{
    // Static because the function returns a reference: the derived style is built at the first
    // call and must outlive it.
    static const design::VeltoTextStyle compact = design::DashType::meta().withWeight(500);
    return size == DashButtonSize::Compact ? compact : design::DashType::bodyMedium();
}

} // namespace

// The Maximum policy lets a layout shrink the button below its hint but not stretch it;
// setExpand() lifts that limit. The height stays fixed either way.
DashButton::DashButton(const QString &label, QWidget *parent)
    : DashPressable(parent)
    , m_label(label)
{
    setPressScale(true);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    refresh();
}

void DashButton::setLabel(const QString &label)
{
    m_label = label;
    refresh();
}

void DashButton::setAction(std::function<void()> onTap)
{
    m_action = std::move(onTap);
    refresh();
}

void DashButton::setVariant(DashButtonVariant variant)
{
    m_variant = variant;
    refresh();
}

void DashButton::setButtonSize(DashButtonSize size)
{
    m_size = size;
    refresh();
}

void DashButton::setIcon(const QString &icon)
{
    m_icon = icon;
    // Clearing the mirrored name matters: iconName() prefers it in right-to-left layouts and would
    // go on showing the previous directional icon.
    m_rtlIcon.clear();
    refresh();
}

void DashButton::setDirectionalIcon(const DashDirectionalIcon &icon)
{
    m_icon = icon.leftToRight;
    m_rtlIcon = icon.rightToLeft;
    refresh();
}

// The direction is read at each call, so a button that changes direction picks the other icon
// without any setter being called.
QString DashButton::iconName() const
{
    if (!m_rtlIcon.isEmpty() && layoutDirection() == Qt::RightToLeft)
        return m_rtlIcon;
    return m_icon;
}

void DashButton::setTrailingIcon(const QString &icon)
{
    m_trailingIcon = icon;
    m_rtlTrailingIcon.clear();
    refresh();
}

void DashButton::setDirectionalTrailingIcon(const DashDirectionalIcon &icon)
{
    m_trailingIcon = icon.leftToRight;
    m_rtlTrailingIcon = icon.rightToLeft;
    refresh();
}

QString DashButton::trailingIconName() const
{
    if (!m_rtlTrailingIcon.isEmpty() && layoutDirection() == Qt::RightToLeft)
        return m_rtlTrailingIcon;
    return m_trailingIcon;
}

// The animation is made at the first loading and reused after that; as a child of the button it is
// deleted with it.
void DashButton::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    if (loading && !m_spin) {
        m_spin = new QVariantAnimation(this);
        m_spin->setStartValue(0.0);
        m_spin->setEndValue(1.0);
        m_spin->setDuration(1000);
        // Repeats without end, one turn a second, until stop(); each step only repaints, with no
        // new layout.
        m_spin->setLoopCount(-1);
        connect(m_spin, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }
    if (m_spin) {
        // With reduced motion the animation is not started, and paintFace() draws the spinner at
        // whatever value it holds.
        if (loading && !design::DashMotion::reduced())
            m_spin->start();
        else
            m_spin->stop();
    }
    refresh();
}

void DashButton::setExpand(bool expand)
{
    m_expand = expand;
    setSizePolicy(expand ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
    refresh();
}

// Only the corner radius depends on this, so a repaint is enough and the layout is left alone.
void DashButton::setCircular(bool circular)
{
    m_circular = circular;
    update();
}

void DashButton::setIconSizePx(double size)
{
    m_iconSize = size;
    refresh();
}

void DashButton::setIconColor(std::optional<QColor> color)
{
    m_iconColor = color;
    update();
}

// Stores the caller's wish apart from the effective state. After setPressEnabled(false), a later
// setAction() runs refresh() with the wish still false, so the button stays inactive.
void DashButton::setPressEnabled(bool enabled)
{
    m_wantEnabled = enabled;
    refresh();
}

void DashButton::refresh()
{
    // A loading button keeps its colours but takes no taps.
    const bool active = bool(m_action) && !m_loading && m_wantEnabled;
    // The tap and the enabled flag change one after the other, and the control is inactive
    // between them: the focus stays through that, and through loading.
    setKeepsFocusWhileBusy(true);
    setOnTap(active ? m_action : std::function<void()>());
    // The base version is called by name: this class's override would record the computed flag as
    // the caller's wish and call refresh() again without end.
    DashPressable::setPressEnabled(active);
    setKeepsFocusWhileBusy(m_loading);
    // A button that goes inactive for any reason but loading gives up the focus; a loading one
    // keeps it, so the keyboard is still there when the work ends.
    if (!active && !m_loading && hasFocus())
        clearFocus();
    // The name follows the label unless the caller gave its own; compare with the label last
    // applied, since m_label already holds the new one.
    if (accessibleName().isEmpty() || accessibleName() == m_appliedName) {
        setSemanticLabel(m_label);
        m_appliedName = m_label;
    }
    // A new label, icon, size or loading state can change the hint, so the layout is told before
    // the repaint.
    updateGeometry();
    update();
}

// Loading counts as a leading item even with no icon, so such a button asks for more width while
// its spinner shows.
bool DashButton::hasLeading() const
{
    return m_loading || design::iconExists(m_icon);
}

// Without a label there is no padding: the icon is centred in the touch-sized square that
// sizeHint() guarantees. The widest padding is for a regular button that starts with its text.
double DashButton::horizontalPadding() const
{
    if (m_label.isEmpty())
        return 0;
    if (m_variant == DashButtonVariant::Link)
        return VeltoSpace::xs;
    if (m_size == DashButtonSize::Regular && !hasLeading())
        return VeltoSpace::xl;
    return VeltoSpace::lg;
}

// Gaps stand only between items: icon, label and trailing icon make three items and two gaps, a
// lone label none. The max() keeps an empty button from counting minus one gap.
double DashButton::contentWidth() const
{
    double width = 0;
    int items = 0;
    if (hasLeading()) {
        width += m_iconSize;
        ++items;
    }
    if (!m_label.isEmpty()) {
        width += labelAdvance(buttonTextStyle(m_size).font());
        ++items;
    }
    if (design::iconExists(m_trailingIcon)) {
        width += VeltoSize::iconSm;
        ++items;
    }
    return width + VeltoSpace::md * std::max(0, items - 1);
}

// Both label and font are compared, since either one changes the advance; a change of button size
// arrives here as another font.
double DashButton::labelAdvance(const QFont &font) const
{
    if (m_measuredLabel != m_label || m_measuredFont != font) {
        m_measuredAdvance = QFontMetricsF(font).horizontalAdvance(m_label);
        m_measuredLabel = m_label;
        m_measuredFont = font;
    }
    return m_measuredAdvance;
}

QSize DashButton::sizeHint() const
{
    const double width = contentWidth() + 2 * horizontalPadding();
    // Rounded up, as a hint rounded down could be a fraction too narrow and cut the label's end.
    return QSize(std::max(VeltoSize::touch, int(std::ceil(width))), VeltoSize::touch);
}

// Lets a layout squeeze a labelled button: padding and icons keep their full room and only the
// text gives way, to be elided in paintFace().
QSize DashButton::minimumSizeHint() const
{
    if (m_label.isEmpty())
        return QSize(VeltoSize::touch, VeltoSize::touch);
    const double trailing = VeltoSize::iconSm + VeltoSpace::md;
    const double fixed = 2 * horizontalPadding() + (hasLeading() ? m_iconSize + VeltoSpace::md : 0)
                         + (design::iconExists(m_trailingIcon) ? trailing : 0);
    // Room for a few letters of the label before it is cut.
    return QSize(std::max(VeltoSize::touch, int(std::ceil(fixed + VeltoSpace::xxxl))),
                 VeltoSize::touch);
}

// Compares the wanted width with the real one. With a hint of 120, a width of 119 counts as cut
// (120 > 119.5) and a width of 120 does not.
bool DashButton::labelCut() const
{
    if (m_label.isEmpty())
        return false;
    return sizeHint().width() > width() + 0.5;
}

void DashButton::resizeEvent(QResizeEvent *event)
{
    DashPressable::resizeEvent(event);
    const QString hint = labelCut() ? m_label : QString();
    // The hint is replaced only when it is empty or the one set here last, so a hint given by the
    // caller survives every resize.
    if (DashPressable::hint().isEmpty() || DashPressable::hint() == m_hint)
        setHint(hint);
    m_hint = hint;
}

void DashButton::paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state)
{
    const design::VeltoColors &c = colors();
    const bool dark = design::VeltoTheme::of(this).isDark();
    const bool active = isActive();
    const DashButtonColors scheme
        = dashButtonColors(c, dark, m_variant, state, active || m_loading);
    QColor fg = scheme.foreground;
    // Scales the colour's own alpha instead of setting it, so a foreground that is already
    // translucent fades in proportion.
    if (m_loading)
        fg = withAlpha(fg, 0.7 * fg.alphaF());

    const QRectF box = rect;
    QPen outline = scheme.border ? QPen(*scheme.border, 1) : QPen(Qt::NoPen);
    if (m_variant == DashButtonVariant::Dashed)
        outline.setDashPattern({4, 3});
    painter.setPen(outline);
    painter.setBrush(scheme.fill ? QBrush(*scheme.fill) : Qt::NoBrush);
    const double radius
        = m_circular ? std::min(box.width(), box.height()) / 2 : double(VeltoRadius::md);
    // The half-pixel inset puts the centre of the one-pixel outline inside the box; on the edge
    // itself half of the line would fall outside.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    dashFocusRing(painter, box, state, radius, c);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double padding = horizontalPadding();
    const double available = std::max(0.0, box.width() - 2 * padding);
    const double natural = contentWidth();
    // The row is centred: an expanded button widens its box, not the gaps between its items.
    const double used = std::min(natural, available);
    // With a box of 200, padding 20 and content 100, 160 is available and 100 used, so the row
    // runs from 50 to 150. Content wider than the room starts right at the padding.
    double x = box.left() + padding + (available - used) / 2;
    const double end = x + used;
    const double cy = box.center().y();

    // Items are laid out from the start edge; mirror positions in right-to-left text.
    const auto place = [&](double from, double width) {
        // In a box from 0 to 200, an item 16 wide at 50 lands at 200 - 50 - 16 = 134, so it ends
        // 50 from the right edge. Callers use only the left and width; the vertical place is set
        // by each of them.
        return rtl ? QRectF(box.right() - (from - box.left()) - width, 0, width, 0)
                   : QRectF(from, 0, width, 0);
    };
    if (hasLeading()) {
        const QRectF slot = place(x, m_iconSize);
        const QRectF square(slot.left(), cy - m_iconSize / 2, m_iconSize, m_iconSize);
        if (m_loading)
            design::paintSpinner(painter, square, fg, 2,
                                 m_spin ? m_spin->currentValue().toDouble() : 0);
        else
            design::paintVeltoIcon(painter, square, iconName(), m_iconColor.value_or(fg), c.surface,
                                   rtl);
        x += m_iconSize + VeltoSpace::md;
    }
    const QString trailingName = trailingIconName();
    const bool trailing = design::iconExists(trailingName);
    if (!m_label.isEmpty()) {
        const design::VeltoTextStyle &style = buttonTextStyle(m_size);
        QFont font = style.font();
        // The trailing icon and its gap are taken off first, so a long label is shortened and
        // never pushes the icon out.
        const double textRoom
            = std::max(0.0, end - x - (trailing ? VeltoSize::iconSm + VeltoSpace::md : 0));
        const QFontMetricsF metrics(font);
        // A label that fits is shown whole, as eliding it would leave it.
        const double advance = labelAdvance(font);
        const bool fits = advance <= textRoom;
        const QString shown
            = fits ? m_label : metrics.elidedText(m_label, Qt::ElideRight, textRoom);
        // The drawn text is measured again after eliding, since in right-to-left layouts its width
        // decides where it starts and in links how long the underline is.
        const double textWidth
            = std::min(fits ? advance : metrics.horizontalAdvance(shown), textRoom);
        const QRectF slot = place(x, textWidth);
        // One spare pixel in width keeps rounding from clipping the last letter.
        const QRectF textBox(slot.left(), box.top(), textWidth + 1, box.height());
        painter.setFont(font);
        painter.setPen(fg);
        painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, shown);
        if (m_variant == DashButtonVariant::Link) {
            // Whole while hovered, pressed or focused: the keyboard's place reads as the pointer's.
            const QColor line
                = state.highlighted() || state.focused ? withAlpha(fg, 1.0) : withAlpha(fg, 0.3);
            const double y = cy + metrics.ascent() / 2 + 2;
            painter.setPen(QPen(line, 1));
            painter.drawLine(QPointF(textBox.left(), y), QPointF(textBox.left() + textWidth, y));
        }
        // Steps over the whole text room, not the drawn width, so x ends exactly one small icon
        // before the end of the row.
        x += textRoom + (trailing ? VeltoSpace::md : 0);
    }
    if (trailing) {
        const double icon = VeltoSize::iconSm;
        const QRectF slot = place(x, icon);
        design::paintVeltoIcon(painter, QRectF(slot.left(), cy - icon / 2, icon, icon),
                               trailingName, fg, c.surface, rtl);
    }
}

// The base label stays empty and the name is set directly. It then differs from the name refresh()
// applied last, so later refreshes keep it.
DashIconButton::DashIconButton(const QString &icon, const QString &label, QWidget *parent)
    : DashButton(QString(), parent)
{
    setIcon(icon);
    setSemanticLabel(label);
    setFixedSize(VeltoSize::touch, VeltoSize::touch);
}

// Delegates with an empty icon name to get the fixed size and accessible name, then sets the pair
// for both directions.
DashIconButton::DashIconButton(const DashDirectionalIcon &icon, const QString &label,
                               QWidget *parent)
    : DashIconButton(QString(), label, parent)
{
    setDirectionalIcon(icon);
}

// Copies the name as it is at this call; a name changed later needs another call to reach the
// tooltip.
void DashIconButton::setShowTooltip(bool show)
{
    setHint(show ? accessibleName() : QString());
}

DashExportButton::DashExportButton(std::function<void()> onExcel, std::function<void()> onCsv,
                                   QWidget *parent)
    : QWidget(parent)
    , m_onExcel(std::move(onExcel))
    , m_onCsv(std::move(onCsv))
    , m_button(new DashButton(QString(), this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    m_button->setVariant(DashButtonVariant::Outline);
    m_button->setIcon("download");
    // Whether there is a menu is settled here, by the CSV callback given at construction;
    // refresh() only looks at the pointer.
    if (m_onCsv) {
        m_button->setTrailingIcon("chevron-down");
        m_menu = new DashMenu(m_button, {});
        m_menu->setAlign(DashPopoverAlign::End);
        m_menu->setWidth(VeltoSize::menu);
    }
    refresh();
}

void DashExportButton::setLabel(const QString &label)
{
    m_label = label;
    refresh();
}

// A loading button takes no taps, so this also keeps the menu from being opened by the button.
void DashExportButton::setLoading(bool loading)
{
    m_button->setLoading(loading);
}

void DashExportButton::setExportEnabled(bool enabled)
{
    m_enabled = enabled;
    refresh();
}

// Changes the text style only: the button keeps its touch height in both sizes.
void DashExportButton::setCompact(bool compact)
{
    m_button->setButtonSize(compact ? DashButtonSize::Compact : DashButtonSize::Regular);
}

void DashExportButton::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        refresh();
}

bool DashExportButton::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        refresh();
    return QWidget::event(event);
}

// Safe to repeat, as it runs at construction, on locale changes, on placement and on showing:
// label, items and action are each replaced whole. An empty custom label falls back to the
// translated one.
void DashExportButton::refresh()
{
    const DashKitStrings strings = dashStrings(this);
    m_button->setLabel(m_label.isEmpty() ? strings.exportLabel() : m_label);
    if (!m_menu) {
        // Disabling hands over an empty action, which DashButton::refresh() treats as inactive; no
        // separate enabled flag is passed on.
        m_button->setAction(m_enabled ? m_onExcel : std::function<void()>());
        return;
    }
    DashMenuItem excel;
    excel.label = strings.exportExcel();
    excel.icon = "file-spreadsheet";
    excel.onTap = m_onExcel;
    DashMenuItem csv;
    csv.label = strings.exportCsv();
    csv.icon = "file-text";
    csv.onTap = m_onCsv;
    m_menu->setItems({excel, csv});
    // The tap handler is stored in the button, so it holds a guarded pointer and does nothing once
    // the controller is gone.
    QPointer<DashPopoverController> controller(m_menu->controller());
    m_button->setAction(m_enabled ? std::function<void()>([controller] {
        if (controller)
            controller->toggle();
    })
                                  : std::function<void()>());
}

} // namespace velto::kit
