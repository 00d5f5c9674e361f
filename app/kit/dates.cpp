#include "kit/dates.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/misc.h"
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

QString dashYmd(const QDate &day)
{
    return QStringLiteral("%1-%2-%3")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

std::optional<QDate> dashParseYmd(const std::optional<QString> &text)
{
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
    return QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
}

QDate dashDay(const QDateTime &dateTime)
{
    return dateTime.date();
}

QDate dashWeekStart(DashRulesPort &rules, const QDate &day)
{
    const auto start = dashParseYmd(rules.weekStart(dashYmd(day)));
    return start.value_or(day);
}

int dashDaysIntoWeek(DashRulesPort &rules, const QDate &day)
{
    // Whole calendar days, so a daylight-saving change cannot shorten one.
    return int(dashWeekStart(rules, day).daysTo(day));
}

namespace {

QDate monthDay(int year, int month, int day)
{
    return QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
}

DashPayPeriod periodOf(DashRulesPort &rules, const QDate &day, qint64 anchor)
{
    const auto period = rules.payPeriod(dashYmd(day), anchor);
    return period.value_or(DashPayPeriod{dashYmd(day), dashYmd(day)});
}

QDateTime midnight(const QDate &day)
{
    return QDateTime(day, QTime(0, 0));
}

} // namespace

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
        const QDate start = *dashParseYmd(periodOf(rules, today, payAnchorDay).start);
        const DashPayPeriod p = periodOf(rules, start.addDays(-1), payAnchorDay);
        return {*dashParseYmd(p.start), *dashParseYmd(p.end)};
    }
    case DashQuickRange::ThisMonth:
        return {monthDay(y, m, 1), monthDay(y, m + 1, 0)};
    case DashQuickRange::LastMonth:
        return {monthDay(y, m - 1, 1), monthDay(y, m, 0)};
    case DashQuickRange::ThisWeek: {
        const QDate w = dashWeekStart(rules, today);
        return {w, w.addDays(6)};
    }
    case DashQuickRange::LastWeek: {
        const QDate w = dashWeekStart(rules, today).addDays(-7);
        return {w, w.addDays(6)};
    }
    }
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

