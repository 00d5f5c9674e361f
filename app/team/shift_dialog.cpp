/*
 * Builds the dialog that creates a work shift or edits an existing one, and sends the result as
 * one request. The form's draft is the single source of truth: presets, day chips and figures
 * write into it, and refresh() reads it back to mark presets, days and section subtitles. The
 * constructor loads the record first, then builds the editors, then sets m_built, because
 * refresh() uses widgets those build steps create. Saving turns the draft into a request body and
 * picks update or create by whether a shift was given. A refused save comes back through reveal(),
 * which unfolds the sections holding problems.
 */
#include "team/shift_dialog.h"

#include "team/data/setup_data.h"
#include "team/data/staff_queries.h"
#include "team/data/team_errors.h"
#include "team/data/team_format.h"
#include "team/data/week.h"
#include "team/rules_cards.h"
#include "team/time_range_field.h"
#include "team/weekday_picker.h"

#include "pages/form_lines.h"
#include "pages/form_view.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/disclosure.h"
#include "kit/display.h"
#include "kit/form_fields.h"
#include "kit/live_region.h"
#include "kit/number_input.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"
#include "state/forms/form_body.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/scope/state.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "pages/declared_dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <functional>

#include <QCoroTask>

namespace velto::team {

namespace {

// A ready-made name and pair of hours. The times are wire strings, and an end at or before the
// start belongs to the next day, as in 22:00 to 06:00.
struct ShiftPreset
{
    // The text key serves twice: as the chip's label and, translated, as the name applyPreset()
    // may give the shift.
    const char *key;
    const char *start;
    const char *end;
};

// The figures under "More settings"; a problem in one opens it, and a value in one of the
// rates or the half day opens it from the start.
constexpr const char *kMoreKeys[]
    = {"otThreshold", "otMultiplier", "otDay", "otNight", "halfDay", "checkin"};
// A subset of kMoreKeys. The overtime threshold, overtime multiplier and check-in figures are left
// out, so a value in one of those does not unfold the section by itself.
constexpr const char *kRateAndHalfDay[] = {"otDay", "otNight", "halfDay"};

// The position in this table is the preset's identity: it names the chip, places it in the grid
// and is what applyPreset() receives. refresh() compares these times with the draft as plain text,
// so "8:00" would not match a draft holding "08:00".
constexpr ShiftPreset kShiftPresets[] = {
    {"staff.presetMorning", "08:00", "16:00"},
    {"staff.presetDay", "09:00", "17:00"},
    {"staff.presetEvening", "16:00", "00:00"},
    {"staff.presetNight", "22:00", "06:00"},
};

// Everything is taken by value because the coroutine is suspended while the request runs, and
// references to the caller's objects could dangle by the time it resumes. An id means update;
// without one the shift is created.
QCoro::Task<pages::FormSaved> saveShift(std::shared_ptr<api::DashboardApi> api,
                                        api::UpsertWorkShiftRequest body, std::optional<QString> id,
                                        state::Translator t, QPointer<QWidget> warnAt)
{
    // One await per statement: GCC 12 destroys a temporary of a conditional co_await twice.
    auto request
        = id ? api->staff().updateWorkShift(body, *id) : api->staff().createWorkShift(body);
    // The answer, not the draft, supplies the name in the toast and the presence cap flag below.
    const api::WorkShift saved = co_await std::move(request);
    pages::FormSaved out;
    out.toast = t(QStringLiteral("staff.shiftSavedNamed"), textArgs({{"name", saved.name}}));
    // A shift over the cap is still saved; the warning is only an addition to the success toast. A
    // missing flag counts as not over. The text is translated now, so the callback needs nothing
    // but the weak pointer to its widget.
    if (saved.overPresenceCap.value_or(false))
        out.after = [warnAt, cap = t(QStringLiteral("staff.overPresenceCap"))] {
            // The widget may have been destroyed between the save and this callback, in which case
            // the warning is dropped.
            if (warnAt)
                kit::DashToast::warning(warnAt, cap);
        };
    co_return out;
}

pages::FormHostSpec shiftHost(platform::ProviderContainer &container)
{
    // The number fields in buildNumbers() put the same "shift" prefix into their object names by
    // hand, so a change here has to be made there too.
    pages::FormHostSpec spec;
    spec.name = QStringLiteral("shift-dialog");
    spec.fieldPrefix = QStringLiteral("shift");
    spec.stale = stale::staff();
    spec.errorText = teamErrorTextOf(container);
    return spec;
}

pages::FormDialogSpec shiftFrame(const state::Translator &t, bool editing)
{
    pages::FormDialogSpec frame;
    frame.title = t(editing ? QStringLiteral("staff.editShift") : QStringLiteral("staff.newShift"));
    frame.description = t(QStringLiteral("staff.shiftDialogHintV2"));
    frame.cancelVariant = kit::DashButtonVariant::Ghost;
    frame.saveKey = QStringLiteral("shift-save");
    return frame;
}

QString presetTimes(const state::DashFormat &format, const ShiftPreset &preset)
{
    // The wire times go through the display format for the chip's label only; applyPreset() writes
    // the raw strings to the draft.
    return format.fmtWireTime(QString::fromLatin1(preset.start)) + QStringLiteral(" – ")
           + format.fmtWireTime(QString::fromLatin1(preset.end));
}

} // namespace

WorkShiftDialog::WorkShiftDialog(platform::ProviderContainer &container,
                                 kit::DashOverlayRoute *route, std::optional<api::WorkShift> shift,
                                 QList<api::Branch> branches, bool allowWholeBusiness,
                                 QWidget *parent)
    // One who may not set a shift for the whole business starts a new one at their first branch.
    : FormDialog(
        container, route,
        shiftForm(allowWholeBusiness || branches.isEmpty() ? kWholeBusiness : branches.front().id),
        shiftHost(container), shiftFrame(container.read(state::tProvider), shift.has_value()),
        parent)
    , m_shift(std::move(shift))
{
    // The base class and its frame are initialised before m_shift, so shift.has_value() above is
    // read before the record is moved away. The empty-list test guards branches.front(), which
    // needs at least one entry; with no branches the form starts at the whole business even for
    // one who may not choose it.
    const state::Translator t = container.read(state::tProvider);
    // Loading has to precede the branch check below and the open states further down, since all of
    // them read the draft.
    if (m_shift)
        load(m_shift->toJson());
    // ... and moves one of the whole business to it.
    if (m_shift && !allowWholeBusiness && !branches.isEmpty()
        && draft().value(shiftKeys::branch) == kWholeBusiness)
        fill(shiftKeys::branch, branches.front().id);

    // A shift whose hours pass the presence cap says so above everything else.
    if (m_shift && m_shift->overPresenceCap.value_or(false)) {
        // Taken from the record as it was opened, so editing the hours does not remove the note.
        // It goes in at the form's own index and thereby pushes the form down.
        QWidget *overCap = rulesNote(QStringLiteral("triangle-alert"),
                                     t(QStringLiteral("staff.overPresenceCap")), true,
                                     QStringLiteral("shift-over-cap"));
        overCap->setAccessibleDescription(QStringLiteral("live"));
        column()->insertWidget(column()->indexOf(form()), overCap);
        kit::dashAnnounce(overCap);
    }
    // An existing shift gets no presets. m_presets then stays empty and the loop over it in
    // refresh() does nothing.
    if (!m_shift)
        buildPresets(column());
    form()->setPlaceholder(shiftKeys::name, t(QStringLiteral("staff.shiftNamePlaceholder")));
    // The whole business is also offered when the draft still holds it, so the select can show its
    // current value. With no right to it and two branches, the draft has already moved to the
    // first branch and the list has two entries; with no right and no branches, the whole business
    // is the one entry.
    std::vector<kit::DashOption> options;
    if (allowWholeBusiness || draft().value(shiftKeys::branch) == kWholeBusiness)
        options.push_back(
            kit::dashOption(kWholeBusiness, t(QStringLiteral("staff.wholeBusiness"))));
    for (const api::Branch &each : branches)
        options.push_back(kit::dashOption(each.id, each.name));
    form()->setOptions(shiftKeys::branch, std::move(options));
    // These steps create the day picker, the disclosures and the figures' editors, so they must
    // all run before refresh() is let through.
    buildHours();
    buildDays();
    buildDayTimes();
    buildNumbers();
    buildMore();
    // Both open states are taken from the loaded draft once, here. After that they change by a tap
    // on the header or by reveal().
    m_dayTimesOpen = hasDayTimes(draft());
    m_moreOpen = std::any_of(
        std::begin(kRateAndHalfDay), std::end(kRateAndHalfDay),
        [this](const char *key) { return !draft().text(QString::fromLatin1(key)).isEmpty(); });
    // From here on refresh() does its work. follow() comes last because a record that is already
    // read can refill the form straight away, and that needs the finished dialog.
    m_built = true;
    refresh();
    follow();
}

WorkShiftDialog::~WorkShiftDialog() = default;

void WorkShiftDialog::buildPresets(QVBoxLayout *column)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    // Two a row, so each preset's name and hours fit.
    auto *presets = new QGridLayout;
    presets->setSpacing(8);
    // The index is captured rather than the preset, since applyPreset() needs it for both the
    // hours and the label.
    for (int i = 0; i < int(std::size(kShiftPresets)); ++i) {
        const ShiftPreset &preset = kShiftPresets[i];
        // Every chip starts unselected; refresh() marks the one whose hours equal the draft's.
        auto *chip
            = new kit::DashChoiceChip(t(QString::fromLatin1(preset.key)) + QStringLiteral("  ")
                                          + state::isolate(presetTimes(format, preset)),
                                      false);
        chip->setObjectName(QStringLiteral("shift-preset-%1").arg(i));
        chip->setOnTap([this, i] { applyPreset(i); });
        // Row and column follow from the index: preset 3 lands in row 1, column 1.
        presets->addWidget(chip, i / 2, i % 2);
        m_presets.push_back(chip);
    }
    // Above the form the host has already laid out.
    const int at = column->indexOf(form());
    // The label takes the form's place and moves the form to at + 1. The grid then goes in at at +
    // 1, which leaves the order label, presets, form.
    column->insertWidget(at, new QLabel(t(QStringLiteral("staff.startFrom"))));
    column->insertLayout(at + 1, presets);
}

