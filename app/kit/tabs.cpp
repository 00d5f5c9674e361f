#include "kit/tabs.h"

#include "kit/foundation/l10n.h"
#include "kit/foundation/press.h"
#include "kit/foundation/wrap_layout.h"

#include "design/icons.h"
#include "design/tokens/colors.h"
#include "design/tokens/motion.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"
#include "state/format/dash_format.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace velto::kit {

using design::VeltoRadius;
using design::VeltoSize;

using design::VeltoSpace;

using namespace std::chrono_literals;

namespace {

class TabButton : public DashPressable
{
public:
    TabButton(const QString &label, const QString &icon, bool first, bool active, QWidget *parent)
        : DashPressable(parent)
        , m_label(label)
        , m_icon(icon)
        , m_first(first)
        , m_active(active)
        , m_emphasis(active ? 1.0 : 0.0)
        , m_animation(new QVariantAnimation(this))
    {
        setFixedHeight(VeltoSize::touch);
        // A tab never shrinks below its label: a row of more tabs than fit scrolls instead of
        // cutting every label short.
        setMinimumWidth(sizeHint().width());
        setSemanticLabel(label);
        setSelected(active);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_emphasis = value.toDouble();
            update();
        });
        connect(this, &DashPressable::pressStateChanged, this, [this] { animate(); });
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(design::DashType::bodyMedium().font());
        return QSize(int(std::ceil(metrics.horizontalAdvance(m_label)))
                         + (m_first ? 0 : VeltoSpace::lg) + VeltoSpace::lg + iconRoom(),
                     VeltoSize::touch);
    }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state) override
    {
        const design::VeltoColors &c = colors();
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const double start = m_first ? 0 : VeltoSpace::lg;
        const QRectF tab = rtl ? rect.adjusted(VeltoSpace::lg, 0, -start, 0)
                               : rect.adjusted(start, 0, -VeltoSpace::lg, 0);
        // A disabled tab reads fainter than the muted tabs that may still be chosen.
        const QColor ink
            = state.enabled ? design::lerpColor(c.textMuted, c.text, m_emphasis) : c.textFaint;
        QRectF text = tab;
        if (!m_icon.isEmpty()) {
            const double top = tab.center().y() - kIconSide / 2.0;
            const double left = rtl ? tab.right() - kIconSide : tab.left();
            (void)design::paintVeltoIcon(painter, QRectF(left, top, kIconSide, kIconSide), m_icon,
                                         ink, QColor(Qt::transparent), rtl);
            text = rtl ? tab.adjusted(0, 0, -iconRoom(), 0) : tab.adjusted(iconRoom(), 0, 0, 0);
        }
        painter.setFont(design::DashType::bodyMedium().font());
        painter.setPen(ink);
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeading, m_label);
        if (m_active) {
            QColor border = c.text;
            border.setAlphaF(m_active ? 1.0 : 0.0);
            painter.fillRect(QRectF(tab.left(), rect.bottom() - 1, tab.width(), 2), border);
        }
        dashFocusRing(painter, rect.adjusted(1.5, 1.5, -1.5, -1.5), state, VeltoRadius::sm, c);
    }

private:
    static constexpr int kIconSide = 16;
    [[nodiscard]] int iconRoom() const { return m_icon.isEmpty() ? 0 : kIconSide + VeltoSpace::md; }

    void animate()
    {
        const double target = m_active || (isActive() && pressState().hovered) ? 1.0 : 0.0;
        if (target == m_emphasis)
            return;
        const int duration = int(design::DashMotion::of(220ms).count());
        m_animation->stop();
        if (duration <= 0) {
            m_emphasis = target;
            update();
            return;
        }
        m_animation->setStartValue(m_emphasis);
        m_animation->setEndValue(target);
        m_animation->setDuration(duration);
        m_animation->start();
    }

    QString m_label;
    QString m_icon;
    bool m_first;
    bool m_active;
    double m_emphasis;
    QVariantAnimation *m_animation;
};

// The filled look's inset between the strip's rounded fill and its tabs.
constexpr int kFilledInset = VeltoSpace::xs;

