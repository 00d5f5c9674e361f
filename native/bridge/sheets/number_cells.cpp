/*
 * Gives number cells their shortest exact text where the XLSX writer's 16 digits would print
 * something else. note() remembers such numbers by sheet and cell. They are put in either while
 * the sheet's XML flows through a stream from stream_rows(), or afterwards by apply(), which
 * reopens the finished zip for the sheets that had no stream. Both ways share rewrite_numbers(). A
 * number has to be noted before its cell's XML passes through the stream, and the ShortNumberCells
 * must stay at its address while streams are open, since they point back to it.
 */
#include "bridge/sheets/number_cells.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string.h> // memmem
#include <string_view>

#include <zip.h>

namespace velto::bridge {

namespace {

// Matches only cells whose first attribute is the reference, written with exactly this spacing;
// other cells pass unchanged.
constexpr std::string_view kCellOpen = "<c r=\"";

// Ample for both forms: sixteen digits with sign, point and exponent take 23 characters, as in
// -1.234567890123456E-308.
constexpr std::size_t kNumberText = 64;

// "%.16G" as the XLSX writer prints a number, into `buf`. to_chars with a precision gives
// printf's digits exactly, without the stdio machinery that every number cell paid for twice.
std::string_view writer_text(double value, char (&buf)[kNumberText])
{
    const auto [end, ec]
        = std::to_chars(buf, buf + kNumberText, value, std::chars_format::general, 16);
    if (ec != std::errc()) {
        const int n = std::snprintf(buf, kNumberText, "%.16G", value);
        return n > 0 ? std::string_view(buf, std::size_t(n)) : std::string_view();
    }
    // to_chars writes a small exponent letter where %G writes a capital: 1e+20 becomes 1E+20.
    for (char *c = buf; c != end; ++c)
        if (*c >= 'a' && *c <= 'z')
            *c = char(*c - 'a' + 'A');
    return std::string_view(buf, std::size_t(end - buf));
}

// The number's shortest text that reads back as it, into `buf`; none when it does not fit.
std::optional<std::string_view> shortest_text(double value, char (&buf)[kNumberText])
{
    const auto [end, ec] = std::to_chars(buf, buf + kNumberText, value);
    if (ec != std::errc())
        return std::nullopt;
    return std::string_view(buf, std::size_t(end - buf));
}

// The key of a cell reference ("B7"); none for what is not one.
std::optional<std::uint64_t> reference_key(std::string_view ref)
{
    std::size_t i = 0;
    std::uint64_t col = 0;
    for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z'; ++i) {
        // Letters count in base 26 without a zero: "AB" is 1 * 26 + 2 = 28, and the last column
        // "XFD" is 16384. Stopping at the limit also keeps long input from overflowing.
        col = col * 26 + std::uint64_t(ref[i] - 'A' + 1);
        if (col > 16384)
            return std::nullopt;
    }
    std::uint64_t row = 0;
    const std::size_t digits = i;
    for (; i < ref.size() && ref[i] >= '0' && ref[i] <= '9'; ++i) {
        row = row * 10 + std::uint64_t(ref[i] - '0');
        if (row > 1048576)
            return std::nullopt;
    }
    // Refuses a missing letter or digit part, row 0, and anything left over after the digits. "B7"
    // passes with col 2 and row 7, and its key is made from the 0-based 1 and 6.
    if (col == 0 || row == 0 || digits == 0 || i == digits || i != ref.size())
        return std::nullopt;
    return number_cell_key(std::uint32_t(row - 1), std::uint16_t(col - 1));
}

// Where `needle` next stands in `xml` from `from`; npos when nowhere.
std::size_t find_text(std::string_view xml, std::string_view needle, std::size_t from)
{
    // Without this the length below would wrap for a start past the end.
    if (from >= xml.size())
        return std::string_view::npos;
    const void *at = memmem(xml.data() + from, xml.size() - from, needle.data(), needle.size());
    return at == nullptr ? std::string_view::npos
                         : std::size_t(static_cast<const char *>(at) - xml.data());
}

// Hands `out` the pieces of `xml` with the value of each number cell that `take` knows (by its
// key) replaced by that number's shortest text. Only a cell with a value holds "<v>" (a text is
// escaped, so none holds it): the search goes from value to value, past the text and blank cells
// that are most of a sheet, and looks back from each value for its cell.
template<class Take, class Out> void rewrite_numbers(std::string_view xml, Take &&take, Out &&out)
{
    // `copied` marks the end of what `out` already has, `search` where the next look begins. The
    // text between goes out unchanged, so skipping a cell needs no work beyond moving `search`.
    std::size_t copied = 0, search = 0;
    for (;;) {
        const std::size_t value = find_text(xml, "<v>", search);
        if (value == std::string_view::npos)
            break;
        // Moved on before the checks, so that each `continue` below still makes progress.
        search = value + 3;
        const std::size_t cell = xml.rfind(kCellOpen, value);
        if (cell == std::string_view::npos)
            continue;
        const std::size_t ref_from = cell + kCellOpen.size();
        const std::size_t ref_to = xml.find('"', ref_from);
        const std::size_t tag_end
            = ref_to == std::string_view::npos ? ref_to : xml.find('>', ref_to);
        // The value is its cell's only inside it: after its tag, before its end; "<c …/>" holds
        // none.
        if (tag_end == std::string_view::npos || tag_end > value || xml[tag_end - 1] == '/')
            continue;
        // An end before the value means the cell found looking back was already closed, so the
        // value is not its own.
        const std::size_t cell_end = find_text(xml, "</c>", tag_end);
        if (cell_end == std::string_view::npos || cell_end < value)
            continue;
        search = cell_end;
        const std::string_view tag = xml.substr(cell, tag_end - cell);
        // A text cell's value is no number ("t" other than "n").
        if (tag.find(" t=\"") != std::string_view::npos
            && tag.find(" t=\"n\"") == std::string_view::npos)
            continue;
        const std::size_t value_end = find_text(xml, "</v>", value);
        if (value_end == std::string_view::npos || value_end > cell_end)
            continue;
        const auto key = reference_key(xml.substr(ref_from, ref_to - ref_from));
        // Asked last, once the value is known to be complete, because the stream's `take` forgets
        // a number as it hands it out.
        const std::optional<double> number = key ? take(*key) : std::nullopt;
        if (!number)
            continue;
        // Up to and including "<v>"; the old digits are then skipped and "</v>" opens the next
        // piece. With 0.30000000000000004 noted for A1, <c r="A1"><v>0.3</v></c> goes out as <c
        // r="A1"><v>, then 0.30000000000000004, then </v></c>.
        out(xml.substr(copied, value + 3 - copied));
        char buf[64];
        const auto [text_end, ec] = std::to_chars(buf, buf + sizeof buf, *number);
        out(ec == std::errc() ? std::string_view(buf, std::size_t(text_end - buf))
                              : std::string_view(writer_number_text(*number)));
        copied = value_end;
    }
    // The tail after the last replacement, or the whole text when nothing was replaced.
    out(xml.substr(copied));
}

// How much of a stretch of sheet XML holds only whole cells: up to an unfinished tag or cell.
std::size_t whole_cells(std::string_view xml)
{
    // First cuts off a last tag that has no '>' yet, then steps back to the start of the last cell
    // if its end has not come. After a finished A1, both <c r="B and <c r="B1"><v>2 give the place
    // where B1 begins.
    std::size_t end = xml.size();
    const std::size_t lt = xml.rfind('<');
    if (lt != std::string_view::npos && xml.find('>', lt) == std::string_view::npos)
        end = lt;
    if (end == 0)
        return 0;
    const std::size_t cell = xml.rfind(kCellOpen, end - 1);
    if (cell == std::string_view::npos)
        return end;
    const std::size_t tag_end = xml.find('>', cell);
    if (tag_end == std::string_view::npos || tag_end >= end)
        return cell;
    // A self-closed cell has no "</c>" to wait for.
    if (xml[tag_end - 1] == '/')
        return end;
    return xml.find("</c>", tag_end) == std::string_view::npos ? cell : end;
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
    // zip_fread may deliver less than asked. An end before the stated size is a failure, so the
    // caller gets the part whole or not at all.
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
    // At least one byte, since malloc(0) may return null and would look like a lack of memory. It
    // has to be malloc because libzip releases the buffer with free(), and a copy because libzip
    // reads it only at zip_close, after `text` may be gone.
    void *copy = std::malloc(text.empty() ? 1 : text.size());
    if (copy == nullptr)
        return base::fail(base::Error::internal("out of memory rewriting the workbook"));
    std::memcpy(copy, text.data(), text.size());
    zip_source_t *source = zip_source_buffer(archive, copy, text.size(), 1);
    // Until the source exists the copy is still ours to free.
    if (source == nullptr) {
        std::free(copy);
        return base::fail(base::Error::internal("workbook part: " + zip_failure(archive)));
    }
    // On success the archive takes the source; on failure it stays here, and freeing it frees the
    // copy too.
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
    // The size only spares reallocations; the loop below reads until the source reports its end.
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
    char buf[kNumberText];
    const std::optional<std::string_view> shortest = shortest_text(value, buf);
    // Falls back to the 16-digit text, so the result is a number text even when the shortest form
    // does not fit.
    return shortest ? std::string(*shortest) : writer_number_text(value);
}

std::string writer_number_text(double value)
{
    char buf[kNumberText];
    return std::string(writer_text(value, buf));
}

// The state behind one FILE made by fopencookie, whose callbacks are the static functions below.
// Written XML collects in `pending`, and its whole cells go on through pass() to `sink`, which
// close() closes. The object outlives its FILE in streams_, so that its sheet and its failure can
// still be asked for.
struct ShortNumberCells::RowStream
{
    ShortNumberCells *owner = nullptr;
    std::size_t sheet = 0;
    std::FILE *sink = nullptr;
    std::FILE *file = nullptr;
    // What came after the last whole cell, held until the rest of it comes.
    std::string pending;
    // Set by close(), so that the destructor does not close the same FILE twice.
    bool closed = false;
    // Never reset: one failed write, read, seek or close marks the stream for streams_ok().
    bool failed = false;

