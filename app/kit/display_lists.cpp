// The kit's list pieces (list rows and cards, summary lines) and its placeholders: skeletons,
// empty and error states, the loading row.
#include "kit/display.h"

#include "kit/breakpoints.h"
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
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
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

void paintFrame(QWidget *widget, double radius)
{
    // The colours are read afresh at each paint, so the frame follows whatever theme the widget
    // has then. A painter is opened on the widget itself, so this has to be called from inside
    // that widget's paint event.
    const design::VeltoColors &c = design::VeltoColors::of(widget);
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(c.divider, 1));
    painter.setBrush(c.surface);
    // A 1 px pen straddles its path, so the path is drawn half a pixel inside the edge. For a
    // widget 200 px wide it runs from 0.5 to 199.5 and the stroke covers 0 to 200; without the
    // inset, the outer half of the line would be clipped.
    painter.drawRoundedRect(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// The disc with an icon at the top of empty and error states.
class StateDisc : public QWidget, public design::VeltoThemedColors
{
public:
    // The icon colour and the fill arrive as finished values, not as roles in a palette. The disc
    // keeps them and cannot look them up again, which is why carryColors has to translate them.
    StateDisc(const QString &icon, QColor color, QColor fill, QWidget *parent)
        : QWidget(parent)
        , m_icon(icon)
        , m_color(color)
        , m_fill(fill)
    {
        setFixedSize(VeltoSize::stateDisc, VeltoSize::stateDisc);
    }

    // On a change of colours both stored values are passed through carryColor with the old and the
    // new palette. Without this the disc would keep the old theme's colours while the frame and
    // the icon's surface colour, read at paint time, moved on.
    void carryColors(const design::VeltoColors &from, const design::VeltoColors &to) override
    {
        m_color = design::carryColor(m_color, from, to);
        m_fill = design::carryColor(m_fill, from, to);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        painter.drawEllipse(rect());
        // Half of the space the icon leaves goes on each side, so the icon stays centred if either
        // size changes.
        const double inset = (VeltoSize::stateDisc - VeltoSize::iconLg) / 2.0;
        design::paintVeltoIcon(painter, QRectF(inset, inset, VeltoSize::iconLg, VeltoSize::iconLg),
                               m_icon, m_color, design::VeltoColors::of(this).surface,
                               layoutDirection() == Qt::RightToLeft);
    }

private:
    QString m_icon;
    QColor m_color;
    QColor m_fill;
};

// Centres the state's content vertically at the height it takes at the width it is given. The
// layout's own centring took the height for its preferred width, which squeezed wrapped text
// once the state was narrower than that.
class StateFrameColumn : public QVBoxLayout
{
public:
    using QVBoxLayout::QVBoxLayout;

    void setGeometry(const QRect &rect) override
    {
        // The height is capped at what is there. With 400 px available and 180 px of content, the
        // content starts 110 px down; with only 150 px, the height becomes 150 and the offset 0,
        // so the content starts at the top edge instead of above it.
        const int height
            = std::min(rect.height(),
                       hasHeightForWidth() ? heightForWidth(rect.width()) : sizeHint().height());
        QVBoxLayout::setGeometry(
            QRect(rect.x(), rect.y() + (rect.height() - height) / 2, rect.width(), height));
    }
};

// Gives a state widget its outer column, which the widget owns as its layout. The margins are the
// same with or without a frame, so framing a state does not move its content.
QVBoxLayout *stateFrame(QWidget *owner)
{
    auto *column = new StateFrameColumn(owner);
    column->setContentsMargins(VeltoSpace::xxxl, VeltoSpace::state, VeltoSpace::xxxl,
                               VeltoSpace::state);
    column->setSpacing(VeltoSpace::lg);
    return column;
}

// The title and message of a state: as wide as their longest line up to the state's text width,
// and as tall as they wrap at the width they get. Placed centred, a plain block was given its
// height for the whole row's width, so a message that wrapped in the narrower block kept one
// line's height and was drawn cut over the title.
class StateTextColumn : public QVBoxLayout
{
public:
    using QVBoxLayout::QVBoxLayout;

    [[nodiscard]] int heightForWidth(int width) const override
    {
        // A row may offer more width than the block is allowed to take. If the block's maximum
        // were 400 and the offer 900, the answer is the height at 400, the width at which the text
        // really wraps. The layout must sit directly on the block, whose maximum width it reads.
        return QVBoxLayout::heightForWidth(std::min(width, parentWidget()->maximumWidth()));
    }
};

class StateTextBlock : public QWidget
{
public:
    using QWidget::QWidget;

    [[nodiscard]] QSize sizeHint() const override
    {
        // The labels' current texts are measured, so a title replaced later by
        // DashErrorState::relabel changes the hint too. Each line gets a pixel to spare, because a
        // label even slightly narrower than its text would wrap it.
        int width = 0;
        for (const QLabel *label : findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            width = std::max(width, label->fontMetrics().horizontalAdvance(label->text()) + 1);
        width = std::min(width, maximumWidth());
        // The height is asked for at the capped width, so width and height belong together. This
        // needs the layout to be installed already, as stateText does right after making the
        // block.
        return {width, layout()->totalHeightForWidth(width)};
    }
};

QWidget *stateText(const QString &title, const QString &message, QWidget *parent)
{
    const design::VeltoColors &c = design::VeltoColors::of(parent);
    auto *block = new StateTextBlock(parent);
    // This maximum is read by both the block's size hint and its column's heightForWidth; it is
    // the one place where the text width of a state is set.
    block->setMaximumWidth(VeltoSize::stateText);
    auto *column = new StateTextColumn(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(VeltoSpace::xs);
    // The heading is made before the message, and DashErrorState relies on that order: it takes
    // the first label found in the block as the title.
    QLabel *heading = styledLabel(title, DashType::sectionTitle(), c.text, block);
    // A title containing characters such as < or & is shown as typed instead of being read as
    // markup.
    heading->setTextFormat(Qt::PlainText);
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    column->addWidget(heading);
    // No label is made for an empty message, so the column adds no spacing or blank line under the
    // title.
    if (!message.isEmpty()) {
        QLabel *body = styledLabel(message, DashType::body(), c.textMuted, block);
        body->setAlignment(Qt::AlignCenter);
        body->setWordWrap(true);
        column->addWidget(body);
    }
    return block;
}

} // namespace
DashListRow::DashListRow(const QString &title, DashListRowVariant variant, QWidget *parent)
    : DashPressable(parent)
    , m_title(title)
    , m_variant(variant)
{
    setMinimumHeight(VeltoSize::listRow);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setSemanticLabel(title);
    // Brings the base's tap handler and press state in line with the row's starting fields:
    // enabled, with no action.
    refresh();
}

void DashListRow::setSubtitle(const QString &subtitle)
{
    m_subtitle = subtitle;
    // A repaint is enough here and in the setters below, because sizeHint is constant: longer
    // texts are elided in paintFace and never make the row taller.
    update();
}

void DashListRow::setIcon(const QString &icon)
{
    m_icon = icon;
    update();
}

void DashListRow::setPositive(std::optional<bool> positive)
{
    // Drawn in the Ledger variant alone. With no value set, a Ledger row falls back to its
    // ordinary icon, if it has one.
    m_positive = positive;
    update();
}

void DashListRow::setValue(const QString &value, bool figure)
{
    m_value = value;
    m_figure = figure;
    update();
}

void DashListRow::setRowSelected(bool selected)
{
    // The selection is held twice: here for paintFace, and in the base through setSelected. Both
    // must change together.
    m_selected = selected;
    setSelected(selected);
    update();
}

void DashListRow::setAction(std::function<void()> onTap)
{
    m_action = std::move(onTap);
    refresh();
}

void DashListRow::setRowEnabled(bool enabled)
{
    m_enabled = enabled;
    refresh();
}

void DashListRow::refresh()
{
    // The action stays in m_action while the row is disabled and only the base's handler is
    // emptied. Disabling a row and enabling it again therefore brings its action back, and an
    // action set meanwhile takes effect once the row is enabled.
    setOnTap(m_enabled ? m_action : std::function<void()>());
    setPressEnabled(m_enabled);
    update();
}

QSize DashListRow::sizeHint() const
{
    return QSize(VeltoSize::listRowWidth, VeltoSize::listRow);
}

void DashListRow::paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state)
{
    const design::VeltoColors &c = colors();
    const bool interactive = isActive();
    // Selection wins over hover and focus. A highlight counts on an active row only, while focus
    // tints the row either way, so the keyboard's place stays visible.
    if (m_selected)
        painter.fillRect(rect, c.inkSoft);
    else if ((interactive && state.highlighted()) || state.focused)
        painter.fillRect(rect, withAlpha(c.inkSoft, 0.5));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Painted after the selection fill, which would otherwise cover it, on the edge where reading
    // starts.
    if (m_selected)
        painter.fillRect(rtl ? QRectF(rect.right() - VeltoSize::rowMarker, rect.top(),
                                      VeltoSize::rowMarker, rect.height())
                             : QRectF(rect.left(), rect.top(), VeltoSize::rowMarker, rect.height()),
                         c.ink);
    const double side = DashBreakpoints::isPhone(this) || window()->width() < VeltoSize::windowSm
                            ? VeltoSpace::xl
                            : VeltoSpace::xxl;
    // Turns a distance from the leading edge into a box of the row's full height, so the code
    // below is written once for both directions. In a row from 0 to 300, slot(20, 36) spans 20 to
    // 56 left to right, and 244 to 280 right to left.
    const auto slot = [&](double from, double w) {
        return rtl ? QRectF(rect.right() - from - w, rect.top(), w, rect.height())
                   : QRectF(rect.left() + from, rect.top(), w, rect.height());
    };
    const double cy = rect.center().y();
    constexpr int block = VeltoSize::avatar;
    constexpr int icon = VeltoSize::icon;
    // The icon sits centred in its block; the title starts after the block and its gap.
    constexpr double iconInset = (block - icon) / 2.0;
    constexpr int blockLead = block + VeltoSpace::lg;
    // The next free offset from the leading edge. It grows past whatever is drawn there, and the
    // title starts where it ends up.
    double x = side;
    // A sign takes the place of the row's icon: a plus in the success tone or a minus in the
    // danger tone. The two branches share one block, so the title starts at the same offset after
    // either.
    if (m_variant == DashListRowVariant::Ledger && m_positive) {
        const DashTone tone = *m_positive ? DashTone::Success : DashTone::Danger;
        const QRectF s = slot(x, block);
        painter.setPen(Qt::NoPen);
        painter.setBrush(DashToneColors::soft(tone, c));
        painter.drawEllipse(QRectF(s.left(), cy - block / 2.0, block, block));
        design::paintVeltoIcon(painter, QRectF(s.left() + iconInset, cy - icon / 2.0, icon, icon),
                               *m_positive ? "plus" : "minus", DashToneColors::foreground(tone, c),
                               c.surface, rtl);
        // An empty or unknown icon name draws no block and leaves x alone, so the title moves up
        // to the row's padding.
        x += blockLead;
    } else if (design::iconExists(m_icon)) {
        const QRectF s = slot(x, block);
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.surfaceMuted);
        painter.drawRoundedRect(QRectF(s.left(), cy - block / 2.0, block, block), VeltoRadius::md,
                                VeltoRadius::md);
        design::paintVeltoIcon(painter, QRectF(s.left() + iconInset, cy - icon / 2.0, icon, icon),
                               m_icon, c.textMuted, c.surface, rtl);
        x += blockLead;
    }
    // The counterpart of x: the space already taken, counted from the trailing edge. Items are
    // placed from the outside in, first the arrow and then the value.
    double end = side;
    if (m_variant == DashListRowVariant::Nav) {
        // slot counts from the leading edge, so a trailing item is converted first. In a row 400
        // wide with end at 16 and an icon of 20, the offset is 364 and the icon stops at 384, 16
        // short of the edge.
        const QRectF s = slot(rect.width() - end - icon, icon);
        design::paintVeltoIcon(painter, QRectF(s.left(), cy - icon / 2.0, icon, icon),
                               DashDirectionalIcon::forward().in(layoutDirection()), c.textMuted,
                               c.surface, rtl);
        end += icon + VeltoSpace::lg;
    }
    const Qt::Alignment start = dashStartEdge(layoutDirection());
    const Qt::Alignment finish = dashEndEdge(layoutDirection());
    // The value is placed before the title is measured, so it keeps its width and a long title is
    // the one that gets shortened.
    if (!m_value.isEmpty()) {
        const QFont font
            = (m_figure ? DashType::monoStrong().withSize(14) : DashType::body()).font();
        const QString shown = m_figure ? dashFigure(m_value) : m_value;
        const double w = QFontMetricsF(font).horizontalAdvance(m_value) + VeltoSpace::xxs;
        painter.setFont(font);
        painter.setPen(m_figure ? c.text : c.textMuted);
        painter.drawText(slot(rect.width() - end - w, w), Qt::AlignVCenter | finish, shown);
        end += w + VeltoSpace::lg;
    }
    // What is left between the leading and trailing items. In a row 300 wide with x at 68 and end
    // at 120 it is 112; with end at 250 it would be -18, so it is held at 0.
    const double middle = std::max(0.0, rect.width() - x - end);
    const QFont titleFont = DashType::bodyStrong().font();
    const QFontMetricsF titleMetrics(titleFont);
    painter.setFont(titleFont);
    // Disabling a row fades its title; the subtitle and the value keep their colours.
    painter.setPen(m_enabled ? c.text : c.textFaint);
    if (m_subtitle.isEmpty()) {
        painter.drawText(slot(x, middle), Qt::AlignVCenter | start,
                         titleMetrics.elidedText(m_title, Qt::ElideRight, middle));
        return;
    }
    const QFont subFont = DashType::meta().font();
    const QFontMetricsF subMetrics(subFont);
    // The two lines are centred as one block. With line heights of 20 and 16 and a gap of 2, say,
    // the total is 38: the title starts 19 above the centre and the subtitle 3 below it.
    const double total = titleMetrics.height() + VeltoSpace::xxs + subMetrics.height();
    const double top = cy - total / 2;
    const QRectF s = slot(x, middle);
    painter.drawText(QRectF(s.left(), top, middle, titleMetrics.height()), Qt::AlignVCenter | start,
                     titleMetrics.elidedText(m_title, Qt::ElideRight, middle));
    painter.setFont(subFont);
    painter.setPen(c.textMuted);
    painter.drawText(QRectF(s.left(), top + titleMetrics.height() + VeltoSpace::xxs, middle,
                            subMetrics.height()),
                     Qt::AlignVCenter | start,
                     subMetrics.elidedText(m_subtitle, Qt::ElideRight, middle));
}

