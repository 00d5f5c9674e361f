// libFuzzer target: the strict JSON reader and the record layer on arbitrary bytes. Whatever the
// input, reading answers a value or an error (no crash, no undefined behaviour), and a value
// that reads writes back to text that reads as the same value.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json_reader.h"
#include "base/json_record.h"
#include "base/json_writer.h"

namespace {

struct FuzzLimits
{
    std::optional<std::int64_t> max_amount;
    bool own = false;
};

struct FuzzUser
{
    std::string user_id;
    std::uint32_t v = 0;
    std::array<std::uint64_t, 4> caps{};
    std::map<std::uint16_t, FuzzLimits> limits;
    velto::base::json::Presence<double> width;
    std::vector<velto::base::json::RawJson> rows;
    boost::json::value any;
};

} // namespace

template<> struct velto::base::json::Record<FuzzLimits>
{
    static constexpr std::string_view name = "Limits";
    static constexpr auto fields
        = std::make_tuple(field("max_amount", &FuzzLimits::max_amount, Skip::IfAbsent),
                          field("own", &FuzzLimits::own, Skip::IfDefault));
};

template<> struct velto::base::json::Record<FuzzUser>
{
    static constexpr std::string_view name = "User";
    static constexpr auto fields
        = std::make_tuple(required("user_id", &FuzzUser::user_id), field("v", &FuzzUser::v),
                          field("caps", &FuzzUser::caps), field("limits", &FuzzUser::limits),
                          field("width", &FuzzUser::width, Skip::IfAbsent),
                          field("rows", &FuzzUser::rows), field("any", &FuzzUser::any));
};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace velto::base::json;
    const std::string_view text(reinterpret_cast<const char *>(data), size);

    auto value = parse(text);
    if (value) {
        // Reals that are not finite cannot come from text, so every value writes back exactly.
        const std::string written = write(*value);
        auto again = parse(written);
        if (!again || *again != *value)
            std::abort();
        auto canonical = parse(write_canonical(*value));
        if (!canonical)
            std::abort();
        // Reading records from the parsed value must not crash either.
        (void)read_value<FuzzUser>(*value);
    } else if (value.error().message().empty()) {
        std::abort();
    }

    auto user = read_text<FuzzUser>(text);
    if (user) {
        auto back = read_text<FuzzUser>(write_text(*user));
        if (!back || back->user_id != user->user_id || back->caps != user->caps
            || back->limits.size() != user->limits.size())
            std::abort();
    }
    (void)parse_array_keeping_text(text);
    return 0;
}
