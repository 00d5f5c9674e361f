// The asset synchronisation after a pull: the images and animations the synced rows name
// (`logo_hash`, `image_hash`, `animation_hash`) brought into the file store of store/assets.h,
// first from the pull's bundle (downloaded in resumable 4 MiB ranges, checked against its
// digest), then 500 at a time from "/sync/assets", and the stored files no row names any more
// removed. A run is started beside the pull cycle, never inside it (one at a time per pull loop),
// and is bounded: an overall deadline, and a least rate a bundle must arrive at. Runs on the
// core's runtime and never holds a lock across a request.
#pragma once

#include "core/error.h"
#include "core/store/assets.h"
#include "core/sync/pull_answer.h"

#include "base/async_runtime.h"

#include <boost/json/value.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velto::core {

class Core;
class Store;

inline constexpr int64_t kAssetBundleWindow = 4'194'304;
inline constexpr int64_t kAssetBundleMaxBytes = int64_t{512} << 20;
inline constexpr std::size_t kAssetBatch = 500;
inline constexpr int64_t kAssetRetryHoldSeconds = 3600;
inline constexpr std::string_view kAssetRetryKey = "assets:missing_retry_at";
inline constexpr std::string_view kAssetPartialKeyPrefix = "assets:bundle_partial:";

// The bounds of one asset run. A run cut short keeps what it stored and a partial bundle's
// offset, so the next run goes on from there.
struct AssetRunLimits
{
    std::chrono::milliseconds max_duration{600'000};
    // A bundle that brings fewer bytes than this a second over a window is left for the next run.
    int64_t least_bytes_per_second = 4096;
    std::chrono::milliseconds rate_window{30'000};
};

// Adds the references a JSON value holds, depth first, walked with an explicit stack.
void collect_asset_refs(const boost::json::value &value, AssetMap &refs);
// The references of one branch's synced rows; none when the rows cannot be read.
[[nodiscard]] std::optional<AssetMap> referenced_assets(Store &store, const std::string &branch_id);
// Referenced by the branch and not stored whole in the folder (no `asset_files` row, or a row
// whose file is gone or torn), in hash order; empty when the rows cannot be read.
[[nodiscard]] AssetMap missing_assets(Store &store, const std::string &branch_id,
                                      const std::filesystem::path &folder);
// Stored hashes no synced row of any branch names (one file store serves them all). None, so
// nothing is removed, when the rows cannot be read, one of the branch's own rows does not read
// (it may name any file), or the branch has no synced rows yet. A row of another branch that
// does not read keeps every content hash left in its text.
[[nodiscard]] std::optional<std::vector<std::string>> prunable_assets(Store &store,
                                                                      const std::string &branch_id);

// Where the core keeps asset files: "assets" beside the database file, or for a store in memory
// the core's own temporary folder, removed with the core (empty when it cannot be made).
[[nodiscard]] std::filesystem::path core_assets_dir(Core &core);

// The retry gate as stored: hash to the Unix second before which it is not asked for; empty
// for an absent or malformed value.
[[nodiscard]] std::map<std::string, int64_t> asset_retry_gate_from_text(const std::string &text);
[[nodiscard]] std::string asset_retry_gate_text(const std::map<std::string, int64_t> &gate);

// The whole run: the start sweep (temporaries, and asset files no row names older than the run),
// the bundle (when given, not held and something is missing), the missing assets (a batch whose
// answer is too large asked again in halves; one asset still too large held for the retry
// hour), then the prune. Retry times read are capped at now plus the hour. Every failure ends it
// with one CoreError (past the deadline: "assets: the run passed its deadline"); what was stored
// before stays.
[[nodiscard]] base::Task<CoreResult<void>>
asset_sync_run(std::optional<AssetBundleRef> bundle, std::shared_ptr<Core> core,
               std::string branch_id, std::filesystem::path folder, AssetRunLimits limits = {});

// Phase one alone: the bundle downloaded (resuming a partial one), checked and unpacked. A host
// slower than the least rate ends it ("bundle: slower than ... bytes a second"); a bundle whose
// digest does not match is held for the retry hour, with a log line naming it.
[[nodiscard]] base::Task<CoreResult<void>> asset_bundle_download(AssetBundleRef bundle,
                                                                 std::shared_ptr<Core> core,
                                                                 std::filesystem::path folder,
                                                                 AssetRunLimits limits = {});

} // namespace velto::core
