// XLSX export of 100,000 rows x 12 columns: the workbook writer (description text in, file bytes
// out) against bare libxlsxwriter in constant-memory mode writing the same cells, with a format
// only on the money column. Then the writer's own peak memory at 1, 2.5 and 5 million cells, each
// size in a child process, less what reading the description alone costs. Prints medians of 5 runs.
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <xlsxwriter.h>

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

// The same cells straight through libxlsxwriter, into an in-memory file, bytes read back. Only the
// money column carries a format: an empty one on the other cells is work the writer does not do.
double bare(std::size_t rows)
{
    const auto start = std::chrono::steady_clock::now();
    const int fd = memfd_create("bench-xlsx", MFD_CLOEXEC);
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *wb = workbook_new_opt(path.c_str(), &options);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Sales");
    lxw_format *money = workbook_add_format(wb);
    format_set_num_format(money, "#,##0.00");
    for (int c = 0; c < kColumns; ++c)
        worksheet_write_string(ws, 6, static_cast<lxw_col_t>(c),
                               ("Column " + std::to_string(c)).c_str(), nullptr);
    char item[32];
    for (std::size_t r = 0; r < rows; ++r) {
        const auto row = static_cast<lxw_row_t>(7 + r);
        for (int c = 0; c < kColumns; ++c) {
            const auto col = static_cast<lxw_col_t>(c);
            if (c % 3 == 0) {
                std::snprintf(item, sizeof item, "Item %zu", r % 997);
                worksheet_write_string(ws, row, col, item, nullptr);
            } else if (c % 3 == 1) {
                worksheet_write_number(ws, row, col, static_cast<double>(r * 7 % 1000), nullptr);
            } else {
                worksheet_write_number(ws, row, col, static_cast<double>(r % 1000) + 0.25, money);
            }
        }
    }
    workbook_close(wb);
    std::vector<char> bytes(static_cast<std::size_t>(lseek(fd, 0, SEEK_END)));
    if (pread(fd, bytes.data(), bytes.size(), 0) < 0)
        std::exit(1);
    close(fd);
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
    std::vector<double> our_runs, bare_runs;
    for (int i = 0; i < 5; ++i) {
        our_runs.push_back(ours(text));
        bare_runs.push_back(bare(kRows));
    }
    const double o = medianOf(our_runs), b = medianOf(bare_runs);
    std::printf("export 100000 x 12: writer %.3f s (median of 5), bare libxlsxwriter "
                "constant_memory %.3f s; "
                "speed %.2fx of bare (target >= 0.7x)\n",
                o, b, b / o);

    std::printf("writer memory beyond reading its description (peak RSS, MiB):\n");
    for (const std::size_t cells :
         {std::size_t{1'000'000}, std::size_t{2'500'000}, std::size_t{5'000'000}}) {
        const std::size_t rows = cells / kColumns;
        const long read_only = child_peak_mib(rows, false);
        const long written = child_peak_mib(rows, true);
        std::printf("  %zu cells: description read %ld, export %ld, writer's own %ld\n", cells,
                    read_only, written, written - read_only);
    }
    return 0;
}
