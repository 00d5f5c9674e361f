// XLSX export of 100,000 rows x 12 columns: the workbook writer (description text in, file bytes
// out) against bare libxlsxwriter in constant-memory mode writing the same sheet: the same cells
// with the same formats (each data cell's font, zebra fill and alignment, the money column's
// number format), row heights, column widths and title rows, from values made before it is
// timed. Then the writer's own peak memory at 1, 2.5 and 5 million cells, each size in a child
// process, less what reading the description alone costs. Prints each run and the medians of 5.
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <xlsxwriter.h>

#include "common/bare_xlsx.h"
#include "common/benchmarks.h"

#include "bridge/sheets/workbook_spec.h"
#include "bridge/sheets/workbook_writer.h"

namespace {

constexpr int kColumns = 12;

std::string description(std::size_t rows)
{
    std::string out
        = R"({"creator":"bench","sheets":[{"name":"Sales","title":"Sales","subtitle":"All branches","columns":[)";
    for (int c = 0; c < kColumns; ++c)
        out += std::string(c ? "," : "") + R"({"header":"Column )" + std::to_string(c)
               + R"(","num_fmt":)" + (c % 3 == 2 ? R"("#,##0.00")" : "null") + "}";
    out += R"(],"rows":[)";
    for (std::size_t r = 0; r < rows; ++r) {
        out += r ? ",[" : "[";
        for (int c = 0; c < kColumns; ++c) {
            if (c)
                out += ',';
            if (c % 3 == 0)
                out += "\"Item " + std::to_string(r % 997) + "\"";
            else if (c % 3 == 1)
                out += std::to_string(r * 7 % 1000);
            else
                out += std::to_string(r % 1000) + ".25";
        }
        out += ']';
    }
    out += R"(],"header_row":7,"first_data_row":8}]})";
    return out;
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double ours(const std::string &text)
{
    const auto start = std::chrono::steady_clock::now();
    auto file = velto::bridge::write_workbook(text, std::nullopt);
    const double took = seconds_since(start);
    if (!file) {
        std::fprintf(stderr, "export failed: %s\n", file.error().text().c_str());
        std::exit(1);
    }
    return took;
}

// The cells' texts, made once: the bare writer is handed its values, as the writer is handed its
// description.
struct BareCells
{
    std::vector<std::string> headers;
    std::vector<std::string> items; // "Item 0" .. "Item 996"
};

BareCells bare_cells()
{
    BareCells cells;
    for (int c = 0; c < kColumns; ++c)
        cells.headers.push_back("Column " + std::to_string(c));
    for (int i = 0; i < 997; ++i)
        cells.items.push_back("Item " + std::to_string(i));
    return cells;
}

