/*
 * Holds a roster week as rows of varying height and makes their texts on demand, so opening a
 * large team measures about a screenful of rows. The constructor copies the roster and index,
 * measures the first rows and lets their mean stand in for the others. rowHeight() replaces that
 * estimate when a row is first asked for, shifts the rows below and queues a call to the
 * followers. eachDayLine() decides a day's lines both for measuring and for the texts lines()
 * keeps, so heights and contents agree. The caches are written from const methods, so reading a
 * row can move later ones.
 */
#include "team/schedule_week.h"

#include "team/data/team_format.h"
#include "team/data/week.h"

#include "kit/display.h"
#include "kit/foundation/press.h"
#include "state/format/dash_format.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace velto::team {

namespace {

// Lines made for more rows than this are dropped and made again as rows come back into view.
constexpr std::size_t kKeptLineRows = 600;
// Past the screen's height, rows laid out at open: the surfaces make parts that far out of view.
constexpr int kOpenLayoutSlack = 400;
// No measured row is lower than this, which is what lets a height of 0 in m_heights mean "not
// measured yet".
constexpr int kLeastRowHeight = 56;

const ScheduleLineStyle &timesLineStyle()
{
    // Looked up once and kept. The lambda names its reference return type because a deduced one
    // would copy the style, and the lines store pointers to it.
    static const ScheduleLineStyle &style = []() -> const ScheduleLineStyle & {
        design::VeltoTextStyle mono = design::DashType::mono();
        mono.size = 11;
        return ScheduleLineStyle::of(mono);
    }();
    return style;
}

QString atBranchText(const state::Translator &t, const QString &branch)
{
    return t(QStringLiteral("sulvaneOps.atBranch"), textArgs({{"branch", branch}}));
}

QString shiftTimesText(const QString &start, const QString &end)
{
    return state::ltr(hhmm(start) + QChar(0x2013) + hhmm(end));
}

// The styles of a day's lines, looked up once for the grid rather than once a day.
struct DayLineStyles
{
    const ScheduleLineStyle *small = &ScheduleLineStyle::of(design::DashType::small());
    const ScheduleLineStyle *medium = &ScheduleLineStyle::of(design::DashType::smallMedium());
    const ScheduleLineStyle *times = &timesLineStyle();
};

// A person's day line by line: off or a day off, each shift with its marks and times, the shifts
// at other branches. `add` gets each line's style, mark, colour and alignment, and its text as a
// call, so measuring a day makes no text.
template<class Add>
void eachDayLine(const ScheduleGridSpec &spec, const DayLineStyles &styles, RosterCell cell,
                 const design::VeltoColors &c, Add &&add)
{
    // The text calls capture the current shift by reference, so `add` must call them before it
    // returns and must not keep them.
    const state::Translator &t = spec.translator;
    const RosterIndex &index = *spec.index;
    const ScheduleLineStyle &small = *styles.small;
    const ScheduleLineStyle &medium = *styles.medium;
    using Mark = ScheduleLine::Mark;
    const Qt::Alignment center = Qt::AlignCenter;
    const Qt::Alignment times = Qt::AlignLeading | Qt::AlignVCenter;
    const auto other = [&t] { return t(QStringLiteral("sulvaneOps.otherBranch")); };
    const RosterRange<api::RosterShift> shifts = index.shiftsAt(cell);
    const RosterRange<api::ElsewhereShift> elsewhere = index.elsewhereAt(cell);
    const bool noShifts = shifts.isEmpty();
    const bool noElsewhere = elsewhere.isEmpty();
    // A set day off is named even when there are shifts elsewhere; plain "off" appears only when
    // there are none. With shifts elsewhere and no set day off, this part adds no line. An unknown
    // dateSetAt counts as not set.
    if (noShifts) {
        if (index.dateSetAt(cell).value_or(false))
            add(
                medium, Mark::None, [&] { return t(QStringLiteral("sulvane.dayOffSet")); }, c.text,
                center);
        else if (noElsewhere)
            add(
                small, Mark::None, [&] { return t(QStringLiteral("sulvane.off")); }, c.textMuted,
                center);
    } else {
        // A plain shift at the shown branch gives two lines, its name and its times. One on leave,
        // at another branch and with edited times gives five.
        for (const api::RosterShift &shift : shifts) {
            add(
                shift.onLeave ? small : medium, shift.changed ? Mark::Changed : Mark::None,
                [&] { return shift.shiftName; }, shift.onLeave ? c.textMuted : c.text, center);
            if (shift.onLeave)
                add(
                    small, Mark::None, [&] { return t(QStringLiteral("sulvaneOps.onLeave")); },
                    c.textMuted, center);
            if (shift.branchId != spec.branchId)
                add(
                    small, Mark::None,
                    [&] {
                        return atBranchText(t, spec.branchNames.contains(shift.branchId)
                                                   ? spec.branchNames.value(shift.branchId)
                                                   : other());
                    },
                    c.textMuted, center);
            add(
                timesLineStyle(), shift.crossesMidnight ? Mark::NextDay : Mark::None,
                [&] { return shiftTimesText(shift.startTime, shift.endTime); }, c.textMuted, times);
            if (shift.timesEdited)
                add(
                    small, Mark::None, [&] { return t(QStringLiteral("sulvane.edited")); },
                    c.accent, center);
        }
    }
    if (!noElsewhere) {
        // Three lines for each shift. The branch is named by the shift's own branchName, then by
        // the spec's names, then by the general words for another branch.
        for (const api::ElsewhereShift &shift : elsewhere) {
            add(
                small, Mark::None, [&] { return shift.shiftName; }, c.textMuted, center);
            add(
                small, Mark::None,
                [&] {
                    if (!shift.branchName.isEmpty())
                        return atBranchText(t, shift.branchName);
                    return atBranchText(t, spec.branchNames.contains(shift.branchId)
                                               ? spec.branchNames.value(shift.branchId)
                                               : other());
                },
                c.textMuted, center);
            add(
                timesLineStyle(), shift.crossesMidnight ? Mark::NextDay : Mark::None,
                [&] { return shiftTimesText(shift.startTime, shift.endTime); }, c.textMuted, times);
        }
    }
}

int dayLinesHeight(const ScheduleGridSpec &spec, const DayLineStyles &styles, RosterCell cell)
{
    // Colours do not affect height, so a default set fills the parameter and the callback ignores
    // it along with the text.
    static const design::VeltoColors none;
    int total = 0;
    int count = 0;
    eachDayLine(spec, styles, cell, none,
                [&](const ScheduleLineStyle &style, ScheduleLine::Mark mark, auto &&,
                    const QColor &, Qt::Alignment) {
                    total += scheduleLineHeight(style, mark);
                    ++count;
                });
    // Gaps lie only between lines: three lines have two gaps, and an empty day gives 0 rather than
    // a negative height.
    return total + kScheduleLineGap * std::max(0, count - 1);
}

// Whether a person's preferences have anything to say under the name.
bool saysPreferences(const api::RosterPerson &person)
{
    // Must be true exactly when preferencesText() has parts to show, since measure() reserves the
    // height from this answer without making the text. A time other than morning or evening, with
    // no barred days, counts only if a manager set it.
    const bool prefs = person.prefTime.has_value() || !person.cantWorkDays.isEmpty();
    return person.prefTime == QStringLiteral("morning")
           || person.prefTime == QStringLiteral("evening") || !person.cantWorkDays.isEmpty()
           || (prefs && person.prefsSetBy == QStringLiteral("manager"));
}

QString preferencesText(const state::Translator &t, const api::RosterPerson &person)
{
    // Without a time or barred days nothing is said, not even that a manager set them.
    if (!person.prefTime.has_value() && person.cantWorkDays.isEmpty())
        return {};
    QStringList parts;
    if (person.prefTime == QStringLiteral("morning"))
        parts.append(t(QStringLiteral("sulvane.prefers_morning")));
    else if (person.prefTime == QStringLiteral("evening"))
        parts.append(t(QStringLiteral("sulvane.prefers_evening")));
    if (!person.cantWorkDays.isEmpty()) {
        QStringList dayNames;
        // The range check guards the lookup in kWeekdayTextKeys; a number outside 0 to 6 adds an
        // empty name.
        for (const qint64 day : person.cantWorkDays)
            dayNames.append(day >= 0 && day <= 6 ? t(QString::fromLatin1(kWeekdayTextKeys[day]))
                                                 : QString());
        parts.append(t(QStringLiteral("sulvane.cantWork"),
                       textArgs({{"days", dayNames.join(QStringLiteral(", "))}})));
    }
    if (person.prefsSetBy == QStringLiteral("manager"))
        parts.append(t(QStringLiteral("sulvane.setByManager")));
    return parts.join(QStringLiteral(" · "));
}

} // namespace

