/*
 * Works out slot starts from a branch's settings, and reads floor tables and bookings afresh on
 * each call to judge which tables are free. pick drops the occupied and the claimed tables and
 * hands the rest to mockBestFit, while clash tests a given list of tables against the same claims.
 * Both can leave out one booking by id, so that a booking being changed does not block itself.
 * Days are counted from the epoch and instants in milliseconds. Nothing here writes or reserves,
 * so an answer holds only until a booking or a table changes.
 */
#include "mock/selling/bookings_rules.h"

#include "mock/selling/seed.h"
#include "mock/selling/support.h"

#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <map>

namespace velto::mock::selling {

namespace json = boost::json;

namespace {

// The days since the epoch of a year, month and day, months and days past their end rolled over.
qint64 rolledDays(qint64 year, qint64 month, qint64 day)
{
    // Months are counted from year 0, so a month past 12 or below 1 carries into the year: month
    // 13 of 2024 becomes month 1 of 2025.
    const qint64 monthIndex = year * 12 + (month - 1);
    // Integer division rounds toward zero, so a negative index is lowered by 11 first to round
    // down: -1 gives year -1, month 12.
    const qint64 y = monthIndex >= 0 ? monthIndex / 12 : (monthIndex - 11) / 12;
    const int m = static_cast<int>(monthIndex - y * 12) + 1;
    // The day is added to the first of the month as a plain count, which does the rolling:
    // 2024-02-30 is February 1 plus 29 days, March 1.
    return daysFromCivil(y, m, 1) + day - 1;
}

} // namespace

qint64 msOf(const api::ApiDateTime &time)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// Absent text is matched as an empty one and fails. "9:05" is accepted and "9:5" is not. "24:00"
// fails as well, so a close at midnight has to be stored as "00:00", which mockSlotStarts places
// on the next day.
std::optional<std::pair<int, int>> bookingHhmm(const std::optional<QString> &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*([0-9]{1,2}):([0-9]{2})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text.value_or(QString()));
    if (!match.hasMatch())
        return std::nullopt;
    const int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    if (hour >= 24 || minute >= 60)
        return std::nullopt;
    return std::pair{hour, minute};
}

// An empty result stands for a blackout day, an unreadable day, a weekday without hours or hours
// that cannot be read. The enabled flag is not looked at, so slots also come out for a branch with
// bookings off.
std::vector<qint64> mockSlotStarts(const api::BookingSettings &settings, const QString &day)
{
    // The text is compared as given, before it is parsed, so the caller has to spell the day the
    // way the settings do.
    if (settings.blackoutDates.contains(day))
        return {};
    const QStringList parts = day.split(QLatin1Char('-'));
    if (parts.size() != 3)
        return {};
    bool okY = false, okM = false, okD = false;
    const qint64 year = parts[0].toLongLong(&okY);
    const qint64 month = parts[1].toLongLong(&okM);
    const qint64 dayOfMonth = parts[2].toLongLong(&okD);
    if (!okY || !okM || !okD)
        return {};
    const qint64 days = rolledDays(year, month, dayOfMonth);
    // ISO weekdays run from Monday 1 to Sunday 7; the remainder turns 7 into 0 and leaves the
    // others as they are.
    const qint64 dow = isoWeekdayOfDays(days) % 7; // Sunday 0
    // The first entry for the weekday decides; a second one for the same day is not read.
    const auto entry = std::find_if(settings.hours.begin(), settings.hours.end(),
                                    [&](const api::HoursEntry &hours) { return hours.dow == dow; });
    if (entry == settings.hours.end())
        return {};
    const auto open = bookingHhmm(entry->open);
    const auto close = bookingHhmm(entry->close);
    if (!open || !close)
        return {};
    const CivilDate date = civilFromDays(days);
    const qint64 first
        = MockClock::fromCairoMs(date.year, date.month, date.day, open->first, open->second);
    // A close at or before the open belongs to the next day: 18:00 to 02:00 compares 1080 with 120
    // minutes. Equal times therefore mean a full day, not an empty one.
    const bool nextDay = close->first * 60 + close->second <= open->first * 60 + open->second;
    const CivilDate closeDate = nextDay ? civilFromDays(days + 1) : date;
    const qint64 closing = MockClock::fromCairoMs(closeDate.year, closeDate.month, closeDate.day,
                                                  close->first, close->second);
    // A booking of the default length has to end by closing time. With a 23:00 close and 90
    // minutes the last start is 21:30, and with a 12:00 open and 30-minute steps that makes 20
    // starts.
    const qint64 lastStart = closing - settings.defaultDurationMinutes * kMillisPerMinute;
    const qint64 step = settings.slotMinutes * kMillisPerMinute;
    std::vector<qint64> starts;
    // A step of zero or less would keep the loop below from ever reaching its end.
    if (step <= 0)
        return starts;
    for (qint64 start = first; start <= lastStart; start += step)
        starts.push_back(start);
    return starts;
}

