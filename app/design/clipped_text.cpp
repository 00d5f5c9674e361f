/*
 * Implements a label that shortens its text to the lines allowed and offers the full text as a
 * hint while it is cut. Setters that affect the text's size update the geometry and call
 * measure(), which decides whether the text is cut and attaches the hint; the others only repaint.
 * Painting asks shown() for finished line layouts, which are rebuilt only when their key differs.
 * The one-line width is kept separately and must be dropped whenever the text or style changes,
 * before anything measures again. The hairline widget at the end is independent of this.
 */
#include "design/clipped_text.h"

#include "design/hold_hint.h"

#include "design/theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace velto::design {

bool clippedTextIsCut(double textWidth, double boxWidth, double textHeight, double boxHeight,
                      bool exceededMaxLines, bool overflowVisible)
{
    // Too many lines count as cut even where overflow is visible. Otherwise half a pixel is
    // forgiven: 100.4 in a box of 100 fits, 100.6 is cut.
    if (exceededMaxLines)
        return true;
    if (overflowVisible)
        return false;
    return textWidth > boxWidth + 0.5 || textHeight > boxHeight + 0.5;
}

namespace {

QTextOption wrapping()
{
    QTextOption option;
    // A word longer than a whole line is broken inside rather than running past the edge.
    // lineCount() and shownLines() share this option so that they break the text alike.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

} // namespace

VeltoClippedText::VeltoClippedText(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_style(DashType::body())
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

VeltoClippedText::~VeltoClippedText() = default;

void VeltoClippedText::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    // Must come before measure(), which would otherwise judge the new text by the old width.
    m_advance.reset();
    updateGeometry();
    measure();
    update();
}

void VeltoClippedText::setTextStyle(const VeltoTextStyle &style)
{
    m_style = style;
    m_advance.reset();
    updateGeometry();
    measure();
    update();
}

void VeltoClippedText::carryColors(const VeltoColors &from, const VeltoColors &to)
{
    // Only colours set explicitly are carried over; an unset one is looked up in the theme at each
    // paint.
    if (m_color)
        m_color = carryColor(*m_color, from, to);
    if (m_underlineColor)
        m_underlineColor = carryColor(*m_underlineColor, from, to);
    update();
}

void VeltoClippedText::setColor(std::optional<QColor> color)
{
    m_color = color;
    // A repaint is enough: the colour is not in the key of the kept layouts, and the painter's pen
    // supplies it when they are drawn.
    update();
}

void VeltoClippedText::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void VeltoClippedText::setMaxLines(int lines)
{
    // At least 1, because shownLines() stops at the line with index m_maxLines - 1, and with 0 it
    // would never stop early.
    m_maxLines = std::max(1, lines);
    updateGeometry();
    measure();
    update();
}

void VeltoClippedText::setTextDirection(std::optional<Qt::LayoutDirection> direction)
{
    m_direction = direction;
    update();
}

void VeltoClippedText::setUnderline(bool underline, std::optional<QColor> color)
{
    m_underline = underline;
    m_underlineColor = color;
    update();
}

QSize VeltoClippedText::sizeHint() const
{
    const QFontMetricsF metrics(m_style.font());
    const double line = std::max(metrics.height(), m_style.lineHeight());
    // The spare pixel keeps a label of exactly this width from being shortened by rounding: 80.2
    // asks for 82. The height asks for two lines at most, even when more are allowed.
    return QSize(int(std::ceil(advance())) + 1,
                 int(std::ceil(line * (m_maxLines > 1 ? std::min(m_maxLines, 2) : 1))));
}

QSize VeltoClippedText::minimumSizeHint() const
{
    // No minimum width, so a layout may squeeze the label and let it shorten its text.
    return QSize(0, sizeHint().height());
}

int VeltoClippedText::lineCount() const
{
    QTextLayout layout(m_text, m_style.font());
    layout.setTextOption(wrapping());
    layout.beginLayout();
    int lines = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // Counts the lines of the whole text at the current width, without stopping at the limit,
        // so that measure() can compare the two.
        line.setLineWidth(width());
        ++lines;
    }
    layout.endLayout();
    return lines;
}