DashListCard::DashListCard(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    // Child widgets paint over their parent, so the rows are kept a hairline in from each edge;
    // otherwise they would cover the outline drawn by paintEvent.
    m_layout->setContentsMargins(VeltoSpace::hairline, VeltoSpace::hairline, VeltoSpace::hairline,
                                 VeltoSpace::hairline);
    m_layout->setSpacing(0);
}

void DashListCard::addRow(QWidget *row)
{
    // The line goes above a new row, not below it, so the card never ends in a line. The card
    // becomes the row's parent and so its owner.
    if (m_rows > 0)
        m_layout->addWidget(new design::VeltoHairline(true, this));
    row->setParent(this);
    m_layout->addWidget(row);
    ++m_rows;
}

void DashListCard::addRows(const QList<QWidget *> &rows)
{
    if (rows.isEmpty())
        return;
    // They stand in a part of their own, shown at once with the lines between them.
    auto *part = new QWidget(this);
    auto *column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (QWidget *row : rows) {
        // m_rows counts across parts, so the first row of a later batch gets a line that parts it
        // from the rows before. Three rows added to an empty card bring two lines; three more
        // bring three.
        if (m_rows > 0)
            column->addWidget(new design::VeltoHairline(true, part));
        row->setParent(part);
        column->addWidget(row);
        ++m_rows;
    }
    m_layout->addWidget(part);
    // A child made under a visible parent stays hidden until shown. Showing the finished part
    // brings up its rows and lines together; in a hidden card they appear along with the card.
    if (isVisible())
        part->show();
}

