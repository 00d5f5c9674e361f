// A table's index of its rows by id.
#include "mock/db.h"

namespace velto::mock {

// Only the 36-character lower-case form with hyphens at 8, 13, 18 and 23 is taken. Upper-case hex
// is turned down on purpose of identity: two texts differing in case must stay two ids, so such an
// id goes to m_texts instead.
std::optional<MockRowIndex::Uuid> MockRowIndex::uuidOf(std::string_view id)
{
    if (id.size() != 36)
        return std::nullopt;
    Uuid out;
    int digits = 0;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return std::nullopt;
            continue;
        }
        quint64 nibble = 0;
        if (c >= '0' && c <= '9')
            nibble = quint64(c - '0');
        else if (c >= 'a' && c <= 'f')
            nibble = quint64(c - 'a' + 10);
        else
            return std::nullopt;
        // The first 16 digits fill high, the other 16 fill low, each pushing the earlier ones up
        // four bits: "1f" gives 1, then 0x1f.
        quint64 &half = digits < 16 ? out.high : out.low;
        half = (half << 4) | nibble;
        ++digits;
    }
    return out;
}

void MockRowIndex::reserveMore(std::size_t rows)
{
    m_uuids.reserve(m_uuids.size() + rows);
}

void MockRowIndex::clear()
{
    m_uuids.clear();
    m_texts.clear();
}

// A known id keeps its old row, which is returned with false, so the caller can reuse that
// position.
std::pair<std::size_t, bool> MockRowIndex::tryEmplace(std::string_view id, std::size_t row)
{
    if (const std::optional<Uuid> uuid = uuidOf(id)) {
        const auto [at, added] = m_uuids.try_emplace(*uuid, row);
        return {at->second, added};
    }
    const auto [at, added] = m_texts.try_emplace(std::string(id), row);
    return {at->second, added};
}

// Unlike tryEmplace, this overwrites the row of a known id.
void MockRowIndex::assign(std::string_view id, std::size_t row)
{
    if (const std::optional<Uuid> uuid = uuidOf(id))
        m_uuids[*uuid] = row;
    else
        m_texts[std::string(id)] = row;
}

std::optional<std::size_t> MockRowIndex::find(std::string_view id) const
{
    if (const std::optional<Uuid> uuid = uuidOf(id)) {
        const auto at = m_uuids.find(*uuid);
        return at == m_uuids.end() ? std::nullopt : std::optional<std::size_t>(at->second);
    }
    const auto at = m_texts.find(std::string(id));
    return at == m_texts.end() ? std::nullopt : std::optional<std::size_t>(at->second);
}

} // namespace velto::mock
