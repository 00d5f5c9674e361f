// The menu studio's demo answers share one backend: the item's studio view, its writes, the
// steps, the order-line preview and the reads the studio answers where no other area does, each in
// a file of its own.
#pragma once

#include "mock/menu/catalog_data.h"
#include "mock/menu/menu_rows.h"
#include "mock/response.h"
#include "mock/selling/support.h"
#include "mock/server.h"
#include "state/ports/catalog.h"

#include <QString>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace velto::mock::menu {

inline const QString kStudioItemMissing = QStringLiteral("Menu item not found");
inline const QString kStudioLinkedConflict
    = QStringLiteral("This item's recipe follows another item; unlink it first");

class StudioBackend
{
public:
    StudioBackend(MockDb &db, std::shared_ptr<state::CatalogPort> rules)
        : m_db(db)
        , m_rules(std::move(rules))
        , m_data(db, *m_rules)
    {}

    MockTable &items() { return m_db.table(QStringLiteral("menu_items")); }
    MockTable &links() { return m_db.table(QStringLiteral("item_group_links")); }
    MockTable &groups() { return m_db.table(QStringLiteral("modifier_groups")); }
    MockTable &lines() { return m_db.table(QStringLiteral("size_recipe_lines")); }
    void bumpRevision() { ++m_revision; }

    boost::json::object &liveItem(const MockRequest &request,
                                  const QString &param = QStringLiteral("id"))
    {
        boost::json::object &item = liveRow(items(), request.param(param), kStudioItemMissing);
        request.requireSameOrg(selling::optTextAt(item, "org_id"));
        return item;
    }

    // Shared by the view and the writes: three decimals of a quantity, a cost or null, and a step's
    // animation document.
    static QString threeDecimals(double value);
    static boost::json::value costValue(const std::optional<qint64> &cost);
    static boost::json::object stepAnimationJson(const QString &slug);

    // The view, and the recipe link of a linked copy.
    MockRow optionsGroup(const QString &itemId);
    boost::json::object lineOut(const boost::json::object &line, const boost::json::value &id);
    boost::json::array optionRecipe(const boost::json::object &option);
    void putOptionCost(boost::json::object &out, const boost::json::object &option);
    boost::json::object sizeOut(const boost::json::object &item, const boost::json::object &size);
    boost::json::object availability(const boost::json::object &item, const MockRows &sizes);
    QStringList copiesOf(const QString &itemId);
    boost::json::array steps(const QString &itemId);
    boost::json::object studio(const boost::json::object &item);
    MockResponse getStudio(const MockRequest &request);
    void rebuildCopies(const QString &itemId);
    QString fingerprint(const QString &itemId, const QStringList &labels);
    boost::json::object linkInfo(const boost::json::object &item);
    MockResponse getRecipeLink(const MockRequest &request);
    MockResponse deleteRecipeLink(const MockRequest &request);

    // Writes of sizes, recipes, own options and attached groups.
    MockResponse putSizes(const MockRequest &request);
    std::pair<boost::json::object *, boost::json::object *> sizeOf(const MockRequest &request);
    MockResponse putSizeRecipe(const MockRequest &request);
    MockResponse putSizeBase(const MockRequest &request);
    boost::json::array convertRecipe(const boost::json::array &lines,
                                     const boost::json::array &old);
    MockResponse putItemOptions(const MockRequest &request);
    MockResponse putAttachments(const MockRequest &request);
    static std::optional<QString> trimmedText(const boost::json::object &entry,
                                              std::string_view key);

    // Step presets and an item's steps.
    MockResponse stepPresets(const MockRequest &request);
    MockResponse stepAnimation(const MockRequest &request);
    MockResponse itemSteps(const MockRequest &request);
    MockResponse putSteps(const MockRequest &request);

    // The order-line preview.
    QString slugOf(const QString &ingredientId);
    static std::optional<QString> swapSlugOf(const boost::json::object &group);
    bool isPackaging(const QString &ingredientId);
    struct PreviewOffer
    {
        boost::json::object option;
        const boost::json::object *group;
    };
    // The options an item's links offer, each swap group's default (the option matching the
    // recipe's own line) and the warnings of swap groups with nothing to swap.
    struct PreviewOffers
    {
        std::map<QString, PreviewOffer> offered;
        std::map<QString, boost::json::object> fallbacks; // group id → its default option
        std::map<QString, QString> swapped; // swap group id → the recipe's ingredient it swaps
        boost::json::object defaultIds;     // group id → its default's id
        boost::json::array warnings;
    };
    PreviewOffers previewOffers(const QString &itemId, const MockRows &recipe);
    // The picked options' price lines, the swaps they make and the lines they add.
    struct PreviewPicks
    {
        boost::json::array priceLines;
        std::map<QString, boost::json::object> swaps; // slug → the swapping recipe line
        std::vector<boost::json::object> optionLines;
        qint64 deltas = 0;
    };
    PreviewPicks previewPicks(const MockRequest &request, const boost::json::object &body,
                              const PreviewOffers &offers);
    struct PreviewCost
    {
        boost::json::array deductions;
        std::optional<double> total;
        bool missing = false;
    };
    PreviewCost previewDeductions(const MockRows &recipe, const PreviewPicks &picks,
                                  qint64 quantity, bool dineIn);
    MockResponse preview(const MockRequest &request);

    // Reads answered where no other area does.
    MockResponse putMeal(const MockRequest &request);
    boost::json::object menuItemFull(const boost::json::object &item);
    MockResponse itemList(const MockRequest &request);
    boost::json::array slotsOf(const QString &comboId);
    boost::json::object comboSummary(const boost::json::object &combo);
    MockResponse listCombos(const MockRequest &request);
    MockResponse getCombo(const MockRequest &request);

private:
    MockDb &m_db;
    std::shared_ptr<state::CatalogPort> m_rules;
    CatalogMenuData m_data;
    qint64 m_revision = 1;
};

} // namespace velto::mock::menu
