/*
 * Lets libxlsxwriter, which opens its output by name, write into a memory file through that
 * descriptor's /proc/self/fd path, then reads the bytes back. Formats belong to the workbook, so
 * their pointers, cached ones included, hold only until finish() closes it; call finish() once.
 */
#include "common/bare_xlsx.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace velto::bench {

BareWorkbook::BareWorkbook(const char *name)
    : m_fd(memfd_create(name, MFD_CLOEXEC))
{
    const std::string path = "/proc/self/fd/" + std::to_string(m_fd);
    lxw_workbook_options options{};
    // Each row is flushed when a later one starts, so cells must be written in row order.
    options.constant_memory = LXW_TRUE;
    m_book = workbook_new_opt(path.c_str(), &options);
    if (m_fd < 0 || !m_book)
        std::exit(1);
}

BareWorkbook::~BareWorkbook()
{
    if (m_fd >= 0)
        close(m_fd);
}

std::size_t BareWorkbook::finish()
{
    workbook_close(m_book);
    // The size is known only now, as closing the workbook is what assembles the file.
    const auto size = std::size_t(lseek(m_fd, 0, SEEK_END));
    std::vector<char> bytes(size);
    if (pread(m_fd, bytes.data(), bytes.size(), 0) < 0)
        std::exit(1);
    close(m_fd);
    // Keeps the destructor from closing the same descriptor number again.
    m_fd = -1;
    return size;
}

lxw_format *bareFormat(lxw_workbook *wb, double size, bool bold, lxw_color_t colour,
                       std::optional<lxw_color_t> fill, std::uint8_t align, const char *numFmt,
                       std::uint8_t valign)
{
    lxw_format *f = workbook_add_format(wb);
    format_set_font_name(f, "Calibri");
    format_set_font_size(f, size);
    if (bold)
        format_set_bold(f);
    format_set_font_color(f, colour);
    if (fill) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, *fill);
    }
    format_set_align(f, align);
    format_set_align(f, valign);
    if (numFmt)
        format_set_num_format(f, numFmt);
    return f;
}

lxw_format *BareFormats::get(double size, bool bold, lxw_color_t colour,
                             std::optional<lxw_color_t> fill, std::uint8_t align,
                             const char *numFmt)
{
    // A null number format shares its key with an empty one; vertical alignment is left out
    // because get() always takes the default.
    Look look{size, bold, colour, fill, align, numFmt ? numFmt : ""};
    const auto found = m_made.find(look);
    if (found != m_made.end())
        return found->second;
    lxw_format *made = bareFormat(m_book, size, bold, colour, fill, align, numFmt);
    m_made.emplace(std::move(look), made);
    return made;
}

} // namespace velto::bench