std::vector<DashCalendarCell> dashCalendarCells(const DashCalendarSpec &spec)
{
    std::vector<DashCalendarCell> cells;
    const QDate first(spec.month.year(), spec.month.month(), 1);
    const int days = first.daysInMonth();
    if (!spec.rules)
        throw DashRulesUnavailable();
    cells.resize(std::size_t(dashDaysIntoWeek(*spec.rules, first)));
    std::optional<QDate> lo;
    std::optional<QDate> hi;
    if (spec.rangeStart && spec.rangeEnd) {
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
        cell.selected = day == spec.selected || day == spec.rangeStart
                        || (spec.rangeStart && spec.rangeEnd && day == spec.rangeEnd);
        cell.inRange = lo && hi && *lo < day && day < *hi;
        cell.isRangeStart = lo && hi && *lo != *hi && day == *lo;
        cell.isRangeEnd = lo && hi && *lo != *hi && day == *hi;
        cells.push_back(cell);
    }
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
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DashCalendar::setSpec(DashCalendarSpec spec)
{
    m_spec = std::move(spec);
    m_cells = dashCalendarCells(m_spec);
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
    return QSize(7 * VeltoSize::calendarCell, kHeaderRow + int(m_cells.size() / 7) * kCellHeight);
}

QRectF DashCalendar::cellRect(int index) const
{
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
    return {-1, -1};
}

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
    const DashKitFormats formats = dashFormats(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double w = width() / 7.0;
    painter.setFont(design::DashType::small().font());
    painter.setPen(c.textMuted);
    const QStringList names = formats.weekdaysShort();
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
        if (cell.inRange || cell.isRangeStart || cell.isRangeEnd) {
            // The band; its rounded ends sit on the range's start and end in reading order.
            QRectF band(r.left(), r.center().y() - kDayHalf, r.width(), VeltoSize::calendarDay);
            const bool roundStart = cell.isRangeStart;
            const bool roundEnd = cell.isRangeEnd;
            const bool roundLeft = rtl ? roundEnd : roundStart;
            const bool roundRight = rtl ? roundStart : roundEnd;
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
                path.setFillRule(Qt::WindingFill);
            }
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
            painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
        }
        painter.setFont(cell.selected ? strong : number);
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
    if (hadDay && m_onHover)
        m_onHover(std::nullopt);
    if (index >= 0) {
        const DashCalendarCell &cell = m_cells[std::size_t(index)];
        if (cell.day && !cell.disabled && m_onHover)
            m_onHover(cell.day);
        setCursor(cell.day && !cell.disabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
}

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
    m_previous = new DashIconButton(QString(), strings.previous(), this);
    m_previous->setDirectionalIcon("chevron-left", "chevron-right");
    m_previous->setVariant(DashButtonVariant::Ghost);
    m_next = new DashIconButton(QString(), strings.next(), this);
    m_next->setDirectionalIcon("chevron-right", "chevron-left");
    m_next->setVariant(DashButtonVariant::Ghost);
    m_title = new QLabel(this);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(design::DashType::bodyStrong().font());
    row->addWidget(m_previous);
    row->addWidget(m_title, 1);
    row->addWidget(m_next);
    m_previous->setAction([this] {
        if (m_onMonth)
            m_onMonth(QDate(m_month.year(), m_month.month(), 1).addMonths(-1));
    });
    m_next->setAction([this] {
        if (m_onMonth)
            m_onMonth(QDate(m_month.year(), m_month.month(), 1).addMonths(1));
    });
    setMonth(month);
}

void DashMonthBar::setMonth(const QDate &month)
{
    m_month = month;
    m_title->setText(dashFormats(this).monthYear(midnight(month)));
}

// ---------------------------------------------------------------------------------------------

DashDateField::DashDateField(QWidget *parent)
    : QWidget(parent)
    , m_trigger(new DashSelectTrigger)
    , m_warning(new QWidget)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(VeltoSpace::sm);
    column->addWidget(m_trigger);
    column->addWidget(m_warning);
    m_trigger->setIcon("calendar");
    m_trigger->setTrailingIcon("chevron-down");
    m_trigger->setExpand(true);
    m_trigger->setOnTap([this] {
        m_month = m_value.value_or(today());
        m_popover->controller()->toggle();
    });
    auto *warningRow = new QHBoxLayout(m_warning);
    warningRow->setContentsMargins(0, 0, 0, 0);
    warningRow->setSpacing(VeltoSpace::sm);
    auto *icon = new DashIcon("alert-triangle", VeltoSize::iconXs);
    auto *text = new QLabel;
    text->setObjectName("dashPastWarning");
    text->setFont(design::DashType::small().font());
    warningRow->addWidget(icon);
    warningRow->addWidget(text, 1);
    m_popover
        = new DashPopover(m_trigger, [this](DashPopoverController *) { return buildPanel(); });
    m_popover->setWidth(VeltoSize::calendarPanel);
    m_popover->setAlign(DashPopoverAlign::Start);
    m_popover->setMaxHeight(VeltoSize::calendarPanelHeight);
    m_popover->setAutofocus(true);
    refresh();
}

QDate DashDateField::today() const
{
    return m_today.value_or(QDate::currentDate());
}

void DashDateField::setValue(std::optional<QDate> value)
{
    m_value = value;
    refresh();
}

void DashDateField::setOnChanged(std::function<void(const QDate &)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

void DashDateField::setPlaceholder(const QString &placeholder)
{
    m_placeholder = placeholder;
    refresh();
}

void DashDateField::setLabel(const QString &label)
{
    m_label = label;
    refresh();
}

void DashDateField::setToday(std::optional<QDate> today)
{
    m_today = today;
    refresh();
}

void DashDateField::setDisablePast(bool disablePast)
{
    m_disablePast = disablePast;
}

void DashDateField::setWarnPast(bool warnPast)
{
    m_warnPast = warnPast;
    refresh();
}

void DashDateField::setInvalid(bool invalid)
{
    m_invalid = invalid;
    refresh();
}

void DashDateField::setFieldEnabled(bool enabled)
{
    m_enabled = enabled;
    refresh();
}

bool DashDateField::pastWarningShown() const
{
    return m_warnPast && m_value && *m_value < today();
}

void DashDateField::refresh()
{
    const DashKitStrings strings = dashStrings(this);
    const DashKitFormats formats = dashFormats(this);
    const QString shown = m_value ? formats.date(midnight(*m_value)) : QString();
    const QString placeholder = m_placeholder.isEmpty() ? strings.pickDate() : m_placeholder;
    m_trigger->setText(m_value ? shown : placeholder, !m_value);
    m_trigger->setLabel(m_label.isEmpty()
                            ? (m_value ? shown : placeholder)
                            : m_label + QStringLiteral(": ") + (m_value ? shown : placeholder));
    m_trigger->setInvalid(m_invalid);
    m_trigger->setWarning(pastWarningShown());
    m_trigger->setPressEnabled(m_enabled);
    const design::VeltoColors &c = design::VeltoColors::of(this);
    const QColor warning = design::DashToneColors::foreground(design::DashTone::Warning, c);
    if (auto *text = m_warning->findChild<QLabel *>("dashPastWarning")) {
        text->setText(strings.pastWarning());
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, warning);
        text->setPalette(palette);
    }
    if (auto *icon = m_warning->findChild<DashIcon *>())
        icon->setColor(warning);
    m_warning->setVisible(pastWarningShown());
}

