/*
 * Answers the floor requests straight from the mock database's tables. registerFloorMocks binds
 * each operation name to a FloorHandlers method, which first asks for a capability, then settles
 * the branch, then validates, and only after that writes rows. The handlers keep no state but the
 * database pointer, so what one request changes the next one reads from the same rows. History
 * takes a separate path: floorTableHistory gathers sittings from tickets and from seeded orders,
 * floorOrderSitting shapes the latter, and floorHistoryAnswer sorts them and works out the
 * figures.
 */
#include "mock/selling/floor_mock.h"

#include "api/client/floor_transfers.h"
#include "api/client/reservations.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/selling/bookings_rules.h"
#include "mock/selling/seed.h"
#include "mock/selling/support.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace velto::mock::selling {

namespace json = boost::json;

namespace {

// Both "open" and "ready" count as live. This one test decides whether a table can be deleted,
// whether a transfer can be fulfilled, what the ticket list shows by default and which history
// sittings are still running, so a new live status has to be added here.
bool floorLiveTicket(const json::object &ticket)
{
    const QString status = textAt(ticket, "status");
    return status == QLatin1String("open") || status == QLatin1String("ready");
}

// Compares without regard to case. Labels that differ only in case count as equal, so the stable
// sorts that use this keep such rows in their stored order.
bool floorByLabel(const MockRow &a, const MockRow &b)
{
    return textAt(*a, "label").toLower() < textAt(*b, "label").toLower();
}

bool floorByName(const MockRow &a, const MockRow &b)
{
    return textAt(*a, "name").toLower() < textAt(*b, "name").toLower();
}

// Writes an explicit JSON null for a missing value, so the key stays in the row. A table outside
// any section therefore holds "section_id": null.
json::value floorOptText(const std::optional<QString> &text)
{
    return text ? json::value(jsonString(*text)) : json::value(nullptr);
}

// The methods are const so that they match the one member pointer type the route helper takes.
// They still change the database, because the pointer is to a non-const MockDb.
class FloorHandlers
{
public:
    explicit FloorHandlers(MockDb &db)
        : m_db(&db)
    {}

