/*
 * Answers the booking requests of the mock server, from settings and free slots to a booking's
 * life from confirmed to its end, out of the tables of a MockDb. Each handler first checks the
 * capability, then the branch, then the input, and last reads or changes rows. BookingRules picks
 * tables and finds clashes, while the till inside SellingRules brings phone numbers to one form. A
 * booking goes from confirmed to seated to completed, or ends as no_show or cancelled; only
 * seating and ending a seated visit touch the status of floor tables. The register function at the
 * end ties operation names to these handlers.
 */
#include "mock/selling/bookings_mock.h"

#include "api/client/bookings.h"
#include "mock/selling/bookings_rules.h"
#include "mock/selling/rules.h"
#include "mock/selling/seed.h"
#include "mock/selling/support.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

namespace velto::mock::selling {

namespace json = boost::json;

namespace {

// The handlers are const because the object itself never changes: all state lives in the MockDb
// rows, which they do modify. The refusing calls on the request (badRequest, conflict, notFound)
// do not come back, and the code after them relies on that, for example when it dereferences an
// optional that was just tested.
class Bookings
{
public:
    // Keeps the address of the database and does not own it, so the database has to outlive this
    // object and every route that shares it.
    Bookings(MockDb &db, SellingRules selling)
        : m_db(&db)
        , m_rules(db)
        , m_selling(std::move(selling))
    {}

    // A branch with no stored settings is answered with the defaults. Reading does not store them.
    MockResponse getSettings(const MockRequest &request) const
    {
        request.requireCap("bookings.read");
        const QString branch = branchQuery(request);
        request.requireBranch(branch);
        return MockResponse::ok(settingsWire(branch));
    }

    // The defaults with the keys of the body laid over them: a key the body leaves out takes its
    // default, not the value stored before.
    MockResponse putSettings(const MockRequest &request) const
    {
        request.requireCap("bookings.edit");
        const json::object &body = request.json();
        const json::value *branch = body.if_contains("branch_id");
        if (!branch || !branch->is_string())
            request.badRequest(QStringLiteral("Json deserialize error: missing field `branch_id`"));
        // The branch comes from the body here, not from the query as in the reads, so it has to be
        // present and a string before the branch check can run.
        const QString branchId = mockText(branch->get_string());
        request.requireBranch(branchId);
        // The result is built in a separate object, so a refusal during validation leaves the
        // stored settings untouched.
        json::object stored = defaultSettings(branchId);
        for (const auto &entry : body)
            stored[entry.key()] = entry.value();
        // This call also writes to its second argument: numbers with a fraction are replaced by
        // their whole part. It therefore has to run before the object is saved.
        validateSettings(request, stored, body);
        // The existing row is emptied and refilled in place, so no key from an earlier save
        // survives. Writing through the row goes round the table's own methods, hence the explicit
        // changed() after it.
        if (const MockRow row = bookingSettingsRow(*m_db, branchId)) {
            row->clear();
            for (const auto &entry : stored)
                row->insert_or_assign(entry.key(), entry.value());
            m_db->table(QStringLiteral("booking_settings")).changed();
        } else {
            m_db->table(QStringLiteral("booking_settings")).put(stored);
        }
        return MockResponse::ok(settingsWire(branchId));
    }

