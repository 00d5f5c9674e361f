/*
 * Answers two stock questions from fixed data: which transfer step is open, and whether a count is
 * too far off. transfer_step finds the row for an exact status and action, then has authz::cap_key
 * turn its numeric capability into key text. is_variance_flagged first puts its three floats
 * through to_milli, so the comparison itself is exact integer arithmetic.
 */
#include "catalog/stock.h"

#include "authz/capability.h"
#include "base/decimal.h"

#include <array>

namespace velto::catalog {
namespace {

__extension__ typedef __int128 StockInt128;

constexpr uint16_t kTransferCreate = 41;
constexpr uint16_t kTransferEdit = 43;
constexpr uint16_t kTransferDelete = 44;

struct TransferRow
{
    std::string_view status;
    std::string_view action;
    std::string_view next_status;
    std::string_view side;
    uint16_t capability;
};

// Each status and action pair has at most one row, so row order does not matter. received and
// cancelled have none, which makes them final.
constexpr std::array kTransferRows = {
    TransferRow{"requested", "edit", "requested", "destination", kTransferCreate},
    TransferRow{"requested", "accept", "draft", "source", kTransferCreate},
    TransferRow{"requested", "decline", "cancelled", "source", kTransferCreate},
    TransferRow{"requested", "cancel", "cancelled", "destination", kTransferCreate},
    TransferRow{"draft", "edit", "draft", "source", kTransferCreate},
    TransferRow{"draft", "dispatch", "dispatched", "source", kTransferCreate},
    TransferRow{"draft", "cancel", "cancelled", "source", kTransferCreate},
    TransferRow{"dispatched", "receive", "received", "destination", kTransferEdit},
    TransferRow{"dispatched", "cancel", "cancelled", "source", kTransferDelete},
};

constexpr std::array<std::string_view, 5> kStatuses
    = {"requested", "draft", "dispatched", "received", "cancelled"};
constexpr std::array<std::string_view, 6> kActions
    = {"edit", "accept", "decline", "dispatch", "receive", "cancel"};

template<size_t N> bool listed(const std::array<std::string_view, N> &texts, std::string_view text)
{
    for (auto candidate : texts) {
        if (candidate == text) {
            return true;
        }
    }
    return false;
}

// Takes 128 bits so that negating INT64_MIN cannot overflow; the difference of two int64 values
// still fits the unsigned 64-bit result.
uint64_t magnitude(StockInt128 value)
{
    return static_cast<uint64_t>(value < 0 ? -value : value);
}

} // namespace

std::optional<TransferStep> transfer_step(std::string_view status, std::string_view action)
{
    if (!listed(kStatuses, status) || !listed(kActions, action)) {
        return std::nullopt;
    }
    for (const auto &row : kTransferRows) {
        if (row.status == status && row.action == action) {
            // A capability without a key text closes the step instead of returning it with no
            // requirement.
            const auto capability = authz::cap_key(row.capability);
            if (!capability) {
                return std::nullopt;
            }
            return TransferStep{std::string(row.side), std::string(*capability),
                                std::string(row.next_status)};
        }
    }
    return std::nullopt;
}

int64_t to_milli(double value)
{
    const auto exact = base::Decimal::from_double_exact(value);
    if (!exact) {
        return 0;
    }
    // Rounding comes before scaling: 0.0625 becomes 0.063 and then 63, and -0.0625 gives -63.
    const auto milli = exact->round(3, base::Rounding::HalfAwayFromZero)
                           .checked_mul(base::Decimal::from_int(1000));
    if (!milli) {
        return 0;
    }
    const auto whole = milli->to_int64();
    return whole ? *whole : 0;
}

bool is_variance_flagged(double expected_qty, double counted_qty, double threshold_pct)
{
    const int64_t expected = to_milli(expected_qty);
    const int64_t counted = to_milli(counted_qty);
    const int64_t threshold = to_milli(threshold_pct);
    // Tested after rounding, so an expected 0.0004 counts as nothing expected.
    if (expected == 0) {
        return counted != 0;
    }
    const StockInt128 variance = magnitude(StockInt128{expected} - counted);
    // Cross-multiplied to avoid division; 100000 is 100 for percent times 1000 for the threshold's
    // thousandths. Expected 10, counted 9.5 at 5 percent gives 500 * 100000 = 5000 * 10000, which
    // is flagged. The products fit in 128 bits.
    return variance * 100000 >= StockInt128{threshold} * magnitude(expected);
}

} // namespace velto::catalog
