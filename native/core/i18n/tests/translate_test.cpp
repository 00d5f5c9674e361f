/*
 * Checks the text tables against exact rows and against each other, and the locale functions built
 * on them. The table tests come in two kinds: samples of single keys, and walks over all rows that
 * hold counts, sizes and placeholders to account. The translation tests feed cases through the
 * plural rules and the lookups, where a fallback shows as the bare row, the English text or the
 * key itself. The last test runs a writer thread against a reader to exercise the locale's lock.
 */
#include "core/i18n/tables.h"
#include "core/i18n/translate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <thread>

namespace velto::core {
namespace {

TEST(I18nTables, EnglishLookup)
{
    EXPECT_EQ(english_text("nav.me"), "Me");
    EXPECT_EQ(english_text("staff.reopened_advances_were_not_collected_twice"),
              "Reopened — advances were not collected twice");
    EXPECT_EQ(english_text("reservations.noBookings"), "No active bookings");
    // Keys are compared byte for byte: another case, or a trailing space as on the next line, is
    // another key.
    EXPECT_EQ(english_text("reservations.nobookings"), std::nullopt);
    EXPECT_EQ(english_text("nav.me "), std::nullopt);
    EXPECT_EQ(english_text(""), std::nullopt);
    EXPECT_EQ(english_text("nav."), std::nullopt);
    // At 6 bytes this key passes the length bounds and is refused by the search itself; the key
    // above has 4 bytes and doesn't get that far.
    EXPECT_EQ(english_text("nav.se"), std::nullopt);
    EXPECT_EQ(english_text(std::string(49, 'a')), std::nullopt);
    EXPECT_EQ(english_text("combo.pick_n"), "Choose {count} items");
    EXPECT_EQ(english_text("combo.pick_n_one"), "Choose {count} item");
    // For this key English has the bare row and the _one row; plural lookups for other counts find
    // no suffixed row and use the bare text.
    for (const char *suffix : {"_two", "_few", "_many", "_zero", "_other"}) {
        EXPECT_EQ(english_text(std::string("combo.pick_n") + suffix), std::nullopt) << suffix;
    }
    EXPECT_EQ(english_text("approval.approved_by"), "Approved by {name}");
    EXPECT_EQ(english_text("brand.headline"), "Welcome\nback.");
    // 7 letters, a newline of one byte and 5 bytes for the second line make 13, so the break is a
    // real newline and not a backslash and an n.
    EXPECT_EQ(english_text("brand.headline")->size(), 13U);
    EXPECT_EQ(english_text("payment.mixed"), "Split");
    EXPECT_EQ(english_text("payment.cash"), std::nullopt);
    EXPECT_EQ(english_text("err.blocked_upstream"),
              "Something on this network is blocking the Velto server. Try another connection, "
              "or ask whoever runs the shop's internet.");
    // Days run from 1 to 7 with Sunday last, so both 0 and 8 have no row.
    EXPECT_EQ(english_text("staff.day_7"), "Sun");
    EXPECT_EQ(english_text("staff.day_0"), std::nullopt);
    EXPECT_EQ(english_text("staff.day_8"), std::nullopt);
    EXPECT_EQ(english_text("staff.month_12"), "Dec");
    EXPECT_EQ(english_text("staff.decided_rejected"), "declined");
    EXPECT_EQ(english_text("staff.period_generated"), "approved");
    EXPECT_EQ(english_text("staff.min_away"), " · {minutes_away} min away");
    EXPECT_EQ(english_text("staff.months_two"), std::nullopt);
    EXPECT_EQ(english_text("staff.ERR_TOKEN_EXPIRED"), std::nullopt);
}

TEST(I18nTables, ArabicLookup)
{
    EXPECT_EQ(arabic_text("combo.pick_n_two"), "اختر صنفين");
    // Arabic has no _zero or _other row for this key, so counts such as 0 and 100 get the bare
    // text.
    EXPECT_EQ(arabic_text("combo.pick_n_zero"), std::nullopt);
    EXPECT_EQ(arabic_text("combo.pick_n_other"), std::nullopt);
    EXPECT_EQ(arabic_text("reservations.noBookings"), "لا توجد حجوزات نشطة");
    EXPECT_EQ(arabic_text("reservations.nobookings"), std::nullopt);
    EXPECT_EQ(arabic_text("err.generic "), std::nullopt);
    EXPECT_EQ(arabic_text("brand.headline"), "مرحبًا\nبعودتك.");
    EXPECT_EQ(arabic_text("common.quoted"), "«{text}»");
    EXPECT_EQ(arabic_text("reconfigure.block.pending.sale.one"), "مبيعات لم تُرفع بعد: {n}");
    EXPECT_EQ(arabic_text("staff.half_day_suffix"), " · نص يوم");
    EXPECT_EQ(arabic_text("staff.day_1"), "الإثنين");
    EXPECT_EQ(arabic_text("staff.decided_declined"), arabic_text("staff.decided_rejected"));
}

TEST(I18nTables, TableShape)
{
    size_t english_count = 0;
    const TextRow *english = english_rows(english_count);
    // The counts are exact, so adding or removing a row means changing them here. Each English key
    // has an Arabic row too, as a later test checks, so Arabic holds 2267 + 39 = 2306 rows.
    EXPECT_EQ(english_count, 2267U);
    size_t arabic_only = 0;
    size_t arabic_count = 0;
    const TextRow *arabic = arabic_rows(arabic_count);
    for (size_t i = 0; i < arabic_count; ++i) {
        if (!english_text(arabic[i].key)) {
            ++arabic_only;
        }
    }
    EXPECT_EQ(arabic_only, 39U);
    for (size_t i = 0; i < english_count; ++i) {
        SCOPED_TRACE(english[i].key);
        // The same bounds as in the lookup, which turns other lengths away unsearched: a row
        // outside them could never be found.
        EXPECT_GE(english[i].key.size(), 6U);
        EXPECT_LE(english[i].key.size(), 48U);
        EXPECT_FALSE(english[i].text.empty());
        EXPECT_LE(english[i].text.size(), 168U);
    }
    for (size_t i = 0; i < arabic_count; ++i) {
        SCOPED_TRACE(arabic[i].key);
        EXPECT_FALSE(arabic[i].text.empty());
        EXPECT_LE(arabic[i].text.size(), 236U);
    }
}

// Returns the names with their braces, sorted and without repeats, so two languages can order or
// repeat them differently and still compare equal: {b} {a} {b} gives {a}, {b}. The views point
// into the text, which must outlive them.
std::vector<std::string_view> placeholders_of(std::string_view text)
{
    std::vector<std::string_view> names;
    for (size_t open = text.find('{'); open != std::string_view::npos;
         open = text.find('{', open + 1)) {
        const size_t close = text.find('}', open);
        if (close == std::string_view::npos) {
            break;
        }
        names.push_back(text.substr(open, close - open + 1));
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Every English key has an Arabic text, and the two carry the same placeholders except where a
// count word stands for the number or the holiday name switches language.
TEST(I18nTables, BothLanguagesAndPlaceholders)
{
    size_t english_count = 0;
    const TextRow *english = english_rows(english_count);
    for (size_t i = 0; i < english_count; ++i) {
        const std::string_view key = english[i].key;
        SCOPED_TRACE(key);
        const auto arabic = arabic_text(key);
        ASSERT_TRUE(arabic);
        EXPECT_FALSE(arabic->empty());
        // These forms may say one in words and leave the number's placeholder out, so their
        // placeholders aren't compared.
        const bool number_written_out
            = key == "combo.pick_n_one" || key == "combo.pick_up_to_one"
              || (key.starts_with("reconfigure.block.") && key.ends_with(".one"));
        if (number_written_out) {
            continue;
        }
        if (key == "staff.n_holiday_undecided") {
            EXPECT_EQ(placeholders_of(english[i].text),
                      (std::vector<std::string_view>{"{date}", "{name_en}"}));
            EXPECT_EQ(placeholders_of(*arabic),
                      (std::vector<std::string_view>{"{date}", "{name_ar}"}));
            continue;
        }
        EXPECT_EQ(placeholders_of(english[i].text), placeholders_of(*arabic));
    }
    // The Arabic-only rows are the count forms of plural keys, with the bare key's placeholders
    // or none where the number is written out.
    size_t arabic_count = 0;
    const TextRow *arabic = arabic_rows(arabic_count);
    for (size_t i = 0; i < arabic_count; ++i) {
        if (english_text(arabic[i].key)) {
            continue;
        }
        const std::string_view key = arabic[i].key;
        SCOPED_TRACE(key);
        // The last underscore is the one that counts: combo.pick_n_two splits into combo.pick_n
        // and _two, though the key has another before it.
        const size_t cut = key.rfind('_');
        ASSERT_NE(cut, std::string_view::npos);
        const std::string_view suffix = key.substr(cut);
        EXPECT_TRUE(suffix == "_two" || suffix == "_few" || suffix == "_many");
        const auto bare = english_text(key.substr(0, cut));
        ASSERT_TRUE(bare);
        // Checked one way only: an Arabic form may drop {count}, as the text for two does, but may
        // not use a name the bare English text lacks.
        for (auto name : placeholders_of(arabic[i].text)) {
            const auto bare_names = placeholders_of(*bare);
            EXPECT_NE(std::find(bare_names.begin(), bare_names.end(), name), bare_names.end())
                << name;
        }
    }
}

TEST(I18nTranslate, LocaleParts)
{
    EXPECT_TRUE(is_arabic_locale("ar"));
    EXPECT_TRUE(is_arabic_locale("ar-EG"));
    EXPECT_TRUE(is_arabic_locale("ar_EG"));
    // The language part is compared as written, so capitals don't match, and whole, so ara isn't
    // taken for ar.
    EXPECT_FALSE(is_arabic_locale("AR"));
    EXPECT_FALSE(is_arabic_locale("Ar"));
    EXPECT_FALSE(is_arabic_locale("ara"));
    EXPECT_FALSE(is_arabic_locale(""));
    EXPECT_TRUE(is_rtl_locale("fa"));
    EXPECT_TRUE(is_rtl_locale("he-IL"));
    EXPECT_TRUE(is_rtl_locale("ur"));
    EXPECT_FALSE(is_rtl_locale("AR"));
    EXPECT_FALSE(is_rtl_locale(""));
    EXPECT_FALSE(is_rtl_locale("urd"));
}

TEST(I18nTranslate, PluralCategories)
{
    struct Row
    {
        const char *locale;
        int64_t count;
        const char *expected;
    };
    // The Arabic rows sit at the edges of the rule. 102 is other although 2 is two, because one
    // and two need the whole number; 103 and 111 go by their last two digits, 3 and 11. A negative
    // count uses its magnitude, and AR follows the two-way rule of English. The largest count ends
    // in 07 and so is few.
    const Row rows[] = {
        {"ar", 0, "zero"},
        {"ar", 1, "one"},
        {"ar", 2, "two"},
        {"ar", 3, "few"},
        {"ar", 10, "few"},
        {"ar", 11, "many"},
        {"ar", 99, "many"},
        {"ar", 100, "other"},
        {"ar", 101, "other"},
        {"ar", 102, "other"},
        {"ar", 103, "few"},
        {"ar", -2, "two"},
        {"ar-EG", 111, "many"},
        {"en", 1, "one"},
        {"en", -1, "one"},
        {"en", 0, "other"},
        {"en", 2, "other"},
        {"AR", 2, "other"},
        // The magnitude of the most negative count is 2^63, whose remainder by 100 is 8.
        {"ar", std::numeric_limits<int64_t>::min(), "few"},
        {"ar", std::numeric_limits<int64_t>::max(), "few"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.locale << " " << row.count);
        EXPECT_EQ(plural_category(row.locale, row.count), row.expected);
    }
}

TEST(I18nTranslate, Lookups)
{
    EXPECT_EQ(i18n_tr("ar", "no.such_key"), "no.such_key");
    EXPECT_EQ(i18n_tr("en", ""), "");
    EXPECT_EQ(i18n_tr("ar-EG", "err.generic"), "حدث خطأ ما.");
    // AR isn't an Arabic locale here, and fa has no table of its own, though it counts as right to
    // left; both get English.
    EXPECT_EQ(i18n_tr("AR", "err.generic"), "Something went wrong.");
    EXPECT_EQ(i18n_tr("fa", "err.generic"), "Something went wrong.");
    EXPECT_EQ(i18n_tr("", "err.generic"), "Something went wrong.");
    // The plural lookup does not cross to the other table for the suffixed row.
    EXPECT_EQ(i18n_tr_plural("en", "combo.pick_n", 2), "Choose {count} items");
    EXPECT_EQ(i18n_tr_plural("ar", "combo.pick_n", 2), "اختر صنفين");
    // Neither the suffixed key nor the bare one exists; the answer is the bare key, without _one.
    EXPECT_EQ(i18n_tr_plural("en", "no.such", 1), "no.such");
}

TEST(I18nTranslate, FormattedPlurals)
{
    struct Row
    {
        const char *locale;
        const char *key;
        I18nVariables variables;
        const char *expected;
    };
    const std::string twenty_nines(20, '9');
    // The variable only picks the row: {count} stays in the expected texts. Spaces around the
    // number and a plus sign are accepted; 2.0, two and 1,0 are no integers and give the bare row,
    // as does a variable with another name. 9223372036854775808 is one past the range of int64_t,
    // while its negative fits and ends in 08, which is few. staff.months has no counted variable,
    // so even 1 leaves its bare text.
    const Row rows[] = {
        {"ar", "combo.pick_n", {{"count", "2"}}, "اختر صنفين"},
        {"ar", "combo.pick_n", {{"count", "11"}}, "اختر {count} صنفًا"},
        {"ar", "combo.pick_n", {{"count", "0"}}, "اختر {count} صنف"},
        {"ar", "combo.pick_n", {{"count", "100"}}, "اختر {count} صنف"},
        {"ar", "combo.pick_n", {{"count", "103"}}, "اختر {count} أصناف"},
        {"en", "combo.pick_n", {{"count", "1"}}, "Choose {count} item"},
        {"en", "combo.pick_n", {{"count", "-1"}}, "Choose {count} item"},
        {"en", "combo.pick_n", {{"count", " 3 "}}, "Choose {count} items"},
        {"en", "combo.pick_n", {{"count", "+1"}}, "Choose {count} item"},
        {"en", "combo.pick_n", {{"count", "2.0"}}, "Choose {count} items"},
        {"en", "combo.pick_n", {{"count", "two"}}, "Choose {count} items"},
        {"en", "combo.pick_n", {{"count", "+"}}, "Choose {count} items"},
        {"en", "combo.pick_n", {{"count", ""}}, "Choose {count} items"},
        {"en", "combo.pick_n", {{"count", "1,0"}}, "Choose {count} items"},
        {"ar", "combo.pick_n", {{"count", twenty_nines}}, "اختر {count} صنف"},
        {"ar", "combo.pick_n", {{"count", "-9223372036854775808"}}, "اختر {count} أصناف"},
        {"ar", "combo.pick_n", {{"count", "9223372036854775808"}}, "اختر {count} صنف"},
        {"ar", "combo.pick_n", {{"amount", "2"}}, "اختر {count} صنف"},
        {"ar", "staff.pay_reason_late", {{"minutes", "2"}}, "تأخير دقيقتين"},
        {"ar", "staff.pay_reason_late", {{"minutes", "4"}}, "تأخير {minutes} دقايق"},
        {"ar", "staff.pay_reason_late", {{"minutes", "30"}}, "تأخير {minutes} دقيقة"},
        {"en", "staff.pay_reason_late", {{"minutes", "2"}}, "Late by {minutes} minutes"},
        {"en", "staff.months", {{"installments", "1"}}, "{installments} months"},
        {"ar",
         "staff.err_checkin_too_early",
         {{"minutes", "2"}},
         "لسه بدري: الحضور لوردية {shift} بيفتح {opens_at}، قبلها بدقيقتين."},
        {"ar",
         "staff.err_checkin_too_early",
         {{"minutes", "1"}},
         "لسه بدري: الحضور لوردية {shift} بيفتح {opens_at}، قبلها بدقيقة."},
        {"ar",
         "staff.err_checkin_too_early",
         {{"shift", "x"}, {"minutes", "15"}},
         "لسه بدري: الحضور لوردية {shift} بيفتح {opens_at}، قبلها بـ{minutes} دقيقة."},
        {"en",
         "staff.n_open_shifts_week",
         {{"count", "2"}},
         "{count} open shifts in the week of {week_start} — claim one in Shifts"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.locale << " " << row.key);
        EXPECT_EQ(i18n_tr_fmt(row.locale, row.key, row.variables), row.expected);
    }
}

TEST(I18nTranslate, CurrentLocale)
{
    I18nLocale current("en");
    EXPECT_EQ(current.tr("err.generic"), "Something went wrong.");
    EXPECT_FALSE(current.is_rtl());
    current.set_locale("ar-EG");
    EXPECT_EQ(current.tr("err.generic"), "حدث خطأ ما.");
    EXPECT_TRUE(current.is_rtl());
    current.set_locale("AR");
    EXPECT_EQ(current.tr("err.generic"), "Something went wrong.");
    EXPECT_FALSE(current.is_rtl());
    // Direction and language are separate: fa reads as right to left while the texts stay English.
    current.set_locale("fa");
    EXPECT_TRUE(current.is_rtl());
    EXPECT_EQ(current.tr("err.generic"), "Something went wrong.");

    // Readers and a writer at once: every answer is one of the two languages' texts.
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) {
            current.set_locale(i % 2 == 0 ? "ar" : "en");
        }
    });
    for (int i = 0; i < 2000; ++i) {
        const std::string text = current.tr("err.generic");
        ASSERT_TRUE(text == "حدث خطأ ما." || text == "Something went wrong.");
    }
    // The writer holds current by reference, so it has to end before current goes out of scope.
    writer.join();
}

} // namespace
} // namespace velto::core
