// The rule ports over the built library, side by side with the tests' fakes of the same rules:
// every row is asked of both, so a fake that drifts from the native rule fails here, not in the
// area test that leans on it.
#include "bridge_client/bridge_api.h"
#include "bridge_client/bridge_ports.h"

#include "platform/testing/program_folder.h"
#include "state/ports/catalog.h"
#include "state/ports/sulvane.h"
#include "state/ports/till.h"
#include "state/ports/time.h"
#include "state/testing/catalog_port.h"
#include "state/testing/sulvane_port.h"
#include "state/testing/till_port.h"
#include "state/testing/time_port.h"

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

using namespace velto;

namespace {

// Gives each test a bridge of its own over the built library, searched for in one folder only. The
// library takes one bridge at a time, so the returned pointer and the ports made from it have to
// be gone before the next test calls this.
std::shared_ptr<bridge_client::DashboardBridge> libraryBridge()
{
    bridge_client::BridgeInitOptions options;
    options.libraryDirs
        = {platform::testing::besideProgram(QStringLiteral(VELTO_TEST_LIBRARY_DIR))};
    options.searchSystemPath = false;
    auto bridge = std::make_shared<bridge_client::DashboardBridge>();
    bridge->init(options);
    return bridge;
}

// The ends of the 64-bit range, used to push the sums and products past it and to name the values
// that rounding stops at.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

} // namespace

TEST(RulePorts, TheTimeFakeAnswersAsTheNativeRules)
{
    auto bridge = libraryBridge();
    // Both sides are asked through the same set of calls: native goes over the bridge into the
    // library, fake works the rule out in the test program.
    auto native = bridge_client::bridgeTimePort(bridge);
    state::testing::TzTimePort fake;
    struct Instant
    {
        const char *name;
        std::int64_t epochMs;
        const char *zone;
    };
    // 1736980200000 is 00:30 on 16 January 2025 in Cairo, while UTC is still on the 15th.
    // -86400001 lies one millisecond before a UTC midnight ahead of 1970, where a division that
    // cuts toward zero would land on the wrong day.
    for (const Instant &row : {
             Instant{"Cairo evening, next day", 1736980200000, "Africa/Cairo"},
             Instant{"Cairo summer", 1784109600000, "Africa/Cairo"},
             Instant{"before 1970", -86400001, "Africa/Cairo"},
             Instant{"UTC", 0, "UTC"},
             Instant{"zone names are exact-case", 0, "africa/cairo"},
             Instant{"unknown zone", 0, "Mars/Olympus"},
         }) {
        SCOPED_TRACE(row.name);
        const auto nativeParts = native->localParts(row.epochMs, row.zone);
        const auto fakeParts = fake.localParts(row.epochMs, row.zone);
        // Fatal, because the fields of both are read next. Once the two agree on having a value,
        // testing one of them is enough.
        ASSERT_EQ(nativeParts.has_value(), fakeParts.has_value());
        if (nativeParts) {
            EXPECT_EQ(nativeParts->date, fakeParts->date);
            EXPECT_EQ(nativeParts->hour, fakeParts->hour);
            EXPECT_EQ(nativeParts->minute, fakeParts->minute);
        }
        // Outside the if on purpose: for a zone that is refused, both must also agree that there
        // is no business date.
        EXPECT_EQ(native->businessDate(row.epochMs, row.zone),
                  fake.businessDate(row.epochMs, row.zone));
    }
    struct Day
    {
        const char *name;
        const char *date;
        const char *zone;
        int hour;
        int minute;
    };
    // Each row feeds three rules: the bounds of the day, the instant of a wall-clock time on it,
    // and the start of its week. A refused date or zone is as much a result to agree on as a
    // figure.
    for (const Day &row : {
             Day{"plain day", "2026-03-10", "Africa/Cairo", 9, 30},
             // Cairo's clocks skip 00:00–01:00 on the last Friday of April.
             Day{"midnight in the spring gap", "2026-04-24", "Africa/Cairo", 0, 0},
             Day{"leap day", "2024-02-29", "UTC", 23, 59},
             Day{"no such day", "2025-02-29", "UTC", 0, 0},
             Day{"one-digit month and day", "2026-3-7", "UTC", 12, 0},
             Day{"trailing text", "2026-03-07x", "UTC", 12, 0},
             Day{"empty", "", "UTC", 0, 0},
             Day{"unknown zone", "2026-03-10", "Nowhere/Else", 0, 0},
         }) {
        SCOPED_TRACE(row.name);
        const auto nativeBounds = native->dayBounds(row.date, row.zone);
        const auto fakeBounds = fake.dayBounds(row.date, row.zone);
        ASSERT_EQ(nativeBounds.has_value(), fakeBounds.has_value());
        if (nativeBounds) {
            EXPECT_EQ(nativeBounds->startMs, fakeBounds->startMs);
            // The next day's start is compared by itself because a day is not always 24 hours. On
            // 2026-04-24 Cairo's day starts at 01:00, so it is 23 hours long.
            EXPECT_EQ(nativeBounds->nextStartMs, fakeBounds->nextStartMs);
        }
        // Compared as optionals, so the midnight that the clocks skip has to be treated alike on
        // both sides, whatever the answer is.
        EXPECT_EQ(native->localInstant(row.date, row.hour, row.minute, row.zone),
                  fake.localInstant(row.date, row.hour, row.minute, row.zone));
        EXPECT_EQ(native->weekStart(row.date), fake.weekStart(row.date));
    }
    // 2025-01-11 is a Saturday and starts its own week, while the 10th, a day earlier, belongs to
    // the week of the 4th. The signed years and month 13 test how far the date reader goes.
    for (const char *date : {"2025-01-17", "2025-01-11", "2025-01-10", "1970-01-01", "-0001-03-01",
                             "+10000-01-01", "2026-13-01"}) {
        SCOPED_TRACE(date);
        EXPECT_EQ(native->weekStart(date), fake.weekStart(date));
    }
}

TEST(RulePorts, ThePhoneRuleGivesOneFormForEveryWayOfWritingANumber)
{
    auto bridge = libraryBridge();
    auto native = bridge_client::bridgeTillPort(bridge);
    state::testing::LocalTillPort fake;
    struct Row
    {
        const char *text;
        // Empty means that the text is refused as a phone number.
        std::optional<const char *> canonical;
    };
    // The first rows are one number in several spellings: 01012345678 loses its leading 0 and
    // gains 20, and 00201012345678 only loses the 00, so both end as 201012345678. One digit more
    // or less than that is refused.
    const Row rows[] = {
        {"01012345678", "201012345678"},
        {"+201012345678", "201012345678"},
        {"00201012345678", "201012345678"},
        {"010-1234 5678", "201012345678"},
        {"٠١٠١٢٣٤٥٦٧٨", "201012345678"},
        {"1012345678", "201012345678"},  // ten digits beginning 1 get the country code
        {"2010123456789", std::nullopt}, // an Egyptian mobile has exactly twelve digits
        {"20101234567", std::nullopt},
        {"0223456789", "20223456789"}, // a landline keeps its length
        {"123", std::nullopt},
        {"0101234567800000000000000000000000", std::nullopt}, // past 32 characters
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        // The expected form is plain ASCII digits, so Latin-1 will do. The text asked about is
        // read as UTF-8 because one row is written in Arabic-Indic digits.
        const std::optional<QString> expected
            = row.canonical ? std::optional(QString::fromLatin1(*row.canonical)) : std::nullopt;
        // Each side is held to the written answer, not only to the other, so a mistake that both
        // share would still fail.
        EXPECT_EQ(native->phoneCanonical(QString::fromUtf8(row.text)), expected);
        EXPECT_EQ(fake.phoneCanonical(QString::fromUtf8(row.text)), expected);
    }
}

