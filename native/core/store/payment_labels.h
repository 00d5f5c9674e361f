// The label of a payment method in the user's language: the cached catalogue's translation of
// the method, else the built-in text of "payment.<code>", else the code made readable.
#pragma once

#include "core/error.h"

#include "base/json_record.h"
#include "base/uuid.h"

#include <boost/json/value.hpp>

#include <optional>
#include <string>
#include <vector>

namespace velto::core {

class Store;

// One entry of kv "catalog:payment_methods", as an object or an array of two to seven values in
// this order.
struct CachedPaymentMethod
{
    base::Uuid id;
    std::string name;
    bool is_cash = false;
    bool is_active = true;
    std::string icon;
    std::string color;
    std::optional<boost::json::value> label_translations; // any value; null gives none
    friend bool operator==(const CachedPaymentMethod &, const CachedPaymentMethod &) = default;
};

// The stored list in its order, an entry that does not read left out; Internal "decode: …" when
// the text is not one JSON array.
[[nodiscard]] CoreResult<std::vector<CachedPaymentMethod>>
cached_payment_methods_from_json(const std::string &text);
// The list under kv "catalog:payment_methods", read afresh: empty when nothing is stored, the
// store's error when it cannot be read.
[[nodiscard]] CoreResult<std::vector<CachedPaymentMethod>>
menu_cached_payment_methods(Store &store);

[[nodiscard]] std::string payment_method_label(const std::vector<CachedPaymentMethod> &methods,
                                               const std::string &method,
                                               const std::string &locale);

} // namespace velto::core

namespace velto::base::json {

template<> struct Record<core::CachedPaymentMethod>
{
    using T = core::CachedPaymentMethod;
    static constexpr std::string_view name = "CachedPaymentMethod";
    static constexpr auto fields = std::make_tuple(
        required("id", &T::id), required("name", &T::name), field("is_cash", &T::is_cash),
        field("is_active", &T::is_active), field("icon", &T::icon), field("color", &T::color),
        field("label_translations", &T::label_translations));
};

} // namespace velto::base::json
