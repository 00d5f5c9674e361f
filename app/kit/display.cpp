/*
 * Provides the kit's display pieces: a card, a choice chip, a status pill, a badge and a section
 * header. The card and the chip build on DashPressable and draw in paintFace from its press state.
 * The pill and the badge are plain widgets whose paintEvent hands all it needs to a paintFace that
 * takes its values as arguments, with a matching sizeFor that measures the same fonts and insets.
 * The section header composes child widgets instead, and its setters throw them away and build
 * them again.
 */
#include "kit/display.h"

#include "kit/buttons.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"

#include "design/clipped_text.h"
#include "design/icons.h"
#include "design/states.h"
#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace velto::kit {

using design::DashToneColors;
using design::DashType;
using design::lerpColor;
using design::VeltoRadius;
using design::VeltoSize;
using design::VeltoSpace;
using design::withAlpha;

namespace {

design::VeltoClippedText *clipped(const QString &text, const design::VeltoTextStyle &style,
                                  const QColor &color, QWidget *parent)
{
    auto *label = new design::VeltoClippedText(text, parent);
    label->setTextStyle(style);
    label->setColor(color);
    return label;
}

// A status pill's icon size, start and end insets and height, dense or regular.
struct PillMetrics
{
    double icon;
    double start;
    double end;
    int height;
};

// Shared by measuring and painting, so the room sizeFor reserves is the room paintFace uses.
PillMetrics pillMetrics(bool dense)
{
    if (dense)
        return {VeltoSize::iconXs, VeltoSpace::sm, VeltoSpace::md, VeltoSize::pillDense};
    return {VeltoSize::iconSm, VeltoSpace::md, VeltoSpace::mdPlus, VeltoSize::pill};
}

} // namespace

DashCard::DashCard(QWidget *child, QWidget *parent, int insets)
    : DashPressable(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(insets, insets, insets, insets);
    setPressScale(true);
    if (child)
        setChild(child);
}

// The child must not be null; the constructor checks before calling. An earlier child is not
// removed, so a second call stacks the new one under it.
void DashCard::setChild(QWidget *child)
{
    child->setParent(this);
    m_layout->addWidget(child);
}

void DashCard::setCardSelected(bool selected)
{
    // The card's own flag picks the fill and border, while setSelected passes the state to the
    // base class.
    m_selected = selected;
    setSelected(selected);
    update();
}

QColor DashCard::fillColor() const
{
    const design::VeltoColors &c = colors();
    // Selection outranks the highlight, so pointing at a selected card does not change its fill.
    // The highlight applies while the card is active, which leaves a card used as a plain
    // container still under the pointer.
    if (m_selected)
        return c.inkSoft;
    if (isActive() && pressState().highlighted())
        return lerpColor(c.surface, c.inkSoft, 0.3);
    return c.surface;
}

void DashCard::setOutlineTone(std::optional<DashTone> tone)
{
    m_outlineTone = tone;
    update();
}

QColor DashCard::borderColor() const
{
    const design::VeltoColors &c = colors();
    // A tone set by the owner outranks both selection and highlight, so the outline keeps its
    // meaning while the card is pointed at; the fill still shows those states.
    if (m_outlineTone)
        return design::DashToneColors::strong(*m_outlineTone, c);
    if (m_selected || (isActive() && pressState().highlighted()))
        return lerpColor(c.divider, c.text, 0.2);
    return c.divider;
}

void DashCard::paintEvent(QPaintEvent *event)
{
    // paintFace receives no event, so the exposed rect has to be stored before the base class
    // starts painting.
    m_exposed = event->rect();
    DashPressable::paintEvent(event);
}

