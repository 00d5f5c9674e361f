// Payment method labels: the cached catalogue's translation, the built-in text, or the code
// made readable.
#include "core/store/payment_labels.h"
#include "core/store/store.h"

#include <gtest/gtest.h>

using namespace velto::core;

TEST(PaymentMethodLabel, CatalogueThenBuiltInTextThenTheCodeItself)
{
    // The delimiter `j` is needed because the `)"` after UK would end a plain raw string. The
    // third entry has no name, and its id is no UUID, so two methods remain.
    const auto read = cached_payment_methods_from_json(
        R"j([{"id":"7d3a1c2e-0000-4000-8000-000000000001","name":"Visa Card",)j"
        R"j("label_translations":{"ar":"فيزا","en_GB":"Visa (UK)"}},)j"
        R"j({"id":"7d3a1c2e-0000-4000-8000-000000000002","name":"Wallet"},{"id":"no name"}])j");
    ASSERT_TRUE(read);
    const auto &methods = *read;
    ASSERT_EQ(methods.size(), 2u);
    struct Case
    {
        const char *method;
        const char *locale;
        const char *label;
    };
    // The cases follow the order of the lookup. "  visa CARD " is trimmed and matched by name; its
    // translations have no ar_EG, so ar answers. In "insta-pay_now", which is not in the list,
    // both separators become blanks and the first letter a capital; "-" alone leaves nothing.
    const Case kCases[] = {
        {"  visa CARD ", "ar_EG", "فيزا"},   // language part, ASCII case ignored
        {"Visa Card", "en_GB", "Visa (UK)"}, // exact locale
        {"Visa Card", "fr", "Visa Card"},    // no translation: the cached name
        {"wallet", "ar", "Wallet"},          // no translations at all: the cached name
        {"MIXED", "en", "Split"},            // the built-in text under the lower-case key
        {"mixed", "ar", "مقسّم"},
        {"bank_transfer", "en", "Bank transfer"}, // the code made readable
        {"insta-pay_now", "ar", "Insta pay now"},
        {"-", "en", ""},
        {"", "en", ""},
    };
    for (const auto &c : kCases)
        EXPECT_EQ(payment_method_label(methods, c.method, c.locale), c.label)
            << c.method << " " << c.locale;
}

// In lower case with hyphens, as hyphenated() writes it, so the two can be compared as text.
constexpr const char *kId = "7d3a1c2e-0000-4000-8000-000000000001";

// One object with a valid id and name. `members` is pasted in before the closing brace, so it must
// be empty or start with a comma.
std::string entry(const std::string &members)
{
    return std::string(R"({"id":")") + kId + R"(","name":"Cash")" + members + "}";
}

TEST(CachedPaymentMethods, EachEntryReadsWholeOrIsLeftOut)
{
    const std::string array_form = std::string(R"([")") + kId + R"(","Short"])";
    // Kept are the bare entry, the full one with its unknown `sort`, the two-element array and the
    // one with "plain" translations. The rest are dropped one by one without failing the list:
    // null or mistyped members, a missing name or id, a bad id, values that are no entry, arrays
    // of one or eight elements, and a repeated name. The kept four share one id, so equal ids are
    // not merged.
    const std::string text
        = "[" + entry("") + "," + entry(R"(,"icon":null)") + ","
          + entry(R"(,"is_cash":true,"is_active":false,"icon":"coins",)"
                  R"("color":"#0a0","label_translations":{"ar":"نقدي","en":"Cash"},)"
                  R"("sort":3)")
          + "," + array_form + "," + entry(R"(,"label_translations":"plain")") + R"(,{"name":"x"},)"
          + R"({"id":"not-a-uuid","name":"x"},null,"Cash",7,)" + R"([")" + kId + R"("],)" + R"([")"
          + kId + R"(","x",true,true,"i","c",null,8],)" + entry(R"(,"color":5)") + ","
          + entry(R"(,"is_cash":null)") + "," + entry(R"(,"name":"again")") + "]";
    auto read = cached_payment_methods_from_json(text);
    ASSERT_TRUE(read) << read.error().message();
    ASSERT_EQ(read->size(), 4u);
    const auto &bare = (*read)[0];
    EXPECT_EQ(bare.id.hyphenated(), kId);
    EXPECT_FALSE(bare.is_cash);
    EXPECT_TRUE(bare.is_active);
    // A missing icon reads as empty text, whereas the entry that writes it as null was left out.
    EXPECT_EQ(bare.icon, "");
    EXPECT_FALSE(bare.label_translations);
    const auto &full = (*read)[1];
    EXPECT_TRUE(full.is_cash);
    EXPECT_FALSE(full.is_active);
    EXPECT_EQ(full.color, "#0a0");
    EXPECT_EQ(full.label_translations->at("ar"), "نقدي");
    const auto &short_form = (*read)[2];
    EXPECT_EQ(short_form.name, "Short");
    EXPECT_TRUE(short_form.is_active);
    EXPECT_FALSE(short_form.label_translations);
    // The translations are kept as whatever JSON they hold; text in place of an object does not
    // cost the entry its place.
    EXPECT_EQ((*read)[3].label_translations, boost::json::value("plain"));
    // The braced and URN forms are the same id.
    auto braced = cached_payment_methods_from_json(
        R"([["{7D3A1C2E-0000-4000-8000-000000000001}","a"],["urn:uuid:)" + std::string(kId)
        + R"(","b"]])");
    ASSERT_TRUE(braced);
    ASSERT_EQ(braced->size(), 2u);
    EXPECT_EQ((*braced)[0].id, bare.id);
    EXPECT_EQ((*braced)[1].id, bare.id);
}

TEST(CachedPaymentMethods, AnUnreadableCacheIsAnErrorNotAnEmptyList)
{
    // In turn: no text, a cut-off object, an object where a list belongs, null, and a list with
    // text after it.
    for (const char *text : {"", "{", "{\"name\":\"x\"}", "null", "[] x"}) {
        auto read = cached_payment_methods_from_json(text);
        ASSERT_FALSE(read) << text;
        EXPECT_EQ(read.error().kind(), CoreError::Kind::internal) << text;
        // rfind from position 0 matches only at the start, so this checks a prefix.
        EXPECT_EQ(read.error().message().rfind("decode: ", 0), 0u) << read.error().message();
    }
    auto empty = cached_payment_methods_from_json(" [ ] ");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(CachedPaymentMethods, TheStoredListIsReadAfreshEachTime)
{
    // A private database in memory. The upgrade adds no tables and answers false, meaning not from
    // a newer build, so the store stays writable.
    auto opened = Store::open_upgraded(
        "", nullptr, [](SQLite::Database &) -> CoreResult<bool> { return false; });
    ASSERT_TRUE(opened) << opened.error().display();
    Store &store = **opened;
    // A key that was never written gives an empty list, unlike the stored "null" at the end, which
    // is an error.
    auto none = menu_cached_payment_methods(store);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    ASSERT_TRUE(store.kv_put("catalog:payment_methods", "[" + entry("") + "]"));
    auto one = menu_cached_payment_methods(store);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->size(), 1u);
    ASSERT_TRUE(store.kv_put("catalog:payment_methods", "null"));
    // The list read a moment ago must not stand in for the new text: a remembered result would
    // succeed here with one method.
    EXPECT_FALSE(menu_cached_payment_methods(store));
}
