/*
 * Shows one person's shifts on one date in a dialog and lets the user add, retime, move or remove
 * them. Typed and picked values live in the form's draft, while m_timesFor and m_moving say which
 * shift has its times or move panel open. follow() reads the providers into m_index and m_day,
 * closes panels whose shift has gone, rebuilds the body when its signature differs, and ends in
 * refresh(), which works out clashes and button states. A change in the draft needs just
 * refresh(). The two panel inputs are built once and lent to whichever shift box is open, so a
 * rebuild has to take them back first.
 */
#include "team/schedule_day_editor.h"

#include "team/data/staff_queries.h"
#include "team/data/team_errors.h"
#include "team/data/week.h"
#include "team/schedule_shift_times.h"
#include "team/time_range_field.h"

#include "pages/declared_dialogs.h"
#include "pages/form_view.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/form_fields.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/time.h"
#include "state/data/core_providers.h"
#include "state/format/dash_format.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/scope/state.h"

#include "api/client/staff.h"
#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

namespace velto::team {

namespace {

// A note's icon beside wrapped text held to the row's top: as tall as the text's first line, so
// that the icon, drawn in the middle of its box, sits on the middle of that line.
kit::DashIcon *noteIcon(const design::VeltoTextStyle &text, const QColor &colour, QWidget *parent)
{
    auto *icon = new kit::DashIcon(QStringLiteral("triangle-alert"), 14, parent);
    icon->setColor(colour);
    // The font height is rounded up and 14 is the floor, so the icon is not cut: a height of 18.4
    // gives a box of 19, a height of 12 gives 14.
    icon->setFixedHeight(std::max(14, qCeil(QFontMetricsF(text.font()).height())));
    return icon;
}

// A rounded box with a hairline border; tinted when asked.
class DayEditorBox : public QWidget
{
public:
    DayEditorBox(bool tinted, QWidget *parent)
        : QWidget(parent)
        , m_tinted(tinted)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Colours are looked up at each paint rather than stored, so a repaint after a theme
        // change uses the new ones.
        const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_tinted ? Qt::transparent : c.border, 1));
        painter.setBrush(m_tinted ? c.surfaceMuted : c.surface);
        // A 1 px pen is drawn centred on its path, so the half pixel inset keeps the whole border
        // inside the widget. For a box 100 wide the path runs from 0.5 to 99.5 and the stroke
        // covers 0 to 100.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }

private:
    bool m_tinted;
};

design::VeltoClippedText *dayEditorText(const QString &text, const design::VeltoTextStyle &style,
                                        const QColor &colour, QWidget *parent)
{
    auto *label = new design::VeltoClippedText(text, parent);
    label->setTextStyle(style);
    label->setColor(colour);
    return label;
}

} // namespace

namespace {

// A free function, because its result is an argument to the base constructor and no member of the
// dialog exists yet at that point.
pages::FormHostSpec dayHost(platform::ProviderContainer &container)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("day-editor");
    host.fieldPrefix = QStringLiteral("day");
    host.stale = stale::staff();
    host.errorText = teamErrorTextOf(container);
    return host;
}

// Shared by dayFrame(), which runs before the dialog exists, and titleDate(), so both give the
// date in the same format.
QString dayTitleDate(platform::ProviderContainer &container, const QString &date)
{
    return container.read(state::formatProvider).fmtDate(state::readDateText(date));
}

} // namespace

// Builds the footer widgets without a parent, ahead of the dialog. Both the frame given to the
// base and the members m_back, m_follows and m_dayOff need the same pointers, and the base is
// constructed before the members.
ScheduleDayEditor::Actions ScheduleDayEditor::Actions::make(const state::Translator &t)
{
    Actions actions;
    actions.back = new kit::DashButton(t(QStringLiteral("sulvane.backToPattern")));
    actions.back->setObjectName(QStringLiteral("day-back-to-pattern"));
    actions.back->setVariant(kit::DashButtonVariant::Outline);
    actions.back->setIcon(QStringLiteral("rotate-ccw"));
    auto *follows = new QLabel(t(QStringLiteral("sulvane.followsPattern")));
    follows->setObjectName(QStringLiteral("day-follows-pattern"));
    follows->setFont(design::DashType::small().font());
    actions.follows = follows;
    actions.dayOff = new kit::DashButton(t(QStringLiteral("sulvane.dayOff")));
    actions.dayOff->setObjectName(QStringLiteral("day-off"));
    actions.dayOff->setVariant(kit::DashButtonVariant::Secondary);
    return actions;
}