void DashCard::paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state)
{
    painter.setPen(QPen(borderColor(), 1));
    painter.setBrush(fillColor());
    QRectF box = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    // A card taller than what is in view (a long list in a scroll) would fill and stroke its whole
    // outline on every paint: only the band in view is drawn, the rounded ends out of view pushed
    // past it.
    const double reach = VeltoRadius::card + 2;
    // The exposed rect is in widget coordinates and compares with the box only while the painter
    // is untransformed. Under a scale, or with nothing exposed, the whole outline is drawn.
    if (painter.transform().isIdentity() && !m_exposed.isEmpty()) {
        // One pixel more above and below, so the edges of the exposed area are covered.
        const QRectF band = QRectF(m_exposed).adjusted(0, -1, 0, 1);
        // An end is cut when the band lies beyond its corner by more than the reach; otherwise the
        // true corner may show and that end stays where it is.
        const bool cutTop = band.top() > box.top() + reach;
        const bool cutBottom = band.bottom() < box.bottom() - reach;
        if (cutTop || cutBottom) {
            // Kept tall enough that a corner still in view keeps its full radius.
            const QRectF whole = box;
            // Say the reach is 14, the box runs from 0.5 to 4999.5 and 1000 to 1600 is exposed.
            // The band is 999 to 1601, and the shortened box 985 to 1615, with its corners outside
            // the band. With 4990 to 5000 exposed, the top would be 4975 but is held at 4971.5,
            // two reaches above the bottom.
            if (cutTop)
                box.setTop(std::min(band.top() - reach, whole.bottom() - 2 * reach));
            if (cutBottom)
                box.setBottom(std::max(band.bottom() + reach, box.top() + 2 * reach));
            // On a card shorter than two reaches, the limits above can push an end past the true
            // outline; this brings it back.
            box = box.intersected(whole);
            painter.save();
            // Hides the rounded ends of the shortened box, which are not the card's own corners.
            // The restore lifts the clip again before the focus ring, which is drawn around the
            // full rect.
            painter.setClipRect(band.intersected(rect));
            painter.drawRoundedRect(box, VeltoRadius::card, VeltoRadius::card);
            painter.restore();
            dashFocusRing(painter, rect, state, VeltoRadius::card, colors());
            return;
        }
    }
    painter.drawRoundedRect(box, VeltoRadius::card, VeltoRadius::card);
    dashFocusRing(painter, rect, state, VeltoRadius::card, colors());
}

DashChoiceChip::DashChoiceChip(const QString &label, bool selected, QWidget *parent)
    : DashPressable(parent)
    , m_label(label)
    , m_selected(selected)
{
    setFixedHeight(VeltoSize::touch);
    setSemanticLabel(label);
    setPressScale(true);
    // Goes through the setter so that the base class gets the selected and checked states from the
    // start, not just the member.
    setChipSelected(selected);
}

void DashChoiceChip::setChipSelected(bool selected)
{
    m_selected = selected;
    setSelected(selected);
    setChecked(selected);
    // A selected chip is wider, by the check and its gap and by the medium font, so the layout has
    // to ask for the size again.
    updateGeometry();
    update();
}

QSize DashChoiceChip::sizeHint() const
{
    // The font follows the selection here exactly as in paintFace; measuring with the other one
    // would leave the label too little or too much room.
    const QFontMetricsF metrics((m_selected ? DashType::smallMedium() : DashType::small()).font());
    double width = VeltoSpace::mdPlus + metrics.horizontalAdvance(m_label) + VeltoSpace::mdPlus
                   + (m_selected ? VeltoSize::iconXs + VeltoSpace::xs : 0);
    return QSize(int(std::ceil(width)), VeltoSize::touch);
}

