/*
 * Measures, places and paints one line of the order sheet: a start column of wrapping texts, pills
 * with the first of them, a trailing column of amounts, and child widgets underneath. shape()
 * fetches an unwrapped layout for each text from a cache that several lines can share. placed()
 * turns those measures into boxes for one width, and the size hints, painting, resizing and
 * shown() all work from these boxes. Results are remembered per width, so whatever alters a size
 * has to go through changed(), or old boxes stay in use.
 */
#include "orders/sheet_line.h"

#include "kit/display.h"
#include "kit/foundation/wrap_text.h"

#include "design/theme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace velto::orders {

namespace {

// Between the start texts and the trailing column, and between the title and its pills.
constexpr int kGap = 8;
// Between the texts of a column, and between the texts and what stands below them.
constexpr int kSpacing = 2;

// Even at unlimited width a text can have several lines, because a note's own breaks stand, so the
// widest one counts. A layout without lines gives 0.
qreal naturalWidth(const QTextLayout &layout)
{
    qreal widest = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        widest = std::max(widest, layout.lineAt(i).naturalTextWidth());
    return widest;
}

} // namespace

// A line given no shared cache makes its own, so m_shapes is never null.
SheetLine::SheetLine(std::vector<SheetLineText> texts, std::vector<SheetLinePill> pills,
                     int startInset, int bottomGap, std::shared_ptr<SheetLineShapes> shapes,
                     QWidget *parent)
    : QWidget(parent)
    , m_texts(std::move(texts))
    , m_pills(std::move(pills))
    , m_inset(startInset)
    , m_bottomGap(bottomGap)
    , m_shapes(shapes ? std::move(shapes) : std::make_shared<SheetLineShapes>())
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Parent layouts ask heightForWidth() only when the policy carries this flag; without it a
    // narrow line would keep the height of its hint and cut off wrapped text.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Read as one: the item, its pills and notes, then its amounts.
    QStringList spoken;
    const auto speak = [&spoken](const QString &text) {
        if (!text.isEmpty())
            spoken.append(text);
    };
    // For the texts "Latte", "Oat milk" and a trailing "5.00", with the pill "Reward", the name
    // becomes "Latte, Reward, Oat milk, 5.00". Empty texts are left out, so no stray commas are
    // read.
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        if (!m_texts[i].atEnd)
            speak(m_texts[i].text);
        if (i == 0)
            for (const SheetLinePill &pill : m_pills)
                speak(pill.label);
    }
    for (const SheetLineText &text : m_texts)
        if (text.atEnd)
            speak(text.text);
    setAccessibleName(spoken.join(QStringLiteral(", ")));
}

SheetLine::~SheetLine() = default;

// The line becomes the widget's Qt parent and so deletes it with itself. Widgets stand from top to
// bottom in the order they were added.
void SheetLine::addBelow(QWidget *widget)
{
    widget->setParent(this);
    m_below.push_back(widget);
    changed();
}

void SheetLine::changed()
{
    // No real width equals -1, so the next placed() computes afresh. The measured texts are kept;
    // shape() finds out for itself whether font or direction differ.
    m_laidWidth = -1;
    m_heights.clear();
    updateGeometry();
    update();
}

