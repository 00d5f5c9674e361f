// The items area's data: search folding, pasted rows and their prices, the bulk runner's bound
// and outcome, and a row's image address.
#include "menu/data/items_data.h"

#include "platform/testing/run_task.h"

#include <QTimer>

#include <QCoroTimer>

#include <gtest/gtest.h>

#include <chrono>

namespace velto::menu {
namespace {

TEST(ItemsDataTest, SearchFoldsAccentsAndArabicMarks)
{
    // Folding trims the ends, lowers the case and takes the accents off, so typed text and stored
    // names meet in one form.
    EXPECT_EQ(normalizeSearch(QStringLiteral(" Café Crème ")), QStringLiteral("cafe creme"));
    EXPECT_EQ(normalizeSearch(QStringLiteral("CAFÉ")), QStringLiteral("cafe"));
    // The vowel marks go and the letters stay, so a name written with marks is found by a search
    // typed without them.
    EXPECT_EQ(normalizeSearch(QString::fromUtf8("قَهْوَة")), QString::fromUtf8("قهوة"));
    // Only the listed letters fold: ø is not one of them.
    EXPECT_EQ(normalizeSearch(QString::fromUtf8("Smørrebrød")), QString::fromUtf8("smørrebrød"));
    const QList<QString> rows{QStringLiteral("Caffè Latte"), QStringLiteral("Mocha")};
    // searchRows takes the text to look in from this callable, so it can work on rows of any type.
    const auto text = [](const QString &row) { return row; };
    EXPECT_EQ(searchRows(rows, QStringLiteral("lat"), text), QList<QString>{rows[0]});
    // Spaces and a lone vowel mark fold to nothing, and an empty search keeps every row.
    EXPECT_EQ(searchRows(rows, QString::fromUtf8("  \u064E "), text), rows);
}

TEST(ItemsDataTest, PastedRowsAreCheckedInOrder)
{
    api::Category drinks;
    drinks.id = QStringLiteral("c1");
    drinks.name = QStringLiteral("Drinks");
    drinks.nameTranslations = boost::json::object{{"ar", "مشروبات"}};
    const QList<api::Category> categories{drinks};
    struct Row
    {
        const char *name;
        PastedRow row;
        // The key of the first check that fails; later problems in the same row are not reported.
        const char *error; // nullptr: accepted
        qint64 piastres;
    };
    const auto row = [](const char *name, const char *price, const char *category) {
        return PastedRow{{QStringLiteral("name"), QString::fromUtf8(name)},
                         {QStringLiteral("base_price"), QString::fromUtf8(price)},
                         {QStringLiteral("category"), QString::fromUtf8(category)}};
    };
    // The first row is wrong in all three fields and still gives just the name error, because the
    // name is checked first. Pasted prices are rounded, unlike those typed in the item form: 3.999
    // is 399.9 piastres and becomes 400.
    const Row rows[] = {
        {"blank name first", row("  ", "-1", "nowhere"), "menu.grid.nameRequired", 0},
        {"zero price", row("Tea", "0", "Drinks"), nullptr, 0},
        // A comma groups thousands as in every money field; a decimal comma is refused.
        {"grouped thousands", row("Tea", "1,250.50", "Drinks"), nullptr, 125050},
        {"decimal comma", row("Tea", "12,50", "Drinks"), "menu.grid.priceInvalid", 0},
        {"currency after the number", row("Tea", "15 EGP", "Drinks"), "menu.grid.priceInvalid", 0},
        {"Arabic digits", row("Tea", "١٢٫٥", "Drinks"), nullptr, 1250},
        {"rounded to piastres", row("Tea", "3.999", "Drinks"), nullptr, 400},
        {"negative", row("Tea", "-1", "Drinks"), "menu.grid.priceInvalid", 0},
        {"no digits", row("Tea", "free", "Drinks"), "menu.grid.priceInvalid", 0},
        {"empty price", row("Tea", "", "Drinks"), "menu.grid.priceInvalid", 0},
        {"category in another case", row("Tea", "5", " drinks "), nullptr, 500},
        // Translations are not compared.
        {"Arabic category name", row("Tea", "5", "مشروبات"), "menu.grid.categoryUnknown", 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const std::optional<QString> error = pasteRowError(r.row, categories);
        // A refused row has no price or category to compare, so its piastres value goes unused.
        if (r.error) {
            EXPECT_EQ(error, QString::fromLatin1(r.error));
            continue;
        }
        EXPECT_FALSE(error.has_value()) << error->toStdString();
        EXPECT_EQ(pastePricePiastres(r.row).value(), r.piastres);
        // The id is found even for " drinks ", so the lookup must trim and ignore case just as the
        // check above does.
        EXPECT_EQ(pasteCategoryId(r.row, categories), QStringLiteral("c1"));
    }
}

// Counts the tasks running now and the highest number seen at one time, which is how the bound is
// measured.
struct Flight
{
    int now = 0;
    int most = 0;
};

// The task uses flight again after the wait, so the Flight must outlive it. The item is taken by
// value and needs no such care.
QCoro::Task<void> slowTask(Flight *flight, int item)
{
    ++flight->now;
    flight->most = std::max(flight->most, flight->now);
    QTimer timer;
    timer.setSingleShot(true);
    // Waits run from 1 to 3 ms (item 1 takes 2, item 2 takes 3, item 3 takes 1), so tasks do not
    // simply finish in the order they began.
    timer.start(std::chrono::milliseconds(1 + item % 3));
    co_await timer;
    // The count drops before the throw, so a failed task also gives up its place and the peak
    // stays true.
    --flight->now;
    if (item % 4 == 0)
        throw std::runtime_error("refused");
}

TEST(ItemsDataTest, BulkKeepsFourInFlightAndNeverThrows)
{
    Flight flight;
    QList<int> items;
    for (int i = 1; i <= 10; ++i)
        items << i;
    const BulkOutcome<int> outcome = platform::testing::runTask(
        runBulk<int>(items, [&flight](int item) { return slowTask(&flight, item); }));
    // Ten items are enough to fill the bound, so the peak must be exactly 4: more breaks the
    // limit, and fewer means that work is held back.
    EXPECT_EQ(flight.most, 4);
    QList<int> failed = outcome.failed;
    // Sorted because tasks may fail in another order than they were given. Of 1 to 10 just 4 and 8
    // divide by 4, which leaves eight in ok.
    std::sort(failed.begin(), failed.end());
    EXPECT_EQ(failed, (QList<int>{4, 8}));
    EXPECT_EQ(outcome.ok.size(), 8);

    Flight two;
    (void)platform::testing::runTask(
        runBulk<int>({1, 2}, [&two](int item) { return slowTask(&two, item); }));
    // With fewer items than the bound, both are started together and not one after the other.
    EXPECT_EQ(two.most, 2);
    // An empty list has to finish by itself, with both result lists empty, instead of waiting for
    // a task that is never started.
    const BulkOutcome<int> none
        = platform::testing::runTask(runBulk<int>({}, [](int) -> QCoro::Task<void> { co_return; }));
    EXPECT_TRUE(none.ok.isEmpty());
    EXPECT_TRUE(none.failed.isEmpty());
}

TEST(ItemsDataTest, ImageAddressPrefersTheTile)
{
    api::ReadyGroupRef ready;
    ready.variants.full = api::VariantRef{0, {}, {}, QStringLiteral("https://img/full.webp"), {}};
    ready.variants.thumb = api::VariantRef{0, {}, {}, QStringLiteral("https://img/thumb.webp"), {}};
    const api::AssetGroupRef readyRef{api::AssetGroupRefReadyGroupRef{ready}};
    // Once the group is ready its full variant is used, ahead of both the thumb and the plain
    // address.
    EXPECT_EQ(menuImageUrl(readyRef, QStringLiteral("https://img/plain.png")),
              QStringLiteral("https://img/full.webp"));
    // A group still in processing has no variants to offer, so the plain address is used. If that
    // is empty the result is no address, not an empty one.
    const api::AssetGroupRef processing{api::AssetGroupRefProcessingGroupRef{}};
    EXPECT_FALSE(menuImageUrl(processing, QString()).has_value());
    EXPECT_EQ(menuImageUrl(processing, QStringLiteral("https://img/plain.png")),
              QStringLiteral("https://img/plain.png"));
}

} // namespace
} // namespace velto::menu
