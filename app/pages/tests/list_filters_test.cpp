/*
 * Checks list filters from their text form up to their widgets. The ListFiltersTest cases take one
 * set of fields through the address query, the list memory and the signature, and pin what is
 * dropped, kept or reordered on each path. The ListFilterBarTest cases build a bar from the same
 * kind of fields, pass filters in with apply() and read the controls back, while user presses come
 * out through the setOnChange handler. The two directions stay apart: applying filters must not
 * report a change.
 */
#include "pages/list_filter_bar.h"
#include "pages/list_filters.h"

#include "design/tokens/colors.h"
#include "kit/controls.h"
#include "kit/filters.h"
#include "state/memory/list_memory.h"

#include <QCoreApplication>
#include <QImage>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>

#include <QTest>

#include <gtest/gtest.h>

namespace velto::pages {
namespace {

using Query = std::vector<std::pair<QString, QString>>;

// The order of the fields is part of the contract: the bar tests change them by index (1 type, 2
// channel, 3 device, 4 flagged), and the signature test expects one entry per field in this order.
// A new field belongs at the end, and the expected signature grows with it.
std::vector<ListField> sampleFields()
{
    ListField teller;
    teller.key = QStringLiteral("teller");
    teller.kind = ListFieldKind::Search;
    ListField type;
    type.key = QStringLiteral("type");
    type.choices = {{QStringLiteral("dine_in"), QStringLiteral("Dine in")},
                    {QStringLiteral("delivery"), QStringLiteral("Delivery")}};
    ListField channel;
    channel.key = QStringLiteral("channel");
    channel.choices = {{QStringLiteral("in_mall"), QStringLiteral("In mall")}};
    // The condition reads another field's value, so channel depends on type. An unset type gives
    // an empty optional, which differs from "delivery", so channel is then off as well.
    channel.shownWhen = [](const ListFilters &filters) {
        return filters.value(QStringLiteral("type")) == std::optional<QString>("delivery");
    };
    ListField device;
    device.key = QStringLiteral("device");
    // The list is empty on purpose: "d9" is not in it and the address test still expects it to be
    // read, because choices made at run time may not be there yet when the address is parsed.
    device.choicesOf = [] { return std::vector<ListChoice>(); };
    ListField flagged;
    flagged.key = QStringLiteral("flagged");
    flagged.kind = ListFieldKind::Toggle;
    return {teller, type, channel, device, flagged};
}

TEST(ListFiltersTest, TheAddressReadsOnlyWhatEachFieldAllows)
{
    const struct
    {
        const char *name;
        // A list of pairs, not a map, so that a row can repeat a key and fix the order of its
        // entries.
        Query query;
        Query expected; // the filters read, as key and value
    } rows[] = {
        {"known values",
         {{"type", "delivery"}, {"channel", "in_mall"}, {"teller", "Mona"}},
         {{"teller", "Mona"}, {"type", "delivery"}, {"channel", "in_mall"}}},
        {"a choice not offered", {{"type", "takeaway"}}, {}},
        // The channel only narrows delivery orders.
        {"a dependent field without its condition",
         {{"type", "dine_in"}, {"channel", "in_mall"}},
         {{"type", "dine_in"}}},
        {"choices made as the page shows take any value", {{"device", "d9"}}, {{"device", "d9"}}},
        {"a toggle is on for true or 1", {{"flagged", "1"}}, {{"flagged", "true"}}},
        {"yes does not turn a toggle on", {{"flagged", "yes"}}, {}},
        {"empty values are unset", {{"teller", ""}, {"type", ""}}, {}},
        {"the first of two entries counts", {{"teller", "A"}, {"teller", "B"}}, {{"teller", "A"}}},
    };
    const auto fields = sampleFields();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Starts with nothing set, so a row whose expected list is {} states that the whole query
        // is refused.
        ListFilters expected;
        for (const auto &[key, value] : row.expected)
            expected.set(key, value);
        EXPECT_EQ(filtersFromQuery(fields, row.query), expected);
    }
}

TEST(ListFiltersTest, WritingBackTouchesOnlyTheChangedKeys)
{
    const auto fields = sampleFields();
    // "pending" is kept as written: the change is to another key.
    const Query query = {{"report", "t1"}, {"type", "pending"}, {"teller", "Mona"}};
    // Only teller is read here: "report" belongs to no field and "pending" is not an offered type.
    // Type is therefore unset both before and after, which counts as no change and leaves its
    // entry in the query alone.
    const ListFilters before = filtersFromQuery(fields, query);
    ListFilters after = before;
    after.set(QStringLiteral("flagged"), kListToggleOn);
    // Unsetting a filter must remove its pair from the query, not leave the key with an empty
    // value.
    after.set(QStringLiteral("teller"), std::nullopt);
    // The comparison is ordered: untouched pairs keep their places, teller's pair goes, and the
    // newly set flagged comes last.
    EXPECT_EQ(queryWithFilters(fields, query, before, after),
              (Query{{"report", "t1"}, {"type", "pending"}, {"flagged", "true"}}));
}

TEST(ListFiltersTest, TheListMemoryKeepsTypesAndDropsWhatItCannotRead)
{
    const auto fields = sampleFields();
    ListFilters filters;
    filters.set(QStringLiteral("teller"), QStringLiteral("Mona"));
    filters.set(QStringLiteral("type"), QStringLiteral("delivery"));
    filters.set(QStringLiteral("channel"), QStringLiteral("in_mall"));
    filters.set(QStringLiteral("flagged"), kListToggleOn);
    const QVariantMap memo = memoOfFilters(fields, filters);
    // The memo holds a toggle as a real boolean, while the filters hold it as text. The round trip
    // below proves that it turns back into the same text.
    EXPECT_EQ(memo.value(QStringLiteral("flagged")), QVariant(true));
    // Holds both for a key that is absent and for one stored as null, so the test does not tie the
    // memo to either form.
    EXPECT_TRUE(memo.value(QStringLiteral("device")).isNull());
    EXPECT_EQ(memo.value(QStringLiteral("teller")), QVariant(QStringLiteral("Mona")));
    const state::DashMemo back(std::make_shared<const QVariantMap>(memo), true);
    EXPECT_EQ(filtersFromMemo(fields, back), filters);

    // A number where a text was kept, and a choice no longer offered, are dropped.
    QVariantMap stale = memo;
    stale.insert(QStringLiteral("teller"), 42);
    stale.insert(QStringLiteral("type"), QStringLiteral("takeaway"));
    // The memo still holds "in_mall", a valid channel, but with "takeaway" refused the type is
    // unset and the channel's condition fails.
    const ListFilters read = filtersFromMemo(
        fields, state::DashMemo(std::make_shared<const QVariantMap>(stale), true));
    EXPECT_FALSE(read.value(QStringLiteral("teller")));
    EXPECT_FALSE(read.value(QStringLiteral("type")));
    // The channel went with the type it depends on.
    EXPECT_FALSE(read.value(QStringLiteral("channel")));
    // One unreadable entry must not cost the others: the toggle survives beside three dropped
    // values.
    EXPECT_TRUE(read.on(QStringLiteral("flagged")));
}

TEST(ListFiltersTest, TheSignatureTellsAnEmptySearchFromAnUnsetChoice)
{
    const auto fields = sampleFields();
    ListFilters filters;
    filters.set(QStringLiteral("type"), QStringLiteral("dine_in"));
    // An unset search gives an empty string and an unset choice or toggle gives "null". Here
    // teller is "", type is "dine_in", and channel, device and flagged are each "null".
    EXPECT_EQ(filtersSignature(fields, filters),
              (QStringList{"", "dine_in", "null", "null", "null"}));
}

TEST(ListFilterBarTest, ChoicesFromThePageAreRemadeOnlyWhenTheyChange)
{
    std::vector<ListChoice> listed = {{QStringLiteral("d1"), QStringLiteral("Till 1")}};
    auto fields = sampleFields();
    // Captured by reference so that the test can grow the list later and have the next apply() see
    // it. The list is declared before the bar and so outlives it.
    fields[3].choicesOf = [&listed] { return listed; };
    fields[3].objectName = QStringLiteral("filter-device");
    fields[2].objectName = QStringLiteral("filter-channel");
    ListFilterBar bar(fields);
    std::vector<std::pair<QString, std::optional<QString>>> changes;
    bar.setOnChange([&](const QString &key, const std::optional<QString> &value) {
        changes.emplace_back(key, value);
    });

    ListFilters filters;
    filters.set(QStringLiteral("device"), QStringLiteral("d1"));
    bar.apply(filters);
    auto *first = bar.control<kit::DashFilterSelect>(QStringLiteral("device"));
    bar.apply(filters);
    // The same pointer means the control was kept. Remaking it on each apply() would discard
    // whatever state the widget holds.
    EXPECT_EQ(bar.control(QStringLiteral("device")), first);
    listed.push_back({QStringLiteral("d2"), QStringLiteral("Till 2")});
    bar.apply(filters);
    auto *remade = bar.control<kit::DashFilterSelect>(QStringLiteral("device"));
    EXPECT_NE(remade, first);
    // The name comes from the field, so it has to be given again to the new control or lookups by
    // name would stop finding it.
    EXPECT_EQ(remade->objectName(), QStringLiteral("filter-device"));
    EXPECT_EQ(bar.choices(QStringLiteral("device")).size(), 2u);

    // The channel shows only under delivery.
    EXPECT_TRUE(bar.control(QStringLiteral("channel"))->isHidden());
    filters.set(QStringLiteral("type"), QStringLiteral("delivery"));
    bar.apply(filters);
    // isHidden() reports the widget's own hidden flag. isVisible() would be false in both cases,
    // since this bar is never shown.
    EXPECT_FALSE(bar.control(QStringLiteral("channel"))->isHidden());

    // A toggle asks for "true" when turned on.
    bar.control<kit::DashFilterToggle>(QStringLiteral("flagged"))->activate();
    // Guards the indexing below, and also proves that the four apply() calls above reported
    // nothing.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, QStringLiteral("flagged"));
    EXPECT_EQ(changes[0].second, std::optional<QString>(kListToggleOn));
}

TEST(ListFilterBarTest, AToggleDrawnAsASwitchShowsItsValueAndFlipsFromAnywhereOnItsRow)
{
    auto fields = sampleFields();
    fields[4].asSwitch = true;
    fields[4].label = QStringLiteral("Members only");
    ListFilterBar bar(fields);
    std::vector<std::optional<QString>> changes;
    bar.setOnChange(
        [&](const QString &, const std::optional<QString> &value) { changes.push_back(value); });
    auto *row = bar.control<kit::DashFilterSwitch>(QStringLiteral("flagged"));
    ASSERT_NE(row, nullptr);
    ListFilters filters;
    filters.set(QStringLiteral("flagged"), kListToggleOn);
    bar.apply(filters);
    EXPECT_TRUE(row->value());
    EXPECT_TRUE(row->control()->value());
    // The bar is never shown or laid out, so the row gets its size by hand. The press then lands
    // at (230, 22), ten pixels from the right end.
    row->resize(240, 44);
    // A press on the label's side of the row, away from the switch, turns the filter off.
    const QPoint onLabel(row->width() - 10, row->height() / 2);
    QTest::mouseClick(row, Qt::LeftButton, {}, onLabel);
    ASSERT_EQ(changes.size(), 1u);
    // Off is reported as no value, not as "false", so a toggle turned off is the same as one never
    // set.
    EXPECT_EQ(changes[0], std::nullopt);
    bar.apply(ListFilters{});
    EXPECT_FALSE(row->control()->value());
}

// A switch row asked to be boxed draws its box (the divider's border on the surface) and keeps its
// words off the box's end; one not asked stays a bare row.
TEST(ListFilterBarTest, ABoxedSwitchDrawsItsBoxAndAnUnboxedOneNone)
{
    for (const bool boxed : {false, true}) {
        SCOPED_TRACE(boxed ? "boxed" : "bare");
        auto fields = sampleFields();
        fields[4].asSwitch = true;
        fields[4].boxed = boxed;
        fields[4].label = QStringLiteral("Members only");
        ListFilterBar bar(fields);
        auto *row = bar.control<kit::DashFilterSwitch>(QStringLiteral("flagged"));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->boxed(), boxed);
        EXPECT_EQ(row->height(), 44);
        // The wider margin keeps the words clear of the box's border.
        EXPECT_EQ(row->layout()->contentsMargins().right(), boxed ? 12 : 8);
        row->resize(240, 44);
        const QImage face = row->grab().toImage();
        // The middle of the top row of pixels lies on the border and away from the corners. The
        // position comes from the image's width, since on a scaled display the image has more
        // pixels than the widget's 240.
        const QColor edge = face.pixelColor(face.width() / 2, 0);
        const QColor divider = design::VeltoColors::of(row).divider;
        // Sums the differences of the three colour channels. Being off by 4 in each gives 12,
        // which still passes as the divider, while a bare row only has to differ from it.
        const int off = std::abs(edge.red() - divider.red())
                        + std::abs(edge.green() - divider.green())
                        + std::abs(edge.blue() - divider.blue());
        if (boxed)
            EXPECT_LE(off, 12) << edge.name().toStdString();
        else
            EXPECT_NE(edge.rgba(), divider.rgba());
    }
}