namespace {

// Left-aligned in the line's direction: each line is moved to its edge when drawn, so the one
// line laid out first serves every width the text fits in.
QTextOption lineOption(Qt::LayoutDirection direction)
{
    // Without AlignAbsolute Qt would flip AlignLeft for right-to-left text, and a line laid out at
    // QWIDGETSIZE_MAX would begin far outside the widget. lineOffset() does the moving instead.
    QTextOption option(Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(direction);
    return option;
}

} // namespace

SheetLineShapes::Shaped SheetLineShapes::shaped(const QString &text, const QFont &font,
                                                Qt::LayoutDirection direction)
{
    // Font, direction and text together decide the shape. The null character marks where the text
    // begins, so a text cannot run into the font's part of the key.
    const QString key
        = font.key() + QLatin1Char(direction == Qt::RightToLeft ? 'r' : 'l') + QChar(0) + text;
    if (const auto found = m_found.constFind(key); found != m_found.constEnd())
        return *found;
    // Bounded: a sheet reloaded many times starts again.
    if (m_found.size() > 4096)
        m_found.clear();
    // QTextLayout does not break at a newline character, only at a line separator. "no
    // sugar\nextra hot" thus gives two lines at any width. One character replaces one, so
    // positions in the text stay the same.
    QString shown = text;
    // A note's own line breaks stand.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    Shaped shaped;
    shaped.layout = std::make_shared<QTextLayout>(shown, font);
    shaped.layout->setTextOption(lineOption(direction));
    shaped.height = kit::layOutLines(*shaped.layout, QWIDGETSIZE_MAX);
    shaped.natural = naturalWidth(*shaped.layout);
    // The stored entry and the returned one share a layout, so callers must not wrap it again.
    // Clearing the cache leaves layouts alive for the lines that still hold them.
    m_found.insert(key, shaped);
    return shaped;
}

void SheetLine::shape() const
{
    const QFont shown = font();
    const Qt::LayoutDirection direction = layoutDirection();
    // Called before any use of m_laid, which runs parallel to m_texts. It costs next to nothing
    // while font and direction stay the same.
    if (!m_laid.empty() && shown == m_laidFont && direction == m_laidDirection)
        return;
    m_laid.clear();
    m_laidFont = shown;
    m_laidDirection = direction;
    m_laidWidth = -1;
    m_heights.clear();
    qreal start = 0;
    qreal end = 0;
    int pillsWidth = 0;
    // Each pill brings the gap before it: pills 40 and 50 wide take 8 + 40 + 8 + 50 = 106.
    for (const SheetLinePill &pill : m_pills)
        pillsWidth += kGap + kit::DashStatusPill::sizeFor(pill.label, false).width();
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        const SheetLineShapes::Shaped shaped = m_shapes->shaped(m_texts[i].text, shown, direction);
        Laid laid;
        laid.layout = shaped.layout;
        laid.laidAt = QWIDGETSIZE_MAX;
        laid.natural = shaped.natural;
        laid.naturalHeight = shaped.height;
        qreal &column = m_texts[i].atEnd ? end : start;
        // The pills widen the first text only. A title of 120 with 106 of pills needs 226, which
        // beats a note of 180, so the column's natural width comes from 226.
        column = std::max(column, laid.natural + (i == 0 ? pillsWidth : 0));
        m_laid.push_back(std::move(laid));
    }
    // Rounded up with a pixel to spare, so a text given its natural width does not wrap: 120.3
    // becomes 122. For the trailing column 0 means there is none, and then no gap is reserved
    // either.
    m_startNatural = int(std::ceil(start)) + 1;
    m_endNatural = end > 0 ? int(std::ceil(end)) + 1 : 0;
}

void SheetLine::layOutAt(Laid &laid, qreal width) const
{
    // The shared one-line layout stays as the other lines draw it: this line wraps a copy.
    if (!laid.own) {
        // The copied text already holds its line separators, and the option carries wrapping and
        // direction, so the copy breaks as the shared layout would. It is made once and laid out
        // again for later widths.
        auto copy = std::make_shared<QTextLayout>(laid.layout->text(), laid.layout->font());
        copy->setTextOption(laid.layout->textOption());
        laid.layout = std::move(copy);
        laid.own = true;
    }
    kit::layOutLines(*laid.layout, width);
    laid.laidAt = width;
}

qreal SheetLine::heightAt(Laid &laid, int width) const
{
    // The answers go from cheapest to dearest, and only the last lays the text out. A remembered
    // height leaves the layout broken for some other width, so linesFor() must run before its
    // lines are read.
    if (width >= laid.natural)
        return laid.naturalHeight;
    if (laid.laidAt == width)
        return laid.layout->boundingRect().height();
    if (const auto found = laid.heights.find(width); found != laid.heights.end())
        return found->second;
    layOutAt(laid, std::max(1, width));
    const qreal height = laid.layout->boundingRect().height();
    if (laid.heights.size() >= 8)
        laid.heights.clear();
    laid.heights.emplace(width, height);
    return height;
}

