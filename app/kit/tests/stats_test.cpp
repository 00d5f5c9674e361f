// Stats: figure candidates and fitting, the count-up, stat cards, the strip's columns, progress.

#include "kit/entrance.h"
#include "kit/foundation/l10n.h"
#include "kit/stats.h"

#include "design/tokens/motion.h"
#include "design/tokens/typography.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <cmath>

using namespace velto::kit;

TEST(StatFigures, CandidatesDropRepeats)
{
    const velto::state::DashFormat formats = dashFormatIn("en");
    // A count below 1000: the compact text equals the plain one, so one form only.
    EXPECT_EQ(dashStatCandidates(formats, DashStatFormat::Number, 999).size(), 1);
    EXPECT_EQ(dashStatCandidates(formats, DashStatFormat::Number, 12345).size(), 2);
    EXPECT_EQ(dashStatCandidates(formats, DashStatFormat::Percent, 0.1234).size(), 1);
    const QStringList money = dashStatCandidates(formats, DashStatFormat::Money, 123456789);
    ASSERT_EQ(money.size(), 3);
    EXPECT_EQ(money, (QStringList{"EGP 1,234,567.89", "EGP 1,234,568", "EGP 1.2M"}));
    // A figure counting up stands between piastres: it reads as the nearest whole one.
    EXPECT_EQ(dashStatCandidates(formats, DashStatFormat::Money, 1049.5)[0], "EGP 10.50");
    // Whole pounds: the no-decimals form equals the full one only when it prints the same.
    EXPECT_EQ(dashStatCandidates(formats, DashStatFormat::Number, 12.6)[0], "13");
}

TEST(StatFigures, FittingPrefersLongerFormsAtSmallerSizes)
{
    const QStringList texts{"EGP 1,234,567.89", "EGP 1,234,568", "EGP 1.2M"};
    const std::vector<double> sizes{24, 20, 16};
    // Width is characters × size / 2 in this fake measure.
    const auto measure = [](const QString &text, double size) { return text.size() * size / 2; };
    struct Row
    {
        double width;
        int text;
        int size;
    };
    const Row rows[] = {
        {1000, 0, 0},        {16 * 20 / 2, 0, 1}, // the full text at the second size
        {16 * 16 / 2, 0, 2},                      // the full text at the smallest size
        {120, 1, 2},                              // then the whole-unit form
        {8 * 20 / 2, 2, 1},                       // then the compact form
        {1, 2, 2},                                // nothing fits: the last form at the last size
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.width);
        const DashFigureFit fit = dashFitFigure(texts, sizes, row.width, measure);
        EXPECT_EQ(fit.text, row.text);
        EXPECT_EQ(fit.size, row.size);
    }
}

TEST(StatFigures, NarrowMoneyFigureShortensAndOffersTheFullText)
{
    QWidget window;
    auto *value = new DashStatValue(&window);
    value->setValue(987654321, "Month to date", DashStatFormat::Money, {24, 22, 20, 18, 16});
    value->resize(1000, 32);
    window.show();
    EXPECT_FALSE(value->shortened());
    EXPECT_FALSE(value->isActive());
    value->resize(60, 32);
    EXPECT_TRUE(value->shortened());
    EXPECT_TRUE(value->isActive());
    EXPECT_EQ(value->accessibleName(), "Month to date: " + value->fullText());
    EXPECT_NE(value->shownText(), value->fullText());
}

// A value laid out by its text keeps its size as the window crosses the width that picks the
// short text: it followed only its own resizes, so the full text came back cut in the short one's
// room, or the short one sat in the full one's.
TEST(StatFigures, AConciseValueTakesTheWidthOfTheTextTheWindowPicks)
{
    QWidget window;
    auto *row = new QHBoxLayout(&window);
    auto *value
        = new DashConciseValue(QStringLiteral("EGP 604,512.00"), QStringLiteral("EGP 604.5K"),
                               velto::design::DashType::mono());
    row->addWidget(value);
    row->addStretch(1);
    const QFontMetricsF metrics(velto::design::DashType::mono().font());
    const auto needs
        = [&](const QString &text) { return int(std::ceil(metrics.horizontalAdvance(text))); };
    for (const int width : {1000, 600, 1000}) {
        SCOPED_TRACE(width);
        window.resize(width, 80);
        window.show();
        QApplication::processEvents();
        const bool concise = width < 768;
        EXPECT_EQ(value->showsConcise(), concise);
        EXPECT_EQ(value->isActive(), concise);
        const QString shown
            = concise ? QStringLiteral("EGP 604.5K") : QStringLiteral("EGP 604,512.00");
        EXPECT_EQ(value->shownText(), shown);
        EXPECT_GE(value->width(), needs(shown));
        EXPECT_LT(value->width(), needs(shown) + 8);
    }
}

