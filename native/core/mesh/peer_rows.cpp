/*
 * Picks the version a logged event goes out with, and deletes peer-supplied rows once the feed has
 * caught up with them. Pruning runs one DELETE on sync_rows and then one for each ledger table,
 * built from a small table of names. The transaction form holds the store's lock while it deletes
 * and announces the change after letting it go.
 */
#include "core/mesh/peer_rows.h"

#include "core/mesh/lan.h"
#include "core/store/store.h"

#include <cstdint>
#include <exception>

namespace velto::core {

namespace {

// Names joined into the DELETE text: key is compared with the outbox's entity_id and entity with
// its entity_type, while scope ties a row to the branch bound as ?1.
struct PeerLedgerTable
{
    const char *table;
    const char *key;
    const char *entity;
    const char *scope;
};

// ledger_tills comes last because cash and refund rows find their branch through it. Were a till
// deleted first, its rows would no longer match the subquery and would stay behind.
constexpr PeerLedgerTable kPeerLedgerTables[] = {
    {"ledger_orders", "okey", "order", "branch_id=?1"},
    {"ledger_cash", "ckey", "cash_movement",
     "till_id IN (SELECT id FROM ledger_tills WHERE branch_id=?1)"},
    {"ledger_refunds", "rkey", "refund",
     "till_id IN (SELECT id FROM ledger_tills WHERE branch_id=?1)"},
    {"ledger_tills", "id", "till", "branch_id=?1"},
};

} // namespace

int64_t lan_log_version(LedgerDb &db, std::string_view key, int64_t now_ms)
{
    if (!lan_is_kitchen_key(key))
        return now_ms;
    try {
        auto &st = db.statement("SELECT ver FROM lan_log WHERE key=?1");
        st.bind(1, std::string(key));
        if (st.executeStep()) {
            const int64_t ver = st.getColumn(0).getInt64();
            // A version further ahead than a peer's clock may be (INT64_MAX, say) is no
            // version: the toggle goes out at the clock's time, and the log takes it in its place.
            int64_t ahead = 0;
            // With now_ms 1000, a logged 1000 gives 1001 and a logged 999 gives 1000. The
            // subtraction is checked because a huge ver less a negative now_ms would overflow.
            if (ver >= now_ms && !__builtin_sub_overflow(ver, now_ms, &ahead)
                && ahead <= kLanClockWindowMs)
                return ver + 1;
        }
    } catch (const std::exception &) {
        // The clock's own time, as for a line never logged.
    }
    return now_ms;
}

CoreResult<uint32_t> lan_prune_peer_rows(LedgerDb &db, const std::string &branch_id,
                                         int64_t watermark)
{
    uint32_t removed = 0;
    try {
        const auto run = [&](const std::string &sql) {
            auto &st = db.statement(sql);
            st.bind(1, branch_id);
            st.bind(2, watermark);
            removed += static_cast<uint32_t>(st.exec());
        };
        // The watermark is inclusive: at 50 a row with peer_seq 50 goes and one with 51 stays. A
        // dead command protects its entity's row just as a pending one does.
        run("DELETE FROM sync_rows WHERE branch_id=?1 AND seq=0 AND peer_seq IS NOT NULL AND "
            "peer_seq <= ?2\nAND NOT EXISTS (SELECT 1 FROM outbox x WHERE "
            "x.entity_type=sync_rows.type AND x.entity_id=sync_rows.id\nAND x.status IN "
            "('pending','inflight','dead'))");
        for (const auto &t : kPeerLedgerTables)
            run(std::string("DELETE FROM ") + t.table + " WHERE " + t.scope
                + " AND origin='peer' AND srv_seq=0 AND peer_seq <= ?2\nAND NOT EXISTS (SELECT 1 "
                  "FROM outbox x WHERE x.entity_type='"
                + t.entity + "' AND x.entity_id=" + t.table + "." + t.key
                + "\nAND x.status IN ('pending','inflight','dead'))");
    } catch (const std::exception &e) {
        // Deletes made before the failure are not undone here; that is left to the transaction
        // around the call.
        return tl::unexpected(CoreError::db(e.what()));
    }
    return removed;
}

CoreResult<uint32_t> lan_prune_peer_rows_tx(Store &store, const std::string &branch_id,
                                            int64_t watermark)
{
    CoreResult<uint32_t> removed = 0;
    {
        auto l = store.lock();
        LedgerDb db(l);
        removed = store_transaction(l.db(),
                                    [&] { return lan_prune_peer_rows(db, branch_id, watermark); });
    }
    // Which rows went is not tracked by topic: everything may have changed.
    if (removed && *removed > 0)
        publish_topic_change(store, "*");
    return removed;
}

} // namespace velto::core
