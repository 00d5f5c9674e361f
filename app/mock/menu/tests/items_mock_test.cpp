// The items mock through the typed client and raw requests: categories, items and their full
// view, price overrides and their checks, duplication and image jobs.
#include "api/client/costing.h"
#include "api/client/menu.h"
#include "mock/menu/tests/test_support.h"
#include "mock/seed_ids.h"
#include "mock/selling/support.h"

#include <gtest/gtest.h>

namespace velto::mock::menu::items_tests {
namespace {

namespace json = boost::json;
using namespace testing;
using selling::intAt;
using selling::textAt;

const QString &org()
{
    return SeedIds::oakrunOrg();
}

// Names one size at the Heliopolis branch and leaves both price and isAvailable unset. A put needs
// at least one of the two, so callers fill one in first. The four fields set here are enough to
// find the row again, which is why a later put replaces it and a delete can take the same request.
api::PriceOverrideRequest sizeOverride(const QString &sizeId)
{
    api::PriceOverrideRequest r;
    r.scope = QStringLiteral("branch");
    r.branchId = SeedIds::heliopolis();
    r.targetType = QStringLiteral("menu_item_size");
    r.targetId = sizeId;
    return r;
}

// The steps share one database and depend on their order: the reorder must list the category
// created before it, and the delete comes last because it changes the set of live categories.
TEST(ItemsMockTest, CategoriesOrderRenameAndDelete)
{
    MenuService s;
    const api::MenuApi &menu = s.api.menu();
    const QList<api::Category> before = answerOf(menu.listCategories(org()));
    ASSERT_FALSE(before.isEmpty());
    // A new category goes to the end. With orders 0, 1 and 2 in the list the loop finds 2, and the
    // created category must get 3.
    qint64 largest = 0;
    for (const api::Category &c : before)
        largest = std::max(largest, c.displayOrder);

    api::CreateCategoryRequest create;
    create.orgId = org();
    create.name = QStringLiteral("Soups");
    // No "en" entry is sent. The mock has to add it from the name, which the "Soups" check below
    // reads back.
    create.nameTranslations = json::object{{"ar", "شوربة"}};
    const api::Category soups = answerOf(menu.createCategory(create));
    EXPECT_EQ(soups.displayOrder, largest + 1);
    EXPECT_EQ(soups.nameTranslations.at("en").as_string(), "Soups");

    // A new name becomes "en" and keeps the other languages; the body's map is not read then.
    api::UpdateCategoryRequest rename;
    rename.name = QStringLiteral("Broths");
    rename.nameTranslations = json::object{{"ar", "ignored"}};
    const api::Category renamed = answerOf(menu.updateCategory(rename, soups.id));
    EXPECT_EQ(renamed.name, QStringLiteral("Broths"));
    // The whole map is compared, so a lost Arabic entry, the "ignored" text or an extra language
    // would fail here. Key order does not matter to the comparison.
    EXPECT_EQ(renamed.nameTranslations, (json::object{{"ar", "شوربة"}, {"en", "Broths"}}));

    // The order must name each live category once: a duplicate that hides a missing one fails.
    QList<QString> ids;
    for (const api::Category &c : answerOf(menu.listCategories(org())))
        ids << c.id;
    api::ReorderCategoriesRequest reorder;
    reorder.orgId = org();
    reorder.orderedIds = ids;
    // Turns [A, B, C] into [A, A, C]: the length is still right and each id is a live one, so a
    // check of count and membership alone would let it through. Index 1 exists because the list
    // had an entry before "Soups" was added.
    reorder.orderedIds[1] = ids[0];
    EXPECT_EQ(failureOf(menu.reorderCategories(reorder)).message(),
              QStringLiteral("Bad request: ordered_ids must contain exactly the org's live "
                             "categories"));
    // Reversing a list of two or more distinct ids gives a real change of order. The answer must
    // then begin with the id sent first, numbered from 0 and not from 1.
    std::reverse(ids.begin(), ids.end());
    reorder.orderedIds = ids;
    const QList<api::Category> reordered = answerOf(menu.reorderCategories(reorder));
    ASSERT_EQ(reordered.size(), ids.size());
    EXPECT_EQ(reordered.front().id, ids.front());
    EXPECT_EQ(reordered.front().displayOrder, 0);

    // Deleting a category leaves its items live without a category.
    const QString latte = MenuSeedIds::item(u"latte");
    // The category id is read from the stored row before the delete, since the item no longer
    // carries it afterwards.
    const QString category
        = textAt(*s.db().table(QStringLiteral("menu_items")).find(latte), "category_id");
    answerOf(menu.deleteCategory(category));
    EXPECT_FALSE(answerOf(menu.getMenuItem(latte)).categoryId.has_value());
    // A repeated category delete is a 404, unlike menu items and price overrides, where deleting
    // again succeeds.
    EXPECT_EQ(failureOf(menu.deleteCategory(category)).status(), 404);
}

// Uses raw requests so that the price can carry a fraction and the answer can be checked key by
// key.
TEST(ItemsMockTest, CreatedItemHasOneSizeAtItsIntegerPrice)
{
    MenuService s;
    const json::value created
        = s.answer(request("POST", QStringLiteral("/menu-items"),
                           json::object{{"org_id", json::string(org().toStdString())},
                                        {"name", "Soup"},
                                        {"base_price", 1250.7}}));
    const json::object &item = created.as_object();
    // The fraction is cut off, not rounded: 1250.7 becomes 1250, where rounding would give 1251.
    EXPECT_EQ(item.at("base_price").as_int64(), 1250);
    // An item created without sizes shows none in "sizes", while "all_sizes" still holds the
    // "one_size" entry that carries its price. Both views must hold at once, so a change to one
    // must not leak into the other.
    EXPECT_TRUE(item.at("sizes").as_array().empty());
    EXPECT_TRUE(item.at("recipes").as_array().empty());
    ASSERT_EQ(item.at("all_sizes").as_array().size(), 1u);
    const json::object &size = item.at("all_sizes").as_array()[0].as_object();
    EXPECT_EQ(size.at("label").as_string(), "one_size");
    EXPECT_EQ(size.at("price_override").as_int64(), 1250);
    EXPECT_EQ(item.at("name_translations"), (json::object{{"en", "Soup"}}));

    // Without a name the item is refused and nothing is stored.
    const std::size_t count = s.db().table(QStringLiteral("menu_items")).length();
    // The name is the missing part here; the price of 100 is acceptable. The row count taken just
    // before shows that the refusal leaves no half-made item behind.
    const MockResponse refused = s.respond(
        request("POST", QStringLiteral("/menu-items"),
                json::object{{"org_id", json::string(org().toStdString())}, {"base_price", 100}}));
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(s.db().table(QStringLiteral("menu_items")).length(), count);
}

// One patch with a base price of 9900 is sent twice, before and after a size is switched off, so
// the number of active sizes is what decides whether a size's price moves.
TEST(ItemsMockTest, PriceEditFollowsTheOnlyActiveSize)
{
    MenuService s;
    const api::MenuApi &menu = s.api.menu();
    MockTable &sizes = s.db().table(QStringLiteral("item_sizes"));
    api::UpdateMenuItemRequest patch;
    patch.basePrice = api::Piastres(9900);

    // Two active sizes: only the item's base price moves.
    const QString latte = MenuSeedIds::item(u"latte");
    // Read before the first patch, as the check that follows needs the price from before the edit.
    const qint64 regular
        = intAt(*sizes.find(MockSeed::sizeId(u"latte", u"Regular")), "price_override");
    answerOf(menu.updateMenuItem(patch, latte));
    EXPECT_EQ(intAt(*sizes.find(MockSeed::sizeId(u"latte", u"Regular")), "price_override"),
              regular);

    // One active size: its price follows.
    (*sizes.find(MockSeed::sizeId(u"latte", u"Large")))["is_active"] = false;
    // The item's base price is already 9900 from the first patch, yet the remaining size must
    // still take it: the copy to the size depends on the price being sent, not on it having
    // changed.
    const api::MenuItem updated = answerOf(menu.updateMenuItem(patch, latte));
    EXPECT_EQ(intAt(*sizes.find(MockSeed::sizeId(u"latte", u"Regular")), "price_override"), 9900);
    EXPECT_EQ(updated.basePrice, api::Piastres(9900));

    // An explicit null image clears the image group as well; leaving the key out keeps both.
    MockRow row = s.db().table(QStringLiteral("menu_items")).find(latte);
    (*row)["image_url"] = "https://img/latte.webp";
    (*row)["image"] = json::object{{"job_id", "j"}, {"status", "processing"}};
    // Sets the name alone, so the body has no image key and both image fields must survive. The
    // row handle found above refers to the stored row, so the mock's later changes show through it
    // without another find.
    api::UpdateMenuItemRequest rename;
    rename.name = QStringLiteral("Caffè latte");
    answerOf(menu.updateMenuItem(rename, latte));
    EXPECT_TRUE(selling::has(*row, "image_url"));
    api::UpdateMenuItemRequest clear;
    // An unset optional is left out of the body, which means "keep". Listing the key in
    // explicitNulls sends a real null, which means "clear".
    clear.explicitNulls = {QStringLiteral("image_url")};
    answerOf(menu.updateMenuItem(clear, latte));
    EXPECT_FALSE(selling::has(*row, "image_url"));
    EXPECT_FALSE(selling::has(*row, "image"));

    // Deleting twice, or an id without a row, answers 204.
    answerOf(menu.deleteMenuItem(latte));
    answerOf(menu.deleteMenuItem(latte));
    answerOf(menu.deleteMenuItem(QStringLiteral("no-such-item")));
    EXPECT_EQ(failureOf(menu.getMenuItem(latte)).message(),
              QStringLiteral("Not found: Menu item not found"));
}

// Each body is refused for one expected reason, and some carry a second mistake or lack later
// fields, so the message also shows which check runs first. Reordering the mock's checks can fail
// rows whose bodies are still refused.
TEST(ItemsMockTest, OverrideChecksComeBeforeAnyWrite)
{
    MenuService s;
    MockTable &overrides = s.db().table(QStringLiteral("menu_price_overrides"));
    const json::string latte = json::string(MockSeed::sizeId(u"latte", u"Regular").toStdString());
    const json::string branch = json::string(SeedIds::heliopolis().toStdString());
    const json::string foreign = json::string(SeedIds::quarrowBranches().front().toStdString());
    // One refused body: name labels it in failure output, and error is a fragment looked for in
    // the response text, not the full text.
    struct Row
    {
        const char *name;
        json::object body;
        const char *error;
    };
    // The scope rows leave out the target altogether and still expect the scope message, so the
    // scope is judged before the target. The last row has a valid target and price, which leaves
    // the foreign branch as its reason for refusal.
    const Row rows[] = {
        {"neither price nor availability",
         {{"scope", "branch"},
          {"branch_id", branch},
          {"target_type", "menu_item_size"},
          {"target_id", latte}},
         "Bad request: an override must set at least one of price / is_available"},
        // The price is judged before the scope.
        {"negative price",
         {{"scope", "nowhere"},
          {"price", -1},
          {"target_type", "menu_item_size"},
          {"target_id", latte}},
         "Bad request: price must be >= 0"},
        {"scope in another case",
         {{"scope", "Branch"}, {"branch_id", branch}, {"price", 1}},
         "Bad request: scope must be 'branch', 'channel', or 'branch_channel'"},
        {"channel scope with a branch",
         {{"scope", "channel"}, {"branch_id", branch}, {"channel", "pickup"}, {"price", 1}},
         "Bad request: scope 'channel' requires channel and no branch_id"},
        {"add-on without a target",
         {{"scope", "branch"},
          {"branch_id", branch},
          {"target_type", "modifier_option"},
          {"target_id", nullptr},
          {"price", 1}},
         "Bad request: Override target does not exist in this organization"},
        {"branch of another organisation",
         {{"scope", "branch"},
          {"branch_id", foreign},
          {"target_type", "menu_item_size"},
          {"target_id", latte},
          {"price", 1}},
         "Bad request: Branch does not exist in this organization"},
    };
    const std::size_t before = overrides.length();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const MockResponse response
            = s.respond(request("PUT", QStringLiteral("/menu-price-overrides"), row.body));
        EXPECT_EQ(response.status, 400);
        EXPECT_TRUE(response.text().contains(QString::fromUtf8(row.error)))
            << response.text().toStdString();
    }
    // Checked once after the loop, so a row added by any of the bodies shows up here; the 400
    // alone would not reveal a write made before the refusal.
    EXPECT_EQ(overrides.length(), before);
}

TEST(ItemsMockTest, OverridesReplaceWholeAndListPerItem)
{
    MenuService s;
    const api::MenuApi &menu = s.api.menu();
    const QString regular = MockSeed::sizeId(u"latte", u"Regular");
    api::PriceOverrideRequest price = sizeOverride(regular);
    // Zero is a price in its own right, not an absent one. It passes both the "at least one of"
    // rule and the "must be >= 0" rule.
    price.price = api::Piastres(0);
    const api::PriceOverrideOut first = answerOf(menu.putPriceOverride(price));
    EXPECT_EQ(first.price, api::Piastres(0));

    // A second put on the same identity replaces price and availability together.
    api::PriceOverrideRequest off = sizeOverride(regular);
    off.isAvailable = false;
    const api::PriceOverrideOut second = answerOf(menu.putPriceOverride(off));
    // The same id shows that the first row was replaced and no second one added. As the new
    // request has no price, the stored 0 must go rather than be merged with the new availability.
    EXPECT_EQ(second.id, first.id);
    EXPECT_FALSE(second.price.has_value());

    // One of two active sizes unavailable keeps the item available; both makes it unavailable.
    auto latteEntry = [&] {
        // Fetches the list again on each call, so every use sees the overrides as they stand at
        // that moment.
        for (const api::BranchMenuOverride &entry :
             answerOf(menu.listBranchMenuOverrides(SeedIds::heliopolis()))) {
            if (entry.menuItemId == MenuSeedIds::item(u"latte"))
                return entry;
        }
        // Throwing keeps a missing entry from being read as an unavailable one.
        throw std::runtime_error("latte not listed");
    };
    EXPECT_TRUE(latteEntry().isAvailable);
    // The Regular override has an availability but no price by now, and no size entry is expected
    // for it. An absent list and an empty one both pass.
    EXPECT_TRUE(latteEntry().sizes.value_or(QList<api::BranchSizeOverride>{}).isEmpty());
    answerOf(menu.putPriceOverride([&] {
        api::PriceOverrideRequest r = sizeOverride(MockSeed::sizeId(u"latte", u"Large"));
        r.isAvailable = false;
        return r;
    }()));
    EXPECT_FALSE(latteEntry().isAvailable);

    // Deleting removes the row; deleting again still answers 204.
    answerOf(menu.deletePriceOverride(off));
    // The request still names the same scope, branch and target, but its row is already gone. The
    // override for Large has another target and is not touched by either delete.
    answerOf(menu.deletePriceOverride(off));
    EXPECT_FALSE(s.db().table(QStringLiteral("menu_price_overrides")).find(first.id));

    // A branch the persona is not assigned to is refused after the organisation test.
    MenuService limited(Persona::Limited);
    // Picks the first branch of the organisation that is not among the persona's own, so the test
    // does not depend on which branches the seed assigns. If the persona has no branch list, or
    // has them all, the result is empty and the assertion below stops the test.
    const QString notMine = [&] {
        for (const QString &b : SeedIds::oakrunBranches()) {
            const std::optional<std::vector<QString>> mine = personaBranchIds(Persona::Limited);
            if (mine && std::find(mine->begin(), mine->end(), b) == mine->end())
                return b;
        }
        return QString();
    }();
    ASSERT_FALSE(notMine.isEmpty());
    // The branch is in the persona's own organisation, so the organisation test passes and the
    // assignment is what refuses it.
    EXPECT_EQ(failureOf(limited.api.menu().listBranchMenuOverrides(notMine)).message(),
              QStringLiteral("Forbidden: Not assigned to this branch"));
}

TEST(ItemsMockTest, DuplicateCopiesOwnLinesOverridesAndGroups)
{
    MenuService s;
    const api::MenuApi &menu = s.api.menu();
    const QString spanish = MenuSeedIds::item(u"spanish");
    const api::StudioAggregate copy = answerOf(menu.duplicateItem(spanish));
    EXPECT_EQ(copy.name, textAt(*s.db().table(QStringLiteral("menu_items")).find(spanish), "name")
                             + QStringLiteral(" (Copy)"));
    // The copy holds its own recipe lines and does not point back to the source for them.
    EXPECT_FALSE(copy.recipeSourceItemId.has_value());
    // The Arabic name is marked as well: an Arabic page showed the copy under the source's name.
    const json::object &sourceNames = s.db()
                                          .table(QStringLiteral("menu_items"))
                                          .find(spanish)
                                          ->at("name_translations")
                                          .as_object();
    // Must be an assertion that stops the test, because as_object() on a value of another kind
    // throws.
    ASSERT_TRUE(copy.nameTranslations.is_object());
    EXPECT_EQ(textAt(copy.nameTranslations.as_object(), "ar"),
              textAt(sourceNames, "ar") + QString::fromUtf8(" (نسخة)"));

    // Own lines are copied as own lines; derived lines come from the rebuild, never the copy.
    MockTable &lines = s.db().table(QStringLiteral("size_recipe_lines"));
    // Turns an item's lines into "source:ingredient" strings. Sorting removes the effect of table
    // order, while repeats stay in, so an ingredient used by two sizes counts twice and a line
    // copied once too often would show. Quantities are not part of the string.
    auto sourcesOf = [&](const QString &item) {
        QStringList out;
        for (const MockRow &line : lines.rows()) {
            if (textAt(*line, "menu_item_id") == item)
                out << textAt(*line, "source") + QLatin1Char(':') + textAt(*line, "ingredient_id");
        }
        out.sort();
        return out;
    };
    EXPECT_EQ(sourcesOf(copy.id), sourcesOf(spanish));

    // The Zamalek price overrides of both sizes follow the copy's new size ids.
    ASSERT_EQ(copy.availability.branches.size(), 1);
    EXPECT_EQ(copy.availability.branches[0].branchId, SeedIds::zamalek());
    ASSERT_EQ(copy.availability.branches[0].sizes.size(), 2);
    QStringList copySizes;
    for (const auto &size : copy.sizes)
        copySizes << size.id;
    // The copy's sizes have new ids. An override still holding the source's size id would not be
    // found in this list.
    EXPECT_TRUE(copySizes.contains(copy.availability.branches[0].sizes[0].sizeId));

    // The suffix is added again each time, without a counter: "X" gives "X (Copy)", and a copy of
    // that gives "X (Copy) (Copy)".
    const api::StudioAggregate again = answerOf(menu.duplicateItem(copy.id));
    EXPECT_EQ(again.name, copy.name + QStringLiteral(" (Copy)"));
}

// A job moves on by being polled, not by time passing, so the number of GETs before each check
// matters. An extra poll while debugging changes what the next one answers.
TEST(ItemsMockTest, ImageUploadFinishesOnTheSecondPoll)
{
    MenuService s;
    const QString latte = MenuSeedIds::item(u"latte");
    api::ApiRequest empty = request("POST", QStringLiteral("/uploads/menu-items/") + latte);
    // The part has the right field name and a file name but no bytes, and is answered as if no
    // image had been sent.
    empty.files = {api::ApiFilePart{QStringLiteral("image"), QStringLiteral("a.png"), {}, {}}};
    EXPECT_TRUE(s.respond(empty).text().contains(QStringLiteral("No image field found in upload")));

    api::ApiRequest upload = empty;
    // The rest is taken over from the refused request, so the bytes alone make the difference. "P"
    // is not a hex digit, so the escape ends after 89 and the literal is four bytes long.
    upload.files[0].bytes = QByteArrayLiteral("\x89PNG");
    const json::value started = s.answer(upload);
    const QString job
        = QString::fromStdString(std::string(started.as_object().at("asset_job_id").as_string()));
    const QString poll = QStringLiteral("/assets/jobs/") + job;
    const json::value first = s.answer(request("GET", poll));
    EXPECT_EQ(first.at("status").as_string(), "processing");
    EXPECT_TRUE(first.at("result").is_null());
    const json::value second = s.answer(request("GET", poll));
    EXPECT_EQ(second.at("status").as_string(), "done");
    EXPECT_EQ(second.at("result").at("variants").as_array().size(), 2u);
    // A third poll must give the same answer as the second: a finished job stays finished and is
    // not processed again.
    EXPECT_EQ(s.answer(request("GET", poll)), second);
    EXPECT_TRUE(textAt(*s.db().table(QStringLiteral("menu_items")).find(latte), "image_url")
                    .endsWith(job + QStringLiteral("/tile.webp")));

    // A job whose item was deleted meanwhile still finishes on it; a prepared failure fails.
    const json::value again = s.answer(upload);
    // A second upload for the same item gets its own job id, and the item's image must end up
    // under this one and no longer under the first.
    const QString next
        = QString::fromStdString(std::string(again.as_object().at("asset_job_id").as_string()));
    (*s.db().table(QStringLiteral("menu_items")).find(latte))["deleted_at"]
        = "2026-09-01T00:00:00.000Z";
    (void)s.answer(request("GET", QStringLiteral("/assets/jobs/") + next));
    EXPECT_EQ(s.answer(request("GET", QStringLiteral("/assets/jobs/") + next)).at("status"),
              json::value("done"));
    EXPECT_TRUE(textAt(*s.db().table(QStringLiteral("menu_items")).find(latte), "image_url")
                    .endsWith(next + QStringLiteral("/tile.webp")));
    // Inserted with one poll already counted, so the single GET below is the second poll and
    // reaches the end at once. The text under "fail" turns that end into "failed" and comes back
    // as the error.
    s.db()
        .table(QStringLiteral("asset_jobs"))
        .insert({{"id", "doomed"},
                 {"org_id", json::string(org().toStdString())},
                 {"item_id", json::string(latte.toStdString())},
                 {"polls", 1},
                 {"status", "processing"},
                 {"fail", "Unreadable picture"}},
                false);
    const json::value failed = s.answer(request("GET", QStringLiteral("/assets/jobs/doomed")));
    EXPECT_EQ(failed.at("status"), json::value("failed"));
    EXPECT_EQ(failed.at("error"), json::value("Unreadable picture"));
    EXPECT_TRUE(failed.at("result").is_null());

    // Another organisation's persona is told the item belongs elsewhere.
    MenuService other(Persona::SulvaneOnly);
    // The request is the one that succeeded above; the persona is what changes the outcome.
    EXPECT_TRUE(other.respond(upload).text().contains(
        QStringLiteral("Menu item belongs to a different org")));
}

TEST(ItemsMockTest, CostingCatalogueFiltersByRecipe)
{
    MenuService s;
    // Sends the catalogue request with the given filters and returns the parsed answer, so the
    // calls below differ in their query alone.
    auto page = [&](api::ApiQuery query) {
        return s.answer(request("GET", QStringLiteral("/costing/catalog"), {}, std::move(query)));
    };
    const json::value all = page({{QStringLiteral("org_id"), {org()}}});
    const json::value without = page({{QStringLiteral("org_id"), {org()}},
                                      {QStringLiteral("has_recipe"), {QStringLiteral("0")}}});
    const json::value with = page({{QStringLiteral("org_id"), {org()}},
                                   {QStringLiteral("has_recipe"), {QStringLiteral("1")}}});
    // "0" and "1" must split the catalogue with no item lost or counted twice: with 12 items in
    // all, 5 without a recipe leave exactly 7 with one.
    EXPECT_EQ(all.at("total").as_int64(),
              without.at("total").as_int64() + with.at("total").as_int64());
    // Without this the sum would also hold for a filter that puts every item on one side.
    EXPECT_GT(without.at("total").as_int64(), 0);
    for (const json::value &row : with.at("data").as_array())
        EXPECT_FALSE(row.at("sku_costs").as_array().empty()) << row.at("name");
    EXPECT_TRUE(s.respond(request("GET", QStringLiteral("/costing/catalog")))
                    .text()
                    .contains(QStringLiteral("missing field `org_id`")));

    // Filtering by recipe needs the recipes' right as well.
    MenuService limited(Persona::Limited);
    // Uses respond rather than answer because the status itself is under test, the 403 included.
    const auto limitedPage = [&](api::ApiQuery query) {
        return limited.respond(
            request("GET", QStringLiteral("/costing/catalog"), {}, std::move(query)));
    };
    EXPECT_EQ(limitedPage({{QStringLiteral("org_id"), {org()}}}).status, 200);
    // Same persona and organisation as the 200 just above, so the added has_recipe filter is what
    // brings the refusal.
    EXPECT_EQ(limitedPage({{QStringLiteral("org_id"), {org()}},
                           {QStringLiteral("has_recipe"), {QStringLiteral("1")}}})
                  .status,
              403);

    // Add-on costs are those of the organisation's own groups.
    const json::value addons = s.answer(request("GET", QStringLiteral("/costing/addon-items"), {},
                                                {{QStringLiteral("org_id"), {org()}}}));
    // Two empty answers would be equal as well, so the comparison at the end needs a first answer
    // with rows in it.
    EXPECT_FALSE(addons.as_array().empty());
    // This group has an add-on type and a priced option like one that would be listed, but belongs
    // to "another-org". If the route did not filter by organisation, the second answer would gain
    // the "foreign" option.
    s.db()
        .table(QStringLiteral("modifier_groups"))
        .insert({{"id", "elsewhere"},
                 {"org_id", "another-org"},
                 {"legacy_addon_type", "extra"},
                 {"options", json::array{json::object{{"id", "foreign"}, {"price", 100}}}}},
                false);
    const json::value again = s.answer(request("GET", QStringLiteral("/costing/addon-items"), {},
                                               {{QStringLiteral("org_id"), {org()}}}));
    EXPECT_EQ(again, addons);
}

} // namespace
} // namespace velto::mock::menu::items_tests