void DashListCard::clear()
{
    // An item taken from the layout no longer belongs to it, so the widget and the item are both
    // deleted here. Deleting a part made by addRows deletes the rows in it. This happens at once,
    // so pointers to the old rows are invalid afterwards.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Back to zero, so the next first row gets no line above it.
    m_rows = 0;
}

void DashListCard::paintEvent(QPaintEvent *)
{
    paintFrame(this, VeltoRadius::card);
}

DashSummaryLine::DashSummaryLine(const QString &label, const QString &value, bool emphasis,
                                 QWidget *parent)
    : QWidget(parent)
{
    const design::VeltoColors &c = design::VeltoColors::of(parent);
    setMinimumHeight(emphasis ? VeltoSize::stateDisc : VeltoSize::summaryLine);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The label's stretch of 1 takes up the spare width and pushes the value to the trailing edge.
    row->addWidget(styledLabel(label, emphasis ? DashType::sectionTitle() : DashType::body(),
                               emphasis ? c.text : c.textMuted, this),
                   1);
    row->addWidget(styledLabel(
        dashFigure(value),
        emphasis ? DashType::statFigure(18) : DashType::monoMedium().withSize(14), c.text, this));
}

QWidget *dashSkeleton(std::optional<double> width, double height, double radius, QWidget *parent)
{
    return new design::SkeletonBlock(width, height, radius, parent);
}

