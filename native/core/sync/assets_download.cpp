// The asset run's requests: the bundle in resumable ranges and the missing assets in batches.
#include "core/sync/assets.h"

#include "core/net/errors.h"
#include "core/session/core.h"
#include "core/store/store.h"

#include "base/async_sync.h"
#include "base/json_writer.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto::core {

// Where a bundle is fetched; named outside the file's own namespace, as a coroutine frame of
// the core holds one.
struct AssetBundlePlace
{
    std::string url;
    bool own_service = false; // the token and the client's headers go only there
};

// The least rate of one download, judged per window over the bytes that window brought.
struct AssetBundlePace
{
    AssetRunLimits limits;
    // The clock starts when the pace is built, and one pace serves every piece of a download, so
    // time spent between pieces counts too.
    std::chrono::steady_clock::time_point window_start = std::chrono::steady_clock::now();
    int64_t window_bytes = 0;

    // False once a whole window brought less than the least rate.
    bool note(std::size_t bytes)
    {
        // Bytes are counted before the window is tested, so the chunk that closes a window belongs
        // to it.
        window_bytes += static_cast<int64_t>(bytes);
        const auto now = std::chrono::steady_clock::now();
        // A window of zero or less turns the rate check off.
        const auto window = limits.rate_window;
        if (window.count() <= 0 || now - window_start < window)
            return true;
        const auto elapsed
            = std::chrono::duration_cast<std::chrono::milliseconds>(now - window_start).count();
        // Both sides are scaled by 1000 to stay in whole numbers, since the elapsed time is in
        // milliseconds. With the defaults a window of 30,000 ms needs 4096 * 30 = 122,880 bytes:
        // 100,000 bytes give 100,000,000 < 122,880,000 and fail, 130,000 bytes pass and open a new
        // window.
        if (window_bytes * 1000 < limits.least_bytes_per_second * elapsed)
            return false;
        window_start = now;
        window_bytes = 0;
        return true;
    }
};

// Appends a bundle's bytes to its partial file as they arrive, recording the offset reached
// every mebibyte and at each piece's end (bytes past the record are cut off on resume).
struct BundlePieceWriter
{
    // Borrowed, so the writer must not outlive the store.
    Store &store;
    std::string key;
    std::filesystem::path partial;
    // Bytes of the bundle held so far. It must equal the partial file's length when a piece is
    // taken, because the file is opened for appending and the offset is not passed to the write.
    int64_t offset = 0;
    // The offset last put under `key`; it never runs ahead of `offset`, so a resume cannot start
    // past bytes that were written.
    int64_t recorded = 0;

    CoreResult<void> take(std::string_view bytes);
    CoreResult<void> record();
};