// Delegates so that the footer widgets are made once, as an argument, and can then be used in both
// the base call and the member initialisers.
ScheduleDayEditor::ScheduleDayEditor(platform::ProviderContainer &container,
                                     kit::DashOverlayRoute *route, ScheduleRosterKey weekKey,
                                     api::RosterPerson person, QString date, QWidget *parent)
    : ScheduleDayEditor(container, route, std::move(weekKey), std::move(person), std::move(date),
                        Actions::make(container.read(state::tProvider)), parent)
{}

// The base is initialised before the members, so dayFrame() reads person and date while they are
// still whole; they are moved into m_person and m_date after that. Nothing in the base call may
// use a member of this class.
ScheduleDayEditor::ScheduleDayEditor(platform::ProviderContainer &container,
                                     kit::DashOverlayRoute *route, ScheduleRosterKey weekKey,
                                     api::RosterPerson person, QString date, Actions actions,
                                     QWidget *parent)
    : FormDialog(container, route, dayEditorForm(), dayHost(container),
                 dayFrame(container, person, date, actions), parent)
    , m_weekKey(std::move(weekKey))
    , m_person(std::move(person))
    , m_date(std::move(date))
    , m_back(actions.back)
    , m_follows(actions.follows)
    , m_dayOff(actions.dayOff)
{
    const state::Translator t = container.read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    // Told in the window the dialog stands over, which outlives the dialog.
    QWidget *context = route ? qobject_cast<QWidget *>(route->parent()) : nullptr;
    m_writes = dayWrites(&container, context ? context->window() : nullptr);
    // Every change is its own button; the frame's one save has nothing to send.
    saveButton()->hide();
    // The callbacks below hold this guarded pointer instead of the bare this. It turns null when
    // the dialog is destroyed, so a callback that arrives late does nothing.
    QPointer<ScheduleDayEditor> self(this);
    m_back->setAction([self] {
        if (self)
            self->backToPattern();
    });
    m_dayOff->setAction([self] {
        if (self)
            self->dayOff();
    });

    // The times of one shift: the team's range field, both times in the form.
    TeamTimeRangeSpec range;
    range.startLabel = t(QStringLiteral("sulvane.from"));
    range.endLabel = t(QStringLiteral("sulvane.to"));
    range.onChanged = [self](const QString &start, const QString &end) {
        if (self)
            self->setTimes(start, end);
    };
    m_range = new TeamTimeRangeField(container, std::move(range));
    // One widget shows two draft values, so this ignores the value it is handed and reads both
    // texts from the draft. It serves the start and the end key alike, and a change to either
    // redraws the whole range.
    const auto showTimes = [self](const QVariant &) {
        if (self && self->m_range)
            self->m_range->setRange(self->startText(), self->endText());
    };
    form()->setEditor(dayKeys::start,
                      {m_range, showTimes, [self](const std::optional<QString> &error) {
                           if (self && self->m_range)
                               self->m_range->setError(error);
                       }});
    // The end key needs an editor of its own in the form, but the range field already shows its
    // value, so a bare widget stands in for it and the updates go to m_range.
    form()->setEditor(dayKeys::end, {new QWidget, showTimes, {}});
    // Named after the view has named it as the field's.
    m_range->setObjectName(QStringLiteral("day-times"));
    // Both inputs leave the form and wait hidden under the dialog until shiftBox() puts them in an
    // open panel. They keep their identity across body rebuilds, so the form's link to them holds.
    m_timesInput = form()->takeField(dayKeys::start);
    m_giveToInput = form()->takeField(dayKeys::giveTo);
    giveToSelect()->setExpand(true);
    for (QWidget *input : {m_timesInput, m_giveToInput}) {
        input->setParent(this);
        input->hide();
    }

    // Top to bottom: what the day holds (rebuilt with the roster), the add section, the notes.
    m_bodyHost = new QWidget;
    auto *bodyColumn = new QVBoxLayout(m_bodyHost);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    column()->addWidget(m_bodyHost);
    m_addSection = new QWidget;
    auto *addColumn = new QVBoxLayout(m_addSection);
    addColumn->setContentsMargins(0, 0, 0, 0);
    addColumn->setSpacing(8);
    auto *addRow = new QHBoxLayout;
    addRow->setSpacing(8);
    addSelect()->setExpand(true);
    addRow->addWidget(form()->takeField(dayKeys::add), 1);
    m_add = new kit::DashButton(t(QStringLiteral("sulvane.add")));
    m_add->setObjectName(QStringLiteral("day-add"));
    m_add->setVariant(kit::DashButtonVariant::Primary);
    m_add->setIcon(QStringLiteral("plus"));
    m_add->setAction([self] {
        if (self)
            self->add();
    });
    addRow->addWidget(m_add, 0, Qt::AlignBottom);
    addColumn->addLayout(addRow);
    // This note belongs to the add section and lasts as long as the dialog. The clash notes of the
    // times and move panels sit in the body and are made anew with it.
    m_addClash = clashNote(m_addSection);
    addColumn->addWidget(m_addClash);
    column()->addWidget(m_addSection);

    auto *warn = new QWidget;
    warn->setObjectName(QStringLiteral("day-warn"));
    auto *warnRow = new QHBoxLayout(warn);
    warnRow->setContentsMargins(0, 0, 0, 0);
    warnRow->setSpacing(8);
    warnRow->addWidget(noteIcon(design::DashType::small(), c.textMuted, warn), 0, Qt::AlignTop);
    auto *warnText = kit::wrappedStyledLabel(t(QStringLiteral("sulvane.dayEditorWarn")),
                                             design::DashType::small(), c.textMuted, warn);
    warnText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    warnRow->addWidget(warnText, 1);
    column()->addWidget(warn);
    auto *hint = kit::wrappedStyledLabel(t(QStringLiteral("sulvane.backToPatternHint")),
                                         design::DashType::small(), c.textMuted);
    hint->setObjectName(QStringLiteral("day-back-to-pattern-hint"));
    m_patternHint = hint;
    column()->addWidget(hint);
    // The fields in use have been taken out and placed elsewhere; the form stays on, hidden, as
    // the holder of the draft, the options and the editors.
    form()->hide();
    // The first pass fills the options, the body and the button states. It comes last because it
    // touches nearly all the widgets made above, m_add and m_patternHint among them.
    ScheduleDayEditor::follow();
}

