/*
 * Checks the menu area's texts in English and Arabic: that the keys built from the pricing columns
 * pass the key audit, and that unit codes are shown as the expected words.
 */
#include "menu/data/pricing_model.h"

#include "menu/menu_controls.h"
#include "state/format/dash_format.h"

#include "pages/testing/area_fixture.h"
#include "state/i18n/key_audit.h"

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

// Configure holds the keys the sources spell out; these are made from the pricing columns.
TEST(MenuStrings, EveryPricingColumnReadsInBothLanguages)
{
    std::set<QString> built;
    for (const PricingColumn &column : pricingColumns())
        built.insert(pricingColKey(column));
    // With no keys the audit would have nothing to report and the test would pass without checking
    // a thing.
    ASSERT_FALSE(built.empty());
    const auto strings = pages::testing::areaStrings(QStringLiteral("menu"));
    for (const auto &problem : state::auditTextKeys(*strings, built))
        ADD_FAILURE() << problem.toStdString();
}

TEST(MenuStrings, UnitsShowAsWordsInBothLanguagesAndAnUnknownOneAsItsCode)
{
    const auto strings = pages::testing::areaStrings(QStringLiteral("menu"));
    // Arabic is held as UTF-16 because it does not fit the Latin-1 conversion used for the other
    // two fields.
    struct Row
    {
        const char *unit;
        const char *english;
        const char16_t *arabic;
    };
    const Row rows[] = {{"g", "g", u"جم"},
                        {"kg", "kg", u"كجم"},
                        {"ml", "ml", u"مل"},
                        {"l", "L", u"لتر"},
                        {"pcs", "pcs", u"قطعة"},
                        // A unit without a word shows as stored.
                        {"oz", "oz", u"oz"}};
    const state::Translator en(strings, QStringLiteral("en"));
    const state::Translator ar(strings, QStringLiteral("ar"));
    for (const Row &row : rows) {
        // Names the unit in a failure message, as the rows share the same two checks.
        SCOPED_TRACE(row.unit);
        EXPECT_EQ(state::unitLabel(en, QString::fromLatin1(row.unit)),
                  QString::fromLatin1(row.english));
        EXPECT_EQ(state::unitLabel(ar, QString::fromLatin1(row.unit)),
                  QString::fromUtf16(row.arabic));
    }
}

} // namespace
} // namespace velto::menu
