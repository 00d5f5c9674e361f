/*
 * Keeps named tables of JSON rows in memory and answers list requests from them. A table's loader
 * runs at the first use that calls load(); after that the id index turns an id into a position in
 * m_rows, and m_packed, when it is not empty, runs parallel to m_rows. Inserts and puts end in
 * store(), which trims the row, indexes it and moves the revision on. The loading lock comes
 * before the tables' lock, so methods call load() before they lock the tables. The free functions
 * filter, sort and page lists of rows that the tables hand out.
 */
#include "mock/db.h"

#include "mock/request.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/trace.h"

#include <boost/json/serialize.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace velto::mock {

namespace {

// JSON strings and the index hold ids as UTF-8 bytes, so a QString id is converted before it is
// looked up.
std::string keyOf(const QString &text)
{
    return text.toStdString();
}

// Points into the row, so it is valid only while the row's id is unchanged. A row whose id is a
// number gives nullptr: store() then appends it without an index entry, and find() does not reach
// it.
const boost::json::string *textId(const boost::json::object &row)
{
    const boost::json::value *id = row.if_contains("id");
    return id && id->is_string() ? &id->get_string() : nullptr;
}

// Declared ahead because the object and the value overloads call each other.
void fitToSize(boost::json::value &value);

// Gives back the room an object or list grew by as it was built key by key (half as much again
// each time), inside and out: a stored row stays for the service's life. Keys keep their order, so
// its text is the same.
void fitToSize(boost::json::object &object)
{
    // Children are trimmed first, so that what moves into the new object below already has its
    // final size.
    for (boost::json::key_value_pair &entry : object)
        fitToSize(entry.value());
    if (object.capacity() == object.size())
        return;
    // Made on the object's own storage: between equal storages a move hands the buffers over,
    // while between different ones it would copy each value.
    boost::json::object fitted(object.storage());
    fitted.reserve(object.size());
    for (boost::json::key_value_pair &entry : object)
        fitted.emplace(entry.key(), std::move(entry.value()));
    object = std::move(fitted);
}

void fitToSize(boost::json::value &value)
{
    if (boost::json::object *object = value.if_object()) {
        fitToSize(*object);
    } else if (boost::json::array *array = value.if_array()) {
        for (boost::json::value &element : *array)
            fitToSize(element);
        array->shrink_to_fit();
    }
    // Texts stay as they are: this Boost's string::shrink_to_fit empties one short enough to
    // be held inline.
}

// A null counts as missing, so insert() gives {"id": null} a new id.
bool absentOrNull(const boost::json::object &row, std::string_view key)
{
    const boost::json::value *value = row.if_contains(key);
    return !value || value->is_null();
}

bool isNumber(const boost::json::value &value)
{
    return value.is_number();
}

// Needs a value that passed isNumber(): the last branch takes it for a double. Integers up to 2^53
// in size convert exactly; larger ones may be rounded.
double numberOf(const boost::json::value &value)
{
    if (value.is_int64())
        return static_cast<double>(value.get_int64());
    if (value.is_uint64())
        return static_cast<double>(value.get_uint64());
    return value.get_double();
}

// NaN and the infinities go first, because std::to_chars would write "nan" and "inf", and the step
// that adds ".0" would then spoil them.
QString doubleText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buffer[64];
    // Gives the shortest text that reads back as the same double: 0.1 is "0.1", 100000.0 is
    // "1e+05" and stays so because it has an "e", and 5.0 is "5" until ".0" is added.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // Doubles keep a fraction in their text form: 5.0, not 5.
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return QString::fromStdString(text);
}

// A filter may be of another kind than the stored value. The number 5 matches the text "5" and the
// double 5.0, and true matches the text "true". The other way round there is no conversion: a text
// filter "5" does not match the number 5.
bool matchesOne(const boost::json::value &filter, const boost::json::value *rowValue)
{
    // queryRows() drops filters that are null themselves, so through it a null gets here as an
    // element of a list: [null, "open"] keeps rows that say "open" and rows without the key.
    if (!rowValue || rowValue->is_null())
        return filter.is_null();
    if (isNumber(filter) && rowValue->is_string())
        return mockValueText(filter) == mockText(rowValue->get_string());
    if (filter.is_bool() && rowValue->is_string())
        return rowValue->get_string() == (filter.get_bool() ? "true" : "false");
    if (isNumber(filter) && isNumber(*rowValue))
        return numberOf(filter) == numberOf(*rowValue);
    return filter == *rowValue;
}

