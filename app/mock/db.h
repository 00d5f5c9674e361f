// The mock service's data: named in-memory tables of JSON objects with the service's id and
// timestamp rules, and the shared filter, search, sort and paging functions of list handlers.
// Rows are shared objects: what find, get, where and rows hand out is the stored row itself, so
// a handler that changes it changes the table; storing calls store what they are given (a copy of
// what the caller keeps).
#pragma once

#include "mock/clock.h"
#include "mock/packed_row.h"

#include <QString>

#include <boost/json/array.hpp>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velto::mock {

class MockDb;
class MockRequest;
class MockSeed;

using MockRow = std::shared_ptr<boost::json::object>;
using MockRows = std::vector<MockRow>;
using MockRowTest = std::function<bool(const boost::json::object &)>;
// What a table's loader gives: rows, or rows already packed (kept packed, see MockTable::each).
struct MockLoadedRows
{
    MockLoadedRows(std::vector<boost::json::object> objects) // implicit: loaders return either
        : rows(std::move(objects))
    {}
    MockLoadedRows(std::vector<MockPackedRowRef> packedRows)
        : packed(std::move(packedRows))
    {}
    std::vector<boost::json::object> rows;
    std::vector<MockPackedRowRef> packed;
};
using MockLoader = std::function<MockLoadedRows()>;

// A comparison of two rows, held by reference for sortRowsStably: each caller's comparison costs
// one small function instead of a copy of the whole sort.
class MockRowOrder
{
public:
    template<class Before>
    MockRowOrder(const Before &before) // implicit: callers pass their comparison as it is
        : m_before(&before)
        , m_call([](const void *held, const MockRow &a, const MockRow &b) -> bool {
            return (*static_cast<const Before *>(held))(a, b);
        })
    {}

    bool operator()(const MockRow &a, const MockRow &b) const { return m_call(m_before, a, b); }

private:
    const void *m_before;
    bool (*m_call)(const void *held, const MockRow &a, const MockRow &b);
};

// std::stable_sort of rows by `before`, compiled once for every caller.
void sortRowsStably(MockRows &rows, MockRowOrder before);

struct MockRowQuery
{
    std::optional<QString> sort; // "name" ascending, "-name" descending
    // Only entries whose value is not null filter; a list value matches any of its elements.
    boost::json::object filters;
    MockRowTest where;
    std::optional<QString> search; // trimmed and lower-cased; empty is no search
    std::vector<std::string> searchFields{"name"};
    std::optional<qint64> fromMs; // included
    std::optional<qint64> toMs;   // excluded
    std::string dateField = "created_at";
};

// A table's rows by text id. Most ids are lower-case UUID texts, kept as their 16 bytes (a third
// of what a copy of the text and its node take); any other text is kept as it is. The two forms
// never meet: a text has one form, and a UUID text with another case or shape is kept as text.
class MockRowIndex
{
public:
    // Room for that many rows more.
    void reserveMore(std::size_t rows);
    void clear();
    // Where id points to, unless it points somewhere already: whether it was added, and where.
    std::pair<std::size_t, bool> tryEmplace(std::string_view id, std::size_t row);
    void assign(std::string_view id, std::size_t row);
    [[nodiscard]] std::optional<std::size_t> find(std::string_view id) const;

private:
    struct Uuid
    {
        quint64 high = 0;
        quint64 low = 0;
        bool operator==(const Uuid &) const = default;
    };
    struct UuidHash
    {
        std::size_t operator()(const Uuid &id) const noexcept
        {
            return std::size_t(id.high ^ (id.low * 0x9E3779B97F4A7C15ULL));
        }
    };
    [[nodiscard]] static std::optional<Uuid> uuidOf(std::string_view id);

    std::unordered_map<Uuid, std::size_t, UuidHash> m_uuids;
    std::unordered_map<std::string, std::size_t> m_texts;
};

[[nodiscard]] std::string_view mockTextView(const boost::json::object &row, std::string_view key);

