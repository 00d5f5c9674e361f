// The till ledger's rows: one row per till, order, refund and cash movement the device knows,
// with the JSON the ledger views read, the columns copied out of it for queries, and the marks
// that say whose version the row holds and how far the service confirmed it. Single-row
// operations on a connection the caller holds locked (and, for chains of them, inside the
// caller's transaction); none begins or ends a transaction. Every failure is a CoreError;
// nothing here aborts.
#pragma once

#include "core/error.h"
#include "core/store/store.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <boost/json/value.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velto::core {

// The connection the ledger works on. Made from a held store lock, its statements come from the
// store's statement cache; made from a bare connection (the schema steps while the store opens),
// they are kept while this object lives. Not thread-safe: the holder owns the connection.
class LedgerDb
{
public:
    LedgerDb(Store::Lock &lock) // NOLINT: implicit, a held lock is a ledger connection
        : db_(&lock.db())
        , lock_(&lock)
    {}
    explicit LedgerDb(SQLite::Database &db)
        : db_(&db)
    {}
    LedgerDb(const LedgerDb &) = delete;
    LedgerDb &operator=(const LedgerDb &) = delete;

    [[nodiscard]] SQLite::Database &db() { return *db_; }
    // A prepared statement, reset and unbound. Throws what the database throws. The same text
    // gives the same statement: never hold one across a call that may run the same text.
    [[nodiscard]] SQLite::Statement &statement(std::string_view sql);
    // A line for the core's log, through the store's sink; dropped on a bare connection.
    void log(std::string_view level, std::string_view message)
    {
        if (lock_)
            lock_->store().log(level, message);
    }
    // The outbox row being acknowledged on this connection (Store::Lock::acknowledging).
    [[nodiscard]] std::optional<int64_t> acknowledging() const
    {
        return lock_ ? lock_->acknowledging() : std::nullopt;
    }

private:
    SQLite::Database *db_;
    Store::Lock *lock_ = nullptr;
    std::map<std::string, std::unique_ptr<SQLite::Statement>, std::less<>> own_;
};

// A ledger type's table and key column. Only the four types below have one; table names are
// never built from stored text.
struct LedgerTable
{
    const char *table;
    const char *key;
};
// "till", "order", "refund", "cash_movement" (exact names); none for any other.
[[nodiscard]] std::optional<LedgerTable> ledger_table_of(std::string_view type);

