#include "team/shift_dialog.h"

#include "team/data/attendance_errors.h"
#include "team/data/staff_queries.h"
#include "team/data/team_format.h"
#include "team/data/week.h"
#include "team/time_range_field.h"

#include "pages/dialog_frame.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/form_fields.h"
#include "kit/number_input.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/scope/state.h"

#include "api/client/facade.h"
#include "api/client/staff.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::team {

namespace {

struct ShiftPreset
{
    const char *key;
    const char *start;
    const char *end;
};

constexpr ShiftPreset kShiftPresets[] = {
    {"staff.presetMorning", "08:00", "16:00"},
    {"staff.presetDay", "09:00", "17:00"},
    {"staff.presetEvening", "16:00", "00:00"},
    {"staff.presetNight", "22:00", "06:00"},
};

QCoro::Task<> wsSave(QPointer<WorkShiftDialog> dialog, QPointer<kit::DashOverlayRoute> route,
                     platform::ProviderContainer *container, api::UpsertWorkShiftRequest body,
                     std::optional<QString> id, std::function<void()> failed)
{
    const state::Translator t = container->read(state::tProvider);
    const state::StaleMarker staffStale(*container, stale::staff());
    try {
        const auto api = container->read(state::apiProvider);
        // One await per statement: GCC 12 destroys a temporary of a conditional co_await twice.
        auto request
            = id ? api->staff().updateWorkShift(body, *id) : api->staff().createWorkShift(body);
        const api::WorkShift saved = co_await std::move(request);
        staffStale();
        if (dialog) {
            kit::DashToast::success(dialog, t(QStringLiteral("staff.shiftSaved")));
            if (saved.overPresenceCap.value_or(false))
                kit::DashToast::warning(dialog, t(QStringLiteral("staff.overPresenceCap")));
            if (route)
                route->pop();
        }
    } catch (...) {
        pages::dialogFailed(dialog.data(),
                            attendanceErrorText(std::current_exception(), t,
                                                container->read(state::formatProvider)),
                            failed);
    }
}

} // namespace