void DashDateField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Texts follow the language of the page the field lands in.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::LocaleChange)
        refresh();
}

void DashDateField::open()
{
    m_month = m_value.value_or(today());
    m_popover->controller()->open();
}

void DashDateField::pick(const QDate &day)
{
    m_popover->controller()->close();
    if (m_onChanged)
        m_onChanged(day);
}

QWidget *DashDateField::buildPanel()
{
    const DashKitStrings strings = dashStrings(this);
    const DashKitFormats formats = dashFormats(this);
    const design::VeltoColors &c = design::VeltoColors::of(this);
    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(VeltoSpace::lg, VeltoSpace::lg, VeltoSpace::lg, VeltoSpace::lg);
    column->setSpacing(VeltoSpace::md);
    auto *calendar = new DashCalendar(panel);
    auto spec = [this] {
        DashCalendarSpec s;
        s.month = m_month;
        s.today = today();
        s.selected = m_value;
        s.disablePast = m_disablePast;
        s.rules = dashFormats(this).rulesPort();
        return s;
    };
    QPointer<DashCalendar> guard(calendar);
    auto *bar = new DashMonthBar(
        m_month,
        [this, guard, panel, spec](const QDate &month) {
            m_month = month;
            if (guard)
                guard->setSpec(spec());
            if (auto *b = panel->findChild<DashMonthBar *>())
                b->setMonth(month);
        },
        panel);
    calendar->setSpec(spec());
    calendar->setOnPick([this](const QDate &day) { pick(day); });
    m_calendar = calendar;
    connect(calendar, &QObject::destroyed, this, [this, calendar] {
        if (m_calendar == calendar)
            m_calendar = nullptr;
    });
    column->addWidget(bar);
    column->addWidget(calendar);
    column->addWidget(new design::VeltoHairline(true, panel));
    auto *footer = new QHBoxLayout;
    auto *todayButton = new DashButton(strings.today(), panel);
    todayButton->setVariant(DashButtonVariant::Ghost);
    todayButton->setButtonSize(DashButtonSize::Compact);
    todayButton->setAction([this] { pick(today()); });
    footer->addWidget(todayButton);
    auto *shown = new design::VeltoClippedText(
        m_value ? formats.date(midnight(*m_value)) : strings.clickDay(), panel);
    shown->setTextStyle(design::DashType::small());
    shown->setColor(c.textMuted);
    shown->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    footer->addWidget(shown, 1);
    column->addLayout(footer);
    return panel;
}

// ---------------------------------------------------------------------------------------------

DashDateRangeField::DashDateRangeField(QWidget *parent)
    : QWidget(parent)
{
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    layout()->setSpacing(VeltoSpace::md);
    rebuild();
}

void DashDateRangeField::setRange(std::optional<QDate> from, std::optional<QDate> to)
{
    m_from = from;
    m_to = to;
    rebuild();
}

void DashDateRangeField::setOnChanged(
    std::function<void(std::optional<QDate>, std::optional<QDate>)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

void DashDateRangeField::setOnRangeIntent(
    std::function<void(const QDate &, const QDate &)> onRangeIntent)
{
    m_onRangeIntent = std::move(onRangeIntent);
    rebuild();
}

void DashDateRangeField::setQuickRanges(std::vector<DashQuickRange> ranges, qint64 payAnchorDay)
{
    m_ranges = std::move(ranges);
    m_anchor = payAnchorDay;
    rebuild();
}

void DashDateRangeField::setToday(std::optional<QDate> today)
{
    m_today = today;
    rebuild();
}

void DashDateRangeField::setLabels(const QString &fromLabel, const QString &toLabel)
{
    m_fromLabel = fromLabel;
    m_toLabel = toLabel;
    rebuild();
}

void DashDateRangeField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::LocaleChange
        || event->type() == QEvent::LayoutDirectionChange)
        rebuild();
}