TEST(RulePorts, TheTillFakeAnswersAsTheNativeRules)
{
    auto bridge = libraryBridge();
    auto native = bridge_client::bridgeTillPort(bridge);
    state::testing::LocalTillPort fake;
    // Here the two sides are only compared with each other, which allows odd spellings to be added
    // without settling their answer in the test.
    for (const char *phone : {
             "01012345678",      // national mobile
             "+20 101 234 5678", // international with spaces
             "00201012345678",
             "1012345678",       // ten digits from 1: the leading 0 left out
             "0101234567",       // a mobile one digit short
             "0223456789",       // Cairo landline
             "٠١٠١٢٣٤٥٦٧٨",      // Arabic-Indic digits
             "۰۱۰۱۲۳۴۵۶۷۸",      // Eastern Arabic-Indic digits
             "447911123456",     // foreign
             "12345",            // too short
             "1234567890123456", // too long
             "phone: 0101234567 8",
             "0 1 0 1 2 3 4 5 6 7 8 9 0 1 2 3 4", // more than 32 characters
             "",
         }) {
        SCOPED_TRACE(phone);
        const QString raw = QString::fromUtf8(phone);
        EXPECT_EQ(native->phoneCanonical(raw), fake.phoneCanonical(raw));
    }
    struct Card
    {
        qint64 balance;
        qint64 cost;
    };
    // The rows with a cost of 0 and -3 reach the case where no division makes sense. 3'000'000'000
    // does not fit in 32 bits, and kMax at a cost of 1 is the largest balance there is.
    for (const Card &row : {Card{25, 10}, Card{0, 10}, Card{9, 10}, Card{-5, 10}, Card{7, 0},
                            Card{7, -3}, Card{kMax, 1}, Card{3'000'000'000, 7}}) {
        SCOPED_TRACE(testing::Message() << row.balance << " / " << row.cost);
        EXPECT_EQ(native->loyaltyCard(row.balance, row.cost),
                  fake.loyaltyCard(row.balance, row.cost));
    }
    struct Ticket
    {
        qint64 total;
        qint64 orders;
    };
    // 700 / 3 rounds down to 233, while 5 / 2 ends on a half and gives 3. -5 / 2 asks for the half
    // below zero. For kMax / 2, adding half the divisor before dividing would already overflow.
    for (const Ticket &row : {Ticket{700, 3}, Ticket{5, 2}, Ticket{-3, 4}, Ticket{-5, 2},
                              Ticket{100, 0}, Ticket{100, -1}, Ticket{kMax, 1}, Ticket{kMax, 2}}) {
        SCOPED_TRACE(testing::Message() << row.total << " / " << row.orders);
        EXPECT_EQ(native->averageTicket(row.total, row.orders),
                  fake.averageTicket(row.total, row.orders));
    }
    using Totals = std::vector<state::ReconcileTotal>;
    using Inputs = std::vector<state::ReconcileInput>;
    // The totals stay the same for every review below, so a change in the answer can only come
    // from the inputs.
    const Totals totals{{"cash", std::nullopt, true, 5000, 3},
                        {"card", std::nullopt, false, 2000, 1},
                        {"wallet", std::nullopt, false, 0, 0}};
    struct Review
    {
        const char *name;
        Inputs inputs;
    };
    // The padded texts in the row with the blank note test trimming of the method, the status and
    // the note in one go.
    const std::vector<Review> reviews{
        {"nothing reviewed", {}},
        {"checked", {{"card", "checked", std::nullopt, std::nullopt}}},
        {"disagreed without an amount", {{"card", "disagreed", std::nullopt, "short"}}},
        {"disagreed with a blank note", {{" card ", " disagreed ", 1500, "  "}}},
        {"disagreed with amount and note", {{"card", "disagreed", 1500, "short"}}},
        {"unknown status", {{"wallet", "maybe", std::nullopt, std::nullopt}}},
        // Only the first input naming a method decides.
        {"first review decides",
         {{"card", "checked", std::nullopt, std::nullopt},
          {"card", "disagreed", std::nullopt, std::nullopt}}},
        // A method only the inputs name is checked after the totals' methods.
        {"method of the inputs only",
         {{"voucher", "disagreed", std::nullopt, std::nullopt},
          {"card", "disagreed", 10, std::nullopt}}},
        {"the cash method is the cash line", {{"cash", "disagreed", std::nullopt, std::nullopt}}},
    };
    for (const Review &row : reviews) {
        SCOPED_TRACE(row.name);
        // Compares the whole refusal, or its absence, so the two have to agree on the method that
        // is named as well as on the code.
        EXPECT_EQ(native->reconcileRefusal(totals, 4000, 5000, std::nullopt, row.inputs),
                  fake.reconcileRefusal(totals, 4000, 5000, std::nullopt, row.inputs));
    }
}

TEST(RulePorts, TheCatalogueFakeAnswersAsTheNativeRules)
{
    auto bridge = libraryBridge();
    auto native = bridge_client::bridgeCatalogPort(bridge);
    state::testing::LocalCatalogPort fake;
    EXPECT_EQ(native->chargedSubtotal(250, 4), fake.chargedSubtotal(250, 4));
    EXPECT_EQ(native->chargedSubtotal(-250, 4), fake.chargedSubtotal(-250, 4));
    // kMax × 2 does not fit in 64 bits, and neither side may answer with a wrapped figure. Any
    // exception will do from the bridge; the fake has to throw an overflow_error.
    EXPECT_ANY_THROW((void)native->chargedSubtotal(kMax, 2));
    EXPECT_THROW((void)fake.chargedSubtotal(kMax, 2), std::overflow_error);
    const QList<state::LineAddon> addons{{500, 2}, {250, 1}};
    // Addons count price times quantity and the second list is added on top: 500 × 2 + 250 + 100 +
    // 50 = 1400.
    EXPECT_EQ(native->extrasPerUnit(addons, {100, 50}), fake.extrasPerUnit(addons, {100, 50}));
    EXPECT_EQ(native->extrasPerUnit({}, {}), fake.extrasPerUnit({}, {}));
    EXPECT_ANY_THROW((void)native->extrasPerUnit({{kMax, 2}}, {}));
    EXPECT_THROW((void)fake.extrasPerUnit({{kMax, 2}}, {}), std::overflow_error);
    // The product fits this time and it is the added 1 that overflows, so the sum needs its own
    // check beside the multiplication.
    EXPECT_THROW((void)fake.extrasPerUnit({{kMax, 1}}, {1}), std::overflow_error);

    struct Cost
    {
        double quantity;
        double costPerUnit;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Picked for rounding: 1.005 × 100 comes out just below 100.5 in binary, and -2.5 × 1 is a
    // half below zero. 1e30 × 1e30 is far beyond any integer, and NaN and infinity must not reach
    // a plain conversion.
    for (const Cost &row :
         {Cost{2, 1.5}, Cost{0.5, 1}, Cost{1.005, 100}, Cost{2.675, 100}, Cost{1.5, 0.3},
          Cost{-0.5, 3}, Cost{-2.5, 1}, Cost{0.125, 4}, Cost{3, 0.1}, Cost{1e30, 1e30},
          Cost{nan, 1}, Cost{1, inf}, Cost{12.3456, 78.91}}) {
        SCOPED_TRACE(testing::Message() << row.quantity << " × " << row.costPerUnit);
        EXPECT_EQ(native->lineCost(row.quantity, row.costPerUnit),
                  fake.lineCost(row.quantity, row.costPerUnit));
    }
    // In the row of thirds, rounding line by line would give 0 + 0 + 0 + 1 = 1, while the exact
    // sum of 2.25 rounds to 2. The rows with an empty cost ask how an incomplete recipe is
    // reported.
    const QList<QList<state::CostLine>> recipes{
        {},
        {{180, 0.045}, {18, 1.2}},
        // Thirds of a piastre add up before the rounding.
        {{1, 0.3333}, {1, 0.3333}, {1, 0.3334}, {2.5, 0.5}},
        {{0.125, 4}, {3, std::nullopt}},
        {{2, std::nullopt}},
        {{-1.5, 3}, {0.4999, 1}},
        {{12.3456, 78.91}, {0.001, 0.001}},
    };
    for (const QList<state::CostLine> &lines : recipes) {
        // The trace shows only the number of lines, so two recipes of the same length look alike
        // in a failure message.
        SCOPED_TRACE(lines.size());
        EXPECT_EQ(native->recipeCost(lines), fake.recipeCost(lines));
    }
    struct Pair
    {
        qint64 first;
        qint64 second;
    };
    // The pairs are price first, then cost. 1000 less -kMax is more than 64 bits can hold, so the
    // subtraction itself is under test.
    for (const Pair &row : {Pair{2000, 700}, Pair{0, 700}, Pair{1, 0}, Pair{1000, 1500},
                            Pair{1000, -kMax}, Pair{-5, 1}}) {
        SCOPED_TRACE(testing::Message() << row.first << ", " << row.second);
        EXPECT_EQ(native->margin(row.first, row.second), fake.margin(row.first, row.second));
        // The band takes the cost first and the price second, the other way round from margin,
        // hence the swapped arguments.
        EXPECT_EQ(native->foodCostBand(row.second, row.first),
                  fake.foodCostBand(row.second, row.first));
    }
    // Here the pair is cost, then price. 299, 300, 400 and 401 of 1000 stand on both sides of 30
    // and 40 percent, where a < in place of a <= would show. kMax of kMax is a plain 100 percent
    // that overflows if the cost is scaled up first in integers.
    for (const Pair &row :
         {Pair{299, 1000}, Pair{300, 1000}, Pair{400, 1000}, Pair{401, 1000}, Pair{kMax, kMax}}) {
        SCOPED_TRACE(testing::Message() << row.first << " of " << row.second);
        EXPECT_EQ(native->foodCostBand(row.first, row.second),
                  fake.foodCostBand(row.first, row.second));
    }
    // Borrows the cost struct for two plain factors. -1 × 0.0005 is half a thousandth below zero,
    // which shows which way a half is rounded there.
    for (const Cost &row :
         {Cost{1, 0.3333}, Cost{2.5, 0.0005}, Cost{-1, 0.0005}, Cost{3, 1.2345}}) {
        SCOPED_TRACE(testing::Message() << row.quantity << " × " << row.costPerUnit);
        EXPECT_EQ(native->scaleQty(row.quantity, row.costPerUnit),
                  fake.scaleQty(row.quantity, row.costPerUnit));
    }
    // No yield, a normal one, and three outside the usual range. 0 matters most, as a quantity
    // cannot be divided by it.
    for (const std::optional<double> yield :
         {std::optional<double>(), std::optional(80.0), std::optional(0.0), std::optional(-10.0),
          std::optional(150.0)}) {
        // The -1 only stands for an absent yield in the failure message; it is not passed to the
        // rule.
        SCOPED_TRACE(yield ? *yield : -1);
        EXPECT_EQ(native->usableQty(1.2345, yield), fake.usableQty(1.2345, yield));
    }
    struct Recipe
    {
        const char *name;
        double quantity;
        const char *unit;
        const char *baseUnit;
        std::optional<double> density;
        std::optional<double> yield;
    };
    // Going between mass and volume takes a density, so there are rows with one, without one and
    // with 0. Pieces and grams have no such bridge, and the density of 1.0 in that row checks that
    // it is not used as one.
    for (const Recipe &row : {
             Recipe{"same family", 100, "g", "kg", std::nullopt, 80.0},
             Recipe{"units are trimmed and case-blind", 2, " KG ", "g", std::nullopt, std::nullopt},
             Recipe{"volume to mass", 250, "ml", "kg", 1.03, std::nullopt},
             Recipe{"mass to volume", 1, "kg", "l", 0.92, 90.0},
             Recipe{"no density", 250, "ml", "g", std::nullopt, std::nullopt},
             Recipe{"density not above 0", 250, "ml", "g", 0.0, std::nullopt},
             Recipe{"count and mass", 3, "pcs", "g", 1.0, std::nullopt},
             Recipe{"unknown unit", 3, "cup", "ml", std::nullopt, std::nullopt},
         }) {
        SCOPED_TRACE(row.name);
        // Unit names go in exactly as written, spaces and capitals included, because the tidying
        // is part of the rule.
        EXPECT_EQ(native->recipeBaseQty(row.quantity, QString::fromUtf8(row.unit),
                                        QString::fromUtf8(row.baseUnit), row.density, row.yield),
                  fake.recipeBaseQty(row.quantity, QString::fromUtf8(row.unit),
                                     QString::fromUtf8(row.baseUnit), row.density, row.yield));
    }
    // Builds one size as JSON. Price and branch price are passed as text so that a row can write
    // null as well as a number; labels are put in unescaped, so they must hold no quotes.
    const auto size
        = [](const char *label, const char *price, bool active, const char *branch = "null") {
              return QStringLiteral(R"({"label":"%1","price":%2,"is_active":%3,"branch_price":%4})")
                  .arg(QString::fromUtf8(label), QString::fromUtf8(price),
                       active ? QStringLiteral("true") : QStringLiteral("false"),
                       QString::fromUtf8(branch));
          };
    // Wraps finished size texts into an item. The branch price defaults to JSON null, meaning that
    // the item has none.
    const auto item = [](const QStringList &sizes, const char *branch = "null") {
        return QStringLiteral(R"({"id":"","branch_price":%1,"sizes":[%2]})")
            .arg(QString::fromUtf8(branch), sizes.join(QLatin1Char(',')));
    };
    struct Price
    {
        const char *name;
        QString json;
        const char *label;
    };
    // L is the cheapest at 1500 but inactive, so a rule that forgot the active flag would answer
    // 1500 where the lowest active price is 2000.
    const QStringList sizes{size("S", "2000", true), size("M", "2500", true),
                            size("L", "1500", false)};
    // Each row sets one thing apart: the label, the item's branch price, a size's own branch
    // price, or a missing figure. The last row is valid JSON of the wrong shape.
    for (const Price &row : {
             Price{"an active size", item(sizes), "M"},
             // An inactive size costs the item's lowest active price.
             Price{"an inactive size", item(sizes), "L"},
             Price{"an unknown label", item(sizes), "XL"},
             Price{"the item's branch price", item(sizes, "1800"), "XL"},
             Price{"a size's branch price", item({size("S", "2000", false, "900")}), "S"},
             Price{"no active size", item({size("S", "2000", false)}), "S"},
             Price{"an unpriced size", item({size("S", "null", true), size("M", "700", true)}),
                   "S"},
             Price{"not an item", QStringLiteral("[1,2]"), "S"},
         }) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(native->unitPrice(row.json, QString::fromUtf8(row.label)),
                  fake.unitPrice(row.json, QString::fromUtf8(row.label)));
    }

    // Slot s1 names the item, s2 only its category, s3 the category beside another item.
    const QString combo = QStringLiteral(
        R"({"id":"c","name":"Box","price":9000,"is_active":true,"windows":[],"slots":[)"
        R"({"id":"s1","name":"Drink","sort":0,"min":1,"max":1,"choices":[{"id":"a","menu_item_id":"latte","sort":0,"surcharge":0,"size_surcharges":[]}]},)"
        R"({"id":"s2","name":"Any hot","sort":1,"min":0,"max":1,"choices":[{"id":"b","category_id":"hot","sort":0,"surcharge":0,"size_surcharges":[]}]},)"
        R"({"id":"s3","name":"Other","sort":2,"min":0,"max":1,"choices":[{"id":"c","menu_item_id":"mocha","category_id":"hot","sort":0,"surcharge":0,"size_surcharges":[]}]}]})");
    struct Slots
    {
        const char *name;
        QString combo;
        const char *item;
        std::optional<QString> category;
    };
    // The category is optional, so a lookup with an item alone has to differ from one with a
    // category that matches nothing.
    for (const Slots &row : {
             Slots{"by item and category", combo, "latte", QStringLiteral("hot")},
             Slots{"by item alone", combo, "latte", std::nullopt},
             Slots{"by category alone", combo, "tea", QStringLiteral("hot")},
             Slots{"neither", combo, "tea", QStringLiteral("cold")},
             Slots{"not JSON", QStringLiteral("{"), "latte", std::nullopt},
         }) {
        SCOPED_TRACE(row.name);
        // The combo goes over as text and is parsed on each side, so the broken JSON row also
        // compares how the two handle unreadable input.
        EXPECT_EQ(native->comboSlotsFor(row.combo, QString::fromUtf8(row.item), row.category),
                  fake.comboSlotsFor(row.combo, QString::fromUtf8(row.item), row.category));
    }
    // One fixed answer, so that two empty lists cannot pass for agreement. The latte fits s1 by
    // name and s2 by its category; s3 is left out because its choice names another item, although
    // the category matches.
    EXPECT_EQ(fake.comboSlotsFor(combo, QStringLiteral("latte"), QStringLiteral("hot")),
              QStringList({"s1", "s2"}));
}

// The parsed answer, with a refused reading's wording left out: only that it was refused counts.
boost::json::value comboAnswer(const QString &text)
{
    // Throws on text that is not JSON, which fails the calling test.
    boost::json::value answer = boost::json::parse(text.toStdString());
    if (boost::json::object *err = answer.as_object().if_contains("Err")
                                       ? &answer.as_object()["Err"].as_object()
                                       : nullptr) {
        // The wording is blanked, not removed, so an answer with a detail still differs from one
        // without. The other fields of the refusal are compared as they are.
        if (err->contains("detail"))
            (*err)["detail"] = "";
    }
    return answer;
}

// The stock rules: thousandths, unit families, purchase costs and the count variance flag, each
// row with the value both must give.
TEST(RulePorts, TheCatalogueFakeAnswersTheStockRulesAsTheNativeRules)
{
    auto bridge = libraryBridge();
    auto native = bridge_client::bridgeCatalogPort(bridge);
    state::testing::LocalCatalogPort fake;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Milli
    {
        double value;
        std::int64_t thousandths;
    };
    // Halves go away from zero: 1.2345 gives 1235 and -1.0005 gives -1001. NaN becomes 0, and
    // values too large for 64 bits stop at the ends of the range instead of wrapping.
    for (const Milli &row :
         {Milli{1.2345, 1235}, Milli{-1.0005, -1001}, Milli{0.0004, 0}, Milli{350, 350000},
          Milli{nan, 0}, Milli{-inf, kMin}, Milli{1e30, kMax}}) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(native->milli(row.value), row.thousandths);
        EXPECT_EQ(fake.milli(row.value), row.thousandths);
    }
    struct Units
    {
        const char *unit;
        QStringList units;
    };
    // The answer is the whole family of the unit with the small one first. " ML " is trimmed and
    // lowered before the lookup, and a unit that is not known comes back alone, as a family of
    // one.
    for (const Units &row : {Units{"kg", {"g", "kg"}}, Units{" ML ", {"ml", "l"}},
                             Units{"pcs", {"pcs"}}, Units{"cup", {"cup"}}}) {
        SCOPED_TRACE(row.unit);
        EXPECT_EQ(native->unitsOf(QString::fromUtf8(row.unit)), row.units);
        EXPECT_EQ(fake.unitsOf(QString::fromUtf8(row.unit)), row.units);
    }
    struct UnitCost
    {
        std::int64_t total;
        double quantity;
        std::optional<double> cost;
    };
    // 1000 / 3 is kept to eight decimals. A total of 0 is a real cost of 0.0, whereas a negative
    // total or an unusable quantity has no cost at all.
    for (const UnitCost &row : {
             UnitCost{1000, 3, 333.33333333},
             UnitCost{1000, 0.0004, std::nullopt}, // the quantity rounds to nothing
             UnitCost{-1, 2, std::nullopt},
             UnitCost{0, 2, 0.0},
             UnitCost{1, 0.0015, 500.0}, // 0.0015 rounds up to 0.002
             UnitCost{2, 3, 0.66666667},
             UnitCost{5, nan, std::nullopt},
         }) {
        SCOPED_TRACE(testing::Message() << row.total << " ÷ " << row.quantity);
        // An exact comparison of doubles works because the answer is rounded to eight decimals,
        // the same value that the row writes out.
        EXPECT_EQ(native->unitCostFromTotal(row.total, row.quantity), row.cost);
        EXPECT_EQ(fake.unitCostFromTotal(row.total, row.quantity), row.cost);
    }
    struct Costed
    {
        const char *name;
        double quantity;
        // A line is priced by its total or by its unit cost, and the rows fill in one of the two
        // or neither.
        std::optional<std::int64_t> lineCost, unitCost;
        // In order: the line's cost, the unit cost in whole piastres, the finer unit cost, and the
        // reason for a refusal.
        state::PurchaseLineCosts costs;
    };
    // An invoice total is kept as it is: 1000 for three stays 1000, with 333 and 333.33333333
    // beside it, although 3 × 333 is only 999. A quantity that rounds to nothing is refused with a
    // total, which would need a division, but is fine with a unit cost, where the line simply
    // costs 0.
    for (const Costed &row : {
             Costed{"an invoice total over three",
                    3,
                    1000,
                    std::nullopt,
                    {1000, 333, 333.33333333, std::nullopt}},
             Costed{"kilograms at their total",
                    3,
                    270000,
                    std::nullopt,
                    {270000, 90000, 90000, std::nullopt}},
             Costed{"a unit cost times a fraction",
                    2.5,
                    std::nullopt,
                    4500,
                    {11250, 4500, 4500, std::nullopt}},
             Costed{"a unit cost over a quantity that rounds to nothing",
                    0.0004,
                    std::nullopt,
                    7,
                    {0, 7, 7, std::nullopt}},
             Costed{"a total over a quantity that rounds to nothing",
                    0.0004,
                    10,
                    std::nullopt,
                    {0, 0, 0, QStringLiteral("quantity_ordered must be greater than 0")}},
             Costed{"a negative total",
                    1,
                    -1,
                    std::nullopt,
                    {0, 0, 0, QStringLiteral("line_cost cannot be negative")}},
             Costed{"a negative unit cost",
                    1,
                    std::nullopt,
                    -1,
                    {0, 0, 0, QStringLiteral("unit_cost cannot be negative")}},
             Costed{"no cost at all",
                    1,
                    std::nullopt,
                    std::nullopt,
                    {0, 0, 0,
                     QStringLiteral(
                         "each line needs its cost: line_cost (the invoice total for the line)")}},
         }) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(native->lineCosts(row.quantity, row.lineCost, row.unitCost), row.costs);
        EXPECT_EQ(fake.lineCosts(row.quantity, row.lineCost, row.unitCost), row.costs);
    }
    using Step = std::optional<state::TransferStepRule>;
    // Puts an expected rule together: the side that may act, the capability it needs, and the
    // status that follows.
    const auto step = [](const char *side, const char *capability, const char *next) {
        return Step(state::TransferStepRule{
            QString::fromLatin1(side), QString::fromLatin1(capability), QString::fromLatin1(next)});
    };
    struct Stepped
    {
        const char *status, *action;
        Step step;
    };
    // An empty step means that the action is not open from that status. Accepting a request falls
    // to the source, editing it to the destination, so the side is as much under test as the next
    // status.
    for (const Stepped &row : {
             Stepped{"requested", "accept", step("source", "inventory.transfers.create", "draft")},
             Stepped{"requested", "edit",
                     step("destination", "inventory.transfers.create", "requested")},
             Stepped{"dispatched", "receive",
                     step("destination", "inventory.transfers.edit", "received")},
             Stepped{"dispatched", "cancel",
                     step("source", "inventory.transfers.delete", "cancelled")},
             Stepped{"draft", "accept", std::nullopt},
             Stepped{"received", "cancel", std::nullopt},
             Stepped{"Draft", "edit", std::nullopt}, // exact texts only
             Stepped{"draft", "ship", std::nullopt},
         }) {
        SCOPED_TRACE(std::string(row.status) + " " + row.action);
        EXPECT_EQ(
            native->transferStep(QString::fromLatin1(row.status), QString::fromLatin1(row.action)),
            row.step);
        EXPECT_EQ(
            fake.transferStep(QString::fromLatin1(row.status), QString::fromLatin1(row.action)),
            row.step);
    }
    struct Arrived
    {
        const char *name;
        double sent, received;
        std::optional<QString> note;
        state::ReceiveLineCheck check;
    };
    // Serves for the status and for the refusal text alike, as both are optional texts in the
    // expected check.
    const auto status
        = [](const char *text) { return std::optional<QString>(QString::fromLatin1(text)); };
    // 2.0004 is 2 to the thousandth, so it counts as exact with a difference of 0. A refused line
    // has no status and a difference of 0, and only the last field tells why; a note of spaces is
    // no note.
    for (const Arrived &row : {
             Arrived{"all of it", 2, 2.0004, std::nullopt, {status("exact"), 0, std::nullopt}},
             Arrived{"short", 2, 1.5, std::nullopt, {status("short"), -0.5, std::nullopt}},
             Arrived{"over with a note",
                     2,
                     3,
                     QStringLiteral("spare"),
                     {status("over"), 1, std::nullopt}},
             Arrived{"over with a blank note",
                     2,
                     3,
                     QStringLiteral("  "),
                     {std::nullopt, 0, status("over_needs_note")}},
             Arrived{"below zero", 2, -1, std::nullopt, {std::nullopt, 0, status("negative")}},
         }) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(native->checkReceiveLine(row.sent, row.received, row.note), row.check);
        EXPECT_EQ(fake.checkReceiveLine(row.sent, row.received, row.note), row.check);
    }
    struct Delivered
    {
        const char *name;
        double received;
        std::optional<std::int64_t> total, unitCost;
        std::int64_t lineCost;
        double ordered;
        std::optional<std::int64_t> cost;
    };
    // The sources of a cost come in order of rank. A total of 1234 wins over the unit cost of 99;
    // without a total, 2.5 × 4500 = 11250; without either, the order's share 270000 × 36 / 60 =
    // 162000. A share of 2.5 rounds to 3, and nothing ordered gives 0 where a division would fail.
    for (const Delivered &row : {
             Delivered{"the invoice total stands", 5, 1234, 99, 270000, 60, 1234},
             Delivered{"a unit cost times what came", 2.5, std::nullopt, 4500, 0, 60, 11250},
             Delivered{"the order's share", 36, std::nullopt, std::nullopt, 270000, 60, 162000},
             Delivered{"a share that halves", 1, std::nullopt, std::nullopt, 5, 2, 3},
             Delivered{"nothing ordered", 1, std::nullopt, std::nullopt, 5, 0, 0},
             Delivered{"a negative total", 1, -1, std::nullopt, 5, 2, std::nullopt},
             Delivered{"a negative unit cost", 1, std::nullopt, -1, 5, 2, std::nullopt},
         }) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(
            native->deliveryCost(row.received, row.total, row.unitCost, row.lineCost, row.ordered),
            row.cost);
        EXPECT_EQ(
            fake.deliveryCost(row.received, row.total, row.unitCost, row.lineCost, row.ordered),
            row.cost);
    }
    struct Spare
    {
        const char *name;
        double onHand, parMin;
        std::optional<double> parMax;
        double inTransit, openInbound, sourceOnHand, sourceDrafted;
        state::ReplenishAdvice advice;
    };
    // In the first row 2 on hand, 1 in transit and 1 open make 4, which is below the minimum of 5,
    // so 4 more are needed to reach 8. The source can spare 10 - 3 = 7, so all 4 are advised. In
    // the last row 3 - 4 is held at 0, and the need is 5 because without a maximum the minimum is
    // the goal.
    for (const Spare &row : {
             Spare{"what is on its way counts", 2, 5, 8, 1, 1, 10, 3, {4, 7, 4}},
             Spare{"at its minimum", 5, 5, std::nullopt, 0, 0, 10, 0, {0, 10, 0}},
             Spare{"above its minimum", 6, 5, 8, 0, 0, 10, 0, {0, 10, 0}},
             Spare{"no minimum", 0, 0, 8, 0, 0, 10, 0, {0, 10, 0}},
             Spare{"the source promised it all", 0, 5, std::nullopt, 0, 0, 3, 4, {5, 0, 0}},
         }) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(native->replenishSuggest(row.onHand, row.parMin, row.parMax, row.inTransit,
                                           row.openInbound, row.sourceOnHand, row.sourceDrafted),
                  row.advice);
        EXPECT_EQ(fake.replenishSuggest(row.onHand, row.parMin, row.parMax, row.inTransit,
                                        row.openInbound, row.sourceOnHand, row.sourceDrafted),
                  row.advice);
    }
    struct Estimate
    {
        const char *name;
        std::optional<double> cost;
        double quantity;
        const char *quantityUnit;
        const char *costUnit;
        std::optional<std::int64_t> total;
    };
    // The quantity is brought to the unit of the price first: 2 kg at 0.045 a gram is 2000 × 0.045
    // = 90, and 250 g at 4500 a kilogram is 1125. Without a cost, a quantity or a common family
    // there is no estimate, rather than an estimate of 0.
    for (const Estimate &row : {
             Estimate{"same unit", 12.5, 3, "kg", "kg", 38}, // 37.5 rounds away from zero
             Estimate{"kilograms at a price per gram", 0.045, 2, "kg", "g", 90},
             Estimate{"grams at a price per kilogram", 4500, 250, "g", "kg", 1125},
             Estimate{"mass against volume", 10, 1, "kg", "l", std::nullopt},
             Estimate{"no cost", std::nullopt, 1, "kg", "kg", std::nullopt},
             Estimate{"no quantity", 10, 0, "kg", "kg", std::nullopt},
             Estimate{"unknown unit", 10, 1, "box", "pcs", std::nullopt},
         }) {
        SCOPED_TRACE(row.name);
        const QString bought = QString::fromUtf8(row.quantityUnit);
        const QString priced = QString::fromUtf8(row.costUnit);
        EXPECT_EQ(native->estimateLineTotal(row.cost, row.quantity, bought, priced), row.total);
        EXPECT_EQ(fake.estimateLineTotal(row.cost, row.quantity, bought, priced), row.total);
    }
    struct Variance
    {
        double expected;
        double counted;
        double threshold;
        bool flagged;
    };
    // The difference is taken as a percentage of what was expected: 0.5 of 10 is 5 percent and
    // flagged, 0.49 is 4.9 and not. With 0 expected no percentage exists, so any count that is not
    // 0 to the thousandth is flagged. From -4 to -3 is 25 percent, measured against the size of
    // -4.
    for (const Variance &row : {
             Variance{10, 9.5, 5, true}, // exactly at the threshold
             Variance{10, 9.51, 5, false},
             Variance{0, 0.0004, 5, false}, // the count rounds to nothing
             Variance{0, 0.001, 5, true},
             Variance{-4, -3, 20, true},
             Variance{200, 210, 5, true},
             Variance{200, 209.9, 5, false},
         }) {
        SCOPED_TRACE(testing::Message() << row.expected << " / " << row.counted);
        EXPECT_EQ(native->isVarianceFlagged(row.expected, row.counted, row.threshold), row.flagged);
        EXPECT_EQ(fake.isVarianceFlagged(row.expected, row.counted, row.threshold), row.flagged);
    }
}

