/*
 * Builds and paints the floor page's small widgets from the theme's colours and the translated
 * texts handed in. Custom faces are drawn by hand in paint handlers that look the theme up on each
 * paint, while labels and icons get their colours when they are built or when the state is set.
 * The save indicator is the one piece that changes after construction: its state picks words, mark
 * and colour, and the window's width decides whether the words show. The chip and the text button
 * leave pressing to their base class and supply only size and face.
 */
#include "floor/chrome.h"

#include "floor/painter.h"

#include "kit/decorative.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"

#include "design/icons.h"
#include "design/states.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace velto::floor {

namespace {

// The two-pixel pen straddles the edge of the circle from 1 to 11, so the stroke reaches from 0 to
// 12 and exactly fills the fixed size without being clipped.
class ToneSwatch : public QWidget
{
public:
    explicit ToneSwatch(TableTone tone, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_tone(tone)
    {
        setFixedSize(12, 12);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor c = toneColor(design::VeltoTheme::of(this).colors(), m_tone);
        painter.setBrush(design::withAlpha(c, 0.18));
        painter.setPen(QPen(c, 2));
        painter.drawEllipse(QRectF(1, 1, 10, 10));
    }

private:
    TableTone m_tone;
};

} // namespace

// The count goes in twice: as the options' own count, a double, and as the argument named count,
// which keeps the whole number.
QString countText(const state::Translator &t, const QString &key, qint64 count)
{
    state::TranslateOptions options;
    options.count = double(count);
    options.args["count"] = count;
    return t(key, options);
}

QWidget *statusLegend(const state::Translator &t, QWidget *parent)
{
    // The legend gets its parent before its theme is looked up below. Entries, swatches and icons
    // start without a parent and are taken over by the layouts they are added to.
    auto *legend = new QWidget(parent);
    legend->setObjectName(QStringLiteral("floor-legend"));
    auto *layout = new kit::DashWrapLayout(legend, 12, 6);
    layout->setContentsMargins(0, 0, 0, 0);
    const design::VeltoColors &colors = design::VeltoTheme::of(legend).colors();
    for (const TableTone tone :
         {TableTone::Available, TableTone::Held, TableTone::Seated, TableTone::Dirty}) {
        auto *entry = new QWidget;
        entry->setObjectName(QStringLiteral("floor-legend-") + toneName(tone));
        auto *row = new QHBoxLayout(entry);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        row->addWidget(new ToneSwatch(tone));
        // Available has no icon, so its entry is only the swatch and the name.
        const QString icon = tone == TableTone::Held     ? QStringLiteral("calendar-clock")
                             : tone == TableTone::Seated ? QStringLiteral("users")
                             : tone == TableTone::Dirty  ? QStringLiteral("sparkles")
                                                         : QString();
        if (!icon.isEmpty()) {
            auto *mark = new design::VeltoIcon(icon, 12);
            mark->setColor(toneColor(colors, tone));
            row->addWidget(mark);
        }
        row->addWidget(kit::styledLabel(t(QStringLiteral("floor.tone_") + toneName(tone)),
                                        design::DashType::small(), colors.textMuted, nullptr));
        layout->addWidget(entry);
    }
    return legend;
}

FloorOverlay::FloorOverlay(QWidget *child, QWidget *parent)
    : QWidget(parent)
{
    // This also covers the child: presses and wheel turns over the box reach whatever lies under
    // it, so nothing interactive can be placed inside.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->addWidget(child);
}

void FloorOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    painter.setBrush(design::withAlpha(colors.surface, 0.95));
    painter.setPen(QPen(colors.divider, 1));
    // The half-pixel inset keeps the one-pixel border whole inside the widget and centred on
    // pixels, which draws it sharp.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

bool saveIndicatorShowsText(int windowWidth)
{
    return windowWidth >= 640;
}

SaveIndicator::SaveIndicator(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("floor-save-indicator"));
    setFixedHeight(44);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(6);
    m_spinner = new design::VeltoSpinner(12);
    // The icon has no name until the first setState call, which also decides whether it or the
    // spinner is seen.
    m_icon = new design::VeltoIcon(QString(), 14);
    m_text = new QLabel;
    m_text->setFont(design::DashType::small().font());
    // The row itself is the live region; its visible text is not read twice.
    kit::dashDecorative(m_text);
    row->addWidget(m_spinner);
    row->addWidget(m_icon);
    row->addWidget(m_text);
}

// Pending and Saving count as busy, Error and Conflict as failed, and any other state, Idle
// included, reads as saved. Spinner and icon are never both switched on. The text is set even when
// the window is too narrow to show it, because the accessible name and text() are taken from the
// label.
void SaveIndicator::setState(FloorSaveState state, const state::Translator &t)
{
    m_state = state;
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    const bool busy = state == FloorSaveState::Pending || state == FloorSaveState::Saving;
    const bool failed = state == FloorSaveState::Error || state == FloorSaveState::Conflict;
    const QString key = busy     ? QStringLiteral("floor.saving")
                        : failed ? QStringLiteral("floor.notSaved")
                                 : QStringLiteral("floor.saved");
    const QColor color = failed ? colors.danger : colors.textMuted;
    m_spinner->setVisible(busy);
    m_icon->setVisible(!busy);
    m_icon->setName(failed ? QStringLiteral("cloud-off") : QStringLiteral("check"));
    m_icon->setColor(color);
    m_text->setText(t(key));
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, color);
    m_text->setPalette(palette);
    setAccessibleName(m_text->text());
    (void)m_live.said(this, m_text->text());
    fit();
}

