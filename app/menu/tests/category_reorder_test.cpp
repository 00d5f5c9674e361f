/*
 * Checks how CategoryReorderList shows, saves and rolls back a move. The harness answers PUT
 * /categories/order itself, with either a fixed success or a 422, and the tests compare the
 * displayed order as plain ids. A save is still running when move returns, so the event loop must
 * be settled before sent requests and toasts are read.
 */
#include "kit/image_tile.h"
#include "menu/category_reorder.h"
#include "menu/reorder_list.h"
#include "menu/tests/menu_fixture.h"

#include "kit/buttons.h"

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

using pages::testing::settle;

// The strings go into the JSON unescaped, so id and name must not contain quotes or backslashes.
std::string categoryJson(const std::string &id, const std::string &name, int order)
{
    return R"({"id":")" + id + R"(","name":")" + name
           + R"(","name_translations":{},"is_active":true,"display_order":)" + std::to_string(order)
           + R"(,"org_id":"o1","created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"})";
}

// Ids and display orders come from position, not from the names: "Hot", "Cold", "Food" become c1,
// c2, c3 with orders 0, 1, 2.
QList<api::Category> categories(const std::vector<std::string> &names)
{
    QList<api::Category> out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        api::Category category;
        category.id = QString::fromStdString("c" + std::to_string(i + 1));
        category.name = QString::fromStdString(names[i]);
        category.displayOrder = qint64(i);
        out << category;
    }
    return out;
}

QStringList ids(const QList<api::Category> &order)
{
    QStringList out;
    for (const api::Category &category : order)
        out << category.id;
    return out;
}

struct ReorderHarness : testing::MenuFixture
{
    CategoryReorderList *list = nullptr;
    // Read when a request arrives, so a test can set it after construction, but before the move it
    // should affect.
    bool refuse = false;

    ReorderHarness()
    {
        // The handler captures this, so the harness must stay at the address where it was
        // constructed.
        routes[QStringLiteral("PUT /categories/order")] = [this](const api::ApiRequest &) {
            if (refuse)
                throw api::ApiException(422, std::nullopt, QStringLiteral("Order refused"));
            // The reply lists c1 and c2 whatever order was sent, so it is no evidence of the
            // stored order; the tests read the request body for that.
            return state::testing::jsonAnswer(
                testing::jsonList({categoryJson("c1", "Hot", 0), categoryJson("c2", "Cold", 1)}));
        };
        open();
        list = new CategoryReorderList(*container, QStringLiteral("o1"));
        show(list);
    }
};

TEST(CategoryReorder, AMoveIsShownAtOnceAndStoredAsTheWholeOrder)
{
    ReorderHarness h;
    h.list->setCategories(categories({"Hot", "Cold", "Food"}), false);
    // Taking index 2 to index 0 puts c3 first and shifts c1 and c2 down by one.
    h.list->move(2, 0);
    EXPECT_TRUE(h.list->committing());
    EXPECT_EQ(ids(h.list->order()), (QStringList{"c3", "c1", "c2"}));
    // The page's stale list arriving during the save does not undo the move.
    h.list->setCategories(categories({"Hot", "Cold", "Food"}), false);
    EXPECT_EQ(ids(h.list->order()), (QStringList{"c3", "c1", "c2"}));
    settle();
    const auto sent = h.sent(QStringLiteral("PUT"), QStringLiteral("/categories/order"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(pages::testing::bodyOf(sent[0]), R"({"ordered_ids":["c3","c1","c2"],"org_id":"o1"})");
    EXPECT_FALSE(h.list->committing());
    EXPECT_EQ(h.toastsOf(kit::DashToastKind::Success), 1);
}

TEST(CategoryReorder, AFailedSavePutsBackThePagesOrder)
{
    ReorderHarness h;
    h.refuse = true;
    h.list->setCategories(categories({"Hot", "Cold"}), false);
    // This move starts at the inner list, so it also covers the path from that list to the save.
    h.list->list()->move(0, 1);
    settle();
    EXPECT_EQ(ids(h.list->order()), (QStringList{"c1", "c2"}));
    EXPECT_EQ(h.toasts().back(),
              std::make_pair(kit::DashToastKind::Error, QStringLiteral("Order refused")));
    // Moves outside the list send nothing.
    h.list->move(1, 2);
    // With two rows the valid indexes are 0 and 1, so 2 and -1 both fall outside. The single
    // request counted below is the earlier refused save.
    h.list->move(0, -1);
    settle();
    EXPECT_EQ(h.sent(QStringLiteral("PUT"), QStringLiteral("/categories/order")).size(), 1u);
}

// Each row shows the category's own picture in the menu's image tile, 36 square, "tag" until
// a picture comes; a plain tag icon stood there whatever the category's image.
TEST(CategoryReorder, EachRowShowsTheCategorysImageTile)
{
    ReorderHarness h;
    h.list->setCategories(categories({"Hot", "Cold"}), false);
    settle();
    for (const char *id : {"c1", "c2"}) {
        auto *row = h.list->findChild<QWidget *>(QStringLiteral("category-row-") + id);
        ASSERT_TRUE(row) << id;
        auto *tile = dynamic_cast<kit::DashImageTile *>(
            row->findChild<QWidget *>(QStringLiteral("image-tile")));
        ASSERT_TRUE(tile) << id;
        EXPECT_EQ(tile->size(), QSize(36, 36));
    }
}

TEST(CategoryReorder, NothingWhileLoadingAndTheEmptyStateWithoutCategories)
{
    ReorderHarness h;
    h.list->setCategories({}, true);
    // isHidden() reports the widget's own hidden state, so the result does not depend on whether
    // its parents are visible.
    EXPECT_TRUE(h.list->list()->isHidden());
    h.list->setCategories({}, false);
    EXPECT_TRUE(h.list->list()->isHidden());
    h.list->setCategories(categories({"Hot"}), false);
    EXPECT_FALSE(h.list->list()->isHidden());
    EXPECT_EQ(h.list->list()->keys(), (QStringList{"c1"}));
}

} // namespace
} // namespace velto::menu