ScheduleWeekModel::ScheduleWeekModel(const ScheduleGridSpec &spec)
    : m_spec(spec)
    , m_roster(spec.roster ? *spec.roster : api::RosterView{})
    , m_index(*spec.index)
{
    // The page's roster and index are its own; the rows are painted long after they are gone.
    m_spec.roster = &m_roster;
    // Both pointers now aim at this object's own members, so a member-by-member copy of the model
    // would still point into the first one.
    m_spec.index = &m_index;
    for (const QString &day : std::as_const(m_spec).days) {
        m_dayLabels.append(m_spec.dateLabel ? m_spec.dateLabel(day) : day);
        m_dates.push_back(m_index.dateOf(day));
    }
    {
        // One dense pill with an icon is measured and its height used for each warning, so the
        // pills shown must be set up the same way and stay on one line.
        kit::DashStatusPill sample(QStringLiteral("x"), design::DashTone::Warning);
        sample.setIcon(QStringLiteral("triangle-alert"));
        sample.setDense(true);
        m_warningHeight = sample.sizeHint().height();
    }
    // A name's height depends only on whether something is said under it.
    m_nameAlone = ScheduleNameText{}.naturalHeight();
    m_nameWithPreferences = ScheduleNameText{{}, QStringLiteral(" ")}.naturalHeight();
    const int people = int(m_roster.staff.size());
    m_heights.assign(std::size_t(people), 0);
    m_offsets.assign(std::size_t(people) + 1, 0);
    // The rows a screen can show at open are laid out now, and their mean is the usual height the
    // rows not yet laid out count as.
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no screen 1080 is assumed, giving a reach of 1480: rows of 74 would stop after 20.
    const int reach = (screen ? screen->availableGeometry().height() : 1080) + kOpenLayoutSlack;
    int laidOut = 0;
    int total = 0;
    while (laidOut < people && total < reach) {
        m_heights[std::size_t(laidOut)] = measure(laidOut);
        total += m_heights[std::size_t(laidOut)];
        ++laidOut;
    }
    // Adding half the divisor rounds to the nearest pixel: 3 rows totalling 200 give (200 + 1) / 3
    // = 67.
    m_usual = laidOut > 0 ? (total + laidOut / 2) / laidOut : kLeastRowHeight;
    // m_offsets is a Fenwick tree, counted from 1, of each row's difference from m_usual. It can
    // be filled only once the mean is known. With 5 people, row 0 goes into entries 1, 2 and 4.
    for (int row = 0; row < laidOut; ++row)
        for (int i = row + 1; i <= people; i += i & -i)
            m_offsets[std::size_t(i)] += m_heights[std::size_t(row)] - m_usual;
    m_laidOut = laidOut;
    // Measured rows count in full and the others at the usual height: 20 of 40 rows totalling 1300
    // give 1300 + 20 * 65 = 2600.
    m_height = total + (people - laidOut) * m_usual;
}

