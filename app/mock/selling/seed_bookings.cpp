/*
 * Builds the booking rows around the seed day: a hand-written set for heliopolis on the day
 * itself, then drawn rows for the other branch days from three days back to three ahead, sorted by
 * start. The rows pass through a single BookingMaker, which turns arguments into a row and
 * remembers when a table is held, so the order of the calls decides which table a later booking
 * gets. Drawn rows take their values from a stream keyed by branch and day; adding, dropping or
 * moving a draw changes what follows it in that day.
 */
#include "mock/selling/seed_bookings.h"

#include "mock/random.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_history.h"
#include "mock/seed_ids.h"
#include "mock/seed_tables.h"
#include "mock/selling/seed.h"
#include "mock/selling/support.h"

#include <algorithm>
#include <array>
#include <map>

namespace velto::mock::selling {

namespace json = boost::json;

// A seed customer's row as the seed's customers have it, without the order history's totals
// (which the selling seed does not read), so the selling seed need not wait for that history.
const json::object *sellSeedCustomer(int index)
{
    // Built on the first call and then kept unchanged, so returned pointers stay valid for the
    // rest of the run.
    static const std::vector<SeedCustomerDetails> customers = seedCustomerDetails();
    // The negative test comes first: cast to an unsigned size, a negative index would turn into a
    // huge one.
    if (index < 0 || static_cast<std::size_t>(index) >= customers.size())
        return nullptr;
    return &customers[static_cast<std::size_t>(index)].row;
}

namespace {

// Egyptian names of generated guests: 30 first names, 22 family names.
constexpr std::array<const char *, 30> kGuestFirstNames{
    "Ahmed",  "Mohamed", "Mahmoud", "Mostafa", "Khaled", "Tarek", "Hany", "Sameh",
    "Waleed", "Ashraf",  "Sherif",  "Hossam",  "Ayman",  "Ehab",  "Amr",  "Nour",
    "Mona",   "Rania",   "Dalia",   "Shaimaa", "Reem",   "Marwa", "Heba", "Yasmine",
    "Aya",    "Salma",   "Laila",   "Noha",    "Ghada",  "Nesma"};
// The sizes 30 and 22 are repeated as bounds where the names are drawn, so a longer or shorter
// list needs both places changed.
constexpr std::array<const char *, 22> kGuestFamilyNames{
    "Hassan", "Hussein", "Abdelrahman", "Farouk", "Mansour", "Soliman", "Ghoneim", "Zaki",
    "Fahmy",  "Naguib",  "Saleh",       "Badawi", "Sabry",   "Shafik",  "Hegazy",  "Radwan",
    "Kamel",  "Helmy",   "Ezzat",       "Lotfy",  "Sobhy",   "Atef"};
constexpr const char *kWalkInGuest = "Tamer Elsayed";

// Takes one pick and eight digit draws from rng and gives eleven digits, such as 01 then 2 then
// eight more.
QString guestPhone(MockRandom &rng)
{
    static constexpr std::array<QChar, 4> kThird{u'0', u'1', u'2', u'5'};
    QString phone = QStringLiteral("01");
    phone += rng.pick(std::span<const QChar>(kThird));
    for (int i = 0; i < 8; ++i)
        phone += QChar(u'0' + static_cast<char16_t>(rng.nextInt(10)));
    return phone;
}

// Half-open span in epoch milliseconds: the end instant itself is free for the next booking.
struct Interval
{
    qint64 start;
    qint64 end;
};

// What one booking is made from. A customer that is found wins over guest, and tables, when set,
// wins over the automatic choice and over needsTable.
struct BookingArgs
{
    QString branchKey;
    QString date;
    int n = 0;
    int hour = 0;
    int minute = 0;
    int party = 2;
    QString status;
    // Index for sellSeedCustomer, not an id.
    std::optional<int> customer;
    std::optional<QString> guest;
    // Used as given, without a clash check, but still reserved for later bookings.
    std::optional<std::vector<QString>> tables;
    std::optional<QString> notes;
    int duration = 90;
    bool needsTable = false;
    QString source = QStringLiteral("host");
    // Borrowed for the length of make(); null gives the phone a small stream of its own, seeded by
    // n.
    MockRandom *rng = nullptr;
};

// Turns arguments into rows while keeping the tables' reservations, so one instance has to serve
// the whole build.
class BookingMaker
{
public:
    json::object make(const BookingArgs &a)
    {
        const qint64 start = SellSeed::at(a.date, a.hour, a.minute);
        const qint64 end = start + a.duration * kMillisPerMinute;
        const json::object *customer = a.customer ? sellSeedCustomer(*a.customer) : nullptr;
        const QString guestName
            = customer ? textAt(*customer, "name") : a.guest.value_or(QString());
        QString phone;
        // A phone on the customer's row costs no draw, so whether it exists decides where the
        // caller's stream stands for the next booking.
        if (customer && has(*customer, "phone")) {
            phone = textAt(*customer, "phone");
        } else if (a.rng) {
            phone = guestPhone(*a.rng);
        } else {
            MockRandom own(QStringLiteral("g:") + QString::number(a.n));
            phone = guestPhone(own);
        }

        std::vector<QString> labels;
        if (a.tables) {
            labels = *a.tables;
        } else if (!a.needsTable) {
            // Best fit: the smallest active table that seats the party and is free for the whole
            // span. The stable sort keeps layout order among tables of equal size, so the choice
            // does not vary between runs.
            std::vector<const SellLayoutEntry *> candidates;
            for (const SellLayoutEntry &entry : SellSeed::layout()) {
                if (entry.branchKey == a.branchKey && entry.table->active)
                    candidates.push_back(&entry);
            }
            std::stable_sort(candidates.begin(), candidates.end(),
                             [](const SellLayoutEntry *x, const SellLayoutEntry *y) {
                                 return x->table->seats < y->table->seats;
                             });
            for (const SellLayoutEntry *entry : candidates) {
                if (entry->table->seats < a.party)
                    continue;
                const QString id
                    = SellIds::table(a.branchKey, QString::fromUtf8(entry->table->label));
                const std::vector<Interval> &held = m_reserved[id];
                // Two spans overlap when each starts before the other ends. A hold from 9:00 to
                // 10:00 does not block 10:00 to 11:30, since 10:00 is not later than 10:00.
                const bool clash = std::any_of(held.begin(), held.end(), [&](const Interval &i) {
                    return i.start < end && i.end > start;
                });
                // When no candidate is free, labels stays empty and the row below is marked as
                // needing a table.
                if (!clash) {
                    labels.push_back(QString::fromUtf8(entry->table->label));
                    break;
                }
            }
        }
        json::array tableIds;
        json::array tableLabels;
        for (const QString &label : labels) {
            const QString id = SellIds::table(a.branchKey, label);
            tableIds.push_back(jsonString(id));
            tableLabels.push_back(jsonString(label));
            // A status that isActive rejects still lists its table on the row but leaves the span
            // open to later bookings.
            if (SellSeed::isActive(a.status))
                m_reserved[id].push_back({start, end});
        }

        const qint64 seedNow = MockSeed::nowMs();
        // Spreads creation times by n, at least 26 hours before the start. For n = 3 that is 3
        // hours, 3 days and 26 hours, or 101 hours ahead.
        qint64 created
            = start
              - ((a.n % 5) * kMillisPerHour + (a.n % 4) * kMillisPerDay + 26 * kMillisPerHour);
        // Bookings some days ahead could otherwise be created after the seed instant: n = 4 gives
        // 30 hours before the start, which is still to come for a booking three days away.
        if (created > seedNow)
            created = seedNow - kMillisPerHour;

        json::object b;
        b["id"] = jsonString(SellIds::booking(a.branchKey, a.date, a.n));
        b["branch_id"] = jsonString(MockSeed::branchIdOf(a.branchKey));
        if (customer)
            b["customer_id"] = customer->at("id");
        b["guest_name"] = jsonString(guestName);
        // Made canonical when loaded, by the rules of the service it is loaded into.
        b["guest_phone"] = jsonString(phone);
        b["locale"]
            = customer && has(*customer, "locale") ? customer->at("locale") : json::value("ar");
        b["party_size"] = a.party;
        b["status"] = jsonString(a.status);
        b["source"] = jsonString(a.source);
        b["phone_verified"] = a.source == QLatin1String("public");
        b["starts_at"] = iso(start);
        b["ends_at"] = iso(end);
        // A 19:30 booking is held from 19:00.
        b["held_from"] = iso(start - 30 * kMillisPerMinute);
        // A completed booking carries both stamps: the one from 9:00 for 60 minutes is seated at
        // 9:02 and completed at 9:50.
        if (a.status == QLatin1String("seated") || a.status == QLatin1String("completed"))
            b["seated_at"] = iso(start + 2 * kMillisPerMinute);
        if (a.status == QLatin1String("completed"))
            b["completed_at"] = iso(end - 10 * kMillisPerMinute);
        if (a.status == QLatin1String("no_show"))
            b["no_show_at"] = iso(start + 20 * kMillisPerMinute);
        if (a.status == QLatin1String("cancelled"))
            b["cancelled_at"] = iso(start - 5 * kMillisPerHour);
        b["table_ids"] = tableIds;
        b["table_labels"] = tableLabels;
        // Follows the outcome, not the argument: a failed search sets it just as needsTable does.
        b["needs_table"] = labels.empty();
        // The ticket is found by deriving its id again from the branch and first label, so that
        // label has to be the one the ticket was seeded under.
        if (a.status == QLatin1String("seated") && !labels.empty())
            b["open_ticket_id"] = jsonString(SellIds::ticket(a.branchKey, labels.front()));
        if (a.notes)
            b["notes"] = jsonString(*a.notes);
        if (a.source == QLatin1String("host"))
            b["created_by"] = jsonString(
                SeedIds::user(QString::fromUtf8(SellSeed::branchManager(a.branchKey))));
        b["created_at"] = iso(created);
        b["updated_at"] = iso(created);
        return b;
    }

private:
    // Keyed by table id, which is derived from branch and label, so one map serves all branches.
    // Spans are in order of adding, not of time.
    std::map<QString, std::vector<Interval>> m_reserved;
};

} // namespace

// The fixed bookings come first, then the drawn ones, and the rows are sorted at the end.
std::vector<json::object> buildSellBookings()
{
    BookingMaker maker;
    std::vector<std::pair<qint64, json::object>> out;
    auto add = [&](const BookingArgs &args) {
        json::object b = maker.make(args);
        // The sort key is read back from the finished row; a start that could not be read would
        // sort first.
        const qint64 start = instantAt(b, "starts_at").value_or(0);
        out.emplace_back(start, std::move(b));
    };
    const QString today = SellSeed::today();
    const QString helio = QStringLiteral("heliopolis");
    auto fixed = [&](int n, int hour, int minute, int party, const char *status) {
        BookingArgs a;
        a.branchKey = helio;
        a.date = today;
        a.n = n;
        a.hour = hour;
        a.minute = minute;
        a.party = party;
        a.status = QString::fromUtf8(status);
        return a;
    };
    {
        BookingArgs a = fixed(1, 9, 0, 2, "completed");
        a.customer = 21;
        a.tables = std::vector<QString>{QStringLiteral("T4")};
        a.duration = 60;
        add(a);
    }
    {
        BookingArgs a = fixed(2, 9, 30, 3, "seated");
        a.customer = 0;
        a.tables = std::vector<QString>{QStringLiteral("T1")};
        a.notes = QStringLiteral("Birthday — bring the candle with the cake.");
        add(a);
    }
    {
        BookingArgs a = fixed(3, 9, 45, 2, "confirmed");
        a.customer = 5;
        a.tables = std::vector<QString>{QStringLiteral("T3")};
        add(a);
    }
    {
        BookingArgs a = fixed(4, 10, 15, 4, "confirmed");
        a.customer = 9;
        a.tables = std::vector<QString>{QStringLiteral("T6")};
        a.source = QStringLiteral("public");
        add(a);
    }
    {
        // No table search is made here, and with neither customer nor stream the phone comes from
        // the stream seeded by "g:5".
        BookingArgs a = fixed(5, 13, 0, 6, "confirmed");
        a.guest = QString::fromUtf8(kWalkInGuest);
        a.needsTable = true;
        a.notes = QStringLiteral("Business lunch, needs a quiet corner.");
        add(a);
    }
    {
        // No tables are named, so the maker chooses; the holds made before this one end by 11:45
        // and do not stand in the way.
        BookingArgs a = fixed(6, 19, 30, 2, "confirmed");
        a.customer = 14;
        a.source = QStringLiteral("public");
        a.notes = QStringLiteral("Window seat if possible.");
        add(a);
    }
    {
        BookingArgs a = fixed(7, 20, 0, 4, "cancelled");
        a.customer = 30;
        add(a);
    }

    static constexpr std::array<const char *, 3> kPastStatuses{"completed", "no_show", "cancelled"};
    // Out of 20, so a past booking is completed 70 percent of the time and a no-show or cancelled
    // 15 percent each.
    static constexpr std::array<double, 3> kPastWeights{14, 3, 3};
    static constexpr std::array<int, 5> kParties{2, 3, 4, 5, 6};
    static constexpr std::array<double, 5> kPartyWeights{9, 4, 6, 2, 2};
    for (const QString &branch : SellSeed::layoutBranches()) {
        for (int i = -3; i <= 3; ++i) {
            // The fixed set covers this day. Drawn numbers start at 1 too, so drawing here would
            // repeat its booking ids.
            if (i == 0 && branch == helio)
                continue;
            const QString day = SellSeed::dayOffset(today, i);
            MockRandom rng(QStringLiteral("sell-bookings:") + branch + QLatin1Char(':') + day);
            // Three to five bookings on a past day, two to four on today and later days.
            const int count = static_cast<int>(rng.nextInt(3)) + (i < 0 ? 3 : 2);
            // Slots are half hours since midnight: 24 is 12:00, 25 is 12:30 and the last one, 42,
            // is 21:00.
            const int earliest = i == 0 ? 25 : 24;
            std::vector<bool> taken(43, false);
            for (int j = 1; j <= count; ++j) {
                int slot = 0;
                // Redraws until the slot is free. It ends because at most five bookings share at
                // least 18 slots; each redraw moves the stream on.
                do {
                    slot = static_cast<int>(rng.nextInt(43 - earliest)) + earliest;
                } while (taken[static_cast<std::size_t>(slot)]);
                taken[static_cast<std::size_t>(slot)] = true;
                BookingArgs a;
                a.branchKey = branch;
                a.date = day;
                a.n = j;
                a.hour = slot / 2;
                a.minute = slot % 2 == 1 ? 30 : 0;
                if (i < 0)
                    a.status = QString::fromUtf8(
                        rng.weighted(std::span<const char *const>(kPastStatuses),
                                     std::span<const double>(kPastWeights)));
                else
                    a.status = rng.nextDouble() < 0.12 ? QStringLiteral("cancelled")
                                                       : QStringLiteral("confirmed");
                const bool withCustomer = rng.nextDouble() < 0.7;
                a.party = rng.weighted(std::span<const int>(kParties),
                                       std::span<const double>(kPartyWeights));
                if (withCustomer) {
                    a.customer = static_cast<int>(rng.nextDouble() * 40);
                } else {
                    const char *first = kGuestFirstNames[static_cast<std::size_t>(rng.nextInt(30))];
                    const char *family
                        = kGuestFamilyNames[static_cast<std::size_t>(rng.nextInt(22))];
                    a.guest
                        = QString::fromUtf8(first) + QLatin1Char(' ') + QString::fromUtf8(family);
                }
                a.source
                    = rng.nextDouble() < 0.3 ? QStringLiteral("public") : QStringLiteral("host");
                // The phone, if needed, is the last draw of the booking, made inside add() while
                // rng is still in scope.
                a.rng = &rng;
                add(a);
            }
        }
    }
    // Stable, so bookings with the same start keep the order they were added in.
    std::stable_sort(out.begin(), out.end(),
                     [](const auto &x, const auto &y) { return x.first < y.first; });
    std::vector<json::object> bookings;
    bookings.reserve(out.size());
    for (auto &[start, booking] : out)
        bookings.push_back(std::move(booking));
    return bookings;
}

} // namespace velto::mock::selling
