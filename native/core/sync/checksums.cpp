/*
 * Reduces the synced rows of a branch to one short checksum and a row count per type, then
 * compares these with the server's to find the types that differ. Only ids and seqs enter the
 * checksum; row text is merely tested for being readable JSON. Ledger types are skipped both when
 * summing and when comparing, so they are never reported as drifted.
 */
#include "core/sync/checksums.h"

#include "base/crypto_hash.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <array>

namespace velto::core {

bool is_ledger_type(std::string_view type)
{
    static constexpr std::array<std::string_view, 5> kLedgerTypes{"till", "order", "refund",
                                                                  "staff_drink", "cash_movement"};
    return std::find(kLedgerTypes.begin(), kLedgerTypes.end(), type) != kLedgerTypes.end();
}

std::string type_checksum_of_rows(const std::vector<std::pair<std::string, std::int64_t>> &rows)
{
    std::vector<std::string> lines;
    lines.reserve(rows.size());
    for (const auto &[id, seq] : rows)
        lines.push_back(id + ":" + std::to_string(seq));
    // Sorting the finished lines makes the result independent of the order the query returns. The
    // order is that of text, not numbers: (b,2) and (a,10) join as "a:10\nb:2", with no trailing
    // newline.
    std::sort(lines.begin(), lines.end());
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            joined.push_back('\n');
        joined += lines[i];
    }
    const auto digest = base::sha256(joined);
    return base::to_hex(digest.data(), 8);
}

TypeChecksums local_type_checksums(Store &store, const std::string &branch_id,
                                   const std::vector<std::string> &types)
{
    TypeChecksums out;
    for (const auto &type : types) {
        if (is_ledger_type(type))
            continue;
        std::vector<std::pair<std::string, std::int64_t>> rows;
        bool torn = false;
        try {
            // The lock is taken anew for each type, so two types may be read at different moments.
            auto l = store.lock();
            auto &st = l.cached("SELECT id, seq, typeof(data) = 'text' AND json_valid(data) "
                                "FROM sync_rows WHERE branch_id=?1 AND type=?2");
            st.bind(1, branch_id);
            st.bind(2, type);
            while (st.executeStep()) {
                rows.emplace_back(st.getColumn(0).getString(), st.getColumn(1).getInt64());
                torn = torn || st.getColumn(2).getInt() == 0;
            }
        } catch (const std::exception &) {
            // Rows read before a failure are dropped, so a partial list is never summed and the
            // count becomes 0.
            rows.clear();
        }
        const auto count = static_cast<std::int64_t>(rows.size());
        // A row whose text does not read matches no checksum of the service's, so the type is
        // fetched again and the row replaced: by its seq alone it would stay torn for good.
        out.insert_or_assign(
            type, TypeChecksum{torn ? std::string(kTornTypeChecksum) : type_checksum_of_rows(rows),
                               count});
    }
    return out;
}

std::vector<std::string>
mismatched_checksum_types(const std::map<std::string, TypeChecksum> &server,
                          const TypeChecksums &local)
{
    std::vector<std::string> out;
    for (const auto &[type, theirs] : server) {
        if (is_ledger_type(type))
            continue;
        const auto ours = local.find(type);
        // A type absent locally differs only if the server counts rows for it. Types known only
        // locally are not looked at.
        const bool drifted = ours == local.end() ? theirs.count != 0 : !(ours->second == theirs);
        if (drifted)
            out.push_back(type);
    }
    return out;
}

} // namespace velto::core
