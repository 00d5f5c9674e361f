// A read-only zip archive over bytes held in memory, with caps on what its entries unpack to
// so that a small file cannot claim unbounded memory.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/error.h"

struct zip;

namespace velto::bridge {

struct ZipLimits
{
    std::size_t entry_bytes = std::size_t{256} << 20; // one part, unpacked
    std::size_t total_bytes = std::size_t{512} << 20; // all parts read from one archive
};

class ZipArchive
{
public:
    // Invalid input when the bytes are no zip archive or a damaged one.
    [[nodiscard]] static base::Result<ZipArchive> open(std::span<const std::uint8_t> bytes,
                                                       ZipLimits limits = {});

    [[nodiscard]] bool contains(std::string_view name) const;
    // An entry's unpacked bytes; not found when absent, invalid input when damaged or beyond
    // the caps (per entry, and over all reads of this archive).
    [[nodiscard]] base::Result<std::string> read(std::string_view name);
    // Streams an entry's unpacked bytes to `sink` in chunks, under the same caps; the sink's
    // failure ends the read and is returned.
    using ChunkSink = base::Status (*)(void *context, std::string_view chunk);
    [[nodiscard]] base::Status stream(std::string_view name, void *context, ChunkSink sink);
    template<class F> [[nodiscard]] base::Status stream(std::string_view name, F &&sink)
    {
        return stream(name, &sink, [](void *context, std::string_view chunk) {
            return (*static_cast<std::remove_reference_t<F> *>(context))(chunk);
        });
    }

private:
    struct Closer
    {
        void operator()(zip *archive) const;
    };
    ZipArchive() = default;
    std::unique_ptr<std::vector<std::uint8_t>> bytes_; // the archive reads from here
    std::unique_ptr<zip, Closer> archive_;
    ZipLimits limits_;
    std::size_t unpacked_ = 0;
};

} // namespace velto::bridge