// A single table that is big enough beats a pair in every case, even from another section: a party
// of 4 asking for section A gets a 6-seat table in B before two 2-seat tables in A.
std::optional<QStringList> mockBestFit(const std::vector<BookTable> &tables, qint64 partySize,
                                       const std::optional<QString> &sectionId)
{
    // Without a requested section no table misses; with one, a table that has no section does.
    auto misses = [&](const BookTable &table) { return sectionId && table.section != sectionId; };
    std::vector<const BookTable *> singles;
    for (const BookTable &table : tables) {
        if (table.seats >= partySize)
            singles.push_back(&table);
    }
    if (!singles.empty()) {
        // The requested section comes first, then the fewest seats, then the label. Labels compare
        // as text, so "T10" sorts before "T2".
        std::stable_sort(singles.begin(), singles.end(),
                         [&](const BookTable *a, const BookTable *b) {
                             if (misses(*a) != misses(*b))
                                 return !misses(*a);
                             if (a->seats != b->seats)
                                 return a->seats < b->seats;
                             return a->label < b->label;
                         });
        return QStringList{singles.front()->id};
    }
    const BookTable *bestFirst = nullptr;
    const BookTable *bestSecond = nullptr;
    bool bestMisses = false;
    qint64 bestSpare = 0;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        // Starting after i visits each pair once and never pairs a table with itself.
        for (std::size_t j = i + 1; j < tables.size(); ++j) {
            const BookTable &first = tables[i];
            const BookTable &second = tables[j];
            // Two tables that both lack a section compare equal here and may be joined.
            if (first.section != second.section || first.seats + second.seats < partySize)
                continue;
            const bool pairMisses = misses(first);
            const qint64 spare = first.seats + second.seats - partySize;
            // A pair in the requested section replaces one outside it whatever the spare seats;
            // otherwise fewer spare seats win. For a party of 7, 4+4 leaves 1 spare and beats 6+4
            // with 3. On a tie the pair found first stays.
            const bool better = !bestFirst || (!pairMisses && bestMisses)
                                || (pairMisses == bestMisses && spare < bestSpare);
            if (better) {
                bestFirst = &first;
                bestSecond = &second;
                bestMisses = pairMisses;
                bestSpare = spare;
            }
        }
    }
    if (!bestFirst)
        return std::nullopt;
    return QStringList{bestFirst->id, bestSecond->id};
}

// Stands in for a branch that has no stored settings: bookings are off, yet hours are filled in
// for all seven weekdays.
api::BookingSettings mockDefaultBookingSettings(const QString &branchId)
{
    api::BookingSettings settings;
    settings.autoNoShowMinutes = 30;
    settings.branchId = branchId;
    settings.defaultDurationMinutes = 90;
    settings.enabled = false;
    settings.holdMinutes = 15;
    settings.horizonDays = 30;
    for (qint64 dow = 0; dow < 7; ++dow) {
        api::HoursEntry hours;
        hours.dow = dow;
        hours.open = QStringLiteral("12:00");
        hours.close = QStringLiteral("23:00");
        settings.hours.push_back(hours);
    }
    settings.leadTimeMinutes = 60;
    settings.maxParty = 12;
    settings.minParty = 1;
    settings.reminderLeadMinutes = 120;
    settings.requireOtp = true;
    settings.slotMinutes = 30;
    return settings;
}

// A stored row is used as a whole; the defaults are not mixed into it here.
api::BookingSettings BookingRules::settings(const QString &branchId) const
{
    if (const MockRow row = bookingSettingsRow(*m_db, branchId))
        return api::BookingSettings::fromJson(*row);
    return mockDefaultBookingSettings(branchId);
}

std::vector<BookTable> BookingRules::activeTables(const QString &branchId) const
{
    std::vector<BookTable> out;
    for (const MockRow &row : m_db->table(QStringLiteral("floor_tables")).rows()) {
        if (textAt(*row, "branch_id") != branchId || !boolAt(*row, "is_active"))
            continue;
        out.push_back(BookTable{textAt(*row, "id"), textAt(*row, "label"), intAt(*row, "seats"),
                                optTextAt(*row, "section_id")});
    }
    return out;
}

