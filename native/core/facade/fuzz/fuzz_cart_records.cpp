// libFuzzer target: the cart's records (lines, deal applications, header, owner, manual
// discount) read from arbitrary text. Whatever the input, no reader crashes; whatever the text
// reader takes, the parsed-value reader takes too and reads the same record, writing it and
// reading the text again gives it back, and the cart's own line reader never takes a list whose
// amounts do not fit.
#include "core/facade/cart.h"
#include "core/facade/cart_line_keys.h"
#include "core/facade/cart_offers.h"

#include "base/json_reader.h"
#include "base/json_record.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

template<class T> void agree(std::string_view text)
{
    auto from_text = velto::base::json::read_text<T>(text);
    if (!from_text)
        return;
    auto parsed = velto::base::json::parse(text);
    if (!parsed)
        std::abort();
    auto from_value = velto::base::json::read_value<T>(*parsed);
    if (!from_value || !(*from_value == *from_text))
        std::abort();
    auto again = velto::base::json::read_text<T>(velto::base::json::write_text(*from_text));
    if (!again || !(*again == *from_text))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace velto::core;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    agree<std::vector<StoredLine>>(text);
    agree<std::vector<StoredApp>>(text);
    agree<CartMeta>(text);
    agree<CartOwner>(text);
    agree<ManualDiscount>(text);
    if (auto lines = parse_stored_lines(text)) {
        for (const StoredLine &line : *lines)
            if (!stored_line_amount(line))
                std::abort();
        (void)cart_line_identity(lines->empty() ? StoredLine{} : lines->front());
    }
    return 0;
}