ScheduleDayEditor::~ScheduleDayEditor() = default;

// Works from its arguments alone, since it is called while the base is still being constructed.
// The footer widgets arrive ready made in actions and are handed on in display order.
pages::FormDialogSpec ScheduleDayEditor::dayFrame(platform::ProviderContainer &container,
                                                  const api::RosterPerson &person,
                                                  const QString &date, const Actions &actions)
{
    const state::Translator t = container.read(state::tProvider);
    pages::FormDialogSpec frame;
    frame.title = t(
        QStringLiteral("sulvane.dayEditorTitle"),
        textArgs({{"name", state::isolate(person.name)}, {"date", dayTitleDate(container, date)}}));
    frame.cancelLabel = t(QStringLiteral("common.close"));
    frame.spacing = 12;
    frame.leadingActions = {actions.back, actions.follows, actions.dayOff};
    return frame;
}

QString ScheduleDayEditor::titleDate() const
{
    return dayTitleDate(m_container, m_date);
}

kit::DashSelect *ScheduleDayEditor::addSelect() const
{
    kit::DashSelectField *field = form()->selectField(dayKeys::add);
    return field ? field->select() : nullptr;
}

kit::DashSelect *ScheduleDayEditor::giveToSelect() const
{
    kit::DashSelectField *field = form()->selectField(dayKeys::giveTo);
    return field ? field->select() : nullptr;
}

// Publishing is looked up by the week that holds the date, not by the day itself. Without a roster
// the answer is false, so the subtitle leaves out the sentence about a published week.
bool ScheduleDayEditor::published() const
{
    return m_roster && m_roster->publishedWeeks.contains(weekStartOf(m_date));
}

// Decides the footer: a day with an entry for this date shows the way back to the pattern and its
// hint, any other day shows the label that it follows the pattern.
bool ScheduleDayEditor::setByDate() const
{
    return m_index.dateSetOf(m_person.employeeId, m_date).has_value();
}

