// The list scaffold's own widgets: what it makes and the page does not place goes with it.
#include "pages/list_page.h"

#include "pages/testing/area_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace velto::pages {
namespace {

using Numbers = ListPage<int, int, QList<int>>;

Numbers::Spec numbersSpec(std::vector<ListField> fields)
{
    Numbers::Spec spec;
    spec.name = QStringLiteral("numbers");
    spec.memoryKey = QStringLiteral("tests.numbers");
    spec.fields = std::move(fields);
    spec.key = [](const ListFilters &, int) { return std::optional<int>(); };
    spec.rows
        = [](const QList<int> &answer) { return std::vector<int>(answer.begin(), answer.end()); };
    return spec;
}

int filterBarWindows()
{
    int bars = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        bars += dynamic_cast<ListFilterBar *>(window) ? 1 : 0;
    return bars;
}

// A list without filters never places its bar; nothing deleted it, and every open of such a page
// left one more window behind for the rest of the run.
TEST(ListPage, ABarThePageDoesNotPlaceGoesWithTheListAndAPlacedOneWithThePage)
{
    testing::AreaFixture fixture(testing::areaStrings(QStringLiteral("core")));
    fixture.start();
    ListField search;
    search.key = QStringLiteral("q");
    search.kind = ListFieldKind::Search;
    for (const bool placed : {false, true}) {
        const int before = filterBarWindows();
        auto page = std::make_unique<QWidget>();
        // The page owns its watcher.
        auto *watcher
            = new platform::widgets::ProviderWatcher(page.get(), *fixture.container, [] {});
        auto list = std::make_unique<Numbers>(
            *fixture.container, *watcher, std::make_shared<testing::FakeNavigator>("/numbers"),
            numbersSpec(placed ? std::vector<ListField>{search} : std::vector<ListField>{}), [] {});
        QPointer<ListFilterBar> bar = list->filterBar();
        auto *layout = new QVBoxLayout(page.get());
        if (placed)
            layout->addWidget(bar);
        layout->addWidget(list->table());
        list->start();
        list->apply();
        list.reset();
        // A placed bar stays with its page until the page goes.
        EXPECT_EQ(bool(bar), placed);
        page.reset();
        EXPECT_FALSE(bar);
        EXPECT_EQ(filterBarWindows(), before);
    }
}

bool showsText(const QWidget *widget, const QString &text)
{
    for (const QLabel *label : widget->findChildren<QLabel *>())
        if (label->text() == text)
            return true;
    return false;
}

// The empty state's button follows the right it is declared with, and a filtered list, whose
// first record is not what is missing, says so in its own words without the button.
TEST(ListPage, TheEmptyStatesButtonFollowsItsRightAndStaysOffAFilteredList)
{
    testing::AreaFixture fixture(testing::areaStrings(QStringLiteral("core")));
    fixture.start();
    ListField search;
    search.key = QStringLiteral("q");
    search.kind = ListFieldKind::Search;
    Numbers::Spec spec = numbersSpec({search});
    spec.emptyTitle = QStringLiteral("No numbers yet");
    spec.emptyFilteredTitle = QStringLiteral("No number matches");
    spec.emptyName = QStringLiteral("numbers-empty");
    bool mayMake = false;
    int pressed = 0;
    ListEmptyAction first;
    first.label = QStringLiteral("New number");
    first.name = QStringLiteral("numbers-empty-new");
    first.onPress = [&pressed] { ++pressed; };
    first.shownWhen = [&mayMake] { return mayMake; };
    spec.emptyAction = first;
    QWidget page;
    auto *watcher = new platform::widgets::ProviderWatcher(&page, *fixture.container, [] {});
    Numbers list(*fixture.container, *watcher, std::make_shared<testing::FakeNavigator>("/numbers"),
                 std::move(spec), [] {});
    auto *layout = new QVBoxLayout(&page);
    layout->addWidget(list.table());
    list.start();
    const auto action = [&] {
        return list.table()->findChild<kit::DashButton *>(QStringLiteral("numbers-empty-new"));
    };
    const auto empty
        = [&] { return list.table()->findChild<QWidget *>(QStringLiteral("numbers-empty")); };

    list.apply();
    EXPECT_EQ(action(), nullptr);
    mayMake = true;
    list.apply();
    ASSERT_NE(action(), nullptr);
    EXPECT_TRUE(showsText(empty(), QStringLiteral("No numbers yet")));
    action()->activate();
    EXPECT_EQ(pressed, 1);

    list.set(QStringLiteral("q"), QStringLiteral("7"));
    list.apply();
    EXPECT_EQ(action(), nullptr);
    EXPECT_TRUE(showsText(empty(), QStringLiteral("No number matches")));
    list.set(QStringLiteral("q"), std::nullopt);
    list.apply();
    EXPECT_NE(action(), nullptr);
}

} // namespace
} // namespace velto::pages
