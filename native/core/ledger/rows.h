// The till ledger's rows: one row per till, order, refund and cash movement the device knows,
// with the JSON the ledger views read, the columns copied out of it for queries, and the marks
// that say whose version the row holds and how far the service confirmed it. Single-row
// operations on a connection the caller holds locked (and, for chains of them, inside the
// caller's transaction); none begins or ends a transaction.
#pragma once

#include "core/error.h"
#include "core/store/store.h"

#include <SQLiteCpp/Database.h>

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace velto::core {

// A ledger type's table and key column. Only the four types below have one; table names are
// never built from stored text.
struct LedgerTable
{
    const char *table;
    const char *key;
};
// "till", "order", "refund", "cash_movement" (exact names); none for any other.
[[nodiscard]] std::optional<LedgerTable> ledger_table_of(const std::string &type);

struct LedgerRow
{
    boost::json::value raw;                // null when the stored text does not parse
    std::optional<boost::json::value> srv; // none when null or unparsable
    int64_t srv_seq = 0;
    std::string origin;
    bool acked = false;
};

struct LedgerRowState
{
    int64_t srv_seq = 0;
    std::string origin;
    bool acked = false;
    std::optional<int64_t> ack_seq;
    std::optional<int64_t> peer_seq;
};

// Where a written payload comes from; the write derives the row's marks from it.
struct LedgerWriteOrigin
{
    enum class Kind { synced, fetched, acked, local, peer };
    Kind kind = Kind::fetched;
    int64_t seq = 0; // synced: the feed sequence; peer: the sequence the peer claimed

    static LedgerWriteOrigin synced(int64_t s) { return {Kind::synced, s}; }
    static LedgerWriteOrigin fetched() { return {Kind::fetched, 0}; }
    static LedgerWriteOrigin acked() { return {Kind::acked, 0}; }
    static LedgerWriteOrigin local() { return {Kind::local, 0}; }
    static LedgerWriteOrigin peer(int64_t s) { return {Kind::peer, s}; }
};

// The reads and the delete need a ledger type: any other name is an Internal error.
[[nodiscard]] CoreResult<std::optional<LedgerRow>>
ledger_read_row(SQLite::Database &db, const std::string &type, const std::string &key);
[[nodiscard]] CoreResult<std::optional<LedgerRowState>>
ledger_row_state(SQLite::Database &db, const std::string &type, const std::string &key);
[[nodiscard]] CoreResult<int64_t> ledger_delete_row(SQLite::Database &db, const std::string &type,
                                                    const std::string &key);

// Raises the acknowledged local row's ack_seq to the replay answer's sync sequence; a name
// that is not a ledger type does nothing.
[[nodiscard]] CoreResult<void> ledger_note_ack_seq(Store::Lock &l, const std::string &entity_type,
                                                   const std::string &entity_id, int64_t sync_seq);

// Whether the outbox still holds a pending, in-flight or dead command for the entity.
[[nodiscard]] CoreResult<bool> ledger_has_pending_ops(SQLite::Database &db,
                                                      const std::string &entity_type,
                                                      const std::string &entity_id);

// The okey of the order held under that key or server id.
[[nodiscard]] CoreResult<std::optional<std::string>>
ledger_order_key_of(SQLite::Database &db, const std::string &order_id);

// The key a payload is kept under: client_ref (cash movements, refunds) or idempotency_key
// (orders), else id; non-empty texts only.
[[nodiscard]] std::optional<std::string> ledger_client_key_of(const std::string &type,
                                                              const boost::json::value &payload);

// Finds every stored row the payload describes (by incoming key, client key, server id, an
// order's open ticket and order reference), keeps one under the chosen key, merges the others
// into it and moves their queued commands there; answers the key. Tills come back unchanged.
[[nodiscard]] CoreResult<std::string> ledger_adopt_server_key(SQLite::Database &db,
                                                              const std::string &type,
                                                              const boost::json::value &payload,
                                                              const std::string &key);

// Upserts the row (after adoption) with its queried columns and marks; an order's payment legs
// are replaced from its "payment_legs". Answers the key written.
[[nodiscard]] CoreResult<std::string>
ledger_write_row(SQLite::Database &db, const std::string &type, const std::string &key,
                 const boost::json::value &payload, LedgerWriteOrigin origin,
                 const std::optional<boost::json::value> &server_version = {});

// JSON as the ledger stores it: compact, object members in ascending order of name.
[[nodiscard]] std::string ledger_json_text(const boost::json::value &value);

} // namespace velto::core