WorkShiftDialog::WorkShiftDialog(platform::ProviderContainer &container,
                                 kit::DashOverlayRoute *route, std::optional<api::WorkShift> shift,
                                 QList<api::Branch> branches, bool allowWholeBusiness,
                                 QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_route(route)
    , m_shift(std::move(shift))
    , m_values(ShiftValues::of(m_shift ? &*m_shift : nullptr))
{
    setObjectName(QStringLiteral("shift-dialog"));
    const state::Translator t = container.read(state::tProvider);
    if (!allowWholeBusiness && m_values.branch == kWholeBusiness && !branches.isEmpty())
        m_values.branch = branches.front().id;

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    if (!m_shift)
        buildPresets(body, column);

    m_name = new kit::DashTextField(body);
    m_name->setObjectName(QStringLiteral("shift-name"));
    m_name->setLabel(t(QStringLiteral("staff.shiftName")));
    m_name->setPlaceholder(t(QStringLiteral("staff.shiftNamePlaceholder")));
    m_name->setValue(m_values.name);
    m_name->setOnChanged([this](const QString &text) {
        m_values.name = text;
        edited();
    });
    column->addWidget(m_name);

    std::vector<kit::DashOption> options;
    if (allowWholeBusiness || m_values.branch == kWholeBusiness)
        options.push_back(
            kit::dashOption(kWholeBusiness, t(QStringLiteral("staff.wholeBusiness"))));
    for (const api::Branch &branch : branches)
        options.push_back(kit::dashOption(branch.id, branch.name));
    auto *branch = new kit::DashSelectField(std::move(options),
                                            t(QStringLiteral("staff.shiftBranch")), body);
    branch->setObjectName(QStringLiteral("shift-branch"));
    branch->setDescription(t(QStringLiteral("staff.shiftBranchHint")));
    branch->select()->setValue(m_values.branch);
    branch->select()->setOnChanged([this, branch](const QVariant &value) {
        m_values.branch = value.toString();
        branch->select()->setValue(value);
        edited();
    });
    column->addWidget(branch);

    TeamTimeRangeSpec hours;
    hours.startLabel = t(QStringLiteral("staff.startTime"));
    hours.endLabel = t(QStringLiteral("staff.endTime"));
    hours.startKey = QStringLiteral("shift-start");
    hours.endKey = QStringLiteral("shift-end");
    hours.onChanged = [this](const QString &start, const QString &end) {
        m_values.start = start;
        m_values.end = end;
        edited();
    };
    m_hours = new TeamTimeRangeField(container, hours, body);
    column->addWidget(m_hours);

    buildDays(body, column);
    buildDayTimes(body, column);
    buildNumbers(body, column);

    pages::DialogFrameSpec frame;
    frame.title = t(m_shift ? QStringLiteral("staff.editShift") : QStringLiteral("staff.newShift"));
    frame.description = t(QStringLiteral("staff.shiftDialogHintV2"));
    frame.body = body;
    frame.cancelLabel = t(QStringLiteral("common.cancel"));
    frame.cancelVariant = kit::DashButtonVariant::Ghost;
    frame.submitLabel = t(QStringLiteral("common.save"));
    frame.submitKey = QStringLiteral("shift-save");
    frame.onSubmit = [this] { save(); };
    m_save = pages::buildDialogFrame(this, route, std::move(frame)).submit;
    refresh();
}

void WorkShiftDialog::buildPresets(QWidget *body, QVBoxLayout *column)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    auto *heading = new QLabel(t(QStringLiteral("staff.startFrom")), body);
    column->addWidget(heading);
    // Two a row, so each preset's name and hours fit.
    auto *presets = new QGridLayout;
    presets->setSpacing(8);
    for (int i = 0; i < int(std::size(kShiftPresets)); ++i) {
        const ShiftPreset &preset = kShiftPresets[i];
        const QString times = format.fmtWireTime(QString::fromLatin1(preset.start))
                              + QStringLiteral(" – ")
                              + format.fmtWireTime(QString::fromLatin1(preset.end));
        auto *chip = new kit::DashChoiceChip(t(QString::fromLatin1(preset.key))
                                                 + QStringLiteral("  ") + state::isolate(times),
                                             false, body);
        chip->setObjectName(QStringLiteral("shift-preset-%1").arg(i));
        chip->setOnTap([this, i] { applyPreset(i); });
        presets->addWidget(chip, i / 2, i % 2);
        m_presets.push_back(chip);
    }
    column->addLayout(presets);
}

// The weekday chips, with "Every day" and "Clear days" under them.
void WorkShiftDialog::buildDays(QWidget *body, QVBoxLayout *column)
{
    const state::Translator t = m_container.read(state::tProvider);
    m_daysField = new kit::DashFormField(body);
    m_daysField->setObjectName(QStringLiteral("shift-days"));
    m_daysField->setLabel(t(QStringLiteral("staff.validDays")));
    auto *dayRow = new QWidget;
    auto *days = new QHBoxLayout(dayRow);
    days->setContentsMargins(0, 0, 0, 0);
    days->setSpacing(6);
    m_dayChips.resize(7);
    for (const int day : kSaturdayFirst) {
        auto *chip
            = new kit::DashChoiceChip(t(QString::fromLatin1(kWeekdayTextKeys[day])), false, dayRow);
        chip->setObjectName(QStringLiteral("shift-day-chip-%1").arg(day));
        chip->setOnTap([this, day] { toggleDay(day); });
        days->addWidget(chip);
        m_dayChips[std::size_t(day)] = chip;
    }
    days->addStretch(1);

    auto *daysBox = new QWidget;
    auto *daysColumn = new QVBoxLayout(daysBox);
    daysColumn->setContentsMargins(0, 0, 0, 0);
    daysColumn->setSpacing(6);
    daysColumn->addWidget(dayRow);
    auto *quick = new QHBoxLayout;
    quick->setContentsMargins(0, 0, 0, 0);
    quick->setSpacing(6);
    const auto quickButton = [&](const char *name, const char *key, QList<int> to) {
        auto *button = new kit::DashButton(t(QString::fromLatin1(key)), daysBox);
        button->setObjectName(QString::fromLatin1(name));
        button->setVariant(kit::DashButtonVariant::Ghost);
        button->setButtonSize(kit::DashButtonSize::Compact);
        button->setAction([this, to] { setDays(to); });
        quick->addWidget(button);
        return button;
    };
    m_everyDay = quickButton("shift-every-day", "staff.everyDay", {0, 1, 2, 3, 4, 5, 6});
    m_clearDays = quickButton("shift-clear-days", "staff.clearDays", {});
    quick->addStretch(1);
    daysColumn->addLayout(quick);
    m_daysField->setInput(daysBox, [](bool) {});
    column->addWidget(m_daysField);
}