int ScheduleWeekModel::measure(int row) const
{
    const DayLineStyles styles;
    // Read through the shared answer: a write access would copy the whole team first.
    const api::RosterPerson &person = std::as_const(m_roster).staff[row];
    const bool prefs = person.prefTime.has_value() || !person.cantWorkDays.isEmpty();
    // The floor is higher for a person with preferences on record, even when saysPreferences()
    // finds nothing to show for them.
    int height = std::max(prefs ? 74 : kLeastRowHeight,
                          saysPreferences(person) ? m_nameWithPreferences : m_nameAlone);
    const int who = m_index.personAt(row, person.employeeId);
    for (const int date : m_dates) {
        const RosterCell cell{who, date};
        const int lines = dayLinesHeight(m_spec, styles, cell);
        const int warnings = int(m_index.warningsAt(cell).size());
        const int parts = warnings * m_warningHeight + kScheduleLineGap * std::max(0, warnings - 1);
        // The tallest day decides the row. The extra gap between lines and warnings is added only
        // when the day has both, and the margin counts above and below.
        height = std::max(height, lines + (lines > 0 && parts > 0 ? kScheduleLineGap : 0) + parts
                                      + 2 * kScheduleCellMargin);
    }
    return height;
}

int ScheduleWeekModel::offsetAbove(int row) const
{
    // Sums the differences of the rows before this one by dropping the lowest set bit each time:
    // for row 3 it reads entries 3 and 2, which cover rows 0 to 2. Row 0 gives 0.
    int sum = 0;
    for (int i = row; i > 0; i -= i & -i)
        sum += m_offsets[std::size_t(i)];
    return sum;
}