void WorkShiftDialog::buildHours()
{
    const state::Translator t = m_container.read(state::tProvider);
    TeamTimeRangeSpec hours;
    hours.startLabel = t(QStringLiteral("staff.startTime"));
    hours.endLabel = t(QStringLiteral("staff.endTime"));
    hours.startKey = QStringLiteral("shift-start");
    hours.endKey = QStringLiteral("shift-end");
    // Both ends are stored together as a two-entry list, start first. refresh(), applyPreset() and
    // the editor below rely on that order.
    hours.onChanged = [this](const QString &start, const QString &end) {
        draft().setValue(shiftKeys::hours, QStringList{start, end});
    };
    m_hours = new TeamTimeRangeField(m_container, hours);
    TeamTimeRangeField *field = m_hours;
    // The first callback carries the draft's value into the field, the second its problem. The
    // opposite direction is onChanged above.
    form()->setEditor(shiftKeys::hours,
                      {field,
                       [field](const QVariant &value) {
                           // value() on a string list gives an empty string past the end, so an
                           // empty or short value clears the field instead of reading out of
                           // bounds.
                           const QStringList parts = value.toStringList();
                           field->setRange(parts.value(0), parts.value(1));
                       },
                       [field](const std::optional<QString> &error) { field->setError(error); }});
}