TEST(StatFigures, CountUpRunsOnceAndJumpsToNewValues)
{
    velto::design::DashMotion::setReduced(false);
    EXPECT_DOUBLE_EQ(dashCountUp(0), 0);
    EXPECT_DOUBLE_EQ(dashCountUp(1), 1);
    EXPECT_GT(dashCountUp(0.5), 0.5);
    QWidget window;
    auto *number = new DashAnimatedNumber(&window);
    number->setValue(1000);
    window.show();
    ASSERT_EQ(number->animation()->state(), QAbstractAnimation::Running);
    number->animation()->pause();
    number->animation()->setCurrentTime(550);
    EXPECT_GT(number->shownValue(), 0);
    EXPECT_LT(number->shownValue(), 1000);
    number->setValue(2000);
    EXPECT_DOUBLE_EQ(number->shownValue(), 2000);
    velto::design::DashMotion::setReduced(true);
    QWidget still;
    auto *instant = new DashAnimatedNumber(&still);
    instant->setValue(42);
    still.show();
    EXPECT_DOUBLE_EQ(instant->shownValue(), 42);
    velto::design::DashMotion::setReduced(false);
}

TEST(StatCards, DashChipAndCompactStrips)
{
    DashStatCardSpec spec;
    spec.label = "Refunds";
    DashStatCard blank(spec);
    ASSERT_NE(blank.valueTextLabel(), nullptr);
    EXPECT_EQ(blank.valueTextLabel()->text(), QString::fromUtf8("—"));
    EXPECT_FALSE(blank.hasFooter());
    spec.delta = 0.0;
    DashStatCard flat(spec);
    EXPECT_TRUE(flat.chipUp());
    EXPECT_TRUE(flat.hasFooter());
    spec.delta = -0.05;
    DashStatCard down(spec);
    EXPECT_FALSE(down.chipUp());
    EXPECT_EQ(down.chipText(), dashFormatIn("en").fmtPercent(0.05));

    struct Row
    {
        double width;
        int count;
        int columns;
    };
    const Row rows[]
        = {{1024, 4, 4}, {800, 4, 2}, {600, 4, 2},  {1024, 5, 5}, {800, 5, 3},  {600, 5, 2},
           {1024, 6, 6}, {800, 6, 3}, {1024, 3, 3}, {600, 1, 1},  {1024, 8, 4}, {700, 7, 2}};
    for (const Row &row : rows) {
        SCOPED_TRACE(
            QStringLiteral("%1 wide, %2 items").arg(row.width).arg(row.count).toStdString());
        EXPECT_EQ(DashLedgerStrip::columns(row.width, row.count), row.columns);
    }
    std::vector<DashLedgerItem> four(4);
    std::vector<DashLedgerItem> five(5);
    EXPECT_FALSE(DashLedgerStrip(four).compact());
    EXPECT_TRUE(DashLedgerStrip(five).compact());
    EXPECT_FALSE(DashLedgerStrip(five, false).compact());
}

TEST(LedgerStrip, ColumnsFittingStepDownFromTheWindowsCountUntilEveryCardShowsWhole)
{
    const std::vector<int> six(6, 180);
    const struct
    {
        const char *name;
        int window;
        int room;
        std::vector<int> widths;
        int columns;
    } rows[] = {
        {"six fit in a row", 1920, 1200, six, 6},
        // The drinks card beside the sidebar at 1280: six of 140 would cut their labels.
        {"six inside a card at 1280", 1280, 914, six, 3},
        {"three a row do not fit either", 1280, 500, six, 2},
        {"one wide card in six", 1280, 914, {120, 120, 120, 120, 120, 400}, 2},
        {"only one a row fits", 1280, 300, six, 1},
        {"five step down to three", 1280, 700, std::vector<int>(5, 200), 3},
        {"four step down to two", 1280, 700, std::vector<int>(4, 200), 2},
        // Never more than the ledger strip gives for the window, however much room there is.
        {"a narrow window keeps two", 600, 2000, six, 2},
        {"a mid window keeps three", 900, 2000, six, 3},
        // Before the strip has a width it takes the ledger strip's count.
        {"not laid out", 1280, 0, six, 6},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DashLedgerStrip::columnsFitting(row.window, row.room, 16, row.widths),
                  row.columns);
    }
}