    // Lists every slot start of the day with the tables that pick would give the party. The length
    // of a slot's booking is the branch default, so a booking with its own duration can get a
    // different answer from create.
    MockResponse availability(const MockRequest &request) const
    {
        request.requireCap("bookings.read");
        const QString branch = branchQuery(request);
        request.requireBranch(branch);
        const std::optional<qint64> party = request.qInt(QStringLiteral("party_size"));
        const std::optional<QString> date = request.q(QStringLiteral("date"));
        // The date is parsed next only for the refusal of a malformed one; the slot grid works
        // from the text itself.
        if (!party || !date)
            request.badRequest(QStringLiteral("Query deserialize error: missing field"));
        (void)bookingYmd(request, *date);
        if (*party < 1)
            request.badRequest(QStringLiteral("party_size must be at least 1"));
        const std::optional<QString> section = request.q(QStringLiteral("section_id"));
        // When a booking is being edited, its id is left out, so that its own tables and covers do
        // not count against it.
        const std::optional<QString> exclude = request.q(QStringLiteral("exclude_booking_id"));
        const api::BookingSettings settings = m_rules.settings(branch);
        const qint64 duration = settings.defaultDurationMinutes * kMillisPerMinute;
        const qint64 now = request.nowMs();
        json::array grid;
        // Slots may overlap, since a slot is as long as the default duration and not as the step
        // between starts. With 30 minute steps and a duration of 90, the 19:00 slot ends at 20:30
        // while 19:30 has already begun.
        for (const qint64 start : mockSlotStarts(settings, *date)) {
            const qint64 end = start + duration;
            // A slot that has ended is listed as taken; one still running may be booked, as
            // create takes a start in the past whose end is ahead. The notice is not applied.
            std::optional<QStringList> tables;
            if (end > now)
                tables = m_rules.pick(branch, settings, now, start, end, *party, section, exclude);
            // The cover limit applies on top of free tables. With a limit of 8 and 5 guests
            // already starting then, a party of 3 makes 8 and fits, while a party of 4 makes 9 and
            // the slot is taken. An unset limit skips the count.
            if (tables && settings.maxCoversPerSlot
                && *settings.maxCoversPerSlot < *party + coversAt(branch, start, exclude))
                tables.reset();
            json::object slot;
            slot["available"] = tables.has_value();
            slot["starts_at"] = iso(start);
            slot["ends_at"] = iso(end);
            // A taken slot carries an empty list. The available flag is set from the optional
            // itself, so it tells a failed pick from a pick that returned no ids.
            slot["table_ids"] = jsonTexts(tables.value_or(QStringList()));
            grid.push_back(std::move(slot));
        }
        json::object answer;
        answer["date"] = jsonString(*date);
        answer["slots"] = std::move(grid);
        answer["timezone"] = "Africa/Cairo";
        return MockResponse::ok(answer);
    }

    // Lists the bookings that touch a time window, earliest first. The window is from and to when
    // both are given; if either is missing, the other is ignored and one Cairo day is used, today
    // by default.
    MockResponse list(const MockRequest &request) const
    {
        request.requireCap("bookings.read");
        const QString branch = branchQuery(request);
        request.requireBranch(branch);
        throttleExport(request);
        const std::optional<QDateTime> fromAsked = request.qDateTime(QStringLiteral("from"));
        const std::optional<QDateTime> toAsked = request.qDateTime(QStringLiteral("to"));
        qint64 from = 0;
        qint64 to = 0;
        if (fromAsked && toAsked) {
            from = fromAsked->toMSecsSinceEpoch();
            to = toAsked->toMSecsSinceEpoch();
        } else {
            const CivilDate day = bookingYmd(
                request,
                request.q(QStringLiteral("date")).value_or(MockClock::cairoDate(request.nowMs())));
            from = MockClock::fromCairoMs(day.year, day.month, day.day);
            // The end is the midnight of the next calendar day and not the start plus 24 hours,
            // because a day on which the clocks change is shorter or longer than that.
            const CivilDate next = civilFromDays(daysFromCivil(day.year, day.month, day.day) + 1);
            to = MockClock::fromCairoMs(next.year, next.month, next.day);
        }
        const bool activeOnly = request.qBool(QStringLiteral("active")).value_or(false);
        const std::optional<QString> status = request.q(QStringLiteral("status"));
        MockRows rows = bookings().where([&](const json::object &row) {
            if (textAt(row, "branch_id") != branch)
                return false;
            if (activeOnly && !SellSeed::isActive(textAt(row, "status")))
                return false;
            if (status && textAt(row, "status") != *status)
                return false;
            // A booking is in the window if it overlaps it at all, with open ends: one from 23:00
            // to 00:30 shows on both days, one that ends exactly at midnight shows only on the
            // first. A row without a readable start or end is left out.
            const std::optional<qint64> starts = instantAt(row, "starts_at");
            const std::optional<qint64> ends = instantAt(row, "ends_at");
            return starts && ends && *starts<to && * ends> from;
        });
        // The instants are compared as text, which gives time order as long as the rows write them
        // in one fixed-width form. Bookings with the same start follow the order in which they
        // were made.
        sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
            const QString sa = textAt(*a, "starts_at"), sb = textAt(*b, "starts_at");
            if (sa != sb)
                return sa < sb;
            return textAt(*a, "created_at") < textAt(*b, "created_at");
        });
        json::array out;
        for (const MockRow &row : rows)
            out.push_back(view(*row));
        return MockResponse::ok(out);
    }

    MockResponse get(const MockRequest &request) const
    {
        request.requireCap("bookings.read");
        return MockResponse::ok(view(*booking(request)));
    }