    // Sorts by "ordering" first and by name, ignoring case, among equals: "bar" and "Terrace" both
    // at 0 come out in that order, and a section at 1 follows them whatever its name.
    MockResponse listSections(const MockRequest &request) const
    {
        request.requireCap("floor.layout.read");
        const QString branch = branchQuery(request);
        MockRows rows = sections().where(
            [&](const json::object &row) { return textAt(row, "branch_id") == branch; });
        sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
            const qint64 oa = intAt(*a, "ordering"), ob = intAt(*b, "ordering");
            if (oa != ob)
                return oa < ob;
            return floorByName(a, b);
        });
        return MockResponse::ok(jsonArrayOf(rows));
    }

    MockResponse createSection(const MockRequest &request) const
    {
        request.requireCap("floor.layout.create");
        const QString branch = branchBody(request);
        // The checks below do not return after badRequest; the code relies on that call leaving
        // the method, here and in the other handlers, just as it does for conflict and the require
        // calls.
        const api::CreateSectionRequest body = request.bodyAs(
            [](const json::object &o) { return api::CreateSectionRequest::fromJson(o); });
        const QString name = body.name.trimmed();
        if (name.isEmpty())
            request.badRequest(QStringLiteral("Section name is required"));
        // One stamp serves both "created_at" and "updated_at", so the two are equal on a new row.
        const json::string now = jsonString(m_db->nowIso());
        json::object row;
        row["id"] = jsonString(m_db->newId(QStringLiteral("floor_sections")));
        row["org_id"] = jsonString(SeedIds::oakrunOrg());
        row["branch_id"] = jsonString(branch);
        row["name"] = jsonString(name);
        row["ordering"] = body.ordering.value_or(0);
        row["canvas_w"] = body.canvasW.value_or(1000);
        row["canvas_h"] = body.canvasH.value_or(700);
        row["created_at"] = now;
        row["updated_at"] = now;
        return MockResponse::created(sections().insert(row, false));
    }

    // The branch checked is the one stored in the row, not one named in the request, so access
    // follows where the section really belongs. Only fields present in the body enter the patch;
    // "updated_at" is stamped even when nothing else was sent.
    MockResponse updateSection(const MockRequest &request) const
    {
        request.requireCap("floor.layout.edit");
        const QString id = request.param(QStringLiteral("id"));
        const json::object &row = sections().get(id, QStringLiteral("Section not found"));
        request.requireBranch(textAt(row, "branch_id"));
        const api::UpdateSectionRequest body = request.bodyAs(
            [](const json::object &o) { return api::UpdateSectionRequest::fromJson(o); });
        json::object patch;
        if (body.name) {
            const QString name = body.name->trimmed();
            if (name.isEmpty())
                request.badRequest(QStringLiteral("Section name cannot be empty"));
            patch["name"] = jsonString(name);
        }
        if (body.ordering)
            patch["ordering"] = *body.ordering;
        if (body.canvasW)
            patch["canvas_w"] = *body.canvasW;
        if (body.canvasH)
            patch["canvas_h"] = *body.canvasH;
        patch["updated_at"] = jsonString(m_db->nowIso());
        return MockResponse::ok(sections().update(id, patch, QStringLiteral("Section not found")));
    }

    MockResponse deleteSection(const MockRequest &request) const
    {
        request.requireCap("floor.layout.delete");
        const QString id = request.param(QStringLiteral("id"));
        const json::object &row = sections().get(id, QStringLiteral("Section not found"));
        request.requireBranch(textAt(row, "branch_id"));
        // Tables outlive their section. They are detached before the section row goes, so that
        // none of them keeps the id of a removed section.
        for (const MockRow &table : tables().rows()) {
            if (textAt(*table, "section_id") == id)
                (*table)["section_id"] = nullptr;
        }
        sections().remove(id);
        return MockResponse::empty();
    }

    MockResponse listTables(const MockRequest &request) const
    {
        request.requireCap("floor.layout.read");
        const QString branch = branchQuery(request);
        json::array out;
        // withBooking works on a copy of each row, so the "next_booking" hint is made afresh for
        // each answer from the current bookings and is not stored with the table.
        for (const MockRow &row : branchTables(branch))
            out.push_back(withBooking(*row, request.nowMs()));
        return MockResponse::ok(out);
    }

    MockResponse createTable(const MockRequest &request) const
    {
        request.requireCap("floor.layout.create");
        const QString branch = branchBody(request);
        const api::CreateFloorTableRequest body = request.bodyAs(
            [](const json::object &o) { return api::CreateFloorTableRequest::fromJson(o); });
        const QString label = body.label.trimmed();
        if (label.isEmpty())
            request.badRequest(QStringLiteral("Table label is required"));
        // The default is applied before the check, so an omitted shape passes as "rect" while an
        // unknown one is refused before any row is built.
        const QString shape = body.shape.value_or(QStringLiteral("rect"));
        validShape(request, shape);
        const json::string now = jsonString(m_db->nowIso());
        json::object row;
        row["id"] = jsonString(m_db->newId(QStringLiteral("floor_tables")));
        row["org_id"] = jsonString(SeedIds::oakrunOrg());
        row["branch_id"] = jsonString(branch);
        row["section_id"] = floorOptText(body.sectionId);
        row["label"] = jsonString(label);
        row["seats"] = body.seats.value_or(2);
        row["shape"] = jsonString(shape);
        row["pos_x"] = body.posX.value_or(0);
        row["pos_y"] = body.posY.value_or(0);
        row["width"] = body.width.value_or(80);
        row["height"] = body.height.value_or(80);
        row["rotation"] = body.rotation.value_or(0);
        row["is_active"] = true;
        row["status"] = "free";
        row["created_at"] = now;
        row["updated_at"] = now;
        return MockResponse::created(tables().insert(row, false));
    }

    // All checks run before the single update call at the end, so a refused request leaves the row
    // as it was. An omitted section keeps the current one, and a given one is written as text;
    // putting a table back to a null section goes through saveLayout instead.
    MockResponse updateTable(const MockRequest &request) const
    {
        request.requireCap("floor.layout.edit");
        const QString id = request.param(QStringLiteral("id"));
        const json::object &row = tables().get(id, QStringLiteral("Table not found"));
        request.requireBranch(textAt(row, "branch_id"));
        const api::UpdateFloorTableRequest body = request.bodyAs(
            [](const json::object &o) { return api::UpdateFloorTableRequest::fromJson(o); });
        if (body.shape)
            validShape(request, *body.shape);
        json::object patch;
        if (body.label) {
            const QString label = body.label->trimmed();
            if (label.isEmpty())
                request.badRequest(QStringLiteral("Table label cannot be empty"));
            patch["label"] = jsonString(label);
        }
        if (body.sectionId)
            patch["section_id"] = jsonString(*body.sectionId);
        if (body.seats)
            patch["seats"] = *body.seats;
        if (body.shape)
            patch["shape"] = jsonString(*body.shape);
        if (body.posX)
            patch["pos_x"] = *body.posX;
        if (body.posY)
            patch["pos_y"] = *body.posY;
        if (body.width)
            patch["width"] = *body.width;
        if (body.height)
            patch["height"] = *body.height;
        if (body.rotation)
            patch["rotation"] = *body.rotation;
        if (body.isActive)
            patch["is_active"] = *body.isActive;
        patch["updated_at"] = jsonString(m_db->nowIso());
        return MockResponse::ok(tables().update(id, patch, QStringLiteral("Table not found")));
    }

    MockResponse deleteTable(const MockRequest &request) const
    {
        request.requireCap("floor.layout.delete");
        const QString id = request.param(QStringLiteral("id"));
        const json::object &row = tables().get(id, QStringLiteral("Table not found"));
        request.requireBranch(textAt(row, "branch_id"));
        // Only live tickets block the delete. A ticket in another status may still name the table
        // in its "table_id", and that does not stop the removal.
        const bool ticketed
            = static_cast<bool>(tickets().firstWhere([&](const json::object &ticket) {
                  return textAt(ticket, "table_id") == id && floorLiveTicket(ticket);
              }));
        if (ticketed)
            request.conflict(QStringLiteral(
                "Cannot delete a table with a live open ticket — settle or move it first."));
        tables().remove(id);
        return MockResponse::empty();
    }

    // Runs in two passes over the same positions: the first only compares stamps, the second
    // writes. They must stay apart, since the conflict message promises that nothing was saved,
    // and writing while checking would leave a layout half moved when a later table proves stale.
    MockResponse saveLayout(const MockRequest &request) const
    {
        request.requireCap("floor.layout.edit");
        const QString branch = branchBody(request);
        const api::SaveLayoutRequest body = request.bodyAs(
            [](const json::object &o) { return api::SaveLayoutRequest::fromJson(o); });
        MockRows stale;
        for (const api::TablePosition &position : body.tables) {
            // Positions for an unknown table or one of another branch are passed over here and
            // again in the writing pass. A position without an expected stamp skips only this
            // check and is still written below, so it overwrites whatever is stored.
            const MockRow row = tables().find(position.id);
            if (!row || textAt(*row, "branch_id") != branch || !position.expectedUpdatedAt)
                continue;
            const std::optional<qint64> stored = instantAt(*row, "updated_at");
            // The stored stamp is in milliseconds and the expected one is brought to microseconds,
            // so the stored one is multiplied up. A stored 1700000000123 becomes 1700000000123000
            // and matches only that exact value; an expected 1700000000123456 counts as stale. A
            // row without a readable stamp is stale as well.
            const auto expected = std::chrono::duration_cast<std::chrono::microseconds>(
                                      position.expectedUpdatedAt->time_since_epoch())
                                      .count();
            if (!stored || *stored * 1000 != expected)
                stale.push_back(row);
        }
        if (!stale.empty()) {
            // Sorted by label so that the message names the tables in the same order as the table
            // list, whatever order the request used.
            std::stable_sort(stale.begin(), stale.end(), floorByLabel);
            QStringList labels;
            for (const MockRow &row : stale)
                labels.push_back(textAt(*row, "label"));
            request.conflict(
                QStringLiteral("The layout changed while you were editing: ")
                + labels.join(QStringLiteral(", "))
                + QStringLiteral(
                    ". Nothing was saved. Reload the floor to pick up the current positions, "
                    "then reapply your changes."));
        }
        const json::string now = jsonString(m_db->nowIso());
        for (const api::TablePosition &position : body.tables) {
            const MockRow row = tables().find(position.id);
            if (!row || textAt(*row, "branch_id") != branch)
                continue;
            // Writes go straight into the stored row through the shared pointer. The placement is
            // replaced as a whole, so a position without a section sets the table's section to
            // null. If the request lists a table twice, the later entry wins.
            json::object &table = *row;
            table["section_id"] = floorOptText(position.sectionId);
            table["pos_x"] = position.posX;
            table["pos_y"] = position.posY;
            table["width"] = position.width;
            table["height"] = position.height;
            table["rotation"] = position.rotation;
            // The new stamp makes the one the client sent out of date. The answer below returns
            // the rows with their new stamps, which the client needs for its next save.
            table["updated_at"] = now;
        }
        json::array out;
        // Answers with all tables of the branch, not just those moved. The booking hint is dropped
        // from a copy, so the stored row is not touched.
        for (const MockRow &row : branchTables(branch)) {
            json::object copy = *row;
            copy.erase("next_booking");
            out.push_back(std::move(copy));
        }
        return MockResponse::ok(out);
    }

    MockResponse listOpenTickets(const MockRequest &request) const
    {
        request.requireCap("tickets.read");
        const QString branch = branchQuery(request);
        // No status, or an empty one, means the live tickets; "all" lifts the status filter; any
        // other text must equal the stored status exactly, so "ready" leaves out the open ones.
        const QString status = request.q(QStringLiteral("status")).value_or(QString());
        MockRows rows = tickets().where([&](const json::object &row) {
            if (textAt(row, "branch_id") != branch)
                return false;
            if (status.isEmpty())
                return floorLiveTicket(row);
            return status == QLatin1String("all") || textAt(row, "status") == status;
        });
        // Newest first. A ticket without a readable opening time counts as 0 and so lands at the
        // end.
        sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
            return instantAt(*a, "opened_at").value_or(0) > instantAt(*b, "opened_at").value_or(0);
        });
        return MockResponse::ok(jsonArrayOf(rows));
    }

    MockResponse listTransfers(const MockRequest &request) const
    {
        request.requireCap("floor.transfers.read");
        const QString branch = branchQuery(request);
        const std::optional<QDateTime> since = request.qDateTime(QStringLiteral("since"));
        MockRows rows = transfers().where([&](const json::object &row) {
            if (textAt(row, "branch_id") != branch)
                return false;
            // Without "since" the answer is the queue as it stands, waiting requests only. With
            // it, rows of every status that changed after that moment are returned, which is how a
            // polling client learns that a request was cancelled or fulfilled. The comparison is
            // strict: a row stamped exactly at "since" is left out.
            if (!since)
                return textAt(row, "status") == QLatin1String("waiting");
            const std::optional<qint64> updated = instantAt(row, "updated_at");
            return updated && *updated > since->toMSecsSinceEpoch();
        });
        sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
            return instantAt(*a, "created_at").value_or(0)
                   < instantAt(*b, "created_at").value_or(0);
        });
        json::object answer;
        // The time comes from the service's own clock, so a client can send it back as "since"
        // without relying on its local one.
        answer["server_time"] = iso(request.nowMs());
        answer["transfers"] = jsonArrayOf(rows);
        return MockResponse::ok(answer);
    }

    MockResponse cancelTransfer(const MockRequest &request) const
    {
        request.requireCap("floor.transfers.edit");
        json::object &row = transfer(request);
        const QString status = textAt(row, "status");
        // Cancelling twice gives the same answer as cancelling once. The row is returned before
        // any stamp is written, so the repeat does not show up as a fresh change in listTransfers.
        if (status == QLatin1String("cancelled"))
            return MockResponse::ok(row);
        if (status == QLatin1String("fulfilled"))
            request.conflict(QStringLiteral("Transfer is already fulfilled"),
                             QStringLiteral("TRANSFER_FULFILLED"));
        const json::string now = jsonString(m_db->nowIso());
        row["status"] = "cancelled";
        row["resolved_at"] = now;
        row["updated_at"] = now;
        return MockResponse::ok(row);
    }

    // Seats the party of a transfer request: its ticket moves to the chosen table, the old table
    // is freed and the request is closed. Three kinds of rows change together, so every refusal
    // comes before the first write.
    MockResponse fulfillTransfer(const MockRequest &request) const
    {
        request.requireCap("floor.transfers.edit");
        json::object &row = transfer(request);
        const api::FulfillTransferRequest body = request.bodyAs(
            [](const json::object &o) { return api::FulfillTransferRequest::fromJson(o); });
        const QString status = textAt(row, "status");
        // A repeated fulfil returns the stored row as it is, even when the body now names another
        // table. The table that was really used is in "fulfilled_table_id".
        if (status == QLatin1String("fulfilled"))
            return MockResponse::ok(row);
        if (status == QLatin1String("cancelled"))
            request.conflict(QStringLiteral("Transfer is already cancelled"),
                             QStringLiteral("TRANSFER_CANCELLED"));
        // A wish for a particular table binds completely. The wished section counts only when no
        // table was asked for, and then any table of that section will do.
        const std::optional<QString> wantedTable = optTextAt(row, "target_table_id");
        if (wantedTable && *wantedTable != body.tableId)
            request.badRequest(QStringLiteral("The party asked for a different table"));
        const MockRow target = tables().find(body.tableId);
        if (!target || textAt(*target, "branch_id") != textAt(row, "branch_id"))
            request.badRequest(QStringLiteral("Table is not in this branch"));
        const std::optional<QString> wantedSection = optTextAt(row, "target_section_id");
        if (!wantedTable && wantedSection && optTextAt(*target, "section_id") != wantedSection)
            request.badRequest(QStringLiteral("Table is not in the section the party asked for"));
        // The occupant id is used as a ticket id. The ticket may have been settled or voided while
        // the request waited, so it is looked up again here and must still be live.
        const QString ticketId = textAt(row, "occupant_id");
        const MockRow ticket = tickets().find(ticketId);
        if (!ticket || !floorLiveTicket(*ticket))
            request.conflict(QStringLiteral("The party's order is no longer live"),
                             QStringLiteral("TICKET_NOT_LIVE"));
        // Fulfilling also rewrites the ticket, so the right to edit transfers alone is not enough.
        // This is asked after the checks above, so a caller lacking it can still get those
        // refusals first.
        request.requireCap("tickets.edit");
        // A table is taken when its own status says "seated" or when another live ticket points at
        // it; either sign is enough. The party's own ticket is left out of the search so that it
        // does not block itself.
        const bool otherTicket
            = static_cast<bool>(tickets().firstWhere([&](const json::object &other) {
                  return textAt(other, "id") != ticketId && floorLiveTicket(other)
                         && textAt(other, "table_id") == body.tableId;
              }));
        if (textAt(*target, "status") == QLatin1String("seated") || otherTicket)
            request.conflict(QStringLiteral("Table is already occupied"),
                             QStringLiteral("TABLE_OCCUPIED"));

        const json::string now = jsonString(m_db->nowIso());
        // The old table is read from the ticket before the ticket is pointed at the new one; the
        // other way round, the old table would stay seated. Nothing is freed when the ticket
        // already names the target or its old table no longer exists. The target then takes the
        // ticket's opening time as "seated_at", not the moment of the move, so the party's time at
        // the table counts from the start of its order.
        if (const std::optional<QString> from = optTextAt(*ticket, "table_id");
            from && *from != body.tableId) {
            if (const MockRow old = tables().find(*from)) {
                (*old)["status"] = "free";
                (*old)["seated_at"] = nullptr;
                (*old)["party_size"] = nullptr;
                (*old)["updated_at"] = now;
            }
        }
        (*ticket)["table_id"] = jsonString(body.tableId);
        (*target)["status"] = "seated";
        (*target)["seated_at"]
            = ticket->contains("opened_at") ? ticket->at("opened_at") : json::value(nullptr);
        (*target)["party_size"]
            = ticket->contains("guest_count") ? ticket->at("guest_count") : json::value(nullptr);
        (*target)["updated_at"] = now;
        row["status"] = "fulfilled";
        row["fulfilled_table_id"] = jsonString(body.tableId);
        row["resolved_at"] = now;
        row["updated_at"] = now;
        return MockResponse::ok(row);
    }

    MockResponse tableHistory(const MockRequest &request) const
    {
        request.requireCap("tickets.read");
        const qint64 now = request.nowMs();
        const std::optional<QDateTime> toAsked = request.qDateTime(QStringLiteral("to"));
        const std::optional<QDateTime> fromAsked = request.qDateTime(QStringLiteral("from"));
        // With only "to" given, the window reaches 30 days back from that moment, not from now.
        // With neither, it is the last 30 days. An empty or reversed window is refused before the
        // table is even looked up.
        const qint64 to = toAsked ? toAsked->toMSecsSinceEpoch() : now;
        const qint64 from = fromAsked ? fromAsked->toMSecsSinceEpoch() : to - 30 * kMillisPerDay;
        if (from >= to)
            request.badRequest(QStringLiteral("`from` must be before `to`"));
        const QString id = request.param(QStringLiteral("id"));
        const json::object &table = tables().get(id, QStringLiteral("table not found"));
        request.requireBranch(textAt(table, "branch_id"));
        return MockResponse::ok(floorTableHistory(*m_db, id, from, now, to));
    }