DashEmptyState::DashEmptyState(const QString &title, const QString &message, const QString &icon,
                               QWidget *action, bool framed, QWidget *parent)
    : QWidget(parent)
    , m_framed(framed)
{
    const design::VeltoColors &c = design::VeltoColors::of(parent);
    QVBoxLayout *column = stateFrame(this);
    if (!icon.isEmpty())
        column->addWidget(new StateDisc(icon, c.textMuted, c.surfaceMuted, this), 0,
                          Qt::AlignHCenter);
    column->addWidget(stateText(title, message, this), 0, Qt::AlignHCenter);
    if (action) {
        // The state takes ownership of the caller's action widget and deletes it along with
        // itself.
        action->setParent(this);
        column->addWidget(action, 0, Qt::AlignHCenter);
    }
}

void DashEmptyState::paintEvent(QPaintEvent *)
{
    if (m_framed)
        paintFrame(this, VeltoRadius::card);
}

DashErrorState::DashErrorState(const QString &message, std::function<void()> onRetry, bool retrying,
                               bool framed, QWidget *parent, const QString &title,
                               const QString &retryLabel)
    : QWidget(parent)
    , m_framed(framed)
{
    const design::VeltoColors &c = design::VeltoColors::of(parent);
    const DashKitStrings strings = dashStrings(parent);
    // Stored as given, empty included: an empty string is how relabel knows that the default text
    // is in use and may be replaced.
    m_title = title;
    m_retryLabel = retryLabel;
    setAccessibleDescription(QStringLiteral("live"));
    QVBoxLayout *column = stateFrame(this);
    column->addWidget(new StateDisc("alert-triangle",
                                    DashToneColors::foreground(DashTone::Danger, c), c.dangerSoft,
                                    this),
                      0, Qt::AlignHCenter);
    QWidget *text = stateText(title.isEmpty() ? strings.loadFailed() : title, message, this);
    m_titleLabel = text->findChild<QLabel *>();
    column->addWidget(text, 0, Qt::AlignHCenter);
    // Without a callback there is no button and retryButton() returns null, so callers have to
    // check it.
    if (onRetry) {
        m_retry = new DashButton(retryLabel.isEmpty() ? strings.retry() : retryLabel, this);
        m_retry->setVariant(DashButtonVariant::Primary);
        m_retry->setIcon("rotate-cw");
        m_retry->setAction(std::move(onRetry));
        m_retry->setLoading(retrying);
        column->addWidget(m_retry, 0, Qt::AlignHCenter);
    }
}

