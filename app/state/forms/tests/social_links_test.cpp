// The social links shared by the settings and the organisation editor: the address rules, the
// form read from a stored object and the patch sent back.
#include "state/forms/social_links.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::state {
namespace {

TEST(SocialLinksTest, AddressRules)
{
    const struct
    {
        const char *text;
        bool valid;         // socialLinkValid: blank or https
        bool withoutBlanks; // isHttpsUrlWithoutBlanks of the trimmed text
    } rows[] = {
        {"", true, false},
        {"   ", true, false},
        {"https://instagram.com/oakrun", true, true},
        {"  https://instagram.com/oakrun  ", true, true},
        {"HTTPS://instagram.com/oakrun", true, true},
        {"http://instagram.com/oakrun", false, false},
        {"https://insta gram.com/oakrun", false, false},
        {"https://instagram.com/oak\trun", false, false},
        {"https://instagram.com/oak\nrun", false, false},
        {"https://", false, false},
        {"instagram.com/oakrun", false, false},
        {"javascript:alert(1)", false, false},
    };
    for (const auto &row : rows) {
        const QString text = QString::fromLatin1(row.text);
        EXPECT_EQ(socialLinkValid(text), row.valid) << row.text;
        EXPECT_EQ(isHttpsUrlWithoutBlanks(text.trimmed()), row.withoutBlanks) << row.text;
    }
    // A no-break space is white space to the editor's rule whatever the parser makes of it.
    EXPECT_FALSE(isHttpsUrlWithoutBlanks(QStringLiteral("https://a.com/x\u00A0y")));
}

TEST(SocialLinksTest, FormAndPatch)
{
    const auto stored = boost::json::parse(R"({"instagram":"https://instagram.com/a",
        "facebook":42,"website":"  ","myspace":"https://myspace.com/a"})")
                            .as_object();
    const SocialForm form = socialLinksToForm(stored);
    EXPECT_EQ(form.size(), 8u);
    EXPECT_EQ(form.at("instagram"), QStringLiteral("https://instagram.com/a"));
    EXPECT_EQ(form.at("facebook"), QString());
    EXPECT_FALSE(form.count("myspace"));

    SocialForm edited = form;
    edited["instagram"] = QString();                        // cleared: sent as ""
    edited["tiktok"] = QStringLiteral("  https://t.co/a "); // typed: sent trimmed
    edited["x"] = QStringLiteral("   ");                    // blank, never stored: absent
    edited["website"] = QString();                          // stored blanks: nothing to clear
    edited.erase("youtube");                                // missing counts as empty
    const auto patch = socialLinksPatch(edited, stored);
    const std::map<QString, QString> expected{{"instagram", ""}, {"tiktok", "https://t.co/a"}};
    EXPECT_EQ(patch, expected);
}

} // namespace
} // namespace velto::state