// A choice drawn as segments: its unset choice first, a press reports the value (none for the
// unset choice), and showing the same filters again keeps the segments, which the control
// otherwise remakes, losing the one under the pointer or the focus.
TEST(ListFilterBarTest, SegmentsShowTheChoiceAndAreRemadeOnlyWhenItChanges)
{
    auto fields = sampleFields();
    fields[1].asSegments = true;
    fields[1].allLabel = QStringLiteral("Any");
    fields[1].objectName = QStringLiteral("filter-type");
    ListFilterBar bar(fields);
    std::vector<std::optional<QString>> changes;
    bar.setOnChange(
        [&](const QString &, const std::optional<QString> &value) { changes.push_back(value); });
    auto *segments = bar.control<kit::DashSegmentedControl>(QStringLiteral("type"));
    ASSERT_NE(segments, nullptr);
    EXPECT_EQ(segments->objectName(), QStringLiteral("filter-type"));
    // Asks the control for its segments on each call, because they may have been remade since the
    // last one.
    const auto checked = [&] {
        std::vector<bool> out;
        for (const kit::DashPressable *segment : segments->segments())
            out.push_back(segment->checked().value_or(false));
        return out;
    };
    // The unset choice plus the two types: 0 is "Any", 1 is dine_in and 2 is delivery. The indexes
    // below rely on this.
    ASSERT_EQ(segments->segments().size(), 3u);
    EXPECT_EQ(checked(), (std::vector<bool>{true, false, false}));

    ListFilters delivery;
    delivery.set(QStringLiteral("type"), QStringLiteral("delivery"));
    bar.apply(delivery);
    EXPECT_EQ(checked(), (std::vector<bool>{false, false, true}));
    const kit::DashPressable *shown = segments->segments()[2];
    bar.apply(delivery);
    EXPECT_EQ(segments->segments()[2], shown);

    // No apply() comes between the presses, so each one reports its own value while the applied
    // filter is still delivery. The exact list of two also shows that applying delivery twice
    // reported nothing.
    segments->segments()[1]->activate();
    segments->segments()[0]->activate();
    EXPECT_EQ(changes,
              (std::vector<std::optional<QString>>{QStringLiteral("dine_in"), std::nullopt}));
    bar.apply(ListFilters{});
    EXPECT_EQ(checked(), (std::vector<bool>{true, false, false}));
}