// A row as a table holds it: live (a shared object) or packed. read(visit) hands visit the row,
// a packed one unpacked for the call alone.
struct MockHeldRow
{
    MockRow live;
    MockPackedRowRef packed;

    // The text under key as stored, without unpacking; empty when it is missing or not a text.
    [[nodiscard]] std::string_view text(std::string_view key) const
    {
        return live ? mockTextView(*live, key) : packed->text(key);
    }
    // The live row, or a copy of the packed one.
    [[nodiscard]] MockRow shared() const
    {
        return live ? live : std::make_shared<boost::json::object>(packed->unpack());
    }

    template<class Visit> void read(Visit &&visit) const
    {
        if (live) {
            visit(std::as_const(*live));
            return;
        }
        // On the default memory, not a scratch one: a copy of the row or of a value in it keeps
        // its source's memory and may outlive the call.
        const boost::json::object unpacked = packed->unpack();
        visit(unpacked);
    }

    // read for a visit that keeps nothing of the row, no copy of it or of a value in it: a packed
    // row's memory is a scratch one, given back whole after the call.
    template<class Visit> void readInPassing(Visit &&visit) const
    {
        if (live) {
            visit(std::as_const(*live));
            return;
        }
        alignas(std::max_align_t) unsigned char first[8192];
        boost::json::monotonic_resource scratch(first, sizeof first);
        const boost::json::object unpacked = packed->unpack(&scratch);
        visit(unpacked);
    }

    // readInPassing for a visit that reads no key but these (none: every key): a packed row
    // unpacks only those, as a walk over thousands of rows reads a few of their many keys.
    template<class Visit>
    void readOnlyInPassing(std::span<const std::string_view> keys, Visit &&visit) const
    {
        if (live || keys.empty()) {
            readInPassing(std::forward<Visit>(visit));
            return;
        }
        alignas(std::max_align_t) unsigned char first[4096];
        boost::json::monotonic_resource scratch(first, sizeof first);
        const boost::json::object unpacked = packed->unpackOnly(keys, &scratch);
        visit(unpacked);
    }
};

class MockTable
{
public:
    MockTable(MockDb &db, QString name)
        : m_db(&db)
        , m_name(std::move(name))
    {}

    [[nodiscard]] const QString &name() const { return m_name; }
    // The live list of rows. A packed row (one its loader gave packed) stays packed until a
    // handler asks for it by id, by where() or by rows(), and is then that row, live, as on any
    // table: rows() unpacks every row for good, so a walk that keeps nothing uses each().
    [[nodiscard]] MockRows &rows();
    [[nodiscard]] std::size_t length();
    [[nodiscard]] bool isEmpty() { return length() == 0; }
    // The rows kept packed and the bytes they take, and the rows that are live, for the memory
    // bench.
    [[nodiscard]] std::pair<std::size_t, std::size_t> packedRows();
    [[nodiscard]] MockRows liveRows();

    // Every row in table order, as it is now, unpacking none for good: a packed row is unpacked
    // for the call alone (so the object is valid only during it). visit(row) or
    // visit(row, position).
    template<class Visit> void each(Visit visit);
    // The rows, each live or packed, as they are now: what a walk made once and read again later
    // keeps.
    [[nodiscard]] std::vector<MockHeldRow> heldRows();

    // nullptr when no row has that id.
    [[nodiscard]] MockRow find(const QString &id);
    // A copy of the value under key of the row with that id, leaving a packed row packed;
    // nullopt when no row has that id or the row has no such key.
    [[nodiscard]] std::optional<boost::json::value> valueOf(const QString &id,
                                                            std::string_view key);
    // The row, or a 404 "Not found: " + what (the table's singular name when not given).
    boost::json::object &get(const QString &id, const std::optional<QString> &what = std::nullopt);
    [[nodiscard]] MockRows where(const MockRowTest &test);
    [[nodiscard]] MockRow firstWhere(const MockRowTest &test);