void DashChoiceChip::paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state)
{
    const design::VeltoColors &c = colors();
    if (!state.enabled)
        painter.setOpacity(0.5);
    // The widget is as tall as a touch target while the pill is drawn at the chip height in its
    // middle. With heights of 44 and 32, say, 6 pixels above and below take presses without being
    // painted.
    const QRectF pill(rect.left(), rect.center().y() - VeltoSize::chip / 2.0, rect.width(),
                      VeltoSize::chip);
    QColor fill = c.surface;
    if (m_selected)
        fill = withAlpha(c.ink, 0.08);
    else if (state.hovered)
        fill = c.inkSoft;
    painter.setPen(QPen(m_selected ? c.ink : c.divider, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), VeltoRadius::card,
                            VeltoRadius::card);
    dashFocusRing(painter, pill, state, VeltoRadius::card, c);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    constexpr int pad = VeltoSpace::mdPlus;
    // The check and the gap after it.
    constexpr int checkLead = VeltoSize::iconXs + VeltoSpace::xs;
    double x = pill.left() + pad;
    if (m_selected) {
        const double ix = rtl ? pill.right() - pad - VeltoSize::iconXs : x;
        design::paintVeltoIcon(painter,
                               QRectF(ix, pill.center().y() - VeltoSize::iconXs / 2.0,
                                      VeltoSize::iconXs, VeltoSize::iconXs),
                               "check", c.text, c.surface, rtl);
        // Moves the start of the left-to-right text past the check. Right to left, the text rect
        // below does not read x and gives up the same amount from its width.
        x += checkLead;
    }
    painter.setFont((m_selected ? DashType::smallMedium() : DashType::small()).font());
    painter.setPen(m_selected ? c.text : c.textMuted);
    // For a selected pill from 0 to 100 with a pad of 12, a check of 14 and a gap of 4, the text
    // runs from 30 to 88. Mirrored, it runs from 12 to 70 and the check from 74 to 88.
    const QRectF text
        = rtl ? QRectF(pill.left() + pad, pill.top(),
                       pill.width() - 2 * pad - (m_selected ? checkLead : 0), VeltoSize::chip)
              : QRectF(x, pill.top(), pill.right() - pad - x, VeltoSize::chip);
    painter.drawText(text, Qt::AlignVCenter | dashStartEdge(layoutDirection()), m_label);
}