// Qt sends a hidden widget's pending resize with its updates off while it renders it (an entrance
// effect drawing the page, a grab). Cards the strip makes for a new column count then must still
// paint once the strip shows.
TEST(StatCards, CardsMadeWhileRenderedStillPaint)
{
    QWidget window;
    window.resize(1280, 400);
    window.show();
    std::vector<DashLedgerItem> items(4);
    for (auto &item : items) {
        item.label = QStringLiteral("Orders");
        item.value = 5;
    }
    // Made outside the window: two columns for a default-sized top level.
    auto *strip = new DashLedgerStrip(items);
    ASSERT_EQ(strip->currentColumns(), 2);
    strip->setParent(&window);
    strip->setGeometry(0, 0, 1200, 120);
    (void)window.grab();
    strip->show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(strip->currentColumns(), 4);
    ASSERT_EQ(strip->cards().size(), 4u);
    for (const DashStatCard *card : strip->cards()) {
        EXPECT_TRUE(card->updatesEnabled());
        for (const QWidget *child : card->findChildren<QWidget *>())
            EXPECT_TRUE(child->updatesEnabled()) << child->metaObject()->className();
    }
}

// A strip made before its window is known (two columns for a default-sized top level) keeps its
// cards when the window gives it another count: only the footer lines follow the new rows. Made
// again, every card was built twice on the page's first frame.
TEST(StatCards, ANewColumnCountKeepsTheCards)
{
    QWidget window;
    window.resize(1280, 400);
    window.show();
    std::vector<DashLedgerItem> items(4);
    for (auto &item : items) {
        item.label = QStringLiteral("Orders");
        item.value = 5;
    }
    // Only the last card has a footer: its row reserves the line, whatever the count.
    items[3].delta = 0.1;
    auto *strip = new DashLedgerStrip(items);
    ASSERT_EQ(strip->currentColumns(), 2);
    const std::vector<DashStatCard *> cards = strip->cards();
    const auto footers = [strip] {
        std::vector<bool> reserved;
        for (const DashStatCard *card : strip->cards())
            reserved.push_back(card->spec().reserveFooter);
        return reserved;
    };
    EXPECT_EQ(footers(), (std::vector<bool>{false, false, true, true}));
    strip->setParent(&window);
    strip->setGeometry(0, 0, 1200, 120);
    strip->show();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_EQ(strip->currentColumns(), 4);
    EXPECT_EQ(strip->cards(), cards);
    EXPECT_EQ(footers(), (std::vector<bool>{true, true, true, true}));
    // One row, side by side at one height.
    for (std::size_t i = 1; i < cards.size(); ++i) {
        EXPECT_EQ(cards[i]->y(), cards[0]->y()) << i;
        EXPECT_GT(cards[i]->x(), cards[i - 1]->x()) << i;
        EXPECT_EQ(cards[i]->height(), cards[0]->height()) << i;
    }
}

// A figure counts up from zero the first time the strip shows it, and only then: new items for
// the same ids (a refresh) and a new column count show their values at once.
// Every rebuild had counted all the figures up again. A figure that was still loading counts up
// when it first arrives.
TEST(StatCards, AStripCountsEachFigureUpOnce)
{
    velto::design::DashMotion::setReduced(false);
    QWidget window;
    window.resize(1280, 400);
    const auto item = [](const char *id, std::optional<double> value) {
        DashLedgerItem made;
        made.id = QString::fromLatin1(id);
        made.label = made.id;
        made.value = value;
        made.loading = !value;
        return made;
    };
    auto *strip = new DashLedgerStrip(
        {item("revenue", 100), item("orders", std::nullopt), item("voided", 3), item("tips", 7)},
        std::nullopt, &window);
    strip->setGeometry(0, 0, 1200, 120);
    window.show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const auto number = [&](std::size_t index) {
        DashStatValue *figure = strip->cards().at(index)->figure();
        return figure ? figure->number() : nullptr;
    };
    const auto counting = [&](std::size_t index) {
        return number(index)->animation()->state() == QAbstractAnimation::Running;
    };
    ASSERT_TRUE(number(0));
    EXPECT_TRUE(counting(0));
    EXPECT_FALSE(number(1)); // still loading

    // The cards' entrances go on beside the answer, their frames in the turn it comes.
    std::vector<QPointer<DashEntrance>> entering;
    for (DashStatCard *card : strip->cards())
        if (DashEntrance *entrance = DashEntrance::covering(card)) {
            entrance->animation()->pause();
            entering.emplace_back(entrance);
        }
    ASSERT_FALSE(entering.empty());
    strip->setItems({item("revenue", 250), item("orders", 40), item("voided", 3), item("tips", 9)});
    for (const QPointer<DashEntrance> &entrance : entering)
        if (entrance)
            entrance->animation()->setCurrentTime(100);
    QApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
    // Filled while entering, a card shows as it is: its entrance's picture held the old figures.
    for (const std::size_t filled : {0U, 1U, 3U})
        EXPECT_EQ(strip->cards().at(filled)->graphicsEffect(), nullptr) << filled;
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    ASSERT_TRUE(number(0) && number(1));
    EXPECT_FALSE(counting(0));
    EXPECT_DOUBLE_EQ(number(0)->shownValue(), 250);
    EXPECT_TRUE(counting(1)); // its first figure
    EXPECT_DOUBLE_EQ(number(3)->shownValue(), 9);

    // Once counted up, a new column count counts nothing again.
    for (std::size_t index = 0; index < 4; ++index)
        number(index)->animation()->setCurrentTime(number(index)->animation()->totalDuration());
    const std::vector<DashStatCard *> cards = strip->cards();
    window.resize(700, 400);
    strip->setGeometry(0, 0, 680, 240);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    ASSERT_EQ(strip->currentColumns(), 2);
    EXPECT_EQ(strip->cards(), cards);
    for (std::size_t index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(counting(index));
    }
    EXPECT_DOUBLE_EQ(number(1)->shownValue(), 40);
}