QStringList VeltoClippedText::shownLines() const
{
    const QFont font = m_style.font();
    if (m_maxLines == 1)
        return {QFontMetricsF(font).elidedText(m_text, Qt::ElideRight, width())};
    QTextLayout layout(m_text, font);
    layout.setTextOption(wrapping());
    layout.beginLayout();
    QStringList lines;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width());
        // With three lines allowed, this is met once two are stored.
        if (lines.size() == m_maxLines - 1) {
            // The last line allowed takes the rest of the text, ended by an ellipsis when it
            // does not fit there.
            QString rest = m_text.mid(line.textStart());
            rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
            lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width()));
            break;
        }
        // A wrapped line's range includes the space it broke at, which is dropped here.
        QString shown = m_text.mid(line.textStart(), line.textLength());
        while (!shown.isEmpty() && shown.back().isSpace())
            shown.chop(1);
        lines.append(shown);
    }
    layout.endLayout();
    return lines;
}

void VeltoClippedText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Whether the text is cut depends on the width, so the hint is decided again.
    measure();
}

void VeltoClippedText::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A kept layout is about a kilobyte; a hidden page's labels lay their lines out again when
    // shown rather than holding them all.
    m_shown = Shown();
}

double VeltoClippedText::advance() const
{
    if (!m_advance)
        m_advance = QFontMetricsF(m_style.font()).horizontalAdvance(m_text);
    return *m_advance;
}

void VeltoClippedText::measure()
{
    const QFontMetricsF metrics(m_style.font());
    bool cut = false;
    if (m_maxLines == 1) {
        // The box is taken to be at least as tall as the font, so only the width decides: an
        // 18-pixel font in a 12-pixel label is not cut for its height.
        cut = clippedTextIsCut(advance(), width(), metrics.height(),
                               std::max<double>(height(), metrics.height()), false, false);
    } else {
        cut = lineCount() > m_maxLines;
    }
    // A new text that is cut too replaces the hint's words.
    if (cut == m_cut && (!cut || VeltoHoldHint::textOf(this) == m_text))
        return;
    // Reached only when the state changes or a cut label's hint holds other words, so resizing
    // does not attach the same hint again at each step.
    m_cut = cut;
    VeltoHoldHint::attach(this, cut ? m_text : QString());
}

const VeltoClippedText::Shown &
VeltoClippedText::shown(const QFont &font, Qt::LayoutDirection direction, Qt::Alignment horizontal)
{
    KeptLinesKey key;
    key.width = width();
    key.maxLines = m_maxLines;
    // Moving to a screen with another scale lays the lines out again.
    key.pixelRatio = devicePixelRatioF();
    key.direction = direction;
    key.alignment = horizontal;
    key.font = font;
    key.text = m_text;
    // The returned reference points into this widget and holds until the next rebuild or until the
    // label is hidden.
    if (m_shown.key == key)
        return m_shown;
    Shown shown;
    // The key goes in first, as both layout functions read the direction and alignment from it.
    shown.key = std::move(key);
    if (m_maxLines == 1)
        layOutOneLine(shown);
    else
        layOutLines(shown);
    m_shown = std::move(shown);
    return m_shown;
}