private:
    MockTable &sections() const { return m_db->table(QStringLiteral("floor_sections")); }
    MockTable &tables() const { return m_db->table(QStringLiteral("floor_tables")); }
    MockTable &tickets() const { return m_db->table(QStringLiteral("open_tickets")); }
    MockTable &transfers() const { return m_db->table(QStringLiteral("floor_transfers")); }

    // An empty "branch_id" is treated like a missing one. The returned branch has already passed
    // the access check, so callers filter by it without checking again.
    static QString branchQuery(const MockRequest &request)
    {
        const std::optional<QString> branch = request.q(QStringLiteral("branch_id"));
        if (!branch || branch->isEmpty())
            request.badRequest(
                QStringLiteral("Query deserialize error: missing field `branch_id`"));
        request.requireBranch(*branch);
        return *branch;
    }

    // Reads the raw JSON before the handler parses its typed body, so a missing branch is reported
    // ahead of any other problem in the body.
    static QString branchBody(const MockRequest &request)
    {
        const std::optional<QString> branch = optTextAt(request.json(), "branch_id");
        if (!branch)
            request.badRequest(QStringLiteral("Json deserialize error: branch_id"));
        request.requireBranch(*branch);
        return *branch;
    }

    static void validShape(const MockRequest &request, const QString &shape)
    {
        if (shape != QLatin1String("rect") && shape != QLatin1String("circle"))
            request.badRequest(QStringLiteral("shape must be 'rect' or 'circle'"));
    }

    MockRows branchTables(const QString &branch) const
    {
        MockRows rows = tables().where(
            [&](const json::object &row) { return textAt(row, "branch_id") == branch; });
        std::stable_sort(rows.begin(), rows.end(), floorByLabel);
        return rows;
    }

    // Finds the active booking for this table with the earliest start among those that have not
    // ended and start within the next day. One already under way still counts: at 18:00 a booking
    // from 17:30 to 19:00 wins over one at 20:00. On equal starts the first one stored is kept.
    json::object withBooking(const json::object &table, qint64 now) const
    {
        const QString id = textAt(table, "id");
        MockRow next;
        qint64 nextStart = 0;
        for (const MockRow &booking : m_db->table(QStringLiteral("bookings")).rows()) {
            if (!SellSeed::isActive(textAt(*booking, "status"))
                || !textsAt(*booking, "table_ids").contains(id))
                continue;
            const std::optional<qint64> starts = instantAt(*booking, "starts_at");
            const std::optional<qint64> ends = instantAt(*booking, "ends_at");
            // Both ends are exclusive: a booking that ends right now is over, and one starting
            // exactly a day from now is not yet shown. A booking lacking either time cannot be
            // placed and is skipped.
            if (!starts || !ends || *ends <= now || *starts >= now + kMillisPerDay)
                continue;
            if (!next || *starts < nextStart) {
                next = booking;
                nextStart = *starts;
            }
        }
        json::object out = table;
        if (next) {
            json::object hint;
            hint["booking_id"] = next->contains("id") ? next->at("id") : json::value(nullptr);
            // Missing fields are sent as null, so the hint has the same keys for each booking.
            for (const char *key :
                 {"status", "guest_name", "party_size", "starts_at", "ends_at", "held_from"})
                hint[key] = next->contains(key) ? next->at(key) : json::value(nullptr);
            out["next_booking"] = std::move(hint);
        } else {
            out["next_booking"] = nullptr;
        }
        return out;
    }

    // Returns a reference to the stored row, not a copy. The cancel and fulfil handlers write
    // through it directly and make no separate update call.
    json::object &transfer(const MockRequest &request) const
    {
        json::object &row = transfers().get(request.param(QStringLiteral("id")),
                                            QStringLiteral("Transfer request not found"));
        request.requireBranch(textAt(row, "branch_id"));
        return row;
    }

    // Not owned. The database must outlive the registered routes, which hold these handlers.
    MockDb *m_db;
};

