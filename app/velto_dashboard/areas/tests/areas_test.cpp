#include "velto_dashboard/areas/areas.h"

#include "mock/areas/demo_answers.h"
#include "platform/testing/program_folder.h"
#include "shell/add_employee_opener.h"
#include "shell/customer_sheet_opener.h"
#include "shell/loyalty_members_pane.h"
#include "shell/menu_editor_opener.h"
#include "shell/order_sheet_opener.h"
#include "shell/payment_method_opener.h"
#include "shell/section_pages.h"
#include "shell/strings.h"
#include "state/i18n/strings.h"
#include "state/routes/table.h"
#include "state/testing/catalog_port.h"
#include "state/testing/sulvane_port.h"
#include "state/testing/till_port.h"
#include "state/testing/time_port.h"

#include "platform/provider_container.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace velto;

namespace {

// Every area's string files are bundled at "i18n/<area id>/", where its DashArea lists them, and
// the app's strings built from the areas hold every text of every area's files in both languages.
TEST(DashAreasTest, EveryAreasStringsLoadFromTheFolderOfItsId)
{
    const std::vector<shell::DashArea> areas = app::dashAreas();
    ASSERT_FALSE(areas.empty());
    const auto strings = shell::buildDashStrings(areas, shell::readBundledAsset);
    std::set<QString> owners{QStringLiteral("core")};
    for (const shell::DashArea &area : areas) {
        SCOPED_TRACE(area.id.toStdString());
        // Two areas of one id would read each other's files.
        EXPECT_TRUE(owners.insert(area.id).second);
        const QString folder = QStringLiteral("i18n/") + area.id + QLatin1Char('/');
        EXPECT_EQ(area.stringFiles(),
                  (std::vector<QString>{folder + "en.json", folder + "ar.json"}));
        for (const char *language : {"en", "ar"}) {
            SCOPED_TRACE(language);
            const auto bytes = shell::readBundledAsset(folder + language + ".json");
            ASSERT_TRUE(bytes.has_value());
            const state::StringTable own = state::flattenStrings(
                boost::json::parse(std::string_view(bytes->constData(), bytes->size())));
            EXPECT_FALSE(own.empty());
            const state::StringTable *table = strings->table(QString::fromLatin1(language));
            ASSERT_TRUE(table);
            const state::StringTable &built = *table;
            for (const auto &[key, text] : own) {
                const auto found = built.find(key);
                ASSERT_NE(found, built.end()) << key.toStdString();
                EXPECT_EQ(found->second, text) << key.toStdString();
            }
        }
    }
    // A folder no area lists is a bundle under an id that is not its area's.
    const QStringList bundled
        = QDir(QStringLiteral(":/i18n")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(std::set<QString>(bundled.begin(), bundled.end()), owners);
    // Nothing is left at the original layout's paths.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral(":/packages")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral(":/assets")));
}

// Start-up reads the core texts before the areas' files are parsed, so a text found in the core
// table must be the app's: no area file holds a core key, nor a plural form of one.
TEST(DashAreasTest, NoAreaRepeatsACoreKey)
{
    const auto flat = [](const QString &path) {
        const auto bytes = shell::readBundledAsset(path);
        EXPECT_TRUE(bytes.has_value()) << path.toStdString();
        return bytes ? state::flattenStrings(boost::json::parse(
                   std::string_view(bytes->constData(), std::size_t(bytes->size()))))
                     : state::StringTable{};
    };
    // "tills.count_other" → "tills.count".
    const auto family = [](const QString &key) {
        static const QRegularExpression plural(QStringLiteral("_(zero|one|two|few|many|other)$"));
        return QString(key).remove(plural);
    };
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        std::set<QString> core;
        for (const auto &[key, text] :
             flat(shell::stringFilePath(QStringLiteral("core"), QString::fromLatin1(language))))
            core.insert(family(key));
        ASSERT_FALSE(core.empty());
        for (const shell::DashArea &area : app::dashAreas()) {
            for (const QString &path : area.stringFiles()) {
                if (shell::supplementLanguage(path) != QLatin1String(language))
                    continue;
                for (const auto &[key, text] : flat(path))
                    EXPECT_FALSE(core.count(family(key)))
                        << path.toStdString() << ": " << key.toStdString();
            }
        }
    }
}

// One word names an area everywhere: its folder (app/<id>/area.h), its DashArea, its strings
// bundle (checked above) and its demo answers' entry.
TEST(DashAreasTest, EachAreasIdIsItsFolderAndItsDemoEntry)
{
    std::set<QString> demoIds;
    for (const mock::MockRegistrar &registrar :
         mock::areaDemoAnswers(std::make_shared<state::testing::LocalTillPort>(),
                               std::make_shared<state::testing::LocalCatalogPort>(),
                               std::make_shared<state::testing::TzTimePort>(),
                               std::make_shared<state::testing::LocalSulvanePort>()))
        demoIds.insert(registrar.areaId);
    const QDir app(platform::testing::besideProgram(QStringLiteral(VELTO_APP_SOURCE_DIR)));
    ASSERT_TRUE(app.exists(QStringLiteral("shell/area.h"))) << app.path().toStdString();
    for (const shell::DashArea &area : app::dashAreas()) {
        SCOPED_TRACE(area.id.toStdString());
        EXPECT_TRUE(app.exists(area.id + QStringLiteral("/area.h")));
        EXPECT_TRUE(demoIds.count(area.id));
    }
}

// The sheets, dialogs and settings pages one area gives another come from the area that owns them,
// and from no other.
TEST(DashAreasTest, EachOpenerIsFilledByItsOwningArea)
{
    for (const shell::DashArea &area : app::dashAreas()) {
        SCOPED_TRACE(area.id.toStdString());
        platform::ProviderContainer container(area.overrides);
        const auto customer = container.read(shell::customerSheetOpenerProvider);
        EXPECT_EQ(customer && customer->open && customer->warm, area.id == u"customers");
        const auto order = container.read(shell::orderSheetOpenerProvider);
        EXPECT_EQ(order && order->open && order->warm, area.id == u"orders");
        const auto employee = container.read(shell::addEmployeeOpenerProvider);
        EXPECT_EQ(employee && employee->show && employee->warm, area.id == u"team");
        const auto bookingRules = container.read(shell::bookingSettingsPageProvider);
        EXPECT_EQ(bookingRules && bookingRules->make, area.id == u"bookings");
        const auto loyaltyPage = container.read(shell::loyaltySettingsPageProvider);
        EXPECT_EQ(loyaltyPage && loyaltyPage->make, area.id == u"settings");
        const auto comboSettings = container.read(shell::comboSettingsPageProvider);
        EXPECT_EQ(comboSettings && comboSettings->make, area.id == u"offers");
        const auto members = container.read(shell::loyaltyMembersPaneProvider);
        EXPECT_EQ(members && *members, area.id == u"customers");
        const auto paymentMethod = container.read(shell::paymentMethodOpenerProvider);
        EXPECT_EQ(paymentMethod && paymentMethod->show && paymentMethod->identifier,
                  area.id == u"settings");
        const auto menuEditors = container.read(shell::menuEditorOpenerProvider);
        EXPECT_EQ(menuEditors && menuEditors->category.open && menuEditors->category.warm
                      && menuEditors->createIngredient.open && menuEditors->addon.open
                      && menuEditors->optionGroup.open && menuEditors->menuItem.open
                      && menuEditors->menuItem.warm,
                  area.id == u"menu");
    }
}

// Every path of the route table opens a page of its own: one route of one area, with a builder.
// A path no area attaches opens the not-found page from the sidebar's own links.
TEST(DashAreasTest, EveryRouteOfTheTableHasItsPage)
{
    const std::vector<shell::DashArea> areas = app::dashAreas();
    std::map<QString, int> pages;
    for (const auto &[path, route] : shell::flattenRoutes(areas)) {
        EXPECT_TRUE(bool(route->builder)) << path.toStdString();
        ++pages[path];
    }
    for (const state::DashRouteSpec &spec : state::dashRouteSpecs())
        EXPECT_EQ(pages[spec.route.path], 1) << spec.route.path.toStdString();
    EXPECT_EQ(pages.size(), state::dashRouteSpecs().size());
}

// A route the table says is warmed before it opens has its warm-up, and no route warms what the
// table does not flag: a flag left without its function warmed nothing when a link was hovered.
TEST(DashAreasTest, EveryRouteTheTableWarmsHasItsWarmUp)
{
    const std::map<QString, shell::DashPrefetch> warmed = shell::prefetchTable(app::dashAreas());
    for (const state::DashRouteSpec &spec : state::dashRouteSpecs()) {
        EXPECT_EQ(warmed.count(spec.route.path), spec.hasPrefetch ? 1u : 0u)
            << spec.route.path.toStdString();
    }
}

} // namespace
