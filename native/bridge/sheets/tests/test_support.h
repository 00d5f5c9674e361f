// Helpers of the spreadsheet tests: zip archives built in memory and XML parts read back.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <zip.h>
#include <zlib.h>

#include "bridge/sheets/zip.h"

namespace velto::bridge::testing {

// A zip archive holding the given parts, deflated.
inline std::vector<std::uint8_t>
make_zip(const std::vector<std::pair<std::string, std::string>> &parts)
{
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t *src = zip_source_buffer_create(nullptr, 0, 0, &err);
    // zip_close gives up the archive's reference to the source; this extra one keeps the finished
    // bytes readable afterwards.
    zip_source_keep(src);
    zip_t *za = zip_open_from_source(src, ZIP_TRUNCATE, &err);
    for (const auto &[name, data] : parts) {
        // The data is not copied here, so `parts` has to stay unchanged until zip_close has read
        // it.
        zip_source_t *s = zip_source_buffer(za, data.data(), data.size(), 0);
        zip_file_add(za, name.c_str(), s, ZIP_FL_ENC_UTF_8);
    }
    // Compression and writing happen here, so `src` holds the archive only from this point on.
    zip_close(za);
    std::vector<std::uint8_t> out;
    zip_source_open(src);
    // The position at the end is the archive's size; the second seek returns to the start for
    // reading.
    zip_source_seek(src, 0, SEEK_END);
    out.resize(static_cast<std::size_t>(zip_source_tell(src)));
    zip_source_seek(src, 0, SEEK_SET);
    zip_source_read(src, out.data(), out.size());
    zip_source_close(src);
    zip_source_free(src);
    zip_error_fini(&err);
    return out;
}

// A part made of a head, a piece repeated `count` times and a tail, deflated as it is made:
// parts of hundreds of MiB without holding them.
struct RepeatedPart
{
    std::string name;
    std::string head, piece;
    // With 0 the part is just head and tail.
    std::uint64_t count = 0;
    std::string tail;
};

// A zip archive of such parts (written by hand: libzip wants the whole part in memory).
inline std::vector<std::uint8_t> make_zip_repeated(const std::vector<RepeatedPart> &parts)
{
    // Local headers and data go straight into `out`; the central records gather apart, since they
    // follow the last part.
    std::vector<std::uint8_t> out, central;
    // Zip fields are little-endian: 0x0102 is stored as 02 01. Bits above the low 16 are cut off.
    auto put16 = [](std::vector<std::uint8_t> &v, std::uint32_t x) {
        v.push_back(static_cast<std::uint8_t>(x));
        v.push_back(static_cast<std::uint8_t>(x >> 8));
    };
    auto put32 = [&](std::vector<std::uint8_t> &v, std::uint32_t x) {
        put16(v, x & 0xFFFF);
        put16(v, x >> 16);
    };
    for (const auto &part : parts) {
        z_stream z{};
        // Negative window bits give raw deflate with no zlib header or trailer, the form zip
        // entries hold; the checksum is therefore kept separately.
        deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
        std::vector<std::uint8_t> data;
        uLong crc = crc32(0, nullptr, 0);
        std::uint64_t size = 0;
        std::vector<std::uint8_t> buffer(1 << 16);
        auto feed = [&](const std::string &text, int flush) {
            z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
            z.avail_in = static_cast<uInt>(text.size());
            crc = crc32(crc, reinterpret_cast<const Bytef *>(text.data()),
                        static_cast<uInt>(text.size()));
            size += text.size();
            // A full output buffer may mean that more is pending, so deflate runs again until it
            // leaves room.
            do {
                z.next_out = buffer.data();
                z.avail_out = static_cast<uInt>(buffer.size());
                deflate(&z, flush);
                data.insert(data.end(), buffer.data(),
                            buffer.data() + (buffer.size() - z.avail_out));
            } while (z.avail_out == 0);
        };
        // Many pieces per call keep the deflate calls few.
        std::string block;
        // About 1 MiB of pieces: a 4-byte piece gives 262,144 per block. The inner max avoids
        // dividing by zero for an empty piece, the outer one keeps one piece per block when a
        // piece exceeds 1 MiB.
        const std::uint64_t per_block
            = std::max<std::uint64_t>(1, (1u << 20) / std::max<std::size_t>(1, part.piece.size()));
        for (std::uint64_t i = 0; i < std::min(per_block, part.count); ++i)
            block += part.piece;
        feed(part.head, Z_NO_FLUSH);
        // The last turn feeds only what remains: 300,000 pieces of 4 bytes make one full block and
        // then 37,856 pieces cut from it.
        for (std::uint64_t done = 0; done < part.count; done += per_block)
            feed(part.count - done >= per_block
                     ? block
                     : block.substr(0, (part.count - done) * part.piece.size()),
                 Z_NO_FLUSH);
        // Needed even for an empty tail, because Z_FINISH is what ends the deflate stream.
        feed(part.tail, Z_FINISH);
        deflateEnd(&z);
        // Taken before the local header is appended, as the central record must point at that
        // header's first byte.
        const auto offset = static_cast<std::uint32_t>(out.size());
        // Both headers share a run of fields in the same order, so one loop writes them; the
        // is_central branches add what the central record alone has.
        for (auto *v : {&out, &central}) {
            const bool is_central = v == &central;
            put32(*v, is_central ? 0x02014b50 : 0x04034b50);
            if (is_central)
                put16(*v, 20);
            put16(*v, 20);
            put16(*v, 0);
            put16(*v, 8);
            put16(*v, 0);
            put16(*v, 0x21);
            put32(*v, static_cast<std::uint32_t>(crc));
            // Compressed size, then unpacked size. Both fields hold 32 bits, so a part must stay
            // below 4 GiB.
            put32(*v, static_cast<std::uint32_t>(data.size()));
            put32(*v, static_cast<std::uint32_t>(size));
            put16(*v, static_cast<std::uint32_t>(part.name.size()));
            put16(*v, 0);
            if (is_central) {
                put16(*v, 0);
                put16(*v, 0);
                put16(*v, 0);
                put32(*v, 0);
                put32(*v, offset);
            }
            v->insert(v->end(), part.name.begin(), part.name.end());
            if (!is_central)
                v->insert(v->end(), data.begin(), data.end());
        }
    }
    // Read before the central records are appended, so it marks where they begin.
    const auto central_offset = static_cast<std::uint32_t>(out.size());
    out.insert(out.end(), central.begin(), central.end());
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // The count is stored twice in 16-bit fields, which limits the number of parts to what they
    // can hold.
    put16(out, static_cast<std::uint32_t>(parts.size()));
    put16(out, static_cast<std::uint32_t>(parts.size()));
    put32(out, static_cast<std::uint32_t>(central.size()));
    put32(out, central_offset);
    put16(out, 0);
    return out;
}

// One XML part of a zip file, parsed.
inline pugi::xml_document xml_part(const std::vector<std::uint8_t> &file, const std::string &part)
{
    pugi::xml_document doc;
    auto zip = ZipArchive::open(file);
    EXPECT_TRUE(zip.has_value());
    // EXPECT_TRUE does not stop the function, so this return keeps a failed open from being
    // dereferenced; the caller gets an empty document.
    if (!zip)
        return doc;
    auto text = zip->read(part);
    EXPECT_TRUE(text.has_value()) << part;
    if (text) {
        // load_buffer parses its own copy, so the document stays valid after `text` is gone.
        EXPECT_TRUE(doc.load_buffer(text->data(), text->size()));
    }
    return doc;
}

} // namespace velto::bridge::testing
