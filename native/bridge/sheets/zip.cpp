/*
 * Reads entries of a zip archive in memory through libzip. open() copies the bytes and opens the
 * archive over that copy; stream() unpacks one entry in chunks into a sink, and read() is stream()
 * with a sink that appends to a string. The running total of unpacked bytes is shared by all reads
 * of one archive, so each read narrows what later ones may unpack.
 */
#include "bridge/sheets/zip.h"

#include <algorithm>

#include <zip.h>

namespace velto::bridge {

// The archive was opened read-only, so it is discarded: there are no changes to write back.
void ZipArchive::Closer::operator()(zip *archive) const
{
    if (archive != nullptr)
        zip_discard(archive);
}

base::Result<ZipArchive> ZipArchive::open(std::span<const std::uint8_t> bytes, ZipLimits limits)
{
    ZipArchive out;
    out.limits_ = limits;
    // The copy sits on the heap so that its address holds when the ZipArchive is moved; libzip
    // keeps a pointer to it. The 0 passed below leaves freeing it to this class.
    out.bytes_ = std::make_unique<std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source
        = zip_source_buffer_create(out.bytes_->data(), out.bytes_->size(), 0, &error);
    if (source == nullptr) {
        std::string message = zip_error_strerror(&error);
        zip_error_fini(&error);
        return base::fail(base::Error::internal("zip source: " + message));
    }
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr) {
        // A failed open leaves the source with the caller, while a successful one hands it to the
        // archive. The message is copied before zip_error_fini, which may free its text.
        zip_source_free(source);
        std::string message = zip_error_strerror(&error);
        zip_error_fini(&error);
        return base::fail(base::Error::invalid_input("damaged zip archive: " + message));
    }
    zip_error_fini(&error);
    out.archive_.reset(archive);
    return out;
}

bool ZipArchive::contains(std::string_view name) const
{
    // libzip wants a terminated string, which a string_view does not promise.
    const std::string n(name);
    return zip_name_locate(archive_.get(), n.c_str(), 0) >= 0;
}

base::Result<std::string> ZipArchive::read(std::string_view name)
{
    std::string out;
    // If the stream fails midway, the part already collected is dropped and only the error is
    // returned.
    auto ok = stream(name, [&out](std::string_view chunk) -> base::Status {
        out.append(chunk);
        return {};
    });
    if (!ok)
        return base::fail(ok.error());
    return out;
}

base::Status ZipArchive::stream(std::string_view name, void *context, ChunkSink sink)
{
    const std::string n(name);
    const zip_int64_t index = zip_name_locate(archive_.get(), n.c_str(), 0);
    if (index < 0)
        return base::fail(base::Error::not_found("missing part " + n));
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_.get(), static_cast<zip_uint64_t>(index), 0, &st) != 0)
        return base::fail(base::Error::invalid_input("damaged part " + n));
    // With the default caps and 400 MiB already unpacked, the entry gets min(256, 512 - 400) = 112
    // MiB.
    const std::size_t budget = std::min(limits_.entry_bytes, limits_.total_bytes - unpacked_);
    // Refuses early, before unpacking, when the archive states a size; an entry of exactly the
    // budget passes.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > budget)
        return base::fail(
            base::Error::invalid_input("part " + n + " unpacks beyond the size limit"));
    zip_file_t *file = zip_fopen_index(archive_.get(), static_cast<zip_uint64_t>(index), 0);
    if (file == nullptr)
        return base::fail(base::Error::invalid_input(
            "damaged part " + n + ": " + zip_error_strerror(zip_get_error(archive_.get()))));
    std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> guard(file, zip_fclose);
    std::size_t seen = 0;
    std::vector<char> chunk(65536);
    for (;;) {
        const zip_int64_t got = zip_fread(file, chunk.data(), chunk.size());
        if (got < 0)
            return base::fail(base::Error::invalid_input(
                "damaged part " + n + ": " + zip_error_strerror(zip_file_get_error(file))));
        if (got == 0)
            break;
        // The declared size may lie; count what actually comes out.
        seen += static_cast<std::size_t>(got);
        unpacked_ += static_cast<std::size_t>(got);
        if (seen > budget)
            return base::fail(
                base::Error::invalid_input("part " + n + " unpacks beyond the size limit"));
        // The sink gets data before the entry is read to its end, so it may have taken chunks of
        // an entry that later proves damaged.
        if (auto ok = sink(context, std::string_view(chunk.data(), static_cast<std::size_t>(got)));
            !ok)
            return ok;
    }
    // release() comes first so that the guard does not close the file a second time; the early
    // returns above leave closing to the guard.
    if (zip_fclose(guard.release()) != 0)
        return base::fail(base::Error::invalid_input("damaged part " + n));
    return {};
}

} // namespace velto::bridge