// A tab of the filled look: its label then its count in the small figures' font, the current tab
// filled with the accent, a hovered one with the hover fill.
class FilledTabButton : public DashPressable
{
public:
    // `count` is the tab's count as the strip's formatter writes it, or empty.
    FilledTabButton(const QString &label, const QString &count, bool active, QWidget *parent)
        : DashPressable(parent)
        , m_label(label)
        , m_count(count.isEmpty() ? QString() : dashFigure(count))
        , m_active(active)
    {
        setFixedHeight(VeltoSize::touch);
        setMinimumWidth(sizeHint().width());
        setSemanticLabel(count.isEmpty() ? m_label : m_label + QLatin1Char(' ') + count);
        setSelected(active);
        connect(this, &DashPressable::pressStateChanged, this, [this] { update(); });
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF label(design::DashType::bodyMedium().font());
        const QFontMetricsF count(countFont());
        double width = label.horizontalAdvance(m_label) + 2 * VeltoSpace::lg;
        if (!m_count.isEmpty())
            width += VeltoSpace::sm + count.horizontalAdvance(m_count);
        return QSize(int(std::ceil(width)), VeltoSize::touch);
    }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state) override
    {
        const design::VeltoColors &c = colors();
        const bool hovered = !m_active && state.hovered;
        if (m_active || hovered) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_active ? c.accent : c.inkSoft);
            painter.drawRoundedRect(rect, VeltoRadius::sm, VeltoRadius::sm);
        }
        const QColor ink = m_active ? c.onAccent : hovered ? c.text : c.textMuted;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF inner = rect.adjusted(VeltoSpace::lg, 0, -VeltoSpace::lg, 0);
        const QFont labelFont = design::DashType::bodyMedium().font();
        const double labelWidth = QFontMetricsF(labelFont).horizontalAdvance(m_label);
        painter.setFont(labelFont);
        painter.setPen(ink);
        painter.drawText(inner, Qt::AlignVCenter | dashStartEdge(layoutDirection()), m_label);
        if (!m_count.isEmpty()) {
            const QRectF count = rtl ? inner.adjusted(0, 0, -labelWidth - VeltoSpace::sm, 0)
                                     : inner.adjusted(labelWidth + VeltoSpace::sm, 0, 0, 0);
            painter.setFont(countFont());
            painter.setPen(design::withAlpha(ink, 0.7));
            painter.drawText(count, Qt::AlignVCenter | dashStartEdge(layoutDirection()), m_count);
        }
        dashFocusRing(painter, rect.adjusted(1.5, 1.5, -1.5, -1.5), state, VeltoRadius::sm, c);
    }

private:
    static QFont countFont() { return design::DashType::mono().withSize(12).font(); }

    QString m_label;
    QString m_count;
    bool m_active;
};

// The row of tabs with the hairline under the whole strip, in the divider colour of the theme it
// paints in, so a live switch to dark changes it with the text.
class TabRow : public QWidget
{
public:
    explicit TabRow(DashTabLook look)
        : m_look(look)
    {
        setObjectName("dashTabStripRow");
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const design::VeltoColors &c = design::VeltoColors::of(this);
        if (m_look == DashTabLook::Underlined) {
            painter.fillRect(
                QRect(0, height() - VeltoSpace::hairline, width(), VeltoSpace::hairline),
                c.divider);
            return;
        }
        // The fill holds the tabs only, from the start edge.
        QRect tabs;
        for (const QObject *child : children())
            if (const auto *tab = qobject_cast<const QWidget *>(child))
                tabs = tabs.united(tab->geometry());
        if (tabs.isEmpty())
            return;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(c.border, 1));
        painter.setBrush(c.surface);
        painter.drawRoundedRect(
            QRectF(tabs.adjusted(-kFilledInset, -kFilledInset, kFilledInset, kFilledInset))
                .adjusted(0.5, 0.5, -0.5, -0.5),
            VeltoRadius::lg, VeltoRadius::lg);
    }

private:
    DashTabLook m_look;
};

} // namespace

DashTabStrip::DashTabStrip(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    // The tabs and the hairline under them.
    setFixedHeight(lineHeight());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
}

QSize DashTabStrip::sizeHint() const
{
    int width = 0;
    for (const DashPressable *button : m_buttons)
        width += button->sizeHint().width();
    if (m_look == DashTabLook::Filled)
        width += 2 * kFilledInset;
    return QSize(width, m_wraps ? height() : lineHeight());
}

int DashTabStrip::lineHeight() const
{
    return m_look == DashTabLook::Filled ? VeltoSize::touch + 2 * kFilledInset
                                         : VeltoSize::touch + VeltoSpace::hairline;
}

void DashTabStrip::setLook(DashTabLook look)
{
    if (m_look == look)
        return;
    m_look = look;
    rebuild();
}

void DashTabStrip::setTabs(std::vector<DashTab> tabs, const QVariant &active)
{
    m_tabs = std::move(tabs);
    m_active = active;
    rebuild();
}

void DashTabStrip::setActive(const QVariant &active)
{
    m_active = active;
    rebuild();
}

void DashTabStrip::setOnSelect(std::function<void(const QVariant &)> onSelect)
{
    m_onSelect = std::move(onSelect);
}

void DashTabStrip::setOnIntent(std::function<void(const QVariant &)> onIntent)
{
    m_onIntent = std::move(onIntent);
    rebuild();
}

void DashTabStrip::setWraps(bool wraps)
{
    if (m_wraps == wraps)
        return;
    m_wraps = wraps;
    rebuild();
}

