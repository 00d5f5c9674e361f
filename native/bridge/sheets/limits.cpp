/*
 * Counts what a read spends against its limits, and makes reads wait when too many run at once.
 * The four counters share one rule in spend(), so a used amount stays within its limit and what is
 * left cannot wrap below zero. The slots are separate from the budgets and shared by the whole
 * process.
 */
#include "bridge/sheets/limits.h"

#include <semaphore>

namespace velto::bridge {

namespace {

constexpr std::ptrdiff_t kConcurrentReads = 2;

std::counting_semaphore<kConcurrentReads> &read_slots()
{
    static std::counting_semaphore<kConcurrentReads> slots(kConcurrentReads);
    return slots;
}

base::Status spend(std::uint64_t &used, std::uint64_t amount, std::uint64_t limit,
                   const std::string &what)
{
    // Subtracting avoids the wrap that used + amount could have. With 90 of 100 used, 10 passes
    // and 11 is refused, leaving the count at 90.
    if (amount > limit - used)
        return base::fail(limit_error(what));
    used += amount;
    return {};
}

} // namespace

base::Error limit_error(std::string_view what)
{
    return base::Error::invalid_input("file too large to import: " + std::string(what));
}

base::Status ReadBudget::spend_answer(std::uint64_t bytes)
{
    return spend(answer_, bytes, limits_.answer_bytes,
                 "its rows make more than " + std::to_string(limits_.answer_bytes >> 20)
                     + " MiB of answer");
}

base::Status ReadBudget::spend_cells(std::uint64_t count)
{
    return spend(cells_, count, limits_.cells,
                 "more than " + std::to_string(limits_.cells) + " cells");
}

base::Status ReadBudget::spend_text(std::uint64_t bytes)
{
    return spend(text_, bytes, limits_.text_bytes,
                 "more than " + std::to_string(limits_.text_bytes >> 20) + " MiB of text");
}

base::Status ReadBudget::spend_elements(std::uint64_t count)
{
    return spend(elements_, count, limits_.xml_elements,
                 "more than " + std::to_string(limits_.xml_elements) + " XML elements");
}

ReadSlot::ReadSlot()
{
    // Blocks until a slot is free; threads that each hold one and ask for another can block for
    // good.
    read_slots().acquire();
}

ReadSlot::~ReadSlot()
{
    read_slots().release();
}

} // namespace velto::bridge
