#include "core/store/assets.h"

#include "core/store/store.h"

#include <SQLiteCpp/Statement.h>

#include <system_error>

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
        stored.clear();
    }
    uint32_t deleted = 0;
    for (const auto &hash : hashes) {
        const auto it = stored.find(hash);
        if (it == stored.end())
            continue;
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

} // namespace velto::core
