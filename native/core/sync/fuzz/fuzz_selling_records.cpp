// libFuzzer target: the selling mirrors' lists (held orders, floor sections and tables, table
// transfers) read from arbitrary text. Whatever the input, no reader crashes; whatever the text
// reader takes, the parsed-value reader takes too and reads the same list, and writing it and
// reading the text again gives that list back.
#include "core/sync/floor_wire.h"
#include "core/sync/held_wire.h"
#include "core/sync/transfer.h"

#include "base/json_reader.h"
#include "base/json_record.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

template<class T> void agree(std::string_view text)
{
    auto from_text = velto::base::json::read_text<std::vector<T>>(text);
    if (!from_text)
        return;
    auto parsed = velto::base::json::parse(text);
    if (!parsed)
        std::abort();
    auto from_value = velto::base::json::read_value<std::vector<T>>(*parsed);
    if (!from_value || !(*from_value == *from_text))
        std::abort();
    auto again
        = velto::base::json::read_text<std::vector<T>>(velto::base::json::write_text(*from_text));
    if (!again || !(*again == *from_text))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    agree<velto::core::HeldWire>(text);
    agree<velto::core::SectionWire>(text);
    agree<velto::core::TableWire>(text);
    agree<velto::core::TransferWire>(text);
    return 0;
}