TEST(RulePorts, TheCatalogueFakeQuotesCombosAsTheNativeRules)
{
    auto bridge = libraryBridge();
    auto native = bridge_client::bridgeCatalogPort(bridge);
    state::testing::LocalCatalogPort fake;
    // A drink slot (the latte by name, any hot drink by category with a surcharge and a listed
    // large size) and a pastry slot of up to two.
    const QString combo = QStringLiteral(
        R"({"id":"c","name":"Box","price":16500,"is_active":true,"windows":[],"slots":[)"
        R"({"id":"pastry","name":"Pastry","sort":1,"min":1,"max":2,"choices":[{"id":"p","menu_item_id":"croissant","sort":0,"surcharge":0,"size_surcharges":[]}]},)"
        R"({"id":"drink","name":"Drink","sort":0,"min":1,"max":1,"choices":[)"
        R"({"id":"a","menu_item_id":"latte","sort":0,"surcharge":0,"included_size_label":"Regular","size_surcharges":[{"size_label":"Large","surcharge":1000}]},)"
        R"({"id":"b","category_id":"hot","sort":1,"surcharge":500,"size_surcharges":[]}]}]})");
    // Writes one pick as JSON. The arguments after the sizes have defaults, so most rows name only
    // what they change. extra lands behind the sizes array inside the item, so it has to start
    // with a comma of its own.
    const auto pick = [](const char *slot, const char *item, const char *sizes,
                         const char *selection = R"({"size_label":null})", int quantity = 1,
                         const char *category = "null", const char *extra = "") {
        // The first call fills %1 to %5, the next two %6 and %7. Text put in by the first call is
        // searched again by the later ones, so it must hold no percent sign followed by a digit.
        return QStringLiteral(
                   R"({"slot_id":"%1","view":{"item":{"id":"%2","sizes":[%3]%7}},"category_id":%4,"selection":%5,"quantity":%6})")
            .arg(QString::fromUtf8(slot), QString::fromUtf8(item), QString::fromUtf8(sizes),
                 QString::fromUtf8(category), QString::fromUtf8(selection))
            .arg(quantity)
            .arg(QString::fromUtf8(extra));
    };
    // The sizes are bare objects parted by commas; pick adds the brackets around them.
    const char *latteSizes = R"({"label":"Regular","price":7500,"is_active":true},)"
                             R"({"label":"Large","price":9000,"is_active":true})";
    const char *mochaSizes = R"({"label":"Small","price":8000,"is_active":true},)"
                             R"({"label":"Big","price":9900,"is_active":true,"branch_price":9500})";
    const char *croissant = R"({"label":"one_size","price":6500,"is_active":true})";
    // Joins finished picks into the JSON array that the rule reads. The order is kept, and some
    // rows put the pastry ahead of the drink on purpose.
    const auto picks = [](const QStringList &list) {
        return QLatin1Char('[') + list.join(QLatin1Char(',')) + QLatin1Char(']');
    };
    struct Quote
    {
        const char *name;
        QString combo;
        QString picks;
        qint64 count;
    };
    const QString latte = pick("drink", "latte", latteSizes);
    const QString pastry = pick("pastry", "croissant", croissant);
    // The rows run from quotes that should work to picks that break one rule each: no pastry where
    // one is needed, three where two are allowed, a slot or an item that the combo does not know.
    // In the row with the optional extras only the shot belongs to the large size that is sold;
    // the syrup is for the regular one and "none" is not on the item. The kMax count overflows as
    // soon as it is multiplied by the price.
    for (
        const Quote &row : {
            Quote{"the included sizes", combo, picks({pastry, latte}), 1},
            Quote{"three at once", combo, picks({latte, pastry}), 3},
            Quote{"a count below one counts one", combo, picks({latte, pastry}), 0},
            Quote{"a listed size surcharge", combo,
                  picks({pick("drink", "latte", latteSizes, R"({"size_label":"Large"})"), pastry}),
                  1},
            // By category, the cheapest size included; a bigger one costs its difference.
            Quote{
                "by category", combo,
                picks({pick("drink", "mocha", mochaSizes, R"({"size_label":"Big"})", 1, R"("hot")"),
                       pastry}),
                1},
            Quote{"two pastries share by their prices", combo,
                  picks({latte, pick("pastry", "croissant", croissant, R"({})", 2)}), 1},
            Quote{
                "optional extras of the sold size", combo,
                picks(
                    {pick(
                         "drink", "latte", latteSizes,
                         R"({"size_label":"Large","optionals":["shot","syrup","none"]})", 1, "null",
                         R"(,"optionals":[{"id":"shot","price":1500,"size_label":"Large"},{"id":"syrup","price":700,"size_label":"Regular"}])"),
                     pastry}),
                1},
            Quote{
                "free items share equally", combo,
                picks({pick("drink", "latte", R"({"label":"Regular","price":0,"is_active":true})"),
                       pick("pastry", "croissant",
                            R"({"label":"one_size","price":0,"is_active":true})")}),
                1},
            Quote{"too few", combo, picks({latte}), 1},
            Quote{"too many", combo,
                  picks({latte, pick("pastry", "croissant", croissant, R"({})", 3)}), 1},
            Quote{"an unknown slot", combo, picks({pick("side", "latte", latteSizes)}), 1},
            Quote{"not allowed", combo, picks({pick("drink", "tea", latteSizes), pastry}), 1},
            Quote{"a quantity below one", combo,
                  picks({pick("drink", "latte", latteSizes, R"({})", 0), pastry}), 1},
            Quote{"no priced size", combo,
                  picks({pick("drink", "latte",
                              R"({"label":"Regular","price":7500,"is_active":false})"),
                         pastry}),
                  1},
            Quote{"figures past the range", combo,
                  picks({pick("drink", "latte", latteSizes, R"({})", 1), pastry}),
                  std::numeric_limits<qint64>::max()},
            Quote{"a combo that does not read", QStringLiteral(R"({"id":"c"})"), picks({latte}), 1},
            Quote{"picks that do not read", combo, QStringLiteral("[{]"), 1},
        }) {
        SCOPED_TRACE(row.name);
        const QString expected = native->comboQuote(row.combo, row.picks, row.count);
        // Both answers are parsed before they are compared, so the order of the keys and the
        // spacing do not count. The native text is printed on a mismatch, as it is the one to
        // follow.
        EXPECT_EQ(comboAnswer(fake.comboQuote(row.combo, row.picks, row.count)),
                  comboAnswer(expected))
            << expected.toStdString();
    }
    // Without this the table could pass with every quote refused on both sides.
    EXPECT_TRUE(
        comboAnswer(fake.comboQuote(combo, picks({pastry, latte}), 1)).as_object().contains("Ok"));
}

