#include "bridge/sheets/number_cells.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <zip.h>

namespace velto::bridge {

namespace {

std::string cell_reference(std::uint32_t row, std::uint16_t col)
{
    std::string letters;
    for (unsigned n = unsigned(col) + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), char('A' + (n - 1) % 26));
    return letters + std::to_string(std::uint64_t(row) + 1);
}

std::string zip_failure(zip_t *archive)
{
    return zip_error_strerror(zip_get_error(archive));
}

base::Result<std::string> read_part(zip_t *archive, zip_uint64_t index)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return base::fail(base::Error::internal("the written workbook cannot be read back"));
    std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> file(zip_fopen_index(archive, index, 0),
                                                            zip_fclose);
    if (!file)
        return base::fail(base::Error::internal("workbook part: " + zip_failure(archive)));
    std::string out(static_cast<std::size_t>(st.size), '\0');
    std::size_t at = 0;
    while (at < out.size()) {
        const zip_int64_t n = zip_fread(file.get(), out.data() + at, out.size() - at);
        if (n <= 0)
            return base::fail(base::Error::internal("the written workbook cannot be read back"));
        at += static_cast<std::size_t>(n);
    }
    return out;
}

// Puts `text` in place of the part at `index`; the archive owns the copy.
base::Status replace_part(zip_t *archive, zip_uint64_t index, const std::string &text)
{
    void *copy = std::malloc(text.empty() ? 1 : text.size());
    if (copy == nullptr)
        return base::fail(base::Error::internal("out of memory rewriting the workbook"));
    std::memcpy(copy, text.data(), text.size());
    zip_source_t *source = zip_source_buffer(archive, copy, text.size(), 1);
    if (source == nullptr) {
        std::free(copy);
        return base::fail(base::Error::internal("workbook part: " + zip_failure(archive)));
    }
    if (zip_file_replace(archive, index, source, 0) != 0) {
        zip_source_free(source);
        return base::fail(base::Error::internal("workbook part: " + zip_failure(archive)));
    }
    return {};
}

base::Result<std::vector<std::uint8_t>> source_bytes(zip_source_t *source)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_open(source) != 0)
        return base::fail(base::Error::internal("the rewritten workbook cannot be read"));
    std::vector<std::uint8_t> out;
    if (zip_source_stat(source, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
        out.reserve(static_cast<std::size_t>(st.size));
    std::uint8_t chunk[65536];
    for (;;) {
        const zip_int64_t n = zip_source_read(source, chunk, sizeof chunk);
        if (n < 0) {
            zip_source_close(source);
            return base::fail(base::Error::internal("the rewritten workbook cannot be read"));
        }
        if (n == 0)
            break;
        out.insert(out.end(), chunk, chunk + n);
    }
    zip_source_close(source);
    return out;
}

} // namespace

std::string shortest_number_text(double value)
{
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : writer_number_text(value);
}

std::string writer_number_text(double value)
{
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%.16G", value);
    return n > 0 ? std::string(buf, std::size_t(n)) : std::string();
}

void ShortNumberCells::note(std::size_t sheet, std::uint32_t row, std::uint16_t col, double value)
{
    if (!std::isfinite(value))
        return;
    std::string text = shortest_number_text(value);
    if (text != writer_number_text(value))
        cells_[sheet][cell_reference(row, col)] = std::move(text);
}

std::string rewrite_sheet_numbers(std::string_view xml,
                                  const std::map<std::string, std::string> &texts)
{
    std::string out;
    out.reserve(xml.size());
    std::size_t at = 0;
    for (;;) {
        const std::size_t cell = xml.find("<c r=\"", at);
        if (cell == std::string_view::npos)
            break;
        const std::size_t ref_from = cell + 6;
        const std::size_t ref_to = xml.find('"', ref_from);
        if (ref_to == std::string_view::npos)
            break;
        const auto found = texts.find(std::string(xml.substr(ref_from, ref_to - ref_from)));
        const std::size_t cell_end = xml.find("</c>", ref_to);
        const std::size_t tag_end = xml.find('>', ref_to);
        // Only a cell with content: "<c …/>" holds no value.
        if (found == texts.end() || cell_end == std::string_view::npos
            || tag_end == std::string_view::npos || xml[tag_end - 1] == '/') {
            out.append(xml.substr(at, ref_to - at));
            at = ref_to;
            continue;
        }
        const std::string_view tag = xml.substr(cell, tag_end - cell);
        const std::size_t value = xml.find("<v>", tag_end);
        // A text cell's value is no number ("t" other than "n").
        const bool text_type = tag.find(" t=\"") != std::string_view::npos
                               && tag.find(" t=\"n\"") == std::string_view::npos;
        if (text_type || value == std::string_view::npos || value > cell_end) {
            out.append(xml.substr(at, cell_end - at));
            at = cell_end;
            continue;
        }
        const std::size_t value_end = xml.find("</v>", value);
        out.append(xml.substr(at, value + 3 - at));
        out.append(found->second);
        at = value_end;
    }
    out.append(xml.substr(at));
    return out;
}

base::Result<std::vector<std::uint8_t>>
ShortNumberCells::apply(std::vector<std::uint8_t> workbook) const
{
    if (cells_.empty())
        return workbook;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(workbook.data(), workbook.size(), 0, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        return base::fail(base::Error::internal("the written workbook cannot be reopened"));
    }
    // Kept past the archive's close, which writes the rewritten file into it.
    zip_source_keep(source);
    std::unique_ptr<zip_source_t, void (*)(zip_source_t *)> held(source, zip_source_free);
    zip_t *archive = zip_open_from_source(source, 0, &error);
    zip_error_fini(&error);
    if (archive == nullptr)
        return base::fail(base::Error::internal("the written workbook cannot be reopened"));
    for (const auto &[sheet, texts] : cells_) {
        const std::string name = "xl/worksheets/sheet" + std::to_string(sheet + 1) + ".xml";
        const zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
        base::Status replaced;
        if (index < 0) {
            replaced = base::fail(base::Error::internal("the written workbook has no " + name));
        } else if (base::Result<std::string> xml = read_part(archive, zip_uint64_t(index)); !xml) {
            replaced = base::fail(xml.error());
        } else {
            replaced
                = replace_part(archive, zip_uint64_t(index), rewrite_sheet_numbers(*xml, texts));
        }
        if (!replaced) {
            zip_discard(archive);
            return base::fail(replaced.error());
        }
    }
    if (zip_close(archive) != 0) {
        const std::string message = zip_failure(archive);
        zip_discard(archive);
        return base::fail(base::Error::internal("the workbook cannot be written back: " + message));
    }
    return source_bytes(source);
}

} // namespace velto::bridge
