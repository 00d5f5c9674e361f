// libFuzzer target: the till answers (till, till list, report, close-till answer, spot views) read
// from arbitrary text. Whatever the input, no reader crashes, whatever the text reader takes,
// the parsed-value reader takes too and reads the same record (the text reader alone refuses a
// repeated key, so the converse is not asked), and what it takes is written as a text that
// reads back as the same record.
#include "core/ledger_ops/till_answers.h"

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
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    agree<velto::core::Till>(text);
    agree<velto::core::PaginatedTills>(text);
    agree<velto::core::TillReportResponse>(text);
    agree<velto::core::CloseTillResponse>(text);
    agree<std::vector<velto::core::TillSpotView>>(text);
    agree<velto::core::LastTillWarning>(text);
    return 0;
}
