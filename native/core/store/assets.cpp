/*
 * Compares asset maps by hash, checks stored rows against the files on disk, deletes files with
 * their rows, and takes the lock file of an asset folder. A row and its file are tied by the name
 * hash.ext, and asset_file_name_valid is asked before a row's name becomes a path. A failed read
 * of the rows gives an empty map, while a failed delete is reported. The prune and the check do
 * not take the folder lock themselves: asset_folder_try_lock hands it to the caller, who holds it
 * for as long as the object lives.
 */
#include "core/store/assets.h"

#include "core/store/store.h"

#include <SQLiteCpp/Statement.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <tuple>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto::core {

AssetMap assets_filter_missing(AssetMap referenced, const AssetMap &stored)
{
    for (auto it = referenced.begin(); it != referenced.end();)
        it = stored.count(it->first) ? referenced.erase(it) : std::next(it);
    return referenced;
}

std::vector<std::string>
assets_filter_orphaned(AssetMap stored, const AssetMap &referenced,
                       const std::unordered_set<std::string> &protected_hashes)
{
    std::vector<std::string> orphaned;
    while (!stored.empty()) {
        // Taking the node out of the map makes its key movable; a key still inside a map is const.
        auto node = stored.extract(stored.begin());
        if (referenced.count(node.key()))
            continue;
        if (!protected_hashes.empty() && protected_hashes.count(node.key()))
            continue;
        orphaned.push_back(std::move(node.key()));
    }
    return orphaned;
}

bool asset_file_name_valid(const std::string &hash, const std::string &ext)
{
    // Lower case only, as the unpack writes and checks them.
    if (hash.size() != 64 || hash.find_first_not_of("0123456789abcdef") != std::string::npos)
        return false;
    return ext == "webp" || ext == "lottie.zst";
}

CoreResult<uint32_t> asset_files_prune(Store &store, const std::filesystem::path &folder,
                                       const std::vector<std::string> &hashes)
{
    AssetMap stored;
    try {
        auto l = store.lock();
        SQLite::Statement rows(l.db(), "SELECT hash, ext FROM asset_files");
        while (rows.executeStep())
            if (rows.getColumn(0).isText() && rows.getColumn(1).isText())
                stored.emplace(rows.getColumn(0).getString(), rows.getColumn(1).getString());
    } catch (const std::exception &) {
        // With no rows known, the loop below skips each hash and the answer is 0.
        stored.clear();
    }
    uint32_t deleted = 0;
    for (const auto &hash : hashes) {
        const auto it = stored.find(hash);
        if (it == stored.end())
            continue;
        // The files go before the row: if the delete then fails, the row stays and a later prune
        // finds the hash again. With an invalid name, only the row goes.
        if (asset_file_name_valid(hash, it->second)) {
            std::error_code ignored;
            std::filesystem::remove(folder / (hash + "." + it->second), ignored);
            std::filesystem::remove(folder / "cache" / (hash + ".json"), ignored);
        }
        try {
            auto l = store.lock();
            auto &st = l.cached("DELETE FROM asset_files WHERE hash=?1");
            st.bind(1, hash);
            deleted += static_cast<uint32_t>(st.exec());
        } catch (const std::exception &e) {
            return tl::unexpected(core_error_from_db(e));
        }
    }
    return deleted;
}

AssetMap stored_whole_assets(Store &store, const std::filesystem::path &folder)
{
    // Rows are copied out first, so the store lock is not held during the lstat calls.
    std::vector<std::tuple<std::string, std::string, int64_t>> rows;
    try {
        auto l = store.lock();
        SQLite::Statement st(l.db(), "SELECT hash, ext, bytes FROM asset_files ORDER BY hash");
        while (st.executeStep())
            if (st.getColumn(0).isText() && st.getColumn(1).isText() && st.getColumn(2).isInteger())
                rows.emplace_back(st.getColumn(0).getString(), st.getColumn(1).getString(),
                                  st.getColumn(2).getInt64());
    } catch (const std::exception &) {
        return {};
    }
    AssetMap whole;
    for (auto &[hash, ext, bytes] : rows) {
        if (!asset_file_name_valid(hash, ext))
            continue;
        // Not followed through a link, as the unpack never writes one.
        struct stat info
        {
        };
        const auto path = folder / (hash + "." + ext);
        // A row of 100 bytes is left out when its file has 60 or 140.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != bytes)
            continue;
        whole.emplace_hint(whole.end(), std::move(hash), std::move(ext));
    }
    return whole;
}

AssetFolderLock::AssetFolderLock(AssetFolderLock &&other) noexcept
    : fd_(other.fd_)
{
    // Without this the moved-from object would close the descriptor and end the hold.
    other.fd_ = -1;
}

AssetFolderLock::~AssetFolderLock()
{
    if (fd_ >= 0)
        ::close(fd_); // the lock goes with the descriptor
}

std::filesystem::path asset_folder_lock_path(const std::filesystem::path &folder)
{
    auto name = folder.filename();
    if (name.empty())
        name = folder.parent_path().filename();
    return folder.parent_path() / ("." + name.string() + ".lock");
}

CoreResult<std::optional<AssetFolderLock>>
asset_folder_try_lock(const std::filesystem::path &folder)
{
    const auto path = asset_folder_lock_path(folder);
    std::error_code ec;
    // The error is not looked at here: if the parent folder is still absent, the open below fails
    // and reports it.
    std::filesystem::create_directories(path.parent_path(), ec);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return tl::unexpected(
            CoreError::internal("assets lock: " + std::string(std::strerror(errno))));
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, since the close below may change errno.
        const int error = errno;
        if (error == EINTR)
            continue;
        ::close(fd);
        // A lock held elsewhere is a normal answer, an empty optional. It also comes when this
        // process holds the lock through another descriptor.
        if (error == EWOULDBLOCK)
            return std::optional<AssetFolderLock>{};
        return tl::unexpected(
            CoreError::internal("assets lock: " + std::string(std::strerror(error))));
    }
    return std::optional<AssetFolderLock>(AssetFolderLock(fd));
}

} // namespace velto::core
