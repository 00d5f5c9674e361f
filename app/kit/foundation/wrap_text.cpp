/*
 * Paints wrapped text from one kept QTextLayout, while size questions are answered with throwaway
 * layouts, so measuring at another width leaves the painted lines alone. A change of text, font or
 * direction goes through changed(), which marks the kept lines and both size caches as stale; the
 * next paint then lays the lines out for the width it finds. A new colour only asks for a repaint,
 * since no size depends on it.
 */
#include "kit/foundation/wrap_text.h"

#include "design/theme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace velto::kit {

qreal layOutWrapped(QTextLayout &layout, qreal width, Qt::LayoutDirection direction)
{
    // The start edge resolved here: the layout takes a leading alignment as the left.
    QTextOption option(Qt::AlignAbsolute | Qt::AlignTop
                       | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(direction);
    layout.setTextOption(option);
    return layOutLines(layout, width);
}

qreal layOutLines(QTextLayout &layout, qreal width)
{
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

namespace {

int layOut(QTextLayout &layout, int width, Qt::LayoutDirection direction)
{
    // Rounded up so the last line is not cut: 36.2 becomes 37. A width of zero or less is laid out
    // as 1.
    return int(std::ceil(layOutWrapped(layout, std::max(1, width), direction)));
}

} // namespace

DashWrapText::DashWrapText(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_font(design::DashType::body().font())
    , m_layout(std::make_unique<QTextLayout>())
{
    m_layout->setCacheEnabled(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setText(text);
}

DashWrapText::~DashWrapText() = default;

void DashWrapText::setText(const QString &text)
{
    // Until the first paint m_laidWidth is -1, so the constructor's call goes through even when
    // the text is empty.
    if (text == m_text && m_laidWidth >= 0)
        return;
    m_text = text;
    setAccessibleName(text);
    changed();
}

void DashWrapText::setTextStyle(const design::VeltoTextStyle &style)
{
    m_font = style.font();
    changed();
}

void DashWrapText::setColor(std::optional<QColor> color)
{
    m_color = color;
    update();
}

void DashWrapText::changed()
{
    m_laidWidth = -1;
    m_measured.clear();
    m_natural.reset();
    updateGeometry();
    update();
}

int DashWrapText::heightForWidth(int width) const
{
    if (const auto found = m_measured.find(width); found != m_measured.end())
        return found->second;
    QTextLayout measure(m_text, m_font);
    // At least one line of the font high, whatever the layout measures.
    const int height
        = std::max(layOut(measure, width, layoutDirection()), QFontMetrics(m_font).height());
    // The ninth distinct width empties the map first, so a long resize cannot grow it past eight
    // entries.
    if (m_measured.size() >= 8)
        m_measured.clear();
    m_measured.emplace(width, height);
    return height;
}

QSize DashWrapText::sizeHint() const
{
    // Measured as the lines are laid out: the font's advance can fall a pixel short of the
    // layout's, which then wrapped a two-word name given just its hint ("Mostafa" over "Ramzy").
    if (!m_natural) {
        QTextLayout measure(m_text, m_font);
        QTextOption unwrapped;
        unwrapped.setWrapMode(QTextOption::NoWrap);
        measure.setTextOption(unwrapped);
        measure.beginLayout();
        QTextLine line = measure.createLine();
        qreal width = 0;
        if (line.isValid()) {
            line.setLineWidth(1e6);
            width = line.naturalTextWidth();
        }
        measure.endLayout();
        // One pixel to spare over the rounded width: 100.3 gives 102.
        m_natural = int(std::ceil(width)) + 1;
    }
    // Text wider than 480 gets a hint of that width and the height of its wrapped lines.
    const int width = std::min(*m_natural, 480);
    return {width, heightForWidth(width)};
}

QSize DashWrapText::minimumSizeHint() const
{
    // A few letters a line at the least.
    const int width = std::min(sizeHint().width(), 4 * QFontMetrics(m_font).averageCharWidth());
    return {width, heightForWidth(width)};
}

void DashWrapText::paintEvent(QPaintEvent *)
{
    if (width() != m_laidWidth) {
        m_layout->setText(m_text);
        m_layout->setFont(m_font);
        layOut(*m_layout, width(), layoutDirection());
        m_laidWidth = width();
    }
    QPainter painter(this);
    painter.setPen(m_color.value_or(design::VeltoTheme::of(this).colors().text));
    m_layout->draw(&painter, QPointF(0, 0));
}

void DashWrapText::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        changed();
}

} // namespace velto::kit
