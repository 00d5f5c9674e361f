/*
 * Does the calendar-day arithmetic and runs the month grid and its header. Weeks and pay periods
 * are asked of the rules port, with days passed as text through dashYmd and read back through
 * dashParseYmd. setSpec turns a spec into one flat list of cells, seven to a row, and sizing,
 * painting and hit testing all work by index into that list. The grid and the header don't change
 * the chosen day or month themselves: they call back, and the owner answers with a new spec or
 * month.
 */
#include "kit/dates.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/icon.h"
#include "kit/select.h"

#include "design/clipped_text.h"
#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScrollArea>

namespace velto::kit {

using design::VeltoSize;

using design::VeltoSpace;

// Pads to fixed widths, so 5 March 2024 becomes 2024-03-05, the form dashParseYmd needs. The plain
// placeholders keep the digits 0 to 9 in any locale.
QString dashYmd(const QDate &day)
{
    return QStringLiteral("%1-%2-%3")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

std::optional<QDate> dashParseYmd(const std::optional<QString> &text)
{
    // Anchored at the start only, so the rest of a longer text, such as a time after the day, is
    // ignored. Being static, the pattern is built once.
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})"));
    if (!text)
        return std::nullopt;
    const auto match = pattern.match(*text);
    if (!match.hasMatch())
        return std::nullopt;
    // Calendar rollover: month 0 is December before, day 0 the last day of the month before.
    const int year = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    const int day = match.captured(3).toInt();
    // Starting from 1 January and adding lets parts out of range carry over: 2024-13-01 gives 1
    // January 2025, and 2024-02-30 gives 1 March 2024.
    return QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
}

// Takes the date in the date-time's own zone, with no conversion to local time first.
QDate dashDay(const QDateTime &dateTime)
{
    return dateTime.date();
}

QDate dashWeekStart(DashRulesPort &rules, const QDate &day)
{
    // If the rules give no readable day, the day itself counts as the week's start, which makes
    // dashDaysIntoWeek return 0.
    const auto start = dashParseYmd(rules.weekStart(dashYmd(day)));
    return start.value_or(day);
}

int dashDaysIntoWeek(DashRulesPort &rules, const QDate &day)
{
    // Whole calendar days, so a daylight-saving change cannot shorten one.
    return int(dashWeekStart(rules, day).daysTo(day));
}

namespace {

// Accepts months outside 1 to 12 and day 0, for which the QDate constructor would give an invalid
// date. Month 3, day 0 of 2024 goes to 1 March and back one day, to 29 February.
QDate monthDay(int year, int month, int day)
{
    return QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
}

// When the rules have no answer, the period is the given day alone. dashQuickRange dereferences
// both parsed ends directly, so an answer from the port has to be in YYYY-MM-DD form.
DashPayPeriod periodOf(DashRulesPort &rules, const QDate &day, qint64 anchor)
{
    const auto period = rules.payPeriod(dashYmd(day), anchor);
    return period.value_or(DashPayPeriod{dashYmd(day), dashYmd(day)});
}

} // namespace

QDateTime dashMidnight(const QDate &day)
{
    return QDateTime(day, QTime(0, 0));
}

std::pair<QDate, QDate> dashQuickRange(DashRulesPort &rules, DashQuickRange range,
                                       qint64 payAnchorDay, const QDate &today)
{
    const int y = today.year();
    const int m = today.month();
    switch (range) {
    case DashQuickRange::ThisPeriod: {
        const DashPayPeriod p = periodOf(rules, today, payAnchorDay);
        return {*dashParseYmd(p.start), *dashParseYmd(p.end)};
    }
    case DashQuickRange::LastPeriod: {
        // Steps to the day before the current period and asks which period holds it, so periods of
        // different lengths need no arithmetic here.
        const QDate start = *dashParseYmd(periodOf(rules, today, payAnchorDay).start);
        const DashPayPeriod p = periodOf(rules, start.addDays(-1), payAnchorDay);
        return {*dashParseYmd(p.start), *dashParseYmd(p.end)};
    }
    case DashQuickRange::ThisMonth:
        // Day 0 of the next month is the last day of this one. In December that is month 13, day
        // 0, which comes out as 31 December of the same year.
        return {monthDay(y, m, 1), monthDay(y, m + 1, 0)};
    case DashQuickRange::LastMonth:
        // In January the start is month 0, day 1, so 1 December of the year before, and the end is
        // 31 December.
        return {monthDay(y, m - 1, 1), monthDay(y, m, 0)};
    case DashQuickRange::ThisWeek: {
        const QDate w = dashWeekStart(rules, today);
        // Both ends belong to the range, so a week is its start plus six days.
        return {w, w.addDays(6)};
    }
    case DashQuickRange::LastWeek: {
        const QDate w = dashWeekStart(rules, today).addDays(-7);
        return {w, w.addDays(6)};
    }
    }
    // Reached only by a value outside the enum. Having no default case lets the compiler warn when
    // a new range isn't handled.
    return {today, today};
}