    // Writes `xml` through to the sink, the noted numbers in it rewritten and forgotten.
    bool pass(std::string_view xml)
    {
        // Looked up on each pass, because a sheet's first number may be noted after its stream was
        // opened. A sheet without noted numbers goes through unsearched.
        const auto table = owner->cells_.find(sheet);
        const auto out = [this](std::string_view piece) {
            if (!piece.empty() && std::fwrite(piece.data(), 1, piece.size(), sink) != piece.size())
                failed = true;
        };
        if (table == owner->cells_.end()) {
            out(xml);
        } else {
            NumberTable &numbers = table->second;
            rewrite_numbers(
                xml,
                [&numbers](std::uint64_t key) -> std::optional<double> {
                    const auto found = numbers.find(key);
                    if (found == numbers.end())
                        return std::nullopt;
                    const double value = found->second;
                    // Dropped once used, so the table shrinks as the sheet passes and memory need
                    // not hold every noted number to the end.
                    numbers.erase(found);
                    return value;
                },
                out);
        }
        return !failed;
    }

    bool pass_pending()
    {
        // Sends even an unfinished cell as it stands; used where no more text can be waited for,
        // before a seek or the close.
        const bool ok = pass(pending);
        pending.clear();
        return ok;
    }

    static ssize_t write(void *cookie, const char *data, std::size_t size)
    {
        // Exceptions are caught in the callbacks that can throw, as they must not travel through
        // the C library that calls them.
        auto *self = static_cast<RowStream *>(cookie);
        try {
            self->pending.append(data, size);
            const std::size_t whole = whole_cells(self->pending);
            if (!self->pass(std::string_view(self->pending).substr(0, whole)))
                return -1;
            // Erased only after pass(), whose argument is a view into this same string.
            self->pending.erase(0, whole);
        } catch (...) { // out of memory: the workbook is refused afterwards
            self->failed = true;
            return -1;
        }
        return ssize_t(size);
    }

