// The date field and the from-to range field with its quick-range chips.
#include "kit/dates.h"
#include "kit/table_cells.h"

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

// Joins a trigger that shows the day, a warning row under it and a popover holding a calendar. The
// field never changes its own value: a picked day goes out through m_onChanged, and the owner
// hands it back with setValue(), which redraws the trigger through refresh(). The warning row is
// made once here and then only shown or hidden.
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
    // The month is set before the toggle because buildPanel() starts the calendar from m_month.
    // With a value of 8 October the panel opens on October, whatever month was browsed last time;
    // with no value it opens on today's month.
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

// The set day wins over the system clock. Without one the clock is read at each call, so nothing
// here keeps yesterday's date after midnight, though the warning row is only judged again at the
// next refresh().
QDate DashDateField::today() const
{
    return m_today.value_or(QDate::currentDate());
}

// Does not call m_onChanged, so an owner may call this from inside its own change handler without
// a loop. An empty value brings the placeholder back.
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

// No refresh() here: the trigger does not depend on this flag. It is read when the calendar's spec
// is made, which happens as the panel is built and at each month change.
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

// Strictly earlier than today: with today at 8 October, a value of 7 October warns and 8 October
// does not. An empty value never warns. This is separate from m_disablePast, which concerns the
// calendar's days and not a value already held.
bool DashDateField::pastWarningShown() const
{
    return m_warnPast && m_value && *m_value < today();
}

// Redraws the trigger and the warning row from the members, with strings, day format and colours
// looked up again through this widget each time. That makes it fit to run after a setter as well
// as after a move to another page.
void DashDateField::refresh()
{
    const DashKitStrings strings = dashStrings(this);
    const state::DashFormat format = dashFormat(this);
    const QString shown = m_value ? format.fmtDay(*m_value) : QString();
    const QString placeholder = m_placeholder.isEmpty() ? strings.pickDate() : m_placeholder;
    m_trigger->setText(m_value ? shown : placeholder, !m_value);
    // With a caption the label carries both parts, such as "From: " followed by the formatted day
    // or the placeholder; without one it is just the text shown.
    m_trigger->setLabel(m_label.isEmpty()
                            ? (m_value ? shown : placeholder)
                            : m_label + QStringLiteral(": ") + (m_value ? shown : placeholder));
    m_trigger->setInvalid(m_invalid);
    m_trigger->setWarning(pastWarningShown());
    m_trigger->setPressEnabled(m_enabled);
    const design::VeltoColors &c = design::VeltoColors::of(this);
    const QColor warning = design::DashToneColors::foreground(design::DashTone::Warning, c);
    // The row's label and icon are not kept as members, so they are found again here. The object
    // name must match the one given in the constructor, or the label stays empty.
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

void DashDateField::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A field made inside a dialog before the dialog joined its page reads the page's language
    // once shown: the Arabic booking dialog's date had read "Oct 2026 08".
    refresh();
}

void DashDateField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Texts follow the language of the page the field lands in.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::LocaleChange)
        refresh();
}

// Seeds the month just as a tap does, but asks for open and not toggle, so code calling this does
// not depend on the popover's present state.
void DashDateField::open()
{
    m_month = m_value.value_or(today());
    m_popover->controller()->open();
}

// Closes first and reports last, so the owner's handler runs after the popover was told to close
// and nothing here touches the field afterwards. m_value is left alone; the trigger keeps the old
// day until the owner calls setValue().
void DashDateField::pick(const QDate &day)
{
    m_popover->controller()->close();
    if (m_onChanged)
        m_onChanged(day);
}