    // Checks the input, settles the tables, links a known customer and stores the booking as
    // confirmed. Nothing is written before the insert near the end, so a refused request leaves no
    // trace.
    MockResponse create(const MockRequest &request) const
    {
        request.requireCap("bookings.create");
        const api::CreateBookingRequest body = request.bodyAs(
            [](const json::object &o) { return api::CreateBookingRequest::fromJson(o); });
        request.requireBranch(body.branchId);
        const api::BookingSettings settings = m_rules.settings(body.branchId);
        if (body.partySize < 1)
            request.badRequest(QStringLiteral("party_size must be at least 1"));
        const QString guestName = body.guestName.trimmed();
        if (guestName.isEmpty())
            request.badRequest(QStringLiteral("guest_name is required"));
        // The canonical form is what gets stored and what the customer search below compares, so
        // the number as typed is not kept.
        const std::optional<QString> phone = m_selling.till->phoneCanonical(body.guestPhone);
        if (!phone)
            request.badRequest(QStringLiteral("phone number looks invalid"));
        // The limits hold for the branch default as well as for a duration from the body.
        const qint64 duration = body.durationMinutes.value_or(settings.defaultDurationMinutes);
        if (duration < 15 || duration > 600)
            request.badRequest(QStringLiteral("duration_minutes must be 15..600"));
        const qint64 now = request.nowMs();
        const qint64 start = msOf(body.startsAt);
        const qint64 end = start + duration * kMillisPerMinute;
        // Only the end has to be ahead. At 20:00 a 90 minute booking from 19:00 is still accepted,
        // since it ends at 20:30, which allows a party already at the door to be entered.
        if (end <= now)
            request.badRequest(QStringLiteral("That time has already passed"));
        const bool force = body.force.value_or(false);
        QStringList tables;
        // No table_ids means that the tables are picked here. An empty list is a choice of its
        // own: it skips the pick and the seat check and gives a booking without a table.
        if (!body.tableIds) {
            // If nothing fits and force is set, the list stays empty and the booking is stored
            // with needs_table true.
            const std::optional<QStringList> picked
                = m_rules.pick(body.branchId, settings, now, start, end, body.partySize,
                               body.sectionId, std::nullopt);
            if (picked)
                tables = *picked;
            else if (!force)
                request.conflict(
                    QStringLiteral("No table seats %1 at that time").arg(body.partySize));
        } else {
            tables = *body.tableIds;
            // validateTables returns the seats of the given tables together. Two tables of 4 and 2
            // seat 6, so a party of 7 is refused unless force is set.
            const qint64 seats = m_rules.validateTables(request, body.branchId, tables);
            if (!tables.isEmpty() && seats < body.partySize && !force)
                request.conflict(QStringLiteral("Those tables seat %1, the party is %2")
                                     .arg(seats)
                                     .arg(body.partySize));
        }
        // This runs for picked and given tables alike and is not told about force, so force
        // relaxes only the seat checks above.
        m_rules.clash(request, body.branchId, tables, start, end, std::nullopt);

        // Stored numbers are brought to the canonical form before comparing, so two spellings of
        // one number match. A stored number that has no canonical form matches nobody, and without
        // a match the booking keeps a null customer; none is created.
        const MockRow customer
            = m_db->table(QStringLiteral("customers")).firstWhere([&](const json::object &row) {
                  const std::optional<QString> stored = optTextAt(row, "phone");
                  return stored && m_selling.till->phoneCanonical(*stored) == phone;
              });
        const QString nowText = isoMillis(now);
        json::object row;
        row["id"] = jsonString(m_db->newId(QStringLiteral("bookings")));
        row["branch_id"] = jsonString(body.branchId);
        row["customer_id"]
            = customer ? json::value(jsonString(textAt(*customer, "id"))) : json::value(nullptr);
        row["guest_name"] = jsonString(guestName);
        row["guest_phone"] = jsonString(*phone);
        // Just two locales are stored: a value starting with ar in any letter case, such as ar-EG,
        // becomes ar, and everything else, including a missing one, becomes en.
        row["locale"]
            = body.locale && body.locale->toLower().startsWith(QLatin1String("ar")) ? "ar" : "en";
        row["party_size"] = body.partySize;
        row["starts_at"] = iso(start);
        row["ends_at"] = iso(end);
        // The hold begins before the booking: with hold_minutes at 30, a 19:00 booking has
        // held_from at 18:30.
        row["held_from"] = iso(start - settings.holdMinutes * kMillisPerMinute);
        row["status"] = "confirmed";
        row["source"] = "host";
        row["phone_verified"] = false;
        row["section_id"]
            = body.sectionId ? json::value(jsonString(*body.sectionId)) : json::value(nullptr);
        const QString notes = body.notes.value_or(QString()).trimmed();
        row["notes"] = notes.isEmpty() ? json::value(nullptr) : json::value(jsonString(notes));
        row["table_ids"] = jsonTexts(tables);
        row["created_by"] = jsonString(personaUserId(request.persona()));
        row["created_at"] = jsonString(nowText);
        row["updated_at"] = jsonString(nowText);
        // insert hands back the stored row, so view puts its derived keys on that row and not on
        // the local copy.
        json::object &stored = bookings().insert(row, false);
        return MockResponse::created(view(stored));
    }

