// The brand rules: brand colours and their contrast, the card's resolved look, the public root
// and shop addresses.
#include "settings/data/brand.h"

#include <gtest/gtest.h>

namespace velto::settings {
namespace {

// Compares colour parsing, contrast, the resolved card look and the public addresses with exact
// expected values, mostly in tables. Organisations come from one builder with optional colours, so
// absent, malformed and valid ones take the same path into resolveCardBrand. The builder pads the
// name with blanks, so a trimmed name in the result also shows that outer blanks are dropped.
api::Org orgWith(std::optional<QString> background, std::optional<QString> foreground,
                 std::optional<QString> accent = std::nullopt)
{
    api::Org org;
    org.id = QStringLiteral("o1");
    org.name = QStringLiteral("  Oakrun Coffee ");
    org.brandBackground = std::move(background);
    org.brandForeground = std::move(foreground);
    org.brandAccent = std::move(accent);
    return org;
}

TEST(BrandColoursTest, BrandHexAcceptsSixDigitsInEitherCase)
{
    for (const char *good : {"#0d6273", "#0D6273", "#aBcDeF"})
        EXPECT_TRUE(isBrandHex(QString::fromLatin1(good))) << good;
    // The last two differ from a good colour only by a leading blank and a trailing line feed: the
    // whole text must match. A regular expression ended with a plain $ would let the line feed
    // through.
    for (const char *bad : {"#fff", "0D6273", "#0D62734", "#0G6273", "", " #0D6273", "#0D6273\n"})
        EXPECT_FALSE(isBrandHex(QString::fromLatin1(bad))) << bad;
    // The order of the two colours doesn't matter: here the lighter one comes first, in the black
    // and white check the darker one. That check gives the greatest ratio there is, (1 + 0.05) /
    // (0 + 0.05) = 21, so it can be compared exactly.
    EXPECT_NEAR(contrast(QStringLiteral("#EFF3F4"), QStringLiteral("#0D6273")), 6.2, 0.1);
    EXPECT_NEAR(contrast(QStringLiteral("#12222A"), QStringLiteral("#0D6273")), 2.3, 0.1);
    EXPECT_DOUBLE_EQ(contrast(QStringLiteral("#000000"), QStringLiteral("#FFFFFF")), 21.0);
}

TEST(BrandColoursTest, ResolvedCardLook)
{
    // No row sets an accent, so the expected one is the default that goes with the text: #2E94A6
    // beside light text, #0D6273 beside dark text.
    const struct
    {
        std::optional<QString> background;
        std::optional<QString> foreground;
        const char *wantBackground;
        const char *wantForeground;
        const char *wantAccent;
        bool light;
    } rows[] = {
        {std::nullopt, std::nullopt, "#0D6273", "#EFF3F4", "#2E94A6", true},
        {QStringLiteral("#FFFFFF"), std::nullopt, "#FFFFFF", "#12222A", "#0D6273", false},
        {QStringLiteral("#000000"), std::nullopt, "#000000", "#EFF3F4", "#2E94A6", true},
        {QStringLiteral("#0D6273"), QStringLiteral("#FFFFFF"), "#0D6273", "#FFFFFF", "#2E94A6",
         true},
        // An own foreground that is hard to read gives way to the better default.
        {QStringLiteral("#FFFFFF"), QStringLiteral("#EEEEEE"), "#FFFFFF", "#12222A", "#0D6273",
         false},
        // A malformed colour is ignored.
        {QStringLiteral("#FFF"), QStringLiteral("red"), "#0D6273", "#EFF3F4", "#2E94A6", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.wantBackground);
        // The programme's name is a single blank, which counts as none, hence the default
        // "Rewards" expected below.
        const CardBrand brand
            = resolveCardBrand(orgWith(row.background, row.foreground), QStringLiteral(" "));
        EXPECT_EQ(brand.background, QString::fromLatin1(row.wantBackground));
        EXPECT_EQ(brand.foreground, QString::fromLatin1(row.wantForeground));
        EXPECT_EQ(brand.accent, QString::fromLatin1(row.wantAccent));
        EXPECT_EQ(brand.lightText, row.light);
        EXPECT_EQ(brand.name, QStringLiteral("Oakrun Coffee"));
        EXPECT_EQ(brand.programme, QStringLiteral("Rewards"));
    }
    // The foreground's contrast limit holds at 4.5 and not below: grey #767676 on white is
    // about 4.54, #777777 about 4.48.
    EXPECT_EQ(resolveCardBrand(orgWith(QStringLiteral("#FFFFFF"), QStringLiteral("#767676")), {})
                  .foreground,
              QStringLiteral("#767676"));
    EXPECT_EQ(resolveCardBrand(orgWith(QStringLiteral("#FFFFFF"), QStringLiteral("#777777")), {})
                  .foreground,
              QStringLiteral("#12222A"));

    // Blank texts count as absent: the name falls back to "Velto" and there is no logo. Texts with
    // content are trimmed and kept, and a valid accent of the organisation's own replaces the
    // default.
    api::Org blank = orgWith(std::nullopt, std::nullopt, QStringLiteral("#123456"));
    blank.name = QStringLiteral("   ");
    blank.logoUrl = QStringLiteral("  ");
    blank.brandCardImage = QStringLiteral(" data:image/png;base64,AA ");
    const CardBrand resolved = resolveCardBrand(blank, QStringLiteral(" Loyalty "));
    EXPECT_EQ(resolved.name, QStringLiteral("Velto"));
    EXPECT_EQ(resolved.programme, QStringLiteral("Loyalty"));
    EXPECT_EQ(resolved.accent, QStringLiteral("#123456"));
    EXPECT_FALSE(resolved.logo);
    EXPECT_EQ(resolved.cardImage, QStringLiteral("data:image/png;base64,AA"));
    // No organisation at all still gives a usable look, with the same fallback name as a blank
    // one.
    EXPECT_EQ(resolveCardBrand(std::nullopt, {}).name, QStringLiteral("Velto"));
}

TEST(ShopAddressesTest, RootAndAddresses)
{
    // The root is the host without its leading "api" label, so api.eu.velto.app keeps "eu". A host
    // that doesn't start with that label, a bare IP address included, has no root.
    const struct
    {
        const char *api;
        std::optional<QString> root;
    } roots[] = {
        {"https://api.velto.app", QStringLiteral("velto.app")},
        {"https://api.eu.velto.app", QStringLiteral("eu.velto.app")},
        {"https://velto.app", std::nullopt},
        {"http://10.0.0.1:8080", std::nullopt},
    };
    for (const auto &row : roots)
        EXPECT_EQ(publicRootDomain(QString::fromLatin1(row.api)), row.root) << row.api;

    // Both the shop's name and the root are needed. A null text inside a set optional counts as no
    // name, just like nullopt.
    EXPECT_TRUE(shopAddresses(std::nullopt, QStringLiteral("velto.app")).empty());
    EXPECT_TRUE(shopAddresses(QString(), QStringLiteral("velto.app")).empty());
    EXPECT_TRUE(shopAddresses(QStringLiteral("oakrun"), std::nullopt).empty());
    const auto addresses = shopAddresses(QStringLiteral("oakrun"), QStringLiteral("velto.app"));
    // The vectors are compared element by element, so the order counts, and so do the closing
    // slashes: "menu" and "rewards" have none.
    const std::vector<std::pair<QString, QString>> expected{
        {"links", "https://oakrun.velto.app/"},
        {"menu", "https://oakrun.velto.app/order/menu"},
        {"order", "https://oakrun.velto.app/order/"},
        {"rewards", "https://oakrun.velto.app/rewards"},
        {"book", "https://oakrun.velto.app/book/"},
    };
    EXPECT_EQ(addresses, expected);
}

} // namespace
} // namespace velto::settings
