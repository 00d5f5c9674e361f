// What a cart carries besides its lines: its discount (the chosen discount's id, a discount
// entered by hand and the approval it was granted under) and its deal applications, each
// record per scope under the cart's key scheme. Readers give none (or an empty list) for an
// absent or unreadable value and report only store failures; the Lock forms read on a
// connection the caller holds and throw what the database throws. Any thread.
#pragma once

#include "core/error.h"
#include "core/facade/cart.h"
#include "core/ledger/approval.h"
#include "core/ledger/deal_line.h"
#include "core/store/store.h"

#include "base/json_record.h"

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velto::core {

struct ManualDiscount
{
    std::string kind;
    std::optional<int64_t> amount_minor;
    std::optional<int64_t> percent_bps;
    bool operator==(const ManualDiscount &) const = default;
};

// One deal applied to a cart: which deal, how often, its discount and the lines it takes.
struct StoredApp
{
    std::string id;
    std::string deal_id;
    std::string name;
    int64_t times = 0;
    int64_t discount = 0;
    std::vector<StoredAppLine> lines;
    bool operator==(const StoredApp &) const = default;
};

// "cart:discount": none for the empty text and for "null"; any other text as stored.
[[nodiscard]] CoreResult<std::optional<std::string>> cart_load_discount_id(Store &store,
                                                                           const CartScope &scope);
[[nodiscard]] std::optional<std::string> cart_load_discount_id(Store::Lock &l,
                                                               const CartScope &scope);
[[nodiscard]] CoreResult<std::optional<ManualDiscount>>
cart_load_manual_discount(Store &store, const CartScope &scope);
[[nodiscard]] std::optional<ManualDiscount> cart_load_manual_discount(Store::Lock &l,
                                                                      const CartScope &scope);
[[nodiscard]] CoreResult<std::optional<ApprovalView>>
cart_load_discount_approval(Store &store, const CartScope &scope);
[[nodiscard]] std::optional<ApprovalView> cart_load_discount_approval(Store::Lock &l,
                                                                      const CartScope &scope);
// Empties the three discount records (manual, approval, id, in that order); the first failure
// is returned and the writes before it stay.
[[nodiscard]] CoreResult<void> cart_clear_discounts(Store &store, const CartScope &scope);

// "cart:deals" read whole: one unreadable application empties the list, never a part of it.
[[nodiscard]] std::vector<StoredApp> cart_stored_deals(Store &store, const CartScope &scope);
[[nodiscard]] std::vector<StoredApp> cart_stored_deals(Store::Lock &l, const CartScope &scope);
// The applications as a held order's snapshot keeps them: an array of keyed objects.
[[nodiscard]] boost::json::value cart_deals_value(const std::vector<StoredApp> &deals);

} // namespace velto::core

namespace velto::base::json {

template<> struct Record<core::ManualDiscount>
{
    using T = core::ManualDiscount;
    static constexpr std::string_view name = "ManualDiscount";
    static constexpr auto fields
        = std::make_tuple(required("kind", &T::kind), field("amount_minor", &T::amount_minor),
                          field("percent_bps", &T::percent_bps));
};

template<> struct Record<core::StoredApp>
{
    using T = core::StoredApp;
    static constexpr std::string_view name = "StoredApp";
    static constexpr auto fields
        = std::make_tuple(required("id", &T::id), required("deal_id", &T::deal_id),
                          required("name", &T::name), required("times", &T::times),
                          required("discount", &T::discount), required("lines", &T::lines));
};

} // namespace velto::base::json
