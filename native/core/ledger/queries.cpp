/*
 * Answers small questions about tills, orders and queued commands straight from SQL, turning
 * database exceptions into error results. Functions given the Store take its lock for their whole
 * body, while those given a LedgerDb take no lock and reset the statement they borrow from it. A
 * lookup that finds no row is a success holding an empty optional, not an error.
 */
#include "core/ledger/queries.h"

#include <SQLiteCpp/Statement.h>

namespace velto::core {

namespace {

// The SQL must take the key as ?1 and yield the id as its first column. Both callers filter out
// NULL ids, so a row found means there is an id to read.
CoreResult<std::optional<std::string>> queries_server_id(Store &store, const char *sql,
                                                         const std::string &order_key)
{
    auto l = store.lock();
    try {
        SQLite::Statement st(l.db(), sql);
        st.bind(1, order_key);
        if (!st.executeStep())
            return std::optional<std::string>{};
        return std::optional<std::string>(store_column_text(st, 0));
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

} // namespace

CoreResult<std::optional<LedgerRow>> ledger_read_till_row(Store &store, const std::string &till_id)
{
    // The lock is declared before the LedgerDb built on it, so it is released last.
    auto l = store.lock();
    LedgerDb db(l);
    return ledger_read_row(db, "till", till_id);
}

CoreResult<std::optional<std::string>> ledger_order_server_id(Store &store,
                                                              const std::string &order_key)
{
    return queries_server_id(
        store, "SELECT server_id FROM ledger_orders WHERE okey=?1 AND server_id IS NOT NULL",
        order_key);
}

CoreResult<std::optional<std::string>>
ledger_order_server_id_if_rekeyed(Store &store, const std::string &order_key)
{
    // An empty result covers three cases: no such order, no service id yet, or an id equal to the
    // key. Key a with id a gives none; key a with id b gives b.
    return queries_server_id(store,
                             "SELECT server_id FROM ledger_orders WHERE okey=?1 AND server_id IS "
                             "NOT NULL AND server_id<>okey",
                             order_key);
}

CoreResult<int64_t> till_pending_order_ops_count(LedgerDb &db, const std::string &till_id)
{
    try {
        auto &st = db.statement(
            "SELECT COUNT(*) FROM outbox WHERE till_id=?1 AND status IN "
            "('pending','inflight','dead') AND op_type IN ('create_order','void_order',"
            "'refund_order','cash_movement','spot_report_view','settle_open_ticket',"
            "'close_till','close_shift')");
        st.bind(1, till_id);
        st.executeStep();
        // COUNT yields a row even when nothing matches, so the step's result needs no check. The
        // value is read before the reset, which ends access to the row.
        const int64_t count = store_column_int(st, 0);
        (void)st.tryReset();
        return count;
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

CoreResult<int64_t> till_acked_unseen_count(LedgerDb &db, const std::string &till_id,
                                            int64_t cursor)
{
    try {
        // A row without an ack_seq counts at any cursor. With cursor 10, an ack_seq of 12 counts
        // and one of 10 does not. ?1 and ?2 recur in the three subqueries but are bound once each.
        auto &st = db.statement(
            "SELECT (SELECT COUNT(*) FROM ledger_orders WHERE till_id=?1 AND acked=1 AND "
            "srv_seq=0 AND (ack_seq IS NULL OR ack_seq>?2)) + (SELECT COUNT(*) FROM ledger_cash "
            "WHERE till_id=?1 AND acked=1 AND srv_seq=0 AND (ack_seq IS NULL OR ack_seq>?2)) + "
            "(SELECT COUNT(*) FROM ledger_refunds WHERE till_id=?1 AND acked=1 AND srv_seq=0 AND "
            "(ack_seq IS NULL OR ack_seq>?2))");
        st.bind(1, till_id);
        st.bind(2, cursor);
        st.executeStep();
        const int64_t count = store_column_int(st, 0);
        (void)st.tryReset();
        return count;
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

CoreResult<std::vector<LedgerDeadOp>> ledger_dead_ops(Store &store)
{
    std::vector<LedgerDeadOp> ops;
    auto l = store.lock();
    try {
        SQLite::Statement st(l.db(), "SELECT id, op_type, entity_type, entity_id, till_id, "
                                     "last_error FROM outbox WHERE status='dead' ORDER BY seq");
        while (st.executeStep())
            ops.push_back({store_column_text(st, 0), store_column_text(st, 1),
                           store_column_opt_text(st, 2), store_column_opt_text(st, 3),
                           store_column_opt_text(st, 4), store_column_opt_text(st, 5)});
    } catch (const std::exception &e) {
        // A failure midway drops the operations gathered so far; the caller gets the whole list or
        // an error.
        return tl::unexpected(core_error_from_db(e));
    }
    return ops;
}

} // namespace velto::core