void DashErrorState::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        relabel();
}

void DashErrorState::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The constructor took its texts from the parent it was given, but the state may since have
    // been placed elsewhere. Reading them again when shown picks up the language that applies
    // there.
    relabel();
}

void DashErrorState::relabel()
{
    // Default texts follow the language of wherever the state ends up.
    const DashKitStrings strings = dashStrings(this);
    // A title or retry label supplied by the caller is left alone. With a custom title and no
    // retry label, for instance, a change of language renews the button's text only.
    if (m_title.isEmpty() && m_titleLabel)
        m_titleLabel->setText(strings.loadFailed());
    if (m_retryLabel.isEmpty() && m_retry)
        m_retry->setLabel(strings.retry());
}

void DashErrorState::paintEvent(QPaintEvent *)
{
    if (m_framed)
        paintFrame(this, VeltoRadius::card);
}

DashListLoadingRow::DashListLoadingRow(QWidget *parent)
    : QWidget(parent)
    , m_avatar(new DashSkeleton(VeltoSize::avatar, VeltoSize::avatar, VeltoRadius::md))
    , m_title(new DashSkeleton(0, VeltoSize::rowTitlePlaceholder, VeltoRadius::sm))
    , m_subtitle(new DashSkeleton(0, VeltoSize::rowSubtitlePlaceholder, VeltoRadius::sm))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(VeltoSpace::xxl, VeltoSpace::mdPlus, VeltoSpace::xxl,
                            VeltoSpace::mdPlus);
    row->setSpacing(VeltoSpace::lg);
    row->addWidget(m_avatar, 0, Qt::AlignVCenter);
    auto *column = new QVBoxLayout;
    column->setSpacing(VeltoSpace::sm);
    column->addWidget(m_title, 0, Qt::AlignLeading);
    column->addWidget(m_subtitle, 0, Qt::AlignLeading);
    row->addLayout(column, 1);
    setMinimumHeight(VeltoSize::listRow);
    setAccessibleName(QString());
}

void DashListLoadingRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The text column is what is left after the paddings, the block and the gap.
    const double available
        = std::max(0, width() - 2 * VeltoSpace::xxl - VeltoSize::avatar - VeltoSpace::lg);
    m_title->setFixedWidth(int(available / 4));
    m_subtitle->setFixedWidth(int(available / 3));
}

} // namespace velto::kit
