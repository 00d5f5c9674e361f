// The tar walk of an asset archive and the rows of stored asset files.
#include "core/store/assets.h"

#include "core/store/store.h"

#include "base/crypto_hash.h"
#include "base/text_utf8.h"

#include <SQLiteCpp/Statement.h>

#include <boost/json/parse.hpp>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <set>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto::core {

namespace {

// Atomic, as one thread may set it while an unpack on another reads it.
std::atomic<void (*)()> renamed_hook{nullptr};

// Tar is laid out in blocks of 512 bytes: a header block, then the entry's bytes, padded to a full
// block.
constexpr std::size_t kBlock = 512;
// This many files may wait for their rows before record_rows writes them in one transaction.
constexpr std::size_t kRowBatch = 256;

// A file already renamed into place whose row is not written yet.
struct PendingRow
{
    std::string hash;
    std::string ext;
    int64_t bytes;
};

// The error number is a parameter so that callers can save errno before a close or unlink changes
// it.
CoreError os_error(std::string_view step, int error)
{
    return CoreError::internal(std::string(step) + ": " + std::strerror(error));
}

// The size field: octal digits after an optional "+", NULs and spaces around them ignored.
std::optional<uint64_t> tar_size(std::string_view field)
{
    std::size_t begin = 0;
    std::size_t end = field.size();
    while (begin < end && (field[begin] == '\0' || field[begin] == ' '))
        ++begin;
    while (end > begin && (field[end - 1] == '\0' || field[end - 1] == ' '))
        --end;
    std::string_view digits = field.substr(begin, end - begin);
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    // A field of nothing but NULs and spaces, or a lone "+", is refused and not read as zero.
    if (digits.empty())
        return std::nullopt;
    // For "00001750" the value goes 0, 1, 15, 125, 1000. A space or NUL between digits fails the
    // range check below.
    uint64_t value = 0;
    for (const char c : digits) {
        // The shift drops the top three bits, so a value that still uses them is refused before
        // it.
        if (c < '0' || c > '7' || value > (UINT64_MAX >> 3))
            return std::nullopt;
        value = (value << 3) | static_cast<uint64_t>(c - '0');
    }
    return value;
}

bool all_zero(std::string_view block)
{
    for (const char c : block)
        if (c != '\0')
            return false;
    return true;
}

// Replaces the list only when the text parses as an object with a "missing" array; otherwise the
// list stays as it was. With several index.json entries the last usable one counts. Items that are
// not strings are skipped.
void read_index(std::string_view data, std::vector<std::string> &missing)
{
    boost::system::error_code ec;
    const auto index = boost::json::parse(data, ec);
    if (ec || !index.is_object())
        return;
    const auto *list = index.get_object().if_contains("missing");
    if (!list || !list->is_array())
        return;
    missing.clear();
    for (const auto &item : list->get_array())
        if (item.is_string())
            missing.emplace_back(item.get_string());
}

// Writes the bytes under the temporary name and moves them into place.
CoreResult<void> write_asset(const std::filesystem::path &folder, const std::string &stem,
                             const std::string &ext, std::string_view data)
{
    // The temporary lies in the same folder as the final name, so the rename stays within one file
    // system and replaces an earlier file of that name in one step. O_EXCL makes the open fail if
    // the temporary exists, which is why unpack_asset_bundle clears leftovers before its walk.
    const auto temporary = folder / ("." + stem + ".tmp");
    const int fd
        = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return tl::unexpected(os_error("write", errno));
    // A write may take fewer bytes than asked, so each turn goes on from what is done.
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so EIO stands in for it.
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(temporary.c_str());
            return tl::unexpected(os_error("write", error));
        }
        done += static_cast<std::size_t>(n);
    }
    // The row that names the file comes after its bytes are on disk.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return tl::unexpected(os_error("write", error));
    }
    const auto final_name = folder / (stem + "." + ext);
    if (::rename(temporary.c_str(), final_name.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return tl::unexpected(os_error("rename", error));
    }
    return {};
}

// The rows of the files moved into place, in one transaction after the folder is synced.
CoreResult<void> record_rows(Store &store, const std::filesystem::path &folder,
                             std::vector<PendingRow> &rows, BundleUnpackReport &report)
{
    if (rows.empty())
        return {};
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Syncing the folder puts the renames on disk before the rows that name them. Its result is
    // not used: the rows are written even if the folder cannot be opened or synced.
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    const std::string now = now_rfc3339();
    // Taken only after the folder sync, so other users of the store do not wait for that.
    auto l = store.lock();
    auto written = store_transaction(l.db(), [&]() -> CoreResult<void> {
        auto &st = l.cached("INSERT INTO asset_files(hash, ext, bytes, verified_at) "
                            "VALUES(?1,?2,?3,?4) ON CONFLICT(hash) DO UPDATE SET "
                            "ext=excluded.ext, bytes=excluded.bytes, "
                            "verified_at=excluded.verified_at");
        for (const auto &row : rows) {
            st.bind(1, row.hash);
            st.bind(2, row.ext);
            st.bind(3, row.bytes);
            st.bind(4, now);
            st.exec();
            // The statement must be reset before it can be bound again for the next row.
            st.reset();
        }
        return {};
    });
    if (!written)
        return tl::unexpected(written.error());
    // Hashes reach the report only after the transaction succeeded, so a failed batch is not
    // listed as stored. The move empties them, so the rows are cleared right after.
    for (auto &row : rows)
        report.stored.push_back(std::move(row.hash));
    rows.clear();
    return {};
}