const SheetLine::Placed &SheetLine::placed(int width) const
{
    // Comes before the width check, because a new font or direction resets m_laidWidth. The
    // returned reference is to m_placed, which a later call with another width overwrites.
    shape();
    const Qt::LayoutDirection direction = m_laidDirection;
    if (width == m_laidWidth)
        return m_placed;

    Placed placed;
    const bool mirrored = direction == Qt::RightToLeft;
    // Boxes are worked out left to right and flipped here: in a width of 300, a box from 10 to 110
    // lands at 190 to 290.
    const auto visual = [&](const QRectF &box) {
        return mirrored ? QRectF(width - box.right(), box.top(), box.width(), box.height()) : box;
    };
    const int content = std::max(1, width - m_inset);
    // The amounts keep their whole width while the start texts can wrap to make room, and at
    // least half of a line too narrow for both.
    const int end
        = m_endNatural > 0 ? std::min(
              m_endNatural, std::max({1, (content - kGap) / 2, content - kGap - m_startNatural}))
                           : 0;
    // With 300 of content, a start column of 250 and amounts of 60, the amounts keep 60 and the
    // start texts wrap in 232. With 100 of content, 90 and 60, each column gets 46.
    const int start = std::max(1, content - (end > 0 ? end + kGap : 0));
    placed.texts.resize(m_texts.size());
    qreal startY = 0;
    qreal endY = 0;
    bool first = true;
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        Laid &laid = m_laid[i];
        if (m_texts[i].atEnd) {
            const qreal height = heightAt(laid, end);
            placed.texts[i] = visual(QRectF(m_inset + content - end, endY, end, height));
            endY += height + kSpacing;
            continue;
        }
        if (!first) {
            const qreal height = heightAt(laid, start);
            placed.texts[i] = visual(QRectF(m_inset, startY, start, height));
            startY += height + kSpacing;
            continue;
        }
        // The first text shares its row with the pills, which keep their whole width; a column
        // too narrow for both puts them on a row of their own under it.
        first = false;
        int pillsWidth = 0;
        int pillHeight = 0;
        std::vector<QSize> pillSizes;
        for (const SheetLinePill &pill : m_pills) {
            pillSizes.push_back(kit::DashStatusPill::sizeFor(pill.label, false));
            pillsWidth += kGap + pillSizes.back().width();
            pillHeight = std::max(pillHeight, pillSizes.back().height());
        }
        // The pills stay beside the title if it keeps its natural width or half the column. In a
        // column of 200, 48 of pills leave 152 and stay; 120 leave 80, so they move below unless
        // the title fits in 80.
        const bool beside
            = pillsWidth == 0 || start - pillsWidth >= std::min<qreal>(laid.natural, start / 2.0);
        const int textWidth = beside ? std::max(1, start - pillsWidth) : start;
        const qreal height = heightAt(laid, textWidth);
        const qreal row = beside ? std::max<qreal>(height, pillHeight) : height;
        placed.texts[i] = visual(QRectF(m_inset, startY + (row - height) / 2, textWidth, height));
        // The amount stands level with the title, not above it.
        endY = std::max(endY, (row - height) / 2);
        // The loop adds a gap before each pill, so in a row of their own the start is set back by
        // one and the first pill stands flush with the text.
        qreal x = beside ? m_inset + textWidth : m_inset - kGap;
        const qreal pillsY = beside ? startY : startY + row + kSpacing;
        const qreal pillsRow = beside ? row : pillHeight;
        for (const QSize &size : pillSizes) {
            x += kGap;
            placed.pills.push_back(visual(
                QRectF(x, pillsY + (pillsRow - size.height()) / 2, size.width(), size.height())));
            x += size.width();
        }
        startY = pillsY + pillsRow + kSpacing;
    }
    int y = int(std::ceil(std::max(startY, endY)));
    for (QWidget *below : m_below) {
        if (below->isHidden()) {
            // An empty box keeps the list in step with m_below; a hidden widget takes no height or
            // spacing.
            placed.below.emplace_back();
            continue;
        }
        const QSize hint = below->sizeHint().expandedTo(below->minimumSizeHint());
        // A widget that can grow gets the whole content width; others keep their hint, cut to what
        // is there.
        const int wide = (below->sizePolicy().horizontalPolicy() & QSizePolicy::GrowFlag)
                             ? content
                             : std::min(content, hint.width());
        const int high = below->hasHeightForWidth() ? below->heightForWidth(wide) : hint.height();
        placed.below.push_back(visual(QRectF(m_inset, y, wide, high)).toRect());
        y += high + kSpacing;
    }
    // The last spacing belongs to nothing.
    placed.height = std::max(0, y - kSpacing) + m_bottomGap;
    m_placed = std::move(placed);
    m_laidWidth = width;
    return m_placed;
}

int SheetLine::heightForWidth(int width) const
{
    // Layouts may try several widths in turn, while m_placed holds just one. This lookup runs
    // before shape(), so changeEvent() has to clear it when font or direction change.
    if (const auto found = m_heights.find(width); found != m_heights.end())
        return found->second;
    const int height = placed(width).height;
    if (m_heights.size() >= 8)
        m_heights.clear();
    m_heights.emplace(width, height);
    return height;
}

QSize SheetLine::sizeHint() const
{
    // Polishing can change the font, so it has to happen before anything is measured.
    ensurePolished();
    shape();
    // As a wrapping label asks: its whole text, up to some eighty letters.
    const int widest = 80 * QFontMetrics(font()).averageCharWidth();
    const int width
        = m_inset + std::min(widest, m_startNatural + (m_endNatural > 0 ? kGap + m_endNatural : 0));
    return {width, heightForWidth(width)};
}

