// libFuzzer target: the decimal's text entry and its arithmetic. Text that reads must write back
// to text that reads as the same value; operations answer a value within range or none.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/decimal.h"

using velto::base::Decimal;
using velto::base::Rounding;

namespace {

void fuzz_check(const std::optional<Decimal> &d)
{
    if (d && d->scale() > Decimal::kMaxScale)
        std::abort();
    if (d && (d->coefficient() >> 96) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const std::size_t split = text.find('|');
    const auto a = Decimal::parse(text.substr(0, split));
    if (a) {
        const auto back = Decimal::parse(a->to_string());
        if (!back || *back != *a || back->to_string() != a->to_string())
            std::abort();
        for (unsigned places = 0; places <= 28; places += 7)
            for (const auto mode : {Rounding::HalfAwayFromZero, Rounding::HalfEven, Rounding::Floor,
                                    Rounding::Ceiling}) {
                const Decimal r = a->round(places, mode);
                if (r.scale() != std::min(a->scale(), places))
                    std::abort();
            }
        (void)a->to_int64();
        (void)a->to_double();
    }
    if (split != std::string_view::npos) {
        const auto b = Decimal::parse(text.substr(split + 1));
        if (a && b) {
            const auto sum = a->checked_add(*b);
            fuzz_check(sum);
            fuzz_check(a->checked_sub(*b));
            fuzz_check(a->checked_mul(*b));
            const auto quotient = a->checked_div(*b);
            fuzz_check(quotient);
            if (sum) {
                // (a + b) - b == a whenever no digit was rounded away.
                const auto diff = sum->checked_sub(*b);
                if (diff && sum->scale() == std::max(a->scale(), b->scale()) && *diff != *a)
                    std::abort();
            }
        }
    }
    if (size == sizeof(double)) {
        double value = 0;
        std::memcpy(&value, data, sizeof value);
        fuzz_check(Decimal::from_double_text(value));
        fuzz_check(Decimal::from_double_exact(value));
    }
    return 0;
}