// Own hours of single weekdays, folded away unless the shift has some.
void WorkShiftDialog::buildDayTimes(QWidget *body, QVBoxLayout *column)
{
    const state::Translator t = m_container.read(state::tProvider);
    m_dayTimesToggle = new kit::DashButton(t(QStringLiteral("staff.dayTimes")), body);
    m_dayTimesToggle->setObjectName(QStringLiteral("shift-day-times"));
    m_dayTimesToggle->setVariant(kit::DashButtonVariant::Ghost);
    m_dayTimesToggle->setAction([this] {
        m_dayTimesOpen = !m_dayTimesOpen;
        refresh();
    });
    column->addWidget(m_dayTimesToggle, 0, Qt::AlignLeading);
    m_dayTimesBody = new QWidget(body);
    auto *dayTimes = new QVBoxLayout(m_dayTimesBody);
    dayTimes->setContentsMargins(0, 0, 0, 0);
    dayTimes->setSpacing(8);
    auto *dayHint = new QLabel(t(QStringLiteral("staff.dayTimesHintV2")), m_dayTimesBody);
    dayHint->setWordWrap(true);
    dayTimes->addWidget(dayHint);
    m_dayRows.resize(7);
    m_dayRanges.resize(7);
    for (const int day : kSaturdayFirst) {
        auto *dayLine = new QWidget(m_dayTimesBody);
        dayLine->setObjectName(QStringLiteral("shift-day-%1").arg(day));
        auto *line = new QHBoxLayout(dayLine);
        line->setContentsMargins(0, 0, 0, 0);
        const QString dayName = t(QString::fromLatin1(kWeekdayTextKeys[day]));
        auto *name = new QLabel(dayName, dayLine);
        name->setFixedWidth(72);
        line->addWidget(name, 0, Qt::AlignTop);
        TeamTimeRangeSpec range;
        range.compact = true;
        range.clearable = true;
        range.startLabel = t(QStringLiteral("staff.dayStart"), textArgs({{"day", dayName}}));
        range.endLabel = t(QStringLiteral("staff.dayEnd"), textArgs({{"day", dayName}}));
        range.startKey = QStringLiteral("shift-day-start-%1").arg(day);
        range.endKey = QStringLiteral("shift-day-end-%1").arg(day);
        range.onChanged = [this, day](const QString &start, const QString &end) {
            m_values.dayTimes[std::size_t(day)] = {start, end};
            edited();
        };
        auto *field = new TeamTimeRangeField(m_container, range, dayLine);
        line->addWidget(field, 1);
        dayTimes->addWidget(dayLine);
        m_dayRows[std::size_t(day)] = dayLine;
        m_dayRanges[std::size_t(day)] = field;
    }
    column->addWidget(m_dayTimesBody);
    m_dayTimesOpen = m_values.hasDayTimes();
}

