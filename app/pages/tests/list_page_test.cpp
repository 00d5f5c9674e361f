// The list scaffold's own widgets: what it makes and the page does not place goes with it.
#include "pages/list_page.h"

#include "pages/testing/area_fixture.h"

#include <QApplication>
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

} // namespace
} // namespace velto::pages