QString dashQuickRangeLabel(DashQuickRange range, const QWidget *context)
{
    const DashKitStrings strings = dashStrings(context);
    switch (range) {
    case DashQuickRange::ThisPeriod:
        return strings.thisPeriod();
    case DashQuickRange::LastPeriod:
        return strings.lastPeriod();
    case DashQuickRange::ThisMonth:
        return strings.thisMonth();
    case DashQuickRange::LastMonth:
        return strings.lastMonth();
    case DashQuickRange::ThisWeek:
        return strings.thisWeek();
    case DashQuickRange::LastWeek:
        return strings.lastWeek();
    }
    return {};
}

// Builds the grid row by row. October 2024 starts on a Tuesday, so with weeks from Saturday it
// gets 3 leading blanks, 31 days and 1 trailing blank: 35 cells in five rows.
std::vector<DashCalendarCell> dashCalendarCells(const DashCalendarSpec &spec)
{
    std::vector<DashCalendarCell> cells;
    // Any day of the month will do in the spec; the grid starts from the first.
    const QDate first(spec.month.year(), spec.month.month(), 1);
    const int days = first.daysInMonth();
    if (!spec.rules)
        throw DashRulesUnavailable();
    cells.resize(std::size_t(dashDaysIntoWeek(*spec.rules, first)));
    std::optional<QDate> lo;
    std::optional<QDate> hi;
    if (spec.rangeStart && spec.rangeEnd) {
        // The ends may come in either order, as when a range is picked backwards, so they are
        // sorted before days are compared with them.
        lo = std::min(*spec.rangeStart, *spec.rangeEnd);
        hi = std::max(*spec.rangeStart, *spec.rangeEnd);
    }
    for (int d = 0; d < days; ++d) {
        const QDate day = first.addDays(d);
        DashCalendarCell cell;
        cell.day = day;
        cell.isToday = day == spec.today;
        cell.disabled
            = (spec.disableFuture && day > spec.today) || (spec.disablePast && day < spec.today);
        // A range start alone already marks its day, while a range end counts only once there is a
        // start too.
        cell.selected = day == spec.selected || day == spec.rangeStart
                        || (spec.rangeStart && spec.rangeEnd && day == spec.rangeEnd);
        cell.inRange = lo && hi && *lo < day && day < *hi;
        // A range of one day gets neither end flag and no inRange, so it shows as a plain disc
        // without a band. The flags use the sorted ends: picking from the 20th back to the 10th
        // puts the start on the 10th.
        cell.isRangeStart = lo && hi && *lo != *hi && day == *lo;
        cell.isRangeEnd = lo && hi && *lo != *hi && day == *hi;
        cells.push_back(cell);
    }
    // Filling the last row keeps the count a multiple of 7, which sizeHint relies on when it
    // divides to get the rows.
    while (cells.size() % 7 != 0)
        cells.emplace_back();
    return cells;
}

// ---------------------------------------------------------------------------------------------

namespace {
constexpr int kHeaderRow = VeltoSize::calendarHeader;
constexpr int kCellHeight = VeltoSize::calendarCell;
// Half a day's disc: the band's half-height and the radius of its rounded ends.
constexpr int kDayHalf = VeltoSize::calendarDay / 2;
} // namespace

DashCalendar::DashCalendar(QWidget *parent)
    : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and hovering would not
    // work.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DashCalendar::setSpec(DashCalendarSpec spec)
{
    m_spec = std::move(spec);
    m_cells = dashCalendarCells(m_spec);
    // Must follow the new cells, because sizeHint counts their rows. The height therefore changes
    // with the month: 28 cells take four rows and 42 take six.
    setFixedHeight(sizeHint().height());
    update();
}

void DashCalendar::setOnPick(std::function<void(const QDate &)> onPick)
{
    m_onPick = std::move(onPick);
}

void DashCalendar::setOnHover(std::function<void(std::optional<QDate>)> onHover)
{
    m_onHover = std::move(onHover);
}

