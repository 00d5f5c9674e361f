// Helpers of the spreadsheet tests: zip archives built in memory and XML parts read back.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <zip.h>

#include "bridge/sheets/sheets_zip.h"

namespace velto::bridge::testing {

// A zip archive holding the given parts, deflated.
inline std::vector<std::uint8_t> make_zip(const std::vector<std::pair<std::string, std::string>> &parts)
{
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t *src = zip_source_buffer_create(nullptr, 0, 0, &err);
    zip_source_keep(src);
    zip_t *za = zip_open_from_source(src, ZIP_TRUNCATE, &err);
    for (const auto &[name, data] : parts) {
        zip_source_t *s = zip_source_buffer(za, data.data(), data.size(), 0);
        zip_file_add(za, name.c_str(), s, ZIP_FL_ENC_UTF_8);
    }
    zip_close(za);
    std::vector<std::uint8_t> out;
    zip_source_open(src);
    zip_source_seek(src, 0, SEEK_END);
    out.resize(static_cast<std::size_t>(zip_source_tell(src)));
    zip_source_seek(src, 0, SEEK_SET);
    zip_source_read(src, out.data(), out.size());
    zip_source_close(src);
    zip_source_free(src);
    zip_error_fini(&err);
    return out;
}

// One XML part of a zip file, parsed.
inline pugi::xml_document xml_part(const std::vector<std::uint8_t> &file, const std::string &part)
{
    pugi::xml_document doc;
    auto zip = ZipArchive::open(file);
    EXPECT_TRUE(zip.has_value());
    if (!zip)
        return doc;
    auto text = zip->read(part);
    EXPECT_TRUE(text.has_value()) << part;
    if (text) {
        EXPECT_TRUE(doc.load_buffer(text->data(), text->size()));
    }
    return doc;
}

} // namespace velto::bridge::testing
