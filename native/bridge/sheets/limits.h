// What one spreadsheet read may produce and consume. Hostile files are refused once a limit is
// passed, counting what repeats and padding produce, not only what the file holds. One budget
// per read; one thread.
#pragma once

#include <cstdint>
#include <string>

#include "base/error.h"

namespace velto::bridge {

struct ReadLimits
{
    std::uint64_t answer_bytes = std::uint64_t{64} << 20; // the JSON text of the answer
    std::uint64_t cells = std::uint64_t{8} << 20;         // non-empty cells kept over all sheets
    std::uint64_t text_bytes = std::uint64_t{64} << 20;   // shared strings and cell texts held
    std::uint64_t xml_elements = std::uint64_t{16} << 20; // elements read over all parts
    std::uint32_t xml_depth = 256;                        // nesting of one element
    std::uint32_t xml_token_bytes = 16u << 20;            // one tag, comment or attribute
};

// The invalid-input error of a file that passes a limit.
[[nodiscard]] base::Error limit_error(std::string_view what);

class ReadBudget
{
public:
    explicit ReadBudget(ReadLimits limits = {})
        : limits_(limits)
    {}
    [[nodiscard]] const ReadLimits &limits() const { return limits_; }

    [[nodiscard]] base::Status spend_answer(std::uint64_t bytes);
    [[nodiscard]] base::Status spend_cells(std::uint64_t count);
    [[nodiscard]] base::Status spend_text(std::uint64_t bytes);
    [[nodiscard]] base::Status spend_elements(std::uint64_t count);
    [[nodiscard]] std::uint64_t answer_left() const { return limits_.answer_bytes - answer_; }
    [[nodiscard]] std::uint64_t text_left() const { return limits_.text_bytes - text_; }

private:
    ReadLimits limits_;
    std::uint64_t answer_ = 0, cells_ = 0, text_ = 0, elements_ = 0;
};

// At most a few reads hold their memory at once, whatever the number of pool threads: a read
// waits here for its turn. Held for the life of one read.
class ReadSlot
{
public:
    ReadSlot();
    ~ReadSlot();
    ReadSlot(const ReadSlot &) = delete;
    ReadSlot &operator=(const ReadSlot &) = delete;
};

} // namespace velto::bridge