// The draft keeps an empty string for "nothing picked"; this turns it into an empty optional so
// that callers can't take it for an id.
std::optional<QString> ScheduleDayEditor::addPick() const
{
    const QString value = draft().value(dayKeys::add);
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

std::optional<QString> ScheduleDayEditor::moveTo() const
{
    const QString value = draft().value(dayKeys::giveTo);
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

QString ScheduleDayEditor::startText() const
{
    return draft().value(dayKeys::start);
}

QString ScheduleDayEditor::endText() const
{
    return draft().value(dayKeys::end);
}

// Looks the pick up again among the shifts that can be added now, instead of trusting the id in
// the draft. If a new roster drops the picked shift from that list, the result is empty and
// refresh() turns the add button off, though the draft still holds the id.
std::optional<api::WorkShiftBrief> ScheduleDayEditor::picked() const
{
    const std::optional<QString> pick = addPick();
    if (!pick)
        return std::nullopt;
    for (const api::WorkShiftBrief &shift : addableOn(m_index, m_day)) {
        if (shift.id == *pick)
            return shift;
    }
    return std::nullopt;
}

// An empty list has two meanings here and in the two methods below: no overlap, or nothing chosen
// to compare. Code that enables a button must therefore also test that something is chosen.
QList<TimedBlock> ScheduleDayEditor::currentAddClashes() const
{
    const auto shift = picked();
    return shift ? addClashes(m_day, *shift) : QList<TimedBlock>();
}

QList<TimedBlock> ScheduleDayEditor::currentTimesClashes() const
{
    return m_timesFor ? timesClashes(m_day, *m_timesFor, startText(), endText())
                      : QList<TimedBlock>();
}

QList<TimedBlock> ScheduleDayEditor::currentMoveClashes() const
{
    const std::optional<QString> to = moveTo();
    return m_moving && to ? moveClashes(m_index, m_day, *m_moving, *to) : QList<TimedBlock>();
}

// Both texts must read as times, they must differ, and the new range must not overlap another
// block. An end earlier than the start is not refused here: 22:00 to 06:00 can pass, while 09:00
// to 09:00 can't.
bool ScheduleDayEditor::timesReady() const
{
    const QString start = kit::DashTime::toHHMM(startText());
    const QString end = kit::DashTime::toHHMM(endText());
    return m_timesFor && !start.isEmpty() && !end.isEmpty() && startText() != endText()
           && currentTimesClashes().isEmpty();
}

// A panel that is merely open doesn't count. For a shift of 09:00 to 17:00, openTimes() fills in
// those same texts and the answer is false; changing the end to 17:30 makes it true. A person
// picked counts just while the move panel is open, and a shift picked to add counts even if it can
// no longer be added.
bool ScheduleDayEditor::editsToLose() const
{
    // What a press would still send: a shift picked, times typed, a person picked.
    if (addPick() || (m_moving && moveTo()))
        return true;
    if (!m_timesFor)
        return false;
    for (const api::RosterShift &shift : m_day.shifts)
        if (shift.workShiftId == *m_timesFor)
            return startText() != hhmm(shift.startTime) || endText() != hhmm(shift.endTime);
    return false;
}

// Runs when watched data moves and after a panel opens or closes. The order matters: roster, then
// index, then day, then closing stale panels, then the signature, because each step reads what the
// one before it set.
void ScheduleDayEditor::follow()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(state::formatProvider);
    const auto branches = m_watcher.watch(state::branchesProvider);
    // Held in a member because m_roster is a bare pointer into this answer; the local copy below
    // ends with the method.
    m_indexed = m_watcher.watch(scheduleIndexedRosterProvider(m_weekKey));
    const ScheduleIndexedRosterPtr indexed = m_indexed.value() ? *m_indexed.value() : nullptr;
    m_roster = indexed ? &indexed->roster : nullptr;
    if (m_roster != m_followed) {
        // The day moved on: a change the service refused may go again.
        m_followed = m_roster;
        editedBeside();
    }
    // With no answer yet the index is built on a null roster, so the lookups below still have an
    // index to work on and the dialog can stand open while the data loads.
    m_index = indexed ? indexed->index : RosterIndex(nullptr, m_weekKey.branchId);
    m_day = dayOf(m_index, m_person.employeeId, m_date);
    // A shift the roster no longer holds closes its panels.
    const auto onDay = [&](const std::optional<QString> &id) {
        return id
               && std::any_of(m_day.shifts.begin(), m_day.shifts.end(),
                              [&](const api::RosterShift &s) { return s.workShiftId == *id; });
    };
    if (m_timesFor && !onDay(m_timesFor))
        m_timesFor.reset();
    if (m_moving && !onDay(m_moving))
        m_moving.reset();

    QString subtitle = t(QStringLiteral("sulvane.dayEditorHint"));
    if (published())
        subtitle += QLatin1Char(' ') + t(QStringLiteral("sulvaneOps.toldPublished"));
    setHint(subtitle);
    m_back->setVisible(setByDate());
    m_follows->setVisible(!setByDate());
    m_patternHint->setVisible(setByDate());

    // The shifts to add, each with what it would overlap.
    const QList<api::WorkShiftBrief> addable = addableOn(m_index, m_day);
    std::vector<kit::DashOption> options;
    for (const api::WorkShiftBrief &shift : addable) {
        // Times are asked for by weekday, since a shift's block may differ between days. 0x2013 is
        // an en dash: a shift "Early" from 06:00 to 14:00 is listed as "Early · 06:00–14:00".
        const auto [start, end] = blockTimesOn(shift, m_day.weekday);
        kit::DashOption option = kit::dashOption(
            shift.id, shift.name + QStringLiteral(" · ") + state::ltr(start + QChar(0x2013) + end));
        // A shift that would overlap stays in the list, with the names of the blocks in its way as
        // detail, so the user sees why it can't be added. The block itself is in refresh(), which
        // keeps the add button off.
        const QList<TimedBlock> clashes = addClashes(m_day, shift);
        if (!clashes.isEmpty()) {
            QStringList names;
            for (const TimedBlock &block : clashes)
                names.append(block.name);
            option.detail = t(QStringLiteral("sulvaneOps.overlaps"),
                              textArgs({{"with", names.join(QStringLiteral(", "))}}));
        }
        options.push_back(option);
    }
    form()->setOptions(dayKeys::add, std::move(options));
    form()->setPlaceholder(dayKeys::add.name(), addable.isEmpty()
                                                    ? t(QStringLiteral("sulvane.noShiftThatDay"))
                                                    : t(QStringLiteral("sulvane.pickShift")));
    std::vector<kit::DashOption> people;
    if (m_roster) {
        for (const api::RosterPerson &other : m_roster->staff) {
            // The shift already belongs to this person, so they are left out as a receiver.
            if (other.employeeId != m_person.employeeId)
                people.push_back(kit::dashOption(other.employeeId, other.name));
        }
    }
    form()->setOptions(dayKeys::giveTo, std::move(people));

    // Sums up what the body is drawn from: language, roster, branch list and the two open panels,
    // with "-" for a closed one. Opening the times of shift s1 changes the end from "|-|-" to
    // "|s1|-" and forces a rebuild. Anything new that rebuildBody() or shiftBox() reads must be
    // added here, or the body would go on showing the old value.
    const QString body = t.language() + QString::number(quintptr(m_roster))
                         + QString::number(quintptr(branches.value())) + QLatin1Char('|')
                         + m_timesFor.value_or(QStringLiteral("-")) + QLatin1Char('|')
                         + m_moving.value_or(QStringLiteral("-"));
    if (body != m_bodySignature) {
        m_bodySignature = body;
        rebuildBody();
    }
    // Needed even when the body was kept: a new index can change the clashes, and with them the
    // notes and buttons.
    refresh();
}

// The key doesn't matter, because refresh() works everything out again from the draft. The test on
// m_bodyHost holds back calls that come from the base before the body exists, as refresh() starts
// from widgets made in the constructor.
void ScheduleDayEditor::changed(const QString &key)
{
    (void)key;
    if (m_bodyHost)
        refresh();
}

void ScheduleDayEditor::stateChanged()
{
    // The base goes first so that its own state is settled before refresh() reads busy() and sets
    // the buttons by it.
    FormDialog::stateChanged();
    if (m_bodyHost)
        refresh();
}

void ScheduleDayEditor::changeWent()
{
    // Both panels close after a change that leaves the dialog open; the pick to add stays.
    m_timesFor.reset();
    m_moving.reset();
    // Called directly rather than waiting for a new roster: the cleared ids alter the signature,
    // so the panels close at once even if the data has not moved yet.
    follow();
}

// Starts hidden and without text; refresh() fills it. That code finds the label by the name
// "day-clash-text", searching inside one note at a time because several can exist together, so the
// name must stay the same in both places.
QWidget *ScheduleDayEditor::clashNote(QWidget *parent)
{
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    auto *note = new QWidget(parent);
    note->setObjectName(QStringLiteral("day-clash"));
    auto *row = new QHBoxLayout(note);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(noteIcon(design::DashType::small(), c.danger, note), 0, Qt::AlignTop);
    auto *text = kit::wrappedStyledLabel(QString(), design::DashType::small(), c.danger, note);
    text->setObjectName(QStringLiteral("day-clash-text"));
    // The row may be taller than the text: the first line starts at the top, beside the icon.
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(text, 1);
    note->setVisible(false);
    return note;
}

// Builds the box of one shift. If a panel of this shift is open, it also borrows the matching
// input and sets the member pointers to the panel's button and clash note. Those pointers are
// valid until the next rebuildBody().
QWidget *ScheduleDayEditor::shiftBox(const api::RosterShift &shift, QWidget *parent)
{
    const state::Translator t = m_container.read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    QPointer<ScheduleDayEditor> self(this);
    auto *box = new DayEditorBox(false, parent);
    box->setObjectName(QStringLiteral("day-shift-") + shift.workShiftId);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(12, 8, 8, 8);
    column->setSpacing(8);
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(dayEditorText(shift.shiftName, design::DashType::bodyMedium(), c.text, box));
    auto *timesRow = new QHBoxLayout;
    timesRow->setSpacing(6);
    timesRow->addWidget(
        shiftTimesLabel(t, shift.startTime, shift.endTime, shift.crossesMidnight, false, box));
    if (shift.timesEdited)
        timesRow->addWidget(new kit::DashBadge(t(QStringLiteral("sulvane.edited")),
                                               design::DashTone::Neutral, box));
    if (shift.changed)
        timesRow->addWidget(new kit::DashBadge(t(QStringLiteral("sulvane.changedAfterPublish")),
                                               design::DashTone::Neutral, box));
    timesRow->addStretch(1);
    texts->addLayout(timesRow);
    line->addLayout(texts, 1);

    // The shift id is added to the object name, so the buttons of several shifts can be told
    // apart. Capturing by reference is fine here because the lambda is used just within this call.
    const auto iconButton = [&](const QString &icon, const QString &key, const QString &name) {
        auto *button
            = new kit::DashIconButton(icon, t(key, textArgs({{"shift", shift.shiftName}})), box);
        button->setObjectName(name + shift.workShiftId);
        button->setVariant(kit::DashButtonVariant::Ghost);
        button->setIconSizePx(16);
        button->setShowTooltip(true);
        line->addWidget(button, 0, Qt::AlignTop);
        return button;
    };
    auto *times = iconButton(QStringLiteral("clock"), QStringLiteral("sulvane.editTimesOf"),
                             QStringLiteral("day-edit-times-"));
    // The id is copied into the action. The shift itself is a reference into m_day, which follow()
    // replaces, so it must not be kept for a later press.
    times->setAction([self, id = shift.workShiftId] {
        if (self)
            self->openTimes(id);
    });
    // The kit's arrows mirror in right-to-left text; this one says "swap hands" either way.
    auto *give = iconButton(QStringLiteral("arrow-right-left"),
                            QStringLiteral("sulvane.moveShiftOf"), QStringLiteral("day-move-"));
    give->setAction([self, id = shift.workShiftId] {
        if (self)
            self->openMove(id);
    });
    auto *trash = iconButton(QStringLiteral("trash-2"), QStringLiteral("sulvane.removeShiftOf"),
                             QStringLiteral("day-remove-"));
    trash->setIconColor(c.danger);
    trash->setAction([self, id = shift.workShiftId] {
        if (self)
            self->remove(id);
    });
    column->addLayout(line);

    // An empty optional equals no id, so with no panel open this is false for every box. The times
    // and move panels are separate: both can be open, on the same shift or on two.
    if (m_timesFor == shift.workShiftId) {
        m_range->setAccessibleName(
            t(QStringLiteral("sulvane.editTimesOf"), textArgs({{"shift", shift.shiftName}})));
        // Adding the input to the layout makes the box its parent. The explicit show is needed
        // because rebuildBody() hid it, and a widget hidden on purpose stays hidden when its
        // parent appears.
        column->addWidget(m_timesInput);
        m_timesInput->show();
        m_timesClash = clashNote(box);
        column->addWidget(m_timesClash);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        buttons->addStretch(1);
        // Going back to the block's own times makes sense just for a shift whose times were
        // edited, so others don't get this button.
        if (shift.timesEdited) {
            auto *reset = new kit::DashButton(t(QStringLiteral("sulvane.blockTimes")), box);
            reset->setObjectName(QStringLiteral("day-block-times"));
            reset->setVariant(kit::DashButtonVariant::Ghost);
            reset->setButtonSize(kit::DashButtonSize::Compact);
            reset->setAction([self] {
                if (self)
                    self->resetTimes();
            });
            buttons->addWidget(reset);
        }
        // Its enabled state is not set here; the refresh() that follows a rebuild in follow() does
        // that.
        m_saveTimes = new kit::DashButton(t(QStringLiteral("sulvane.saveTimes")), box);
        m_saveTimes->setObjectName(QStringLiteral("day-save-times"));
        m_saveTimes->setVariant(kit::DashButtonVariant::Primary);
        m_saveTimes->setButtonSize(kit::DashButtonSize::Compact);
        m_saveTimes->setAction([self] {
            if (self)
                self->saveTimes();
        });
        buttons->addWidget(m_saveTimes);
        column->addLayout(buttons);
    }

    if (m_moving == shift.workShiftId) {
        column->addWidget(m_giveToInput);
        m_giveToInput->show();
        m_moveClash = clashNote(box);
        column->addWidget(m_moveClash);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        m_move = new kit::DashButton(t(QStringLiteral("sulvane.move")), box);
        m_move->setObjectName(QStringLiteral("day-move"));
        m_move->setVariant(kit::DashButtonVariant::Primary);
        m_move->setButtonSize(kit::DashButtonSize::Compact);
        m_move->setAction([self] {
            if (self)
                self->move();
        });
        buttons->addWidget(m_move);
        column->addLayout(buttons);
    }
    return box;
}

// Throws the body away and builds it again from m_day. It takes the borrowed inputs back first,
// because deleting a widget deletes its children, and both inputs are still needed for the next
// panel.
void ScheduleDayEditor::rebuildBody()
{
    const state::Translator t = m_container.read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    const QString sep = t(QStringLiteral("common.listSeparator"));
    // The form's inputs outlive the boxes they stand in.
    for (QWidget *input : {m_timesInput, m_giveToInput}) {
        input->hide();
        input->setParent(this);
    }
    delete m_body;
    // These pointed into the body just deleted. They stay null unless shiftBox() opens a panel
    // again, and refresh() tests for that before using them.
    m_saveTimes = m_move = nullptr;
    m_timesClash = m_moveClash = nullptr;
    m_body = new QWidget(m_bodyHost);
    m_bodyHost->layout()->addWidget(m_body);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // Stays empty until the branches have loaded, and an id it doesn't know gives an empty name.
    // The general "other branch" text goes along to alsoElsewhere() as well.
    QHash<QString, QString> branchNames;
    const auto branches = m_container.read(state::branchesProvider);
    if (branches.value() && *branches.value()) {
        for (const api::Branch &b : **branches.value())
            branchNames.insert(b.id, b.name);
    }
    const QStringList seen = alsoElsewhere(
        m_day, m_weekKey.branchId, [&](const QString &id) { return branchNames.value(id); },
        t(QStringLiteral("sulvaneOps.otherBranch")));
    if (!seen.isEmpty()) {
        auto *box = new DayEditorBox(true, m_body);
        box->setObjectName(QStringLiteral("day-elsewhere"));
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(12, 8, 12, 8);
        row->addWidget(kit::wrappedStyledLabel(
            t(QStringLiteral("sulvaneOps.alsoElsewhere"), textArgs({{"shifts", seen.join(sep)}})),
            design::DashType::small(), c.text, box));
        column->addWidget(box);
    }

    auto *shifts = new QWidget(m_body);
    shifts->setObjectName(QStringLiteral("day-shifts"));
    shifts->setAccessibleName(t(QStringLiteral("sulvane.shiftsThatDay")));
    auto *shiftColumn = new QVBoxLayout(shifts);
    shiftColumn->setContentsMargins(0, 0, 0, 0);
    shiftColumn->setSpacing(8);
    if (m_day.shifts.isEmpty()) {
        auto *off = dayEditorText(t(QStringLiteral("sulvane.off")), design::DashType::body(),
                                  c.textMuted, shifts);
        off->setObjectName(QStringLiteral("day-none"));
        shiftColumn->addWidget(off);
    }
    for (const api::RosterShift &shift : m_day.shifts)
        shiftColumn->addWidget(shiftBox(shift, shifts));
    column->addWidget(shifts);
}

// Brings notes and buttons in line with the draft, the day and the busy state without building
// anything new, so it is cheap enough to run on each keystroke and leaves the focus alone.
void ScheduleDayEditor::refresh()
{
    const state::Translator t = m_container.read(state::tProvider);
    const QString sep = t(QStringLiteral("common.listSeparator"));
    const auto showClash = [](QWidget *note, const QString &text) {
        if (!note)
            return;
        auto *label = note->findChild<QLabel *>(QStringLiteral("day-clash-text"));
        // Has to be worked out before the label is changed. isHidden() is used because isVisible()
        // is also false while the dialog itself is not on screen. Running twice with the same
        // clash gives equal text and a note already shown, so a screen reader is not told again.
        const bool changed = label->text() != text || note->isHidden() != text.isEmpty();
        label->setText(text);
        note->setVisible(!text.isEmpty());
        if (changed && !text.isEmpty()) {
            QAccessibleEvent event(label, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
    };
    const QList<TimedBlock> add = currentAddClashes();
    showClash(m_addClash, add.isEmpty() ? QString()
                                        : t(QStringLiteral("sulvaneOps.clashAdd"),
                                            textArgs({{"with", clashText(add, sep)}})));
    const QList<TimedBlock> times = currentTimesClashes();
    showClash(m_timesClash, times.isEmpty() ? QString()
                                            : t(QStringLiteral("sulvaneOps.clashTimes"),
                                                textArgs({{"with", clashText(times, sep)}})));
    const QList<TimedBlock> moved = currentMoveClashes();
    const std::optional<QString> to = moveTo();
    // Used in the clash sentence alone; it stays empty if the roster doesn't list the picked
    // person.
    QString moveToName;
    if (to && m_roster) {
        for (const api::RosterPerson &other : m_roster->staff) {
            if (other.employeeId == *to)
                moveToName = other.name;
        }
    }
    showClash(m_moveClash,
              moved.isEmpty()
                  ? QString()
                  : t(QStringLiteral("sulvaneOps.clashMove"),
                      textArgs({{"name", moveToName}, {"with", clashText(moved, sep)}})));

    // While a change is out every control that sends waits; opening a panel does not.
    const bool idle = !busy();
    for (auto *button : findChildren<kit::DashButton *>()) {
        // Matched by object name because shiftBox() keeps no pointer to these buttons. A new name
        // there needs the same change here.
        const QString name = button->objectName();
        if (name.startsWith(u"day-remove-") || name == u"day-block-times")
            button->setPressEnabled(idle);
    }
    m_back->setPressEnabled(idle);
    m_dayOff->setPressEnabled(idle);
    // No clash is not enough to enable this: with nothing picked the clash list is empty too, so
    // the pick is tested as well. The move button below tests its person for the same reason.
    m_add->setPressEnabled(idle && picked() && add.isEmpty());
    if (m_saveTimes)
        m_saveTimes->setPressEnabled(idle && timesReady());
    if (m_move)
        m_move->setPressEnabled(idle && to && moved.isEmpty());
    // Comes last, since showing or hiding a note above changes the height the content asks for.
    fitSurface();
}

void ScheduleDayEditor::fitSurface()
{
    // The frame sized its body once; an opened panel or a clash note asks for more room.
    QScrollArea *scroll = nullptr;
    // Climbs from the body to the nearest scroll area around it. If there is none the loop ends at
    // the top with null and the size is left alone.
    for (QWidget *up = m_bodyHost->parentWidget(); up && !scroll; up = up->parentWidget())
        scroll = qobject_cast<QScrollArea *>(up);
    if (!scroll || !scroll->widget())
        return;
    // Content shorter than dialogBody sets the minimum to its own height; anything taller is
    // capped there and scrolls. As this runs on each refresh, the minimum also drops again when a
    // panel closes.
    scroll->setMinimumHeight(
        std::min(scroll->widget()->sizeHint().height(), design::VeltoSize::dialogBody));
}

void ScheduleDayEditor::pickAdd(const QString &workShiftId)
{
    (void)draft().setValue(dayKeys::add, workShiftId);
}

// An id that isn't on the day changes nothing. Both times are filled before follow(), so the panel
// it builds and the clashes it works out start from this shift and not from times left by another.
// Pressing it again on the open shift puts typed times back to the shift's own.
void ScheduleDayEditor::openTimes(const QString &workShiftId)
{
    for (const api::RosterShift &shift : m_day.shifts) {
        if (shift.workShiftId != workShiftId)
            continue;
        m_timesFor = workShiftId;
        // The shift's own times to start from, not the user's typing.
        fill(dayKeys::start, hhmm(shift.startTime));
        fill(dayKeys::end, hhmm(shift.endTime));
        follow();
        return;
    }
}

// The range field reports both ends together, but the draft takes them one by one, so for a moment
// it holds the new start with the old end.
void ScheduleDayEditor::setTimes(const QString &start, const QString &end)
{
    (void)draft().setValue(dayKeys::start, start);
    (void)draft().setValue(dayKeys::end, end);
}

// Clears the person first, so that a choice made for another shift can't carry over to this one.
// The id is not checked here; follow() drops it again if the day has no such shift.
void ScheduleDayEditor::openMove(const QString &workShiftId)
{
    m_moving = workShiftId;
    fill(dayKeys::giveTo, QString());
    follow();
}

void ScheduleDayEditor::pickMoveTo(const QString &employeeId)
{
    (void)draft().setValue(dayKeys::giveTo, employeeId);
}

// The builder copies the date, week key and person, so it doesn't depend on the caller's
// variables. The container is held by reference and must outlive the dialog.
kit::DashOverlayRoute *showDayEditor(QWidget *context, platform::ProviderContainer &container,
                                     const QString &date, const ScheduleRosterKey &weekKey,
                                     const api::RosterPerson &person)
{
    return pages::showFormDialog(
        context,
        [&container, date, weekKey, person](kit::DashOverlayRoute *route) {
            return new ScheduleDayEditor(container, route, weekKey, person, date);
        },
        672);
}

} // namespace velto::team

namespace {

// Where a user opens it, for the walk over the dialogs: a day of the grid, a painted item.
const velto::pages::DeclaredDialog kDayEditorOpens("day-editor", "/staff/schedule",
                                                   "cell:schedule-people-days");

} // namespace