// An empty list matches no row. A stored list is compared whole with each option, not element by
// element.
bool matches(const boost::json::value &filter, const boost::json::value *rowValue)
{
    if (filter.is_array()) {
        const auto &options = filter.get_array();
        return std::any_of(options.begin(), options.end(), [&](const boost::json::value &option) {
            return matchesOne(option, rowValue);
        });
    }
    return matchesOne(filter, rowValue);
}

// The lower bound wins when the bounds cross: clamp64(5, 1, 0) is 1, where std::clamp would be
// undefined. A page size clamped from 1 is therefore at least 1 and can be divided by.
qint64 clamp64(qint64 value, qint64 low, qint64 high)
{
    return std::max(low, std::min(value, high));
}

} // namespace

// A sum overflows only when both operands have the same sign, so the sign of b alone tells which
// limit was passed: the largest value plus 1 stays the largest value.
qint64 mockSum(qint64 a, qint64 b)
{
    qint64 out = 0;
    if (!__builtin_add_overflow(a, b, &out))
        return out;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

// Taking away a negative number is the only way past the upper limit, so b < 0 picks the maximum:
// 0 minus the smallest qint64 gives the largest.
qint64 mockDifference(qint64 a, qint64 b)
{
    qint64 out = 0;
    if (!__builtin_sub_overflow(a, b, &out))
        return out;
    return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

// A product with a zero factor cannot overflow, so once it has, comparing the signs is enough: the
// smallest qint64 times -1 gives the largest.
qint64 mockProduct(qint64 a, qint64 b)
{
    qint64 out = 0;
    if (!__builtin_mul_overflow(a, b, &out))
        return out;
    return (a < 0) != (b < 0) ? std::numeric_limits<qint64>::min()
                              : std::numeric_limits<qint64>::max();
}

qint64 mockIntOf(const boost::json::value *value)
{
    if (!value)
        return 0;
    if (value->is_int64())
        return value->get_int64();
    // Compared as unsigned before the cast; a value above the qint64 maximum would otherwise turn
    // negative.
    if (value->is_uint64())
        return static_cast<qint64>(
            std::min<std::uint64_t>(value->get_uint64(), std::numeric_limits<qint64>::max()));
    if (value->is_double()) {
        const double d = std::trunc(value->get_double());
        // The bound lies just under 2^63, about 9.223e18, so the cast below cannot overflow. NaN,
        // infinities and doubles past the bound give 0; 2.7 gives 2 and -2.7 gives -2.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
            return 0;
        return static_cast<qint64>(d);
    }
    return 0;
}

bool mockUnset(const boost::json::object &row, std::string_view key)
{
    const boost::json::value *value = row.if_contains(key);
    return !value || value->is_null();
}

std::string_view mockTextView(const boost::json::object &row, std::string_view key)
{
    const boost::json::value *value = row.if_contains(key);
    if (!value || !value->is_string())
        return {};
    const boost::json::string &text = value->get_string();
    return {text.data(), text.size()};
}

QString mockText(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Null gives the word "null", not an empty text, so a caller that wants nothing for null must test
// for it first, as the search in queryRows() does. Lists and objects come out as their JSON text.
QString mockValueText(const boost::json::value &value)
{
    switch (value.kind()) {
    case boost::json::kind::string:
        return mockText(value.get_string());
    case boost::json::kind::int64:
        return QString::number(value.get_int64());
    case boost::json::kind::uint64:
        return QString::number(value.get_uint64());
    case boost::json::kind::double_:
        return doubleText(value.get_double());
    case boost::json::kind::bool_:
        return value.get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    case boost::json::kind::null:
        return QStringLiteral("null");
    default:
        return QString::fromStdString(boost::json::serialize(value));
    }
}

// ---- MockTable

void MockTable::load()
{
    {
        // The quick way out for a table that is already loaded. While a loader runs, m_loader is
        // already empty but m_loading is set, so another thread goes on to wait below instead of
        // taking the table for an empty one.
        const std::lock_guard lock(m_db->m_tablesMutex);
        if (!m_loader && !m_loading)
            return;
    }
    // Loads take turns under a lock of their own, so the tables' lock is free while a loader
    // runs: other threads keep looking tables up and reading loaded ones. A use of this table
    // from another thread waits here for its rows.
    std::unique_lock loading(m_db->m_loadingMutex, std::try_to_lock);
    // The lock is tried first only so that a wait can be counted: m_loadWaits is the running
    // total, m_loadsWaiting the uses waiting at this moment, which loadLazyTables() watches. The
    // lock is recursive, so a loader that reads tables gets it at once on its own thread.
    if (!loading.owns_lock()) {
        ++m_db->m_loadWaits;
        ++m_db->m_loadsWaiting;
        loading.lock();
        --m_db->m_loadsWaiting;
    }
    MockLoader loader;
    {
        const std::lock_guard lock(m_db->m_tablesMutex);
        // Loaded meanwhile, or read by its own loader: cleared first, so that does not load it
        // again.
        if (!m_loader)
            return;
        loader = std::move(m_loader);
        // A moved-from std::function may still hold something, so it is emptied explicitly; an
        // empty m_loader is what marks the load as taken.
        m_loader = nullptr;
        m_loading = true;
    }
    // MockLoadedRows has no default constructor; the optional lets it be made inside the try and
    // used after it.
    std::optional<MockLoadedRows> given;
    if (demoTraceOn())
        demoTrace(qPrintable(QStringLiteral("table loading: ") + m_name));
    try {
        given.emplace(loader());
    } catch (...) {
        // The error goes on to the caller whose use started the load. m_loader stays empty, so the
        // next use does not run the loader again.
        const std::lock_guard lock(m_db->m_tablesMutex);
        m_loading = false;
        throw;
    }
    if (demoTraceOn())
        demoTrace(qPrintable(QStringLiteral("table rows given: ") + m_name));
    std::vector<boost::json::object> &loaded = given->rows;
    std::vector<MockPackedRowRef> &packed = given->packed;
    // Held to the end, so a thread that takes this lock sees the rows, the index and m_loading
    // change as one step.
    const std::lock_guard lock(m_db->m_tablesMutex);
    // Room for the rows and their ids at once: the orders table grows by thousands.
    m_rows.reserve(m_rows.size() + loaded.size() + packed.size());
    m_index.reserveMore(loaded.size() + packed.size());
    for (boost::json::object &row : loaded)
        store(std::move(row));
    for (MockPackedRowRef &row : packed) {
        if (row)
            storePacked(std::move(row));
    }
    m_loading = false;
    if (demoTraceOn())
        demoTrace(qPrintable(QStringLiteral("table loaded: ") + m_name));
}

MockRows &MockTable::rows()
{
    load();
    const std::lock_guard lock(m_db->m_tablesMutex);
    // After this the table has live rows only and m_packed stays empty, so later calls skip the
    // loop. It is cleared after the loop because the rows not yet live are still held there.
    if (!m_packed.empty()) {
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            liveAt(i);
        m_packed.clear();
    }
    return m_rows;
}

// Works on a row with or without a text id, and does not load the table: load() itself stores
// through it. The reference returned is to the shared object, not to a slot of m_rows, so it stays
// good when m_rows grows.
boost::json::object &MockTable::store(boost::json::object row)
{
    fitToSize(row);
    const std::lock_guard lock(m_db->m_tablesMutex);
    ++m_revision;
    auto stored = std::make_shared<boost::json::object>(std::move(row));
    if (const boost::json::string *id = textId(*stored)) {
        // One key and one hash a row: the orders table stores thousands on the way to the first
        // answer.
        const auto [at, added]
            = m_index.tryEmplace(std::string_view(id->data(), id->size()), m_rows.size());
        if (!added) {
            // The row keeps its place but becomes a new object: a MockRow handed out earlier still
            // holds the replaced one, and changes made through it no longer reach the table.
            m_rows[at] = stored;
            if (!m_packed.empty())
                m_packed[at].reset();
            return *stored;
        }
    }
    // The index was given m_rows.size() before this push, which is the position the row gets now:
    // with three rows stored, a new id points to 3.
    m_rows.push_back(stored);
    // An empty entry keeps m_packed as long as m_rows, so one position serves both.
    if (!m_packed.empty())
        m_packed.emplace_back();
    return *stored;
}

// Needed after rows are removed, since those behind them have moved. It walks the whole table, and
// its callers hold the tables' lock.
void MockTable::rebuildIndex()
{
    m_index.clear();
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (const std::string_view id = idAt(i); !id.empty())
            m_index.assign(id, i);
    }
}

MockRow MockTable::find(const QString &id)
{
    load();
    return findLoaded(id);
}

// Leaves out load() so that update() can call it with the tables' lock held, under which no load
// may start. A packed row becomes live here, so what the caller changes in it is changed in the
// table.
MockRow MockTable::findLoaded(const QString &id)
{
    const std::lock_guard lock(m_db->m_tablesMutex);
    const std::optional<std::size_t> at = m_index.find(keyOf(id));
    return at ? liveAt(*at) : nullptr;
}

// The local pointer ends with the call, but the table still holds the object, so the reference
// lasts until the row is replaced or removed.
boost::json::object &MockTable::get(const QString &id, const std::optional<QString> &what)
{
    const MockRow row = find(id);
    if (!row)
        throw MockHttpError(MockResponse::notFound(what.value_or(singularName(m_name))));
    return *row;
}

MockRows MockTable::where(const MockRowTest &test)
{
    if (!anyPacked()) {
        MockRows out;
        for (const MockRow &row : m_rows) {
            if (test(*row))
                out.push_back(row);
        }
        return out;
    }
    // Tests run on rows unpacked for the moment, and only positions are noted; if 2 of 5000 packed
    // rows pass, only those 2 become live.
    std::vector<std::size_t> passed;
    each([&](const boost::json::object &row, std::size_t position) {
        if (test(row))
            passed.push_back(position);
    });
    const std::lock_guard lock(m_db->m_tablesMutex);
    MockRows out;
    out.reserve(passed.size());
    for (std::size_t position : passed) {
        // The tables' lock was free between the tests and this step, so the table may have become
        // shorter; positions past its end are left out.
        if (position < m_rows.size())
            out.push_back(liveAt(position));
    }
    return out;
}

MockRow MockTable::firstWhere(const MockRowTest &test)
{
    if (!anyPacked()) {
        for (const MockRow &row : m_rows) {
            if (test(*row))
                return row;
        }
        return nullptr;
    }
    std::optional<std::size_t> first;
    // each() cannot stop early, so the walk visits the rest of the rows, but the test is not
    // called again after the first hit.
    each([&](const boost::json::object &row, std::size_t position) {
        if (!first && test(row))
            first = position;
    });
    if (!first)
        return nullptr;
    const std::lock_guard lock(m_db->m_tablesMutex);
    return *first < m_rows.size() ? liveAt(*first) : nullptr;
}

boost::json::object &MockTable::insert(boost::json::object row, bool timestamps)
{
    // Loaded before the tables' lock is taken: a load takes the loading lock first.
    load();
    // Recursive, so newId(), nowIso() and store() can be called under it; the new id and the row
    // that takes it belong to one step.
    const std::lock_guard lock(m_db->m_tablesMutex);
    if (absentOrNull(row, "id"))
        row["id"] = jsonString(m_db->newId(m_name));
    if (timestamps) {
        if (absentOrNull(row, "created_at"))
            row["created_at"] = jsonString(m_db->nowIso());
        if (absentOrNull(row, "updated_at"))
            row["updated_at"] = row.at("created_at");
    }
    return store(std::move(row));
}

void MockTable::insertAll(std::vector<boost::json::object> rows)
{
    load();
    // Held over the whole list, so a thread that waits for the lock finds either none of these
    // rows or all of them.
    const std::lock_guard lock(m_db->m_tablesMutex);
    m_rows.reserve(m_rows.size() + rows.size());
    m_index.reserveMore(rows.size());
    for (boost::json::object &row : rows) {
        if (absentOrNull(row, "id"))
            row["id"] = jsonString(m_db->newId(m_name));
        store(std::move(row));
    }
}

boost::json::object &MockTable::put(boost::json::object row)
{
    load();
    const std::lock_guard lock(m_db->m_tablesMutex);
    return store(std::move(row));
}

boost::json::object &MockTable::update(const QString &id, const boost::json::object &patch,
                                       const std::optional<QString> &what)
{
    load();
    const std::lock_guard lock(m_db->m_tablesMutex);
    const MockRow found = findLoaded(id);
    if (!found)
        throw MockHttpError(MockResponse::notFound(what.value_or(singularName(m_name))));
    boost::json::object &row = *found;
    // Only top-level keys are merged: a nested object in the patch replaces the stored one whole,
    // and a null is stored as null and does not remove the key.
    for (const auto &entry : patch)
        row[entry.key()] = entry.value();
    ++m_revision;
    // Comes after the merge, so the current time replaces an "updated_at" that the patch brought.
    if (row.contains("updated_at"))
        row["updated_at"] = jsonString(m_db->nowIso());
    return row;
}

bool MockTable::remove(const QString &id)
{
    load();
    const std::lock_guard lock(m_db->m_tablesMutex);
    const std::optional<std::size_t> at = m_index.find(keyOf(id));
    if (!at)
        return false;
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(*at));
    // Both lists lose the same position. Removing position 2 moves row 3 to 2, so the index
    // entries behind it would point one too far until they are rebuilt.
    if (!m_packed.empty())
        m_packed.erase(m_packed.begin() + static_cast<std::ptrdiff_t>(*at));
    ++m_revision;
    rebuildIndex();
    return true;
}

void MockTable::removeWhere(const MockRowTest &test)
{
    load();
    // Held throughout, so the rows tested are the rows removed.
    const std::lock_guard lock(m_db->m_tablesMutex);
    if (m_packed.empty()) {
        if (std::erase_if(m_rows, [&](const MockRow &row) { return test(*row); }) > 0)
            ++m_revision;
        rebuildIndex();
        return;
    }
    // All rows are judged first, each unpacked for its test alone, so no row becomes live just to
    // be tested.
    std::vector<bool> going;
    each([&](const boost::json::object &row) { going.push_back(test(row)); });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (i < going.size() && going[i])
            continue;
        // kept is never greater than i, so a move does not overwrite a row still to be looked at.
        // With rows 1 and 3 of five going, rows 0, 2 and 4 end at 0, 1 and 2, and the resize cuts
        // the last two.
        m_rows[kept] = std::move(m_rows[i]);
        if (!m_packed.empty())
            m_packed[kept] = std::move(m_packed[i]);
        ++kept;
    }
    if (kept < m_rows.size())
        ++m_revision;
    m_rows.resize(kept);
    if (!m_packed.empty())
        m_packed.resize(kept);
    rebuildIndex();
}