DashStatusPill::DashStatusPill(const QString &label, DashTone tone, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_tone(tone)
{
    // The hint is the widest the pill grows to, but a layout may make it narrower, and the label
    // is then elided or wrapped.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// Matches the whole status with case ignored: "Paid" gives Success, while "partially received"
// with a space is not the key "partially_received" and gives the fallback. The table is built
// once, on the first call.
DashTone DashStatusPill::toneFor(const QString &status, DashTone fallback)
{
    static const QHash<QString, DashTone> tones
        = {{"active", DashTone::Success},       {"completed", DashTone::Success},
           {"paid", DashTone::Success},         {"finalized", DashTone::Success},
           {"received", DashTone::Success},     {"approved", DashTone::Success},
           {"open", DashTone::Accent},          {"ordered", DashTone::Accent},
           {"pending", DashTone::Warning},      {"partially_received", DashTone::Warning},
           {"force_closed", DashTone::Warning}, {"draft", DashTone::Neutral},
           {"inactive", DashTone::Neutral},     {"archived", DashTone::Neutral},
           {"closed", DashTone::Neutral},       {"voided", DashTone::Danger},
           {"cancelled", DashTone::Danger},     {"canceled", DashTone::Danger},
           {"rejected", DashTone::Danger},      {"refunded", DashTone::Danger},
           {"no_show", DashTone::Danger}};
    return tones.value(status.toLower(), fallback);
}

QString DashStatusPill::defaultIcon(DashTone tone)
{
    switch (tone) {
    case DashTone::Neutral:
        return "circle-dot";
    case DashTone::Accent:
        return "circle-dashed";
    case DashTone::Success:
        return "check-circle-2";
    case DashTone::Warning:
        return "alert-triangle";
    case DashTone::Danger:
        return "x-circle";
    case DashTone::Info:
        return "info";
    }
    // Reached for a value outside the enumerators; it gives the same icon as Neutral.
    return "circle-dot";
}

void DashStatusPill::setIcon(const QString &icon)
{
    m_icon = icon;
    // A repaint is enough: an empty name draws the tone's default icon, so the icon's room is
    // reserved either way and the size does not change.
    update();
}

void DashStatusPill::setDense(bool dense)
{
    m_dense = dense;
    updateGeometry();
    update();
}

void DashStatusPill::setWrap(bool wrap)
{
    m_wrap = wrap;
    // Wrapped text may need more than one line, so the height is freed from the hint, which
    // describes a single line.
    setSizePolicy(QSizePolicy::Maximum, wrap ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    updateGeometry();
}

// Measures the label on one line. The letter spacing is set to 0 here, in heightForWidth and in
// paintFace alike; a difference would make a pill at its own hint elide or leave a gap. Rounding
// up matters for the same reason: 63.2 becomes 64.
QSize DashStatusPill::sizeFor(const QString &label, bool dense)
{
    const design::VeltoTextStyle style
        = (dense ? DashType::tableHeader() : DashType::smallStrong()).withLetterSpacing(0);
    const PillMetrics pill = pillMetrics(dense);
    const double width = pill.start + pill.icon + VeltoSpace::xs
                         + QFontMetricsF(style.font()).horizontalAdvance(label) + pill.end;
    return QSize(int(std::ceil(width)), pill.height);
}

QSize DashStatusPill::sizeHint() const
{
    return sizeFor(m_label, m_dense);
}

int DashStatusPill::heightForWidth(int width) const
{
    const design::VeltoTextStyle style
        = (m_dense ? DashType::tableHeader() : DashType::smallStrong()).withLetterSpacing(0);
    const PillMetrics pill = pillMetrics(m_dense);
    // What the icon, the gap and the insets leave for words. With a start of 8, an icon of 14, a
    // gap of 4 and an end of 10, a width of 100 leaves 64.
    const double textWidth = width - pill.start - pill.icon - VeltoSpace::xs - pill.end;
    // The height of 10000 is just room for the words to wrap into; the lower limit of 1 keeps the
    // rect valid when the pill is narrower than its fixed parts.
    const QRectF bounds = QFontMetricsF(style.font())
                              .boundingRect(QRectF(0, 0, std::max(1.0, textWidth), 10000),
                                            Qt::TextWordWrap, m_label);
    // One line keeps the regular pill height. Two lines measuring 30, with 2 above and below, give
    // 34 and outgrow a pill of 24.
    return std::max(pill.height, int(std::ceil(bounds.height() + 2 * VeltoSpace::xxs)));
}

void DashStatusPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintFace(painter, rect(), m_label, m_tone, m_icon, m_dense, layoutDirection(),
              design::VeltoColors::of(this), m_wrap);
}

// Draws from its arguments and restores the painter at the end, so a caller drawing other things
// with the same painter finds its pen, brush and font as they were.
void DashStatusPill::paintFace(QPainter &painter, const QRectF &box, const QString &label,
                               DashTone tone, const QString &icon, bool dense,
                               Qt::LayoutDirection direction, const design::VeltoColors &c,
                               bool wrap)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(DashToneColors::soft(tone, c));
    // Half the height gives fully round ends, up to the token's limit; a wrapped pill grows
    // taller, and its radius with it until then.
    const double radius = std::min(box.height() / 2, double(VeltoRadius::pill));
    painter.drawRoundedRect(box, radius, radius);
    const QColor fg = DashToneColors::foreground(tone, c);
    const PillMetrics pill = pillMetrics(dense);
    const bool rtl = direction == Qt::RightToLeft;
    const double iconX = rtl ? box.right() - pill.start - pill.icon : box.left() + pill.start;
    design::paintVeltoIcon(painter,
                           QRectF(iconX, box.center().y() - pill.icon / 2, pill.icon, pill.icon),
                           icon.isEmpty() ? defaultIcon(tone) : icon, fg, c.surface, rtl);
    const QFont font
        = (dense ? DashType::tableHeader() : DashType::smallStrong()).withLetterSpacing(0).font();
    painter.setFont(font);
    painter.setPen(fg);
    // Held at 0, since a box narrower than its icon and insets would give a negative width.
    const double textWidth
        = std::max(0.0, box.width() - pill.start - pill.icon - VeltoSpace::xs - pill.end);
    const QRectF text = rtl ? QRectF(box.left() + pill.end, box.top(), textWidth, box.height())
                            : QRectF(box.left() + pill.start + pill.icon + VeltoSpace::xs,
                                     box.top(), textWidth, box.height());
    const Qt::Alignment align = Qt::AlignVCenter | dashStartEdge(direction);
    if (wrap)
        painter.drawText(text, align | Qt::TextWordWrap, label);
    else
        painter.drawText(text, align,
                         QFontMetricsF(font).elidedText(label, Qt::ElideRight, textWidth));
    painter.restore();
}

DashBadge::DashBadge(const QString &label, DashTone tone, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_tone(tone)
{
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void DashBadge::setLabel(const QString &label)
{
    // An unchanged label costs neither a new layout nor a repaint.
    if (label == m_label)
        return;
    m_label = label;
    updateGeometry();
    update();
}

void DashBadge::setFigure(bool figure)
{
    m_figure = figure;
    updateGeometry();
}

void DashBadge::setOutline(bool outline)
{
    m_outline = outline;
    // The outline is not part of sizeFor, so switching it needs no new layout.
    update();
}

// The font must be chosen as in paintFace. A label 20.4 wide with insets of 8 gives 36.4, rounded
// up to 37 so that it is not elided at its own hint.
QSize DashBadge::sizeFor(const QString &label, bool figure)
{
    const QFont font
        = (figure ? DashType::monoMedium().withSize(12) : DashType::smallMedium()).font();
    const QFontMetricsF metrics(font);
    return QSize(int(std::ceil(2 * VeltoSpace::md + metrics.horizontalAdvance(label))),
                 int(std::ceil(metrics.height() + 2 * VeltoSpace::xxs)));
}

QSize DashBadge::sizeHint() const
{
    return sizeFor(m_label, m_figure);
}

void DashBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintFace(painter, QRectF(rect()), m_label, m_tone, m_figure, m_outline,
              design::VeltoColors::of(this));
}

void DashBadge::paintFace(QPainter &painter, const QRectF &box, const QString &label, DashTone tone,
                          bool figure, bool outline, const design::VeltoColors &c)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Used for the filled form as well as the outlined one, so both have the same shape; for the
    // outline, the half pixel puts the stroke on whole pixels.
    const QRectF edge = box.adjusted(0.5, 0.5, -0.5, -0.5);
    if (outline) {
        painter.setPen(QPen(c.divider, 1));
        painter.setBrush(Qt::NoBrush);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(DashToneColors::soft(tone, c));
    }
    painter.drawRoundedRect(edge, edge.height() / 2, edge.height() / 2);
    // An outlined neutral badge has no tinted fill to stand on and takes the full text colour; the
    // other cases keep the tone's foreground.
    const QColor fg
        = outline && tone == DashTone::Neutral ? c.text : DashToneColors::foreground(tone, c);
    const QFont font
        = (figure ? DashType::monoMedium().withSize(12) : DashType::smallMedium()).font();
    painter.setFont(font);
    painter.setPen(fg);
    // Squeezed narrower than its text, a label is cut with an ellipsis rather than at both sides
    // (a figure is measured by other text than it shows, and never squeezed).
    const double room = std::max(0.0, box.width() - 2 * VeltoSpace::md);
    painter.drawText(box, Qt::AlignCenter,
                     figure ? dashFigure(label)
                            : QFontMetricsF(font).elidedText(label, Qt::ElideRight, room));
    painter.restore();
}

DashSectionHeader::DashSectionHeader(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
{
    setMinimumHeight(VeltoSize::sectionHeader);
    rebuild();
}

void DashSectionHeader::setSubtitle(const QString &subtitle)
{
    m_subtitle = subtitle;
    rebuild();
}

void DashSectionHeader::setIcon(const QString &icon)
{
    m_icon = icon;
    rebuild();
}

void DashSectionHeader::setCount(const QString &count, std::optional<DashTone> tone)
{
    // A page sets its count on every update: the same count keeps the header as it is, since a
    // rebuild in a shown header shows its parts again, each a round trip to the window system.
    if (count == m_count && tone == m_countTone && layout())
        return;
    m_count = count;
    m_countTone = tone;
    rebuild();
}

// The header takes ownership. Since the member changes before the rebuild, a previous trailing
// widget no longer matches it and is deleted there, so a caller must not use the old one
// afterwards. Passing null removes it; passing the same widget keeps it.
void DashSectionHeader::setTrailing(QWidget *trailing)
{
    m_trailing = trailing;
    rebuild();
}

void DashSectionHeader::setRuled(bool ruled)
{
    if (ruled == m_ruled)
        return;
    m_ruled = ruled;
    rebuild();
    update();
}

void DashSectionHeader::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_ruled)
        return;
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), 1), design::VeltoColors::of(this).border);
}