    // Changes an active booking; what the body leaves out keeps its stored value. All refusals
    // come before the first write, so a booking is changed completely or not at all.
    MockResponse update(const MockRequest &request) const
    {
        request.requireCap("bookings.edit");
        const MockRow row = booking(request);
        const api::UpdateBookingRequest body = request.bodyAs(
            [](const json::object &o) { return api::UpdateBookingRequest::fromJson(o); });
        const QString status = textAt(*row, "status");
        if (!SellSeed::isActive(status))
            request.conflict(QStringLiteral("A %1 booking cannot be changed").arg(status));
        // Once the party sits, the floor table rows carry its state too, and new ids written here
        // would leave those rows behind.
        if (status == QLatin1String("seated") && body.tableIds)
            request.conflict(
                QStringLiteral("The party is already seated — move them on the floor"));
        const QString branch = textAt(*row, "branch_id");
        const QString id = textAt(*row, "id");
        const api::BookingSettings settings = m_rules.settings(branch);
        const qint64 party = body.partySize.value_or(intAt(*row, "party_size"));
        if (party < 1)
            request.badRequest(QStringLiteral("party_size must be at least 1"));
        const qint64 storedStart = instantAt(*row, "starts_at").value_or(0);
        const qint64 storedEnd = instantAt(*row, "ends_at").value_or(0);
        const qint64 start = body.startsAt ? msOf(*body.startsAt) : storedStart;
        // Without a new duration the old length is kept, so moving the start moves the end too:
        // 19:00 to 20:30 shifted to 20:00 ends at 21:30. A new duration alone keeps the start and
        // moves just the end.
        const qint64 duration
            = body.durationMinutes.value_or((storedEnd - storedStart) / kMillisPerMinute);
        if (duration < 15 || duration > 600)
            request.badRequest(QStringLiteral("duration_minutes must be 15..600"));
        const qint64 end = start + duration * kMillisPerMinute;
        const qint64 now = request.nowMs();
        // The check holds for every edit, even one that touches only the notes, so a booking whose
        // end has passed can no longer be changed.
        if (end <= now)
            request.badRequest(QStringLiteral("That time has already passed"));
        // A missing section falls back to the stored one, so leaving it out does not clear it.
        const std::optional<QString> section
            = body.sectionId ? body.sectionId : optTextAt(*row, "section_id");
        const bool moved = start != storedStart || end != storedEnd;
        const QStringList current = textsAt(*row, "table_ids");
        // Only tables that are still active count. For a booking on tables of 4 and 2 whose
        // smaller one has been retired this gives 4, and a party of 5 then needs a new pick.
        qint64 currentSeats = 0;
        {
            const std::vector<BookTable> active = m_rules.activeTables(branch);
            for (const QString &table : current) {
                const auto found = std::find_if(active.begin(), active.end(),
                                                [&](const BookTable &t) { return t.id == table; });
                if (found != active.end())
                    currentSeats += found->seats;
            }
        }
        // The default is the reverse of create: an edit goes through unless the caller sends force
        // as false.
        const bool force = body.force.value_or(true);
        QStringList tables;
        // The order of the cases matters. Tables from the body win; otherwise the present ones
        // stay if the time is unchanged and they seat the party; only then is it worked out
        // whether new ones are needed.
        if (body.tableIds) {
            const qint64 seats = m_rules.validateTables(request, branch, *body.tableIds);
            if (!body.tableIds->isEmpty() && seats < party && !force)
                request.conflict(
                    QStringLiteral("Those tables seat %1, the party is %2").arg(seats).arg(party));
            tables = *body.tableIds;
        } else if (!moved && !current.isEmpty() && currentSeats >= party) {
            tables = current;
        } else {
            // A moved booking keeps its tables where it can. They are given up if there are none,
            // if they are too small, or if another claim on one of them overlaps the new time.
            bool needed = current.isEmpty() || currentSeats < party;
            if (!needed) {
                for (const BookClaim &claim : m_rules.claims(branch, id)) {
                    if (current.contains(claim.table) && claim.overlaps(start, end)) {
                        needed = true;
                        break;
                    }
                }
            }
            if (!needed) {
                tables = current;
            } else if (const std::optional<QStringList> picked
                       = m_rules.pick(branch, settings, now, start, end, party, section, id)) {
                // If this pick fails under force, the list stays empty: the booking loses its
                // former tables and shows needs_table.
                tables = *picked;
            } else if (!force) {
                request.conflict(QStringLiteral("No table seats %1 at that time").arg(party));
            }
        }
        std::optional<QString> guestName;
        if (body.guestName) {
            guestName = body.guestName->trimmed();
            // Leaving the name out keeps the old one, but a name of blanks alone is refused and
            // not taken as absent.
            if (guestName->isEmpty())
                request.badRequest(QStringLiteral("guest_name cannot be empty"));
        }
        std::optional<QString> phone;
        if (body.guestPhone) {
            phone = m_selling.till->phoneCanonical(*body.guestPhone);
            if (!phone)
                request.badRequest(QStringLiteral("phone number looks invalid"));
        }
        // The booking's own id is passed along, where create passes none, so that its stored times
        // do not clash with the new ones.
        m_rules.clash(request, branch, tables, start, end, id);

        json::object &out = *row;
        out["party_size"] = party;
        out["starts_at"] = iso(start);
        out["ends_at"] = iso(end);
        // Computed from the new start and the branch's present settings, so a hold length changed
        // since the booking was made takes effect here.
        out["held_from"] = iso(start - settings.holdMinutes * kMillisPerMinute);
        out["section_id"] = section ? json::value(jsonString(*section)) : json::value(nullptr);
        if (guestName)
            out["guest_name"] = jsonString(*guestName);
        if (phone)
            out["guest_phone"] = jsonString(*phone);
        // Blank notes clear the stored text to null, while absent notes leave it alone.
        if (body.notes) {
            const QString notes = body.notes->trimmed();
            out["notes"] = notes.isEmpty() ? json::value(nullptr) : json::value(jsonString(notes));
        }
        out["table_ids"] = jsonTexts(tables);
        out["updated_at"] = iso(now);
        return MockResponse::ok(view(out));
    }

