// Payment method labels: the cached catalogue's translation, the built-in text, or the code
// made readable.
#include "core/store/payment_labels.h"

#include <gtest/gtest.h>

using namespace velto::core;

TEST(PaymentMethodLabel, CatalogueThenBuiltInTextThenTheCodeItself)
{
    const auto methods = cached_payment_methods_from_json(
        R"j([{"name":"Visa Card","label_translations":{"ar":"فيزا","en_GB":"Visa (UK)"}},)j"
        R"j({"name":"Wallet"},{"id":"no name"}])j");
    ASSERT_EQ(methods.size(), 2u);
    struct Case
    {
        const char *method;
        const char *locale;
        const char *label;
    };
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

TEST(PaymentMethodLabel, AnUnreadableCacheIsNoCatalogue)
{
    for (const char *text : {"", "{", "{\"name\":\"x\"}", "null"})
        EXPECT_TRUE(cached_payment_methods_from_json(text).empty()) << text;
}