    static ssize_t read(void *cookie, char *data, std::size_t size)
    {
        // Reads the sink directly, so it returns text already rewritten. Held text is not seen
        // here until a seek has pushed it out, and C requires such a repositioning between writing
        // and reading anyway.
        auto *self = static_cast<RowStream *>(cookie);
        const std::size_t n = std::fread(data, 1, size, self->sink);
        if (n == 0 && std::ferror(self->sink)) {
            self->failed = true;
            return -1;
        }
        return ssize_t(n);
    }

    static int seek(void *cookie, off64_t *at, int whence)
    {
        auto *self = static_cast<RowStream *>(cookie);
        try {
            // The order matters: held text must reach the sink at the old position before it
            // moves. Offsets count bytes of the sink, where rewritten numbers may have changed the
            // length, and the new one is reported back through `at`.
            if (!self->pass_pending() || std::fflush(self->sink) != 0
                || fseeko64(self->sink, *at, whence) != 0) {
                self->failed = true;
                return -1;
            }
        } catch (...) {
            self->failed = true;
            return -1;
        }
        *at = ftello64(self->sink);
        return 0;
    }

    static int close(void *cookie)
    {
        auto *self = static_cast<RowStream *>(cookie);
        bool ok = false;
        try {
            ok = self->pass_pending();
        } catch (...) {
        }
        // fclose stands first in the condition so that the sink is closed even when the last text
        // failed.
        ok = std::fclose(self->sink) == 0 && ok;
        self->sink = nullptr;
        self->closed = true;
        if (!ok)
            self->failed = true;
        return ok ? 0 : -1;
    }
};

ShortNumberCells::ShortNumberCells() = default;

// Closing a stream flushes its buffered XML through write() and close(), which still use cells_;
// that works because members are destroyed only after this body.
ShortNumberCells::~ShortNumberCells()
{
    // The XLSX writer closes a sheet's stream when it packs the sheet; one it never packed.
    for (const auto &stream : streams_)
        if (!stream->closed)
            std::fclose(stream->file);
}

void ShortNumberCells::note(std::size_t sheet, std::uint32_t row, std::uint16_t col, double value)
{
    // Infinities and NaN have no number text to improve.
    if (!std::isfinite(value))
        return;
    char shortest[kNumberText];
    char printed[kNumberText];
    const std::optional<std::string_view> text = shortest_text(value, shortest);
    // 0.1 + 0.2 prints as 0.3 with 16 digits but needs 0.30000000000000004, so it is noted; 0.5 is
    // the same both ways and is not. Spelling is compared, not value, so 1e+22 against 1E+22 is
    // noted as well.
    if (text && *text != writer_text(value, printed))
        cells_[sheet][number_cell_key(row, col)] = value;
}

std::FILE *ShortNumberCells::stream_rows(std::size_t sheet, std::FILE *sink)
{
    if (sink == nullptr)
        return nullptr;
    // On the heap because fopencookie keeps this address, which must hold while streams_ grows.
    auto stream = std::make_unique<RowStream>();
    stream->owner = this;
    stream->sheet = sheet;
    stream->sink = sink;
    const cookie_io_functions_t io{RowStream::read, RowStream::write, RowStream::seek,
                                   RowStream::close};
    stream->file = fopencookie(stream.get(), "w+", io);
    // On this failure the sink is still open and remains the caller's; after success it belongs to
    // the stream and is closed with it.
    if (stream->file == nullptr)
        return nullptr;
    // Fewer, larger pieces to look through.
    std::setvbuf(stream->file, nullptr, _IOFBF, 1 << 16);
    streams_.push_back(std::move(stream));
    return streams_.back()->file;
}

bool ShortNumberCells::streams_ok() const
{
    // Buffered or held text can fail as late as the close, so the answer is final only once the
    // streams are closed.
    return std::none_of(streams_.begin(), streams_.end(),
                        [](const auto &stream) { return stream->failed; });
}

std::string rewrite_sheet_numbers(std::string_view xml, const NumberTable &numbers)
{
    std::string out;
    out.reserve(xml.size());
    rewrite_numbers(
        xml,
        [&numbers](std::uint64_t key) -> std::optional<double> {
            // Unlike the stream's lookup, this one leaves the table as it was, so the same numbers
            // can be applied again.
            const auto found = numbers.find(key);
            return found == numbers.end() ? std::nullopt : std::optional<double>(found->second);
        },
        [&out](std::string_view piece) { out.append(piece); });
    return out;
}

base::Result<std::vector<std::uint8_t>>
ShortNumberCells::apply(std::vector<std::uint8_t> workbook) const
{
    // Sheets that had a stream are left out, even with numbers remaining, since their XML was
    // already rewritten on its way.
    std::vector<const std::pair<const std::size_t, NumberTable> *> kept;
    for (const auto &sheet : cells_)
        if (!sheet.second.empty()
            && std::none_of(streams_.begin(), streams_.end(),
                            [&sheet](const auto &stream) { return stream->sheet == sheet.first; }))
            kept.push_back(&sheet);
    // With nothing to rewrite the workbook goes back byte for byte, without being opened as a zip.
    if (kept.empty())
        return workbook;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the bytes with `workbook`, which must therefore live until the archive is done;
    // as a parameter it outlasts the locals here.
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
    for (const auto *numbers : kept) {
        const auto &[sheet, texts] = *numbers;
        // Sheets are counted from 0 here and from 1 in the package: sheet 0 is
        // xl/worksheets/sheet1.xml.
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
            // Drops the archive without writing, so a failure on one sheet yields an error and no
            // half-rewritten workbook.
            zip_discard(archive);
            return base::fail(replaced.error());
        }
    }
    // The replaced parts are read and packed only here. A failed close leaves the archive open, so
    // its message is taken first and the archive then discarded.
    if (zip_close(archive) != 0) {
        const std::string message = zip_failure(archive);
        zip_discard(archive);
        return base::fail(base::Error::internal("the workbook cannot be written back: " + message));
    }
    // The archive is gone by now, but the kept source holds the new file and is released only
    // after its bytes are copied out.
    return source_bytes(source);
}

} // namespace velto::bridge