void WorkShiftDialog::buildNumbers(QWidget *body, QVBoxLayout *column)
{
    const state::Translator t = m_container.read(state::tProvider);
    struct Number
    {
        const char *key;
        const char *label;
        std::optional<double> ShiftValues::*field;
        bool multiplier;
        std::vector<double> presets;
    };
    const std::vector<Number> numbers = {
        {"grace", "staff.graceMinutesV2", &ShiftValues::graceMinutes, false, {0, 5, 10, 15, 30}},
        {"break", "staff.breakMinutesV2", &ShiftValues::breakMinutes, false, {0, 15, 30, 60}},
        {"otThreshold", "staff.otThreshold", &ShiftValues::otThresholdMinutes, false, {0, 15, 30}},
        {"otMultiplier", "staff.otMultiplier", &ShiftValues::otMultiplier, true, {}},
        {"checkin", "staff.checkinWindow", &ShiftValues::checkinMinutes, false, {30, 60, 120}},
    };
    const QString unit = t(QStringLiteral("inputs.unitMin"));
    for (const Number &number : numbers) {
        auto *field = new kit::DashNumberField(body);
        field->setObjectName(QStringLiteral("shift-") + QString::fromLatin1(number.key));
        field->setLabel(t(QString::fromLatin1(number.label)));
        kit::DashNumberInput *input = field->input();
        input->setRange(0);
        input->setAllowEmpty(true);
        if (number.multiplier) {
            input->setStep(0.05);
            input->setDecimals(2);
            input->setPrefix(QStringLiteral("×"));
            input->setSteppers(false);
        } else {
            input->setStep(number.key == std::string_view("checkin") ? 15 : 5);
            input->setDecimals(0);
            input->setSuffix(unit);
            input->setPresets(number.presets);
        }
        input->setValue(m_values.*(number.field));
        input->setOnChanged([this, member = number.field](std::optional<double> value) {
            m_values.*member = value;
            edited();
        });
        m_numberFields.insert(QString::fromLatin1(number.key), field);
        column->addWidget(field);
    }

    auto *paid = new kit::DashSwitchField(t(QStringLiteral("staff.paidBreak")),
                                          t(QStringLiteral("staff.paidBreakHint")), body);
    paid->setObjectName(QStringLiteral("shift-paid-break"));
    paid->toggle()->setValue(m_values.paidBreak);
    paid->toggle()->setOnChanged([this, paid](bool on) {
        m_values.paidBreak = on;
        paid->toggle()->setValue(on);
        edited();
    });
    column->addWidget(paid);
    auto *active = new kit::DashSwitchField(t(QStringLiteral("staff.active")),
                                            t(QStringLiteral("staff.activeShiftHint")), body);
    active->setObjectName(QStringLiteral("shift-active"));
    active->toggle()->setValue(m_values.active);
    active->toggle()->setOnChanged([this, active](bool on) {
        m_values.active = on;
        active->toggle()->setValue(on);
        edited();
    });
    column->addWidget(active);
}

std::optional<QString> WorkShiftDialog::shownProblem(const QString &key) const
{
    if (!m_tried || !m_problems.contains(key))
        return std::nullopt;
    return m_problems.value(key);
}

void WorkShiftDialog::applyPreset(int index)
{
    const state::Translator t = m_container.read(state::tProvider);
    QStringList labels;
    for (const ShiftPreset &preset : kShiftPresets)
        labels.append(t(QString::fromLatin1(preset.key)));
    const ShiftPreset &preset = kShiftPresets[index];
    if (presetMayRename(m_values.name, labels)) {
        m_values.name = labels[index];
        m_name->setValue(m_values.name);
    }
    m_values.start = QString::fromLatin1(preset.start);
    m_values.end = QString::fromLatin1(preset.end);
    edited();
}

void WorkShiftDialog::toggleDay(int day)
{
    if (m_values.days.contains(day))
        m_values.days.removeAll(day);
    else
        m_values.days.append(day);
    edited();
}

void WorkShiftDialog::setDays(QList<int> days)
{
    m_values.days = std::move(days);
    edited();
}

void WorkShiftDialog::setName(const QString &name)
{
    m_values.name = name;
    m_name->setValue(name);
    edited();
}

void WorkShiftDialog::edited()
{
    refresh();
}

