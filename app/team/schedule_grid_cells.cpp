#include "team/schedule_grid_cells.h"

#include "platform/charts/painter_text.h"

#include "design/hold_hint.h"
#include "design/icons.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QTextOption>
#include <QToolTip>

#include <cmath>
#include <deque>
#include <type_traits>

namespace velto::team {

namespace {

constexpr int kScMargin = 8;
constexpr int kScSpacing = 2;
constexpr int kScMarkGap = 4;
constexpr double kScDot = 6;
constexpr double kScMoon = 10;
constexpr int kScButton = 28;

// What a one-line label of the style takes: its text's advance and a pixel.
int scTextWidth(const ScheduleLineStyle &style, const QString &text)
{
    return int(std::ceil(style.advance(text))) + 1;
}

const ScheduleLineStyle &scSmall()
{
    return ScheduleLineStyle::of(design::DashType::small());
}

const QString &scPlusOne()
{
    static const QString text = QStringLiteral("+1");
    return text;
}

QSizeF scMarkSize(ScheduleLine::Mark mark)
{
    if (mark == ScheduleLine::Mark::Changed)
        return {kScDot, kScDot};
    if (mark == ScheduleLine::Mark::NextDay)
        return {kScMoon + kScSpacing + scTextWidth(scSmall(), scPlusOne()),
                std::max<double>(kScMoon, scSmall().height)};
    return {};
}

int scLineHeight(const ScheduleLine &line)
{
    return std::max(line.style->height, int(std::ceil(scMarkSize(line.mark).height())));
}

// One line as a one-line label draws it: cut at the end with an ellipsis, in the middle of its
// height, aligned as the label was in the widget's direction.
void scDrawText(QPainter &painter, const QRectF &box, const QString &text,
                const ScheduleLineStyle &style, const QColor &color, Qt::Alignment alignment,
                Qt::LayoutDirection direction)
{
    painter.setFont(style.font);
    painter.setPen(color);
    painter.setLayoutDirection(direction);
    const Qt::Alignment horizontal
        = QStyle::visualAlignment(direction, alignment) & Qt::AlignHorizontal_Mask;
    const double advance = style.advance(text);
    if (advance > box.width()) {
        QTextOption option(horizontal | Qt::AlignVCenter);
        option.setTextDirection(direction);
        option.setWrapMode(QTextOption::NoWrap);
        painter.drawText(box, style.metrics.elidedText(text, Qt::ElideRight, box.width()), option);
        return;
    }
    // A whole line is drawn from glyphs shaped once, as the charts draw their titles.
    double x = box.x();
    if (horizontal & Qt::AlignHCenter)
        x += (box.width() - advance) / 2;
    else if (horizontal & Qt::AlignRight)
        x += box.width() - advance;
    const double ascent = style.metrics.ascent();
    const double top = box.y() + (box.height() - ascent - style.metrics.descent()) / 2;
    platform::charts::drawChartText(painter, QPointF(x, top + ascent), text);
}

} // namespace

double ScheduleLineStyle::advance(const QString &text) const
{
    const auto kept = m_advances.constFind(text);
    if (kept != m_advances.constEnd())
        return *kept;
    if (m_advances.size() > 4096)
        m_advances.clear();
    return *m_advances.insert(text, metrics.horizontalAdvance(text));
}

const ScheduleLineStyle &ScheduleLineStyle::of(const design::VeltoTextStyle &style)
{
    // A handful of styles over the program's life; a deque keeps their addresses.
    struct Kept
    {
        design::VeltoTextStyle style;
        ScheduleLineStyle line;
    };
    static std::deque<Kept> kept;
    for (const Kept &entry : kept)
        if (entry.style == style)
            return entry.line;
    const QFont font = style.font();
    const QFontMetricsF metrics(font);
    const int height = int(std::ceil(std::max(metrics.height(), style.lineHeight())));
    kept.push_back({style, ScheduleLineStyle(font, height)});
    return kept.back().line;
}

void ScheduleLines::setMarkTexts(QString changed, QString nextDay)
{
    m_changedText = std::move(changed);
    m_nextDayText = std::move(nextDay);
}

int ScheduleLines::height() const
{
    int total = 0;
    for (const ScheduleLine &line : m_lines)
        total += scLineHeight(line);
    return total + kScSpacing * std::max(0, int(m_lines.size()) - 1);
}

int ScheduleLines::naturalWidth() const
{
    int widest = 0;
    for (const ScheduleLine &line : m_lines) {
        const double mark = scMarkSize(line.mark).width();
        widest = std::max(widest, scTextWidth(*line.style, line.text)
                                      + (mark > 0 ? kScMarkGap + int(std::ceil(mark)) : 0));
    }
    return widest;
}

ScheduleLines::Placed ScheduleLines::place(const ScheduleLine &line, const QRectF &row,
                                           Qt::LayoutDirection direction) const
{
    if (line.mark == ScheduleLine::Mark::None)
        return {row, {}};
    QSizeF mark = scMarkSize(line.mark);
    const double natural = scTextWidth(*line.style, line.text);
    // The times are never cut (the mark gives way); a title shrinks before its dot.
    const double text
        = line.mark == ScheduleLine::Mark::NextDay
              ? natural
              : std::max(0.0, std::min(natural, row.width() - mark.width() - kScMarkGap));
    // Short of room the next-day mark keeps its moon and drops its "+1" whole, where the cell's
    // edge cut the "1" in half.
    if (line.mark == ScheduleLine::Mark::NextDay
        && natural + kScMarkGap + mark.width() > row.width())
        mark.setWidth(kScMoon);
    const double group = text + kScMarkGap + mark.width();
    const double start = row.x() + std::max(0.0, std::floor((row.width() - group) / 2));
    const bool rtl = direction == Qt::RightToLeft;
    const double textX = rtl ? start + mark.width() + kScMarkGap : start;
    const double markX = rtl ? start : start + text + kScMarkGap;
    return {
        QRectF(textX, row.y(), text, row.height()),
        QRectF(markX, row.y() + (row.height() - mark.height()) / 2, mark.width(), mark.height())};
}

void ScheduleLines::paint(QPainter &painter, const QRect &box, Qt::LayoutDirection direction,
                          const design::VeltoColors &colors) const
{
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    double y = box.y();
    for (const ScheduleLine &line : m_lines) {
        const int height = scLineHeight(line);
        const QRectF row(box.x(), y, box.width(), height);
        y += height + kScSpacing;
        const Placed placed = place(line, row, direction);
        scDrawText(painter, placed.text, line.text, *line.style, line.color, line.alignment,
                   direction);
        if (line.mark == ScheduleLine::Mark::Changed) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colors.text);
            painter.drawEllipse(placed.mark);
        } else if (line.mark == ScheduleLine::Mark::NextDay) {
            const bool rtl = direction == Qt::RightToLeft;
            const QRectF &mark = placed.mark;
            const double moonX = rtl ? mark.right() - kScMoon : mark.x();
            design::paintVeltoIcon(
                painter, QRectF(moonX, mark.y() + (mark.height() - kScMoon) / 2, kScMoon, kScMoon),
                QStringLiteral("moon"), colors.textMuted, colors.surface, rtl);
            const double plusWidth = mark.width() - kScMoon - kScSpacing;
            if (plusWidth > 0)
                scDrawText(painter,
                           QRectF(rtl ? mark.x() : mark.x() + kScMoon + kScSpacing, mark.y(),
                                  plusWidth, mark.height()),
                           scPlusOne(), scSmall(), colors.textMuted, Qt::AlignLeading, direction);
        }
    }
    painter.restore();
}