    // Stores the row (a copy of what the caller keeps) with an id ("id" absent or null) and, when
    // asked, "created_at" and "updated_at" (each only when absent or null).
    boost::json::object &insert(boost::json::object row, bool timestamps = true);
    // Stores the rows, adding missing ids; no timestamps.
    void insertAll(std::vector<boost::json::object> rows);
    // The same, the rows kept packed (as a loader's packed rows are).
    void insertAllPacked(std::vector<boost::json::object> rows);
    // Stores rows packed already, each with its id, as they are (packed rows do not change, so
    // several tables may hold the same ones).
    void insertPacked(const std::vector<MockPackedRowRef> &rows);
    // Stores the row: replaces the row with the same text id in place, else appends.
    boost::json::object &put(boost::json::object row);
    // Merges patch into the stored row; refreshes "updated_at" only on a row that has it.
    boost::json::object &update(const QString &id, const boost::json::object &patch,
                                const std::optional<QString> &what = std::nullopt);
    bool remove(const QString &id);
    void removeWhere(const MockRowTest &test);

    // queryRows over the rows, without a date window. A packed row that passes comes as a copy
    // and stays packed.
    [[nodiscard]] MockRows query(const MockRowQuery &query);

    // Moves on with every row stored, updated or removed through the table; what keeps figures
    // made from the rows compares it. A handler that changes a stored row in place says so with
    // changed().
    [[nodiscard]] quint64 revision() const { return m_revision; }
    void changed() { ++m_revision; }

    // "menu_items" → "Menu item"; the 404 text of get without a what.
    [[nodiscard]] static QString singularName(const QString &tableName);

private:
    friend class MockDb;
    void load();
    [[nodiscard]] MockRow findLoaded(const QString &id);
    boost::json::object &store(boost::json::object row);
    void storePacked(MockPackedRowRef row);
    void rebuildIndex();

    // Loads the table; whether any row is held packed.
    [[nodiscard]] bool anyPacked();
    // Makes row i live (under the tables' lock).
    MockRow &liveAt(std::size_t i);
    [[nodiscard]] std::string_view idAt(std::size_t i) const;

    MockDb *m_db;
    QString m_name;
    // Row i is m_rows[i] when that is set, else m_packed[i]; m_packed is empty when no row is
    // packed.
    MockRows m_rows;
    std::vector<MockPackedRowRef> m_packed;
    MockRowIndex m_index;
    MockLoader m_loader;
    bool m_loading = false; // its loader runs
    quint64 m_revision = 0;
};

class MockDb
{
public:
    // seed is the demo data set the tables and handlers read; a fresh one (built on first read)
    // when none is given.
    explicit MockDb(const MockClock &clock, std::shared_ptr<MockSeed> seed = nullptr);
    ~MockDb();
    MockDb(const MockDb &) = delete;
    MockDb &operator=(const MockDb &) = delete;

    // The table of that name, created empty on first use.
    MockTable &table(const QString &name);
    MockTable &operator[](const QString &name) { return table(name); }
    // The table with its loader set: the loader runs at the table's next use.
    MockTable &lazyTable(const QString &name, MockLoader loader);
    // lazyTable only when no area declared the table before and no other area claimed it: the
    // owner decides the rows (else whichever area comes first) and nothing is loaded twice.
    // Whether it declared the table.
    bool lazyTableIfAbsent(const QString &name, MockLoader loader);
    // The tables owner's registrar fills, claimed before any registrar runs; a table another owner
    // claimed is a MockArgumentError.
    void claimTables(const QString &owner, const std::vector<QString> &names);
    [[nodiscard]] std::optional<QString> tableOwner(const QString &name) const;
    // The owner whose registrar runs now (empty: none).
    void setFillingOwner(QString owner) { m_fillingOwner = std::move(owner); }
    [[nodiscard]] bool hasTable(const QString &name) const;
    // In name order.
    [[nodiscard]] std::vector<QString> tableNames() const;

