// Type checksums: the digest of a mirrored type's (id, seq) pairs, computed over `sync_rows` the
// same way the service computes it, to find the types whose mirror drifted. The ledger's types
// are kept by the ledger's own checks and never compared here.
#pragma once

#include "core/store/store.h"
#include "core/sync/pull_answer.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velto::core {

using TypeChecksums = std::map<std::string, TypeChecksum, std::less<>>;

// "till", "order", "refund", "staff_drink" or "cash_movement", exactly.
[[nodiscard]] bool is_ledger_type(std::string_view type);
// 16 lowercase hex digits: the first 8 bytes of the SHA-256 of the sorted "id:seq" lines.
[[nodiscard]] std::string
type_checksum_of_rows(const std::vector<std::pair<std::string, std::int64_t>> &rows);
// The local checksum of a type holding a row whose text does not read: no digest is this.
inline constexpr std::string_view kTornTypeChecksum = "torn";
// Every non-ledger type of the list; a type the store cannot read counts as having no rows, and
// one holding a row whose text does not read has `kTornTypeChecksum`, so it always drifts.
[[nodiscard]] TypeChecksums local_type_checksums(Store &store, const std::string &branch_id,
                                                 const std::vector<std::string> &types);
// The drifted types in byte order: a differing count or text, or a type missing here that the
// service counts rows of.
[[nodiscard]] std::vector<std::string>
mismatched_checksum_types(const std::map<std::string, TypeChecksum> &server,
                          const TypeChecksums &local);

} // namespace velto::core