TEST(StatCards, ProgressFraction)
{
    EXPECT_DOUBLE_EQ(DashProgressBar::fractionOf(5, 0), 1);
    EXPECT_DOUBLE_EQ(DashProgressBar::fractionOf(0.5, 0), 0.5);
    EXPECT_DOUBLE_EQ(DashProgressBar::fractionOf(150, 100), 1);
    EXPECT_DOUBLE_EQ(DashProgressBar::fractionOf(-3, 100), 0);
    DashProgressBar bar;
    bar.setProgress(62.4, 100);
    EXPECT_EQ(bar.valueText(), "62%");
}

// An answer that adds a figure at the end (tips once there are some) or drops the last one made
// every card of the strip again. The cards before it stay, and the strip draws as one made for
// the new items.
TEST(StatCards, AFigureAddedOrDroppedAtTheEndKeepsTheCardsBeforeIt)
{
    velto::design::DashMotion::setReduced(true);
    const auto items = [](std::size_t count) {
        std::vector<DashLedgerItem> made;
        for (const char *id : {"revenue", "orders", "avg", "voided", "tips"}) {
            if (made.size() == count)
                break;
            DashLedgerItem item;
            item.id = QString::fromLatin1(id);
            item.label = item.id;
            item.value = 12.5 * double(made.size() + 1);
            made.push_back(item);
        }
        return made;
    };
    struct Row
    {
        const char *name;
        std::size_t from;
        std::size_t to;
    };
    for (const Row &row : {Row{"one added", 4, 5}, Row{"the last dropped", 5, 4}}) {
        SCOPED_TRACE(row.name);
        QWidget window;
        window.resize(1400, 300);
        // Told compact, as home's strip is: a count of five does not change every card.
        auto *strip = new DashLedgerStrip(items(row.from), true, &window);
        strip->setGeometry(0, 0, 1360, 200);
        window.show();
        QApplication::processEvents();
        const std::vector<DashStatCard *> before = strip->cards();
        strip->setItems(items(row.to));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        ASSERT_EQ(strip->cards().size(), row.to);
        const std::size_t kept = std::min(row.from, row.to);
        EXPECT_EQ(std::vector(strip->cards().begin(), strip->cards().begin() + long(kept)),
                  std::vector(before.begin(), before.begin() + long(kept)));

        QWidget other;
        other.resize(1400, 300);
        auto *made = new DashLedgerStrip(items(row.to), true, &other);
        made->setGeometry(0, 0, 1360, 200);
        other.show();
        QApplication::processEvents();
        EXPECT_EQ(strip->currentColumns(), made->currentColumns());
        for (std::size_t i = 0; i < row.to; ++i)
            EXPECT_EQ(strip->cards()[i]->geometry(), made->cards()[i]->geometry()) << i;
        EXPECT_EQ(strip->grab().toImage(), made->grab().toImage()) << "drawn otherwise";
    }
    velto::design::DashMotion::followPlatform();
}