    // Runs every loader still pending, in table-name order.
    void loadLazyTables();
    // Leaves fill, which alone fills the named tables (made now when absent), for later: it runs
    // at the first use of one of them (table, lazyTable), on the thread that uses it, or when
    // runFillsLater is called, whichever comes first; a use on another thread while it runs
    // waits for it. A registrar's long fill of tables no other registrar reads, so that the
    // first answers need not wait for it. A fill that throws is logged; its tables keep what it
    // stored.
    void fillLater(const std::vector<QString> &names, std::function<void()> fill);
    // Runs the fills left for later here, and waits for any that runs on another thread.
    void runFillsLater();
    // mockUuid(tableName + "#" + n) for the table's next counter value n.
    [[nodiscard]] QString newId(const QString &tableName);
    [[nodiscard]] QString nowIso() const { return isoMillis(m_clock->nowMs()); }
    [[nodiscard]] const MockClock &clock() const { return *m_clock; }
    // The demo data set of this service; read-only and safe to read from any thread.
    [[nodiscard]] MockSeed &seed() const { return *m_seed; }
    [[nodiscard]] const std::shared_ptr<MockSeed> &sharedSeed() const { return m_seed; }
    // How many uses of a table found a load running on another thread and waited for it.
    [[nodiscard]] quint64 loadWaits() const { return m_loadWaits; }
    // What several areas' handlers of this service share under one name (figures made from its
    // tables, kept once instead of once per area): a T made on the first ask, the same after.
    // Any thread.
    template<class T> [[nodiscard]] std::shared_ptr<T> shared(const std::string &name)
    {
        const std::lock_guard lock(m_sharedMutex);
        std::shared_ptr<void> &slot = m_shared[name];
        if (!slot)
            slot = std::make_shared<T>();
        return std::static_pointer_cast<T>(slot);
    }

private:
    friend class MockTable;
    // Returns once the table is filled, or is being filled on this thread: runs the fill left
    // for later that holds it, or waits for the one running on another thread.
    void awaitFillOf(const QString &name);
    struct LaterFill;
    // Waits for the fills that run and drops the others.
    void dropFillsLater();
    // Runs the fill, claimed by this thread, then lets its tables go.
    void runFill(const std::shared_ptr<LaterFill> &fill, std::unique_lock<std::mutex> &lock);
    const MockClock *m_clock;
    std::shared_ptr<MockSeed> m_seed;
    // The works on the loaded tables run side by side and may declare or look up tables: the
    // table map, the owners, the id counters, a table's loader and every write are taken under
    // this lock (recursive, as a write looks its table up). Those works only read tables: rows()
    // hands back the live list, walked after the lock is released, so a walk is not safe against
    // a write on another thread and is not meant to be.
    mutable std::recursive_mutex m_tablesMutex;
    // Held while a loader runs, instead of the tables' lock, so a long load (the orders wait for
    // the seed) holds up only other loads and the uses of the table being loaded. Recursive, as a
    // loader reads other tables. Lock order: this lock, then the tables' lock, then any seed or
    // report lock a loader takes (the seed's rows, the clock's summer window, the persona cache,
    // the sales' creation times); nothing holding one of those calls into the database, and
    // nothing holding the tables' lock starts a load.
    mutable std::recursive_mutex m_loadingMutex;
    std::atomic<quint64> m_loadWaits{0};
    // Uses of a table waiting now for a load on another thread.
    std::atomic<int> m_loadsWaiting{0};
    std::map<QString, std::unique_ptr<MockTable>> m_tables;
    std::map<QString, qint64> m_counters;
    std::map<QString, QString> m_owners;
    QString m_fillingOwner;
    std::mutex m_sharedMutex;
    std::map<std::string, std::shared_ptr<void>> m_shared;
    // The tables the fills left for later hold, each with its fill.
    std::mutex m_fillsMutex;
    std::condition_variable m_fillEnded;
    std::map<QString, std::shared_ptr<LaterFill>> m_heldBy;
    std::atomic<bool> m_anyHeld{false};
};

template<class Visit> void MockTable::each(Visit visit)
{
    std::size_t position = 0;
    for (const MockHeldRow &row : heldRows()) {
        row.read([&](const boost::json::object &object) {
            if constexpr (std::is_invocable_v<Visit, const boost::json::object &, std::size_t>)
                visit(object, position);
            else
                visit(object);
        });
        ++position;
    }
}