QSize DashCalendar::sizeHint() const
{
    // Before the first setSpec there are no cells, so this is the height of the weekday header
    // alone.
    return QSize(7 * VeltoSize::calendarCell, kHeaderRow + int(m_cells.size() / 7) * kCellHeight);
}

QRectF DashCalendar::cellRect(int index) const
{
    // A real-number width shares out the pixels left over from dividing by 7. At width 350, index
    // 8 is column 1 of row 1, with x at 50 from left to right and at 250 from right to left.
    const double w = width() / 7.0;
    const int column = index % 7;
    const int row = index / 7;
    // Rows follow the reading direction: in Arabic Saturday is the right-most column.
    const double x = layoutDirection() == Qt::RightToLeft ? width() - (column + 1) * w : column * w;
    return QRectF(x, kHeaderRow + row * kCellHeight, w, kCellHeight);
}

QPoint DashCalendar::dayCenter(const QDate &day) const
{
    for (int i = 0; i < int(m_cells.size()); ++i)
        if (m_cells[std::size_t(i)].day == day)
            return cellRect(i).center().toPoint();
    // Returned for a day outside the shown month. Blank cells hold no day and so never match.
    return {-1, -1};
}

// Searches the same rectangles that are painted, so both reading directions work without a
// separate case. A point on a shared edge goes to the lower index, and the header or anything
// outside the grid gives -1.
int DashCalendar::cellAt(const QPoint &point) const
{
    for (int i = 0; i < int(m_cells.size()); ++i)
        if (cellRect(i).contains(point))
            return i;
    return -1;
}

void DashCalendar::paintEvent(QPaintEvent *)
{
    const design::VeltoColors &c = design::VeltoColors::of(this);
    const DashKitStrings strings = dashStrings(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double w = width() / 7.0;
    painter.setFont(design::DashType::small().font());
    painter.setPen(c.textMuted);
    const QStringList names = strings.weekdaysShort();
    // The names must start with the day the weeks start on, since name 0 stands over column 0. The
    // second bound allows for a shorter list.
    for (int i = 0; i < 7 && i < names.size(); ++i) {
        const double x = rtl ? width() - (i + 1) * w : i * w;
        painter.drawText(QRectF(x, 0, w, kHeaderRow), Qt::AlignCenter, names[i]);
    }
    const QFont number = design::DashType::smallMedium().font();
    QFont strong = number;
    strong.setWeight(QFont::DemiBold);
    for (int i = 0; i < int(m_cells.size()); ++i) {
        const DashCalendarCell &cell = m_cells[std::size_t(i)];
        if (!cell.day)
            continue;
        const QRectF r = cellRect(i);
        // Drawn in layers: first the band, then the disc, the ring for today and the number, so
        // later ones stay visible on top.
        if (cell.inRange || cell.isRangeStart || cell.isRangeEnd) {
            // The band; its rounded ends sit on the range's start and end in reading order.
            QRectF band(r.left(), r.center().y() - kDayHalf, r.width(), VeltoSize::calendarDay);
            const bool roundStart = cell.isRangeStart;
            const bool roundEnd = cell.isRangeEnd;
            const bool roundLeft = rtl ? roundEnd : roundStart;
            const bool roundRight = rtl ? roundStart : roundEnd;
            // At an end of the range, the band is cut back to the edge of the day's disc so that
            // its curve follows the disc.
            if (roundLeft)
                band.setLeft(r.center().x() - kDayHalf);
            if (roundRight)
                band.setRight(r.center().x() + kDayHalf);
            QPainterPath path;
            path.addRoundedRect(band, (roundLeft || roundRight) ? kDayHalf : 0,
                                (roundLeft || roundRight) ? kDayHalf : 0);
            if (roundLeft != roundRight) {
                // Square off the side that continues the band.
                path.addRect(
                    roundLeft
                        ? QRectF(band.center().x(), band.top(), band.width() / 2, band.height())
                        : QRectF(band.left(), band.top(), band.width() / 2, band.height()));
                // The added rectangle overlaps the rounded one. The default odd-even rule would
                // leave a hole there, while winding joins the two into one shape.
                path.setFillRule(Qt::WindingFill);
            }
            // The colour is translucent, so the joined outline is filled in one go; two separate
            // fills would darken the overlap.
            painter.fillPath(path.simplified(), design::withAlpha(c.ink, 0.1));
        }
        const QRectF circle(r.center().x() - kDayHalf, r.center().y() - kDayHalf,
                            VeltoSize::calendarDay, VeltoSize::calendarDay);
        painter.setPen(Qt::NoPen);
        if (cell.selected) {
            painter.setBrush(c.ink);
            painter.drawEllipse(circle);
        } else if (i == m_hovered && !cell.disabled) {
            painter.setBrush(c.surfaceMuted);
            painter.drawEllipse(circle);
        }
        if (cell.isToday && !cell.selected) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(c.ink, 1));
            // Moving in by half a pixel keeps the one-pixel line within the disc's bounds.
            painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
        }
        painter.setFont(cell.selected ? strong : number);
        // Selected is tested before disabled because a selected day sits on an ink disc even when
        // disabled, and its number must contrast with that.
        painter.setPen(cell.selected   ? c.onInk
                       : cell.disabled ? design::withAlpha(c.textFaint, 0.4)
                                       : c.text);
        painter.drawText(circle, Qt::AlignCenter, QString::number(cell.day->day()));
    }
}