QString ScheduleLines::tipAt(const QPoint &point, const QRect &box,
                             Qt::LayoutDirection direction) const
{
    double y = box.y();
    for (const ScheduleLine &line : m_lines) {
        const int height = scLineHeight(line);
        const QRectF row(box.x(), y, box.width(), height);
        y += height + kScSpacing;
        if (line.mark == ScheduleLine::Mark::None)
            continue;
        if (place(line, row, direction).mark.adjusted(-2, -2, 2, 2).contains(point))
            return line.mark == ScheduleLine::Mark::Changed ? m_changedText : m_nextDayText;
    }
    return {};
}

QString ScheduleLines::spoken() const
{
    QStringList texts;
    for (const ScheduleLine &line : m_lines) {
        texts.append(line.text);
        if (line.mark == ScheduleLine::Mark::Changed && !m_changedText.isEmpty())
            texts.append(m_changedText);
        else if (line.mark == ScheduleLine::Mark::NextDay && !m_nextDayText.isEmpty())
            texts.append(m_nextDayText);
    }
    return texts.join(QStringLiteral(", "));
}

QString ScheduleLines::cutAt(int width) const
{
    QStringList cut;
    for (const ScheduleLine &line : m_lines) {
        const double room = line.mark == ScheduleLine::Mark::None
                                ? width
                                : width - scMarkSize(line.mark).width() - kScMarkGap;
        if (line.mark != ScheduleLine::Mark::NextDay && line.style->advance(line.text) > room + 0.5)
            cut.append(line.text);
    }
    return cut.join(QLatin1Char('\n'));
}

