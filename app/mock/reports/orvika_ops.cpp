// The demo assistant's answers about operations: today's orders, refunds, the busiest hours,
// preparation time and waste.

#include "mock/reports/orvika_blocks.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/home/lines.h"
#include "mock/home/sales.h"
#include "mock/random.h"
#include "mock/recipe_seed.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"

#include <QDateTime>
#include <QHash>
#include <QTimeZone>

#include <algorithm>
#include <map>

namespace velto::mock::reports::orvika {

namespace json = boost::json;

namespace {

// Hours 0 and 12 both show as 12, since their remainder is 0: 00:05 becomes "12:05 AM" and 13:07
// becomes "01:07 PM". Hour and minute are padded to two digits, so the times line up in a table.
QString clock12(qint64 instantMs, bool arabic)
{
    // The wall-clock milliseconds are read as UTC so that Qt adds no offset of the host machine's
    // own time zone to them.
    const QDateTime wall = QDateTime::fromMSecsSinceEpoch(MockClock::wallMs(instantMs), Qt::UTC);
    const int hour = wall.time().hour();
    const int shown = hour % 12 == 0 ? 12 : hour % 12;
    const QString marker = hour < 12 ? (arabic ? QStringLiteral("ص") : QStringLiteral("AM"))
                                     : (arabic ? QStringLiteral("م") : QStringLiteral("PM"));
    return QStringLiteral("%1:%2 %3")
        .arg(shown, 2, 10, QLatin1Char('0'))
        .arg(wall.time().minute(), 2, 10, QLatin1Char('0'))
        .arg(marker);
}

// Keeps one decimal by rounding ten times the value and dividing back: 2.34 gives 23.4, then 23,
// then 2.3. The cast to double comes before the division, so the tenth isn't lost.
double roundTenth(double value)
{
    return double(roundHalfAway(value * 10)) / 10;
}

// What one unit of each seed item's size uses, by menu item id and size label.
const QHash<QString, std::vector<seed::RecipeUse>> &unitUses()
{
    // Built once, on the first call, and then shared. C++ guards the initialisation of a local
    // static, so callers on different threads can't build it twice.
    static const QHash<QString, std::vector<seed::RecipeUse>> uses = [] {
        QHash<QString, std::vector<seed::RecipeUse>> out;
        for (const seed::SeedItem &item : seed::items()) {
            const QString id = MockSeed::menuItemId(seedText(item.key));
            for (std::size_t i = 0; i < item.sizes.size(); ++i) {
                const QString label = seedText(seed::recipeLabel(item, i));
                out.insert(id + QLatin1Char('|') + label, seed::sizeRecipe(item, i));
                // The first size is also filed under its own label, so a sold line finds its
                // recipe whether it carries that label or the recipe label. When the two are
                // equal, the second insert just replaces the entry with the same recipe.
                if (i == 0)
                    out.insert(id + QLatin1Char('|') + seedText(item.sizes[i].label),
                               seed::sizeRecipe(item, i));
            }
        }
        return out;
    }();
    // The reference stays valid for the life of the program, so callers can hold it, and pointers
    // into it, without copying the table.
    return uses;
}

} // namespace

// Collects the whole day's sold orders first and cuts the list only while building rows, so that
// the sentence can give the full count while the table stays short.
Plan orderListPlan(MockDb &db, const Turn &turn)
{
    const Scope scope = scopeOf(turn);
    const Period period = today(turn.nowMs);
    // The orders are copied out of the visit because they are read again after it ends, in
    // reverse.
    std::vector<json::object> orders;
    forEachSold(db, scope.branchIds, period,
                [&orders](const json::object &order) { orders.push_back(order); });
    // Nothing here sorts by time: the "newest first" in the answer rests on forEachSold visiting
    // the oldest order first. A change to that visiting order would have to be matched here.
    std::reverse(orders.begin(), orders.end());
    // Taken before the cap of 50. With 73 orders the sentence says 73, the table holds 50 rows and
    // the block is marked as truncated.
    const std::size_t n = orders.size();
    json::array rows;
    for (std::size_t i = 0; i < n && i < 50; ++i) {
        const json::object &order = orders[i];
        // An order without a reference is shown by its id, so the first column still names it.
        QString ref = home::rowText(order, "order_ref");
        if (ref.isEmpty())
            ref = home::rowText(order, "id");
        // An order with no readable creation time keeps its row and shows a dash as its time.
        const std::optional<qint64> at = home::createdAtOf(order);
        // A missing total becomes a JSON null in the row rather than a zero, which would read as a
        // free order.
        const json::value *total = order.if_contains("total_amount");
        rows.push_back(json::object{
            {"order_ref", ref.toStdString()},
            {"branch", branchName(home::rowText(order, "branch_id"), turn.arabic()).toStdString()},
            {"time", at ? clock12(*at, turn.arabic()).toStdString() : std::string("—")},
            {"total", total ? *total : json::value(nullptr)}});
    }
    const Words words(turn);
    const QString text = turn.arabic() ? QStringLiteral("هذه طلبات اليوم، الأحدث أولًا (")
                                             + words.count(double(n)) + QStringLiteral(" طلبًا).")
                                       : QStringLiteral("Here are today's orders, newest first (")
                                             + words.count(double(n)) + QStringLiteral(" in all).");
    // Describes the query behind the rows. Its limit of 50 repeats the loop's cap and the
    // truncation test below, so the three numbers must change together.
    const json::object spec
        = orderedSpec(scope, {{"dataset", "orders"},
                              {"dimensions", names({"order_ref", "branch", "time"})},
                              {"measures", names({"total"})},
                              {"filters", json::object{{"status", "completed"}}},
                              {"period", presetPeriod("today")},
                              {"limit", 50}});
    const json::array columns{column("order_ref", pick(turn, "Order", "الطلب"), "label"),
                              column("branch", pick(turn, "Branch", "الفرع"), "label"),
                              column("time", pick(turn, "Time", "الوقت"), "label"),
                              column("total", pick(turn, "Total", "الإجمالي"), "money")};
    // The rows are moved into the block, so they can't be read after this. Each column key above
    // has to equal the key used in the row objects.
    BlockParts parts{
        columns,         "table",     period, std::nullopt,
        std::move(rows), scope.scope, spec,   pick(turn, "Today's orders", "طلبات اليوم"),
        "table"};
    // Exactly 50 orders fit in full and are not marked; the 51st is the first to be left out.
    parts.truncated = n > 50;
    return answerPlan(text, json::array{block(std::move(parts))});
}

// Adds up refunded orders by branch in one pass over the period, then writes the rows in a second
// pass over the scope.
Plan refundsPlan(MockDb &db, const Turn &turn)
{
    const Scope scope = scopeOf(turn);
    const Period period = lastDays(turn.nowMs, 30);
    // Branch id to a pair of refund count and refunded amount. A new entry starts with both at
    // zero, so the first refund needs no special case.
    std::map<QString, std::pair<qint64, qint64>> byBranch;
    qint64 n = 0;
    for (const MockHeldRow &held :
         home::ordersIn(db, scope.branchIds, period.fromMs, period.toMs)) {
        // The return in this callback skips just the one order; the loop over the held rows goes
        // on.
        held.read([&](const json::object &order) {
            if (home::rowText(order, "status") != QLatin1String("refunded"))
                return;
            ++n;
            auto &sum = byBranch[home::rowText(order, "branch_id")];
            ++sum.first;
            sum.second += mockIntOf(order.if_contains("total_amount"));
        });
    }
    json::array rows;
    // Walking the scope, not the map, gives the rows the scope's branch order instead of the
    // sorted order of ids. A branch with no refunds gets no row.
    for (const QString &id : scope.branchIds) {
        const auto found = byBranch.find(id);
        if (found == byBranch.end())
            continue;
        rows.push_back(json::object{{"branch", branchName(id, turn.arabic()).toStdString()},
                                    {"refunds", found->second.first},
                                    {"refund_amount", found->second.second}});
    }
    const Words words(turn);
    const QString text = n == 0 ? pick(turn, "No orders were refunded in the last 30 days.",
                                       "لم يُسترجع أي طلب في آخر 30 يومًا.")
                         : turn.arabic()
                             ? QStringLiteral("استُرجع ") + words.count(double(n))
                                   + QStringLiteral(" طلبًا في آخر 30 يومًا.")
                             : words.count(double(n))
                                   + QStringLiteral(" orders were refunded in the last 30 days.");
    const json::object spec = orderedSpec(scope, {{"dataset", "refunds"},
                                                  {"dimensions", names({"branch"})},
                                                  {"measures", names({"refunds", "refund_amount"})},
                                                  {"filters", json::object{{"status", "refunded"}}},
                                                  {"period", presetPeriod("last_30_days")}});
    const json::array columns{column("branch", pick(turn, "Branch", "الفرع"), "label"),
                              column("refunds", pick(turn, "Refunds", "المرتجعات"), "count"),
                              column("refund_amount", pick(turn, "Amount", "المبلغ"), "money")};
    return answerPlan(
        text, json::array{block({columns, "categorical", period, QStringLiteral("refunds"),
                                 std::move(rows), scope.scope, spec,
                                 pick(turn, "Refunds by branch", "المرتجعات حسب الفرع"), "bar"})});
}

// Counts orders by weekday and hour on the wall clock. Each count is the sum over the whole 30
// days, not an average per week, and the sentence quotes it as such.
Plan peakPlan(MockDb &db, const Turn &turn)
{
    static const char *const english[] = {"Sat", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri"};
    static const char *const arabic[]
        = {"السبت", "الأحد", "الاثنين", "الثلاثاء", "الأربعاء", "الخميس", "الجمعة"};
    const Scope scope = scopeOf(turn);
    const Period period = lastDays(turn.nowMs, 30);
    // Keyed by weekday and hour. Only slots that had an order exist, so quiet slots cost nothing
    // and yield no row.
    std::map<std::pair<int, int>, qint64> cells;
    std::vector<int> hours;
    forEachSold(db, scope.branchIds, period, [&](const json::object &order) {
        const std::optional<qint64> at = home::createdAtOf(order);
        if (!at)
            return;
        const QDateTime wall = QDateTime::fromMSecsSinceEpoch(MockClock::wallMs(*at), Qt::UTC);
        // Qt numbers Monday 1 to Sunday 7, while the label arrays begin with Saturday. Saturday
        // gives (6 + 1) % 7 = 0, Sunday 8 % 7 = 1, Monday 2 and Friday 6.
        const int weekday = (wall.date().dayOfWeek() + 1) % 7;
        const int hour = wall.time().hour();
        // The list of hours is searched only when a slot gets its first order. The search is still
        // needed: 13:00 on Sunday is a new slot even if 13:00 on Saturday has already listed the
        // hour.
        if (++cells[{weekday, hour}] == 1
            && std::find(hours.begin(), hours.end(), hour) == hours.end())
            hours.push_back(hour);
    });
    // Hours were listed in the order they were first met; sorted, they make each day's rows run
    // from early to late.
    std::sort(hours.begin(), hours.end());
    json::array rows;
    std::optional<std::tuple<int, int, qint64>> busiest;
    const auto two
        = [](int hour) { return QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')); };
    for (int weekday = 0; weekday < 7; ++weekday) {
        for (int hour : hours) {
            // The hours come from all the days together, so a given day may have no slot for one
            // of them. Looking it up with find, not the index operator, avoids adding empty slots.
            const auto found = cells.find({weekday, hour});
            if (found == cells.end() || found->second <= 0)
                continue;
            const char *label = turn.arabic() ? arabic[weekday] : english[weekday];
            rows.push_back(json::object{
                {"weekday", label}, {"hour", two(hour).toStdString()}, {"orders", found->second}});
            // The strict comparison lets the first slot win a tie: if Saturday 13:00 and Monday
            // 09:00 both have 12 orders, Saturday is named.
            if (!busiest || found->second > std::get<2>(*busiest))
                busiest = {weekday, hour, found->second};
        }
    }
    const Words words(turn);
    QString text;
    // Still unset when no slot was counted, which also means that the rows are empty.
    if (!busiest) {
        text = pick(turn, "There were no orders in the last 30 days.",
                    "لا توجد طلبات في آخر 30 يومًا.");
    } else {
        const auto [weekday, hour, count] = *busiest;
        const QString day = QString::fromUtf8(turn.arabic() ? arabic[weekday] : english[weekday]);
        text = turn.arabic()
                   ? QStringLiteral("أكثر ساعة ازدحامًا هي ") + day + QStringLiteral(" الساعة ")
                         + two(hour) + QStringLiteral(":00، بعدد ") + words.count(double(count))
                         + QStringLiteral(" طلبًا في آخر 30 يومًا.")
                   : QStringLiteral("Your busiest hour is ") + day + QStringLiteral(" at ")
                         + two(hour) + QStringLiteral(":00, with ") + words.count(double(count))
                         + QStringLiteral(" orders over the last 30 days.");
    }
    const json::object spec = orderedSpec(scope, {{"dataset", "orders"},
                                                  {"dimensions", names({"weekday", "hour"})},
                                                  {"measures", names({"orders"})},
                                                  {"period", presetPeriod("last_30_days")}});
    const json::array columns{column("weekday", pick(turn, "Day", "اليوم"), "label"),
                              column("hour", pick(turn, "Hour", "الساعة"), "label"),
                              column("orders", pick(turn, "Orders", "الطلبات"), "count")};
    return answerPlan(
        text,
        json::array{block(
            {columns, "table", period, QStringLiteral("peak_hours"), std::move(rows), scope.scope,
             spec, pick(turn, "Orders by day and hour", "الطلبات حسب اليوم والساعة"), "heatmap"})});
}

// Takes no database: the minutes are the fixed figures below, so the answer varies only with the
// scope, the language and the period's dates.
Plan prepPlan(const Turn &turn)
{
    const Scope scope = scopeOf(turn);
    const Period period = lastDays(turn.nowMs, 7);
    // Branch id, then the average and the longest wait in minutes. A branch of the scope that
    // isn't listed here gets no row.
    const std::pair<const QString *, std::pair<double, double>> figures[] = {
        {&SeedIds::heliopolis(), {6.4, 38.0}},
        {&SeedIds::maadi(), {8.2, 52.0}},
        {&SeedIds::newCairo(), {12.6, 75.0}},
        {&SeedIds::zamalek(), {9.5, 47.0}},
    };
    struct Row
    {
        QString name;
        double avg;
        double max;
    };
    std::vector<Row> rows;
    for (const QString &id : scope.branchIds) {
        for (const auto &[branch, minutes] : figures) {
            if (*branch == id)
                rows.push_back({branchName(id, turn.arabic()), minutes.first, minutes.second});
        }
    }
    // Slowest first, which is what lets the sentence take the front row as the slowest branch.
    // With all four branches the averages run 12.6, 9.5, 8.2, 6.4.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row &a, const Row &b) { return a.avg > b.avg; });
    const Words words(turn);
    QString text;
    if (rows.empty()) {
        text = pick(turn, "No tickets in the last 7 days.", "لا توجد تذاكر في آخر 7 أيام.");
    } else {
        // The sentence gives whole minutes while the table keeps the decimal: 12.6 is worded as
        // 13.
        const QString minutes = words.count(double(roundHalfAway(rows.front().avg)));
        text = turn.arabic()
                   ? QStringLiteral("أبطأ فرع هو ") + rows.front().name + QStringLiteral(" بمتوسط ")
                         + minutes + QStringLiteral(" دقيقة من الطلب حتى التجهيز.")
                   : rows.front().name + QStringLiteral(" is slowest, averaging ") + minutes
                         + QStringLiteral(" minutes from order to ready.");
    }
    json::array out;
    for (const Row &row : rows)
        out.push_back(json::object{
            {"branch", row.name.toStdString()}, {"avg_prep", row.avg}, {"max_wait", row.max}});
    const json::object spec = orderedSpec(scope, {{"dataset", "tickets"},
                                                  {"dimensions", names({"branch"})},
                                                  {"measures", names({"avg_prep", "max_wait"})},
                                                  {"period", presetPeriod("last_7_days")}});
    const json::array columns{
        column("branch", pick(turn, "Branch", "الفرع"), "label"),
        column("avg_prep", pick(turn, "Avg prep", "متوسط التحضير"), "minutes"),
        column("max_wait", pick(turn, "Longest wait", "أطول انتظار"), "minutes")};
    return answerPlan(
        text,
        json::array{block({columns, "categorical", period, QStringLiteral("prep_time"),
                           std::move(out), scope.scope, spec,
                           pick(turn, "Prep time by branch", "وقت التحضير حسب الفرع"), "row"})});
}

// Waste from what the sold lines used up: each ingredient's 30-day use in each branch of the
// scope, times a keyed share that stays the same for the same ingredient. The use is the demo's
// recipes over its sales, as the stock reports read it, not a fixed daily use per branch; the
// catalogue names its ingredients once, so an Arabic answer shows that name.
Plan wastePlan(MockDb &db, const Turn &turn)
{
    // Each pair holds the English text at index 0 and the Arabic at index 1.
    static const char *const reasons[][2] = {{"Expired", "منتهي الصلاحية"},
                                             {"Spilled", "انسكاب"},
                                             {"Damaged", "تالف"},
                                             {"Prep error", "خطأ في التحضير"}};
    const Scope scope = scopeOf(turn);
    const Period period = lastDays(turn.nowMs, 30);
    const home::OrderLines lines(db);
    const auto &uses = unitUses();
    // ingredient key → its use in each branch of the scope
    std::map<std::string, std::vector<double>> used;
    // Branches are read one at a time, with the index as the slot in the per-branch list, because
    // each branch's use is rounded separately further down.
    for (std::size_t b = 0; b < scope.branchIds.size(); ++b) {
        forEachSold(db, {scope.branchIds[b]}, period, [&](const json::object &order) {
            lines.visit(home::rowText(order, "id"), [&](const home::HomeLine &line) {
                const auto found
                    = uses.constFind(line.menuItemId + QLatin1Char('|') + line.sizeKey);
                // A line whose item and size have no recipe adds no use; the order's other lines
                // still count.
                if (found == uses.constEnd())
                    return;
                for (const seed::RecipeUse &use : *found) {
                    std::vector<double> &perBranch = used[std::string(use.ingredient)];
                    // Gives a newly met ingredient a zero for each branch, and changes nothing on
                    // later calls. It must come before the indexed addition, which would otherwise
                    // write past the end of an empty list.
                    perBranch.resize(scope.branchIds.size());
                    perBranch[b] += use.quantity * double(line.quantity);
                }
            });
        });
    }
    // One ingredient's waste over all the branches of the scope, with the quantity already rounded
    // to a tenth.
    struct Row
    {
        QString ingredient;
        QString reason;
        double quantity;
        QString unit;
        qint64 cost;
    };
    std::vector<Row> rows;
    // Going through the catalogue rather than the map fixes the order of the rows before sorting,
    // and so the order of rows with equal cost.
    for (const seed::RecipeIngredient &ingredient : seed::ingredients()) {
        if (!ingredient.cost)
            continue;
        const QString id = MenuSeedIds::ingredient(seedText(ingredient.key));
        // Seeding from the ingredient's id alone makes the two draws repeat on each call. The
        // first sets the share and the second the reason, so swapping them or adding a draw before
        // them would change the figures shown.
        MockRandom random(QStringLiteral("orvika:waste:") + id);
        const double r1 = random.nextDouble();
        const double r2 = random.nextDouble();
        // For draws from 0 to 1 the share runs from 1% to 5%; a draw of 0.5 gives 0.03.
        const double fraction = 0.01 + 0.04 * r1;
        const auto found = used.find(std::string(ingredient.key));
        if (found == used.end())
            continue;
        double total = 0;
        // Each branch's use is rounded before the share is taken. Uses of 12.34 and 5.67 become
        // 12.3 and 5.7; at a share of 0.03 they make 0.54, which the next step rounds to 0.5.
        for (double use : found->second)
            total += roundTenth(use) * fraction;
        const double quantity = roundTenth(total);
        // Drops waste too small to show, such as 0.04, which rounds to zero.
        if (quantity <= 0)
            continue;
        // Splits the draw into four equal parts: 0.6 gives int(2.4) = 2, "Damaged". The cap at 3
        // keeps the index inside the array even for a draw of exactly 1.
        const auto &reason = reasons[std::min(3, int(r2 * 4))];
        // The cost is worked out from the rounded quantity, so it agrees with the one in the
        // table: a unit cost of 250 and a quantity of 0.5 make 125.
        rows.push_back({seedText(ingredient.name), QString::fromUtf8(reason[turn.arabic() ? 1 : 0]),
                        quantity, seedText(ingredient.unit),
                        roundHalfAway(*ingredient.cost * quantity)});
    }
    // The total and the item count are both taken before the list is cut to eight. With 11 wasted
    // ingredients the total block covers 11 while the table lists 8.
    qint64 totalCost = 0;
    for (const Row &row : rows)
        totalCost += row.cost;
    const auto items = qint64(rows.size());
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row &a, const Row &b) { return a.cost > b.cost; });
    // The test matters because resize would pad a shorter list with blank rows.
    if (rows.size() > 8)
        rows.resize(8);
    const Words words(turn);
    QString text;
    // The other branch reads the front row, which exists only when the list isn't empty.
    if (rows.empty()) {
        text
            = pick(turn, "No waste was logged in the last 30 days.", "لم يُسجَّل هدر في آخر 30 يومًا.");
    } else {
        text = turn.arabic()
                   ? QStringLiteral("بلغت تكلفة الهدر ") + words.money(totalCost)
                         + QStringLiteral(" في آخر 30 يومًا. أكبر بند هو ") + rows.front().ingredient
                         + QStringLiteral(" بتكلفة ") + words.money(rows.front().cost)
                         + QStringLiteral(".")
                   : QStringLiteral("Waste cost ") + words.money(totalCost)
                         + QStringLiteral(" over the last 30 days. ") + rows.front().ingredient
                         + QStringLiteral(" is the biggest line at ")
                         + words.money(rows.front().cost) + QStringLiteral(".");
    }
    const json::object totalSpec = orderedSpec(scope, {{"dataset", "waste"},
                                                       {"measures", names({"waste_cost", "items"})},
                                                       {"period", presetPeriod("last_30_days")}});
    const json::array totalColumns{
        column("waste_cost", pick(turn, "Waste cost", "تكلفة الهدر"), "money"),
        column("items", pick(turn, "Ingredients wasted", "مكوّنات مهدرة"), "count")};
    // A single row of totals, sent even when nothing was wasted; it then shows a cost and a count
    // of zero.
    json::object totalBlock = block(
        {totalColumns, "scalar", period, QStringLiteral("waste_total"),
         json::array{json::object{{"waste_cost", totalCost}, {"items", items}}}, scope.scope,
         totalSpec, pick(turn, "Waste, last 30 days", "الهدر، آخر 30 يومًا"), "kpi"});
    json::array lineRows;
    for (const Row &row : rows)
        lineRows.push_back(json::object{{"ingredient", row.ingredient.toStdString()},
                                        {"reason", row.reason.toStdString()},
                                        {"quantity", row.quantity},
                                        {"unit", row.unit.toStdString()},
                                        {"waste_cost", row.cost}});
    // The sort and the limit of 8 repeat what was done to the rows above, so a change to either
    // has to be made in both places.
    const json::object linesSpec
        = orderedSpec(scope, {{"dataset", "waste"},
                              {"dimensions", names({"ingredient", "reason"})},
                              {"measures", names({"quantity", "waste_cost"})},
                              {"period", presetPeriod("last_30_days")},
                              {"sort", json::object{{"measure", "waste_cost"}, {"dir", "desc"}}},
                              {"limit", 8}});
    const json::array lineColumns{column("ingredient", pick(turn, "Ingredient", "المكوّن"), "label"),
                                  column("reason", pick(turn, "Reason", "السبب"), "label"),
                                  column("unit", pick(turn, "Unit", "الوحدة"), "label"),
                                  column("quantity", pick(turn, "Quantity", "الكمية"), "number"),
                                  column("waste_cost", pick(turn, "Cost", "التكلفة"), "money")};
    json::object linesBlock = block(
        {lineColumns, "table", period, QStringLiteral("waste_by_ingredient"), std::move(lineRows),
         scope.scope, linesSpec, pick(turn, "Waste by ingredient", "الهدر حسب المكوّن"), "table"});
    // The total comes first and the lines that make it up second.
    return answerPlan(text, json::array{std::move(totalBlock), std::move(linesBlock)});
}

} // namespace velto::mock::reports::orvika
