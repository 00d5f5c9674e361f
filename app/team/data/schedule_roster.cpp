#include "team/data/schedule_roster.h"

#include "team/data/staff_queries.h"
#include "team/data/week.h"

#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include "platform/pool_chunks.h"

#include "api/client/staff.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace velto::team {

namespace {

QCoro::Task<api::RosterView> loadRosterWeek(platform::Ref ref, ScheduleRosterKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/roster"));
    return api->staff().roster(key.branchId, key.from, key.to);
}

// The block's minutes from the midnight that starts its day; the end passes 1440 when the
// block ends the next day, and equal times make a whole day.
std::optional<std::pair<int, int>> daySpan(const TimedBlock &block)
{
    const auto start = toMinutes(block.start);
    const auto end = toMinutes(block.end);
    if (!start || !end)
        return std::nullopt;
    return std::make_pair(*start, *end > *start ? *end : *end + 1440);
}

// Texts sharing their characters, as decoded repeats do: equal without reading them.
inline bool sharesText(const QString &a, const QString &b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

// Equal texts, without reading them when they share their characters (as decoded repeats may).
inline bool sameText(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    return a.constData() == b.constData()
           || std::memcmp(a.constData(), b.constData(), std::size_t(a.size()) * sizeof(QChar)) == 0;
}

// Up to this many texts are looked up by comparing them in turn, cheaper than hashing each.
constexpr int kLinearLookupMost = 16;

// How far from its guessed place locate() compares a text's characters.
constexpr int kLocateReach = 32;

// Dense numbers for texts in the order they are met.
class TextNumbering
{
public:
    void reserve(qsizetype count)
    {
        m_texts.reserve(count);
        m_reserved = count;
    }
    [[nodiscard]] int size() const { return int(m_texts.size()); }
    [[nodiscard]] int find(const QString &text) const
    {
        if (size() > kLinearLookupMost) {
            const auto hash = hashOf(text);
            for (std::size_t at = hash & mask();; at = (at + 1) & mask()) {
                const Slot slot = m_slots[at];
                if (slot.id < 0)
                    return -1;
                if (slot.hash == hash && sameText(textAt(slot.id), text))
                    return canonical(slot.id);
            }
        }
        // A repeat of an earlier text gives that one's number, whichever shares the characters.
        for (int id = 0; id < size(); ++id)
            if (sharesText(textAt(id), text))
                return canonical(id);
        for (int id = 0; id < size(); ++id)
            if (sameText(textAt(id), text))
                return id;
        return -1;
    }
    [[nodiscard]] const QString &text(int id) const { return textAt(id); }
    // The number last given or the one after it when the text is theirs, else -1: reads the texts
    // alone, never the table, so it may run while placeAppended() fills it.
    [[nodiscard]] int beside(const QString &text, int last) const
    {
        const bool hasLast = last >= 0;
        const bool hasNext = last + 1 < size();
        if (hasLast && sharesText(textAt(last), text))
            return last;
        if (hasNext && sharesText(textAt(last + 1), text))
            return last + 1;
        if (hasLast && sameText(textAt(last), text))
            return last;
        if (hasNext && sameText(textAt(last + 1), text))
            return last + 1;
        return -1;
    }
    // The text's number found without the table, or -1: by its characters' place among all the
    // texts, else by its characters among those around `guess`.
    [[nodiscard]] int locate(const QString &text, int guess) const
    {
        for (int id = 0; id < size(); ++id)
            if (sharesText(textAt(id), text))
                return id;
        const int last = std::min(size(), guess + kLocateReach);
        for (int id = std::max(0, guess - kLocateReach); id < last; ++id)
            if (sameText(textAt(id), text))
                return id;
        return -1;
    }
    // The text's number, or -1 when it has none; what number() tries first is tried first.
    [[nodiscard]] int near(const QString &text, int last) const
    {
        const int found = beside(text, last);
        return found >= 0 ? found : find(text);
    }
    // The text's number, made if new. Lists come grouped and in order, so the number last given
    // and the one after it are tried before any lookup, first by their characters' place alone:
    // a list's repeats share them, and comparing characters costs more than the rest of a step.
    int number(const QString &text, int last)
    {
        const int found = near(text, last);
        return found >= 0 ? found : add(text);
    }
    // Numbers the text by its place without looking it up or copying it (it must outlive the
    // numbering): placeAppended() must run before any other call but text(), size(), beside()
    // and locate().
    void appendUnplaced(const QString &text) { m_texts.push_back(&text); }
    // Looks up the texts appended unplaced. Of equal ones the first is found; the others keep
    // their numbers, and canonical() gives the first's for them.
    void placeAppended()
    {
        if (size() <= kLinearLookupMost) {
            for (int id = 1; id < size(); ++id)
                for (int before = 0; before < id; ++before)
                    if (sameText(textAt(before), textAt(id))) {
                        repeatOf(id, before);
                        break;
                    }
            return;
        }
        std::size_t places = 64;
        while (places < 2 * std::size_t(std::max(m_reserved, qsizetype(size()))))
            places *= 2;
        m_slots.assign(places, Slot{});
        for (int id = 0; id < size(); ++id) {
            const auto hash = hashOf(textAt(id));
            std::size_t at = hash & mask();
            for (; m_slots[at].id >= 0; at = (at + 1) & mask()) {
                const Slot slot = m_slots[at];
                if (slot.hash == hash && sameText(textAt(slot.id), textAt(id)))
                    break;
            }
            if (m_slots[at].id >= 0)
                repeatOf(id, m_slots[at].id);
            else
                m_slots[at] = {hash, id};
        }
    }
    // The number find() gives for the text numbered `id`.
    [[nodiscard]] int canonical(int id) const
    {
        return std::size_t(id) < m_firstOf.size() ? m_firstOf[std::size_t(id)] : id;
    }
    int add(const QString &text)
    {
        const int next = size();
        if (next < kLinearLookupMost) {
            const int found = find(text);
            if (found >= 0)
                return found;
            own(text);
            return next;
        }
        if (2 * (std::size_t(next) + 1) > m_slots.size())
            grow(std::max(m_reserved, 2 * (qsizetype(next) + 1)));
        const auto hash = hashOf(text);
        std::size_t at = hash & mask();
        for (; m_slots[at].id >= 0; at = (at + 1) & mask()) {
            const Slot slot = m_slots[at];
            if (slot.hash == hash && sameText(textAt(slot.id), text))
                return slot.id;
        }
        m_slots[at] = {hash, next};
        own(text);
        return next;
    }

private:
    // A text's place in the table: its number, or -1 for a free place; with its hash, so a
    // place of another text is passed over without reading that text's characters.
    struct Slot
    {
        quint32 hash = 0;
        int id = -1;
    };

    [[nodiscard]] const QString &textAt(int id) const { return *m_texts[std::size_t(id)]; }
    static quint32 hashOf(const QString &text) { return quint32(qHash(QStringView(text))); }
    [[nodiscard]] std::size_t mask() const { return m_slots.size() - 1; }
    // Room for `count` texts at most half full; every text numbered so far placed again.
    void grow(qsizetype count)
    {
        std::size_t places = 64;
        while (places < 2 * std::size_t(count))
            places *= 2;
        if (places <= m_slots.size())
            return;
        m_slots.assign(places, Slot{});
        for (int id = 0; id < size(); ++id) {
            const auto hash = hashOf(textAt(id));
            std::size_t at = hash & mask();
            while (m_slots[at].id >= 0)
                at = (at + 1) & mask();
            m_slots[at] = {hash, id};
        }
    }

    void own(const QString &text)
    {
        m_owned.push_back(text);
        m_texts.push_back(&m_owned.back());
    }
    void repeatOf(int id, int first)
    {
        if (m_firstOf.empty()) {
            m_firstOf.resize(std::size_t(size()));
            for (int each = 0; each < size(); ++each)
                m_firstOf[std::size_t(each)] = each;
        }
        m_firstOf[std::size_t(id)] = first;
    }

    // Where the texts are, by number: the team's ids where its answer holds them, untouched (a
    // copy of each would write to every id's characters), the others in m_owned.
    std::vector<const QString *> m_texts;
    std::deque<QString> m_owned;
    qsizetype m_reserved = 0;
    // Per text appended unplaced, the number of the first equal one; empty when all differ.
    std::vector<int> m_firstOf;
    // Used once there are more than kLinearLookupMost texts, holding them all; a power of two
    // long.
    std::vector<Slot> m_slots;
};

// A person's day within a list: its date and where its entries start in the list's order.
struct DayStart
{
    int date = 0;
    int begin = 0;
};

template<class T> struct ListByPersonDay
{
    QList<T> items;
    // The items' places ordered by person, then date, then answer order; empty when the answer
    // already is in that order.
    std::vector<int> order;
    // Per person, its days in `days` as first and past the last.
    std::vector<std::pair<int, int>> personDays;
    // Closed by an entry past the last, so each day ends where the next begins.
    std::vector<DayStart> days;

    [[nodiscard]] RosterRange<T> at(RosterCell cell) const
    {
        if (cell.person < 0 || cell.date < 0 || std::size_t(cell.person) >= personDays.size())
            return {};
        const auto [firstDay, lastDay] = personDays[std::size_t(cell.person)];
        const auto first = days.begin() + firstDay;
        const auto last = days.begin() + lastDay;
        const auto day
            = std::lower_bound(first, last, cell.date,
                               [](const DayStart &held, int date) { return held.date < date; });
        if (day == last || day->date != cell.date)
            return {};
        return {&items, order.empty() ? nullptr : order.data(), day->begin, (day + 1)->begin};
    }
    [[nodiscard]] int placeAt(int at) const { return order.empty() ? at : order[std::size_t(at)]; }
};

// Entries this far ahead are fetched while one is read: a record is hundreds of bytes and its
// date and person span two lines of memory, so a pass over thousands waits on memory without this.
constexpr int kReadAheadEntries = 16;

template<class T> void readAhead(const QList<T> &list, int at)
{
    if (at + kReadAheadEntries >= list.size())
        return;
    const T &ahead = list.constData()[at + kReadAheadEntries];
    __builtin_prefetch(&ahead.date);
    __builtin_prefetch(reinterpret_cast<const char *>(&ahead.employeeId + 1) - 1);
}

// An entry's person and date as numbered. Left unset when made: the chunks that number the
// entries are the first to write their memory, each its own part.
struct EntryKey
{
    int person;
    int date;
};

// Lists longer than this are numbered in chunks of it, shared with free pool threads: the pass
// waits on memory, and threads that wait side by side wait once.
constexpr int kKeysChunk = 8192;
constexpr int kKeysHelpers = 3;

// How many times a chunk looks for where it starts in the team before leaving its people to be
// looked up afterwards.
constexpr int kLocatesPerChunk = 4;

// Numbers the entries from first to past last: the people by the numbering as it stands (-1 for
// one not in it yet), the dates by the chunk's own.
template<class T, class Each>
void numberChunk(const QList<T> &list, int first, int last, const TextNumbering &people,
                 bool peoplePlaced, TextNumbering &dates, EntryKey *keys, Each &each)
{
    int person = -1;
    int date = -1;
    const QString *held = nullptr;
    // Unplaced, a person is found next to the one last found, so the chunk first finds where in
    // the team it starts, guessing from where it starts in the list.
    int found = -1;
    int locates = kLocatesPerChunk;
    for (int at = first; at < last; ++at) {
        readAhead(list, at);
        const T &entry = list[at];
        if (!held || !sharesText(*held, entry.employeeId)) {
            if (peoplePlaced) {
                person = people.near(entry.employeeId, person);
            } else {
                person = people.beside(entry.employeeId, found);
                if (person < 0 && found < 0 && locates-- > 0)
                    person = people.locate(entry.employeeId,
                                           int(qint64(at) * people.size() / list.size()));
                if (person >= 0)
                    found = person;
            }
        }
        held = &entry.employeeId;
        date = dates.number(entry.date, date);
        keys[at] = {person, date};
        each(at, entry);
    }
}

// Every entry's person and date. The chunks' dates and the people the numbering did not hold are
// numbered afterwards in the list's order, so each text gets the number it gets in one pass.
// With people appended unplaced, their placing runs beside the chunks, which meanwhile find a
// person only where the list's order puts it; the others are looked up afterwards.
template<class T, class Each>
std::unique_ptr<EntryKey[]> keysOf(const QList<T> &list, TextNumbering &people, bool placePeople,
                                   TextNumbering &dates, Each &each)
{
    const int count = int(list.size());
    std::unique_ptr<EntryKey[]> keys(new EntryKey[std::size_t(count)]);
    const int chunks = (count + kKeysChunk - 1) / kKeysChunk;
    std::vector<TextNumbering> chunkDates(static_cast<std::size_t>(chunks));
    const auto numberOne = [&](int chunk, bool placed) {
        const int first = chunk * kKeysChunk;
        numberChunk(list, first, std::min(count, first + kKeysChunk), people, placed,
                    chunkDates[std::size_t(chunk)], keys.get(), each);
    };
    if (chunks <= 1) {
        if (placePeople)
            people.placeAppended();
        if (chunks == 1)
            numberOne(0, true);
    } else if (placePeople) {
        // The placing first: it is the longest of the parts.
        platform::runChunksOnPool(chunks + 1, kKeysHelpers, [&](int part) {
            if (part == 0)
                people.placeAppended();
            else
                numberOne(part - 1, false);
        });
    } else {
        platform::runChunksOnPool(chunks, kKeysHelpers, [&](int chunk) { numberOne(chunk, true); });
    }
    std::vector<int> global;
    for (int chunk = 0; chunk < chunks; ++chunk) {
        const TextNumbering &own = chunkDates[std::size_t(chunk)];
        global.resize(std::size_t(own.size()));
        bool same = true;
        for (int id = 0; id < own.size(); ++id) {
            global[std::size_t(id)] = dates.add(own.text(id));
            same = same && global[std::size_t(id)] == id;
        }
        const int first = chunk * kKeysChunk;
        const int last = std::min(count, first + kKeysChunk);
        for (int at = first; at < last; ++at) {
            EntryKey &key = keys[std::size_t(at)];
            if (!same)
                key.date = global[std::size_t(key.date)];
            key.person
                = key.person < 0 ? people.add(list[at].employeeId) : people.canonical(key.person);
        }
    }
    return keys;
}

// The usual answer lists each person's entries together, their dates in the order first met:
// the days are then read off in one pass, and the entries stay where they are. False (with the
// cells to be made again) when the list is in another order.
template<class T>
bool groupedCells(ListByPersonDay<T> &cells, const EntryKey *keys, int count, int persons)
{
    // A day per entry at most: one block, never grown and copied.
    cells.days.reserve(std::size_t(count) + 1);
    cells.personDays.assign(std::size_t(persons), {0, 0});
    int person = -1;
    int date = -1;
    for (int at = 0; at < count; ++at) {
        const EntryKey key = keys[at];
        if (key.person != person) {
            person = key.person;
            auto &span = cells.personDays[std::size_t(person)];
            // Met before, apart from these.
            if (span.second > span.first)
                return false;
            span = {int(cells.days.size()), int(cells.days.size())};
            date = -1;
        }
        if (key.date != date) {
            // A date met again after another, or out of order.
            if (key.date < date)
                return false;
            cells.days.push_back({key.date, at});
            ++cells.personDays[std::size_t(person)].second;
            date = key.date;
        }
    }
    cells.days.push_back({-1, count});
    return true;
}

// Any other order: the places sorted by person by counting, then each person's by date.
template<class T>
void sortCells(ListByPersonDay<T> &cells, const EntryKey *keys, int count, int persons)
{
    const std::size_t people = std::size_t(persons);
    std::vector<int> start(people + 1, 0);
    for (int at = 0; at < count; ++at)
        ++start[std::size_t(keys[at].person) + 1];
    for (std::size_t p = 0; p < people; ++p)
        start[p + 1] += start[p];
    cells.order.resize(std::size_t(count));
    {
        std::vector<int> next(start.begin(), start.end() - 1);
        for (int at = 0; at < count; ++at)
            cells.order[std::size_t(next[std::size_t(keys[at].person)]++)] = at;
    }
    const auto dateOfPlace = [keys](int place) { return keys[place].date; };
    cells.personDays.assign(people, {0, 0});
    for (std::size_t p = 0; p < people; ++p) {
        const auto first = cells.order.begin() + start[p];
        const auto last = cells.order.begin() + start[p + 1];
        std::stable_sort(first, last,
                         [&](int a, int b) { return dateOfPlace(a) < dateOfPlace(b); });
        cells.personDays[p].first = int(cells.days.size());
        for (int at = start[p]; at < start[p + 1]; ++at) {
            const int day = dateOfPlace(cells.order[std::size_t(at)]);
            if (at == start[p] || day != cells.days.back().date)
                cells.days.push_back({day, at});
        }
        cells.personDays[p].second = int(cells.days.size());
    }
    cells.days.push_back({-1, count});
}

// Indexes a list by person and date. `each` sees every entry with its place, once, perhaps on
// another thread than the caller's (each place on one).
template<class T, class Each>
ListByPersonDay<T> cellsOf(const QList<T> &list, TextNumbering &people, bool placePeople,
                           TextNumbering &dates, Each &&each)
{
    const int count = int(list.size());
    const std::unique_ptr<EntryKey[]> keys = keysOf(list, people, placePeople, dates, each);
    ListByPersonDay<T> cells;
    cells.items = list;
    if (groupedCells(cells, keys.get(), count, people.size()))
        return cells;
    cells = ListByPersonDay<T>();
    cells.items = list;
    sortCells(cells, keys.get(), count, people.size());
    return cells;
}

const auto kIgnoreEntry = [](int, const auto &) {};

// What an index holds, shared by its copies.
struct IndexedLists
{
    // The team, whose ids the people's numbering reads in place; its people are numbered by their
    // places in it, the first numbers.
    QList<api::RosterPerson> staff;
    TextNumbering people;
    TextNumbering dates;
    ListByPersonDay<api::RosterShift> shifts;
    ListByPersonDay<api::ElsewhereShift> elsewhere;
    ListByPersonDay<api::DateSet> dateSets;
    ListByPersonDay<api::LabourWarning> warnings;
};

const IndexedLists *listsOf(const std::shared_ptr<const void> &held)
{
    return static_cast<const IndexedLists *>(held.get());
}

} // namespace

RosterIndex::RosterIndex(const api::RosterView *roster, const QString &branchId)
{
    if (!roster)
        return;
    for (const api::WorkShiftBrief &shift : roster->workShifts) {
        if (!shift.branchId || *shift.branchId == branchId)
            workShifts.append(shift);
    }
    auto data = std::make_shared<IndexedLists>();
    // The staff first, each numbered by its place in the team; their lookup is made beside the
    // shifts' numbering, which finds most of them by that place alone.
    data->staff = roster->staff;
    const QList<api::RosterPerson> &staff = std::as_const(data->staff);
    data->people.reserve(staff.size());
    for (const api::RosterPerson &person : staff)
        data->people.appendUnplaced(person.employeeId);
    std::vector<char> changed(std::size_t(roster->shifts.size()), 0);
    data->shifts = cellsOf(roster->shifts, data->people, true, data->dates,
                           [&changed](int at, const api::RosterShift &shift) {
                               changed[std::size_t(at)] = shift.changed ? 1 : 0;
                           });
    const ListByPersonDay<api::RosterShift> &shifts = data->shifts;
    for (std::size_t day = 0; day + 1 < shifts.days.size(); ++day) {
        for (int at = shifts.days[day].begin; at < shifts.days[day + 1].begin; ++at) {
            if (changed[std::size_t(shifts.placeAt(at))]) {
                ++changedDays;
                break;
            }
        }
    }
    if (roster->elsewhere)
        data->elsewhere
            = cellsOf(*roster->elsewhere, data->people, false, data->dates, kIgnoreEntry);
    if (roster->dateSets)
        data->dateSets = cellsOf(*roster->dateSets, data->people, false, data->dates, kIgnoreEntry);
    data->warnings = cellsOf(roster->warnings, data->people, false, data->dates, kIgnoreEntry);
    m_lists = std::move(data);
}

int RosterIndex::personOf(const QString &employeeId) const
{
    return m_lists ? listsOf(m_lists)->people.find(employeeId) : -1;
}

int RosterIndex::personAt(int place, const QString &employeeId) const
{
    if (!m_lists)
        return -1;
    const IndexedLists &lists = *listsOf(m_lists);
    if (place >= 0 && place < lists.staff.size() && sameText(lists.people.text(place), employeeId))
        return lists.people.canonical(place);
    return lists.people.find(employeeId);
}

int RosterIndex::dateOf(const QString &date) const
{
    return m_lists ? listsOf(m_lists)->dates.find(date) : -1;
}

RosterRange<api::RosterShift> RosterIndex::shiftsAt(RosterCell cell) const
{
    return m_lists ? listsOf(m_lists)->shifts.at(cell) : RosterRange<api::RosterShift>();
}

RosterRange<api::ElsewhereShift> RosterIndex::elsewhereAt(RosterCell cell) const
{
    return m_lists ? listsOf(m_lists)->elsewhere.at(cell) : RosterRange<api::ElsewhereShift>();
}

RosterRange<api::LabourWarning> RosterIndex::warningsAt(RosterCell cell) const
{
    return m_lists ? listsOf(m_lists)->warnings.at(cell) : RosterRange<api::LabourWarning>();
}

std::optional<bool> RosterIndex::dateSetAt(RosterCell cell) const
{
    if (!m_lists)
        return std::nullopt;
    const RosterRange<api::DateSet> sets = listsOf(m_lists)->dateSets.at(cell);
    if (sets.isEmpty())
        return std::nullopt;
    return sets.back().dayOff;
}

std::optional<int> toMinutes(const QString &time)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^(\d{1,2}):(\d{2}))"));
    const auto match = pattern.match(time);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt() * 60 + match.captured(2).toInt();
}