// Accepts the number as an integer or as digits in text: "1042" gives 1042, while "A-12" or an
// empty text gives nothing, and the sitting then carries no "order_number".
std::optional<qint64> floorOrderNumber(const json::object &order)
{
    if (const std::optional<qint64> number = optIntAt(order, "order_number"))
        return number;
    bool ok = false;
    const qint64 number = textAt(order, "order_number").toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

} // namespace

FloorSitting floorOrderSitting(const json::object &order, const SeedSitting &seated)
{
    const QString orderId = textAt(order, "id");
    const bool voided = textAt(order, "status") == QLatin1String("voided");
    // The order's creation time serves as the closing time, as an order row stands for a finished
    // bill. Seated at 19:00 with an order created at 20:10, the stay is 70 minutes. Without a
    // readable time the stay is zero.
    qint64 closed = instantAt(order, "created_at").value_or(seated.seatedAtMs);
    if (voided) {
        if (const std::optional<qint64> at = instantAt(order, "voided_at"))
            closed = *at;
    }
    // Clamped at zero, so an order stamped before its guests sat down does not yield a negative
    // stay.
    const qint64 stayMs = std::max<qint64>(0, closed - seated.seatedAtMs);
    json::object sitting;
    // This path reads no stored ticket, so the ticket id is built from the order id.
    sitting["open_ticket_id"] = jsonString(mockUuid(QStringLiteral("sitting-ticket:") + orderId));
    sitting["opened_at"] = iso(seated.seatedAtMs);
    sitting["seated_at"] = iso(seated.seatedAtMs);
    sitting["closed_at"] = iso(closed);
    sitting["minutes"] = stayMs / kMillisPerMinute;
    sitting["order_id"] = jsonString(orderId);
    if (const std::optional<qint64> number = floorOrderNumber(order))
        sitting["order_number"] = *number;
    sitting["ticket_ref"] = jsonString(QStringLiteral("T-") + textAt(order, "order_ref"));
    for (const char *key : {"customer_id", "customer_name"}) {
        if (has(order, key))
            sitting[key] = order.at(key);
    }
    sitting["guest_count"] = seated.covers;
    sitting["status"] = voided ? "voided" : "settled";
    // The presence of "total_amount" is what floorHistoryAnswer takes as the mark of a settled
    // sitting. Adding it to a voided one would count that sitting in the covers, the average bill
    // and the turns.
    if (!voided)
        sitting["total_amount"] = intAt(order, "total_amount");
    // A voided sitting still shows its minutes in the list, but hands back a stay of 0.
    return {seated.seatedAtMs, std::move(sitting), voided ? 0 : stayMs};
}