MockRows MockTable::query(const MockRowQuery &query)
{
    MockRowQuery withoutWindow = query;
    withoutWindow.fromMs.reset();
    withoutWindow.toMs.reset();
    withoutWindow.dateField = "created_at";
    if (!anyPacked())
        return queryRows(rows(), withoutWindow);
    // Each row tested alone, then the passing ones sorted as queryRows sorts them.
    MockRowQuery testOnly = withoutWindow;
    // Each row is tested in a list of its own, where a sort would have nothing to do.
    testOnly.sort.reset();
    MockRows passed;
    for (const MockHeldRow &held : heldRows()) {
        // For a packed row shared() makes a copy, so changes to a result of this query reach the
        // table only when the row was live.
        const MockRows one{held.shared()};
        if (!queryRows(one, testOnly).empty())
            passed.push_back(one.front());
    }
    // The filters run a second time here, over rows that have already passed them; this call is
    // made for the sort.
    return queryRows(passed, withoutWindow);
}

// One trailing "s" is dropped: "menu_items" becomes "menu items", "menu item" and then "Menu
// item".
QString MockTable::singularName(const QString &tableName)
{
    QString name = tableName;
    name.replace(QLatin1Char('_'), QLatin1Char(' '));
    if (name.endsWith(QLatin1Char('s')))
        name.chop(1);
    // Reached by the names "" and "s"; it must come before name[0] is used.
    if (name.isEmpty())
        return QStringLiteral("Resource");
    name[0] = name[0].toUpper();
    return name;
}

