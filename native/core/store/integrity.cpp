#include "core/store/integrity.h"

#include <SQLiteCpp/Statement.h>

#include <boost/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace velto::core {

namespace {

namespace json = boost::json;

json::value integrity_column(SQLite::Statement &st, int index)
{
    const auto column = st.getColumn(index);
    if (column.isNull())
        return nullptr;
    if (column.isInteger())
        return column.getInt64();
    return json::string(column.getString());
}

// The value pretty-printed: each element and member on a line of its own, two spaces per level,
// one space after a member's colon, an empty array or object as its two brackets alone, and no
// line break at the end; strings escaped as JSON does, characters outside ASCII kept.
void json_pretty_into(std::string &out, const json::value &value, int depth)
{
    const auto indent = [&out](int level) {
        out += '\n';
        out.append(static_cast<std::size_t>(level) * 2, ' ');
    };
    if (const auto *array = value.if_array()) {
        if (array->empty()) {
            out += "[]";
            return;
        }
        out += '[';
        for (std::size_t i = 0; i < array->size(); ++i) {
            if (i > 0)
                out += ',';
            indent(depth + 1);
            json_pretty_into(out, (*array)[i], depth + 1);
        }
        indent(depth);
        out += ']';
        return;
    }
    if (const auto *object = value.if_object()) {
        if (object->empty()) {
            out += "{}";
            return;
        }
        out += '{';
        bool first = true;
        for (const auto &member : *object) {
            if (!first)
                out += ',';
            first = false;
            indent(depth + 1);
            out += json::serialize(json::string(member.key()));
            out += ": ";
            json_pretty_into(out, member.value(), depth + 1);
        }
        indent(depth);
        out += '}';
        return;
    }
    out += json::serialize(value);
}

std::string json_pretty(const json::value &value)
{
    std::string out;
    json_pretty_into(out, value, 0);
    return out;
}

// The live rows as a JSON array, read over the check's own connection, and how many rows could
// not be read. Row after row through the table's tree: a damaged page loses the rows on it, never
// the others, and the walk is as long as the rows present, never as the counter AUTOINCREMENT
// keeps (a damaged file may hold any value there).
struct OutboxExport
{
    std::string json;
    int64_t unreadable = 0;
    bool cut_short = false; // a damaged stretch too long to step over ended the walk
};

// Seqs tried one by one past a damaged page before the walk gives up on the rest: more than any
// page holds.
constexpr int64_t kIntegrityMaxDamagedSteps = 4096;

// The most problems the quick check lists.
constexpr int kQuickCheckRows = 8;

CoreResult<OutboxExport> integrity_outbox_json(SQLite::Database &db)
{
    static const char *const kColumns[]
        = {"seq",    "id",       "op_type",    "idempotency_key", "payload", "event_at",
           "status", "attempts", "last_error", "depends_on_seq",  "till_id"};
    static constexpr const char *kSelect
        = "SELECT seq, id, op_type, idempotency_key, payload, event_at, status, attempts, "
          "last_error, depends_on_seq, till_id FROM outbox ";
    OutboxExport out;
    json::array rows;
    std::optional<SQLite::Statement> next;
    std::optional<SQLite::Statement> at;
    int64_t after = 0;     // every seq up to here was read or counted lost
    bool seek = true;      // through the tree; false while stepping over a damaged stretch
    int64_t steps = 0;     // seqs stepped over since the last row found
    bool read_any = false; // a read that fails before any succeeded fails the export
    std::optional<CoreError> first_failure;
    auto keep = [&](SQLite::Statement &st) {
        steps = 0;
        const std::string status = st.getColumn(6).getString();
        if (status != "pending" && status != "inflight" && status != "dead")
            return;
        // Members in the byte order of their keys, whatever the columns' order.
        static const int kKeyOrder[] = {7, 9, 5, 1, 3, 8, 2, 4, 0, 6, 10};
        json::object row;
        for (const int i : kKeyOrder)
            row[kColumns[i]] = integrity_column(st, i);
        rows.push_back(std::move(row));
    };
    for (;;) {
        try {
            if (seek) {
                if (!next)
                    next.emplace(db, std::string(kSelect) + "WHERE seq > ?1 ORDER BY seq LIMIT 1");
                next->reset();
                next->bind(1, after);
                const bool found = next->executeStep();
                read_any = true;
                if (!found)
                    break;
                after = next->getColumn(0).getInt64();
                keep(*next);
                continue;
            }
            // Past a page the tree could not get through: the next seq alone, then the tree again.
            if (!at)
                at.emplace(db, std::string(kSelect) + "WHERE seq = ?1");
            at->reset();
            at->bind(1, after + 1);
            if (at->executeStep())
                keep(*at);
            read_any = true;
            ++after;
            seek = true;
        } catch (const std::exception &e) {
            if (!read_any && !first_failure)
                first_failure = core_error_from_db(e);
            // A statement that failed is made again.
            next.reset();
            at.reset();
            if (!seek) {
                ++out.unreadable;
                ++after;
            }
            seek = false;
            if (after == INT64_MAX)
                break;
            if (++steps > kIntegrityMaxDamagedSteps) {
                out.cut_short = true;
                break;
            }
        }
    }
    if (!read_any && first_failure)
        return tl::unexpected(*first_failure);
    out.json = json_pretty(rows);
    return out;
}

// Writes the text to the owner-only file "<db file>.outbox-<at>.json", replacing one of that
// name; the path, or the failure's text.
tl::expected<std::string, std::string>
integrity_write_export(const std::string &db_path, const std::string &at, const std::string &text)
{
    const std::string path = db_path + ".outbox-" + at + ".json";
    const int fd
        = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return tl::unexpected(std::string(std::strerror(errno)));
    const char *data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t wrote = ::write(fd, data, left);
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            const std::string error = std::strerror(errno);
            ::close(fd);
            return tl::unexpected(error);
        }
        data += wrote;
        left -= static_cast<std::size_t>(wrote);
    }
    if (::fsync(fd) != 0) {
        const std::string error = std::strerror(errno);
        ::close(fd);
        return tl::unexpected(error);
    }
    if (::close(fd) != 0)
        return tl::unexpected(std::string(std::strerror(errno)));
    return path;
}