namespace {

CoreError os_error(std::string_view step, int error)
{
    return CoreError::internal(std::string(step) + ": " + std::strerror(error));
}

std::string ascii_lower(std::string text)
{
    // Only A to Z change, whatever the locale, so digests and origins compare the same on every
    // machine.
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// "scheme://host:port" with the default port spelt out; none for a URL with user information
// or without a host.
std::optional<std::string> origin_of(std::string_view url)
{
    const auto colon = url.find("://");
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::string scheme = ascii_lower(std::string(url.substr(0, colon)));
    if (scheme != "http" && scheme != "https")
        return std::nullopt;
    std::string_view authority = url.substr(colon + 3);
    // The authority ends at the first slash, question mark or hash; with none of them
    // find_first_of gives npos and the whole rest is kept.
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (authority.empty() || authority.find('@') != std::string_view::npos)
        return std::nullopt;
    std::string host(authority);
    std::string port = scheme == "https" ? "443" : "80";
    // A colon marks a port only when it stands after the closing bracket of an IPv6 host. "[::1]"
    // has its last colon inside the brackets and keeps the default port, while "[::1]:8080" gives
    // port 8080.
    const auto bracket = host.rfind(']');
    const auto last = host.rfind(':');
    if (last != std::string::npos && (bracket == std::string::npos || last > bracket)) {
        port = host.substr(last + 1);
        host.resize(last);
        if (port.empty() || port.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
    }
    if (host.empty())
        return std::nullopt;
    // With the port always present and the letters lowered, an https host without a port yields
    // the same text as that host with ":443", so plain string equality decides whether two origins
    // match.
    return scheme + "://" + ascii_lower(host) + ":" + port;
}

CoreResult<AssetBundlePlace> bundle_place(Core &core, const std::string &url)
{
    // An absolute address is judged by its origin; any other text is joined to the client's own
    // base address below and counts as the own service.
    if (url.starts_with("http://") || url.starts_with("https://")) {
        const auto origin = origin_of(url);
        if (!origin)
            return tl::unexpected(CoreError::internal("bundle: not a usable address: " + url));
        // `origin` holds a value here, so a base address that does not parse compares unequal and
        // the place is treated as foreign, which keeps the token from being sent. Plain http is
        // accepted for the own origin alone.
        const bool own = origin == origin_of(core.net().base_url());
        if (!own && !url.starts_with("https://"))
            return tl::unexpected(CoreError::internal("bundle: refusing a plain http address"));
        return AssetBundlePlace{url, own};
    }
    auto joined = core.net().url_of(url, {});
    if (!joined)
        return tl::unexpected(joined.error());
    return AssetBundlePlace{std::move(*joined), true};
}

std::optional<std::string> header_of(const base::HttpHeaders &headers, std::string_view name)
{
    // Names are compared byte for byte and the first match wins, so the caller must pass the name
    // in the case the transport delivers.
    for (const auto &[key, value] : headers)
        if (key == name)
            return value;
    return std::nullopt;
}

CoreResult<void> append_piece(const std::filesystem::path &partial, std::string_view piece)
{
    // Without O_CREAT the file must already exist, as the download makes and cuts it first;
    // O_NOFOLLOW makes the open fail if the name has become a symbolic link.
    const int fd = ::open(partial.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return tl::unexpected(os_error("append", errno));
    std::size_t done = 0;
    // A write may accept fewer bytes than asked, so the loop goes on from `done` until the piece
    // is out; an interrupted call is simply repeated.
    while (done < piece.size()) {
        const ssize_t n = ::write(fd, piece.data() + done, piece.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // The error is kept before close, which may overwrite errno. A write of 0 bytes sets
            // no errno, so it is reported as EIO instead of looping for ever.
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            return tl::unexpected(os_error("append", error));
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a delayed write error only at close, so its failure fails the piece
    // and the offset does not advance.
    if (::close(fd) != 0)
        return tl::unexpected(os_error("append", errno));
    return {};
}

} // namespace

CoreResult<void> BundlePieceWriter::take(std::string_view bytes)
{
    // Happens when a chunk of a whole-file answer holds only bytes already on disk.
    if (bytes.empty())
        return {};
    if (auto appended = append_piece(partial, bytes); !appended)
        return appended;
    // Advanced only after the append succeeded. After a failed append the file may be longer than
    // the offset, and the next download cuts that tail off.
    offset += static_cast<int64_t>(bytes.size());
    // Recording each chunk would cost a store write per chunk; at one mebibyte apart, an
    // interruption loses less than that plus the last chunk.
    return offset - recorded >= (int64_t{1} << 20) ? record() : CoreResult<void>{};
}

CoreResult<void> BundlePieceWriter::record()
{
    if (offset == recorded)
        return {};
    if (auto put = store.kv_put(key, std::to_string(offset)); !put)
        return put;
    // Set only once the store took the value, so a failed put is tried again at the next call.
    recorded = offset;
    return {};
}

namespace {

// One piece from the writer's offset, each chunk written as it arrives so that a run cut short
// keeps what came; false when the service has nothing more (416, or a piece of 0 bytes). The
// body is read no further than `cap` bytes of the whole bundle.
base::Task<CoreResult<bool>> fetch_piece(std::shared_ptr<Core> core, AssetBundlePlace place,
                                         BundlePieceWriter &writer, int64_t cap,
                                         AssetBundlePace &pace)
{
    const int64_t offset = writer.offset;
    const auto client = core->net().stream_client();
    base::HttpRequest request;
    request.url = place.url;
    // Both ends of a byte range are inclusive, hence the minus one: offset 0 asks for 0-4194303
    // and offset 4194304 for 4194304-8388607.
    request.headers.emplace_back("Range", "bytes=" + std::to_string(offset) + "-"
                                              + std::to_string(offset + kAssetBundleWindow - 1));
    if (place.own_service) {
        if (auto token = core->net().token())
            request.headers.emplace_back("Authorization", "Bearer " + *token);
        NetClient::add_defaults(request, *client);
    }
    auto opening = client->transport->open_stream(std::move(request), {});
    auto stream = co_await std::move(opening);
    if (!stream)
        co_return tl::unexpected(net_error_from_transport(stream.error(), RequestKind::read));
    const int status = stream->status();
    // The offset lies at or past the bundle's end, which is how a finished download usually shows.
    // A bundle of 5,000,000 bytes takes two pieces, and the third request, at 5000000, ends the
    // loop.
    if (status == 416)
        co_return false;
    if (status < 200 || status > 299)
        co_return tl::unexpected(net_error_from_response(static_cast<uint16_t>(status), {}));
    // A whole file (200) starts at byte 0; a range must start where we are.
    const int64_t starts_at = status == 200 ? 0 : offset;
    // Appending a range that starts elsewhere would shift every later byte, and only the digest at
    // the end would show it; so a missing or different start fails the piece at once.
    if (status == 206) {
        const auto range = header_of(stream->headers(), "content-range");
        if (!range || !range->starts_with("bytes " + std::to_string(offset) + "-"))
            co_return tl::unexpected(CoreError::internal(
                "bundle: the answer's range does not start at " + std::to_string(offset)));
    }
    int64_t received = 0;
    while (true) {
        auto reading = stream->next();
        auto chunk = co_await std::move(reading);
        if (!chunk)
            co_return tl::unexpected(net_error_from_transport(chunk.error(), RequestKind::read));
        if (!*chunk)
            break;
        const std::string_view bytes = **chunk;
        const int64_t at = starts_at + received;
        // Tested before the chunk is written, so the partial file never grows past `cap` even when
        // the service sends more than it announced.
        if (at + static_cast<int64_t>(bytes.size()) > cap)
            co_return tl::unexpected(CoreError::internal(
                "bundle: longer than the " + std::to_string(cap) + " bytes announced"));
        received += static_cast<int64_t>(bytes.size());
        // Of a whole file, what we hold already is passed over.
        const int64_t skip
            = std::clamp<int64_t>(writer.offset - at, 0, static_cast<int64_t>(bytes.size()));
        // With 1,000,000 bytes held and a 200 answer in chunks of 65,536, the chunk at 0 is
        // skipped whole; the one at 983,040 skips 16,960 bytes and appends 48,576. For a range
        // answer the skip is 0.
        if (auto taken = writer.take(bytes.substr(static_cast<std::size_t>(skip))); !taken)
            co_return tl::unexpected(taken.error());
        // Judged after the chunk was taken, so the bytes are in the file even when the rate ends
        // the piece. Skipped bytes count as well, since they did arrive.
        if (!pace.note(bytes.size()))
            co_return tl::unexpected(CoreError::internal(
                "bundle: slower than " + std::to_string(pace.limits.least_bytes_per_second)
                + " bytes a second; the rest waits for the next run"));
    }
    if (auto recorded = writer.record(); !recorded)
        co_return tl::unexpected(recorded.error());
    // No progress means the end. A service that ignores ranges sends the whole file again on the
    // next request; all of it is skipped, the offset stays put and the caller's loop stops.
    co_return writer.offset > offset;
}

CoreResult<std::string> read_partial(const std::filesystem::path &partial, int64_t cap)
{
    const int fd = ::open(partial.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return tl::unexpected(os_error("read", errno));
    // The bundle is held whole in memory, because the digest and the unpacking both take it in one
    // piece; `cap` bounds that memory.
    std::string bytes;
    char buffer[1 << 16];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return tl::unexpected(os_error("read", error));
        }
        if (n == 0)
            break;
        if (static_cast<int64_t>(bytes.size()) + n > cap) {
            ::close(fd);
            return tl::unexpected(CoreError::internal("read: the partial bundle is too long"));
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

// The resume offset as stored: unsigned decimal, one "+" allowed; 0 when it does not read.
int64_t resume_offset_of(const std::optional<std::string> &text)
{
    if (!text)
        return 0;
    std::string_view digits = *text;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    // Eighteen digits stay below the largest int64_t, so stoll cannot throw for range here.
    if (digits.empty() || digits.size() > 18
        || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return 0;
    return std::stoll(std::string(digits));
}

// Partial bundles and resume keys of other bundles than `keep` (an empty `keep` keeps none).
void remove_stale_partials(Store &store, const std::filesystem::path &folder,
                           const std::string &keep)
{
    std::error_code ec;
    // The error code forms are used so that a folder not yet made just ends the loop.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // 70 is the dot, 64 digits of digest and ".part". The exact shape keeps other files in the
        // folder out of the removal.
        if (name.size() == 70 && name.front() == '.' && name.ends_with(".part")
            && asset_is_content_hash(std::string_view(name).substr(1, 64))
            && name.substr(1, 64) != keep) {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
    try {
        auto l = store.lock();
        // The key prefix is 22 characters long. It is compared by substr because the underscore in
        // it would be a wildcard for LIKE.
        auto &st = l.cached("DELETE FROM kv WHERE substr(k, 1, 22) = ?1 AND k <> ?2");
        st.bind(1, std::string(kAssetPartialKeyPrefix));
        st.bind(2, std::string(kAssetPartialKeyPrefix) + keep);
        st.exec();
    } catch (const std::exception &) {
        // Left for the next run.
    }
}

int64_t unix_seconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string batch_body(const std::string &branch_id, const std::vector<std::string> &hashes)
{
    base::json::Writer w;
    w.begin_object().key("branch_id").string(branch_id).key("hashes").begin_array();
    for (const auto &hash : hashes)
        w.string(hash);
    w.end_array().end_object();
    return std::move(w).text();
}

// The stored retry gate, each time no later than now plus the hold: a clock that ran ahead
// once must not hold an asset for as long as it ran ahead. `capped` tells whether any was cut.
CoreResult<std::map<std::string, int64_t>> read_retry_gate(Store &store, int64_t now, bool &capped)
{
    auto stored = store.kv_get(std::string(kAssetRetryKey));
    if (!stored)
        return tl::unexpected(stored.error());
    std::map<std::string, int64_t> gate;
    // With now at 1000, a stored 900 is dropped, 3000 stays, and 9000 is cut to 4600 and sets
    // `capped`. The flag is only ever raised, so the caller must start it at false.
    for (const auto &[hash, until] : asset_retry_gate_from_text(stored->value_or(""))) {
        if (until <= now)
            continue;
        const int64_t held = std::min(until, now + kAssetRetryHoldSeconds);
        capped = capped || held != until;
        gate.emplace(hash, held);
    }
    return gate;
}

// Holds one hash (an asset or a bundle) for the retry hour.
void hold_for_retry(Store &store, const std::string &hash)
{
    // Reads, changes and writes back the whole gate, so other holds survive. It is best effort: if
    // the gate cannot be read or written, the hash is not held.
    const int64_t now = unix_seconds();
    bool capped = false;
    auto gate = read_retry_gate(store, now, capped);
    if (!gate)
        return;
    (*gate)[hash] = now + kAssetRetryHoldSeconds;
    (void)store.kv_put(std::string(kAssetRetryKey), asset_retry_gate_text(*gate));
}

base::Task<CoreResult<void>> fetch_missing(std::shared_ptr<Core> core, std::string branch_id,
                                           std::filesystem::path folder)
{
    Store &store = core->store();
    const AssetMap missing = missing_assets(store, branch_id, folder);
    // Taken once, so every hold made in this run counts its hour from here.
    const int64_t now = unix_seconds();
    // Hashes still held keep their hour in the new gate.
    bool changed = false;
    // A cut time raises `changed`, so the capped value is written back; times that merely expired
    // do not cause a write by themselves. Bundle digests share this gate and are carried through
    // unchanged.
    auto read = read_retry_gate(store, now, changed);
    if (!read)
        co_return tl::unexpected(read.error());
    std::map<std::string, int64_t> gate = std::move(*read);
    std::vector<std::string> wanted;
    for (const auto &[hash, ext] : missing)
        if (!gate.count(hash))
            wanted.push_back(hash);
    // Must run on each way out once the gate may have changed, or the same missing assets would be
    // asked for again at the next run.
    const auto save = [&]() -> CoreResult<void> {
        if (!changed)
            return {};
        return store.kv_put(std::string(kAssetRetryKey), asset_retry_gate_text(gate));
    };
    // Spans of `wanted` still to ask, the next last; one whose answer is too large is asked
    // again as two halves, down to a single asset.
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    // 1200 hashes give the spans 0-500, 500-1000 and 1000-1200, the end excluded; they are
    // reversed below so that the back of the vector is the first span.
    for (std::size_t at = 0; at < wanted.size(); at += kAssetBatch)
        spans.emplace_back(at, std::min(wanted.size(), at + kAssetBatch));
    std::reverse(spans.begin(), spans.end());
    while (!spans.empty()) {
        const std::size_t begin = spans.back().first;
        const std::size_t end = spans.back().second;
        spans.pop_back();
        const std::vector<std::string> batch(wanted.begin() + static_cast<std::ptrdiff_t>(begin),
                                             wanted.begin() + static_cast<std::ptrdiff_t>(end));
        RawRequest request{"POST", "/sync/assets", {}, {}, batch_body(branch_id, batch)};
        auto sending = core->net().send(std::move(request));
        auto answer = co_await std::move(sending);
        // The case is recognised by the start of the error's message, so that text and
        // kAnswerTooLarge must stay in step.
        if (!answer && answer.error().message().starts_with(kAnswerTooLarge)) {
            if (end - begin > 1) {
                // The span 0-500 becomes 250-500 and 0-250, the lower half pushed last and so
                // asked next. Both halves are non-empty and smaller, so the splitting ends at one
                // hash.
                const std::size_t middle = begin + (end - begin) / 2;
                spans.emplace_back(middle, end);
                spans.emplace_back(begin, middle);
                continue;
            }
            core->log("warn", "assets: the answer for " + batch.front()
                                  + " is larger than the answer cap; it is held for an hour");
            gate[batch.front()] = now + kAssetRetryHoldSeconds;
            changed = true;
            continue;
        }
        if (!answer || answer->status < 200 || answer->status > 299) {
            // What was reported before the failure keeps its hold.
            (void)save();
            co_return tl::unexpected(answer ? net_error_from_response(answer->status, {})
                                            : answer.error());
        }
        const std::string_view archive(reinterpret_cast<const char *>(answer->body.data()),
                                       answer->body.size());
        // Each batch is stored before the next is asked for, so a later failure leaves the earlier
        // assets in place and the next run asks only for the rest.
        auto report = unpack_asset_bundle(store, folder, archive);
        if (!report) {
            (void)save();
            co_return tl::unexpected(report.error());
        }
        for (const auto &hash : report->missing) {
            gate[hash] = now + kAssetRetryHoldSeconds;
            changed = true;
        }
    }
    if (auto put = save(); !put)
        co_return tl::unexpected(put.error());
    co_return CoreResult<void>{};
}

} // namespace

base::Task<CoreResult<void>> asset_bundle_download(AssetBundleRef bundle,
                                                   std::shared_ptr<Core> core,
                                                   std::filesystem::path folder,
                                                   AssetRunLimits limits)
{
    Store &store = core->store();
    // Checked before any request: the digest names the partial file and its key.
    const std::string sha = ascii_lower(bundle.sha256);
    if (!asset_is_content_hash(sha))
        co_return tl::unexpected(
            CoreError::internal("bundle: sha256 is not 64 hexadecimal digits"));
    auto place = bundle_place(*core, bundle.url);
    if (!place)
        co_return tl::unexpected(place.error());
    // A size of zero or less counts as not announced and leaves only the 512 MiB bound.
    const int64_t cap
        = bundle.bytes > 0 ? std::min(bundle.bytes, kAssetBundleMaxBytes) : kAssetBundleMaxBytes;
    const std::string key = std::string(kAssetPartialKeyPrefix) + sha;
    const auto partial = folder / ("." + sha + ".part");
    // Runs before the resume key is read, and spares this bundle's own file and key.
    remove_stale_partials(store, folder, sha);
    auto resume = store.kv_get(key);
    if (!resume)
        co_return tl::unexpected(resume.error());
    int64_t offset = resume_offset_of(*resume);
    struct stat info
    {
    };
    // The record and the file can disagree after an interruption, so the smaller wins: a record of
    // 3,145,728 with 3,500,000 bytes on disk resumes at 3,145,728. lstat does not follow links,
    // and anything but a regular file gives 0.
    offset = ::lstat(partial.c_str(), &info) == 0 && S_ISREG(info.st_mode)
                 ? std::min<int64_t>(offset, info.st_size)
                 : 0;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        co_return tl::unexpected(CoreError::internal("dir: " + ec.message()));
    // No O_TRUNC, since the bytes up to the offset are to be kept; the truncate below drops only
    // what lies beyond it.
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        co_return tl::unexpected(os_error("open", errno));
    const bool cut = ::ftruncate(fd, offset) == 0;
    const int cut_error = errno;
    ::close(fd);
    if (!cut)
        co_return tl::unexpected(os_error("truncate", cut_error));
    AssetBundlePace pace{limits};
    BundlePieceWriter writer{store, key, partial, offset, offset};
    while (true) {
        auto fetching = fetch_piece(core, *place, writer, cap, pace);
        auto piece = co_await std::move(fetching);
        // The partial file and its key are left as they are, which is what lets the next run
        // resume.
        if (!piece)
            co_return tl::unexpected(piece.error());
        if (!*piece)
            break;
    }
    auto bytes = read_partial(partial, cap);
    if (!bytes)
        co_return tl::unexpected(bytes.error());
    // Both go before the digest is checked. A complete file with wrong bytes would otherwise be
    // resumed at its end, bring nothing new and fail the same way each time.
    std::filesystem::remove(partial, ec);
    if (auto deleted = store.kv_delete(key); !deleted)
        co_return tl::unexpected(deleted.error());
    if (asset_content_hash(*bytes) != sha) {
        // Fetched again in full at every run otherwise; held, its assets come one by one.
        hold_for_retry(store, sha);
        core->log("warn",
                  "assets: bundle " + sha + " does not match its digest; it is held for an hour");
        co_return tl::unexpected(assets_err_sha256_mismatch());
    }
    auto unpacked = unpack_asset_bundle(store, folder, *bytes);
    if (!unpacked)
        co_return tl::unexpected(unpacked.error());
    co_return CoreResult<void>{};
}

namespace {

// A bundle whose digest did not match is held for the retry hour, like a missing asset.
bool bundle_held(Store &store, const AssetBundleRef &bundle)
{
    bool capped = false;
    // When the gate cannot be read the bundle counts as not held. The digest is lowered because
    // the hold was stored under its lowered form.
    const auto gate = read_retry_gate(store, unix_seconds(), capped);
    return gate && gate->count(ascii_lower(bundle.sha256)) != 0;
}

base::Task<CoreResult<void>> asset_run_steps(std::optional<AssetBundleRef> bundle,
                                             std::shared_ptr<Core> core, std::string branch_id,
                                             std::filesystem::path folder, AssetRunLimits limits)
{
    Store &store = core->store();
    // An empty path means a store in memory, whose asset folder is a temporary one and is prepared
    // first.
    if (store.path().empty())
        if (auto prepared = assets_prepare_private_folder(folder); !prepared)
            co_return tl::unexpected(prepared.error());
    // Held to the run's end: another core's sweep would take what this one has moved into place
    // and not yet recorded. A run that finds the folder held leaves it to the holder.
    auto held = asset_folder_try_lock(folder);
    if (!held)
        co_return tl::unexpected(held.error());
    if (!*held) {
        core->log("info", "assets: another run holds the folder; this run is skipped");
        co_return CoreResult<void>{};
    }
    const AssetFolderLock lock = std::move(**held);
    // Taken from the file clock, so that it can be compared with the files' modification times in
    // the sweep.
    const auto run_start = std::filesystem::file_time_type::clock::now();
    if (const auto swept = assets_sweep_at_run_start(store, folder, run_start); swept != 0)
        core->log("info", "assets: removed " + std::to_string(swept) + " files no row names");
    if (!bundle)
        remove_stale_partials(store, folder, "");
    if (bundle && bundle_held(store, *bundle))
        bundle.reset();
    // A bundle is fetched only when something is missing. fetch_missing works the list out again
    // afterwards, so only what the bundle did not bring is asked for in batches.
    if (bundle && !missing_assets(store, branch_id, folder).empty()) {
        auto downloading = asset_bundle_download(std::move(*bundle), core, folder, limits);
        if (auto done = co_await std::move(downloading); !done)
            co_return tl::unexpected(done.error());
    }
    auto fetching = fetch_missing(core, branch_id, folder);
    if (auto done = co_await std::move(fetching); !done)
        co_return tl::unexpected(done.error());
    // Comes last, after all downloads succeeded; an empty optional means the references are not
    // known for certain, and then nothing is removed.
    if (const auto prunable = prunable_assets(store, branch_id); prunable && !prunable->empty())
        if (auto pruned = asset_files_prune(store, folder, *prunable); !pruned)
            co_return tl::unexpected(pruned.error());
    co_return CoreResult<void>{};
}

} // namespace

base::Task<CoreResult<void>> asset_sync_run(std::optional<AssetBundleRef> bundle,
                                            std::shared_ptr<Core> core, std::string branch_id,
                                            std::filesystem::path folder, AssetRunLimits limits)
{
    auto running = asset_run_steps(std::move(bundle), std::move(core), std::move(branch_id),
                                   std::move(folder), limits);
    auto racing = base::with_timeout(std::move(running), limits.max_duration);
    // Two results are nested: the outer one fails when the time ran out, the inner one is the
    // run's own and is passed on as it is. In the message 600,000 ms reads "600 s" and 1500 ms
    // stays "1500 ms".
    auto raced = co_await std::move(racing);
    if (!raced)
        co_return tl::unexpected(
            CoreError::internal("assets: the run passed its deadline of "
                                + (limits.max_duration.count() % 1000 == 0
                                       ? std::to_string(limits.max_duration.count() / 1000) + " s"
                                       : std::to_string(limits.max_duration.count()) + " ms")));
    co_return std::move(*raced);
}

} // namespace velto::core
