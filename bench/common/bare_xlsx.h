// What the export benchmarks' bare libxlsxwriter baselines share: a workbook written in
// constant-memory mode into an in-memory file whose bytes are read back, and a cell format as the
// app's workbook writer makes it (Calibri, size, weight, colour, fill, alignment, number format).
#pragma once

#include <xlsxwriter.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace velto::bench {

class BareWorkbook
{
public:
    explicit BareWorkbook(const char *name);
    ~BareWorkbook();
    BareWorkbook(const BareWorkbook &) = delete;
    BareWorkbook &operator=(const BareWorkbook &) = delete;

    [[nodiscard]] lxw_workbook *book() const { return m_book; }
    // Closes the workbook and reads its bytes back, as an export hands them on; their count.
    std::size_t finish();

private:
    int m_fd = -1;
    lxw_workbook *m_book = nullptr;
};

lxw_format *bareFormat(lxw_workbook *wb, double size, bool bold, lxw_color_t colour,
                       std::optional<lxw_color_t> fill, std::uint8_t align,
                       const char *numFmt = nullptr,
                       std::uint8_t valign = LXW_ALIGN_VERTICAL_CENTER);

} // namespace velto::bench