TEST(RulePorts, ThePayFakeAnswersAsTheNativeRules)
{
    auto bridge = libraryBridge();
    auto native = bridge_client::bridgeSulvanePort(bridge);
    state::testing::LocalSulvanePort fake;
    struct Period
    {
        const char *date;
        qint64 anchorDay;
    };
    // An anchor of 25 puts 24 March in the period that began on 25 February, and 5 January in one
    // that began in the year before. Anchors of 0 and -4 and a day that does not exist test the
    // edges of the input.
    for (const Period &row :
         {Period{"2025-03-25", 25}, Period{"2025-03-24", 25}, Period{"2025-01-05", 25},
          Period{"2024-02-29", 1}, Period{"2025-03-31", 31}, // the anchor stays within 28
          Period{"2025-03-01", 0}, Period{"2025-03-01", -4}, Period{"2025-02-30", 1},
          Period{"not a date", 1}}) {
        SCOPED_TRACE(testing::Message() << row.date << " @" << row.anchorDay);
        EXPECT_EQ(native->payPeriod(QString::fromUtf8(row.date), row.anchorDay),
                  fake.payPeriod(QString::fromUtf8(row.date), row.anchorDay));
    }
    struct Rates
    {
        const char *kind;
        qint64 amount;
        double days;
        qint64 minutes;
    };
    // Whatever the kind, the answer is the month, day and hour rate: 520000 a month over 26 days
    // is 20000 a day and, at 480 minutes, 2500 an hour. Rows with 0 days or 0 minutes would divide
    // by zero if they were not caught first.
    for (const Rates &row : {
             Rates{"monthly", 520000, 26, 480}, Rates{"daily", 15000, 26, 480},
             Rates{"hourly", 1875, 26, 480}, Rates{"monthly", 1000001, 21.67, 450},
             Rates{"daily", 333, 30.5, 7}, Rates{"monthly", 5, 3, 480}, // 1.666… rounds up
             Rates{"monthly", 520000, 0, 480}, Rates{"daily", 520000, 26, 0},
             Rates{"monthly", -5, 26, 480}, Rates{"weekly", 100, 26, 480},
             Rates{"monthly", 100, std::numeric_limits<double>::quiet_NaN(), 480},
             Rates{"hourly", kMax, 26, 480}, // beyond 64 bits: 0
         }) {
        SCOPED_TRACE(testing::Message() << row.kind << " " << row.amount << " " << row.days);
        EXPECT_EQ(
            native->salaryRates(QString::fromUtf8(row.kind), row.amount, row.days, row.minutes),
            fake.salaryRates(QString::fromUtf8(row.kind), row.amount, row.days, row.minutes));
    }
    struct First
    {
        const char *hire;
        qint64 salary;
        qint64 anchorDay;
    };
    // With an anchor of 1, someone hired on 17 March is there for 15 of the period's 31 days. With
    // 26 the period ends on 25 March, which leaves 9 of 28, so the same hire and salary give
    // another share.
    for (const First &row : {First{"2025-03-17", 300000, 1}, First{"2025-03-17", 300000, 26},
                             First{"2024-02-29", 100, 1}, First{"2025-3-7", 310000, 1},
                             First{"2025-02-30", 300000, 1}, First{"2025-03-17", -5, 1}}) {
        SCOPED_TRACE(testing::Message() << row.hire << " @" << row.anchorDay);
        EXPECT_EQ(native->firstPay(row.salary, QString::fromUtf8(row.hire), row.anchorDay),
                  fake.firstPay(row.salary, QString::fromUtf8(row.hire), row.anchorDay));
    }
    struct Prorated
    {
        const char *name;
        std::vector<state::SalaryChange> changes;
        qint64 fallback;
        const char *from;
        const char *to;
    };
    // Makes one salary change: the day it takes effect and the new amount.
    const auto change = [](const char *date, qint64 amount) {
        return state::SalaryChange{QString::fromUtf8(date), amount};
    };
    // September's 30 days make the shares easy to follow. A salary of 5 for 15 days is 2.5 and
    // rounds to 3; a raise from 300000 to 600000 on the 16th gives 150000 + 300000 = 450000. In
    // the row out of order, 15 days at 400000 and 11 at 900000 come to 200000 + 330000 = 530000,
    // with the days past September cut off.
    for (const Prorated &row : {
             Prorated{"the whole window", {}, 300000, "2026-09-01", "2026-09-30"},
             Prorated{"hired on the 11th", {}, 300000, "2026-09-11", "2026-09-30"},
             Prorated{"a third rounds half up", {}, 5, "2026-09-01", "2026-09-15"},
             Prorated{"a raise mid-month",
                      {change("2026-09-16", 600000)},
                      300000,
                      "2026-09-01",
                      "2026-09-30"},
             Prorated{"changes out of order, the later of one date winning",
                      {change("2026-09-20", 100), change("2026-08-01", 400000),
                       change("2026-09-20", 900000)},
                      1,
                      "2026-09-05",
                      "2026-10-30"},
             Prorated{"employed after the window", {}, 300000, "2026-10-01", "2026-10-05"},
             Prorated{"a span that ends before it starts", {}, 300000, "2026-09-20", "2026-09-10"},
             Prorated{"a negative salary", {}, -300000, "2026-09-01", "2026-09-30"},
             Prorated{
                 "an unreadable change date", {change("soon", 1)}, 1, "2026-09-01", "2026-09-30"},
             Prorated{"an unreadable span", {}, 300000, "2026-09-31", "2026-09-30"},
         }) {
        SCOPED_TRACE(row.name);
        // The window is the same for all rows; only the employed span and the changes move against
        // it.
        const QString start = QStringLiteral("2026-09-01"), end = QStringLiteral("2026-09-30");
        const QString from = QString::fromUtf8(row.from), to = QString::fromUtf8(row.to);
        EXPECT_EQ(native->proratedBase(row.changes, row.fallback, start, end, from, to),
                  fake.proratedBase(row.changes, row.fallback, start, end, from, to));
    }
    // The rows above answer figures, not nothing on both sides.
    EXPECT_EQ(native->proratedBase({}, 300000, QStringLiteral("2026-09-01"),
                                   QStringLiteral("2026-09-30"), QStringLiteral("2026-09-11"),
                                   QStringLiteral("2026-09-30")),
              200000);
    // A fixed figure beside the comparisons: 520000 / 26 / 480 is about 41.67 a minute, and 30
    // minutes of it make 1250.
    EXPECT_EQ(native->lateDeductionPiastres(QStringLiteral("minutes"), 30, 520000, 26, 480), 1250);
    struct Percent
    {
        qint64 salary;
        double percent;
    };
    // 10 percent of 5 is exactly a half, 12.5 percent of 333 is 41.625, and 0.005 percent is a
    // share below one hundredth that must not be lost. The last rows are a salary and a percentage
    // below zero and an infinite percentage.
    for (const Percent &row :
         {Percent{1000000, 10}, Percent{30000, 10}, Percent{333, 12.5}, Percent{5, 10},
          Percent{1000000, 0.005}, Percent{-30000, 10}, Percent{30000, -10},
          Percent{30000, std::numeric_limits<double>::infinity()}}) {
        SCOPED_TRACE(testing::Message() << row.salary << " " << row.percent);
        EXPECT_EQ(native->percentOfSalary(row.salary, row.percent),
                  fake.percentOfSalary(row.salary, row.percent));
    }
    struct Late
    {
        const char *kind;
        double value;
        qint64 salary;
        double days;
        qint64 shift;
    };
    // The kind decides how the value is read: as minutes, as part of a day or as an amount. A
    // quarter of a day at 20000 is 5000. The shift length matters for minutes, so that is the row
    // with a shift of 0, and "hours" is a kind that the rule does not know.
    for (const Late &row : {
             Late{"minutes", 30, 520000, 26, 480},
             Late{"day_fraction", 0.25, 520000, 26, 480},
             Late{"day_fraction", 0.5, 333333, 26, 480},
             Late{"minutes", 7, 100001, 21.67, 450},
             Late{"piastres", 2500.5, 520000, 26, 480},
             Late{"piastres", -3, 520000, 26, 480},
             Late{"minutes", 30, 520000, 26, 0},
             Late{"day_fraction", 0.5, 520000, 0, 480},
             Late{"minutes", 30, -520000, 26, 480},
             Late{"hours", 1, 520000, 26, 480},
             Late{"minutes", std::numeric_limits<double>::quiet_NaN(), 520000, 26, 480},
         }) {
        SCOPED_TRACE(testing::Message() << row.kind << " " << row.value << " " << row.salary);
        const QString kind = QString::fromUtf8(row.kind);
        EXPECT_EQ(native->lateDeductionPiastres(kind, row.value, row.salary, row.days, row.shift),
                  fake.lateDeductionPiastres(kind, row.value, row.salary, row.days, row.shift));
    }
    struct Absence
    {
        qint64 salary;
        double days;
        double absences;
        double perAbsence;
    };
    // A day's pay times the absences times the days charged for each: 520000 / 26 × 1 × 1.5 =
    // 30000. The other rows put 0, a negative, infinity or NaN into one factor at a time.
    for (const Absence &row : {
             Absence{1200000, 30, 1, 1},
             Absence{1200000, 30, 1, 0.25},
             Absence{520000, 26, 1, 1.5},
             Absence{333333, 21.67, 3, 0.5},
             Absence{520000, 0, 1, 1},
             Absence{520000, 26, -1, 1},
             Absence{520000, 26, 1, -2},
             Absence{-520000, 26, 1, 1},
             Absence{520000, std::numeric_limits<double>::infinity(), 1, 1},
             Absence{520000, 26, std::numeric_limits<double>::quiet_NaN(), 1},
         }) {
        SCOPED_TRACE(testing::Message() << row.salary << " " << row.days << " " << row.absences
                                        << " " << row.perAbsence);
        EXPECT_EQ(
            native->absenceDeductionPiastres(row.salary, row.days, row.absences, row.perAbsence),
            fake.absenceDeductionPiastres(row.salary, row.days, row.absences, row.perAbsence));
    }
    // Pins the simplest row to its figure, 1200000 / 30 = 40000, so that two equal but empty
    // answers cannot carry the test.
    EXPECT_EQ(native->absenceDeductionPiastres(1200000, 30, 1, 1), 40000);
    // Each rung is a first and a last minute, and the open last rung has no end.
    const std::vector<state::LateRung> ladder = {{1, 15}, {16, 30}, {31, std::nullopt}};
    // Rungs no one would set up by intent: one that starts below zero, one that ends before it
    // begins, and one of a single minute. 7 falls in the last, 3 in the first, and 15 lies between
    // 10 and 20 in the reversed one.
    const std::vector<state::LateRung> odd = {{-10, 5}, {20, 10}, {7, 7}};
    // 15 and 16 stand on either side of a rung's edge, and 1000 needs the open end. Zero and
    // negative minutes, as well as an empty ladder, ask for the answer when no one is late or no
    // rung exists.
    for (const auto &[rungs, minutes] :
         std::vector<std::pair<std::vector<state::LateRung>, qint64>>{{ladder, 15},
                                                                      {ladder, 16},
                                                                      {ladder, 1000},
                                                                      {ladder, 0},
                                                                      {ladder, -5},
                                                                      {odd, 3},
                                                                      {odd, 7},
                                                                      {odd, 15},
                                                                      {{}, 10}}) {
        SCOPED_TRACE(testing::Message() << rungs.size() << " rungs, " << minutes);
        EXPECT_EQ(native->selectLateTier(rungs, minutes), fake.selectLateTier(rungs, minutes));
    }
    // The answer is the rung's index counted from 0, so 16 minutes give 1, the second rung.
    EXPECT_EQ(native->selectLateTier(ladder, 16), std::optional<std::size_t>(1));
}

