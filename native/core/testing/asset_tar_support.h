// Test support for asset archives: ustar entries built in memory, and a tree listing that shows
// nothing was written outside a folder.
#pragma once

#include "core/store/assets.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

namespace velto::core::testing {

// One entry: a 512-byte header (name, octal size or the given size field, type) and the data
// padded to whole blocks.
inline std::string tar_entry(const std::string &name, const std::string &data, char type = '0',
                             const std::string &size_field = "")
{
    std::string header(512, '\0');
    header.replace(0, std::min<std::size_t>(name.size(), 100), name.substr(0, 100));
    char size[13];
    std::snprintf(size, sizeof size, "%011llo", static_cast<unsigned long long>(data.size()));
    const std::string field = size_field.empty() ? std::string(size) : size_field;
    header.replace(124, std::min<std::size_t>(field.size(), 12), field.substr(0, 12));
    header[156] = type;
    header.replace(257, 5, "ustar");
    std::string padded = data;
    padded.resize((data.size() + 511) / 512 * 512, '\0');
    return header + padded;
}

inline std::string tar_end()
{
    return std::string(1024, '\0');
}

// An asset entry named by its own hash.
inline std::string tar_asset(const std::string &bytes, const std::string &ext = "webp")
{
    return tar_entry(asset_content_hash(bytes) + "." + ext, bytes);
}

// Every path under `root`, relative to it.
inline std::set<std::string> tree_of(const std::filesystem::path &root)
{
    std::set<std::string> out;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end;
         it.increment(ec))
        out.insert(std::filesystem::relative(it->path(), root).string());
    return out;
}

} // namespace velto::core::testing