// The error's display text: a database error reads "internal: db: <message>".
std::string integrity_error_text(const CoreError &error)
{
    return error.kind() == CoreError::Kind::internal ? "internal: " + std::string(error.message())
                                                     : std::string(error.message());
}

} // namespace

IntegrityReport store_integrity_check(Store &store, const std::string &db_path)
{
    IntegrityReport report;
    if (db_path.empty()) {
        report.ok = true;
        report.text = "ok";
        return report;
    }
    // One time for every text of the run.
    const std::string at = std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::system_clock::now().time_since_epoch())
                                              .count());
    std::vector<std::string> problems;
    {
        auto db = store_open_readonly(db_path);
        if (!db) {
            problems.push_back("quick_check failed to run: " + integrity_error_text(db.error()));
        } else {
            try {
                SQLite::Statement check(**db, "PRAGMA quick_check("
                                                  + std::to_string(kQuickCheckRows) + ")");
                while (check.executeStep())
                    problems.push_back(check.getColumn(0).getString());
                if (problems.size() == 1 && problems.front() == "ok")
                    problems.clear();
            } catch (const std::exception &e) {
                problems.assign(
                    {"quick_check failed to run: " + integrity_error_text(core_error_from_db(e))});
            }
        }
    }
    if (problems.empty()) {
        report.ok = true;
        report.text = "ok";
        (void)store.kv_put("store:integrity", "ok " + at);
        return report;
    }
    const std::string kept = "failed " + at + ": " + problems.front();
    // Nothing more goes into the file from now on, not once the export is done.
    (void)store.kv_put("store:integrity", kept);
    // Read over a read-only connection of its own, not the main one first: walking a damaged
    // table row by row there would hold the store lock (every other store use) all the while.
    auto reader = store_open_readonly(db_path);
    const CoreResult<OutboxExport> rows
        = reader ? integrity_outbox_json(**reader)
                 : CoreResult<OutboxExport>(tl::unexpected(reader.error()));
    std::string where = "(export failed)";
    if (!rows) {
        problems.push_back("outbox export failed to read: " + integrity_error_text(rows.error()));
    } else if (auto written = integrity_write_export(db_path, at, rows->json); !written) {
        problems.push_back("outbox export failed to write: " + written.error());
    } else {
        report.export_path = *written;
        where = *written;
        if (rows->unreadable > 0)
            where += " (" + std::to_string(rows->unreadable)
                     + " rows could not be read and are lost)";
        if (rows->cut_short)
            where += " (the rows after a long damaged stretch could not be read)";
    }
    std::string joined;
    for (const std::string &problem : problems)
        joined += (joined.empty() ? "" : "; ") + problem;
    report.text = "local store failed its integrity check: " + joined + "; live outbox exported to "
                  + where;
    // The outcome is kept even when the file is damaged: the write may still land.
    (void)store.kv_put("store:integrity", kept);
    return report;
}

bool store_integrity_start(std::function<std::shared_ptr<Store>()> reach, std::string db_path,
                           std::function<void(const IntegrityReport &)> failed,
                           std::chrono::milliseconds wait)
{
    if (db_path.empty())
        return false;
    try {
        std::thread thread([reach = std::move(reach), path = std::move(db_path),
                            failed = std::move(failed), wait] {
            (void)pthread_setname_np(pthread_self(), "velto-integrity");
            // Out of the way of the start-up's own reads and writes.
            std::this_thread::sleep_for(wait);
            auto store = reach();
            if (!store)
                return;
            const IntegrityReport report = store_integrity_check(*store, path);
            // The store is let go first: the one told may hold the last reference to its owner.
            store.reset();
            if (!report.ok && failed)
                failed(report);
        });
        thread.detach();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace velto::core
