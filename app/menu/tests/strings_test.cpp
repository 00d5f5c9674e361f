#include "menu/data/pricing_model.h"

#include "pages/testing/area_fixture.h"

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

TEST(MenuStrings, EveryKeyTheCodeUsesResolvesInBothLanguages)
{
    // Key-shaped literals that are capabilities, file names or the stem of built keys.
    const std::set<QString> notKeys{"menu.items.read",
                                    "menu.items.edit",
                                    "en.json",
                                    "ar.json",
                                    "menu.pricing.col_",
                                    "menu.pricing",
                                    "menu.packaging_rules.apply",
                                    "recipes.edit",
                                    "recipes.read"};
    std::set<QString> built;
    for (const PricingColumn &column : pricingColumns())
        built.insert(pricingColKey(column));
    const auto strings = pages::testing::areaStrings(QStringLiteral("catalog_menu"));
    for (const QString &folder :
         {QStringLiteral(VELTO_MENU_SOURCE_DIR), QStringLiteral(VELTO_MENU_SOURCE_DIR "/data")}) {
        for (const auto &problem :
             pages::testing::areaKeyProblems(*strings, folder, notKeys, built))
            ADD_FAILURE() << problem.toStdString();
    }
}

} // namespace
} // namespace velto::menu
