// The range picker: the period presets, and a calendar to pick a range of days.
#include "kit/dates.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/wrap_layout.h"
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

// Works on two ranges. m_from and m_to are what the owner set and what the trigger shows;
// m_pickStart, m_pickEnd and m_hover are a draft that lives in the panel. Clicks change only the
// draft, and the owner hears of it through apply() or is told a preset key. Neither path changes
// the held range or preset, so the owner answers with setRange() or setPresets() to update the
// trigger.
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
        // The draft starts afresh from the held range on opening only, which drops picks left
        // unapplied last time. An invalid QDate stands for a missing end and becomes an empty
        // optional. This must come before toggle(), because buildPanel() reads the draft and the
        // month.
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

// Redraws the trigger alone; the preset buttons are made from this list in buildPanel().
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

// The trigger's label does not depend on today, so nothing is redrawn. The date is read on opening
// and for each calendar spec, with the system clock standing in when it is invalid.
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

// The key "custom" is tested first and shows the two held days joined by an arrow, even if a
// preset has that key. Other keys show the label of the first matching preset, and a key that
// matches none falls back to the general custom text.
QString DashDateRangePicker::label() const
{
    const state::DashFormat format = dashFormat(this);
    if (m_selectedPreset == QLatin1String("custom"))
        return format.fmtDay(m_from) + QStringLiteral(" → ") + format.fmtDay(m_to);
    for (const DashPeriodPreset &preset : m_presets)
        if (preset.key == m_selectedPreset)
            return preset.label;
    return dashStrings(this).custom();
}

// Follows the draft through its three stages: no start, a start alone, both ends. A hovered day
// does not count as an end.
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
    // Until the second click the hovered day stands in as the end, which previews the range: with
    // 5 October picked and the pointer on 9, the calendar gets 5 to 9. Once an end is picked,
    // hovering no longer moves it.
    spec.rangeEnd = m_pickEnd ? m_pickEnd : m_hover;
    spec.disableFuture = true;
    spec.rules = dashRulesPort(this);
    return spec;
}

void DashDateRangePicker::refresh()
{
    m_trigger->setLabel(label());
}

// Goes through the trigger's action and not straight to the popover, so the draft is seeded the
// same way as on a tap. That action toggles, hence the test: without it a call on an open panel
// would close it.
void DashDateRangePicker::open()
{
    if (!m_popover->controller()->isOpen())
        m_trigger->activate();
}

// A click starts a new range if there is no start or the range is complete, and otherwise
// completes it, swapping when the day is earlier. From an empty draft, clicking 10, 6 and 8 gives
// 10 alone, then 6 to 10, then 8 alone. Clicking 10 twice gives the one-day range 10 to 10.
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
    // An unchanged day returns early, so repeated reports for one day do not redraw the panel.
    if (day == m_hover)
        return;
    m_hover = day;
    refreshPanel();
}

void DashDateRangePicker::apply()
{
    if (!m_pickStart)
        return;
    // A start without an end is applied as a single day: 5 October alone reports 5 to 5. The
    // hovered day is not used. Both dates are copied before closing, so the report does not depend
    // on what happens to the draft meanwhile.
    const QDate start = *m_pickStart;
    const QDate end = m_pickEnd.value_or(start);
    m_popover->controller()->close();
    if (m_onRange)
        m_onRange(start, end);
}

// The one place that puts the draft on screen. The parts are found by object name, so a name
// changed in buildPanel() must change here too; a part not found is skipped without notice.
void DashDateRangePicker::refreshPanel()
{
    if (!m_panel)
        return;
    const DashKitStrings strings = dashStrings(this);
    const state::DashFormat format = dashFormat(this);
    if (auto *calendar = m_panel->findChild<DashCalendar *>())
        calendar->setSpec(calendarSpec());
    if (auto *start = m_panel->findChild<QLabel *>("dashPickStart"))
        start->setText(m_pickStart ? format.fmtDay(*m_pickStart) : QStringLiteral("—"));
    if (auto *end = m_panel->findChild<QLabel *>("dashPickEnd")) {
        const std::optional<QDate> shownEnd = m_pickEnd ? m_pickEnd : m_hover;
        end->setText(shownEnd ? format.fmtDay(*shownEnd) : QStringLiteral("—"));
    }
    if (auto *statusLabel = m_panel->findChild<QLabel *>("dashPickStatus"))
        statusLabel->setText(status());
    // The button has an action only while there is a start to apply; apply() checks the same
    // condition itself.
    if (auto *applyButton = m_panel->findChild<DashButton *>("dashPickApply"))
        applyButton->setAction(m_pickStart ? std::function<void()>([this] { apply(); })
                                           : std::function<void()>());
}

QWidget *DashDateRangePicker::buildPanel()
{
    const DashKitStrings strings = dashStrings(this);
    const design::VeltoColors &c = design::VeltoColors::of(this);
    auto *panel = new QWidget;
    // Set before anything is filled in, since refreshPanel() returns at once without it.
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
        // A copy, because the handler outlives this loop and setPresets() may replace the list the
        // reference points into.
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
    // A plain child widget paints its palette's window colour only with this flag on; the thin
    // rule between the two dates relies on it as well.
    summary->setAutoFillBackground(true);
    QPalette summaryPalette = summary->palette();
    summaryPalette.setColor(QPalette::Window, c.surfaceMuted);
    summary->setPalette(summaryPalette);
    auto *summaryRow = new QHBoxLayout(summary);
    summaryRow->setContentsMargins(VeltoSpace::lg, VeltoSpace::md, VeltoSpace::lg, VeltoSpace::md);
    // Builds a caption over a value label that is still empty. The name is what lets
    // refreshPanel() find and fill it.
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
            // The month changes before the refresh that reads it. The draft is untouched, so a
            // range can span months: pick 28 September, move on, pick 3 October.
            m_month = month;
            if (m_panel) {
                if (auto *b = m_panel->findChild<DashMonthBar *>())
                    b->setMonth(month);
            }
            refreshPanel();
        },
        panel);
    column->addWidget(bar);
    // Gets no spec here; the refreshPanel() call at the end supplies the first one.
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
    // Has to come after the footer joins the column: the status label is made without a parent and
    // belongs to the panel only from then on, so an earlier search would miss it. This call also
    // gives the apply button its first action.
    refreshPanel();
    return panel;
}

} // namespace velto::kit
