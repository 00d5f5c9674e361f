// Content-addressed asset files beside the store: which referenced assets are not stored yet,
// which stored ones nothing names any more, and the removal of those. The filters are pure;
// the removal takes the store's lock per row. Any thread.
#pragma once

#include "core/error.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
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

// The SHA-256 of the bytes as 64 lower-case hexadecimal digits: an asset file's name.
[[nodiscard]] std::string asset_content_hash(std::string_view bytes);
// Whether a text is a content hash: exactly 64 bytes of "0" to "9" and "a" to "f".
[[nodiscard]] bool asset_is_content_hash(std::string_view text);

// Internal "bundle sha256 mismatch".
[[nodiscard]] CoreError assets_err_sha256_mismatch();

// Records a stored file, `verified_at` the current UTC time ("+00:00"); a known hash takes the
// new extension, size and time. Internal "db: …" on failure.
[[nodiscard]] CoreResult<void> asset_files_upsert(Store &store, const std::string &hash,
                                                  const std::string &ext, int64_t bytes);

// Every `asset_files` row, hash to extension; empty when the read fails.
[[nodiscard]] AssetMap stored_assets(Store &store);
// The rows whose file is in the folder, a regular file of the row's size: one missing or torn
// (cut short, or grown) is as good as not stored. Empty when the read fails.
[[nodiscard]] AssetMap stored_whole_assets(Store &store, const std::filesystem::path &folder);

// An exclusive hold of an asset folder for the length of one run (sweep, unpack, prune), between
// the cores and processes that share it: a run of one would remove the files another has moved
// into place and not yet recorded. A `flock` of a lock file beside the folder, let go with this.
class AssetFolderLock
{
public:
    AssetFolderLock(AssetFolderLock &&other) noexcept;
    AssetFolderLock &operator=(AssetFolderLock &&) = delete;
    AssetFolderLock(const AssetFolderLock &) = delete;
    AssetFolderLock &operator=(const AssetFolderLock &) = delete;
    ~AssetFolderLock();

private:
    friend CoreResult<std::optional<AssetFolderLock>>
    asset_folder_try_lock(const std::filesystem::path &folder);
    explicit AssetFolderLock(int fd)
        : fd_(fd)
    {}
    int fd_;
};

// The lock file of a folder: ".<name>.lock" beside it.
[[nodiscard]] std::filesystem::path asset_folder_lock_path(const std::filesystem::path &folder);
// The hold, without waiting; none while another holds it. Internal "assets lock: …" when the
// lock file cannot be made or locked.
[[nodiscard]] CoreResult<std::optional<AssetFolderLock>>
asset_folder_try_lock(const std::filesystem::path &folder);

struct BundleUnpackReport
{
    std::vector<std::string> stored;   // hashes verified, written and recorded, in archive order
    std::vector<std::string> rejected; // stems of refused file entries
    std::vector<std::string> missing;  // the "missing" strings of the archive's index.json
};

// Reads a tar archive held in memory: each regular entry named by a content hash, ".", and an
// extension that `asset_file_name_valid` accepts, whose bytes hash to its name, is written under
// a temporary name (created exclusively, never through a link), renamed into `folder` and
// recorded; "index.json" gives `missing`. Only an entry's base name counts, so nothing is
// written outside `folder`. Internal "tar: bad size", "tar: truncated", "assets dir: …",
// "write: …", "rename: …" or "db: …" end it; what was stored before stays, with its rows.
[[nodiscard]] CoreResult<BundleUnpackReport>
unpack_asset_bundle(Store &store, const std::filesystem::path &folder, std::string_view archive);

// Removes temporary files an interrupted unpack left (".<hash>.tmp"); run before an unpack.
void assets_remove_stale_temporaries(const std::filesystem::path &folder);

// The run-start sweep: besides the temporaries, removes each regular file with an asset's name
// ("<hash>.<ext>" that `asset_file_name_valid` accepts) that no `asset_files` row names and
// that was last written before `run_start` (a kill between a file's rename and its row leaves
// one). Nothing else in the folder is touched, and nothing when the rows cannot be read.
// Answers the files removed.
uint32_t assets_sweep_at_run_start(Store &store, const std::filesystem::path &folder,
                                   std::filesystem::file_time_type run_start);

// Tests only: called after each file is renamed into place and before its row is committed
// (the asset crash test stops a child there). None by default.
void assets_set_renamed_hook(void (*hook)());

// Makes the folder of an in-memory store's assets: created 0700, refused ("assets dir: …") when
// it is a symbolic link, not a folder, or not this user's.
[[nodiscard]] CoreResult<void> assets_prepare_private_folder(const std::filesystem::path &folder);

} // namespace velto::core
