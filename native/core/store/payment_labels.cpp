#include "core/store/payment_labels.h"

#include "core/i18n/translate.h"
#include "core/store/stored_json.h"

#include "base/text_utf8.h"
#include "catalog/pricing.h"

#include <boost/json.hpp>

#include <algorithm>

namespace velto::core {

namespace {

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

std::vector<CachedPaymentMethod> cached_payment_methods_from_json(const std::string &text)
{
    namespace json = boost::json;
    std::vector<CachedPaymentMethod> methods;
    json::error_code ec;
    const auto value = stored_json_parse(text, ec);
    if (ec || !value.is_array())
        return methods;
    for (const auto &item : value.get_array()) {
        const auto *name = item.is_object() ? item.get_object().if_contains("name") : nullptr;
        if (!name || !name->is_string())
            continue;
        CachedPaymentMethod method{std::string(name->get_string()), std::nullopt};
        if (const auto *labels = item.get_object().if_contains("label_translations");
            labels && labels->is_object())
            method.label_translations = *labels;
        methods.push_back(std::move(method));
    }
    return methods;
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
    if (auto text = i18n_tr(locale, key); text != key)
        return text;
    std::string words(trimmed);
    std::replace(words.begin(), words.end(), '-', ' ');
    std::replace(words.begin(), words.end(), '_', ' ');
    std::string label(base::trim_white_space(words));
    if (!label.empty() && label[0] >= 'a' && label[0] <= 'z')
        label[0] = static_cast<char>(label[0] - 'a' + 'A');
    return label;
}

} // namespace velto::core
