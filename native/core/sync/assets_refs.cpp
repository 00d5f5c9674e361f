// Which assets the synced rows reference, which are missing, which may go, and where they lie.
#include "core/sync/assets.h"

#include "core/session/core.h"
#include "core/store/store.h"
#include "core/store/stored_json.h"

#include "base/json_writer.h"

#include <SQLiteCpp/Statement.h>

#include <set>
#include <string_view>
#include <unordered_set>

namespace velto::core {

namespace {

struct RowRefs
{
    AssetMap refs;
    // The branches holding a row that did not read: what that row names is unknown.
    std::set<std::string> unknown_branches;
};

// Every content hash in a text that does not read: what is left of a torn row still names them.
void salvage_hashes(std::string_view text, AssetMap &refs)
{
    std::size_t run = 0;
    for (std::size_t at = 0; at <= text.size(); ++at) {
        const bool hex
            = at < text.size()
              && ((text[at] >= '0' && text[at] <= '9') || (text[at] >= 'a' && text[at] <= 'f'));
        if (hex) {
            ++run;
            continue;
        }
        if (run == 64)
            refs.emplace(std::string(text.substr(at - 64, 64)), "webp");
        run = 0;
    }
}

// Every row's references; none when the query fails. `branch_id` empty reads every branch. A
// row that does not read is logged, its branch noted, and with `salvage` the hashes left in its
// text count as named.
std::optional<RowRefs> refs_of_rows(Store &store, const std::string &branch_id, bool salvage)
{
    RowRefs out;
    try {
        auto l = store.lock();
        SQLite::Statement rows(l.db(), branch_id.empty()
                                           ? "SELECT type, id, data, branch_id FROM sync_rows"
                                           : "SELECT type, id, data, branch_id FROM sync_rows "
                                             "WHERE branch_id=?1");
        if (!branch_id.empty())
            rows.bind(1, branch_id);
        while (rows.executeStep()) {
            const auto data = rows.getColumn(2);
            boost::json::error_code ec;
            const auto parsed = data.isText() ? stored_json_parse(data.getString(), ec)
                                              : boost::json::value(nullptr);
            if (data.isText() && !ec) {
                collect_asset_refs(parsed, out.refs);
                continue;
            }
            const std::string branch = rows.getColumn(3).getString();
            out.unknown_branches.insert(branch);
            if (salvage && (data.isText() || data.isBlob()))
                salvage_hashes(std::string_view(static_cast<const char *>(data.getBlob()),
                                                static_cast<std::size_t>(data.getBytes())),
                               out.refs);
            store.log("warn", "assets: synced row " + rows.getColumn(0).getString() + " "
                                  + rows.getColumn(1).getString() + " of branch " + branch
                                  + " does not read, no file is pruned for its branch: "
                                  + (ec ? ec.message() : std::string("not text")));
        }
    } catch (const std::exception &) {
        return std::nullopt;
    }
    return out;
}

} // namespace

void collect_asset_refs(const boost::json::value &value, AssetMap &refs)
{
    std::vector<const boost::json::value *> pending{&value};
    while (!pending.empty()) {
        const boost::json::value *at = pending.back();
        pending.pop_back();
        if (const auto *array = at->if_array()) {
            // Reversed onto the stack, so items are met in their order.
            for (auto it = array->rbegin(); it != array->rend(); ++it)
                pending.push_back(&*it);
            continue;
        }
        const auto *object = at->if_object();
        if (!object)
            continue;
        std::vector<const boost::json::value *> children;
        for (const auto &member : *object) {
            const auto *text = member.value().if_string();
            if (text && asset_is_content_hash(*text)) {
                const std::string_view key = member.key();
                if (key == "logo_hash" || key == "image_hash")
                    refs[std::string(*text)] = "webp";
                else if (key == "animation_hash")
                    refs[std::string(*text)] = "lottie.zst";
                continue;
            }
            children.push_back(&member.value());
        }
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(*it);
    }
}

std::optional<AssetMap> referenced_assets(Store &store, const std::string &branch_id)
{
    if (branch_id.empty())
        return AssetMap{};
    auto read = refs_of_rows(store, branch_id, false);
    if (!read)
        return std::nullopt;
    return std::move(read->refs);
}

AssetMap missing_assets(Store &store, const std::string &branch_id,
                        const std::filesystem::path &folder)
{
    auto refs = referenced_assets(store, branch_id);
    if (!refs)
        return {};
    return assets_filter_missing(std::move(*refs), stored_whole_assets(store, folder));
}

std::optional<std::vector<std::string>> prunable_assets(Store &store, const std::string &branch_id)
{
    try {
        auto l = store.lock();
        SQLite::Statement count(l.db(), "SELECT COUNT(*) FROM sync_rows WHERE branch_id=?1");
        count.bind(1, branch_id);
        // A branch not synced yet says nothing about what its rows will name.
        if (!count.executeStep() || count.getColumn(0).getInt64() == 0)
            return std::nullopt;
    } catch (const std::exception &) {
        return std::nullopt;
    }
    // A torn row leaves its own branch's files unknown, and that branch prunes nothing until it
    // is replaced. Another branch's prune keeps what is left of it named; a file only its lost
    // part named is asked for again once the row is whole, as a row's missing file is.
    auto read = refs_of_rows(store, "", true);
    if (!read || read->unknown_branches.contains(branch_id))
        return std::nullopt;
    return assets_filter_orphaned(stored_assets(store), read->refs, {});
}

std::filesystem::path core_assets_dir(Core &core)
{
    const std::filesystem::path db(core.store().path());
    if (!db.empty() && db.has_parent_path())
        return db.parent_path() / "assets";
    return core.scratch_dir();
}

std::map<std::string, int64_t> asset_retry_gate_from_text(const std::string &text)
{
    const auto parsed = stored_json_read(text);
    if (!parsed || !parsed->is_object())
        return {};
    std::map<std::string, int64_t> gate;
    for (const auto &member : parsed->get_object()) {
        if (!member.value().is_int64() && !member.value().is_uint64())
            return {};
        gate[std::string(member.key())] = member.value().is_int64()
                                              ? member.value().get_int64()
                                              : static_cast<int64_t>(std::min<uint64_t>(
                                                  member.value().get_uint64(), INT64_MAX));
    }
    return gate;
}

std::string asset_retry_gate_text(const std::map<std::string, int64_t> &gate)
{
    base::json::Writer w;
    w.begin_object();
    for (const auto &[hash, until] : gate)
        w.key(hash).integer(until);
    w.end_object();
    return std::move(w).text();
}

} // namespace velto::core