void DashTabStrip::rebuild()
{
    m_buttons.clear();
    auto *row = new TabRow(m_look);
    const state::DashFormat format = dashFormat(this);
    QLayout *layout = nullptr;
    if (m_wraps) {
        layout = new DashWrapLayout(row, 0, 0);
    } else {
        auto *line = new QHBoxLayout(row);
        line->setSpacing(0);
        layout = line;
    }
    if (m_look == DashTabLook::Filled)
        layout->setContentsMargins(kFilledInset, kFilledInset, kFilledInset, kFilledInset);
    else
        layout->setContentsMargins(0, 0, 0, VeltoSpace::hairline);
    for (std::size_t i = 0; i < m_tabs.size(); ++i) {
        const DashTab &tab = m_tabs[i];
        DashPressable *button = nullptr;
        if (m_look == DashTabLook::Filled)
            button = new FilledTabButton(
                tab.label, tab.count ? format.fmtNumber(double(*tab.count)) : QString(),
                tab.value == m_active, row);
        else
            button = new TabButton(tab.label, tab.icon, i == 0, tab.value == m_active, row);
        // Each tab named after its strip and its value, as an element of its own.
        if (!objectName().isEmpty())
            button->setObjectName(objectName() + QLatin1Char('-') + tab.value.toString());
        const QVariant value = tab.value;
        button->setOnTap([this, value] {
            if (m_onSelect)
                m_onSelect(value);
        });
        if (m_onIntent && tab.enabled)
            button->setOnIntent([this, value] { m_onIntent(value); });
        if (!tab.enabled)
            button->setPressEnabled(false);
        // A tab reached by the keyboard past the strip's edge comes into view.
        button->installEventFilter(this);
        layout->addWidget(button);
        m_buttons.push_back(button);
    }
    if (auto *line = qobject_cast<QHBoxLayout *>(layout))
        line->addStretch(1);
    setWidget(row);
    // setWidget turns the row's own fill on, in the default palette that no theme carries: after a
    // switch to dark it stood as a light band under light text. The strip shows what is under it.
    row->setAutoFillBackground(false);
    fitLines();
    revealActive();
}

void DashTabStrip::fitLines()
{
    const int oneLine = lineHeight();
    QLayout *layout = widget() ? widget()->layout() : nullptr;
    const int height = m_wraps && layout && width() > 0
                           ? std::max(oneLine, layout->heightForWidth(width()))
                           : oneLine;
    if (this->height() != height || minimumHeight() != height)
        setFixedHeight(height);
}

bool DashTabStrip::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched->isWidgetType()
        && watched->parent() == widget())
        reveal(static_cast<QWidget *>(watched));
    return QScrollArea::eventFilter(watched, event);
}

void DashTabStrip::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    fitLines();
    revealActive();
}

void DashTabStrip::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    revealActive();
}

void DashTabStrip::wheelEvent(QWheelEvent *event)
{
    // With no scroll bar shown, a mouse's wheel is how the tabs past the edge are reached; a strip
    // that fits, or one at its end, leaves the wheel to the page.
    QScrollBar *bar = horizontalScrollBar();
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    const auto along = [](QPoint delta) {
        return std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    };
    // A notch of a wheel (120 eighths of a degree) moves the row 60 pixels.
    const int step = pixels.isNull() ? along(angle) / 2 : along(pixels);
    const int target = std::clamp(bar->value() - step, bar->minimum(), bar->maximum());
    if (step == 0 || target == bar->value()) {
        event->ignore();
        return;
    }
    bar->setValue(target);
    event->accept();
}

void DashTabStrip::revealActive()
{
    for (std::size_t i = 0; i < m_tabs.size() && i < m_buttons.size(); ++i) {
        if (m_tabs[i].value == m_active) {
            reveal(m_buttons[i]);
            return;
        }
    }
}

void DashTabStrip::reveal(QWidget *button)
{
    QWidget *row = widget();
    // Until the strip is shown its row has no geometry; the show reveals it then.
    if (!row || !button || !isVisible())
        return;
    // The row's size and the scroll range settle now, not on the next pass of the event loop, so
    // the tab's place is known.
    if (QLayout *layout = row->layout())
        layout->activate();
    QEvent settle(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &settle);
    const int room = viewport()->width();
    const QRect place(button->mapTo(viewport(), QPoint(0, 0)), button->size());
    int shift = 0;
    if (place.left() < 0 || place.width() >= room)
        shift = place.left();
    else if (place.right() >= room)
        shift = place.right() - room + 1;
    if (shift == 0)
        return;
    // Right to left the bar's value runs the other way from the row's position.
    QScrollBar *bar = horizontalScrollBar();
    bar->setValue(bar->value() + (layoutDirection() == Qt::RightToLeft ? -shift : shift));
}

DashSectionTabs::DashSectionTabs(QWidget *parent)
    : DashTabStrip(parent)
{}

void DashSectionTabs::setSections(std::vector<DashSectionTab> sections, const QString &path)
{
    std::vector<DashTab> tabs;
    for (const DashSectionTab &section : sections)
        tabs.push_back({section.path, section.label});
    setTabs(std::move(tabs), activeFor(sections, path).value_or(QString()));
}

std::optional<QString> DashSectionTabs::activeFor(const std::vector<DashSectionTab> &sections,
                                                  const QString &path)
{
    std::optional<QString> candidate;
    for (const DashSectionTab &section : sections) {
        if (section.path == path)
            return section.path;
        if (path.startsWith(section.path + QLatin1Char('/'))
            && (!candidate || section.path.size() > candidate->size()))
            candidate = section.path;
    }
    return candidate;
}

} // namespace velto::kit
