// Content-addressed asset files beside the store: which referenced assets are not stored yet,
// which stored ones nothing names any more, and the removal of those. The filters are pure;
// the removal takes the store's lock per row. Any thread.
#pragma once

#include "core/error.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

namespace velto::core {

class Store;

// Asset hash to file extension, in byte order of the hash.
using AssetMap = std::map<std::string, std::string>;

// The referenced entries whose hash is not stored (the ext takes no part), in hash order.
[[nodiscard]] AssetMap assets_filter_missing(AssetMap referenced, const AssetMap &stored);
// The stored hashes neither referenced nor protected by a queued operation, in hash order.
[[nodiscard]] std::vector<std::string>
assets_filter_orphaned(AssetMap stored, const AssetMap &referenced,
                       const std::unordered_set<std::string> &protected_hashes);

// Whether (hash, ext) names one of our files: 64 hexadecimal digits and a known extension, so
// a stored row can never point a removal outside the assets folder.
[[nodiscard]] bool asset_file_name_valid(const std::string &hash, const std::string &ext);

// Removes the listed hashes' files (hash.ext in the folder, hash.json in its "cache" folder)
// and `asset_files` rows; a hash without a row is skipped, a file whose name does not
// validate is left alone. Answers the rows deleted; the first failing delete ends the call.
[[nodiscard]] CoreResult<uint32_t> asset_files_prune(Store &store,
                                                     const std::filesystem::path &folder,
                                                     const std::vector<std::string> &hashes);

} // namespace velto::core