    // Seats a confirmed booking and marks its tables as seated. A repeated call on a seated
    // booking answers the row unchanged, so a retry does no harm to seated_at.
    MockResponse seat(const MockRequest &request) const
    {
        request.requireCap("bookings.edit");
        const MockRow row = booking(request);
        const QString status = textAt(*row, "status");
        if (status == QLatin1String("seated"))
            return MockResponse::ok(view(*row));
        if (status != QLatin1String("confirmed"))
            request.conflict(QStringLiteral("Booking is ") + status);
        const json::object body = request.json();
        std::optional<QStringList> given;
        // Anything but an array under table_ids is ignored and the booked tables are used. The ids
        // are validated before the row is touched.
        if (const json::value *ids = body.if_contains("table_ids"); ids && ids->is_array()) {
            given = textsAt(body, "table_ids");
            (void)m_rules.validateTables(request, textAt(*row, "branch_id"), *given);
        }
        // This has to come before take, which reads the ids from the row; otherwise the old tables
        // would be marked.
        if (given)
            (*row)["table_ids"] = jsonTexts(*given);
        take(request, *row);
        set(request, *row,
            {{"status", "seated"},
             {"seated_at",
              has(*row, "seated_at") ? row->at("seated_at") : json::value(iso(request.nowMs()))}});
        return MockResponse::ok(view(*row));
    }

    // Ends a seated visit and frees its tables. Repeating it on a completed booking answers the
    // row as it stands.
    MockResponse complete(const MockRequest &request) const
    {
        request.requireCap("bookings.edit");
        const MockRow row = booking(request);
        const QString status = textAt(*row, "status");
        if (status == QLatin1String("completed"))
            return MockResponse::ok(view(*row));
        if (status != QLatin1String("seated"))
            request.conflict(QStringLiteral("Only a seated booking can be completed"));
        release(request, *row);
        set(request, *row,
            {{"status", "completed"},
             {"completed_at", has(*row, "completed_at") ? row->at("completed_at")
                                                        : json::value(iso(request.nowMs()))}});
        return MockResponse::ok(view(*row));
    }

    // Accepts only confirmed bookings. No table is released, because a booking that was never
    // seated has not marked any.
    MockResponse noShow(const MockRequest &request) const
    {
        request.requireCap("bookings.edit");
        const MockRow row = booking(request);
        const QString status = textAt(*row, "status");
        if (status == QLatin1String("no_show"))
            return MockResponse::ok(view(*row));
        if (status == QLatin1String("seated"))
            request.conflict(
                QStringLiteral("The party was seated — cancel the booking if they left"));
        if (status != QLatin1String("confirmed"))
            request.conflict(QStringLiteral("Booking is already ") + status);
        set(request, *row, {{"status", "no_show"}, {"no_show_at", iso(request.nowMs())}});
        return MockResponse::ok(view(*row));
    }