json::object floorHistoryAnswer(const QString &tableId, const QString &label, qint64 fromMs,
                                qint64 toMs, std::vector<FloorSitting> sittings)
{
    // floorTableHistory appends tickets first and orders after them, so the two groups are merged
    // by time here. Sittings that began at the same moment keep that order.
    std::stable_sort(
        sittings.begin(), sittings.end(),
        [](const FloorSitting &a, const FloorSitting &b) { return a.seatedAtMs > b.seatedAtMs; });
    qint64 settled = 0, total = 0, covers = 0, stayMs = 0;
    json::array list;
    for (FloorSitting &sat : sittings) {
        // Live tickets and voided orders carry no total, so they are listed but stay out of all
        // the figures. The figures must be read before the sitting is moved into the list below.
        if (sat.sitting.contains("total_amount")) {
            ++settled;
            total += intAt(sat.sitting, "total_amount");
            covers += intAt(sat.sitting, "guest_count");
            stayMs += sat.stayMs;
        }
        list.push_back(std::move(sat.sitting));
    }
    // The window is measured in days from whole minutes and never counts as less than one hour,
    // which keeps the division below from zero. A ten-minute window is taken as 1/24 of a day.
    const double days
        = std::max(static_cast<double>((toMs - fromMs) / kMillisPerMinute) / 1440.0, 1.0 / 24.0);
    json::object answer;
    answer["table_id"] = jsonString(tableId);
    answer["label"] = jsonString(label);
    answer["from"] = iso(fromMs);
    answer["to"] = iso(toMs);
    answer["sittings"] = std::move(list);
    answer["settled_count"] = settled;
    answer["covers"] = covers;
    answer["total_minor"] = total;
    // Integer division drops the remainder: 1000 over 3 bills gives 333. With nothing settled the
    // average is 0 and no division takes place.
    answer["average_bill_minor"] = settled ? total / settled : 0;
    // The mean of the whole stays, rounded once to the minute as the operations report rounds
    // its dwell: whole minutes summed first lost up to a minute against it (1h 02m for 1h 03m).
    answer["average_minutes"] = settled
                                    ? roundHalfAway(static_cast<double>(stayMs) / double(settled)
                                                    / double(kMillisPerMinute))
                                    : 0;
    // Turns are scaled by a hundred to keep two decimals in an integer: 45 settled sittings over
    // 30 days are 1.5 a day and come out as 150.
    answer["turns_per_day_x100"] = roundHalfAway(static_cast<double>(settled) / days * 100.0);
    return answer;
}

