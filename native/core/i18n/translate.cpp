/*
 * Picks the text for a locale and key out of the constant tables, with the row's form chosen by a
 * count where there is one. A counted lookup tries the suffixed key, then the bare key in the
 * locale's language, then English, and at last returns the key itself. Placeholders such as
 * {count} are left unfilled in the result. I18nLocale keeps the current locale under a mutex and
 * passes copies of it to the same functions.
 */
#include "core/i18n/translate.h"

#include "base/checked.h"

#include "base/text_utf8.h"
#include "core/i18n/tables.h"

#include <limits>
#include <mutex>
#include <optional>

namespace velto::core {
namespace {

struct CountedKey
{
    std::string_view key;
    std::string_view count_variable;
};

// The variable named here picks the plural form; a key missing from this list gets its bare text
// whatever variables come with it.
constexpr CountedKey kCountedKeys[] = {
    {"staff.n_open_shifts_week", "count"},
    {"staff.wrong_code_tries_left", "attempts"},
    {"staff.pay_reason_late", "minutes"},
    {"staff.err_checkin_too_early", "minutes"},
    {"combo.pick_n", "count"},
    {"combo.pick_up_to", "count"},
    {"deal.applies_times", "count"},
};

uint64_t count_magnitude(int64_t count)
{
    // Negated as unsigned, because negating the lowest int64_t would overflow: 0 - 2^63 wraps to
    // 2^63.
    return count < 0 ? uint64_t{0} - static_cast<uint64_t>(count) : static_cast<uint64_t>(count);
}

} // namespace

std::string_view locale_language(std::string_view locale)
{
    const size_t cut = locale.find_first_of("_-");
    return cut == std::string_view::npos ? locale : locale.substr(0, cut);
}

bool is_arabic_locale(std::string_view locale)
{
    return locale_language(locale) == "ar";
}

bool is_rtl_locale(std::string_view locale)
{
    const std::string_view language = locale_language(locale);
    return language == "ar" || language == "fa" || language == "he" || language == "ur";
}

std::string_view plural_category(std::string_view locale, int64_t count)
{
    const uint64_t n = count_magnitude(count);
    if (!is_arabic_locale(locale)) {
        return n == 1 ? "one" : "other";
    }
    if (n == 0) {
        return "zero";
    }
    if (n == 1) {
        return "one";
    }
    if (n == 2) {
        return "two";
    }
    // One and two match the whole number, few and many its last two digits: 103 leaves 3 and is
    // few, 102 leaves 2 and is other.
    const uint64_t rest = n % 100;
    if (rest >= 3 && rest <= 10) {
        return "few";
    }
    if (rest >= 11) {
        return "many";
    }
    return "other";
}

std::string i18n_tr(std::string_view locale, std::string_view key)
{
    if (is_arabic_locale(locale)) {
        if (auto text = arabic_text(key)) {
            return std::string(*text);
        }
    }
    if (auto text = english_text(key)) {
        return std::string(*text);
    }
    return std::string(key);
}

std::string i18n_tr_plural(std::string_view locale, std::string_view key, int64_t count)
{
    std::string plural_key(key);
    plural_key.push_back('_');
    plural_key += plural_category(locale, count);
    // Only the locale's own table is tried for the suffixed key, so an Arabic count with no row of
    // its own gets the bare Arabic text and not an English form.
    const auto text = is_arabic_locale(locale) ? arabic_text(plural_key) : english_text(plural_key);
    if (text) {
        return std::string(*text);
    }
    return i18n_tr(locale, key);
}

std::string i18n_tr_fmt(std::string_view locale, std::string_view key,
                        const I18nVariables &variables)
{
    const CountedKey *counted = nullptr;
    for (const auto &row : kCountedKeys) {
        if (row.key == key) {
            counted = &row;
            break;
        }
    }
    if (counted == nullptr) {
        return i18n_tr(locale, key);
    }
    for (const auto &[name, value] : variables) {
        if (name != counted->count_variable) {
            continue;
        }
        if (const auto count = base::parse_int64(base::trim_white_space(value))) {
            return i18n_tr_plural(locale, key, *count);
        }
        break;
    }
    return i18n_tr(locale, key);
}

I18nLocale::I18nLocale(std::string locale)
    : locale_(std::move(locale))
{}

void I18nLocale::set_locale(std::string locale)
{
    std::unique_lock lock(mutex_);
    // The old string leaves in the parameter and is freed after the lock is released.
    locale_.swap(locale);
}

std::string I18nLocale::locale() const
{
    std::shared_lock lock(mutex_);
    return locale_;
}

std::string I18nLocale::tr(std::string_view key) const
{
    return i18n_tr(locale(), key);
}

bool I18nLocale::is_rtl() const
{
    return is_rtl_locale(locale());
}

} // namespace velto::core
