// The side files an outbox export leaves beside the database, swept once the service has every
// command they hold.
#include "core/store/outbox_queue.h"

#include "core/store/stored_json.h"

#include <SQLiteCpp/Statement.h>

#include <boost/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace velto::core {

namespace {

// Far above any outbox; a larger file is not read, and stays.
constexpr std::uintmax_t kOutboxExportMaxBytes = 256u << 20;

// True when every command the export saved is acknowledged in this store: the export then
// holds nothing the service does not have. An export of another store (moved aside with its
// file), or one that does not read, is never this store's to remove.
bool outbox_export_acknowledged(Store &store, const std::filesystem::path &file)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kOutboxExportMaxBytes)
        return false;
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return false;
    boost::json::error_code parse_error;
    const auto rows = stored_json_parse(text, parse_error);
    if (parse_error || !rows.is_array())
        return false;
    try {
        auto l = store.lock();
        auto &status = l.cached("SELECT status FROM outbox WHERE id = ?1");
        for (const auto &row : rows.get_array()) {
            const auto *id = row.is_object() ? row.get_object().if_contains("id") : nullptr;
            if (!id || !id->is_string())
                return false;
            status.reset();
            status.bind(1, std::string(id->get_string()));
            if (!status.executeStep() || !status.getColumn(0).isText()
                || status.getColumn(0).getString() != kOutboxAcked)
                return false;
        }
        status.reset();
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

} // namespace

std::size_t store_sweep_outbox_side_files(Store &store, const std::string &db_path)
{
    namespace fs = std::filesystem;
    if (db_path.empty())
        return 0;
    const auto pending = store_outbox_count_pending(store);
    const auto dead = store_outbox_count_dead(store);
    if (!pending || !dead || *pending != 0 || *dead != 0)
        return 0;
    const fs::path path(db_path);
    const std::string name = path.filename().string();
    if (name.empty())
        return 0;
    fs::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    const std::string prefix = name + ".outbox-";
    std::vector<fs::path> doomed;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return 0;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            return 0;
        const std::string file = it->path().filename().string();
        if (file.size() < prefix.size() + 5 || file.rfind(prefix, 0) != 0
            || file.compare(file.size() - 5, 5, ".json") != 0)
            continue;
        // Only "<name>.outbox-<number>.json": nothing else beside the database is ours to remove.
        const std::string number = file.substr(prefix.size(), file.size() - prefix.size() - 5);
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (!outbox_export_acknowledged(store, it->path()))
            continue;
        doomed.push_back(it->path());
    }
    std::size_t removed = 0;
    for (const auto &file : doomed) {
        std::error_code remove_error;
        if (fs::remove(file, remove_error) && !remove_error)
            ++removed;
    }
    return removed;
}

} // namespace velto::core