json::object floorTableHistory(MockDb &db, const QString &tableId, qint64 fromMs, qint64 nowMs,
                               qint64 toMs)
{
    const json::object &table = db.table(QStringLiteral("floor_tables")).get(tableId);
    const QString branch = textAt(table, "branch_id");
    // A sitting belongs to the window its start falls in. One that began before the window is left
    // out even if it ran into it, and one starting exactly at the end belongs to the next window,
    // so adjoining windows do not count it twice.
    auto inWindow = [&](qint64 t) { return fromMs <= t && t < toMs; };
    std::vector<FloorSitting> sittings;

    for (const MockRow &ticket : db.table(QStringLiteral("open_tickets")).rows()) {
        // Tickets are matched by the table they name now. After a transfer the whole sitting
        // therefore appears under the new table and no longer under the old one.
        if (textAt(*ticket, "table_id") != tableId)
            continue;
        const std::optional<qint64> opened = instantAt(*ticket, "opened_at");
        if (!opened || !inWindow(*opened))
            continue;
        const bool live = floorLiveTicket(*ticket);
        json::object sitting;
        sitting["open_ticket_id"] = jsonString(textAt(*ticket, "id"));
        sitting["opened_at"] = iso(*opened);
        sitting["seated_at"] = iso(*opened);
        sitting["status"] = live ? json::string("open") : jsonString(textAt(*ticket, "status"));
        // A live ticket's minutes run up to the present, not to the end of the window, which is
        // why the current time is passed separately. Opened 50 minutes ago, it shows 50. A ticket
        // no longer live shows 0, as no closing time is read here.
        sitting["minutes"] = live ? (nowMs - *opened) / kMillisPerMinute : 0;
        for (const char *key : {"customer_id", "customer_name", "guest_count", "ticket_ref"}) {
            if (has(*ticket, key))
                sitting[key] = ticket->at(key);
        }
        sittings.push_back({*opened, std::move(sitting), 0});
    }

    MockSeed &seed = db.seed();
    db.table(QStringLiteral("orders")).each([&](const json::object &order) {
        // Branch and order type are compared first, so the seed is asked only about dine-in orders
        // of the table's own branch.
        if (textAt(order, "branch_id") != branch
            || textAt(order, "order_type") != QLatin1String("dine_in"))
            return;
        // Order rows are not asked for a table; the seed's record of who sat where supplies it. An
        // order without such a record, or without a table in it, is left out. The seed knows the
        // table by branch and label, so its id is derived from those two and compared with the one
        // asked for.
        const SeedSitting *seated = seed.sittingOf(textAt(order, "id"));
        if (!seated || !seated->table
            || SellIds::table(seedText(seated->table->branch), seedText(seated->table->label))
                   != tableId
            || !inWindow(seated->seatedAtMs))
            return;
        sittings.push_back(floorOrderSitting(order, *seated));
    });
    return floorHistoryAnswer(tableId, textAt(table, "label"), fromMs, toMs, std::move(sittings));
}