// The rows that pass every test, in table order or stably sorted.
[[nodiscard]] MockRows queryRows(const MockRows &rows, const MockRowQuery &query);
// Absent (or null) values sort after present ones; numbers by value, booleans false first,
// anything else by its lower-cased text.
[[nodiscard]] int compareJson(const boost::json::value *a, const boost::json::value *b);
// {"data", "total", "page", "per_page", "total_pages"} then extra's entries.
[[nodiscard]] boost::json::object pageOf(const MockRows &rows, const MockRequest &request,
                                         qint64 defaultPerPage = 50, qint64 maxPerPage = 200,
                                         const boost::json::object &extra = {});
// The same over rows as a table holds them: only the page's rows are unpacked.
[[nodiscard]] boost::json::object pageOf(const std::vector<MockHeldRow> &rows,
                                         const MockRequest &request, qint64 defaultPerPage = 50,
                                         qint64 maxPerPage = 200,
                                         const boost::json::object &extra = {});
// The rows from "offset" to "offset" + "limit".
[[nodiscard]] MockRows sliceOf(const MockRows &rows, const MockRequest &request,
                               qint64 defaultLimit, qint64 maxLimit);
// Shared copies of plain JSON objects, for the functions above.
[[nodiscard]] MockRows mockRowsOf(const boost::json::array &objects);
// The objects of a JSON array as table rows to load; other values are skipped.
[[nodiscard]] std::vector<boost::json::object> mockObjectsOf(const boost::json::array &values);
[[nodiscard]] boost::json::array jsonArrayOf(const MockRows &rows);
// The rows as shared objects: the live ones themselves, copies of the packed ones.
[[nodiscard]] MockRows mockRowsOf(const std::vector<MockHeldRow> &rows);
// A value's text as the service's handlers print it ("5", "5.0", "true", the text itself).
[[nodiscard]] QString mockValueText(const boost::json::value &value);
// A row's field counts as unset when it is missing or null.
[[nodiscard]] bool mockUnset(const boost::json::object &row, std::string_view key);
// The integer part of a number (toward zero, held to the range of qint64); 0 for anything else or
// none.
[[nodiscard]] qint64 mockIntOf(const boost::json::value *value);
// Sums, differences and products of amounts a request brought, held to the range of qint64
// instead of wrapping.
[[nodiscard]] qint64 mockSum(qint64 a, qint64 b);
[[nodiscard]] qint64 mockDifference(qint64 a, qint64 b);
[[nodiscard]] qint64 mockProduct(qint64 a, qint64 b);
// A row's text field as it is stored, without a QString between; empty when it is missing or not
// a text. Valid while the row is unchanged.
[[nodiscard]] std::string_view mockTextView(const boost::json::object &row, std::string_view key);
// Stored UTF-8 text (a JSON string or a view of one) as a QString.
[[nodiscard]] QString mockText(std::string_view utf8);
// A value's text when it is a JSON string; empty for anything else or none.
[[nodiscard]] QString mockTextOf(const boost::json::value *value);
// A row's text field; empty when it is missing or not a text.
[[nodiscard]] QString mockField(const boost::json::object &row, std::string_view key);
// Whether a row's field is the boolean true.
[[nodiscard]] bool mockTrue(const boost::json::object &row, std::string_view key);
// A row's field when it is a number; none when it is missing or anything else.
[[nodiscard]] std::optional<double> mockNumber(const boost::json::object &row,
                                               std::string_view key);
// A row's field as it is, or null when it is missing.
[[nodiscard]] boost::json::value mockValueOrNull(const boost::json::object &row,
                                                 std::string_view key);
// A row's field when it is a number, or null.
[[nodiscard]] boost::json::value mockNumberOrNull(const boost::json::object &row,
                                                  std::string_view key);
// A text as a JSON string, or null when it is empty.
[[nodiscard]] boost::json::value mockTextOrNull(std::string_view text);

} // namespace velto::mock
