#include "menu/data/pricing_model.h"
#include "menu/menu_controls.h"

#include "pages/testing/area_fixture.h"
#include "platform/testing/program_folder.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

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
                                    "recipes.read",
                                    "menu.combos.edit"};
    // The studio's meal texts are the offers area's; the app loads every area's strings.
    const std::set<QString> offersKeys{
        "combos.discard",         "combos.title",         "combos.meal.apply",
        "combos.meal.cleared",    "combos.meal.combo",    "combos.meal.desc",
        "combos.meal.isCombo",    "combos.meal.noCombos", "combos.meal.none",
        "combos.meal.openEditor", "combos.meal.pickSlot", "combos.meal.preview",
        "combos.meal.saved",      "combos.meal.slot",     "combos.meal.title",
        "combos.meal.turnOff"};
    for (const char *language : {"en", "ar"}) {
        QFile file(platform::testing::besideProgram(
            QStringLiteral(VELTO_MENU_SOURCE_DIR) + QStringLiteral("/../offers/i18n/")
            + QLatin1String(language) + QStringLiteral(".json")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject offers = QJsonDocument::fromJson(file.readAll()).object();
        for (const QString &key : offersKeys) {
            QJsonValue at = offers;
            for (const QString &part : key.split(QLatin1Char('.')))
                at = at.toObject().value(part);
            EXPECT_TRUE(at.isString() && !at.toString().isEmpty())
                << key.toStdString() << " (" << language << "): missing in the offers strings";
        }
    }
    std::set<QString> skipped = notKeys;
    skipped.insert(offersKeys.begin(), offersKeys.end());
    std::set<QString> built;
    for (const PricingColumn &column : pricingColumns())
        built.insert(pricingColKey(column));
    const auto strings = pages::testing::areaStrings(QStringLiteral("menu"));
    for (const QString &folder :
         {QStringLiteral(VELTO_MENU_SOURCE_DIR), QStringLiteral(VELTO_MENU_SOURCE_DIR "/data")}) {
        for (const auto &problem :
             pages::testing::areaKeyProblems(*strings, folder, skipped, built))
            ADD_FAILURE() << problem.toStdString();
    }
}

TEST(MenuStrings, UnitsShowAsWordsInBothLanguagesAndAnUnknownOneAsItsCode)
{
    const auto strings = pages::testing::areaStrings(QStringLiteral("menu"));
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
        SCOPED_TRACE(row.unit);
        EXPECT_EQ(unitWord(en, QString::fromLatin1(row.unit)), QString::fromLatin1(row.english));
        EXPECT_EQ(unitWord(ar, QString::fromLatin1(row.unit)), QString::fromUtf16(row.arabic));
    }
}

} // namespace
} // namespace velto::menu