void registerFloorMocks(MockServer &server, MockDb &db)
{
    // Each registered callback holds its own share of this one object, so the handlers live as
    // long as any route does and need no other owner once this function returns.
    auto handlers = std::make_shared<FloorHandlers>(db);
    auto route = [&](std::string_view operation,
                     MockResponse (FloorHandlers::*handler)(const MockRequest &) const) {
        server.onOperation(operation, [handlers, handler](const MockRequest &request) {
            return ((*handlers).*handler)(request);
        });
    };
    route("list_sections", &FloorHandlers::listSections);
    route("create_section", &FloorHandlers::createSection);
    route("update_section", &FloorHandlers::updateSection);
    route("delete_section", &FloorHandlers::deleteSection);
    route("list_floor_tables", &FloorHandlers::listTables);
    route("create_floor_table", &FloorHandlers::createTable);
    route("update_floor_table", &FloorHandlers::updateTable);
    route("delete_floor_table", &FloorHandlers::deleteTable);
    route("save_layout", &FloorHandlers::saveLayout);
    route("list_floor_transfers", &FloorHandlers::listTransfers);
    route("cancel_transfer", &FloorHandlers::cancelTransfer);
    route("fulfill_transfer", &FloorHandlers::fulfillTransfer);
    route("table_history", &FloorHandlers::tableHistory);
    route("list_open_tickets", &FloorHandlers::listOpenTickets);
}

} // namespace velto::mock::selling