    MockResponse cancel(const MockRequest &request) const
    {
        request.requireCap("bookings.edit");
        const MockRow row = booking(request);
        const QString status = textAt(*row, "status");
        if (status == QLatin1String("cancelled"))
            return MockResponse::ok(view(*row));
        if (!SellSeed::isActive(status))
            request.conflict(QStringLiteral("Booking is already ") + status);
        // The reason is optional; a missing or blank one is stored as null.
        const QString reason = textAt(request.json(), "reason").trimmed();
        // Only a seated booking gives its tables back. The tables of a confirmed one may be
        // occupied by an earlier party, and releasing them would show that party's table as free.
        if (status == QLatin1String("seated"))
            release(request, *row);
        set(request, *row,
            {{"status", "cancelled"},
             {"cancelled_at", iso(request.nowMs())},
             {"cancelled_by", "host"},
             {"cancel_reason",
              reason.isEmpty() ? json::value(nullptr) : json::value(jsonString(reason))}});
        return MockResponse::ok(view(*row));
    }

    MockResponse sections(const MockRequest &request) const
    {
        request.requireCap("floor.layout.read");
        const QString branch = branchQuery(request);
        request.requireBranch(branch);
        MockRows rows
            = m_db->table(QStringLiteral("floor_sections")).where([&](const json::object &row) {
                  return textAt(row, "branch_id") == branch;
              });
        // Sections with the same ordering value fall back to the name, without regard to letter
        // case.
        sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
            const qint64 oa = intAt(*a, "ordering"), ob = intAt(*b, "ordering");
            if (oa != ob)
                return oa < ob;
            return textAt(*a, "name").toLower() < textAt(*b, "name").toLower();
        });
        return MockResponse::ok(jsonArrayOf(rows));
    }

    // Lists all tables of the branch, inactive ones included, as only the branch is filtered on.
    MockResponse tables(const MockRequest &request) const
    {
        request.requireCap("floor.layout.read");
        const QString branch = branchQuery(request);
        request.requireBranch(branch);
        MockRows rows
            = m_db->table(QStringLiteral("floor_tables")).where([&](const json::object &row) {
                  return textAt(row, "branch_id") == branch;
              });
        // Labels are compared as text without regard to case, not as numbers, so T10 comes before
        // T2.
        sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
            return textAt(*a, "label").toLower() < textAt(*b, "label").toLower();
        });
        return MockResponse::ok(jsonArrayOf(rows));
    }