// On a bar narrower than its labels the segments keep their whole width and scroll sideways,
// the strip as tall as the control and its scroll bar; with room, the strip is the control's
// width and no taller than it.
TEST(ListFilterBarTest, SegmentsScrollSidewaysOnANarrowBar)
{
    ListField status;
    status.key = QStringLiteral("status");
    status.asSegments = true;
    status.allLabel = QStringLiteral("Active bookings");
    for (const char *label : {"All of them", "Confirmed", "Seated", "Completed", "No show"})
        status.choices.push_back({QString::fromLatin1(label), QString::fromLatin1(label)});
    ListFilterBar bar({status});
    auto *segments = bar.control<kit::DashSegmentedControl>(QStringLiteral("status"));
    auto *strip = bar.findChild<QScrollArea *>();
    ASSERT_TRUE(segments && strip);
    // Measured from the control, not written as a number, because it depends on the font. If it
    // were 600, the bar would be 800, 300 and 800 wide, and the strip 600, 300 and 600.
    const int whole = segments->sizeHint().width();
    // Wide, narrow, then wide again: the strip gives its scroll bar's height back.
    for (const int width : {whole + 200, whole / 2, whole + 200}) {
        SCOPED_TRACE(width);
        bar.resize(width, 200);
        bar.show();
        // Lets the pending layout and resize events run; without it the sizes below could be those
        // of the previous width.
        QCoreApplication::processEvents();
        EXPECT_GE(segments->width(), whole);
        const bool narrow = width < whole;
        EXPECT_EQ(strip->width(), narrow ? width : whole);
        // A maximum above zero means there is something to scroll to, so the bar must have range
        // only when the segments do not fit.
        EXPECT_EQ(strip->horizontalScrollBar()->maximum() > 0, narrow);
        EXPECT_EQ(strip->height(),
                  segments->height()
                      + (narrow ? strip->horizontalScrollBar()->sizeHint().height() : 0));
    }
}

} // namespace
} // namespace velto::pages