// One file entry: rejected, passed over, or written and queued for its row.
CoreResult<void> unpack_entry(const std::filesystem::path &folder, const std::string &name,
                              std::string_view data, BundleUnpackReport &report,
                              std::vector<PendingRow> &rows, bool &folder_made)
{
    // The split is at the first dot, so "<hash>.lottie.zst" gives the extension "lottie.zst". A
    // name without a dot, such as "README", is passed over and not listed as rejected.
    const auto dot = name.find('.');
    if (dot == std::string::npos)
        return {};
    std::string stem = name.substr(0, dot);
    const std::string ext = name.substr(dot + 1);
    // Only flat names: a separator anywhere could point a write outside the folder.
    if (!asset_is_content_hash(stem) || name.find_first_of("/\\") != std::string::npos
        || !asset_file_name_valid(stem, ext) || asset_content_hash(data) != stem) {
        report.rejected.push_back(std::move(stem));
        return {};
    }
    // Made at the first accepted entry, so an archive with none does not create the folder. The
    // flag belongs to the caller and spares the later entries this step.
    if (!folder_made) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec)
            return tl::unexpected(CoreError::internal("assets dir: " + ec.message()));
        folder_made = true;
    }
    if (auto written = write_asset(folder, stem, ext, data); !written)
        return written;
    // A process stopped here leaves a file without a row, which assets_sweep_at_run_start removes
    // in a later run.
    if (auto *hook = renamed_hook.load(std::memory_order_relaxed))
        hook();
    rows.push_back({std::move(stem), ext, static_cast<int64_t>(data.size())});
    return {};
}

} // namespace

std::string asset_content_hash(std::string_view bytes)
{
    return base::to_hex(base::sha256(bytes));
}

