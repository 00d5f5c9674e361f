// The rows of a table its loader gave packed: how they are held, walked and made live.
#include "mock/db.h"

#include "mock/response.h"

namespace velto::mock {

// First the count of rows still packed, then their bytes. Slots made live hold a null reference
// and are skipped.
std::pair<std::size_t, std::size_t> MockTable::packedRows()
{
    load();
    const std::lock_guard lock(m_db->m_tablesMutex);
    std::pair<std::size_t, std::size_t> held{0, 0};
    for (const MockPackedRowRef &row : m_packed) {
        if (row) {
            ++held.first;
            held.second += row->bytes();
        }
    }
    return held;
}

// Packed rows are left out and stay packed, so the result can be shorter than length() and its
// positions need not match the table's.
MockRows MockTable::liveRows()
{
    load();
    const std::lock_guard lock(m_db->m_tablesMutex);
    MockRows live;
    for (const MockRow &row : m_rows) {
        if (row)
            live.push_back(row);
    }
    return live;
}

bool MockTable::anyPacked()
{
    load();
    const std::lock_guard lock(m_db->m_tablesMutex);
    return !m_packed.empty();
}

std::size_t MockTable::length()
{
    load();
    const std::lock_guard lock(m_db->m_tablesMutex);
    return m_rows.size();
}

std::vector<MockHeldRow> MockTable::heldRows()
{
    load();
    const std::lock_guard lock(m_db->m_tablesMutex);
    std::vector<MockHeldRow> out;
    out.reserve(m_rows.size());
    // m_packed[i] may be read only when m_rows[i] is null: m_packed is padded by storePacked alone
    // here and can be shorter than m_rows.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        out.push_back({m_rows[i], m_rows[i] ? nullptr : m_packed[i]});
    return out;
}

// Takes no lock itself, though it changes both vectors. The returned reference points into m_rows,
// so it must not be kept across an insert that may grow the table.
MockRow &MockTable::liveAt(std::size_t i)
{
    MockRow &row = m_rows[i];
    if (!row) {
        row = std::make_shared<boost::json::object>(m_packed[i]->unpack());
        m_packed[i].reset();
    }
    return row;
}

// The view points into the row's own storage and lasts only as long as that id does. A live row
// whose id is missing or not a string gives an empty view.
std::string_view MockTable::idAt(std::size_t i) const
{
    if (const MockRow &row = m_rows[i]) {
        const boost::json::value *id = row->if_contains("id");
        if (!id || !id->is_string())
            return {};
        return {id->get_string().data(), id->get_string().size()};
    }
    return m_packed[i]->id();
}

// Needs m_tablesMutex held, as both insert methods do. With five live rows and an empty m_packed,
// the padding makes five null slots, so the new row lands at index 5 in both vectors.
void MockTable::storePacked(MockPackedRowRef row)
{
    ++m_revision;
    const std::string_view id = row->id();
    if (m_packed.size() < m_rows.size())
        m_packed.resize(m_rows.size());
    // A row without an id is appended but not indexed, so a lookup by id cannot reach it.
    if (!id.empty()) {
        const auto [at, added] = m_index.tryEmplace(id, m_rows.size());
        if (!added) {
            // A repeated id replaces the row in place, keeping its position. The reset drops only
            // the table's share of a live row; other holders keep theirs.
            m_rows[at].reset();
            m_packed[at] = std::move(row);
            return;
        }
    }
    m_rows.emplace_back();
    m_packed.push_back(std::move(row));
}

std::optional<boost::json::value> MockTable::valueOf(const QString &id, std::string_view key)
{
    load();
    MockHeldRow row;
    {
        // The lock covers just the lookup and the copying of the references; the row is read after
        // it is released.
        const std::lock_guard lock(m_db->m_tablesMutex);
        const std::optional<std::size_t> at = m_index.find(id.toStdString());
        if (!at)
            return std::nullopt;
        row = {m_rows[*at], m_rows[*at] ? nullptr : m_packed[*at]};
    }
    std::optional<boost::json::value> value;
    const std::string_view only[] = {key};
    // Only that key of a packed row is unpacked: walks ask one value of thousands of orders.
    row.readOnlyInPassing(only, [&](const boost::json::object &object) {
        // The explicit default storage makes the copy independent of the memory the passing object
        // lives in. A stored null still gives a filled optional, unlike a missing key.
        if (const boost::json::value *found = object.if_contains(key))
            value.emplace(*found, boost::json::storage_ptr());
    });
    return value;
}

void MockTable::insertAllPacked(std::vector<boost::json::object> rows)
{
    load();
    for (boost::json::object &row : rows) {
        if (mockUnset(row, "id"))
            row["id"] = jsonString(m_db->newId(m_name));
    }
    std::vector<MockPackedRowRef> packed;
    packed.reserve(rows.size());
    // Packing runs before the lock is taken, and each source object is emptied at once so both
    // forms of all rows are never held together.
    for (boost::json::object &row : rows) {
        packed.push_back(MockPackedRow::pack(row));
        row = boost::json::object();
    }
    const std::lock_guard lock(m_db->m_tablesMutex);
    m_rows.reserve(m_rows.size() + packed.size());
    m_index.reserveMore(packed.size());
    for (MockPackedRowRef &row : packed)
        storePacked(std::move(row));
}

void MockTable::insertPacked(const std::vector<MockPackedRowRef> &rows)
{
    load();
    const std::lock_guard lock(m_db->m_tablesMutex);
    m_rows.reserve(m_rows.size() + rows.size());
    // Sized from m_rows, since storePacked first pads m_packed to that length.
    m_packed.reserve(m_rows.size() + rows.size());
    m_index.reserveMore(rows.size());
    for (const MockPackedRowRef &row : rows)
        storePacked(row);
}

MockRows mockRowsOf(const std::vector<MockHeldRow> &rows)
{
    MockRows out;
    out.reserve(rows.size());
    for (const MockHeldRow &row : rows)
        out.push_back(row.shared());
    return out;
}

} // namespace velto::mock
