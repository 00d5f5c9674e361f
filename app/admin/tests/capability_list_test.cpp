// The capability groups come over several turns of the event loop, in catalogue order, a large
// card in pieces, the advanced toggle once the standard cards stand; a list told to stop makes no
// more controls.
#include "admin/capability_list.h"
#include "design/tokens/colors.h"
#include "kit/disclosure_line.h"

#include "admin/data/capability_groups.h"

#include "kit/buttons.h"

#include "platform/testing/run_task.h"

#include <QTimer>
#include <QVBoxLayout>

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace velto::admin {
namespace {

struct Made
{
    std::vector<QString> keys;
    CapabilityGroupsList::ControlMaker maker()
    {
        return [this](const state::CapabilityMeta &meta, QWidget *parent) {
            keys.push_back(QString::fromStdString(meta.key));
            return new QWidget(parent);
        };
    }
};

std::vector<QString> catalogueKeys(bool advanced)
{
    std::vector<QString> keys;
    for (const CatalogGroup &group : catalogGroups())
        for (const state::CapabilityMeta *meta : advanced ? group.advanced : group.standard)
            keys.push_back(QString::fromStdString(meta->key));
    return keys;
}

// Turns the loop until the list stands; the most controls any one turn made.
std::size_t settleCounting(const CapabilityGroupsList &list, const Made &made, int *turns)
{
    std::size_t most = 0;
    std::size_t before = made.keys.size();
    *turns = 0;
    platform::testing::settleUntil([&] {
        platform::testing::settleOnce();
        most = std::max(most, made.keys.size() - before);
        before = made.keys.size();
        ++*turns;
        return !list.building();
    });
    return most;
}

TEST(CapabilityGroupsListTest, CardsComeOverTurnsInCatalogueOrder)
{
    Made made;
    QWidget window;
    window.resize(900, 700);
    auto *list
        = new CapabilityGroupsList(made.maker(), false, QStringLiteral("en"), "Advanced", &window);
    window.show();
    // Nothing is made in the turn that makes the list.
    EXPECT_TRUE(made.keys.empty());
    EXPECT_TRUE(list->building());
    ASSERT_TRUE(list->advancedToggle());
    EXPECT_TRUE(list->advancedToggle()->isHidden());
    bool toldBuilt = false;
    list->setOnBuilt([&] { toldBuilt = true; });

    int turns = 0;
    const std::size_t most = settleCounting(*list, made, &turns);
    EXPECT_EQ(made.keys, catalogueKeys(false));
    EXPECT_TRUE(list->built());
    EXPECT_TRUE(toldBuilt);
    // The largest card is made in pieces: no turn makes all of its rows.
    std::size_t largest = 0;
    std::size_t cards = 0;
    for (const CatalogGroup &group : catalogGroups()) {
        largest = std::max(largest, group.standard.size());
        cards += group.standard.empty() ? 0 : 1;
    }
    EXPECT_LT(most, largest);
    EXPECT_GT(turns, int(cards));
    // The cards stand in group order, the toggle under the last of them.
    auto *column = static_cast<QVBoxLayout *>(list->layout());
    ASSERT_EQ(column->count(), int(cards) + 1);
    std::size_t at = 0;
    for (const CatalogGroup &group : catalogGroups()) {
        if (group.standard.empty())
            continue;
        EXPECT_EQ(column->itemAt(int(at++))->widget()->objectName(),
                  QStringLiteral("caps-group-") + group.key);
    }
    EXPECT_EQ(column->itemAt(int(cards))->widget(), list->advancedToggle());
    EXPECT_FALSE(list->advancedToggle()->isHidden());
    // The toggle is a bar across the list that reads its count and tells whether it is open.
    EXPECT_EQ(list->advancedToggle()->accessibleName(), QStringLiteral("Advanced (47)"));
    EXPECT_EQ(list->advancedToggle()->width(), list->width());
    EXPECT_EQ(list->advancedToggle()->expanded(), std::optional<bool>(false));
    list->advancedToggle()->activate();
    EXPECT_TRUE(list->advancedToggle()->isOpen());
    list->advancedToggle()->activate();
    EXPECT_FALSE(list->advancedToggle()->isOpen());

    // Expanded, the advanced cards come the same way.
    made.keys.clear();
    list->setExpanded(true);
    EXPECT_TRUE(made.keys.empty());
    (void)settleCounting(*list, made, &turns);
    EXPECT_EQ(made.keys, catalogueKeys(true));
}

// The fault: a list replaced while its cards still came went on making controls for the page,
// which took them for the controls of the role it showed next.
TEST(CapabilityGroupsListTest, AStoppedListMakesNoMoreControls)
{
    Made made;
    QWidget window;
    auto *list
        = new CapabilityGroupsList(made.maker(), true, QStringLiteral("ar"), "Advanced", &window);
    window.show();
    platform::testing::settleUntil([&] { return !made.keys.empty(); });
    const std::size_t before = made.keys.size();
    list->stopBuilding();
    EXPECT_FALSE(list->building());
    QTimer wait;
    wait.setSingleShot(true);
    wait.start(30);
    platform::testing::settleUntil([&] { return !wait.isActive(); });
    EXPECT_EQ(made.keys.size(), before);
}

} // namespace
} // namespace velto::admin

namespace {

// The always-on badge is a pill: its middle takes the neutral badge's fill, its corners none.
TEST(CapabilityGroupsListTest, TheAlwaysOnBadgeIsAPill)
{
    velto::admin::AlwaysOnBadge badge(QStringLiteral("Always on"));
    badge.resize(badge.sizeHint());
    QImage image(badge.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    badge.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QColor fill = velto::design::DashToneColors::soft(velto::design::DashTone::Neutral,
                                                            velto::design::VeltoColors::of(&badge));
    EXPECT_EQ(image.pixelColor(badge.height() / 2, 1).rgb(), fill.rgb());
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(badge.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
}

} // namespace