QString hhmm(const QString &time)
{
    return time.size() >= 5 ? time.left(5) : time;
}

TimedBlock timedOf(const QString &name, const QString &start, const QString &end)
{
    return TimedBlock{name, hhmm(start), hhmm(end)};
}

QList<std::pair<qsizetype, qsizetype>> overlapsOf(const QList<TimedBlock> &blocks)
{
    QList<std::pair<qsizetype, qsizetype>> pairs;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const auto first = daySpan(blocks[i]);
        if (!first)
            continue;
        for (qsizetype j = i + 1; j < blocks.size(); ++j) {
            const auto second = daySpan(blocks[j]);
            if (second && first->first < second->second && second->first < first->second)
                pairs.append({i, j});
        }
    }
    return pairs;
}

QList<TimedBlock> clashesWith(const QList<TimedBlock> &others, const TimedBlock &block)
{
    QList<TimedBlock> all{block};
    all.append(others);
    QList<TimedBlock> clashes;
    for (const auto &[first, second] : overlapsOf(all)) {
        if (first == 0)
            clashes.append(all[second]);
    }
    return clashes;
}

QList<api::WorkShiftBrief> blocksOn(const QList<api::WorkShiftBrief> &workShifts, int weekday)
{
    QList<api::WorkShiftBrief> valid;
    for (const api::WorkShiftBrief &shift : workShifts) {
        if (shift.validDays.contains(weekday))
            valid.append(shift);
    }
    return valid;
}

std::pair<QString, QString> blockTimesOn(const api::WorkShiftBrief &shift, int weekday)
{
    for (const api::DayTime &times : shift.dayTimes) {
        if (times.dayOfWeek == weekday)
            return {hhmm(times.startTime), hhmm(times.endTime)};
    }
    return {hhmm(shift.startTime), hhmm(shift.endTime)};
}

ScheduleRosterKey weekKey(const QString &branchId, const QString &weekStart)
{
    return ScheduleRosterKey{branchId, weekStart, addDays(weekStart, 6)};
}

const platform::Family<platform::FutureProvider<api::RosterView>, ScheduleRosterKey>
    scheduleRosterProvider{"scheduleRosterProvider", loadRosterWeek, platform::kAutoDispose};

} // namespace velto::team

std::size_t std::hash<velto::team::ScheduleRosterKey>::operator()(
    const velto::team::ScheduleRosterKey &key) const noexcept
{
    return velto::state::hashKey(key.branchId, key.from, key.to);
}