QSize SheetLine::minimumSizeHint() const
{
    // A few letters a column at the least; the height is the one the line takes at its hint.
    const QSize hint = sizeHint();
    const int few = 4 * QFontMetrics(font()).averageCharWidth();
    // With letters averaging 7, a start column of 400 and amounts of 60 ask for 28 + 8 + 28 = 64
    // besides the inset. The result is held to the hint's width, so the minimum never exceeds it.
    const int width = m_inset + std::min(m_startNatural, few)
                      + (m_endNatural > 0 ? kGap + std::min(m_endNatural, few) : 0);
    return {std::min(width, hint.width()), hint.height()};
}

void SheetLine::linesFor(Laid &laid, qreal width) const
{
    // A text that fits goes back to its unwrapped form. The shared layout is already in that
    // state, so it is not touched.
    const qreal wanted = width >= laid.natural ? QWIDGETSIZE_MAX : width;
    if (laid.laidAt != wanted)
        layOutAt(laid, wanted);
}

qreal SheetLine::lineOffset(std::size_t text, const QTextLine &line, qreal width) const
{
    // The start column keeps to the reading start, the trailing column to the far edge.
    const bool toRight = m_texts[text].atEnd != (m_laidDirection == Qt::RightToLeft);
    // Left to right, amounts go right and start texts left; right to left, both swap. A line wider
    // than its box starts at 0 rather than before it.
    return toRight ? std::max<qreal>(0, width - line.naturalTextWidth()) : 0;
}

// Takes the same boxes, line breaks and offsets as paintEvent(), so it reports what is drawn.
std::vector<SheetLine::Shown> SheetLine::shown() const
{
    const Placed &at = placed(width());
    std::vector<Shown> out;
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        Laid &laid = m_laid[i];
        linesFor(laid, at.texts[i].width());
        Shown shown{m_texts[i].name, at.texts[i], {}, {}};
        for (int l = 0; l < laid.layout->lineCount(); ++l) {
            const QTextLine line = laid.layout->lineAt(l);
            const qreal x = at.texts[i].x() + lineOffset(i, line, at.texts[i].width());
            shown.lines.append(laid.layout->text().mid(line.textStart(), line.textLength()));
            shown.lineBoxes.append(
                QRectF(x, at.texts[i].y() + line.y(), line.naturalTextWidth(), line.height()));
        }
        out.push_back(std::move(shown));
    }
    return out;
}

std::vector<QRectF> SheetLine::pillBoxes() const
{
    return placed(width()).pills;
}

bool SheetLine::event(QEvent *event)
{
    // What stands below changed its size or was shown or hidden.
    if (event->type() == QEvent::LayoutRequest) {
        // Has to precede placed(), which would otherwise return boxes made from the children's old
        // sizes.
        changed();
        for (std::size_t i = 0; i < m_below.size(); ++i)
            if (!m_below[i]->isHidden())
                m_below[i]->setGeometry(placed(width()).below[i]);
    }
    return QWidget::event(event);
}

void SheetLine::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const Placed &at = placed(width());
    // The line places its children itself, at the boxes its height was computed from.
    for (std::size_t i = 0; i < m_below.size(); ++i)
        if (!m_below[i]->isHidden())
            m_below[i]->setGeometry(at.below[i]);
}

void SheetLine::paintEvent(QPaintEvent *)
{
    const Placed &at = placed(width());
    QPainter painter(this);
    const QPalette &colors = palette();
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        painter.setPen(colors.color(m_texts[i].muted ? QPalette::Disabled : QPalette::Current,
                                    QPalette::WindowText));
        const QRectF &box = at.texts[i];
        Laid &laid = m_laid[i];
        linesFor(laid, box.width());
        for (int l = 0; l < laid.layout->lineCount(); ++l) {
            const QTextLine line = laid.layout->lineAt(l);
            // QTextLine::draw() adds the line's own vertical position, so only the sideways offset
            // is passed.
            line.draw(&painter, box.topLeft() + QPointF(lineOffset(i, line, box.width()), 0));
        }
    }
    const design::VeltoColors &theme = design::VeltoTheme::of(this).colors();
    // Pills get their boxes along with the first start text, so a line without such a text has
    // none to draw.
    for (std::size_t i = 0; i < m_pills.size() && i < at.pills.size(); ++i)
        kit::DashStatusPill::paintFace(painter, at.pills[i], m_pills[i].label, m_pills[i].tone, {},
                                       false, layoutDirection(), theme);
}

void SheetLine::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::StyleChange:
        changed();
        break;
    case QEvent::PaletteChange:
        // Colours are read while painting, so a new palette needs no new layout.
        update();
        break;
    default:
        break;
    }
}

} // namespace velto::orders