int ScheduleWeekModel::rowTop(int row) const
{
    // With a usual height of 60 and row 0 measured at 74, row 2 starts at 120 + 14 = 134.
    // Unmeasured rows add no difference.
    return row * m_usual + offsetAbove(row);
}

int ScheduleWeekModel::rowHeight(int row) const
{
    // The first request measures the row and stores the result through this reference, so later
    // calls return at once.
    int &height = m_heights[std::size_t(row)];
    if (height > 0)
        return height;
    height = measure(row);
    ++m_laidOut;
    const int change = height - m_usual;
    if (change != 0) {
        // Only rows below move. The tree and the total change together, before followers are told,
        // so rowTop() and height() stay in step.
        for (int i = row + 1; i <= rows(); i += i & -i)
            m_offsets[std::size_t(i)] += change;
        m_height += change;
        heightsChanged();
    }
    return height;
}

void ScheduleWeekModel::layOut(int top, int bottom) const
{
    // rowTop() is asked again on each pass because measuring a row moves the next one. If top lies
    // past the end, rowAt() gives -1 and nothing is measured.
    for (int row = rowAt(std::max(top, 0)); row >= 0 && row < rows() && rowTop(row) <= bottom;
         ++row)
        (void)rowHeight(row);
}

void ScheduleWeekModel::onHeightsChanged(QObject *context, std::function<void()> changed) const
{
    m_followers.push_back({context, std::move(changed)});
}

void ScheduleWeekModel::heightsChanged() const
{
    // Many rows measured in one go lead to a single queued round; further changes return here
    // until a follower has run.
    if (std::exchange(m_changeDue, true))
        return;
    // Queued, so followers do not run in the middle of the measuring that caused the change. The
    // index is captured, not a reference, because adding a follower may move the vector's
    // contents. The flag is cleared before the follower is called, so a change it causes starts a
    // new round.
    for (std::size_t at = 0; at < m_followers.size(); ++at)
        if (QObject *context = m_followers[at].first)
            QMetaObject::invokeMethod(
                context,
                [this, at] {
                    m_changeDue = false;
                    m_followers[at].second();
                },
                Qt::QueuedConnection);
}

