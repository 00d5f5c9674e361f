#include "core/store/integrity.h"

#include <SQLiteCpp/Statement.h>

#include <boost/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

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

// The live rows as a JSON array, read over the check's own connection, and how many rows could
// not be read. Row by row by seq: a damaged page loses the rows on it, never the others.
struct OutboxExport
{
    std::string json;
    int64_t unreadable = 0;
};

CoreResult<OutboxExport> integrity_outbox_json(SQLite::Database &db)
{
    static const char *const kColumns[]
        = {"seq",    "id",       "op_type",    "idempotency_key", "payload", "event_at",
           "status", "attempts", "last_error", "depends_on_seq",  "till_id"};
    // The right edge of the table's tree, else the counter AUTOINCREMENT keeps; when neither
    // reads, nothing of the outbox does.
    std::optional<CoreError> failure;
    auto highest = [&db, &failure](const char *sql) -> int64_t {
        try {
            const auto column = db.execAndGet(sql);
            return column.isInteger() ? column.getInt64() : 0;
        } catch (const std::exception &e) {
            failure = core_error_from_db(e);
            return -1;
        }
    };
    const int64_t by_tree = highest("SELECT MAX(seq) FROM outbox");
    const int64_t by_counter = highest("SELECT seq FROM sqlite_sequence WHERE name = 'outbox'");
    if (by_tree < 0 && by_counter < 0)
        return tl::unexpected(*failure);
    const int64_t last = std::max(by_tree, by_counter);
    OutboxExport out;
    json::array rows;
    std::optional<SQLite::Statement> st;
    for (int64_t seq = 1; seq <= last; ++seq) {
        try {
            if (!st)
                st.emplace(db, "SELECT seq, id, op_type, idempotency_key, payload, event_at, "
                               "status, attempts, last_error, depends_on_seq, till_id FROM outbox "
                               "WHERE seq = ?1");
            st->reset();
            st->bind(1, seq);
            if (!st->executeStep())
                continue;
            const std::string status = st->getColumn(6).getString();
            if (status != "pending" && status != "inflight" && status != "dead")
                continue;
            json::object row;
            for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i)
                row[kColumns[i]] = integrity_column(*st, i);
            rows.push_back(std::move(row));
        } catch (const std::exception &) {
            // This row's page does not read; a statement that failed is made again.
            ++out.unreadable;
            st.reset();
        }
    }
    out.json = json::serialize(rows);
    return out;
}

// Writes the text to a new owner-only file "<db file>.outbox-<n>.json"; the path, or the
// failure's text.
tl::expected<std::string, std::string> integrity_write_export(const std::string &db_path,
                                                              const std::string &text)
{
    const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    for (int64_t n = stamp; n < stamp + 100; ++n) {
        const std::string path = db_path + ".outbox-" + std::to_string(n) + ".json";
        // Never over an existing file: an earlier export stays as it was.
        const int fd
            = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return tl::unexpected(std::string(std::strerror(errno)));
        }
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
        if (::fsync(fd) != 0 || ::close(fd) != 0)
            return tl::unexpected(std::string(std::strerror(errno)));
        return path;
    }
    return tl::unexpected(std::string("no free file name"));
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
    auto db = store_open_readonly(db_path);
    std::string problem;
    if (!db) {
        problem = db.error().first;
    } else {
        try {
            SQLite::Statement check(**db, "PRAGMA quick_check");
            std::string lines;
            while (check.executeStep()) {
                if (!lines.empty())
                    lines += "; ";
                lines += check.getColumn(0).getString();
            }
            if (lines == "ok")
                report.ok = true;
            else
                problem = lines.empty() ? std::string("no answer") : lines;
        } catch (const std::exception &e) {
            problem = core_error_from_db(e).first;
        }
    }
    if (report.ok) {
        report.text = "ok";
    } else {
        std::string where;
        auto rows = db ? integrity_outbox_json(**db)
                       : CoreResult<OutboxExport>(tl::unexpected(db.error()));
        if (!rows) {
            where = "outbox export failed to read: " + rows.error().first;
        } else if (auto written = integrity_write_export(db_path, rows->json); !written) {
            where = "outbox export failed to write: " + written.error();
        } else {
            report.export_path = *written;
            where = "live outbox exported to " + *written;
            if (rows->unreadable > 0)
                where += " (" + std::to_string(rows->unreadable)
                         + " rows could not be read and are lost)";
        }
        report.text = "local store failed its integrity check: " + problem + "; " + where;
    }
    // The outcome is kept even when the file is damaged: the write may still land.
    (void)store.kv_put("store:integrity", report.text);
    return report;
}

bool store_integrity_start(std::function<std::shared_ptr<Store>()> reach, std::string db_path,
                           std::function<void(const IntegrityReport &)> failed)
{
    if (db_path.empty())
        return false;
    try {
        std::thread thread(
            [reach = std::move(reach), path = std::move(db_path), failed = std::move(failed)] {
                (void)pthread_setname_np(pthread_self(), "velto-integrity");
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
