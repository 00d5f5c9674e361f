/*
 * Applies the feed's writes and deletes to `sync_rows` and `sync_tombstones`, with the sequence
 * number deciding which version stays. A full upsert goes on to the staff-drink mirror, which
 * first asks the outbox whether a command for that drink is still queued here. The functions on a
 * LedgerDb turn a database exception into a db error and open no transaction of their own, so
 * undoing a half-done step is up to the caller; the two that take the Store answer empty or false
 * instead.
 */
#include "core/sync/rows.h"

#include "core/ledger/staff_drinks.h"
#include "core/store/outbox_queue.h"

#include "base/json_reader.h"
#include "base/json_writer.h"

#include <SQLiteCpp/Statement.h>

namespace velto::core {

namespace {

constexpr std::string_view kStaffDrinkType = "staff_drink";
// The outbox's name for recording a staff drink on this device.
constexpr std::string_view kStaffDrinkOp = "record_staff_drink";

} // namespace

// False covers two outcomes, a stale version and a pending entity (even when its seq moved);
// neither reaches the staff-drink mirror.
CoreResult<bool> sync_rows_upsert(LedgerDb &db, const std::string &branch_id,
                                  const std::string &type, const std::string &id, std::int64_t seq,
                                  const boost::json::value &data, bool pending)
{
    try {
        // Held at seq 7, an incoming 9 changes only the number to 9, and an incoming 5 matches no
        // row.
        if (pending) {
            // The row a queued command shapes keeps its data; only a newer seq moves it on.
            auto &move = db.statement(
                "UPDATE sync_rows SET seq=?4 WHERE branch_id=?1 AND type=?2 AND id=?3 AND seq<=?4");
            move.bind(1, branch_id);
            move.bind(2, type);
            move.bind(3, id);
            move.bind(4, seq);
            move.exec();
            return false;
        }
        // One statement finds and writes the row: a version older than the one held changes
        // nothing.
        auto &write = db.statement(
            "INSERT INTO sync_rows(type,id,branch_id,seq,data) VALUES(?1,?2,?3,?4,?5) "
            "ON CONFLICT(branch_id,type,id) DO UPDATE SET seq=excluded.seq, data=excluded.data, "
            "peer_seq=NULL WHERE excluded.seq >= sync_rows.seq");
        // The parameter numbers differ from the pending statement's: here the type is ?1 and the
        // branch ?3.
        write.bind(1, type);
        write.bind(2, id);
        write.bind(3, branch_id);
        write.bind(4, seq);
        write.bind(5, base::json::write_canonical(data));
        // exec() gives the number of changed rows, which is zero when the WHERE refuses the
        // update: with 12 stored, 11 gives zero, while 12 or 13 rewrites the row.
        if (write.exec() == 0)
            return false;
    } catch (const std::exception &e) {
        return tl::unexpected(CoreError::db(e.what()));
    }
    // Comes after the row is written, so an error from here is returned with `sync_rows` already
    // changed on this connection.
    auto mirrored = mirror_staff_drink_row(db, type, id, &data);
    if (!mirrored)
        return tl::unexpected(mirrored.error());
    return true;
}

PendingEntities pending_sync_entities(Store &store)
{
    PendingEntities out;
    auto rows = store_outbox_list(store);
    if (!rows)
        return out;
    // Commands not tied to an entity are passed over, and several commands for one entity leave a
    // single entry.
    for (const auto &row : *rows)
        if (row.entity_type && row.entity_id)
            out.emplace(*row.entity_type, *row.entity_id);
    return out;
}

bool sync_type_listed(Store &store, const std::string &branch_id, const std::string &type)
{
    auto stored = store.kv_get("sync:types:" + branch_id);
    if (!stored || !*stored)
        return false;
    auto parsed = base::json::parse(**stored);
    if (!parsed || !parsed->is_array())
        return false;
    // The scan goes on after a match because one non-string element voids the whole list: ["till",
    // 5] does not list "till".
    bool found = false;
    for (const auto &element : parsed->as_array()) {
        if (!element.is_string())
            return false;
        if (element.as_string() == type)
            found = true;
    }
    return found;
}

CoreResult<void> record_sync_tombstone(LedgerDb &db, const std::string &branch_id,
                                       const std::string &type, const std::string &id,
                                       std::int64_t seq)
{
    try {
        // With 40 stored, a delete at 35 leaves 40 in place but still renews recorded_at.
        auto &st = db.statement(
            "INSERT INTO sync_tombstones(branch_id, type, id, seq, peer, recorded_at) "
            "VALUES(?1,?2,?3,?4,0,?5)\nON CONFLICT(branch_id,type,id) DO UPDATE SET "
            "seq=MAX(seq, excluded.seq), peer=0, recorded_at=excluded.recorded_at");
        st.bind(1, branch_id);
        st.bind(2, type);
        st.bind(3, id);
        st.bind(4, seq);
        st.bind(5, ledger_now_ms());
        st.exec();
    } catch (const std::exception &e) {
        return tl::unexpected(CoreError::db(e.what()));
    }
    return {};
}

CoreResult<std::optional<std::int64_t>> sync_tombstone_seq(LedgerDb &db,
                                                           const std::string &branch_id,
                                                           const std::string &type,
                                                           const std::string &id)
{
    try {
        auto &st = db.statement(
            "SELECT seq FROM sync_tombstones WHERE branch_id=?1 AND type=?2 AND id=?3");
        st.bind(1, branch_id);
        st.bind(2, type);
        st.bind(3, id);
        std::optional<std::int64_t> seq;
        // The value is read before the reset, since a reset statement has no current row; without
        // the reset the stepped statement would stay open on its read.
        if (st.executeStep())
            seq = st.getColumn(0).getInt64();
        (void)st.tryReset();
        return seq;
    } catch (const std::exception &e) {
        return tl::unexpected(CoreError::db(e.what()));
    }
}

CoreResult<void> mirror_staff_drink_row(LedgerDb &db, const std::string &type,
                                        const std::string &id, const boost::json::value *data)
{
    if (type != kStaffDrinkType)
        return {};
    std::string drink_id = id;
    if (data) {
        // A write is keyed by the id inside the data, not by the feed's id; data without a
        // non-empty string id is ignored without an error.
        const auto *object = data->if_object();
        const auto *member = object ? object->if_contains("id") : nullptr;
        if (!member || !member->is_string() || member->as_string().empty())
            return {};
        drink_id = std::string(member->as_string());
    }
    auto queued = ledger_has_queued_ops(db, kStaffDrinkOp, drink_id);
    if (!queued)
        return tl::unexpected(queued.error());
    if (*queued)
        return {};
    if (data)
        return ledger_put_staff_drink(db, *data, "server");
    try {
        // In SQL a NULL origin fails this test too, so such a row also stays.
        auto &st = db.statement("DELETE FROM ledger_staff_drinks WHERE id=?1 AND origin<>'local'");
        st.bind(1, drink_id);
        st.exec();
    } catch (const std::exception &e) {
        return tl::unexpected(CoreError::db(e.what()));
    }
    return {};
}

} // namespace velto::core