// The weekday chips, with "Every day" and "Clear days" beside them.
void WorkShiftDialog::buildDays()
{
    const state::Translator t = m_container.read(state::tProvider);
    m_daysField = new kit::DashFormField;
    m_daysField->setLabel(t(QStringLiteral("staff.validDays")));
    std::array<QString, 7> shortNames;
    std::array<QString, 7> fullNames;
    // The index is the weekday number used by kWeekdayTextKeys, not the position on screen; both
    // arrays need all seven entries in that order.
    for (int day = 0; day < 7; ++day) {
        shortNames[std::size_t(day)] = t(QString::fromLatin1(kWeekdayTextKeys[day]));
        fullNames[std::size_t(day)] = fullWeekdayName(day, t.language());
    }
    m_days = new ShiftWeekdayPicker(shortNames, fullNames, t(QStringLiteral("inputs.everyDay")),
                                    t(QStringLiteral("inputs.clearDays")));
    m_days->setLabel(t(QStringLiteral("staff.validDays")));
    // Goes through setDays() rather than straight to the draft, so the lines of own hours change
    // along with the days.
    m_days->setOnChanged([this](QList<int> days) { setDays(std::move(days)); });
    m_daysField->setInput(m_days, [](bool) {});
    kit::DashFormField *field = m_daysField;
    ShiftWeekdayPicker *picker = m_days;
    // The value callback is empty on purpose: refresh() hands the days to the picker. Only the
    // problem arrives this way, as text on the field and as the invalid look on the chips.
    form()->setEditor(shiftKeys::days, {field, [](const QVariant &) {},
                                        [field, picker](const std::optional<QString> &error) {
                                            field->setErrorText(error);
                                            picker->setInvalid(error.has_value());
                                        }});
}