bool DashDateRangeField::outOfOrder() const
{
    return m_from && m_to && *m_to < *m_from;
}

void DashDateRangeField::rebuild()
{
    QLayout *column = layout();
    while (QLayoutItem *item = column->takeAt(0)) {
        // Hidden at once: the deferred delete may come only after the next paint.
        if (item->widget()) {
            item->widget()->hide();
            item->widget()->deleteLater();
        }
        delete item;
    }
    m_chips.clear();
    const DashKitStrings strings = dashStrings(this);
    const design::VeltoColors &c = design::VeltoColors::of(this);
    const QDate reference = m_today.value_or(QDate::currentDate());
    const bool bad = outOfOrder();

    auto *row = new QWidget;
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(VeltoSpace::md);
    auto block = [&](const QString &caption, std::optional<QDate> value, bool from) {
        auto *box = new QWidget;
        auto *boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(0, 0, 0, 0);
        boxColumn->setSpacing(VeltoSpace::sm);
        auto *label = new QLabel(caption);
        label->setFont(design::DashType::bodyMedium().font());
        boxColumn->addWidget(label);
        auto *field = new DashDateField;
        field->setLabel(caption);
        field->setToday(reference);
        field->setValue(value);
        field->setInvalid(bad);
        field->setOnChanged([this, from](const QDate &day) {
            if (m_onChanged)
                from ? m_onChanged(day, m_to) : m_onChanged(m_from, day);
        });
        boxColumn->addWidget(field);
        (from ? m_fromField : m_toField) = field;
        return box;
    };
    rowLayout->addWidget(
        block(m_fromLabel.isEmpty() ? strings.rangeFrom() : m_fromLabel, m_from, true), 1,
        Qt::AlignBottom);
    auto *arrow = new DashIcon(DashIcon::arrowForward(this), VeltoSize::icon);
    arrow->setColor(c.textMuted);
    arrow->setContentsMargins(0, 0, 0, VeltoSpace::lgPlus);
    rowLayout->addWidget(arrow, 0, Qt::AlignBottom);
    rowLayout->addWidget(block(m_toLabel.isEmpty() ? strings.rangeTo() : m_toLabel, m_to, false), 1,
                         Qt::AlignBottom);
    column->addWidget(row);

    // The chips need the native rules: a field not yet under a scope that carries them gets its
    // chips when it lands in one (its parent or its scope changing rebuilds it).
    const std::shared_ptr<DashRulesPort> rules = dashFormats(this).rulesPort();
    if (!m_ranges.empty() && rules) {
        auto *chips = new QWidget;
        chips->setAccessibleName(strings.quickRanges());
        auto *wrap = new DashWrapLayout(chips, VeltoSpace::xs, VeltoSpace::xs);
        for (const DashQuickRange range : m_ranges) {
            const auto [start, end] = dashQuickRange(*rules, range, m_anchor, reference);
            const bool selected = m_from == start && m_to == end;
            auto *chip = new DashChoiceChip(dashQuickRangeLabel(range, this), selected);
            chip->setOnTap([this, start = start, end = end] {
                if (m_onChanged)
                    m_onChanged(start, end);
            });
            if (m_onRangeIntent)
                chip->setOnIntent(
                    [this, start = start, end = end] { m_onRangeIntent(start, end); });
            wrap->addWidget(chip);
            m_chips.push_back({range, start, end, selected, chip});
        }
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        chips->setSizePolicy(policy);
        column->addWidget(chips);
    }
    m_error = nullptr;
    if (bad) {
        m_error = new QLabel(strings.endsBeforeStart());
        m_error->setFont(design::DashType::small().font());
        QPalette palette = m_error->palette();
        palette.setColor(QPalette::WindowText, c.errorText());
        m_error->setPalette(palette);
        column->addWidget(m_error);
    }
}

// ---------------------------------------------------------------------------------------------

DashDateRangePicker::DashDateRangePicker(QWidget *parent)
    : QWidget(parent)
    , m_trigger(new DashButton)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_trigger);
    m_trigger->setIcon("calendar");
    m_trigger->setVariant(DashButtonVariant::Outline);
    m_trigger->setAction([this] {
        if (!m_popover->controller()->isOpen()) {
            m_pickStart = m_from.isValid() ? std::optional<QDate>(m_from) : std::nullopt;
            m_pickEnd = m_to.isValid() ? std::optional<QDate>(m_to) : std::nullopt;
            m_hover.reset();
            m_month = m_pickStart.value_or(m_today.isValid() ? m_today : QDate::currentDate());
        }
        m_popover->controller()->toggle();
    });
    m_popover
        = new DashPopover(m_trigger, [this](DashPopoverController *) { return buildPanel(); });
    m_popover->setWidth(VeltoSize::calendarPanel);
    m_popover->setAlign(DashPopoverAlign::End);
    m_popover->setMaxHeight(VeltoSize::rangePanelHeight);
    m_popover->setAutofocus(true);
    refresh();
}