void ScheduleLines::carryColors(const design::VeltoColors &from, const design::VeltoColors &to)
{
    for (ScheduleLine &line : m_lines)
        line.color = design::carryColor(line.color, from, to);
}

template<class Base>
ScheduleLinesCell<Base>::ScheduleLinesCell(bool today, ScheduleLines lines, QWidget *parent)
    : Base(parent)
    , m_today(today)
    , m_lines(std::move(lines))
{
    if constexpr (!std::is_base_of_v<kit::DashPressable, Base>)
        this->setAccessibleName(m_lines.spoken());
}

template<class Base> void ScheduleLinesCell<Base>::addPart(QWidget *part)
{
    part->setParent(this);
    m_parts.push_back(part);
    this->updateGeometry();
    placeParts();
}

template<class Base> int ScheduleLinesCell<Base>::contentHeight() const
{
    int height = m_lines.height();
    for (const QWidget *part : m_parts)
        height += (height > 0 ? kScSpacing : 0) + part->sizeHint().height();
    return height;
}

template<class Base> QSize ScheduleLinesCell<Base>::sizeHint() const
{
    int width = m_lines.naturalWidth();
    for (const QWidget *part : m_parts)
        width = std::max(width, part->sizeHint().width());
    return {width + 2 * kScMargin, contentHeight() + 2 * kScMargin};
}

template<class Base> QSize ScheduleLinesCell<Base>::minimumSizeHint() const
{
    int width = 0;
    for (const QWidget *part : m_parts)
        width = std::max(width, part->minimumSizeHint().width());
    return {width + 2 * kScMargin, contentHeight() + 2 * kScMargin};
}

template<class Base> QRect ScheduleLinesCell<Base>::linesBox() const
{
    // A row taller than the content keeps it together in the middle.
    const int top = std::max(kScMargin, (this->height() - contentHeight()) / 2);
    return {kScMargin, top, std::max(0, this->width() - 2 * kScMargin), m_lines.height()};
}

template<class Base> void ScheduleLinesCell<Base>::placeParts()
{
    const QRect lines = linesBox();
    int y = lines.bottom() + 1 + (m_lines.empty() ? 0 : kScSpacing);
    if (m_lines.empty())
        y = lines.top();
    const bool rtl = this->layoutDirection() == Qt::RightToLeft;
    for (QWidget *part : m_parts) {
        const QSize hint = part->sizeHint();
        const int width = std::min(hint.width(), lines.width());
        part->setGeometry(rtl ? this->width() - kScMargin - width : kScMargin, y, width,
                          hint.height());
        y += hint.height() + kScSpacing;
    }
}

template<class Base> void ScheduleLinesCell<Base>::resizeEvent(QResizeEvent *event)
{
    Base::resizeEvent(event);
    placeParts();
    // A cut line shows whole in the hold hint, as a cut label's does.
    QString cut = m_lines.cutAt(this->width() - 2 * kScMargin);
    if (cut == m_cut)
        return;
    m_cut = std::move(cut);
    if constexpr (std::is_base_of_v<kit::DashPressable, Base>)
        this->setHint(m_cut);
    else
        design::VeltoHoldHint::attach(this, m_cut);
}

template<class Base> bool ScheduleLinesCell<Base>::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = m_lines.tipAt(help->pos(), linesBox(), this->layoutDirection());
        if (!tip.isEmpty()) {
            QToolTip::showText(help->globalPos(), tip, this);
            return true;
        }
    } else if (event->type() == QEvent::LayoutDirectionChange) {
        placeParts();
    }
    return Base::event(event);
}

template<class Base>
void ScheduleLinesCell<Base>::carryColors(const design::VeltoColors &from,
                                          const design::VeltoColors &to)
{
    m_lines.carryColors(from, to);
    this->update();
}

template<class Base>
void ScheduleLinesCell<Base>::paintCell(QPainter &painter, const design::VeltoColors &colors) const
{
    m_lines.paint(painter, linesBox(), this->layoutDirection(), colors);
}

template class ScheduleLinesCell<kit::DashPressable>;
template class ScheduleLinesCell<QWidget>;

void ScheduleDayCell::paintFace(QPainter &painter, const QRectF &rect,
                                const kit::DashPressState &state)
{
    const design::VeltoColors &c = colors();
    if (today()) {
        QColor tint = c.accent;
        tint.setAlphaF(0.04);
        painter.fillRect(rect, tint);
    }
    painter.setPen(QPen(c.divider, 1));
    painter.drawLine(QPointF(0, 0.5), QPointF(rect.width(), 0.5));
    const QRectF face = rect.adjusted(3, 3, -3, -3);
    if (state.highlighted()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(c.divider, 1));
        painter.setBrush(c.inkSoft);
        painter.drawRoundedRect(face, 8, 8);
    }
    kit::dashFocusRing(painter, face, state, 8, c);
    paintCell(painter, c);
}