// Own hours of single weekdays, folded away unless the shift has some: a line a chosen weekday,
// each refusing its own hours under them.
void WorkShiftDialog::buildDayTimes()
{
    const state::Translator t = m_container.read(state::tProvider);
    pages::FormLinesSpec spec;
    spec.heading = false;
    spec.fixed = true;
    spec.checksAsTyped = true;
    // The lines stand Saturday first, as the chips do.
    spec.figures.push_back(
        {QStringLiteral("weekday"), QString(),
         [t](const pages::FormLine &line) {
             return t(QString::fromLatin1(kWeekdayTextKeys[kSaturdayFirst[line.index() % 7]]));
         },
         true});
    spec.rows = {{QStringLiteral("weekday"), dayTimeKeys::hours.name()}};
    // A line shows only while its weekday is switched on; setDays() rewrites the lines whenever
    // the choice of days changes.
    spec.shown = [](const pages::FormLine &line) { return line.value(dayTimeKeys::on); };
    m_dayLines = new pages::FormLines(*form(), shiftKeys::dayTimes, t, std::move(spec));
    // The form's declaration must contain a disclosure under exactly this name. With another name
    // or widget type the cast gives null, and the next statement dereferences it.
    m_dayTimes = qobject_cast<kit::DashDisclosure *>(
        form()->card(QStringLiteral("shift-day-times-section")));
    // The tap changes the flag and refresh() applies it, so a tap and reveal() share one state.
    // Opening the widget directly would be undone by the next refresh.
    m_dayTimes->setOnToggle([this] {
        m_dayTimesOpen = !m_dayTimesOpen;
        refresh();
    });
    auto *hint = new QLabel(t(QStringLiteral("staff.dayTimesHintV2")));
    hint->setWordWrap(true);
    form()->placeBefore(shiftKeys::dayTimes.name(), hint);
}