private:
    MockTable &bookings() const { return m_db->table(QStringLiteral("bookings")); }
    MockTable &floorTables() const { return m_db->table(QStringLiteral("floor_tables")); }

    // An empty branch_id is treated like a missing one and refused with the same message.
    static QString branchQuery(const MockRequest &request)
    {
        const std::optional<QString> branch = request.q(QStringLiteral("branch_id"));
        if (!branch || branch->isEmpty())
            request.badRequest(
                QStringLiteral("Query deserialize error: missing field `branch_id`"));
        return *branch;
    }

    // Finds the booking named in the path and checks access to its branch, which is known only
    // once the row is found. The row returned is the stored one, so what the handlers write
    // through it is saved.
    MockRow booking(const MockRequest &request) const
    {
        const MockRow row = bookings().find(request.param(QStringLiteral("id")));
        if (!row)
            request.notFound(QStringLiteral("Booking not found"));
        request.requireBranch(textAt(*row, "branch_id"));
        return row;
    }

    // Sets the derived keys on the stored row and answers it.
    json::object &view(json::object &row) const
    {
        const QStringList ids = textsAt(row, "table_ids");
        QStringList labels;
        for (const QString &id : ids) {
            const MockRow table = floorTables().find(id);
            // A table that no longer exists gets a question mark, which keeps the labels in step
            // with the ids, position by position.
            labels.push_back(table ? textAt(*table, "label") : QStringLiteral("?"));
        }
        row["table_labels"] = jsonTexts(labels);
        row["needs_table"] = ids.isEmpty();
        return row;
    }

    // Lays the changes over the row and renews updated_at. Keys not named in the changes stay as
    // they are.
    static void set(const MockRequest &request, json::object &row, const json::object &changes)
    {
        for (const auto &entry : changes)
            row.insert_or_assign(entry.key(), entry.value());
        row["updated_at"] = iso(request.nowMs());
    }

    void take(const MockRequest &request, const json::object &row) const
    {
        for (const QString &id : textsAt(row, "table_ids")) {
            // A table already marked as seated is skipped, so the time and party size recorded
            // there are not overwritten; an id without a table is passed over.
            const MockRow table = floorTables().find(id);
            if (!table || textAt(*table, "status") == QLatin1String("seated"))
                continue;
            (*table)["status"] = "seated";
            (*table)["seated_at"] = iso(request.nowMs());
            (*table)["party_size"] = intAt(row, "party_size");
        }
    }

    void release(const MockRequest &, const json::object &row) const
    {
        // Tables with an open ticket are collected first, because such a table still has business
        // on it and has to stay seated after the booking ends.
        std::set<QString> ticketed;
        for (const MockRow &ticket : m_db->table(QStringLiteral("open_tickets")).rows()) {
            if (const std::optional<QString> table = optTextAt(*ticket, "table_id"))
                ticketed.insert(*table);
        }
        for (const QString &id : textsAt(row, "table_ids")) {
            const MockRow table = floorTables().find(id);
            // Only a seated table without a ticket is set free, so a table in some other status
            // keeps it.
            if (!table || textAt(*table, "status") != QLatin1String("seated") || ticketed.count(id))
                continue;
            (*table)["status"] = "free";
            (*table)["seated_at"] = nullptr;
            (*table)["party_size"] = nullptr;
        }
    }

    // Adds up the guests of active bookings that begin at exactly this instant. A party of 6 from
    // 19:00 counts for the 19:00 slot but not for 19:30, even if it is still at the table then.
    qint64 coversAt(const QString &branch, qint64 start,
                    const std::optional<QString> &exclude) const
    {
        qint64 covers = 0;
        for (const MockRow &row : bookings().rows()) {
            if (textAt(*row, "branch_id") != branch || (exclude && textAt(*row, "id") == *exclude)
                || !SellSeed::isActive(textAt(*row, "status")))
                continue;
            if (instantAt(*row, "starts_at") == start)
                covers += intAt(*row, "party_size");
        }
        return covers;
    }

    json::object settingsWire(const QString &branch) const
    {
        if (const MockRow row = bookingSettingsRow(*m_db, branch))
            return *row;
        return defaultSettings(branch);
    }

    // The defaults as the service writes them, the cover limit present as null.
    static json::object defaultSettings(const QString &branch)
    {
        json::object out = mockDefaultBookingSettings(branch).toJson();
        if (!out.contains("max_covers_per_slot"))
            out["max_covers_per_slot"] = nullptr;
        return out;
    }

    // The rules over the body's own values (a limit it leaves out counts as 0, so a missing slot
    // length is refused), then the merged row is read as the service reads it, so that a value
    // of the wrong type is refused rather than stored. Whole minutes and counts are kept: a
    // fraction is cut, as the rules read it.
    static void validateSettings(const MockRequest &request, json::object &stored,
                                 const json::object &body)
    {
        auto refuse = [&](const QString &text) { request.badRequest(text); };
        // Reads one number from the body and puts its whole part into the merged row: 30.9 becomes
        // 30, and -0.5 becomes 0. A missing key and null both give no value and leave the merged
        // row alone.
        const auto whole = [&](std::string_view key) -> std::optional<qint64> {
            const json::value *value = body.if_contains(key);
            if (!value || value->is_null())
                return std::nullopt;
            if (!value->is_number())
                refuse(QStringLiteral("Json deserialize error: %1: expected a number")
                           .arg(QLatin1String(key.data(), qsizetype(key.size()))));
            const qint64 cut = qint64(std::trunc(value->to_number<double>()));
            stored[key] = cut;
            return cut;
        };
        // A 0 for a missing key fails the rules for duration, party limits and horizon too, so
        // those keys are required. Lead time and hold accept 0; when they are left out, the merged
        // row keeps its default and not the 0.
        const qint64 slot = whole("slot_minutes").value_or(0);
        const qint64 duration = whole("default_duration_minutes").value_or(0);
        const qint64 minParty = whole("min_party").value_or(0);
        const qint64 maxParty = whole("max_party").value_or(0);
        const qint64 lead = whole("lead_time_minutes").value_or(0);
        const qint64 horizon = whole("horizon_days").value_or(0);
        const qint64 hold = whole("hold_minutes").value_or(0);
        // These three may be absent or null, which skips their range check; a value that is given
        // has to be in range.
        const std::optional<qint64> noShow = whole("auto_no_show_minutes");
        const std::optional<qint64> reminder = whole("reminder_lead_minutes");
        const std::optional<qint64> covers = whole("max_covers_per_slot");
        if (slot != 15 && slot != 30 && slot != 60)
            refuse(QStringLiteral("slot_minutes must be 15, 30 or 60"));
        if (duration < 15 || duration > 600)
            refuse(QStringLiteral("default_duration_minutes must be between 15 and 600"));
        if (minParty < 1 || maxParty < minParty)
            refuse(QStringLiteral("party limits must satisfy 1 <= min_party <= max_party"));
        if (lead < 0)
            refuse(QStringLiteral("lead_time_minutes must be >= 0"));
        if (horizon < 1 || horizon > 365)
            refuse(QStringLiteral("horizon_days must be between 1 and 365"));
        if (hold < 0 || hold > 180)
            refuse(QStringLiteral("hold_minutes must be between 0 and 180"));
        if (noShow && (*noShow < 5 || *noShow > 240))
            refuse(QStringLiteral("auto_no_show_minutes must be between 5 and 240"));
        if (reminder && (*reminder < 15 || *reminder > 2880))
            refuse(QStringLiteral("reminder_lead_minutes must be between 15 and 2880"));
        if (covers && *covers <= 0)
            refuse(QStringLiteral("max_covers_per_slot must be > 0"));
        // The parsed copy is not stored. It serves to refuse wrong types and gives the typed hours
        // and dates for the checks below.
        api::BookingSettings read;
        try {
            read = api::BookingSettings::fromJson(stored);
        } catch (const api::ApiException &e) {
            refuse(QStringLiteral("Json deserialize error: ") + e.message());
        }
        std::set<qint64> seen;
        for (const api::HoursEntry &hours : read.hours) {
            if (hours.dow < 0 || hours.dow > 6)
                refuse(QStringLiteral("hours.dow must be 0..6"));
            // insert reports false for a weekday already in the set, so a second entry for one day
            // is refused. Days that are not listed are accepted.
            if (!seen.insert(hours.dow).second)
                refuse(QStringLiteral("hours: day %1 listed twice").arg(hours.dow));
            if (!bookingHhmm(hours.open) || !bookingHhmm(hours.close))
                refuse(QStringLiteral("hours.open / hours.close must be HH:MM"));
        }
        static const QRegularExpression datePattern(
            QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})$"));
        for (const QString &date : read.blackoutDates) {
            const QRegularExpressionMatch match = datePattern.match(date);
            // Month and day are checked by range alone: month 13 is refused, while day 31 is
            // accepted in any month.
            const bool valid = match.hasMatch() && match.captured(2).toInt() >= 1
                               && match.captured(2).toInt() <= 12 && match.captured(3).toInt() >= 1
                               && match.captured(3).toInt() <= 31;
            if (!valid)
                refuse(QStringLiteral("blackout_dates: '%1' is not YYYY-MM-DD").arg(date));
        }
    }

    MockDb *m_db;
    BookingRules m_rules;
    SellingRules m_selling;
};

} // namespace