// The answer replacing the loading state, or a refresh, made every card of the strip again from
// nothing (a frame's worth of widgets on a page's first answer). The cards take the new items in
// place, and a card filled so draws as one made for those items would.
TEST(StatCards, NewItemsFillTheSameCardsAndDrawAsCardsMadeForThem)
{
    velto::design::DashMotion::setReduced(true);
    const auto item = [](const char *id, std::optional<double> value, std::optional<double> delta,
                         std::optional<QString> caption) {
        DashLedgerItem made;
        made.id = QString::fromLatin1(id);
        made.label = made.id + QStringLiteral(" today");
        made.icon = QStringLiteral("coins");
        made.value = value;
        made.format = DashStatFormat::Money;
        made.delta = delta;
        made.caption = caption;
        made.loading = !value;
        return made;
    };
    const auto loading = [&] {
        return std::vector<DashLedgerItem>{item("revenue", {}, {}, {}), item("orders", {}, {}, {}),
                                           item("tips", {}, {}, {}), item("voided", {}, {}, {})};
    };
    const auto answered = [&](double scale, double delta) {
        return std::vector<DashLedgerItem>{
            item("revenue", 1234.5 * scale, delta, {}), item("orders", 40 * scale, -delta, {}),
            item("tips", 7 * scale, {}, QStringLiteral("2 left out")),
            item("voided", 3 * scale, {}, {})};
    };
    struct Step
    {
        const char *name;
        std::vector<DashLedgerItem> items;
    };
    const std::vector<Step> steps{{"the answer", answered(1, 0.12)},
                                  {"a refresh", answered(3, -0.05)},
                                  {"a caption gone", [&] {
                                       auto items = answered(3, -0.05);
                                       items[2].caption.reset();
                                       return items;
                                   }()}};
    QWidget window;
    window.resize(1280, 300);
    auto *trailing = new QWidget;
    std::vector<DashLedgerItem> first = loading();
    first[1].trailing = trailing;
    auto *strip = new DashLedgerStrip(first, std::nullopt, &window);
    strip->setGeometry(0, 0, 1200, 200);
    window.show();
    QApplication::processEvents();
    const std::vector<DashStatCard *> cards = strip->cards();
    for (Step step : steps) {
        SCOPED_TRACE(step.name);
        step.items[1].trailing = trailing;
        strip->setItems(step.items);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_EQ(strip->cards(), cards) << "the cards were made again";
        EXPECT_EQ(trailing->parentWidget()->parentWidget(), cards[1]);
        EXPECT_TRUE(trailing->isVisible());

        QWidget other;
        other.resize(1280, 300);
        std::vector<DashLedgerItem> fresh = step.items;
        fresh[1].trailing = new QWidget;
        auto *made = new DashLedgerStrip(fresh, std::nullopt, &other);
        made->setGeometry(0, 0, 1200, 200);
        other.show();
        QApplication::processEvents();
        for (std::size_t i = 0; i < cards.size(); ++i) {
            SCOPED_TRACE(i);
            const DashStatCard *want = made->cards()[i];
            ASSERT_TRUE(cards[i]->figure() && want->figure());
            EXPECT_EQ(cards[i]->figure()->shownText(), want->figure()->shownText());
            EXPECT_EQ(cards[i]->chipText(), want->chipText());
            EXPECT_EQ(cards[i]->hasFooter(), want->hasFooter());
            EXPECT_EQ(cards[i]->geometry(), want->geometry());
        }
        EXPECT_EQ(strip->grab().toImage(), made->grab().toImage()) << "drawn otherwise";
    }
    velto::design::DashMotion::followPlatform();
}

// The fonts prepared ahead are those a card's figure takes: a card that stepped to a size outside
// them would load its font in the turn that builds the card.
TEST(StatCards, EveryFigureSizeACardTakesIsAmongThoseItsFontsArePreparedFor)
{
    std::vector<double> prepared = dashStatFigureSizes(false);
    for (const double size : dashStatFigureSizes(true))
        prepared.push_back(size);
    for (const bool compact : {false, true}) {
        DashStatCardSpec spec;
        spec.label = "Revenue";
        spec.value = 1891022.5;
        spec.format = DashStatFormat::Money;
        spec.compact = compact;
        DashStatCard card(spec);
        ASSERT_NE(card.figure(), nullptr);
        std::vector<double> taken;
        for (const int width : {1000, 400, 260, 200, 160, 120, 60}) {
            SCOPED_TRACE(QStringLiteral("%1 wide%2")
                             .arg(width)
                             .arg(compact ? ", compact" : "")
                             .toStdString());
            card.resize(width, 160);
            card.show();
            QApplication::processEvents();
            const double size = card.figure()->shownSize();
            EXPECT_NE(std::find(prepared.begin(), prepared.end(), size), prepared.end());
            if (std::find(taken.begin(), taken.end(), size) == taken.end())
                taken.push_back(size);
        }
        // The widths reach past the largest size, so the check saw the card step down.
        EXPECT_GT(taken.size(), 1u);
    }
}