// Makes a new panel from the state at the time of the call. Strings, format, colours and rules are
// looked up through the field, since the panel has no parent yet.
QWidget *DashDateField::buildPanel()
{
    const DashKitStrings strings = dashStrings(this);
    const state::DashFormat format = dashFormat(this);
    const design::VeltoColors &c = design::VeltoColors::of(this);
    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(VeltoSpace::lg, VeltoSpace::lg, VeltoSpace::lg, VeltoSpace::lg);
    column->setSpacing(VeltoSpace::md);
    auto *calendar = new DashCalendar(panel);
    // Captures only the field and reads its members at each call, so the month handler gets a spec
    // with the new month while today, selection and rules stay in step.
    auto spec = [this] {
        DashCalendarSpec s;
        s.month = m_month;
        s.today = today();
        s.selected = m_value;
        s.disablePast = m_disablePast;
        s.rules = dashRulesPort(this);
        return s;
    };
    // The month bar's handler may outlive the calendar while the panel is being torn down; the
    // guarded pointer turns null then, and the handler skips it.
    QPointer<DashCalendar> guard(calendar);
    auto *bar = new DashMonthBar(
        m_month,
        [this, guard, panel, spec](const QDate &month) {
            // m_month has to change before spec() is called, or the calendar would be given the
            // month just left. The bar is looked up in the panel because its own pointer does not
            // exist yet when this handler is made.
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
    // The comparison matters when a new panel is built before the old one is destroyed: the old
    // calendar's end must not clear the pointer to the new one. With the field as context, the
    // connection also ends with the field.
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
    // Goes through pick() like a click on a day, so it closes the panel and reports today even
    // while another month is shown.
    todayButton->setAction([this] { pick(today()); });
    footer->addWidget(todayButton);
    auto *shown = new design::VeltoClippedText(
        m_value ? format.fmtDay(*m_value) : strings.clickDay(), panel);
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
    // Only the empty column is made here. Starting out stale makes the first showEvent() build the
    // contents, once the setters have had their turn.
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    layout()->setSpacing(VeltoSpace::md);
    m_stale = true;
}

// Takes the two ends as they come, either of them possibly empty. A reversed pair is not swapped;
// it is kept and rebuild() marks it as an error. The change callback is not called.
void DashDateRangeField::setRange(std::optional<QDate> from, std::optional<QDate> to)
{
    m_from = from;
    m_to = to;
    rebuildPlaced();
}

// Needs no rebuild, unlike setOnRangeIntent(): the day fields and chips look up m_onChanged when
// they are used, so a later callback reaches parts already made.
void DashDateRangeField::setOnChanged(
    std::function<void(std::optional<QDate>, std::optional<QDate>)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

void DashDateRangeField::setOnRangeIntent(
    std::function<void(const QDate &, const QDate &)> onRangeIntent)
{
    // Chips get an intent handler only if this callback is set while they are made, so setting or
    // clearing it calls for new chips.
    m_onRangeIntent = std::move(onRangeIntent);
    rebuildPlaced();
}

void DashDateRangeField::setQuickRanges(std::vector<DashQuickRange> ranges, qint64 payAnchorDay)
{
    m_ranges = std::move(ranges);
    m_anchor = payAnchorDay;
    rebuildPlaced();
}

void DashDateRangeField::setToday(std::optional<QDate> today)
{
    m_today = today;
    rebuildPlaced();
}

void DashDateRangeField::setLabels(const QString &fromLabel, const QString &toLabel)
{
    m_fromLabel = fromLabel;
    m_toLabel = toLabel;
    rebuildPlaced();
}

// Its parts are made once it shows, in the window's direction and under the scope it landed in,
// not at each setting, placing or direction change before: a page makes several of them while
// the field is hidden, and each made the two day fields and the chips again.
void DashDateRangeField::rebuildPlaced()
{
    // Also false while an ancestor is hidden. Several setters in a row then cost one rebuild at
    // the next show, not one each.
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    rebuild();
}

void DashDateRangeField::showEvent(QShowEvent *event)
{
    // Qt marks the widget visible before it sends this event, and has already gone through the
    // existing children. The parts made here are therefore shown by the loop at the end of
    // rebuild().
    if (m_stale)
        rebuild();
    QWidget::showEvent(event);
}

void DashDateRangeField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::LocaleChange
        || event->type() == QEvent::LayoutDirectionChange)
        rebuildPlaced();
}

// Needs both ends: a half-filled range is in order, and so is a single day. From 8 to 8 October
// passes, from 8 to 5 October does not.
bool DashDateRangeField::outOfOrder() const
{
    return m_from && m_to && *m_to < *m_from;
}

// Replaces all contents from the members. The old parts go first, then m_chips, whose entries
// point at chips of the previous build.
void DashDateRangeField::rebuild()
{
    m_stale = false;
    dashClearCell(this);
    QLayout *column = layout();
    m_chips.clear();
    const DashKitStrings strings = dashStrings(this);
    const design::VeltoColors &c = design::VeltoColors::of(this);
    // Read once and handed to both day fields and every chip, so they agree on today even if
    // midnight passes during the build.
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
        // The other end is read from the member at the time of the pick. With 5 to 12 October
        // held, picking 8 in the first field reports 8 to 12; with no end held it reports 8 and an
        // empty end. The members change only when the owner calls setRange().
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
    // The row is aligned to the bottom because captions sit above the fields; the bottom margin
    // lifts the arrow off that edge to stand beside the triggers.
    auto *arrow = new DashIcon(DashDirectionalIcon::arrowForward(), VeltoSize::icon);
    arrow->setColor(c.textMuted);
    arrow->setContentsMargins(0, 0, 0, VeltoSpace::lgPlus);
    rowLayout->addWidget(arrow, 0, Qt::AlignBottom);
    rowLayout->addWidget(block(m_toLabel.isEmpty() ? strings.rangeTo() : m_toLabel, m_to, false), 1,
                         Qt::AlignBottom);
    column->addWidget(row);

    // The chips need the native rules: a field not yet under a scope that carries them gets its
    // chips when it lands in one (its parent or its scope changing rebuilds it).
    const std::shared_ptr<DashRulesPort> rules = dashRulesPort(this);
    if (!m_ranges.empty() && rules) {
        auto *chips = new QWidget;
        chips->setAccessibleName(strings.quickRanges());
        auto *wrap = new DashWrapLayout(chips, VeltoSpace::xs, VeltoSpace::xs);
        for (const DashQuickRange range : m_ranges) {
            const auto [start, end] = dashQuickRange(*rules, range, m_anchor, reference);
            // An empty end equals no date, so a half-filled range selects no chip. Chips are
            // compared by dates and not by which was tapped: picking the same two days by hand
            // selects the chip too, and two chips with equal dates are both selected.
            const bool selected = m_from == start && m_to == end;
            auto *chip = new DashChoiceChip(dashQuickRangeLabel(range, this), selected);
            // The init-captures copy the dates into the handler; structured bindings cannot be
            // captured by plain name before C++20.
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
        // Chips wrap onto more rows as the field narrows, so their height depends on the width,
        // and the policy says so to the layout.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        chips->setSizePolicy(policy);
        column->addWidget(chips);
    }
    // Reset first, as a range in order makes no new label and the pointer would still name the
    // previous build's.
    m_error = nullptr;
    if (bad) {
        m_error = new QLabel(strings.endsBeforeStart());
        m_error->setFont(design::DashType::small().font());
        QPalette palette = m_error->palette();
        palette.setColor(QPalette::WindowText, c.errorText());
        m_error->setPalette(palette);
        column->addWidget(m_error);
    }
    // Made while shown: up now, not a posted turn later, so the frame under way has them.
    if (isVisible())
        for (int i = 0; i < column->count(); ++i)
            if (QWidget *part = column->itemAt(i)->widget())
                part->show();
}

// ---------------------------------------------------------------------------------------------

} // namespace velto::kit