bool asset_is_content_hash(std::string_view text)
{
    return text.size() == 64
           && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

CoreError assets_err_sha256_mismatch()
{
    return CoreError::internal("bundle sha256 mismatch");
}

// Writes the row without looking at the folder, so the caller must have put the file in place
// first. It uses the same statement text as record_rows; a change to the columns has to be made in
// both.
CoreResult<void> asset_files_upsert(Store &store, const std::string &hash, const std::string &ext,
                                    int64_t bytes)
{
    try {
        auto l = store.lock();
        auto &st = l.cached("INSERT INTO asset_files(hash, ext, bytes, verified_at) "
                            "VALUES(?1,?2,?3,?4) ON CONFLICT(hash) DO UPDATE SET "
                            "ext=excluded.ext, bytes=excluded.bytes, "
                            "verified_at=excluded.verified_at");
        st.bind(1, hash);
        st.bind(2, ext);
        st.bind(3, bytes);
        st.bind(4, now_rfc3339());
        st.exec();
        return {};
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

AssetMap stored_assets(Store &store)
{
    AssetMap stored;
    try {
        auto l = store.lock();
        SQLite::Statement rows(l.db(), "SELECT hash, ext FROM asset_files ORDER BY hash");
        while (rows.executeStep())
            if (rows.getColumn(0).isText() && rows.getColumn(1).isText())
                stored.emplace_hint(stored.end(), rows.getColumn(0).getString(),
                                    rows.getColumn(1).getString());
    } catch (const std::exception &) {
        // A read that fails midway also drops the rows already gathered, so a partial list does
        // not pass for the whole.
        stored.clear();
    }
    return stored;
}

// Walks the archive header by header. A bad header or a failing entry is kept in `failed` and ends
// the walk, so that files already in place still get their rows before the error is answered. A
// refused entry is only listed in the report and the walk goes on. If writing the rows fails, that
// error is answered at once, in place of an earlier one.
CoreResult<BundleUnpackReport>
unpack_asset_bundle(Store &store, const std::filesystem::path &folder, std::string_view archive)
{
    assets_remove_stale_temporaries(folder);
    BundleUnpackReport report;
    std::vector<PendingRow> rows;
    bool folder_made = false;
    // Starts as success, so `!failed` at the end means that an error was put in.
    CoreResult<void> failed;
    std::size_t offset = 0;
    // The offset moves only by amounts checked against `room`, so it cannot pass the archive's end
    // and the subtraction cannot wrap. A tail shorter than a block ends the walk without an error.
    while (archive.size() - offset >= kBlock) {
        const std::string_view header = archive.substr(offset, kBlock);
        // Tar marks its end with zeroed blocks; the first one is enough to stop.
        if (all_zero(header))
            break;
        // In a tar header the name takes bytes 0 to 99, the size bytes 124 to 135, and byte 156 is
        // the type.
        const auto size = tar_size(header.substr(124, 12));
        if (!size) {
            failed = tl::unexpected(CoreError::internal("tar: bad size"));
            break;
        }
        // Compared before any arithmetic on it, so a huge size cannot wrap the offset.
        const std::size_t room = archive.size() - offset - kBlock;
        if (*size > room) {
            failed = tl::unexpected(CoreError::internal("tar: truncated"));
            break;
        }
        const std::string_view data = archive.substr(offset + kBlock, *size);
        const char type = header[156];
        // Both '0' and NUL mark a regular file. Other types, such as folders and links, are
        // stepped over together with their data.
        if (type == '0' || type == '\0') {
            std::string_view raw_name = header.substr(0, 100);
            // A name that fills the 100 bytes has no NUL; find then gives npos and substr keeps it
            // whole.
            raw_name = raw_name.substr(0, raw_name.find('\0'));
            const std::string name = base::to_valid_utf8(raw_name);
            if (name == "index.json")
                read_index(data, report.missing);
            else if (auto entry = unpack_entry(folder, name, data, report, rows, folder_made);
                     !entry) {
                failed = entry;
                break;
            }
            // Rows go in batches, so what waits for its row stays small.
            if (rows.size() >= kRowBatch)
                if (auto recorded = record_rows(store, folder, rows, report); !recorded)
                    return tl::unexpected(recorded.error());
        }
        // For a size of 1000, 1000 % 512 is 488, so 24 bytes of padding give 1024. For 1024 the
        // outer modulo turns 512 into 0, so no extra block is skipped.
        const std::size_t padded = *size + (kBlock - *size % kBlock) % kBlock;
        // The entry's bytes were all there and only the padding is cut short, so this counts as a
        // normal end.
        if (padded > room)
            break;
        offset += kBlock + padded;
    }
    // Files already in place keep their rows, whatever ended the walk.
    if (auto recorded = record_rows(store, folder, rows, report); !recorded)
        return tl::unexpected(recorded.error());
    if (!failed)
        return tl::unexpected(failed.error());
    return report;
}

// Needs the folder to itself: the temporary of an unpack still running has the same form of name
// and would be removed too. A folder that does not exist sets `ec`, and the loop does not start.
void assets_remove_stale_temporaries(const std::filesystem::path &folder)
{
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // ".<64 hex>.tmp" only: nothing else in the folder is touched.
        if (name.size() == 69 && name.front() == '.' && name.ends_with(".tmp")
            && asset_is_content_hash(std::string_view(name).substr(1, 64))) {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

uint32_t assets_sweep_at_run_start(Store &store, const std::filesystem::path &folder,
                                   std::filesystem::file_time_type run_start)
{
    assets_remove_stale_temporaries(folder);
    // Holds whole file names, so a file whose hash has a row with another extension still counts
    // as unnamed.
    std::set<std::string> named;
    try {
        auto l = store.lock();
        SQLite::Statement rows(l.db(), "SELECT hash, ext FROM asset_files");
        while (rows.executeStep())
            if (rows.getColumn(0).isText() && rows.getColumn(1).isText())
                named.insert(rows.getColumn(0).getString() + "." + rows.getColumn(1).getString());
    } catch (const std::exception &) {
        // Unread rows name nothing we could trust: every file would look unnamed.
        return 0;
    }
    uint32_t removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const auto dot = name.find('.');
        if (dot == std::string::npos || named.count(name)
            || !asset_file_name_valid(name.substr(0, dot), name.substr(dot + 1)))
            continue;
        std::error_code failed;
        // is_regular_file follows a link to its target, so links are asked about separately.
        if (!it->is_regular_file(failed) || it->is_symlink(failed) || failed)
            continue;
        // A file recorded after the rows were read would look unnamed here; the write time keeps
        // those written since the run began.
        const auto written = it->last_write_time(failed);
        if (failed || written >= run_start)
            continue;
        if (std::filesystem::remove(it->path(), failed))
            ++removed;
    }
    return removed;
}

void assets_set_renamed_hook(void (*hook)())
{
    renamed_hook.store(hook, std::memory_order_relaxed);
}

CoreResult<void> assets_prepare_private_folder(const std::filesystem::path &folder)
{
    // Only the last folder of the path is made, so its parent must exist. An existing entry goes
    // on to the checks below, since it may be of another kind or another user's.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return tl::unexpected(os_error("assets dir", errno));
    struct stat info
    {
    };
    // lstat describes a link itself and not its target, so even a link to a proper folder is
    // refused.
    if (::lstat(folder.c_str(), &info) != 0)
        return tl::unexpected(os_error("assets dir", errno));
    if (S_ISLNK(info.st_mode) || !S_ISDIR(info.st_mode))
        return tl::unexpected(CoreError::internal("assets dir: not a folder of ours"));
    if (info.st_uid != ::geteuid())
        return tl::unexpected(CoreError::internal("assets dir: owned by another user"));
    // The mask covers the rights of group and others: 0755 leaves 0055 and is narrowed to 0700,
    // while 0700 leaves 0 and stays.
    if ((info.st_mode & 0077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return tl::unexpected(os_error("assets dir", errno));
    return {};
}

} // namespace velto::core
