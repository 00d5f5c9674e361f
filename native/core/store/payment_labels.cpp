/*
 * Turns a payment method's name into display text, trying the cached catalog list first, then the
 * built-in translations, then the name itself tidied up. The list is read from JSON in the store's
 * key-value table and handed to the label lookup by the caller, so one read can serve many labels.
 */
#include "core/store/payment_labels.h"

#include "core/i18n/translate.h"
#include "core/store/store.h"

#include "base/json_reader.h"

#include "base/text_utf8.h"
#include "catalog/pricing.h"

#include <boost/json.hpp>

#include <algorithm>

namespace velto::core {

namespace {

// Only A to Z change; bytes of multi-byte UTF-8 characters pass through, so É and é stay
// different.
char label_ascii_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool label_same_ignoring_ascii_case(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return label_ascii_lower(x) == label_ascii_lower(y);
           });
}

} // namespace

CoreResult<std::vector<CachedPaymentMethod>>
cached_payment_methods_from_json(const std::string &text)
{
    auto elements = base::json::parse_array_keeping_text(text);
    if (!elements)
        return tl::unexpected(CoreError::internal("decode: " + elements.error().message()));
    std::vector<CachedPaymentMethod> methods;
    methods.reserve(elements->size());
    // An element that does not read as a method is skipped, so one bad entry does not lose the
    // rest.
    for (const auto &element : *elements)
        if (auto method = base::json::read_text<CachedPaymentMethod>(element.text))
            methods.push_back(std::move(*method));
    return methods;
}

CoreResult<std::vector<CachedPaymentMethod>> menu_cached_payment_methods(Store &store)
{
    auto text = store.kv_get("catalog:payment_methods");
    if (!text)
        return tl::unexpected(text.error());
    // Nothing cached yet is an empty list, not an error.
    if (!*text)
        return std::vector<CachedPaymentMethod>{};
    return cached_payment_methods_from_json(**text);
}

std::string payment_method_label(const std::vector<CachedPaymentMethod> &methods,
                                 const std::string &method, const std::string &locale)
{
    const std::string_view trimmed = base::trim_white_space(method);
    for (const auto &cached : methods) {
        if (!label_same_ignoring_ascii_case(cached.name, trimmed))
            continue;
        return catalog::catalog_pick_translation(cached.label_translations
                                                     ? *cached.label_translations
                                                     : boost::json::value(boost::json::object()),
                                                 cached.name, locale);
    }
    std::string key = "payment.";
    for (char c : trimmed)
        key += label_ascii_lower(c);
    // An answer equal to the key is taken as no translation.
    if (auto text = i18n_tr(locale, key); text != key)
        return text;
    std::string words(trimmed);
    std::replace(words.begin(), words.end(), '-', ' ');
    std::replace(words.begin(), words.end(), '_', ' ');
    // For "_bank-transfer_EU" the separators become spaces and the leading one is trimmed, giving
    // "Bank transfer EU". A name of separators alone ends up empty, hence the check before
    // label[0].
    std::string label(base::trim_white_space(words));
    if (!label.empty() && label[0] >= 'a' && label[0] <= 'z')
        label[0] = static_cast<char>(label[0] - 'a' + 'A');
    return label;
}

} // namespace velto::core
