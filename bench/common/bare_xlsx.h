// What the export benchmarks' bare libxlsxwriter baselines share: a workbook written in
// constant-memory mode into an in-memory file whose bytes are read back, and a cell format as the
// app's workbook writer makes it (Calibri, size, weight, colour, fill, alignment, number format).
#pragma once

#include <xlsxwriter.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>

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

// Cell formats made once per distinct look, as the app's writer makes them: a format that repeats
// another's look is hashed whole by libxlsxwriter at every cell written with it, which cost a bare
// baseline a fifth of its time over the app's writer.
class BareFormats
{
public:
    explicit BareFormats(lxw_workbook *wb)
        : m_book(wb)
    {}

    lxw_format *get(double size, bool bold, lxw_color_t colour, std::optional<lxw_color_t> fill,
                    std::uint8_t align, const char *numFmt = nullptr);

private:
    using Look = std::tuple<double, bool, lxw_color_t, std::optional<lxw_color_t>, std::uint8_t,
                            std::string>;
    lxw_workbook *m_book;
    std::map<Look, lxw_format *> m_made;
};

} // namespace velto::bench
