// A packaging rule's summary line and the body of its save.
#include "menu/data/packaging_data.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

const QString kAll = QStringLiteral("Every size");

QString iso(const char *text)
{
    return QChar(0x2068) + QString::fromUtf8(text) + QChar(0x2069);
}

TEST(PackagingData, TheSummaryLine)
{
    api::PackagingRuleOut bare;
    EXPECT_EQ(ruleLine(bare, {}, kAll, false), QStringLiteral("Every size → —"));
    EXPECT_EQ(ruleLine(bare, {}, kAll, true), QStringLiteral("Every size ← —"));

    api::PackagingRuleOut hot;
    api::PackagingRuleLineOut cup;
    cup.ingredientName = QStringLiteral("Hot cup");
    cup.quantity = QStringLiteral(" 1.000 ");
    api::PackagingRuleLineOut lid = cup;
    lid.ingredientName = QStringLiteral("Lid");
    lid.quantity = QString();
    hot.lines = {cup, lid};
    EXPECT_EQ(ruleLine(hot, {std::nullopt, QStringLiteral("Hot Coffee"), QString()}, kAll, false),
              iso("Hot Coffee") + QStringLiteral(" → ") + iso("Hot cup 1") + QStringLiteral(", ")
                  + iso("Lid 0"));
    EXPECT_EQ(ruleLine(hot, {QStringLiteral("—"), QStringLiteral("Hot"), QStringLiteral("Large")},
                       kAll, false)
                  .section(QStringLiteral(" → "), 0, 0),
              iso("—") + QStringLiteral(" · ") + iso("Hot") + QStringLiteral(" · ") + iso("Large"));
}

TEST(PackagingData, TheSaveSendsEveryCriterionAndOnlyNumberedLines)
{
    GridBlocks blocks = ruleSeedBlocks(nullptr, QStringLiteral("Quantity"));
    ASSERT_EQ(blocks.size(), 1);
    blocks = addRow(blocks, QStringLiteral("cup"), QStringLiteral("pcs"));
    blocks = setCell(blocks, QStringLiteral("qty"), QStringLiteral("cup"), QStringLiteral("1"),
                     QStringLiteral("pcs"));
    blocks = addRow(blocks, QStringLiteral("lid"), QStringLiteral("pcs"));
    const auto body = [](const api::CreatePackagingRuleRequest &request) {
        return boost::json::value(request.toJson(api::WriteMode::Json));
    };
    EXPECT_EQ(body(ruleRequest(QStringLiteral(" Hot cup "), QString(), QStringLiteral("   "),
                               QString(), true, blocks)),
              boost::json::parse(R"({"is_active":true,
                  "lines":[{"ingredient_id":"cup","quantity":1.0,"unit":"pcs"}],
                  "match_category_id":null,"match_item_id":null,"match_size_label":null,
                  "name":"Hot cup"})"));
    EXPECT_EQ(body(ruleRequest(QStringLiteral("Iced"), QStringLiteral("c1"),
                               QStringLiteral(" Large "), QStringLiteral("i1"), false, {})),
              boost::json::parse(R"({"is_active":false,"lines":[],"match_category_id":"c1",
                  "match_item_id":"i1","match_size_label":"Large","name":"Iced"})"));
}

} // namespace
} // namespace velto::menu
