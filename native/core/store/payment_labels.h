// The label of a payment method in the user's language: the cached catalogue's translation of
// the method, else the built-in text of "payment.<code>", else the code made readable.
#pragma once

#include <boost/json/value.hpp>

#include <optional>
#include <string>
#include <vector>

namespace velto::core {

// One entry of kv "catalog:payment_methods"; only the name and its translations matter here.
struct CachedPaymentMethod
{
    std::string name;
    std::optional<boost::json::value> label_translations; // object: locale -> label
};

// The cached list as stored (items without a string name are left out).
[[nodiscard]] std::vector<CachedPaymentMethod>
cached_payment_methods_from_json(const std::string &text);

[[nodiscard]] std::string payment_method_label(const std::vector<CachedPaymentMethod> &methods,
                                               const std::string &method,
                                               const std::string &locale);

} // namespace velto::core