void WorkShiftDialog::buildNumbers()
{
    const state::Translator t = m_container.read(state::tProvider);
    struct Number
    {
        // Must be the key of a declared form field, because the label is looked up by it and the
        // result is dereferenced.
        const char *key;
        bool multiplier;
        std::vector<double> presets;
        const char *descriptionKey = nullptr;
        const char *emptyKey = nullptr; // what an empty value means, for those that may be empty
        // Applies to minute figures only; multipliers use the fixed step of 0.05 set below.
        double step = 5;
    };
    // Members left out take their defaults: the break has no description, no placeholder and a
    // step of 5, while the half day steps by 30 and the check-in by 15.
    const std::vector<Number> numbers = {
        {"grace", false, {0, 5, 10, 15, 30}, "staff.graceHint"},
        {"break", false, {0, 15, 30, 60}},
        {"otThreshold", false, {0, 15, 30}, "staff.otThresholdHint"},
        {"otMultiplier", true, {}},
        {"otDay", true, {}, "staff.otRateHint", "staff.branchRate"},
        {"otNight", true, {}, "staff.otRateHint", "staff.branchRate"},
        {"halfDay", false, {}, nullptr, "staff.halfDayDefault", 30},
        {"checkin", false, {30, 60, 120}, nullptr, nullptr, 15},
    };
    const QString unit = t(QStringLiteral("inputs.unitMin"));
    // An hour or more is also said as hours and minutes.
    const auto span = [t](double minutes) { return formatSpan(minutes, t.language()); };
    for (const Number &number : numbers) {
        const QString key = QString::fromLatin1(number.key);
        auto *field = new kit::DashNumberField;
        field->setObjectName(QStringLiteral("shift-") + key);
        field->setLabel(t(draft().spec().field(key)->labelKey));
        if (number.descriptionKey)
            field->setDescription(t(QString::fromLatin1(number.descriptionKey)));
        kit::DashNumberInput *input = field->input();
        input->setRange(0);
        // Empty and zero are different values here: an emptied input is stored as an empty string,
        // a typed 0 as the text of the number.
        input->setAllowEmpty(true);
        if (number.emptyKey)
            input->setPlaceholder(t(QString::fromLatin1(number.emptyKey)));
        const bool minutes = !number.multiplier;
        if (number.multiplier) {
            input->setStep(0.05);
            input->setDecimals(2);
            input->setPrefix(QStringLiteral("×"));
            input->setSteppers(false);
        } else {
            input->setStep(number.step);
            input->setDecimals(0);
            input->setSuffix(unit);
            input->setCentered(true);
            // With the check-in presets 30, 60 and 120, the first reads as the number with the
            // unit and the other two as spans.
            input->setPresets(number.presets, [span, unit](double preset) {
                return preset >= 60 ? span(preset)
                                    : QString::number(preset) + QLatin1Char(' ') + unit;
            });
        }
        // The hint repeats long figures in words: 90 gets "= " and its span, while 45 or an empty
        // input clears the hint. Multipliers have no hint.
        const auto showSpan = [input, span, minutes](std::optional<double> value) {
            if (minutes)
                input->setHint(value && *value >= 60 ? QStringLiteral("= ") + span(*value)
                                                     : QString());
        };
        // The draft keeps figures as text, so the number is converted on the way in and parsed
        // again by the editor's callback below.
        input->setOnChanged([this, key, showSpan](std::optional<double> value) {
            showSpan(value);
            draft().setValue(key, value ? state::jsNumberString(*value) : QString());
        });
        // Submitting any one figure saves the whole form.
        input->setOnSubmitted([this](std::optional<double>) { save(); });
        form()->setEditor(
            key, {field,
                  [input, showSpan](const QVariant &value) {
                      bool ok = false;
                      // An empty string does not parse, so it empties the input rather than
                      // showing 0. The hint is set here as well, so loaded values get theirs and
                      // not just typed ones.
                      const double number = value.toString().toDouble(&ok);
                      input->setValue(ok ? std::optional(number) : std::nullopt);
                      showSpan(ok ? std::optional(number) : std::nullopt);
                  },
                  [field](const std::optional<QString> &error) { field->setErrorText(error); }});
    }
}

// "More settings": the overtime, half-day and check-in figures, folded away unless a rate or the
// half day has a value.
void WorkShiftDialog::buildMore()
{
    // The kit's one disclosure look: its chevron turns over the kit's 220 ms, not 160 ms, and a
    // hovered header darkens its words rather than tinting its row.
    m_more = qobject_cast<kit::DashDisclosure *>(form()->card(QStringLiteral("shift-more")));
    // Works as the day times section does: the flag is flipped and refresh() applies it.
    m_more->setOnToggle([this] {
        m_moreOpen = !m_moreOpen;
        refresh();
    });
}