void VeltoClippedText::layOutOneLine(Shown &shown) const
{
    // Elided by the style's own metrics, as measure() and shownLines() cut it.
    const QFontMetricsF metrics(m_style.font());
    // Text that fits is shown whole, as elidedText would return it, without shaping it twice.
    const double whole = advance();
    if (whole <= width() && !m_text.contains(QChar(0x9c))) {
        shown.text = m_text;
        shown.textWidth = whole;
    } else {
        shown.text = metrics.elidedText(m_text, Qt::ElideRight, width());
        // The width of the shortened text, which paintEvent() needs to size the underline.
        shown.textWidth = metrics.horizontalAdvance(shown.text);
    }
    // Breaks, separators, tabs and returns are turned into spaces or new lines by drawText; such
    // rare text is left to it rather than copying its rules here.
    const bool plain = std::none_of(shown.text.cbegin(), shown.text.cend(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c == u'\t' || c == QChar(0x9c)
               || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
    // Leaving the layouts empty is the signal for paintEvent() to use drawText with the text
    // stored above.
    if (!plain)
        return;
    auto layout = std::make_unique<QTextLayout>(shown.text, shown.key.font);
    QTextOption option(Qt::AlignLeft);
    option.setTextDirection(shown.key.direction);
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout->setTextOption(option);
    // Keeps the shaped glyphs after endLayout(), so later paints draw them without shaping again.
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid()) {
        // Far wider than a label, so aligning inside the line would push the text out of view.
        // That is why the option aligns left and the offset is worked out below.
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
    }
    layout->endLayout();
    if (!line.isValid())
        return;
    const double advance = line.horizontalAdvance();
    // In a label 200 wide, a text of 120 starts at 80 when right-aligned and at 40 when centred.
    double x = 0;
    if (shown.key.alignment & Qt::AlignRight)
        x = width() - advance;
    else if (shown.key.alignment & Qt::AlignHCenter)
        x = (width() - advance) / 2;
    line.setPosition(QPointF(x, 0));
    shown.height = line.ascent() + line.descent();
    shown.layouts.push_back(std::move(layout));
}

void VeltoClippedText::layOutLines(Shown &shown) const
{
    QTextOption option(shown.key.alignment);
    option.setTextDirection(shown.key.direction);
    // shownLines() has already broken the text, and each string must stay one line.
    option.setWrapMode(QTextOption::NoWrap);
    // Lines stack from the top edge, each starting where the one before ended; vertical alignment
    // has no effect here.
    double y = 0;
    for (const QString &text : shownLines()) {
        auto layout = std::make_unique<QTextLayout>(text, m_style.font());
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        QTextLine line = layout->createLine();
        line.setLineWidth(width());
        line.setPosition(QPointF(0, y));
        layout->endLayout();
        y += line.height();
        shown.layouts.push_back(std::move(layout));
    }
}

void VeltoClippedText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const VeltoColors &colors = VeltoColors::of(this);
    painter.setFont(m_style.font());
    painter.setPen(m_color.value_or(colors.text));
    const Qt::LayoutDirection direction = m_direction.value_or(layoutDirection());
    painter.setLayoutDirection(direction);
    // The side comes from the widget's layout direction, not the text's own: a left-to-right
    // number in a right-to-left page still sits at the right, its leading edge.
    const Qt::Alignment horizontal
        = QStyle::visualAlignment(layoutDirection(), m_alignment) & Qt::AlignHorizontal_Mask;
    // The painter's font is the style's resolved over the widget's, as drawText would use it.
    const Shown &lines = shown(painter.font(), direction, horizontal);
    if (m_maxLines != 1) {
        for (const auto &layout : lines.layouts)
            layout->draw(&painter, QPointF(0, 0));
        // Labels allowing several lines end here, so the underline applies only to those limited
        // to one.
        return;
    }
    if (!lines.layouts.empty()) {
        painter.save();
        painter.setClipRect(rect(), Qt::IntersectClip);
        // Centred in the box the way QPainter::drawText centres its one line.
        lines.layouts.front()->draw(&painter, QPointF(0, (height() - lines.height) / 2));
        painter.restore();
    } else {
        const QRectF box(0, 0, width(), height());
        QTextOption option(horizontal | Qt::AlignVCenter);
        option.setTextDirection(direction);
        option.setWrapMode(QTextOption::NoWrap);
        painter.drawText(box, lines.text, option);
    }
    if (m_underline) {
        const QFontMetricsF metrics(m_style.font());
        // Limited to the label's width, so the underline does not run past its edge.
        const double textWidth = std::min<double>(lines.textWidth, width());
        double x = 0;
        if (horizontal & Qt::AlignRight)
            x = width() - textWidth;
        else if (horizontal & Qt::AlignHCenter)
            x = (width() - textWidth) / 2;
        const double y = (height() + metrics.height()) / 2 - metrics.descent() + 1.5;
        painter.setPen(QPen(m_underlineColor.value_or(painter.pen().color()), 1));
        painter.drawLine(QPointF(x, y), QPointF(x + textWidth, y));
    }
}

VeltoHairline::VeltoHairline(bool subtle, QWidget *parent)
    : QWidget(parent)
    , m_subtle(subtle)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

VeltoHairline *VeltoHairline::upright(QWidget *parent)
{
    auto *rule = new VeltoHairline(false, parent);
    // The constructor fixed the height at 1 through both limits, so both are lifted before the
    // width is fixed instead.
    rule->setMinimumHeight(0);
    rule->setMaximumHeight(QWIDGETSIZE_MAX);
    rule->setFixedWidth(1);
    rule->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return rule;
}

void VeltoHairline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Colours are looked up at each paint, so a repaint after a theme change picks up the new
    // ones.
    const VeltoColors &colors = VeltoColors::of(this);
    painter.fillRect(rect(), m_subtle ? colors.divider : colors.border);
}

} // namespace velto::design