struct LedgerRow
{
    boost::json::value raw;                // null when the stored text does not parse
    bool readable = true;                  // false when the stored text does not parse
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

// Where a written payload comes from; the write derives the row's marks from it:
//   Feed(seq)   a change-feed row: origin "server", srv_seq seq, acked 0, ack/peer marks cleared
//   Fetched     a server copy read outside the feed: "server", srv_seq and acked kept
//   Acked       the service's answer to a replayed command: "server", srv_seq kept, acked 1
//   Local       the local view built from queued commands: "local", srv_seq and acked kept
//   Peer(seq)   a LAN peer's copy: "peer", srv_seq 0, acked 0, peer_seq seq
enum class WriteOrigin { Feed, Fetched, Acked, Local, Peer };

// The members of a ledger type's row that carry piastres (an order's payment legs carry "amount"
// besides); none for another type.
[[nodiscard]] std::span<const char *const> ledger_amount_members(std::string_view type);
// The first amount member of the row (the legs' included) that is there, not null and not a JSON
// integer within the signed 64-bit range, as "name" or "payment_legs[i].amount"; none when every
// one reads.
[[nodiscard]] std::optional<std::string> ledger_unreadable_amount(std::string_view type,
                                                                  const boost::json::value &row);

// The largest amount (piastres, either sign) a peer's copy may carry.
inline constexpr int64_t kLedgerPeerAmountLimit = 100'000'000'000'000;

// The log line for a stored row whose text does not read, left as it is rather than written over.
[[nodiscard]] std::string ledger_unreadable_row_note(std::string_view type, std::string_view key);

// The reads, the delete and the stash need a ledger type: any other name is
// CoreError::Internal("ledger type").
[[nodiscard]] CoreResult<std::optional<LedgerRow>>
ledger_read_row(LedgerDb &db, std::string_view type, const std::string &key);
[[nodiscard]] CoreResult<std::optional<LedgerRowState>>
ledger_row_state(LedgerDb &db, std::string_view type, const std::string &key);
[[nodiscard]] CoreResult<int64_t> ledger_delete_row(LedgerDb &db, std::string_view type,
                                                    const std::string &key);

// Keeps a server version beside the local view: srv_raw set, srv_seq raised; nothing else.
[[nodiscard]] CoreResult<void> ledger_stash_server_version(LedgerDb &db, std::string_view type,
                                                           const std::string &key,
                                                           const boost::json::value &server,
                                                           int64_t seq);

// Raises the acknowledged local row's ack_seq to the replay answer's sync sequence; a name
// that is not a ledger type does nothing.
[[nodiscard]] CoreResult<void> ledger_note_ack_seq(LedgerDb &db, std::string_view entity_type,
                                                   const std::string &entity_id, int64_t sync_seq);

// Whether the outbox holds a pending or in-flight command for the entity: the commands that
// still shape its local view. A refused ("dead") command no longer does.
[[nodiscard]] CoreResult<bool> ledger_has_pending_ops(LedgerDb &db, std::string_view entity_type,
                                                      const std::string &entity_id);
// Whether the outbox holds any command for the entity that the service has not acknowledged,
// dead ones included: such a row is never deleted, and a till holding one is not checked.
[[nodiscard]] CoreResult<bool> ledger_has_queued_ops(LedgerDb &db, std::string_view entity_type,
                                                     const std::string &entity_id);

// The okey of the order held under that key or server id.
[[nodiscard]] CoreResult<std::optional<std::string>>
ledger_order_key_of(LedgerDb &db, const std::string &order_id);

// The key a payload is kept under: client_ref (cash movements, refunds) or idempotency_key
// (orders), else id; non-empty texts only.
[[nodiscard]] std::optional<std::string> ledger_client_key_of(std::string_view type,
                                                              const boost::json::value &payload);

// The change-feed cursor of a stream ("sync:next:<stream>"): 0 when absent or not a decimal
// signed 64-bit integer.
[[nodiscard]] CoreResult<int64_t> sync_next_seq(LedgerDb &db, const std::string &stream);

// Finds every stored row the payload describes (by incoming key, client key, server id, an
// order's open ticket and, on the same branch and till, its order reference), keeps one under
// the chosen key, merges the others into it and moves their queued commands there; answers the
// key. A row matched only by order reference is left alone when it names another client key or
// server id, or has commands queued. A Peer write merges nothing that is local or has commands
// queued. Tills come back unchanged.
[[nodiscard]] CoreResult<std::string> ledger_adopt_server_key(LedgerDb &db, std::string_view type,
                                                              const boost::json::value &payload,
                                                              const std::string &key,
                                                              WriteOrigin origin);

// Upserts the row (after adoption) with its queried columns and marks; an order's payment legs
// are replaced from its "payment_legs"; a till written by any origin but Local stores its spot
// views. `origin_seq` is the feed sequence (Feed) or the peer's claimed sequence (Peer), and
// ignored otherwise. A Peer copy never overwrites a local row (its key comes back, nothing
// written), and one whose amounts are out of range is refused as CoreError::Invalid. Answers
// the key written.
[[nodiscard]] CoreResult<std::string>
ledger_write_row(LedgerDb &db, std::string_view type, const std::string &key,
                 const boost::json::value &payload, WriteOrigin origin, int64_t origin_seq = 0,
                 const std::optional<boost::json::value> &server_version = {});

// JSON as the ledger stores it: compact, object members in ascending order of name.
[[nodiscard]] std::string ledger_json_text(const boost::json::value &value);

// The epoch milliseconds the ledger stamps writes with.
[[nodiscard]] int64_t ledger_now_ms();

} // namespace velto::core
