/*
 * Unpacks named entries of an in-memory zip archive through libzip, under one allowance for the
 * whole archive. open makes the object that contains and read work on; each completed read adds
 * its size to unpacked_, which shrinks what later reads may unpack, and reading the same part
 * twice counts twice.
 */
#include "bridge/sheets/sheets_zip.h"

#include <algorithm>

#include <zip.h>

namespace velto::bridge {

// zip_discard releases the archive without trying to write anything back.
void ZipArchive::Closer::operator()(zip *archive) const
{
    if (archive != nullptr)
        zip_discard(archive);
}

base::Result<ZipArchive> ZipArchive::open(std::span<const std::uint8_t> bytes, ZipLimits limits)
{
    ZipArchive out;
    out.limits_ = limits;
    // libzip reads from this buffer without copying it. Holding the vector on the heap keeps its
    // address the same when the ZipArchive is moved out.
    out.bytes_ = std::make_unique<std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(out.bytes_->data(), out.bytes_->size(), 0, &error);
    if (source == nullptr) {
        std::string message = zip_error_strerror(&error);
        zip_error_fini(&error);
        return base::fail(base::Error::internal("zip source: " + message));
    }
    // ZIP_CHECKCONS adds stricter consistency checks, so an archive whose headers disagree is
    // refused here.
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr) {
        // A failed open leaves the source with the caller; after a successful one the archive owns
        // it.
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
    const std::string n(name);
    return zip_name_locate(archive_.get(), n.c_str(), 0) >= 0;
}

base::Result<std::string> ZipArchive::read(std::string_view name)
{
    const std::string n(name);
    const zip_int64_t index = zip_name_locate(archive_.get(), n.c_str(), 0);
    if (index < 0)
        return base::fail(base::Error::not_found("missing part " + n));
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_.get(), static_cast<zip_uint64_t>(index), 0, &st) != 0)
        return base::fail(base::Error::invalid_input("damaged part " + n));
    // A read adds no more than this budget, so unpacked_ never passes total_bytes and the
    // subtraction cannot wrap. With 100 in total and 70 used, a part may unpack to 30 at most.
    const std::size_t budget = std::min(limits_.entry_bytes, limits_.total_bytes - unpacked_);
    // Refuses by the declared size where there is one, before any unpacking.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > budget)
        return base::fail(base::Error::invalid_input("part " + n + " unpacks beyond the size limit"));
    zip_file_t *file = zip_fopen_index(archive_.get(), static_cast<zip_uint64_t>(index), 0);
    if (file == nullptr)
        return base::fail(base::Error::invalid_input("damaged part " + n + ": "
            + zip_error_strerror(zip_get_error(archive_.get()))));
    std::string out;
    char chunk[65536];
    for (;;) {
        const zip_int64_t got = zip_fread(file, chunk, sizeof chunk);
        if (got < 0) {
            std::string message = zip_error_strerror(zip_file_get_error(file));
            zip_fclose(file);
            return base::fail(base::Error::invalid_input("damaged part " + n + ": " + message));
        }
        if (got == 0)
            break;
        // The declared size may lie; count what actually comes out.
        if (out.size() + static_cast<std::size_t>(got) > budget) {
            zip_fclose(file);
            return base::fail(base::Error::invalid_input("part " + n + " unpacks beyond the size limit"));
        }
        out.append(chunk, static_cast<std::size_t>(got));
    }
    if (zip_fclose(file) != 0)
        return base::fail(base::Error::invalid_input("damaged part " + n));
    // Charged once the part is complete and closed without error.
    unpacked_ += out.size();
    return out;
}

} // namespace velto::bridge