QString SaveIndicator::text() const
{
    return m_text->text();
}

bool SaveIndicator::textShown() const
{
    // isHidden looks at the label's own flag, so the answer holds even while the indicator's
    // window is not on screen; isVisible would be false then.
    return !m_text->isHidden();
}

// Judges the width of the whole window, not of this widget. Without a parent the indicator is its
// own window and its own width counts, so the answer can change once it is placed in a page; that
// is why showing and resizing ask again.
void SaveIndicator::fit()
{
    const QWidget *top = window();
    m_text->setVisible(saveIndicatorShowsText(top ? top->width() : 1024));
}

void SaveIndicator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fit();
}

void SaveIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fit();
}

// The selection is fixed at construction: both chipSelected and the face read the value given
// here.
AreaChip::AreaChip(const QString &label, bool selected, std::function<void()> onTap,
                   const QString &icon, QWidget *parent)
    : kit::DashPressable(parent)
    , m_label(label)
    , m_icon(icon)
    , m_selected(selected)
{
    setFixedHeight(44);
    setSemanticLabel(label);
    setSelected(selected);
    setOnTap(std::move(onTap));
}

QSize AreaChip::sizeHint() const
{
    const QFontMetricsF metrics(design::DashType::body().font());
    // An icon takes 14 plus a gap of 6, and 28 is the padding of 14 at either end. A label 50.3
    // wide with an icon gives 98.3, rounded up to 99 so the text is not cut. paintFace lays out
    // with the same numbers, so change them together.
    const double icon = m_icon.isEmpty() ? 0 : 14 + 6;
    return {int(std::ceil(metrics.horizontalAdvance(m_label) + icon + 28)), 44};
}

void AreaChip::paintFace(QPainter &painter, const QRectF &rect, const kit::DashPressState &state)
{
    const design::VeltoColors &c = colors();
    // The visible pill is 32 high, centred in the taller pressable area: in a height of 44 it runs
    // from 6 to 38.
    const QRectF pill(rect.left(), rect.center().y() - 16, rect.width(), 32);
    QColor fill = c.surface;
    QColor border = c.border;
    QColor ink = c.textMuted;
    // Selection wins over highlighting, so a selected chip looks the same when hovered or pressed.
    if (m_selected) {
        fill = c.ink;
        border = c.ink;
        ink = c.onInk;
    } else if (state.highlighted()) {
        fill = c.inkSoft;
        ink = c.text;
    }
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    kit::dashFocusRing(painter, pill, state, 16, c);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // x is the leading edge of what is drawn next and moves inwards from the left, or from the
    // right in right-to-left layouts. With a chip 99 wide and an icon, x starts at 14, the icon
    // fills 14 to 28, x becomes 34 and the text gets 99 - 14 - 34 = 51. Mirrored, x goes from 85
    // to 65 and the text spans 14 to 65.
    double x = rtl ? pill.right() - 14 : pill.left() + 14;
    if (!m_icon.isEmpty()) {
        const QRectF box(rtl ? x - 14 : x, pill.center().y() - 7, 14, 14);
        design::paintVeltoIcon(painter, box, m_icon, ink, fill, rtl);
        x += rtl ? -20 : 20;
    }
    painter.setFont(design::DashType::body().font());
    painter.setPen(ink);
    const double width = rtl ? x - pill.left() - 14 : pill.right() - 14 - x;
    // A chip squeezed below its hint could make the width negative, so it stops at zero.
    const QRectF text(rtl ? pill.left() + 14 : x, pill.top(), std::max(0.0, width), pill.height());
    painter.drawText(text, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), m_label);
}

DangerGhostButton::DangerGhostButton(const QString &label, std::function<void()> onTap,
                                     QWidget *parent)
    : kit::DashPressable(parent)
    , m_label(label)
{
    setMinimumHeight(44);
    setSemanticLabel(label);
    setOnTap(std::move(onTap));
}

QSize DangerGhostButton::sizeHint() const
{
    const QFontMetricsF metrics(design::DashType::body().font());
    // 24 is 12 of room at either side of the label, which paintFace centres.
    return {int(std::ceil(metrics.horizontalAdvance(m_label) + 24)), 44};
}

void DangerGhostButton::paintFace(QPainter &painter, const QRectF &rect,
                                  const kit::DashPressState &state)
{
    const design::VeltoColors &c = colors();
    // At rest nothing is painted behind the label, so the background shows through; the soft fill
    // appears only while highlighted. The focus ring follows it so that the fill cannot cover the
    // ring.
    if (state.highlighted()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.dangerSoft);
        painter.drawRoundedRect(rect, 8, 8);
    }
    kit::dashFocusRing(painter, rect, state, 8, c);
    painter.setFont(design::DashType::body().font());
    painter.setPen(c.danger);
    painter.drawText(rect, Qt::AlignCenter, m_label);
}

} // namespace velto::floor