// Accepts three kinds of key: "day:" with a weekday number, "start" or "end", and otherwise a
// field's own name. Gives nothing when there is no problem, or when no line exists for that
// weekday.
std::optional<QString> WorkShiftDialog::shownProblem(const QString &key) const
{
    if (key.startsWith(QLatin1String("day:"))) {
        // Drops the four characters of "day:", so "day:5" gives 5.
        const int day = key.mid(4).toInt();
        const QVariantList lines = draft().value(shiftKeys::dayTimes);
        // Problems are filed by the line's position, which differs from the weekday number, so the
        // line is first found by its "day" value.
        for (int index = 0; index < int(lines.size()); ++index)
            if (lines[index].toMap().value(QStringLiteral("day")).toInt() == day)
                return draft().entryError(shiftKeys::dayTimes.name(), index,
                                          dayTimeKeys::hours.name());
        return std::nullopt;
    }
    // Both ends live in one field, so either key gives the same problem.
    const bool hours = key == QLatin1String("start") || key == QLatin1String("end");
    return draft().error(hours ? shiftKeys::hours.name() : key);
}

void WorkShiftDialog::applyPreset(int index)
{
    const state::Translator t = m_container.read(state::tProvider);
    // All the labels are collected, not just the chosen one, because presetMayRename() judges the
    // current name against the whole set. The hours below are replaced whatever it answers.
    QStringList labels;
    for (const ShiftPreset &preset : kShiftPresets)
        labels.append(t(QString::fromLatin1(preset.key)));
    const ShiftPreset &preset = kShiftPresets[index];
    if (presetMayRename(draft().value(shiftKeys::name), labels))
        draft().setValue(shiftKeys::name, labels[index]);
    // Both ends go in with one write, so the draft never holds the new start with the old end.
    draft().setValue(shiftKeys::hours, QStringList{QString::fromLatin1(preset.start),
                                                   QString::fromLatin1(preset.end)});
}

void WorkShiftDialog::toggleDay(int day)
{
    // Starts from the draft's days, not the picker's, and shares setDays() so the own hours follow
    // here too.
    setDays(toggledDays(shiftDays(draft()), day));
}

void WorkShiftDialog::setDays(QList<int> days)
{
    // The lines of own hours follow the chosen days.
    draft().setValue(shiftKeys::dayTimes,
                     withDaysChosen(draft().value(shiftKeys::dayTimes), days).toList());
    // Comes second because it moves the list away; the lines of own hours above still need it
    // whole.
    draft().setValue(shiftKeys::days, daysValue(std::move(days)).toList());
}

void WorkShiftDialog::setName(const QString &name)
{
    draft().setValue(shiftKeys::name, name);
}

void WorkShiftDialog::setDayTime(int day, const QString &start, const QString &end)
{
    // The list is replaced as a whole with one weekday's times changed, since the draft holds it
    // as a single value.
    draft().setValue(shiftKeys::dayTimes,
                     withDayTime(draft().value(shiftKeys::dayTimes), day, start, end).toList());
}

// What the declared fields do not show themselves: the presets, the day chips and their buttons,
// the chosen days' own hours with their problems, and the save button.
void WorkShiftDialog::refresh()
{
    // Fields report their first values while the form is still being built.
    if (!m_built)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    const QStringList hours = draft().value(shiftKeys::hours);
    // A preset is marked by its hours alone. Typing 09:00 and 17:00 by hand marks the day preset,
    // and changing either end unmarks it, whatever the shift is called.
    for (std::size_t i = 0; i < m_presets.size(); ++i)
        m_presets[i]->setChipSelected(hours.value(0) == QString::fromLatin1(kShiftPresets[i].start)
                                      && hours.value(1)
                                             == QString::fromLatin1(kShiftPresets[i].end));
    const QList<int> days = shiftDays(draft());
    m_days->setDays(days);
    QStringList own;
    // Lists the chosen days that have own hours, Saturday first. One filled end is enough, and
    // times left on a day that is not chosen are not mentioned.
    for (const int day : kSaturdayFirst) {
        const auto [start, end] = shiftDayTime(draft(), day);
        if (days.contains(day) && (!start.isEmpty() || !end.isEmpty()))
            own.append(t(QString::fromLatin1(kWeekdayTextKeys[day])));
    }
    m_dayTimes->setSubtitle(
        own.isEmpty()
            ? t(QStringLiteral("staff.dayTimesNone"))
            : t(QStringLiteral("staff.dayTimesSome"),
                textArgs({{"days", own.join(t(QStringLiteral("common.listSeparator")))}})));
    // Closed, a section's fields are hidden with it, not dropped: the form keeps their values
    // and problems.
    m_dayTimes->setOpen(m_dayTimesOpen);
    m_more->setOpen(m_moreOpen);
}