void registerBookingsMocks(MockServer &server, MockDb &db, SellingRules rules)
{
    // One object serves all the routes. Each registered callback holds a shared pointer to it, so
    // it lives on after this function returns.
    auto handlers = std::make_shared<Bookings>(db, std::move(rules));
    auto route = [&](std::string_view operation,
                     MockResponse (Bookings::*handler)(const MockRequest &) const,
                     MockRole role = MockRole::Owner) {
        // The callback captures the pointer and the handler by value, since the locals of this
        // function are gone when a request arrives.
        server.onOperation(
            operation,
            [handlers, handler](const MockRequest &request) {
                return ((*handlers).*handler)(request);
            },
            role);
    };
    route("get_booking_settings", &Bookings::getSettings);
    route("put_booking_settings", &Bookings::putSettings);
    route("booking_availability", &Bookings::availability);
    route("list_bookings", &Bookings::list);
    route("create_booking", &Bookings::create);
    route("get_booking", &Bookings::get);
    route("update_booking", &Bookings::update);
    route("cancel_booking", &Bookings::cancel);
    route("no_show_booking", &Bookings::noShow);
    route("seat_booking", &Bookings::seat);
    route("complete_booking", &Bookings::complete);
    // The floor's own reads answer these when the floor is registered.
    route("list_floor_tables", &Bookings::tables, MockRole::Fallback);
    route("list_sections", &Bookings::sections, MockRole::Fallback);
}

} // namespace velto::mock::selling