// ---- MockDb

MockDb::MockDb(const MockClock &clock, std::shared_ptr<MockSeed> seed)
    : m_clock(&clock)
    , m_seed(seed ? std::move(seed) : std::make_shared<MockSeed>())
{}

MockDb::~MockDb()
{
    // A fill running on another thread uses the tables until it ends; one not begun is dropped.
    dropFillsLater();
}

MockTable &MockDb::table(const QString &name)
{
    // Waited for before the tables' lock is taken: a fill on another thread needs that lock to
    // store its rows and could not end while this thread held it.
    awaitFillOf(name);
    const std::lock_guard lock(m_tablesMutex);
    auto &slot = m_tables[name];
    // Each table has its own allocation, so references handed out stay good while the map gains
    // others.
    if (!slot)
        slot = std::make_unique<MockTable>(*this, name);
    return *slot;
}

MockTable &MockDb::lazyTable(const QString &name, MockLoader loader)
{
    awaitFillOf(name);
    const std::lock_guard lock(m_tablesMutex);
    MockTable &t = table(name);
    // Rows already in the table stay, and the loader's rows join them at the next load. A loader
    // still pending is replaced without having run.
    t.m_loader = std::move(loader);
    return t;
}

void MockDb::loadLazyTables()
{
    // A loader may declare further tables: walk until none is pending.
    for (bool pending = true; pending;) {
        // The pointers are gathered under the tables' lock and used after its release, because
        // load() takes the loading lock first.
        std::vector<MockTable *> tables;
        {
            const std::lock_guard lock(m_tablesMutex);
            for (const auto &[name, table] : m_tables) {
                if (table->m_loader)
                    tables.push_back(table.get());
            }
        }
        pending = !tables.empty();
        for (MockTable *table : tables) {
            // A table someone is waiting to read goes first: the lock is not fair, and this walk
            // would otherwise take it again table after table while an answer waits.
            while (m_loadsWaiting.load() > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            table->load();
        }
    }
}

// Tells whether the table was declared, not whether it has rows; it neither creates nor loads it.
bool MockDb::hasTable(const QString &name) const
{
    const std::lock_guard lock(m_tablesMutex);
    return m_tables.count(name) > 0;
}

bool MockDb::lazyTableIfAbsent(const QString &name, MockLoader loader)
{
    awaitFillOf(name);
    // Held from the check to the declaration, so of two threads that ask for the same name only
    // one declares it.
    const std::lock_guard lock(m_tablesMutex);
    if (hasTable(name))
        return false;
    // An unclaimed table goes to whoever asks first. One claimed by "orders" is refused while the
    // filling owner is "reports", and also while that name is empty because no registrar runs.
    if (const auto owner = tableOwner(name); owner && *owner != m_fillingOwner)
        return false;
    lazyTable(name, std::move(loader));
    return true;
}

void MockDb::claimTables(const QString &owner, const std::vector<QString> &names)
{
    const std::lock_guard lock(m_tablesMutex);
    for (const QString &name : names) {
        // emplace leaves an existing claim as it is, so claiming again for the same owner does
        // nothing. On a conflict the names before it in the list stay claimed.
        const auto [at, added] = m_owners.emplace(name, owner);
        if (!added && at->second != owner)
            throw MockArgumentError("Table " + name.toStdString() + " is claimed by "
                                    + at->second.toStdString() + " and " + owner.toStdString());
    }
}

std::vector<QString> MockDb::tableNames() const
{
    const std::lock_guard lock(m_tablesMutex);
    std::vector<QString> names;
    for (const auto &[name, table] : m_tables)
        names.push_back(name);
    return names;
}

std::optional<QString> MockDb::tableOwner(const QString &name) const
{
    const std::lock_guard lock(m_tablesMutex);
    const auto at = m_owners.find(name);
    if (at == m_owners.end())
        return std::nullopt;
    return at->second;
}

QString MockDb::newId(const QString &tableName)
{
    const std::lock_guard lock(m_tablesMutex);
    // Counts from 1 for each table name. The counter follows calls, not rows: an id given by a
    // caller does not move it, and the number of a removed row is not used again.
    const qint64 n = ++m_counters[tableName];
    return mockUuid(tableName + QLatin1Char('#') + QString::number(n));
}

// ---- shared list functions

int compareJson(const boost::json::value *a, const boost::json::value *b)
{
    const bool aAbsent = !a || a->is_null();
    const bool bAbsent = !b || b->is_null();
    if (aAbsent && bAbsent)
        return 0;
    if (aAbsent)
        return 1;
    if (bAbsent)
        return -1;
    if (isNumber(*a) && isNumber(*b)) {
        const double x = numberOf(*a);
        const double y = numberOf(*b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a->is_bool() && b->is_bool())
        return static_cast<int>(a->get_bool()) - static_cast<int>(b->get_bool());
    // Values of different kinds meet here as text: the text "10" sorts before the number 9, though
    // 9 sorts before 10 when both are numbers. "Apple" and "apple" count as equal.
    const int order = QString::compare(mockValueText(*a).toLower(), mockValueText(*b).toLower(),
                                       Qt::CaseSensitive);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// A row meets the filters, then where, then the search, then the date window, and later tests are
// skipped once one fails. The result shares its rows with the input; nothing is copied.
MockRows queryRows(const MockRows &rows, const MockRowQuery &query)
{
    // Holds views and pointers into query.filters, which must stay unchanged during the call.
    std::vector<std::pair<std::string_view, const boost::json::value *>> filters;
    for (const auto &entry : query.filters) {
        if (!entry.value().is_null())
            filters.emplace_back(entry.key(), &entry.value());
    }
    const QString term = query.search ? query.search->trimmed().toLower() : QString();

    MockRows kept;
    for (const MockRow &row : rows) {
        const boost::json::object &r = *row;
        bool pass = std::all_of(filters.begin(), filters.end(), [&](const auto &filter) {
            return matches(*filter.second, r.if_contains(filter.first));
        });
        if (pass && query.where)
            pass = query.where(r);
        if (pass && !term.isEmpty()) {
            pass = std::any_of(query.searchFields.begin(), query.searchFields.end(),
                               [&](const std::string &field) {
                                   const boost::json::value *value = r.if_contains(field);
                                   // Null is searched as an empty text; its printed form "null"
                                   // would otherwise be found by a search for that word.
                                   const QString text = value && !value->is_null()
                                                            ? mockValueText(*value)
                                                            : QString();
                                   return text.toLower().contains(term);
                               });
        }
        if (pass && (query.fromMs || query.toMs)) {
            const boost::json::value *value = r.if_contains(query.dateField);
            std::optional<qint64> at;
            if (value && value->is_string())
                at = parseIsoMillis(mockText(value->get_string()));
            // With a window from 1000 to 2000, a row at 1000 passes and one at 2000 does not. A
            // row without a text date has no time and fails as soon as either end is set.
            pass = at && (!query.fromMs || *at >= *query.fromMs)
                   && (!query.toMs || *at < *query.toMs);
        }
        if (pass)
            kept.push_back(row);
    }

    if (!query.sort || query.sort->isEmpty())
        return kept;
    const bool descending = query.sort->startsWith(QLatin1Char('-'));
    const std::string key = (descending ? query.sort->mid(1) : *query.sort).toStdString();
    // The order holds just a pointer to this lambda, which lives until the call ends.
    sortRowsStably(kept, [&](const MockRow &x, const MockRow &y) {
        const int order = compareJson(x->if_contains(key), y->if_contains(key));
        // Descending turns the test round and does not reverse the list, so equal rows keep their
        // table order. It also puts rows without the key first, where ascending puts them last.
        return descending ? order > 0 : order < 0;
    });
    return kept;
}

void sortRowsStably(MockRows &rows, MockRowOrder before)
{
    std::stable_sort(rows.begin(), rows.end(), before);
}

namespace {

// put adds one row to the page, so live and held rows share the arithmetic. For 120 rows at 50 a
// page, page 3 covers 100 to 120 and gives 20 rows; for page 9, 8 > 120 / 50, so start is 120 and
// the page is empty.
template<class Rows, class Put>
boost::json::object pageWith(const Rows &rows, const MockRequest &request, qint64 defaultPerPage,
                             qint64 maxPerPage, const boost::json::object &extra, Put put)
{
    const qint64 count = static_cast<qint64>(rows.size());
    const qint64 page = std::max<qint64>(1, request.qInt(QStringLiteral("page")).value_or(1));
    const qint64 perPage
        = clamp64(request.qInt(QStringLiteral("per_page")).value_or(defaultPerPage), 1, maxPerPage);
    // Pages far past the end must not overflow on the way to an empty page.
    const qint64 start
        = page - 1 > count / perPage ? count : clamp64((page - 1) * perPage, 0, count);
    const qint64 end = clamp64(start + perPage, 0, count);
    boost::json::array data;
    data.reserve(static_cast<std::size_t>(end - start));
    for (qint64 i = start; i < end; ++i)
        put(data, rows[static_cast<std::size_t>(i)]);
    boost::json::object answer;
    answer["data"] = std::move(data);
    answer["total"] = count;
    answer["page"] = page;
    answer["per_page"] = perPage;
    // Rounds up: (120 + 49) / 50 is 3, and no rows give 0 pages.
    answer["total_pages"] = (count + perPage - 1) / perPage;
    // Added last, so an extra entry named like one of the keys above replaces it.
    for (const auto &entry : extra)
        answer[entry.key()] = entry.value();
    return answer;
}

} // namespace

boost::json::object pageOf(const MockRows &rows, const MockRequest &request, qint64 defaultPerPage,
                           qint64 maxPerPage, const boost::json::object &extra)
{
    // Each row is copied into the answer, so later changes to the table do not alter it.
    return pageWith(rows, request, defaultPerPage, maxPerPage, extra,
                    [](boost::json::array &data, const MockRow &row) { data.push_back(*row); });
}

boost::json::object pageOf(const std::vector<MockHeldRow> &rows, const MockRequest &request,
                           qint64 defaultPerPage, qint64 maxPerPage,
                           const boost::json::object &extra)
{
    return pageWith(rows, request, defaultPerPage, maxPerPage, extra,
                    [](boost::json::array &data, const MockHeldRow &row) {
                        if (row.live)
                            data.push_back(*row.live);
                        else
                            data.push_back(row.packed->unpack(data.storage()));
                    });
}

MockRows sliceOf(const MockRows &rows, const MockRequest &request, qint64 defaultLimit,
                 qint64 maxLimit)
{
    const qint64 count = static_cast<qint64>(rows.size());
    const qint64 limit
        = clamp64(request.qInt(QStringLiteral("limit")).value_or(defaultLimit), 1, maxLimit);
    // Held to the row count, so the range below is valid: of 10 rows, offset 8 with limit 5 gives
    // the last 2, and offset 50 gives none. The rows returned are the shared ones.
    const qint64 offset = clamp64(request.qInt(QStringLiteral("offset")).value_or(0), 0, count);
    const qint64 end = std::min(count, offset + limit);
    return MockRows(rows.begin() + offset, rows.begin() + end);
}

// Makes new objects, so changes to these rows do not reach the array. Values that are not objects
// are skipped, so positions may differ from the array's.
MockRows mockRowsOf(const boost::json::array &objects)
{
    MockRows rows;
    rows.reserve(objects.size());
    for (const boost::json::value &value : objects) {
        if (value.is_object())
            rows.push_back(std::make_shared<boost::json::object>(value.get_object()));
    }
    return rows;
}

std::vector<boost::json::object> mockObjectsOf(const boost::json::array &values)
{
    std::vector<boost::json::object> objects;
    objects.reserve(values.size());
    for (const boost::json::value &value : values) {
        if (value.is_object())
            objects.push_back(value.get_object());
    }
    return objects;
}

// The array gets copies of the rows as they are now.
boost::json::array jsonArrayOf(const MockRows &rows)
{
    boost::json::array out;
    out.reserve(rows.size());
    for (const MockRow &row : rows)
        out.push_back(*row);
    return out;
}

} // namespace velto::mock
