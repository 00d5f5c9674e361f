/*
 * Merges sold items across their sizes and sums orders per teller, then turns both into sorted
 * JSON lists. For tellers, TellerRollupCache::of builds daily sums, with tellerReading telling the
 * rollup how to read a row. One TellerSums::add takes in a single order and the other joins two
 * sums. tellerStats finishes the joined result, and the adds leave the tills partly repeated for
 * it to clean up.
 */
#include "mock/reports/operations.h"

#include <QTimeZone>

#include <algorithm>
#include <map>

namespace velto::mock::reports {

namespace json = boost::json;
using home::rowText;

// Two sizes of one item that sold 3 and 2 become a single row of 5. Equal quantity and equal name
// leave the rows in first-sale order, because the sort is stable.
json::array combinedItems(const home::SalesSums &sums)
{
    struct Combined
    {
        QString id;
        QString name;
        qint64 quantity = 0;
    };
    // The sums keep one entry per item and size, in first-sale order.
    std::vector<Combined> items;
    // Maps an item id to its index in items. An index stays right when push_back moves the
    // vector's storage, where a pointer would not.
    QHash<QString, std::size_t> at;
    for (const home::ItemSum &item : sums.items) {
        if (item.menuItemId.isEmpty())
            continue;
        auto found = at.constFind(item.menuItemId);
        if (found == at.constEnd()) {
            found = at.insert(item.menuItemId, items.size());
            items.push_back({item.menuItemId, QString(), 0});
        }
        Combined &combined = items[*found];
        // Overwritten by each size's entry, so the name of the last entry stands.
        combined.name = item.itemName;
        combined.quantity += item.quantity;
    }
    std::stable_sort(items.begin(), items.end(), [](const Combined &a, const Combined &b) {
        if (a.quantity != b.quantity)
            return a.quantity > b.quantity;
        return a.name < b.name;
    });
    json::array out;
    out.reserve(items.size());
    for (const Combined &item : items) {
        json::object row;
        row["item_id"] = jsonString(item.id);
        row["item_name"] = jsonString(item.name);
        row["item_name_translations"] = home::homeItemNames(item.id);
        row["standalone_qty"] = item.quantity;
        row["total_qty"] = item.quantity;
        out.push_back(std::move(row));
    }
    return out;
}

// Finds the teller's sum or starts one at this position. The reference points into the vector, so
// a later call that adds a teller may leave it dangling.
TellerSum &TellerSums::tellerOf(const QString &tellerId, std::size_t position)
{
    auto found = m_at.constFind(tellerId);
    if (found == m_at.constEnd()) {
        found = m_at.insert(tellerId, tellers.size());
        TellerSum fresh;
        fresh.tellerId = tellerId;
        fresh.first = fresh.last = position;
        tellers.push_back(std::move(fresh));
    }
    return tellers[*found];
}

// The position is the order's place in the table. It decides which name is the latest and which
// teller was met first, whatever order the rows arrive in.
void TellerSums::add(const json::object &order, std::size_t position)
{
    const QString tellerId = rowText(order, "teller_id");
    if (tellerId.isEmpty())
        return;
    TellerSum &teller = tellerOf(tellerId, position);
    teller.first = std::min(teller.first, position);
    // The equal case matters: a fresh teller has last set to this very position, and a strict
    // comparison would leave the name empty.
    if (position >= teller.last) {
        teller.last = position;
        teller.tellerName = rowText(order, "teller_name");
    }
    // An order that is neither counted nor voided, such as a refunded one, adds to no figure here,
    // yet its till is still noted below.
    if (home::isCounted(order)) {
        ++teller.sold;
        teller.revenue += home::moneyOf(order, "total_amount");
    } else if (rowText(order, "status") == QLatin1String("voided")) {
        ++teller.voided;
    }
    // Drops just the repeats that follow one another: tills A, A, B, A are kept as A, B, A.
    const QString till = rowText(order, "till_id");
    if (till.isEmpty())
        teller.withoutTill = true;
    else if (teller.tills.empty() || teller.tills.back() != till)
        teller.tills.push_back(till);
}

// Works in any order of days, since first and last are compared rather than assumed. The till
// lists are simply joined and may repeat.
void TellerSums::add(const TellerSums &other)
{
    for (const TellerSum &theirs : other.tellers) {
        TellerSum &teller = tellerOf(theirs.tellerId, theirs.first);
        teller.first = std::min(teller.first, theirs.first);
        if (theirs.last >= teller.last) {
            teller.last = theirs.last;
            teller.tellerName = theirs.tellerName;
        }
        teller.sold += theirs.sold;
        teller.revenue += theirs.revenue;
        teller.voided += theirs.voided;
        teller.tills.insert(teller.tills.end(), theirs.tills.begin(), theirs.tills.end());
        teller.withoutTill = teller.withoutTill || theirs.withoutTill;
    }
}

// Takes its own copy because it reorders the tellers and trims their tills. After the sorts the
// indexes in m_at no longer match, so nothing may be added to this copy.
json::array tellerStats(TellerSums sums)
{
    std::vector<TellerSum> &tellers = sums.tellers;
    // Days add up in any order: first met first, then by revenue.
    std::sort(tellers.begin(), tellers.end(),
              [](const TellerSum &a, const TellerSum &b) { return a.first < b.first; });
    // Must be stable to keep the first-met order among equal revenues.
    std::stable_sort(tellers.begin(), tellers.end(),
                     [](const TellerSum &a, const TellerSum &b) { return a.revenue > b.revenue; });
    json::array out;
    out.reserve(tellers.size());
    for (TellerSum &teller : tellers) {
        // unique removes neighbours alone, so the tills have to be sorted first.
        std::sort(teller.tills.begin(), teller.tills.end());
        const auto distinct = std::unique(teller.tills.begin(), teller.tills.end());
        teller.tills.erase(distinct, teller.tills.end());
        json::object row;
        // Whole-number division drops the remainder: 1000 over 3 orders gives 333. A teller with
        // voids but no sales gets 0 instead of a division by zero.
        row["avg_order_value"] = teller.sold ? teller.revenue / teller.sold : 0;
        row["orders"] = teller.sold;
        row["revenue"] = teller.revenue;
        // Two distinct tills plus some orders without a till give 3.
        row["shifts"] = qint64(teller.tills.size()) + (teller.withoutTill ? 1 : 0);
        row["teller_id"] = jsonString(teller.tellerId);
        row["teller_name"] = jsonString(teller.tellerName);
        row["voided"] = teller.voided;
        out.push_back(std::move(row));
    }
    return out;
}

namespace {

// The functions hold db by reference, so the reading must not outlive it.
TellerRollupCache::Rollup::Reading tellerReading(MockDb &db)
{
    TellerRollupCache::Rollup::Reading reading;
    reading.branchOf = [](const json::object &row) { return rowText(row, "branch_id"); };
    reading.instantOf = [](const json::object &row) { return home::createdAtOf(row); };
    reading.zoneOf
        = [&db](const QString &branchId) { return home::scopeZone(db, branchId, QString()); };
    // Keeps the time zones already looked up by name. The map sits behind a shared pointer so that
    // copies of this function share it.
    reading.dayOf =
        [zones = std::make_shared<std::map<QString, QTimeZone>>()](qint64 at, const QString &zone) {
            auto timeZone = zones->find(zone);
            if (timeZone == zones->end())
                timeZone = zones->emplace(zone, home::reportTimeZone(zone)).first;
            MockDaySpan span = mockDaySpanOf(at, timeZone->second);
            // Keyed by the start instant, so days of one date that begin at different instants in
            // two zones stay apart.
            span.key = QString::number(span.start);
            return span;
        };
    reading.add = [](TellerSums &sums, const json::object &row, std::size_t position) {
        sums.add(row, position);
    };
    // The day's keys and what TellerSums::add reads.
    reading.keys = {"branch_id", "created_at",   "teller_id", "teller_name",
                    "status",    "total_amount", "till_id"};
    return reading;
}

} // namespace

// A caller may hold the returned rollup while a newer one replaces it here; the shared pointer
// keeps the old one alive.
std::shared_ptr<const TellerRollupCache::Rollup> TellerRollupCache::of(MockDb &db)
{
    MockTable &orders = db.table(QStringLiteral("orders"));
    // The null check is needed besides the revision, because m_revision starts at 0 and could
    // match a table before anything was built.
    if (m_rollup && m_revision == orders.revision())
        return m_rollup;
    m_revision = orders.revision();
    m_rollup = std::make_shared<const Rollup>(orders.heldRows(), tellerReading(db));
    return m_rollup;
}

} // namespace velto::mock::reports