std::optional<pages::FormSave> WorkShiftDialog::saving()
{
    // The body is built from the draft at this moment, so later typing does not reach a request
    // under way. The JSON object the host passes in is ignored in favour of shiftBody(). The
    // warning is tied to the surrounding window through a weak pointer.
    return pages::FormSave(
        [body = state::requestOf<api::UpsertWorkShiftRequest>(shiftBody(draft())),
         id = m_shift ? std::optional<QString>(m_shift->id) : std::nullopt,
         t = m_container.read(state::tProvider), warnAt = QPointer<QWidget>(window())](
            std::shared_ptr<api::DashboardApi> api, boost::json::object) {
            // The captures are copied into the coroutine, not moved, so the same save can be run
            // again.
            return saveShift(std::move(api), body, id, t, warnAt);
        });
}

void WorkShiftDialog::reveal(const QString &key)
{
    // Sections are only ever opened below, never closed, so one the user unfolded stays as it is.
    // Only chosen days are checked, because the other days' lines are not shown.
    FormDialog::reveal(key);
    // A problem of a single day opens its section; the checks say the form needs fixing.
    for (const int day : shiftDays(draft()))
        if (shownProblem(QStringLiteral("day:") + QString::number(day)))
            m_dayTimesOpen = true;
    for (const char *more : kMoreKeys)
        if (shownProblem(QString::fromLatin1(more)))
            m_moreOpen = true;
    // The flags have no effect until refresh() passes them to the disclosures.
    refresh();
    if (!refused())
        kit::DashToast::error(
            this, m_container.read(state::tProvider)(QStringLiteral("staff.fixShiftErrors")));
}

void WorkShiftDialog::stateChanged()
{
    // The day picker has no value callback of its own, so this refresh is what brings the draft's
    // days to the chips after a change.
    FormDialog::stateChanged();
    refresh();
}

// A newer record of the shift refills the form while it is untouched; typing is kept.
void WorkShiftDialog::follow()
{
    // A new shift has no record to follow.
    if (!m_shift)
        return;
    const auto state = m_watcher.watch(staffWorkShiftsProvider);
    // Three layers are unwrapped: the state's value, the optional inside it and what that holds.
    // Each is tested before the triple dereference below; while loading or without a value the
    // form is left alone.
    const std::optional<StaffWorkShifts> *shifts = state.isLoading() ? nullptr : state.value();
    if (!shifts || !*shifts || !**shifts)
        return;
    for (const api::WorkShift &listed : ***shifts) {
        // Matched by id, since the name can change. If the shift is no longer listed, the loop
        // ends without touching the draft.
        if (listed.id == m_shift->id) {
            refill(listed.toJson());
            return;
        }
    }
}

kit::DashOverlayRoute *showShiftDialog(QWidget *context, platform::ProviderContainer &container,
                                       QList<api::Branch> branches, bool allowWholeBusiness,
                                       std::optional<api::WorkShift> shift)
{
    // The builder holds the container by reference, so the container must outlive it. The branches
    // and the shift are copies, so the caller's own may go out of scope.
    return pages::showFormDialog(
        context,
        [&container, branches, allowWholeBusiness, shift](kit::DashOverlayRoute *route) {
            return new WorkShiftDialog(container, route, shift, branches, allowWholeBusiness);
        },
        672);
}

} // namespace velto::team

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kShiftDialogOpens("shift-dialog", "/staff/shifts", "");

} // namespace
