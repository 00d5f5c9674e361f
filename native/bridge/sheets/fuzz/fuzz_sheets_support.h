// Shared by the spreadsheet reader fuzz targets: the input is split into the parts of a package
// (so that mutations reach the XML and records, not the zip's checksums) and stored uncompressed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <zip.h>

#include "bridge/sheets/answer.h"
#include "bridge/sheets/zip.h"

namespace velto::bridge::fuzz {

inline constexpr std::string_view kPartSeparator = "\n--part--\n";

// The input cut at each separator, the pieces given the names in order (the last name takes
// the rest).
inline std::vector<std::uint8_t> package_of(const std::uint8_t *data, std::size_t size,
                                            const std::vector<std::string> &names)
{
    std::string_view input(reinterpret_cast<const char *>(data), size);
    std::vector<std::string> pieces;
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        const auto at = input.find(kPartSeparator);
        if (at == std::string_view::npos)
            break;
        pieces.emplace_back(input.substr(0, at));
        input.remove_prefix(at + kPartSeparator.size());
    }
    pieces.emplace_back(input);

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        zip_source_t *part = zip_source_buffer(archive, pieces[i].data(), pieces[i].size(), 0);
        const zip_int64_t index = zip_file_add(archive, names[i].c_str(), part, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    zip_close(archive);
    std::vector<std::uint8_t> out;
    zip_source_open(buffer);
    zip_source_seek(buffer, 0, SEEK_END);
    out.resize(static_cast<std::size_t>(zip_source_tell(buffer)));
    zip_source_seek(buffer, 0, SEEK_SET);
    zip_source_read(buffer, out.data(), out.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

// Small limits, so that the fuzzer explores refusals rather than waiting on huge answers.
inline ReadLimits fuzz_limits()
{
    ReadLimits limits;
    limits.answer_bytes = std::uint64_t{1} << 20;
    limits.cells = 1u << 16;
    limits.text_bytes = std::uint64_t{1} << 20;
    limits.xml_elements = 1u << 18;
    return limits;
}

template<class Read>
void read_package(const std::uint8_t *data, std::size_t size, const std::vector<std::string> &names,
                  Read read)
{
    const auto package = package_of(data, size, names);
    auto zip = ZipArchive::open(package);
    if (!zip)
        return;
    ReadBudget budget(fuzz_limits());
    WorkbookAnswer answer(budget);
    if (read(*zip, answer))
        (void)std::move(answer).take();
}

} // namespace velto::bridge::fuzz