int ScheduleWeekModel::rowAt(int y) const
{
    if (y < 0 || y >= height())
        return -1;
    // The last row starting at or above y.
    int low = 0;
    int high = rows() - 1;
    while (low < high) {
        // Rounded up so the search ends: with low 3 and high 4, rounding down would pick 3 again
        // and never advance. The search relies on tops rising with the row, which positive heights
        // ensure.
        const int middle = low + (high - low + 1) / 2;
        if (rowTop(middle) <= y)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

std::optional<std::pair<int, int>> ScheduleWeekModel::rowsIn(int top, int bottom) const
{
    // Both ends are inclusive and are cut to the content. With ten rows of 56, a range of -20 to
    // 100 becomes 0 to 100 and gives rows 0 and 1.
    top = std::max(top, 0);
    bottom = std::min(bottom, height() - 1);
    if (rows() == 0 || top > bottom)
        return std::nullopt;
    return std::pair{rowAt(top), rowAt(bottom)};
}

const api::RosterPerson &ScheduleWeekModel::person(int row) const
{
    return m_roster.staff[row];
}

int ScheduleWeekModel::rowOf(const QString &employeeId) const
{
    // Made when first asked: opening the week does not need it.
    if (m_rowOf.isEmpty())
        for (int row = 0; row < rows(); ++row)
            m_rowOf.insert(m_roster.staff[row].employeeId, row);
    // An unknown id gives -1. If an id occurs twice, the later row wins, because insert replaces
    // the earlier entry.
    return m_rowOf.value(employeeId, -1);
}

RosterCell ScheduleWeekModel::cell(int row, int day) const
{
    // `day` is a position in the spec's days, not a weekday number, and must be within them:
    // m_dates is not range-checked here.
    return {m_index.personAt(row, person(row).employeeId), m_dates[std::size_t(day)]};
}

void ScheduleWeekModel::setColors(const design::VeltoColors &colors) const
{
    // Kept lines carry their colours, so a new set drops them all. Call this before lines(); names
    // hold no colours and stay.
    if (colors == m_colors)
        return;
    m_colors = colors;
    m_lines.clear();
}

const std::array<ScheduleLines, kScheduleDays> &ScheduleWeekModel::lines(int row) const
{
    const auto kept = m_lines.find(row);
    if (kept != m_lines.end())
        return kept->second;
    // The whole cache is emptied at the limit, so a reference from an earlier call must not be
    // held across a call for another row.
    if (m_lines.size() >= kKeptLineRows)
        m_lines.clear();
    std::array<ScheduleLines, kScheduleDays> made;
    const state::Translator &t = m_spec.translator;
    const QString changed = t(QStringLiteral("sulvane.changedAfterPublish"));
    const QString nextDay = t(QStringLiteral("staff.endsNextDay"));
    const DayLineStyles styles;
    // Days beyond the array's size are not made, and places with no day in the spec keep empty
    // lines.
    for (int day = 0; day < int(m_spec.days.size()) && day < kScheduleDays; ++day) {
        ScheduleLines &lines = made[std::size_t(day)];
        lines.setMarkTexts(changed, nextDay);
        eachDayLine(m_spec, styles, cell(row, day), m_colors,
                    [&](const ScheduleLineStyle &style, ScheduleLine::Mark mark, auto &&text,
                        const QColor &color, Qt::Alignment alignment) {
                        lines.add({text(), &style, color, alignment, mark});
                    });
    }
    return m_lines.emplace(row, std::move(made)).first->second;
}

const ScheduleNameText &ScheduleWeekModel::name(int row) const
{
    const auto kept = m_names.find(row);
    if (kept != m_names.end())
        return kept->second;
    // As with lines(), emptying the cache ends the life of references handed out before.
    if (m_names.size() >= kKeptLineRows)
        m_names.clear();
    const api::RosterPerson &who = person(row);
    return m_names.emplace(row, ScheduleNameText{who.name, preferencesText(m_spec.translator, who)})
        .first->second;
}

RosterRange<api::LabourWarning> ScheduleWeekModel::warnings(int row, int day) const
{
    return m_index.warningsAt(cell(row, day));
}

int ScheduleWeekModel::partsHeight(int row, int day) const
{
    const int count = int(warnings(row, day).size());
    // Must remain the same sum as in measure(), or the warnings would not fit the height reserved
    // for them.
    return count * m_warningHeight + kScheduleLineGap * std::max(0, count - 1);
}

QString ScheduleWeekModel::dayName(int row, int day) const
{
    // Editors get a name for the action, with person and date; readers get the day's own lines,
    // which are made here if not kept.
    if (m_spec.canEdit)
        return m_spec.translator(
            QStringLiteral("sulvane.editDay"),
            textArgs({{"name", person(row).name}, {"date", m_dayLabels.value(day)}}));
    return lines(row)[std::size_t(day)].spoken();
}

void watchScheduleScrolls(QWidget *surface, const std::function<void()> &follow)
{
    // Walks the ancestors once, starting above the surface, so nested scroll areas are all
    // followed but one gained by later reparenting is not.
    for (QWidget *at = surface->parentWidget(); at; at = at->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(at);
        if (!area)
            continue;
        // The surface is the connection's context, so Qt drops the connection when it is
        // destroyed. Each connection holds its own copy of `follow`.
        for (QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
            QObject::connect(bar, &QScrollBar::valueChanged, surface, [follow] { follow(); });
    }
}

} // namespace velto::team