qint64 BookingRules::validateTables(const MockRequest &request, const QString &branchId,
                                    const QStringList &tableIds) const
{
    std::map<QString, qint64> seats;
    for (const BookTable &table : activeTables(branchId))
        seats[table.id] = table.seats;
    qint64 total = 0;
    for (const QString &id : tableIds) {
        const auto found = seats.find(id);
        // The code relies on badRequest not returning, because found is dereferenced right after
        // it.
        if (found == seats.end())
            request.badRequest(QStringLiteral("One or more tables are not on this branch"));
        total += found->second;
    }
    return total;
}

// A booking on two tables yields two claims with the same times. A booking whose status is not
// active holds nothing.
std::vector<BookClaim> BookingRules::claims(const QString &branchId,
                                            const std::optional<QString> &excludeId) const
{
    std::vector<BookClaim> out;
    for (const MockRow &row : m_db->table(QStringLiteral("bookings")).rows()) {
        if (textAt(*row, "branch_id") != branchId || (excludeId && textAt(*row, "id") == *excludeId)
            || !SellSeed::isActive(textAt(*row, "status")))
            continue;
        // A missing time reads as 0: without an end the claim overlaps no present-day span, and
        // without a start it reaches back to the epoch.
        const qint64 starts = instantAt(*row, "starts_at").value_or(0);
        const qint64 ends = instantAt(*row, "ends_at").value_or(0);
        for (const QString &table : textsAt(*row, "table_ids"))
            out.push_back(BookClaim{table, starts, ends});
    }
    return out;
}

// Returning normally means the tables are free. A claim from 18:00 to 19:30 does not clash with a
// booking that starts at 19:30.
void BookingRules::clash(const MockRequest &request, const QString &branchId,
                         const QStringList &tableIds, qint64 starts, qint64 ends,
                         const std::optional<QString> &excludeId) const
{
    if (tableIds.isEmpty())
        return;
    for (const BookClaim &claim : claims(branchId, excludeId)) {
        if (tableIds.contains(claim.table) && claim.overlaps(starts, ends))
            request.conflict(QStringLiteral("That table is already booked for this time"));
    }
}

std::optional<QStringList> BookingRules::pick(const QString &branchId,
                                              const api::BookingSettings &settings, qint64 nowMs,
                                              qint64 starts, qint64 ends, qint64 partySize,
                                              const std::optional<QString> &sectionId,
                                              const std::optional<QString> &excludeId) const
{
    // The hold is never shorter than 15 minutes: a setting of 5 still gives 15, a setting of 20
    // gives 20.
    const qint64 hold = std::max<qint64>(settings.holdMinutes, 15) * kMillisPerMinute;
    std::vector<QString> occupied;
    // A table's floor status tells about now, so it matters only for a start within the hold or
    // already past. At 18:00 with a 15-minute hold, a booking for 18:10 skips a table that is not
    // free, while one for 18:30 may take it.
    if (starts <= nowMs + hold) {
        for (const MockRow &row : m_db->table(QStringLiteral("floor_tables")).rows()) {
            if (textAt(*row, "branch_id") == branchId
                && textAt(*row, "status") != QLatin1String("free"))
                occupied.push_back(textAt(*row, "id"));
        }
    }
    const std::vector<BookClaim> held = claims(branchId, excludeId);
    std::vector<BookTable> candidates;
    // The returned list lives as long as the loop and belongs to nobody else, so free tables can
    // be moved out of it.
    for (BookTable &table : activeTables(branchId)) {
        if (std::find(occupied.begin(), occupied.end(), table.id) != occupied.end())
            continue;
        const bool claimed = std::any_of(held.begin(), held.end(), [&](const BookClaim &claim) {
            return claim.table == table.id && claim.overlaps(starts, ends);
        });
        if (!claimed)
            candidates.push_back(std::move(table));
    }
    return mockBestFit(candidates, partySize, sectionId);
}

// Goes through the day count and back, so "2024-13-01" comes out as 2025-01-01 instead of being
// refused. The pattern admits digits only, which is why the conversions need no check.
CivilDate bookingYmd(const MockRequest &request, const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        request.badRequest(
            QStringLiteral("Query deserialize error: input contains invalid characters"));
    return civilFromDays(rolledDays(match.captured(1).toLongLong(), match.captured(2).toLongLong(),
                                    match.captured(3).toLongLong()));
}

} // namespace velto::mock::selling