void DashCalendar::mouseMoveEvent(QMouseEvent *event)
{
    const int index = cellAt(event->position().toPoint());
    if (index == m_hovered)
        return;
    const bool hadDay = m_hovered >= 0 && m_cells[std::size_t(m_hovered)].day;
    m_hovered = index;
    update();
    // The old day is cleared before the new one is announced, so the owner hears none and then the
    // new day.
    if (hadDay && m_onHover)
        m_onHover(std::nullopt);
    if (index >= 0) {
        const DashCalendarCell &cell = m_cells[std::size_t(index)];
        if (cell.day && !cell.disabled && m_onHover)
            m_onHover(cell.day);
        setCursor(cell.day && !cell.disabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
}

// No further move event comes once the pointer is outside, so the hover has to be cleared here.
void DashCalendar::leaveEvent(QEvent *event)
{
    if (m_hovered >= 0 && m_cells[std::size_t(m_hovered)].day && m_onHover)
        m_onHover(std::nullopt);
    m_hovered = -1;
    update();
    QWidget::leaveEvent(event);
}

void DashCalendar::mouseReleaseEvent(QMouseEvent *event)
{
    const int index = cellAt(event->position().toPoint());
    // Picks on release of the left button, by where the pointer is at that moment. Blank and
    // disabled cells do nothing.
    if (event->button() != Qt::LeftButton || index < 0)
        return;
    const DashCalendarCell &cell = m_cells[std::size_t(index)];
    if (cell.day && !cell.disabled && m_onPick)
        m_onPick(*cell.day);
}

// ---------------------------------------------------------------------------------------------

DashMonthBar::DashMonthBar(const QDate &month, std::function<void(const QDate &)> onMonth,
                           QWidget *parent)
    : QWidget(parent)
    , m_onMonth(std::move(onMonth))
{
    const DashKitStrings strings = dashStrings(parent);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_previous = new DashIconButton(DashDirectionalIcon::backward(), strings.previous(), this);
    m_previous->setVariant(DashButtonVariant::Ghost);
    m_next = new DashIconButton(DashDirectionalIcon::forward(), strings.next(), this);
    m_next->setVariant(DashButtonVariant::Ghost);
    m_title = new QLabel(this);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(design::DashType::bodyStrong().font());
    row->addWidget(m_previous);
    row->addWidget(m_title, 1);
    row->addWidget(m_next);
    // The arrows only report the month they want; m_month and the title stay until the owner calls
    // setMonth. Steps count from the first of the month, so from 31 January the next month is
    // reported as 1 February, not as a day clamped to February's end.
    m_previous->setAction([this] {
        if (m_onMonth)
            m_onMonth(QDate(m_month.year(), m_month.month(), 1).addMonths(-1));
    });
    m_next->setAction([this] {
        if (m_onMonth)
            m_onMonth(QDate(m_month.year(), m_month.month(), 1).addMonths(1));
    });
    // Comes last because it ends in relabel, which writes to the title and both buttons.
    setMonth(month);
}

void DashMonthBar::setMonth(const QDate &month)
{
    m_month = month;
    relabel();
}

void DashMonthBar::relabel()
{
    m_title->setText(dashFormat(this).fmtMonthYear(m_month));
    const DashKitStrings strings = dashStrings(this);
    m_previous->setSemanticLabel(strings.previous());
    m_next->setSemanticLabel(strings.next());
}

void DashMonthBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Catches a change of language after the bar is built; showEvent covers the language it finds
    // when it appears.
    if (event->type() == QEvent::LocaleChange)
        relabel();
}

void DashMonthBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    relabel();
}

// ---------------------------------------------------------------------------------------------

} // namespace velto::kit