// A rule asked before the bridge is initialised runs the arrival first, then answers.
TEST(RulePorts, ARuleAskedBeforeTheBridgeIsInRunsTheArrivalFirst)
{
    auto bridge = std::make_shared<bridge_client::DashboardBridge>();
    int arrivals = 0;
    // The port is made while the bridge is still out, and the arrival is only stored. It captures
    // by reference, so bridge and arrivals have to live as long as the port may call it.
    auto till = bridge_client::bridgeTillPort(bridge, [&] {
        ++arrivals;
        bridge_client::BridgeInitOptions options;
        options.libraryDirs
            = {platform::testing::besideProgram(QStringLiteral(VELTO_TEST_LIBRARY_DIR))};
        options.searchSystemPath = false;
        bridge->init(options);
    });
    // The first question finds the bridge not initialised, runs the arrival, and still gets its
    // own answer: 700 / 3 is 233.
    EXPECT_EQ(till->averageTicket(700, 3), 233);
    EXPECT_EQ(till->averageTicket(5, 2), 3);
    // The second question found the bridge in and went straight through, so the arrival ran once
    // for two calls.
    EXPECT_EQ(arrivals, 1);
    // Without an arrival the call fails as the bridge does.
    auto bare = bridge_client::bridgeTillPort(std::make_shared<bridge_client::DashboardBridge>());
    EXPECT_ANY_THROW((void)bare->averageTicket(700, 3));
}