void WorkShiftDialog::refresh()
{
    // Fields report their first values while the form is still being built.
    if (!m_save)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    m_problems.clear();
    for (const auto &[key, text] :
         shiftProblems(m_values, [&t](const QString &key) { return t(key); }))
        m_problems.insert(key, text);
    m_hours->setRange(m_values.start, m_values.end);
    for (std::size_t i = 0; i < m_presets.size(); ++i)
        m_presets[i]->setChipSelected(m_values.start == QString::fromLatin1(kShiftPresets[i].start)
                                      && m_values.end == QString::fromLatin1(kShiftPresets[i].end));
    for (int day = 0; day < 7; ++day)
        m_dayChips[std::size_t(day)]->setChipSelected(m_values.days.contains(day));
    m_everyDay->setEnabled(m_values.days.size() < 7);
    m_clearDays->setEnabled(!m_values.days.isEmpty());
    m_name->setErrorText(shownProblem(QStringLiteral("name")));
    const auto hours = shownProblem(QStringLiteral("start"));
    m_hours->setError(hours ? hours : shownProblem(QStringLiteral("end")));
    m_daysField->setErrorText(shownProblem(QStringLiteral("days")));
    QStringList own;
    for (const int day : kSaturdayFirst) {
        const auto &[start, end] = m_values.dayTimes[std::size_t(day)];
        const bool selected = m_values.days.contains(day);
        m_dayRows[std::size_t(day)]->setVisible(selected);
        m_dayRanges[std::size_t(day)]->setRange(start, end);
        m_dayRanges[std::size_t(day)]->setError(
            shownProblem(QStringLiteral("day:") + QString::number(day)));
        if (selected && (!start.isEmpty() || !end.isEmpty()))
            own.append(t(QString::fromLatin1(kWeekdayTextKeys[day])));
    }
    m_dayTimesToggle->setLabel(
        t(QStringLiteral("staff.dayTimes")) + QStringLiteral(" · ")
        + (own.isEmpty()
               ? t(QStringLiteral("staff.dayTimesNone"))
               : t(QStringLiteral("staff.dayTimesSome"),
                   textArgs({{"days", own.join(t(QStringLiteral("common.listSeparator")))}}))));
    m_dayTimesBody->setVisible(m_dayTimesOpen);
    for (auto it = m_numberFields.cbegin(); it != m_numberFields.cend(); ++it)
        it.value()->setErrorText(shownProblem(it.key()));
    m_save->setLoading(m_saving);
    m_save->setPressEnabled(!m_saving);
}

void WorkShiftDialog::save()
{
    if (m_saving)
        return;
    m_tried = true;
    refresh();
    if (!m_problems.isEmpty()) {
        // A problem of a single day opens its section.
        for (auto it = m_problems.cbegin(); it != m_problems.cend(); ++it) {
            if (it.key().startsWith(QStringLiteral("day:")))
                m_dayTimesOpen = true;
        }
        refresh();
        kit::DashToast::error(
            this, m_container.read(state::tProvider)(QStringLiteral("staff.fixShiftErrors")));
        return;
    }
    m_saving = true;
    refresh();
    QPointer<WorkShiftDialog> self(this);
    (void)wsSave(self, QPointer<kit::DashOverlayRoute>(m_route), &m_container, shiftBody(m_values),
                 m_shift ? std::optional<QString>(m_shift->id) : std::nullopt, [self] {
                     if (!self)
                         return;
                     self->m_saving = false;
                     self->refresh();
                 });
}

kit::DashOverlayRoute *showShiftDialog(QWidget *context, platform::ProviderContainer &container,
                                       QList<api::Branch> branches, bool allowWholeBusiness,
                                       std::optional<api::WorkShift> shift)
{
    return kit::showDashDialog(
        context,
        [&container, branches, allowWholeBusiness, shift](kit::DashOverlayRoute *route) {
            return new WorkShiftDialog(container, route, shift, branches, allowWholeBusiness);
        },
        true, 672);
}

} // namespace velto::team
