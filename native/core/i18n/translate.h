// Translation by key in a locale: the Arabic table for an Arabic locale, else the English table,
// else the key itself; plural forms chosen by count. Pure functions of their arguments (any
// thread); I18nLocale holds the process's one current locale under a reader-writer lock.
#pragma once

#include <cstdint>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velto::core {

// The bytes before the locale's first "_" or "-", or the whole locale.
[[nodiscard]] std::string_view locale_language(std::string_view locale);
// True when the language part is exactly "ar" (case-sensitive).
[[nodiscard]] bool is_arabic_locale(std::string_view locale);
// True when the language part is exactly one of "ar", "fa", "he", "ur".
[[nodiscard]] bool is_rtl_locale(std::string_view locale);

// "zero", "one", "two", "few", "many" or "other", by the count's magnitude.
[[nodiscard]] std::string_view plural_category(std::string_view locale, int64_t count);

// The text of the key in the locale; a copy of the key when neither table has it. Never fails.
[[nodiscard]] std::string i18n_tr(std::string_view locale, std::string_view key);
// The key's row for the count's category in the locale's own table, else i18n_tr of the key.
[[nodiscard]] std::string i18n_tr_plural(std::string_view locale, std::string_view key,
                                         int64_t count);

// A message's variables, in order: name to already formatted value.
using I18nVariables = std::vector<std::pair<std::string, std::string>>;

// For the keys whose text depends on a number, picks the plural form from the count variable;
// any other key, or a count variable that is missing or unreadable, gives i18n_tr. The
// placeholders stay in the text for the caller to fill.
[[nodiscard]] std::string i18n_tr_fmt(std::string_view locale, std::string_view key,
                                      const I18nVariables &variables);

// The core's current locale, shared by every bridge call and core operation. Readers copy the
// locale under the shared lock and look texts up after releasing it.
class I18nLocale
{
public:
    explicit I18nLocale(std::string locale = {});

    void set_locale(std::string locale);
    [[nodiscard]] std::string locale() const;
    [[nodiscard]] std::string tr(std::string_view key) const;
    [[nodiscard]] bool is_rtl() const;

private:
    mutable std::shared_mutex mutex_;
    std::string locale_; // guarded by mutex_
};

} // namespace velto::core