// Replaces the layout and the title block, carrying over just the trailing widget. The deletion is
// immediate, so a pointer to the title, icon, count or subtitle does not outlive a setter that
// rebuilds.
void DashSectionHeader::rebuild()
{
    // The old layout has to go first, because a widget holds one layout and Qt would refuse the
    // new one. Deleting a layout item does not delete its widget, hence the separate delete; the
    // block takes its labels and inner layouts with it.
    if (QLayout *old = layout()) {
        while (QLayoutItem *item = old->takeAt(0)) {
            if (QWidget *w = item->widget(); w && w != m_trailing)
                delete w;
            delete item;
        }
        delete old;
    }
    const design::VeltoColors &c = design::VeltoColors::of(this);
    auto *row = new QHBoxLayout(this);
    // Ruled, the line stands above the header with room under it.
    row->setContentsMargins(0, m_ruled ? VeltoSpace::lg + 1 : 0, 0, 0);
    row->setSpacing(VeltoSpace::lg);
    auto *block = new QWidget(this);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(VeltoSpace::xxs);
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(VeltoSpace::md);
    if (!m_icon.isEmpty())
        titleLine->addWidget(new DashIcon(m_icon, VeltoSize::icon, block));
    auto *title = clipped(m_title, m_ruled ? DashType::bodyStrong() : DashType::sectionTitle(),
                          c.text, block);
    title->setAccessibleDescription(QStringLiteral("heading"));
    titleLine->addWidget(title, 0);
    if (!m_count.isEmpty()) {
        auto *count = new DashBadge(m_count, m_countTone.value_or(DashTone::Neutral), block);
        count->setFigure(true);
        titleLine->addWidget(count);
    }
    // Takes the spare width, so the title and its count stay together at the start.
    titleLine->addStretch(1);
    column->addLayout(titleLine);
    if (!m_subtitle.isEmpty()) {
        // A subtitle longer than the room wraps; on one line it held the section, and the page
        // around it, at the subtitle's width.
        QLabel *subtitle = styledLabel(m_subtitle, m_ruled ? DashType::small() : DashType::body(),
                                       c.textMuted, block);
        subtitle->setWordWrap(true);
        column->addWidget(subtitle);
    }
    // The block's stretch of 1 against the trailing widget's 0 gives it the spare width. With a
    // subtitle both align to the bottom, so a trailing control stands level with the last line
    // rather than between the two.
    row->addWidget(block, 1, m_subtitle.isEmpty() ? Qt::AlignVCenter : Qt::AlignBottom);
    if (m_trailing) {
        m_trailing->setParent(this);
        row->addWidget(m_trailing, 0, m_subtitle.isEmpty() ? Qt::AlignVCenter : Qt::AlignBottom);
    }
}

} // namespace velto::kit