void DashDateRangePicker::setPresets(std::vector<DashPeriodPreset> presets,
                                     const QString &selectedPreset)
{
    m_presets = std::move(presets);
    m_selectedPreset = selectedPreset;
    refresh();
}

void DashDateRangePicker::setRange(const QDate &from, const QDate &to)
{
    m_from = from;
    m_to = to;
    refresh();
}

void DashDateRangePicker::setToday(const QDate &today)
{
    m_today = today;
}

void DashDateRangePicker::setOnPreset(std::function<void(const QString &)> onPreset)
{
    m_onPreset = std::move(onPreset);
}

void DashDateRangePicker::setOnRange(std::function<void(const QDate &, const QDate &)> onRange)
{
    m_onRange = std::move(onRange);
}

void DashDateRangePicker::setExpand(bool expand)
{
    m_trigger->setExpand(expand);
}

QString DashDateRangePicker::label() const
{
    const DashKitFormats formats = dashFormats(this);
    if (m_selectedPreset == QLatin1String("custom"))
        return formats.date(midnight(m_from)) + QStringLiteral(" → ")
               + formats.date(midnight(m_to));
    for (const DashPeriodPreset &preset : m_presets)
        if (preset.key == m_selectedPreset)
            return preset.label;
    return dashStrings(this).custom();
}

QString DashDateRangePicker::status() const
{
    const DashKitStrings strings = dashStrings(this);
    if (!m_pickStart)
        return strings.clickStart();
    if (!m_pickEnd)
        return strings.clickEnd();
    return strings.rangeSelected();
}

DashCalendarSpec DashDateRangePicker::calendarSpec() const
{
    DashCalendarSpec spec;
    spec.month = m_month;
    spec.today = m_today.isValid() ? m_today : QDate::currentDate();
    spec.rangeStart = m_pickStart;
    spec.rangeEnd = m_pickEnd ? m_pickEnd : m_hover;
    spec.disableFuture = true;
    spec.rules = dashFormats(this).rulesPort();
    return spec;
}

void DashDateRangePicker::refresh()
{
    m_trigger->setLabel(label());
}

void DashDateRangePicker::open()
{
    if (!m_popover->controller()->isOpen())
        m_trigger->activate();
}

void DashDateRangePicker::pick(const QDate &day)
{
    if (!m_pickStart || m_pickEnd) {
        m_pickStart = day;
        m_pickEnd.reset();
    } else if (day < *m_pickStart) {
        m_pickEnd = m_pickStart;
        m_pickStart = day;
    } else {
        m_pickEnd = day;
    }
    refreshPanel();
}

void DashDateRangePicker::hoverDay(std::optional<QDate> day)
{
    if (day == m_hover)
        return;
    m_hover = day;
    refreshPanel();
}

void DashDateRangePicker::apply()
{
    if (!m_pickStart)
        return;
    const QDate start = *m_pickStart;
    const QDate end = m_pickEnd.value_or(start);
    m_popover->controller()->close();
    if (m_onRange)
        m_onRange(start, end);
}

void DashDateRangePicker::refreshPanel()
{
    if (!m_panel)
        return;
    const DashKitStrings strings = dashStrings(this);
    const DashKitFormats formats = dashFormats(this);
    if (auto *calendar = m_panel->findChild<DashCalendar *>())
        calendar->setSpec(calendarSpec());
    if (auto *start = m_panel->findChild<QLabel *>("dashPickStart"))
        start->setText(m_pickStart ? formats.date(midnight(*m_pickStart)) : QStringLiteral("—"));
    if (auto *end = m_panel->findChild<QLabel *>("dashPickEnd")) {
        const std::optional<QDate> shownEnd = m_pickEnd ? m_pickEnd : m_hover;
        end->setText(shownEnd ? formats.date(midnight(*shownEnd)) : QStringLiteral("—"));
    }
    if (auto *statusLabel = m_panel->findChild<QLabel *>("dashPickStatus"))
        statusLabel->setText(status());
    if (auto *applyButton = m_panel->findChild<DashButton *>("dashPickApply"))
        applyButton->setAction(m_pickStart ? std::function<void()>([this] { apply(); })
                                           : std::function<void()>());
}

