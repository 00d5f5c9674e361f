/*
 * Turns a question into a Plan by testing its lowered text against rows of keywords, top to
 * bottom, and calling the plan function of the first row that matches. The plan functions here
 * share one shape: scopeOf settles the branches, a period is taken from the turn's clock, the sold
 * orders are summed, and the sums become both a sentence and the rows of a block. Each block also
 * carries a spec describing the query, built by hand beside the sums and not used to compute them.
 * Input travels only through the db and turn arguments, so the functions keep no state between
 * questions. titleFrom stands apart and only shortens text.
 */
#include "mock/reports/orvika_plans.h"

#include "mock/reports/orvika_blocks.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/home/lines.h"
#include "mock/home/sales.h"
#include "mock/home/sums.h"
#include "mock/recipe_seed.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace velto::mock::reports::orvika {

namespace json = boost::json;

namespace {

// Answers with one set of totals over the branches in scope instead of a row per branch. The
// sentence, the row and the average all come from the same Sales value, so they can't disagree.
Plan todaySales(MockDb &db, const Turn &turn)
{
    const Scope scope = scopeOf(turn);
    const Period period = today(turn.nowMs);
    const Sales sales = salesOf(db, scope.branchIds, period);
    const Words words(turn);
    // A day without orders gets its own sentence, so no average ticket is quoted for it.
    const QString text
        = sales.orders == 0 ? pick(turn, "No orders yet today.", "لا توجد طلبات اليوم حتى الآن.")
          : turn.arabic() ? QStringLiteral("اليوم حتى الآن: ") + words.money(sales.revenue)
                                + QStringLiteral(" من ") + words.count(sales.orders)
                                + QStringLiteral(" طلبًا، بمتوسط فاتورة ") + words.money(sales.aov())
                                + QStringLiteral(".")
                          : QStringLiteral("Today so far: ") + words.money(sales.revenue)
                                + QStringLiteral(" from ") + words.count(sales.orders)
                                + QStringLiteral(" orders, an average ticket of ")
                                + words.money(sales.aov()) + QStringLiteral(".");
    json::array rows{json::object{
        {"revenue", sales.revenue}, {"orders", sales.orders}, {"avg_ticket", sales.aov()}}};
    // The spec only describes the query; the figures were already read through salesOf. A change
    // of period or measures therefore has to be made in both places, or the block will describe
    // something other than what it shows.
    const json::object spec
        = orderedSpec(scope, {{"dataset", "sales"},
                              {"measures", names({"revenue", "orders", "avg_ticket"})},
                              {"period", presetPeriod("today")}});
    // The first argument of each column repeats a key of the row above. Renaming one without the
    // other leaves a column with no value to draw.
    const json::array columns{
        column("revenue", pick(turn, "Revenue", "الإيراد"), "money"),
        column("orders", pick(turn, "Orders", "الطلبات"), "count"),
        column("avg_ticket", pick(turn, "Average ticket", "متوسط الفاتورة"), "money")};
    // Kept as a named value, where the other plans pass their parts straight to block, because
    // rowCount still has to be set.
    BlockParts parts{columns,
                     "scalar",
                     period,
                     QStringLiteral("sales_today"),
                     std::move(rows),
                     scope.scope,
                     spec,
                     pick(turn, "Today so far", "اليوم حتى الآن"),
                     "kpi"};
    // The rows array holds one object even when nothing was sold, so the count is taken from the
    // orders: 0 orders give 0 rows, 1 or more give 1.
    parts.rowCount = sales.orders > 0 ? 1 : 0;
    return answerPlan(text, json::array{block(parts)});
}

// The month a period starts in, named in the turn's language: the month read, not a fixed
// "September", so the text stays true when the demo's clock moves on.
QString monthName(const Turn &turn, qint64 fromMs)
{
    static const char *const english[]
        = {"January", "February", "March",     "April",   "May",      "June",
           "July",    "August",   "September", "October", "November", "December"};
    static const char *const arabic[] = {"يناير", "فبراير", "مارس",   "أبريل",  "مايو",   "يونيو",
                                         "يوليو", "أغسطس",  "سبتمبر", "أكتوبر", "نوفمبر", "ديسمبر"};
    // month() counts from 1 and the tables from 0: September is 9, so index 8 picks "September" or
    // "سبتمبر". Both tables must stay in calendar order.
    const int month = cairoDateOf(fromMs).month() - 1;
    return QString::fromUtf8(turn.arabic() ? arabic[month] : english[month]);
}

// The limit a question asks for: its first one- or two-digit word, 10 without, within 1..20.
qint64 topLimit(const QString &question)
{
    // The word boundaries keep longer numbers out: "top 5" captures 5, while "2024" has no one- or
    // two-digit word in it and falls back to 10. Being static, the pattern is built once and
    // reused.
    static const QRegularExpression number(QStringLiteral("\\b(?:top\\s+)?([0-9]{1,2})\\b"));
    const QRegularExpressionMatch match = number.match(question);
    const qint64 n = match.hasMatch() ? match.captured(1).toLongLong() : 10;
    // Two digits can reach 99 and can also be 0, so "top 45" gives 20 and "top 0" gives 1. The
    // lower bound matters to topProducts, which resizes to this limit and then reads items[0].
    return std::clamp<qint64>(n, 1, 20);
}

// Sums last month's order lines per item, ranks the items by revenue and keeps the first few.
// Quantity is carried along but plays no part in the ranking.
Plan topProducts(MockDb &db, const Turn &turn)
{
    const Scope scope = scopeOf(turn);
    const Period period = lastMonth(turn.nowMs);
    const qint64 limit = topLimit(turn.question);
    // Made once ahead of the loop, then asked for the lines of each sold order by that order's id.
    const home::OrderLines lines(db);
    struct ItemSum
    {
        // The key from itemKeyOf is what lines are grouped by; the display name is looked up
        // later, so the grouping doesn't depend on the turn's language.
        QString key;
        qint64 quantity = 0;
        qint64 revenue = 0;
    };
    std::vector<ItemSum> items;
    // Maps an item's key to its index in items. An index stays valid when push_back moves the
    // vector's storage, which a pointer or reference would not.
    std::map<QString, std::size_t> at;
    forEachSold(db, scope.branchIds, period, [&](const json::object &order) {
        lines.visit(home::rowText(order, "id"), [&](const home::HomeLine &line) {
            const QString key = itemKeyOf(line.menuItemId);
            // items.size() is read before the push, so it is the index the new entry is about to
            // get. For a key already present, try_emplace changes nothing and found leads to the
            // existing sum.
            auto [found, added] = at.try_emplace(key, items.size());
            if (added)
                items.push_back({key});
            items[found->second].quantity += line.quantity;
            items[found->second].revenue += line.lineTotal;
        });
    });
    // Sorting has to come before the cut, or the limit would keep the items met first instead of
    // the best earners. Equal revenues stay in the order they were first met: 300, 500, 300
    // becomes the second item, then the first, then the third.
    std::stable_sort(items.begin(), items.end(),
                     [](const ItemSum &a, const ItemSum &b) { return a.revenue > b.revenue; });
    if (qint64(items.size()) > limit)
        items.resize(std::size_t(limit));
    const Words words(turn);
    json::array rows;
    for (const ItemSum &item : items)
        rows.push_back(json::object{{"item", itemName(item.key, turn.arabic()).toStdString()},
                                    {"revenue", item.revenue},
                                    {"quantity", item.quantity}});
    // Named from the start of the same period the sums were read for, so the sentence and the
    // figures refer to one month.
    const QString month = monthName(turn, period.fromMs);
    QString text;
    if (items.empty()) {
        text = turn.arabic() ? QStringLiteral("لم تُسجَّل مبيعات في ") + month + QStringLiteral(".")
                             : QStringLiteral("Nothing was sold in ") + month + QStringLiteral(".");
    } else {
        const QString first = itemName(items[0].key, turn.arabic());
        text = turn.arabic() ? QStringLiteral("تصدّر ") + first + QStringLiteral(" مبيعات ") + month
                                   + QStringLiteral(" بإيراد ") + words.money(items[0].revenue)
                                   + QStringLiteral(" من ") + words.count(items[0].quantity)
                                   + QStringLiteral(" قطعة")
                             : first + QStringLiteral(" led ") + month + QStringLiteral(" with ")
                                   + words.money(items[0].revenue) + QStringLiteral(" from ")
                                   + words.count(items[0].quantity) + QStringLiteral(" sold");
        // The runner-up is mentioned only when there is one; a single item, or a limit of 1, ends
        // the sentence after the leader.
        if (items.size() > 1) {
            const QString second = itemName(items[1].key, turn.arabic());
            text += (turn.arabic() ? QStringLiteral("، يليه ") : QStringLiteral(", ahead of "))
                    + second + QStringLiteral(" (") + words.money(items[1].revenue)
                    + QStringLiteral(")");
        }
        text += QStringLiteral(".");
    }
    // Repeats the sort and the limit applied above, with the limit already clamped: a question for
    // 45 items is described as 20.
    const json::object spec
        = orderedSpec(scope, {{"dataset", "sales_items"},
                              {"dimensions", names({"item"})},
                              {"measures", names({"revenue", "quantity"})},
                              {"filters", json::object{{"status", "completed"}}},
                              {"period", presetPeriod("last_month")},
                              {"sort", json::object{{"measure", "revenue"}, {"dir", "desc"}}},
                              {"limit", limit}});
    const json::array columns{
        column("item", pick(turn, "Item", "الصنف"), "label"),
        column("revenue", pick(turn, "Revenue", "الإيراد"), "money"),
        column("quantity", pick(turn, "Qty sold", "الكمية المباعة"), "count")};
    return answerPlan(
        text, json::array{block({columns, "categorical", period, QStringLiteral("top_products"),
                                 std::move(rows), scope.scope, spec,
                                 pick(turn, "Top products", "الأصناف الأعلى مبيعًا"), "row"})});
}

// Adds up revenue per Cairo calendar day, then walks the whole period so that days without sales
// get a row too.
Plan trend(MockDb &db, const Turn &turn)
{
    const Scope scope = scopeOf(turn);
    const Period period = lastDays(turn.nowMs, 30);
    std::map<QString, qint64> byDay;
    forEachSold(db, scope.branchIds, period, [&byDay](const json::object &order) {
        // An order without a creation time can't be placed on a day, so it is left out of the rows
        // and the average alike.
        const std::optional<qint64> at = home::createdAtOf(order);
        if (at)
            byDay[MockClock::cairoDate(*at)] += mockIntOf(order.if_contains("total_amount"));
    });
    json::array rows;
    qint64 sum = 0;
    // Counts only the days that had sales, and is the divisor of the average. With days of 100,
    // none and 200, sum is 300 and days is 2, so the average is 150 and not 100.
    qint64 days = 0;
    std::optional<std::pair<QString, qint64>> best;
    for (qint64 step = period.fromMs; step <= period.toMs; step += 86'400'000) {
        // Formatted by the same function that made the keys of byDay; a different format here
        // would make each lookup miss.
        const QString day = MockClock::cairoDate(step);
        const auto found = byDay.find(day);
        json::object row{{"day", day.toStdString()}};
        // A day missing from the map is sent as null, not 0, which keeps "nothing recorded"
        // distinct from a recorded total of zero.
        if (found == byDay.end()) {
            row["revenue"] = nullptr;
        } else {
            row["revenue"] = found->second;
            sum += found->second;
            ++days;
            // The strict comparison leaves the earliest day in place when a later one ties with
            // it.
            if (!best || found->second > best->second)
                best = {day, found->second};
        }
        rows.push_back(std::move(row));
    }
    const Words words(turn);
    QString text;
    // best is set in the same branch that raises days, so having a best day also guarantees that
    // the division below isn't by zero.
    if (!best) {
        text = pick(turn, "There were no sales in the last 30 days.",
                    "لا توجد مبيعات في آخر 30 يومًا.");
    } else {
        const QString average = words.money(roundHalfAway(double(sum) / double(days)));
        text = turn.arabic()
                   ? QStringLiteral("بلغ متوسط الإيراد اليومي ") + average
                         + QStringLiteral(" في آخر 30 يومًا، وأفضل يوم كان ") + best->first
                         + QStringLiteral(" بإيراد ") + words.money(best->second)
                         + QStringLiteral(".")
                   : QStringLiteral("Revenue averaged ") + average
                         + QStringLiteral(" a day over the last 30 days; the best day was ")
                         + best->first + QStringLiteral(" at ") + words.money(best->second)
                         + QStringLiteral(".");
    }
    const json::object spec = orderedSpec(scope, {{"dataset", "sales"},
                                                  {"dimensions", names({"day"})},
                                                  {"measures", names({"revenue"})},
                                                  {"period", presetPeriod("last_30_days")}});
    const json::array columns{column("day", pick(turn, "Day", "اليوم"), "date"),
                              column("revenue", pick(turn, "Revenue", "الإيراد"), "money")};
    return answerPlan(text,
                      json::array{block({columns, "series", period, QStringLiteral("daily_revenue"),
                                         std::move(rows), scope.scope, spec,
                                         pick(turn, "Daily revenue", "الإيراد اليومي"), "area"})});
}

// Returns the block and its sentence separately because planFor uses them in two ways: a
// comparison shows both, while the payroll reply keeps the block and writes its own text.
std::pair<json::object, QString> branchRevenue(MockDb &db, const Turn &turn)
{
    const Scope scope = scopeOf(turn);
    const Period period = thisMonth(turn.nowMs);
    struct Row
    {
        QString name;
        Sales sales;
    };
    std::vector<Row> rows;
    // Calls salesOf with one branch at a time, where todaySales passes the whole list. A branch
    // that sold nothing still gets a row.
    for (const QString &id : scope.branchIds)
        rows.push_back({branchName(id, turn.arabic()), salesOf(db, {id}, period)});
    // The text below relies on this order: the front row is the leader and the back row the
    // lowest. Branches with equal revenue keep their order from the scope.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row &a, const Row &b) { return a.sales.revenue > b.sales.revenue; });
    const Words words(turn);
    QString text;
    if (rows.empty()) {
        // One branch has nothing to be compared with, so it gets a plain statement; naming a
        // leader and a lowest takes at least two rows.
        text = pick(turn, "There are no branches in scope.", "لا توجد فروع في نطاقك.");
    } else if (rows.size() == 1) {
        const Row &only = rows.front();
        text = turn.arabic()
                   ? QStringLiteral("حقق ") + only.name + QStringLiteral(" ")
                         + words.money(only.sales.revenue) + QStringLiteral(" من ")
                         + words.count(only.sales.orders) + QStringLiteral(" طلبًا هذا الشهر.")
                   : only.name + QStringLiteral(" took ") + words.money(only.sales.revenue)
                         + QStringLiteral(" from ") + words.count(only.sales.orders)
                         + QStringLiteral(" orders this month.");
    } else {
        const Row &first = rows.front();
        const Row &last = rows.back();
        text = turn.arabic()
                   ? QStringLiteral("يتصدّر ") + first.name + QStringLiteral(" هذا الشهر بإيراد ")
                         + words.money(first.sales.revenue) + QStringLiteral(" من ")
                         + words.count(first.sales.orders) + QStringLiteral(" طلبًا، وأقلها ")
                         + last.name + QStringLiteral(" بإيراد ") + words.money(last.sales.revenue)
                         + QStringLiteral(".")
                   : first.name + QStringLiteral(" is ahead this month with ")
                         + words.money(first.sales.revenue) + QStringLiteral(" from ")
                         + words.count(first.sales.orders) + QStringLiteral(" orders; ") + last.name
                         + QStringLiteral(" is lowest at ") + words.money(last.sales.revenue)
                         + QStringLiteral(".");
    }
    json::array out;
    for (const Row &row : rows)
        out.push_back(json::object{{"branch", row.name.toStdString()},
                                   {"revenue", row.sales.revenue},
                                   {"orders", row.sales.orders}});
    const json::object spec
        = orderedSpec(scope, {{"dataset", "sales"},
                              {"dimensions", names({"branch"})},
                              {"measures", names({"revenue", "orders"})},
                              {"period", presetPeriod("this_month")},
                              {"sort", json::object{{"measure", "revenue"}, {"dir", "desc"}}}});
    const json::array columns{column("branch", pick(turn, "Branch", "الفرع"), "label"),
                              column("revenue", pick(turn, "Revenue", "الإيراد"), "money"),
                              column("orders", pick(turn, "Orders", "الطلبات"), "count")};
    return {
        block({columns, "categorical", period, QStringLiteral("branch_comparison"), std::move(out),
               scope.scope, spec, pick(turn, "Revenue by branch", "الإيراد حسب الفرع"), "bar"}),
        text};
}

// Splits the last 30 days' revenue by payment method and words the leader's part as a share of the
// total.
Plan payments(MockDb &db, const Turn &turn)
{
    const Scope scope = scopeOf(turn);
    const Period period = lastDays(turn.nowMs, 30);
    home::SalesSums sums;
    // Hands each order its own running number, starting at 0, across all the branches in scope.
    std::size_t position = 0;
    forEachSold(db, scope.branchIds, period,
                [&](const json::object &order) { sums.add(order, position++, nullptr); });
    std::vector<std::pair<QString, qint64>> methods;
    for (const auto &[key, value] : home::methodsJson(sums)) {
        const qint64 amount = mockIntOf(&value);
        // Methods with a zero or negative amount are dropped, so the chart has no empty slices and
        // the total is above zero whenever a method remains.
        if (amount > 0)
            methods.emplace_back(QString::fromUtf8(key.data(), qsizetype(key.size())), amount);
    }
    std::stable_sort(methods.begin(), methods.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    const Words words(turn);
    json::array rows;
    // Adds up only the methods kept, so the share matches the rows shown: with 600, 300 and 100
    // the leader is given 600 out of 1000.
    qint64 total = 0;
    for (const auto &[key, amount] : methods) {
        rows.push_back(json::object{{"method", methodName(key, turn.arabic()).toStdString()},
                                    {"revenue", amount}});
        total += amount;
    }
    QString text;
    if (methods.empty()) {
        text = pick(turn, "No payments in the last 30 days.", "لا توجد مدفوعات في آخر 30 يومًا.");
    } else {
        const QString top = methodName(methods[0].first, turn.arabic());
        const QString share = words.share(methods[0].second, total);
        text = turn.arabic() ? QStringLiteral("استحوذ ") + top + QStringLiteral(" على ") + share
                                   + QStringLiteral(" من الإيراد في آخر 30 يومًا.")
                             : top + QStringLiteral(" took ") + share
                                   + QStringLiteral(" of revenue over the last 30 days.");
    }
    const json::object spec = orderedSpec(scope, {{"dataset", "payments"},
                                                  {"dimensions", names({"method"})},
                                                  {"measures", names({"revenue"})},
                                                  {"period", presetPeriod("last_30_days")}});
    const json::array columns{
        column("method", pick(turn, "Payment method", "طريقة الدفع"), "label"),
        column("revenue", pick(turn, "Revenue", "الإيراد"), "money")};
    return answerPlan(
        text, json::array{block({columns, "categorical", period, QStringLiteral("payment_mix"),
                                 std::move(rows), scope.scope, spec,
                                 pick(turn, "Revenue by payment method", "الإيراد حسب طريقة الدفع"),
                                 "donut"})});
}

// Looks for plain substrings, so a stem covers its endings: "wast" finds both "waste" and
// "wasting". The text is expected in lower case already, and keywords must be written that way
// too, since neither is converted here.
bool mentions(const QString &lowered, std::initializer_list<const char *> keywords)
{
    return std::any_of(keywords.begin(), keywords.end(), [&lowered](const char *keyword) {
        return lowered.contains(QString::fromUtf8(keyword));
    });
}

} // namespace

// Settles the branches in three steps: allowed branches named in the question win, then the
// request's branch, then all the allowed ones. Scope names and labels are in English whatever the
// turn's language.
Scope scopeOf(const Turn &turn)
{
    const QString lowered = turn.question.toLower();
    Scope out;
    QStringList named;
    for (const SeedBranchName &branch : seedBranchNames()) {
        // A branch outside the allowed list is skipped before its name is even looked for, so
        // naming it in a question can't bring its figures into the answer.
        if (std::find(turn.allowedBranches.begin(), turn.allowedBranches.end(), branch.id)
            == turn.allowedBranches.end())
            continue;
        // English names are compared in lower case on both sides; Arabic ones are looked for in
        // the question as typed. Several branches may match, and they are listed in seed order,
        // not in the order the question names them.
        if (lowered.contains(branch.name.toLower()) || turn.question.contains(branch.nameAr)) {
            out.branchIds.push_back(branch.id);
            named.append(branch.name);
        }
    }
    if (!named.isEmpty()) {
        json::array list;
        for (const QString &name : named)
            list.emplace_back(name.toStdString());
        const QString label = named.join(QStringLiteral(", "));
        out.scope = json::object{
            {"all_branches", false}, {"branches", list}, {"label", label.toStdString()}};
        out.branch = label;
        // Returns before the place check below, so a question naming an allowed branch along with
        // an unknown place reports no unmatched branch.
        return out;
    }
    // A place from this list that matched no allowed branch is noted in the scope, while the
    // figures still come from the fallback branches. The first hit in list order wins, not the
    // first in the question.
    std::optional<QString> unmatched;
    for (const char *place : {"Alexandria", "Dokki", "Nasr City", "Sheikh Zayed", "الإسكندرية",
                              "الدقي", "مدينة نصر", "الشيخ زايد"}) {
        const QString name = QString::fromUtf8(place);
        const qsizetype at = lowered.indexOf(name.toLower());
        if (at >= 0) {
            // The position found in the lowered text is used on the original to keep the asker's
            // spelling: in "sales in DOKKI today" it is 9, and five characters from there give
            // "DOKKI".
            unmatched = turn.question.mid(at, name.size());
            break;
        }
    }
    QString label;
    if (!turn.branch) {
        out.branchIds = turn.allowedBranches;
        json::array list;
        for (const QString &id : out.branchIds)
            list.emplace_back(branchName(id, false).toStdString());
        // The label follows the count: none gives "No branches", one gives that branch's name,
        // three give "All branches (3)". The all_branches flag stays true in each of these cases,
        // because no single branch was requested.
        label = out.branchIds.empty() ? QStringLiteral("No branches")
                : out.branchIds.size() == 1
                    ? branchName(out.branchIds.front(), false)
                    : QStringLiteral("All branches (%1)").arg(qsizetype(out.branchIds.size()));
        out.scope = json::object{{"all_branches", true}, {"branches", list}};
    } else {
        label = branchName(*turn.branch, false);
        out.branchIds = {*turn.branch};
        out.scope
            = json::object{{"all_branches", false}, {"branches", json::array{label.toStdString()}}};
    }
    // Added after both cases because each builds a fresh scope object, which would discard keys
    // set earlier.
    out.scope["label"] = label.toStdString();
    if (unmatched)
        out.scope["unmatched_branch"] = unmatched->toStdString();
    return out;
}

// The order of the rows is part of the behaviour. Matching is by substring and the first hit
// returns, so narrow topics have to come before rows whose keywords are shorter or more general.
Plan planFor(MockDb &db, const Turn &turn)
{
    const QString q = turn.question.toLower();
    // Must stay ahead of the payments row, whose keyword "pay" is also found in "payroll".
    if (mentions(q, {"payroll", "salary", "salaries", "wages", "رواتب", "مرتبات"})) {
        // The sentence from branchRevenue is dropped, since the reply has to say first that
        // payroll can't be read.
        auto [comparison, ignored] = branchRevenue(db, turn);
        return {"incomplete",
                pick(turn,
                     "I can't read payroll — Orvika reads sales, orders, menu and stock only. Here "
                     "is revenue by branch for this month instead.",
                     "لا أستطيع قراءة الرواتب — Orvika تقرأ المبيعات والطلبات والقائمة والمخزون "
                     "فقط. إليك الإيراد حسب الفرع لهذا الشهر بدلًا منها."),
                json::array{std::move(comparison)}};
    }
    if (mentions(q, {"wast", "هدر", "نخسر", "الهالك"}))
        return wastePlan(db, turn);
    if (mentions(q, {"busiest", "peak", "rush", "الذروة", "زحمة", "الزحمة"}))
        return peakPlan(db, turn);
    // Comes before payments, so "card refunds" is answered about refunds although it also contains
    // "card".
    if (mentions(q, {"refund", "استرجاع", "مرتجع"}))
        return refundsPlan(db, turn);
    if (mentions(q, {"every order", "all orders", "list orders", "كل الطلبات"}))
        return orderListPlan(db, turn);
    if (mentions(q, {"prep", "how long", "wait", "التحضير", "الانتظار"}))
        return prepPlan(turn);
    if (mentions(q, {"pay", "cash", "card", "الدفع", "كاش", "نقد"}))
        return payments(db, turn);
    // Comes before the general sales row: "daily sales" contains "sales" too and would otherwise
    // get only today's totals.
    if (mentions(q, {"trend", "daily", "per day", "over time", "اتجاه", "يومي"}))
        return trend(db, turn);
    // Likewise, "top sales" reaches the product ranking only because this row is tested before the
    // one with "sales".
    if (mentions(q, {"sold best", "best sell", "best-sell", "top", "popular", "أكثر"}))
        return topProducts(db, turn);
    if (mentions(q, {"compare", "branches", "قارن", "الفروع", "بالفروع"})) {
        auto [comparison, text] = branchRevenue(db, turn);
        return answerPlan(text, json::array{std::move(comparison)});
    }
    // The broadest keywords come last, to catch sales questions that no narrower row has claimed.
    // The answer covers today even if the question names another period.
    if (mentions(q, {"revenue", "sales", "how much", "today", "إيراد", "مبيعات", "اليوم"}))
        return todaySales(db, turn);
    // Nothing matched, so the plan asks back and carries an empty results array.
    return {"clarify",
            pick(turn, "Do you mean sales, orders or stock — and over which period?",
                 "تقصد المبيعات أم الطلبات أم المخزون؟ وعن أي فترة؟"),
            {}};
}

QString titleFrom(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Counted in code points and not in QString's 16-bit units, so a cut can't split a character
    // stored as a surrogate pair. Text of 80 or fewer, empty text included, is returned trimmed
    // and without the mark.
    const QList<uint> points = trimmed.toUcs4();
    if (points.size() <= 80)
        return trimmed;
    QList<uint> cut = points.mid(0, 80);
    const qsizetype space = cut.lastIndexOf(uint(' '));
    // Cuts at the last space only if it lies beyond index 40. A last space at 73 leaves 73 code
    // points; one at 12, or none at all (-1), would waste most of the title, so the full 80 are
    // kept even if a word is split.
    if (space > 40)
        cut = cut.mid(0, space);
    // The mark is added after the cut, so a shortened title can reach 81 code points.
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(cut.constData()), cut.size())
           + QStringLiteral("…");
}

} // namespace velto::mock::reports::orvika