void ScheduleReadCell::paintEvent(QPaintEvent *)
{
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    QPainter painter(this);
    if (today()) {
        QColor tint = c.accent;
        tint.setAlphaF(0.04);
        painter.fillRect(rect(), tint);
    }
    painter.setPen(QPen(c.divider, 1));
    painter.drawLine(0, 0, width(), 0);
    paintCell(painter, c);
}

ScheduleNameLines::ScheduleNameLines(QString name, QString preferences, QWidget *parent)
    : QWidget(parent)
    , m_name(std::move(name))
    , m_preferences(std::move(preferences))
{
    const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
    m_nameColor = c.text;
    m_preferencesColor = c.textMuted;
    setAccessibleName(m_preferences.isEmpty() ? m_name
                                              : m_name + QStringLiteral(", ") + m_preferences);
}

void ScheduleNameLines::setButton(QWidget *button)
{
    m_button = button;
    m_button->setParent(this);
    resizeEvent(nullptr);
}

int ScheduleNameLines::contentHeight() const
{
    const int first
        = std::max(kScButton, ScheduleLineStyle::of(design::DashType::bodyMedium()).height);
    return first + (m_preferences.isEmpty() ? 0 : kScSpacing + scSmall().height);
}

QSize ScheduleNameLines::sizeHint() const
{
    const ScheduleLineStyle &name = ScheduleLineStyle::of(design::DashType::bodyMedium());
    const int first = scTextWidth(name, m_name) + kScSpacing + kScButton;
    const int second = m_preferences.isEmpty() ? 0 : scTextWidth(scSmall(), m_preferences);
    return {std::max(first, second) + 2 * kScMargin, contentHeight() + 2 * kScMargin};
}

QRect ScheduleNameLines::firstRow() const
{
    const int top = std::max(kScMargin, (height() - contentHeight()) / 2);
    const int first
        = std::max(kScButton, ScheduleLineStyle::of(design::DashType::bodyMedium()).height);
    return {kScMargin, top, std::max(0, width() - 2 * kScMargin), first};
}

void ScheduleNameLines::resizeEvent(QResizeEvent *)
{
    if (!m_button)
        return;
    const QRect row = firstRow();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    m_button->setGeometry(rtl ? row.left() : row.right() + 1 - kScButton,
                          row.top() + (row.height() - kScButton) / 2, kScButton, kScButton);
    const ScheduleLineStyle &name = ScheduleLineStyle::of(design::DashType::bodyMedium());
    QStringList cut;
    if (name.advance(m_name) > row.width() - kScSpacing - kScButton + 0.5)
        cut.append(m_name);
    if (!m_preferences.isEmpty() && scSmall().advance(m_preferences) > row.width() + 0.5)
        cut.append(m_preferences);
    QString joined = cut.join(QLatin1Char('\n'));
    if (joined != m_cut) {
        m_cut = std::move(joined);
        design::VeltoHoldHint::attach(this, m_cut);
    }
}

void ScheduleNameLines::paintEvent(QPaintEvent *)
{
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    QPainter painter(this);
    // The names hide the days that scroll under them.
    painter.fillRect(rect(), c.surface);
    painter.setPen(QPen(c.divider, 1));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int edge = rtl ? 0 : width() - 1;
    painter.drawLine(edge, 0, edge, height());
    painter.drawLine(0, 0, width(), 0);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRect row = firstRow();
    const int textWidth = std::max(0, row.width() - kScSpacing - kScButton);
    // The name's line in the middle of the button's height, as a row of the two placed it.
    const ScheduleLineStyle &nameStyle = ScheduleLineStyle::of(design::DashType::bodyMedium());
    const QRect nameBox(rtl ? row.right() + 1 - textWidth : row.left(),
                        row.top() + (row.height() - nameStyle.height) / 2, textWidth,
                        nameStyle.height);
    scDrawText(painter, nameBox, m_name, nameStyle, m_nameColor, Qt::AlignLeading,
               layoutDirection());
    if (!m_preferences.isEmpty())
        scDrawText(painter,
                   QRect(row.left(), row.bottom() + 1 + kScSpacing, row.width(), scSmall().height),
                   m_preferences, scSmall(), m_preferencesColor, Qt::AlignLeading,
                   layoutDirection());
}

void ScheduleNameLines::carryColors(const design::VeltoColors &from, const design::VeltoColors &to)
{
    m_nameColor = design::carryColor(m_nameColor, from, to);
    m_preferencesColor = design::carryColor(m_preferencesColor, from, to);
    update();
}

} // namespace velto::team