QWidget *DashDateRangePicker::buildPanel()
{
    const DashKitStrings strings = dashStrings(this);
    const design::VeltoColors &c = design::VeltoColors::of(this);
    auto *panel = new QWidget;
    m_panel = panel;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(VeltoSpace::lg, VeltoSpace::lg, VeltoSpace::lg, VeltoSpace::lg);
    column->setSpacing(VeltoSpace::mdPlus);
    auto *presets = new QWidget(panel);
    auto *wrap = new DashWrapLayout(presets, VeltoSpace::sm, VeltoSpace::sm);
    for (const DashPeriodPreset &preset : m_presets) {
        auto *button = new DashButton(preset.label, presets);
        button->setButtonSize(DashButtonSize::Compact);
        button->setVariant(preset.key == m_selectedPreset ? DashButtonVariant::Primary
                                                          : DashButtonVariant::Outline);
        const QString key = preset.key;
        button->setAction([this, key] {
            m_popover->controller()->close();
            if (m_onPreset)
                m_onPreset(key);
        });
        wrap->addWidget(button);
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    presets->setSizePolicy(policy);
    column->addWidget(presets);
    column->addWidget(new design::VeltoHairline(true, panel));

    // Summary of the pending range.
    auto *summary = new QWidget(panel);
    summary->setAutoFillBackground(true);
    QPalette summaryPalette = summary->palette();
    summaryPalette.setColor(QPalette::Window, c.surfaceMuted);
    summary->setPalette(summaryPalette);
    auto *summaryRow = new QHBoxLayout(summary);
    summaryRow->setContentsMargins(VeltoSpace::lg, VeltoSpace::md, VeltoSpace::lg, VeltoSpace::md);
    auto end = [&](const QString &caption, const char *name) {
        auto *box = new QVBoxLayout;
        box->setSpacing(VeltoSpace::xxs);
        auto *captionLabel = new QLabel(caption);
        captionLabel->setFont(design::DashType::small().font());
        QPalette muted = captionLabel->palette();
        muted.setColor(QPalette::WindowText, c.textMuted);
        captionLabel->setPalette(muted);
        auto *value = new QLabel;
        value->setObjectName(name);
        value->setFont(design::DashType::smallStrong().font());
        box->addWidget(captionLabel);
        box->addWidget(value);
        return box;
    };
    summaryRow->addLayout(end(strings.from(), "dashPickStart"), 1);
    auto *rule = new QWidget;
    rule->setFixedSize(VeltoSpace::hairline, VeltoSpace::xxxl);
    rule->setAutoFillBackground(true);
    QPalette rulePalette = rule->palette();
    rulePalette.setColor(QPalette::Window, c.border);
    rule->setPalette(rulePalette);
    summaryRow->addWidget(rule);
    summaryRow->addLayout(end(strings.to(), "dashPickEnd"), 1);
    column->addWidget(summary);

    auto *bar = new DashMonthBar(
        m_month,
        [this](const QDate &month) {
            m_month = month;
            if (m_panel) {
                if (auto *b = m_panel->findChild<DashMonthBar *>())
                    b->setMonth(month);
            }
            refreshPanel();
        },
        panel);
    column->addWidget(bar);
    auto *calendar = new DashCalendar(panel);
    calendar->setOnPick([this](const QDate &day) { pick(day); });
    calendar->setOnHover([this](std::optional<QDate> day) { hoverDay(day); });
    column->addWidget(calendar);
    column->addWidget(new design::VeltoHairline(true, panel));
    auto *footer = new QHBoxLayout;
    auto *statusLabel = new QLabel;
    statusLabel->setObjectName("dashPickStatus");
    statusLabel->setFont(design::DashType::small().font());
    QPalette muted = statusLabel->palette();
    muted.setColor(QPalette::WindowText, c.textMuted);
    statusLabel->setPalette(muted);
    footer->addWidget(statusLabel, 1);
    auto *applyButton = new DashButton(strings.apply(), panel);
    applyButton->setObjectName("dashPickApply");
    applyButton->setVariant(DashButtonVariant::Primary);
    applyButton->setButtonSize(DashButtonSize::Compact);
    footer->addWidget(applyButton);
    column->addLayout(footer);
    refreshPanel();
    return panel;
}

} // namespace velto::kit