// The same sheet straight through libxlsxwriter, into an in-memory file, bytes read back.
double bare(std::size_t rows, const BareCells &cells)
{
    const auto start = std::chrono::steady_clock::now();
    velto::bench::BareWorkbook file("bench-xlsx");
    lxw_workbook *wb = file.book();
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Sales");
    constexpr lxw_color_t kBrand = 0x0D6273, kWhite = 0xFFFFFF, kZebra = 0xF4F7F8, kText = 0x1F2933,
                          kMuted = 0x6B7780;
    lxw_format *title
        = velto::bench::bareFormat(wb, 16, true, kBrand, std::nullopt, LXW_ALIGN_CENTER, nullptr);
    lxw_format *subtitle
        = velto::bench::bareFormat(wb, 9, false, kMuted, std::nullopt, LXW_ALIGN_CENTER, nullptr);
    lxw_format *header
        = velto::bench::bareFormat(wb, 10, true, kWhite, kBrand, LXW_ALIGN_CENTER, nullptr);
    // Each column's format on even and odd rows: the money columns carry the number format. One
    // format object per distinct format: libxlsxwriter looks a duplicate's index up by hashing
    // it again at every cell.
    lxw_format *plain[2]
        = {velto::bench::bareFormat(wb, 10, false, kText, kZebra, LXW_ALIGN_CENTER, nullptr),
           velto::bench::bareFormat(wb, 10, false, kText, kWhite, LXW_ALIGN_CENTER, nullptr)};
    lxw_format *money[2]
        = {velto::bench::bareFormat(wb, 10, false, kText, kZebra, LXW_ALIGN_CENTER, "#,##0.00"),
           velto::bench::bareFormat(wb, 10, false, kText, kWhite, LXW_ALIGN_CENTER, "#,##0.00")};
    std::vector<lxw_format *> even, odd;
    for (int c = 0; c < kColumns; ++c) {
        even.push_back(c % 3 == 2 ? money[0] : plain[0]);
        odd.push_back(c % 3 == 2 ? money[1] : plain[1]);
    }
    worksheet_set_landscape(ws);
    worksheet_fit_to_pages(ws, 1, 0);
    worksheet_freeze_panes(ws, 7, 0);
    for (int c = 0; c < kColumns; ++c)
        worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), 20.0,
                             nullptr);
    constexpr auto kLastCol = static_cast<lxw_col_t>(kColumns - 1);
    worksheet_set_row(ws, 0, 80 * 0.75, nullptr);
    worksheet_merge_range(ws, 0, 0, 0, kLastCol, "Sales", title);
    worksheet_merge_range(ws, 1, 0, 1, kLastCol, "All branches", subtitle);
    worksheet_set_row(ws, 2, 8 * 0.75, nullptr);
    worksheet_set_row(ws, 5, 8 * 0.75, nullptr);
    worksheet_set_row(ws, 6, 35 * 0.75, nullptr);
    for (int c = 0; c < kColumns; ++c)
        worksheet_write_string(ws, 6, static_cast<lxw_col_t>(c),
                               cells.headers[static_cast<std::size_t>(c)].c_str(), header);
    for (std::size_t r = 0; r < rows; ++r) {
        const auto row = static_cast<lxw_row_t>(7 + r);
        worksheet_set_row(ws, row, 27 * 0.75, nullptr);
        const auto &formats = r % 2 == 0 ? even : odd;
        for (int c = 0; c < kColumns; ++c) {
            const auto col = static_cast<lxw_col_t>(c);
            lxw_format *f = formats[static_cast<std::size_t>(c)];
            if (c % 3 == 0)
                worksheet_write_string(ws, row, col, cells.items[r % 997].c_str(), f);
            else if (c % 3 == 1)
                worksheet_write_number(ws, row, col, static_cast<double>(r * 7 % 1000), f);
            else
                worksheet_write_number(ws, row, col, static_cast<double>(r % 1000) + 0.25, f);
        }
    }
    (void)file.finish();
    return seconds_since(start);
}

using velto::bench::medianOf;

// Peak resident memory (MiB) of a child that builds the description of `rows` rows and then
// reads it only (`write` false) or writes the workbook.
long child_peak_mib(std::size_t rows, bool write)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string text = description(rows);
        if (write)
            (void)ours(text);
        else if (!velto::bridge::read_workbook_spec(text))
            _exit(1);
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main()
{
    constexpr std::size_t kRows = 100'000;
    const std::string text = description(kRows);
    const BareCells cells = bare_cells();
    std::vector<double> our_runs, bare_runs;
    for (int i = 0; i < 5; ++i) {
        // One after the other, each going first in turn, so a change in the machine's load
        // falls on both alike.
        if (i % 2 == 0) {
            our_runs.push_back(ours(text));
            bare_runs.push_back(bare(kRows, cells));
        } else {
            bare_runs.push_back(bare(kRows, cells));
            our_runs.push_back(ours(text));
        }
        std::printf("  run %d: writer %.3f s, bare %.3f s\n", i + 1, our_runs.back(),
                    bare_runs.back());
    }
    const double o = medianOf(our_runs), b = medianOf(bare_runs);
    std::printf("export 100000 x 12: writer %.3f s (median of 5), bare libxlsxwriter "
                "constant_memory %.3f s; "
                "speed %.2fx of bare (target >= 0.7x)\n",
                o, b, b / o);
    velto::bench::Targets targets("sheets_export");
    targets.hold(o > 0 && b / o >= 0.7, "export 100000 x 12");

    std::printf("writer memory beyond reading its description (peak RSS, MiB):\n");
    for (const std::size_t cells :
         {std::size_t{1'000'000}, std::size_t{2'500'000}, std::size_t{5'000'000}}) {
        const std::size_t rows = cells / kColumns;
        const long read_only = child_peak_mib(rows, false);
        const long written = child_peak_mib(rows, true);
        std::printf("  %zu cells: description read %ld, export %ld, writer's own %ld\n", cells,
                    read_only, written, written - read_only);
    }
    return targets.exitCode();
}
