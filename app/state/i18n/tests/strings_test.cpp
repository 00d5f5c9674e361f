/*
 * Pins the string tables from plural rules and lookup through placeholder filling, number printing
 * and JSON flattening to tables made on demand and language tags. The lookup tests share a fixture
 * with uneven tables, so that English has to stand in for some Arabic keys; each test gets a new
 * fixture and with it an empty log. The tests of on-demand tables count how often each maker runs,
 * since the returned texts alone would not show a table made too early or twice.
 */
#include "state/i18n/strings.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <vector>

using namespace velto::state;

namespace {

TEST(PluralRulesTest, ArabicAndEnglishCategories)
{
    // Arabic goes by the last two digits above 99: 103 ends in 03 and is "few", 111 ends in 11 and
    // is "many", while 100, 101 and 102 are "other" although 0, 1 and 2 have categories of their
    // own. A fraction is "other", and -3 counts as 3.
    const std::pair<double, const char *> arabic[] = {
        {0, "zero"},  {1, "one"},    {2, "two"},     {3, "few"},     {10, "few"},
        {11, "many"}, {99, "many"},  {100, "other"}, {101, "other"}, {102, "other"},
        {103, "few"}, {111, "many"}, {1.5, "other"}, {-3, "few"},
    };
    for (const auto &[n, category] : arabic)
        EXPECT_EQ(pluralCategory("ar", n), category) << n;
    // English ignores the sign as well, so -1 is "one"; the region in "en-GB" plays no part.
    const std::pair<double, const char *> english[] = {
        {1, "one"}, {-1, "one"}, {1.0, "one"}, {0, "other"}, {2, "other"}, {0.5, "other"},
    };
    for (const auto &[n, category] : english)
        EXPECT_EQ(pluralCategory("en-GB", n), category) << n;
    // Other languages: the sign matters.
    EXPECT_EQ(pluralCategory("fr", 1), "one");
    EXPECT_EQ(pluralCategory("fr", -1), "other");
}

class StringsTest : public ::testing::Test
{
protected:
    // "only.english" exists both plain and as a plural entry, so a lookup with a count and one
    // without read different texts. Arabic has "items" only as "few" and "other".
    Strings strings{StringTables{
        {"en",
         {{"items_one", "{{count}} item"},
          {"items_other", "{{count}} items"},
          {"items_zero", "No items"},
          {"only.english", "Only English"},
          {"only.english_other", "English {{count}}"},
          {"greet", "Hello {{ name }}"}}},
        {"ar",
         {{"items_few", QStringLiteral(u"{{count}} عناصر")},
          {"items_other", QStringLiteral(u"{{count}} عنصر")}}},
    }};
};

TEST_F(StringsTest, PluralEntriesPreferZero)
{
    TranslateOptions three;
    three.count = 3;
    // Arabic puts 3 in "few", so "items_few" wins over "items_other". The args are empty: the
    // count alone fills {{count}}.
    EXPECT_EQ(strings.translate("ar", "items", three), QStringLiteral(u"3 عناصر"));
    TranslateOptions zero;
    zero.count = 0;
    // English puts 0 in "other", which would give "0 items"; the "_zero" entry is tried before the
    // category's own.
    EXPECT_EQ(strings.translate("en", "items", zero), "No items");
    TranslateOptions one;
    one.count = 1;
    EXPECT_EQ(strings.translate("en", "items", one), "1 item");
    EXPECT_TRUE(strings.log().missing().empty());
}

TEST_F(StringsTest, EnglishFallbackIsLoggedOnlyForOtherLanguages)
{
    TranslateOptions count;
    // Arabic would class 3 as "few", a form the English table lacks.
    count.count = 3;
    // Found in English: the plural entry follows English rules.
    EXPECT_EQ(strings.translate("ar-EG", "only.english", count), "English 3");
    // The key is logged as it was asked for, without the "_other" suffix of the entry that was
    // found.
    EXPECT_EQ(strings.log().english(), std::set<QString>{"only.english"});
    // The log gathers over the life of a Strings object, so the check for English needs a new one
    // built from the same tables.
    Strings fresh{StringTables{{"en", *strings.table("en")}, {"ar", *strings.table("ar")}}};
    (void)fresh.translate("en", "only.english");
    EXPECT_TRUE(fresh.log().english().empty());
    EXPECT_TRUE(fresh.exists("ar", "only.english"));
    // Without a count only the plain key is looked up, and "items" has nothing but plural entries.
    EXPECT_FALSE(fresh.exists("ar", "items"));
}

TEST_F(StringsTest, MissingKeysUseDefaults)
{
    // With no default at all, the key itself is shown.
    EXPECT_EQ(strings.translate("en", "nope"), "nope");
    TranslateOptions withDefault;
    withDefault.defaultValue = QStringLiteral("Fallback");
    EXPECT_EQ(strings.translate("en", "nope2", withDefault), "Fallback");
    TranslateOptions plural;
    plural.count = 0;
    plural.defaultValues = {{"zero", "none"}, {"other", "{{count}} things"}};
    // The default texts follow the asked language's plural rules: Arabic puts 0 in "zero".
    EXPECT_EQ(strings.translate("ar", "nope3", plural), "none");
    // Arabic puts 4 in "few", whose text is set to empty below. The "other" text is still there
    // but is not tried before the plain default.
    plural.count = 4;
    plural.defaultValues["few"] = "";
    // An empty category text is skipped, so the plain default comes next.
    plural.defaultValue = QStringLiteral("some");
    EXPECT_EQ(strings.translate("ar", "nope3", plural), "some");
    // The log keeps sets, so "nope3" shows once although it was asked for twice, and the keys come
    // out sorted.
    EXPECT_EQ(strings.log().toString(),
              "missing: nope, nope2, nope3; English in another language: ");
}

TEST_F(StringsTest, TextOrShowsTheFallbackAsSentWithoutLoggingAMiss)
{
    // A Translator shares ownership of its strings, so it cannot be given the fixture's plain
    // member.
    const auto shared = std::make_shared<Strings>(
        StringTables{{"en", *strings.table("en")}, {"ar", *strings.table("ar")}});
    const Translator english{shared, "en"};
    const Translator arabic{shared, "ar"};
    EXPECT_EQ(textOr(english, "only.english", "raw"), "Only English");
    // Arabic reads the English text before the fallback.
    EXPECT_EQ(textOr(arabic, "only.english", "raw"), "Only English");
    // A code the strings do not name shows as sent, placeholders and all.
    EXPECT_EQ(textOr(english, "status.on_hold", "on_hold {{x}}"), "on_hold {{x}}");
    EXPECT_TRUE(shared->log().missing().empty());
}

TEST(InterpolateTest, PlaceholderForms)
{
    boost::json::object args;
    args["name"] = "Mona";
    args["user"] = boost::json::object{{"name", "Adel"}};
    // The flat "a.b" stands beside a nested a → b with another value, so the result shows which
    // wins: an argument with the full name comes before the dotted path.
    args["a.b"] = "flat";
    args["a"] = boost::json::object{{"b", "nested"}};
    // A null argument is present and prints as nothing, unlike an absent one such as "ghost",
    // whose placeholder stays in the text.
    args["missing"] = nullptr;
    EXPECT_EQ(interpolate("Hi {{ name }}!", args, std::nullopt), "Hi Mona!");
    // No "count" is in the args here, so the 2 comes from the count parameter; the format after
    // the comma is ignored.
    EXPECT_EQ(interpolate("{{count, number}} left", args, 2.0), "2 left");
    EXPECT_EQ(interpolate("{{user.name}}", args, std::nullopt), "Adel");
    EXPECT_EQ(interpolate("{{a.b}}", args, std::nullopt), "flat");
    EXPECT_EQ(interpolate("{{ghost}} stays", args, std::nullopt), "{{ghost}} stays");
    EXPECT_EQ(interpolate("empty {{}} braces", args, std::nullopt), "empty {{}} braces");
    EXPECT_EQ(interpolate("[{{missing}}]", args, std::nullopt), "[]");
    // The dash before the name is accepted and dropped.
    EXPECT_EQ(interpolate("{{- name}}", args, std::nullopt), "Mona");
    EXPECT_EQ(interpolate("no braces", args, std::nullopt), "no braces");
    // A count the caller formatted survives the plural count, which picks only the form.
    boost::json::object grouped{{"count", "1,932"}};
    EXPECT_EQ(interpolate("Exported {{count}} rows", grouped, 1932.0), "Exported 1,932 rows");
}

TEST(JsStringTest, NumbersPrintLikeAWebRuntime)
{
    EXPECT_EQ(jsNumberString(3.0), "3");
    // Negative zero prints without its sign.
    EXPECT_EQ(jsNumberString(-0.0), "0");
    EXPECT_EQ(jsNumberString(2.5), "2.5");
    EXPECT_EQ(jsNumberString(1e20), "100000000000000000000");
    // Plain notation from 1e-6 up to below 1e21, exponent form outside, as a web runtime does.
    EXPECT_EQ(jsNumberString(0.000001), "0.000001");
    EXPECT_EQ(jsNumberString(-0.0000015), "-0.0000015");
    EXPECT_EQ(jsNumberString(1e-7), "1e-7");
    EXPECT_EQ(jsNumberString(1.5e-7), "1.5e-7");
    EXPECT_EQ(jsNumberString(1e21), "1e+21");
    EXPECT_EQ(jsNumberString(-1.25e22), "-1.25e+22");
    EXPECT_EQ(jsNumberString(123456.789), "123456.789");
    EXPECT_EQ(jsNumberString(0.1), "0.1");
    EXPECT_EQ(jsNumberString(std::nan("")), "NaN");
    EXPECT_EQ(jsNumberString(-INFINITY), "-Infinity");
    // Null becomes an empty string, not the word "null".
    EXPECT_EQ(jsString(boost::json::value(nullptr)), "");
    EXPECT_EQ(jsString(boost::json::value(true)), "true");
}

TEST(FlattenStringsTest, NestedFile)
{
    // "gone" is null and must leave no entry. "d" follows the nested "b", so it shows that the key
    // prefix returns to "a" once "b" is done. The accented names check that keys as well as values
    // are decoded as UTF-8.
    const auto json = boost::json::parse(
        R"({"nav": {"orders": "Orders", "steps": ["x", "y"], "n": 5, "gone": null, "ok": true},)"
        R"( "a": {"b": {"c": "deep"}, "d": "after"}, "café": {"ünï": "ç"}, "top": "t"})");
    const auto table = flattenStrings(json);
    // Array items take their index as the last key part, and numbers and booleans become text.
    EXPECT_EQ(table, (StringTable{{"nav.orders", "Orders"},
                                  {"nav.steps.0", "x"},
                                  {"nav.steps.1", "y"},
                                  {"nav.n", "5"},
                                  {"nav.ok", "true"},
                                  {"a.b.c", "deep"},
                                  {"a.d", "after"},
                                  {QStringLiteral(u"café.ünï"), QStringLiteral(u"ç")},
                                  {"top", "t"}}));
}

// Tables made on first ask: a language is made once, only when something reads it (Arabic reads
// English only for a key Arabic lacks), and a thread asking while another makes it waits for it.
TEST(LazyStringsTest, EachLanguageIsMadeOnceWhenFirstRead)
{
    // The makers run on whichever thread asks first, hence atomic counters.
    std::atomic<int> englishMade = 0;
    std::atomic<int> arabicMade = 0;
    std::promise<void> release;
    // A TableMaker is a std::function and needs a copyable callable; a captured shared_future can
    // be copied, a plain future cannot.
    std::shared_future<void> gate = release.get_future().share();
    const Strings strings{std::map<QString, TableMaker>{
        {"en",
         [&] {
             ++englishMade;
             return StringTable{{"k", "English"}, {"only.en", "Only English"}};
         }},
        {"ar",
         [&, gate] {
             // Keeps the Arabic table unfinished until the test opens the gate, so both asks can
             // meet the same maker run.
             gate.wait();
             ++arabicMade;
             return StringTable{{"k", QStringLiteral(u"عربي")}};
         }},
    }};
    // The languages come in map order, and listing them makes no table.
    EXPECT_EQ(strings.languages(), (std::vector<QString>{"ar", "en"}));
    EXPECT_EQ(englishMade + arabicMade, 0);
    // Two threads ask for Arabic while it is being made: one maker run, one table.
    std::vector<std::future<QString>> asks;
    // The async policy gives each ask its own thread. A deferred ask would run only inside get(),
    // one after the other, and never overlap.
    for (int i = 0; i < 2; ++i)
        asks.push_back(
            std::async(std::launch::async, [&] { return strings.translate("ar", "k"); }));
    // Must come before the get() calls, which would otherwise wait forever on the gated maker.
    release.set_value();
    for (auto &ask : asks)
        EXPECT_EQ(ask.get(), QStringLiteral(u"عربي"));
    EXPECT_EQ(arabicMade, 1);
    // Arabic had the key, so the English table was not needed.
    EXPECT_EQ(englishMade, 0);
    EXPECT_EQ(strings.translate("ar", "only.en"), "Only English");
    EXPECT_EQ(englishMade, 1);
    // English was already made by the fallback above, and "fr" has no table, so neither call runs
    // a maker.
    strings.prepare("en");
    strings.prepare("fr");
    EXPECT_EQ(strings.translate("en", "k"), "English");
    EXPECT_EQ(englishMade + arabicMade, 2);
}

// A language in parts: a text of an earlier part is read without making the later ones, a key the
// earlier parts lack (with its plural forms) makes the next, prepare() may stop after the first
// part, and the whole table holds every part's texts.
TEST(LazyStringsTest, ALaterPartIsMadeOnlyForAKeyTheEarlierOnesLack)
{
    std::atomic<int> coreMade = 0;
    std::atomic<int> areasMade = 0;
    const Strings strings{std::map<QString, std::vector<TableMaker>>{
        {"en",
         {[&] {
              ++coreMade;
              return StringTable{{"auth.title", "Sign in"}};
          },
          [&] {
              ++areasMade;
              return StringTable{{"tills.count_one", "{{count}} till"},
                                 {"tills.count_other", "{{count}} tills"}};
          }}},
    }};
    // The flag limits this to the first part, so only the core maker runs.
    strings.prepare("en", true);
    EXPECT_EQ(coreMade, 1);
    EXPECT_EQ(areasMade, 0);
    EXPECT_EQ(strings.translate("en", "auth.title"), "Sign in");
    // An existence check stops at the first part that has the key, just like a translation.
    EXPECT_TRUE(strings.exists("en", "auth.title"));
    EXPECT_EQ(areasMade, 0);
    TranslateOptions two;
    two.count = 2;
    two.args = {{"count", 2}};
    // The first part has no form of "tills.count", so the second is made; 2 is "other" in English.
    EXPECT_EQ(strings.translate("en", "tills.count", two), "2 tills");
    EXPECT_EQ(areasMade, 1);
    // Asking for the whole table joins the texts of both parts.
    const StringTable *whole = strings.table("en");
    ASSERT_TRUE(whole);
    EXPECT_EQ(*whole, (StringTable{{"auth.title", "Sign in"},
                                   {"tills.count_one", "{{count}} till"},
                                   {"tills.count_other", "{{count}} tills"}}));
    // Both parts exist by now, so the total stays at one run each.
    strings.prepare("en");
    EXPECT_EQ(coreMade + areasMade, 2);
}

// prepare() throws what the maker threw and the next ask tries again; a reader instead gets the
// language without texts, English standing in, and nothing is thrown at it.
TEST(LazyStringsTest, AFailingMakerThrowsOnlyToPrepare)
{
    // A plain int is enough, as every call in this test runs on the test's own thread.
    int arabicTries = 0;
    const Strings strings{std::map<QString, TableMaker>{
        {"en",
         [] {
             return StringTable{{"k", "English"}};
         }},
        {"ar",
         [&arabicTries]() -> StringTable {
             ++arabicTries;
             // The body returns nothing, so without the written return type the lambda would
             // return void and not convert to a TableMaker.
             throw std::runtime_error("broken");
         }},
    }};
    EXPECT_THROW(strings.prepare("ar"), std::runtime_error);
    EXPECT_THROW(strings.prepare("ar"), std::runtime_error);
    // A failure seen by prepare() is not remembered: two calls, two tries.
    EXPECT_EQ(arabicTries, 2);
    EXPECT_EQ(strings.translate("ar", "k"), "English");
    EXPECT_EQ(strings.translate("ar", "k"), "English");
    // The first translate() tries once more and its failure is kept, so the second finds the
    // language settled and the count stops at 3.
    EXPECT_EQ(arabicTries, 3);
    // The failed language still has a table, an empty one; a null pointer is for a language that
    // has none.
    ASSERT_TRUE(strings.table("ar"));
    EXPECT_TRUE(strings.table("ar")->empty());
}

TEST(LanguageTest, SupportedLanguages)
{
    // Preference order decides, but unsupported languages are skipped: "fr-FR" is passed over for
    // "ar-EG".
    EXPECT_EQ(firstSupportedLanguage({"fr-FR", "ar-EG"}), "ar");
    EXPECT_EQ(firstSupportedLanguage({"de-DE"}), "en");
    EXPECT_EQ(firstSupportedLanguage({}), "en");
    // The base is the lower-cased part before the first "-" or "_", whichever comes first:
    // "zh-Hant_TW" gives "zh". A tag that starts with a separator has an empty base.
    for (const auto &[tag, base] :
         std::initializer_list<std::pair<const char *, const char *>>{{"en_GB", "en"},
                                                                      {"AR-eg", "ar"},
                                                                      {"ar", "ar"},
                                                                      {"zh-Hant_TW", "zh"},
                                                                      {"-en", ""},
                                                                      {"", ""}})
        EXPECT_EQ(languageBase(tag), base) << tag;
    EXPECT_EQ(asLanguage(QString("ar-EG")), QString("ar"));
    EXPECT_EQ(asLanguage(QString("fr")), std::nullopt);
    EXPECT_EQ(asLanguage(std::nullopt), std::nullopt);
}

TEST(TranslatorTest, EqualityAndDirection)
{
    // Only English has a table, so the Arabic translator below gets its text through the fallback
    // while its direction still follows its own language.
    auto strings = std::make_shared<const Strings>(StringTables{{"en", {{"k", "v"}}}});
    const Translator arabic(strings, "ar");
    EXPECT_TRUE(arabic.isRtl());
    EXPECT_EQ(arabic.textDirection(), Qt::RightToLeft);
    EXPECT_EQ(arabic("k"), "v");
    EXPECT_EQ(arabic, Translator(strings, "ar"));
    // The same texts in another object: equality compares the shared pointer, not the contents.
    auto other = std::make_shared<const Strings>(StringTables{{"en", {{"k", "v"}}}});
    EXPECT_NE(arabic, Translator(other, "ar"));
    EXPECT_NE(arabic, Translator(strings, "en"));
}

} // namespace
