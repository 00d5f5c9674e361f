/*
 * Turns the stored orders, cash movements, tickets and tables of the mock database into the
 * figures a till needs while it is open and when it is closed. Orders are split into legs by
 * tillLegs, and both the drawer cash and the per-method tally are built from those legs, so the
 * two agree on what counts as cash. At closing the data runs one way: tillSystemCash,
 * tillCloseMethods, tillPlanLines, then tillStoreLines, which is the one step here that writes to
 * the tables. Planning reports bad input by throwing, so it must finish before anything is stored.
 */
#include "mock/selling/tills_rules.h"

#include "mock/response.h"
#include "mock/selling/support.h"

#include <QSet>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

namespace velto::mock::selling {

namespace json = boost::json;

namespace {

// Running figures for one payment method over a set of orders. Order ids are kept in a set because
// an order may be split into several legs of the same method: legs of 300 and 200 by card on one
// order add 500 to the total but count as one order.
struct MethodTally
{
    QString method;
    bool cash = false;
    QSet<QString> orders;
    qint64 total = 0;
};

// Groups the legs of sold orders by method, with entries in the order the methods are first met.
// The lookup is a linear search, which suits the handful of methods a till sees.
std::vector<MethodTally> tallyOf(const MockRows &orders)
{
    std::vector<MethodTally> tally;
    for (const MockRow &order : orders) {
        if (!tillSold(*order))
            continue;
        const QString orderId = textAt(*order, "id");
        for (const TillLeg &leg : tillLegs(*order)) {
            auto it = std::find_if(tally.begin(), tally.end(),
                                   [&](const MethodTally &t) { return t.method == leg.method; });
            if (it == tally.end()) {
                MethodTally entry;
                entry.method = leg.method;
                tally.push_back(std::move(entry));
                // push_back may reallocate the vector, so the iterator is taken afresh before it
                // is used below.
                it = tally.end() - 1;
            }
            // The flag is sticky: one cash leg marks the method as cash for the whole tally,
            // whichever leg comes first.
            it->cash = it->cash || leg.isCash;
            it->orders.insert(orderId);
            it->total += leg.amount;
        }
    }
    return tally;
}

json::object methodLine(bool isCash, const QString &method, qint64 orderCount,
                        const std::optional<QString> &methodId, qint64 total)
{
    json::object m;
    m["is_cash"] = isCash;
    m["method"] = jsonString(method);
    m["order_count"] = orderCount;
    // The key is left out rather than written as null when the method has no id, and tillPlanLines
    // tests for its presence in the same way.
    if (methodId)
        m["payment_method_id"] = jsonString(*methodId);
    m["system_total"] = total;
    return m;
}

std::optional<QString> paymentMethodId(MockDb &db, const QString &key)
{
    // Orders name their method by text, so the id is found by an exact match on the name. A method
    // used on an order but absent from the table gives no id.
    const MockRow row
        = db.table(QStringLiteral("payment_methods")).firstWhere([&](const json::object &r) {
              return textAt(r, "name") == key;
          });
    if (!row)
        return std::nullopt;
    return optTextAt(*row, "id");
}

// An order's till as stored; empty for an order without one (or with an id that is not text).
std::optional<QString> trimmedNote(const std::optional<QString> &note)
{
    // A note of spaces alone counts as no note, which is what makes the required-note check in
    // tillPlanLines hold for blank text.
    if (!note || note->trimmed().isEmpty())
        return std::nullopt;
    return note->trimmed();
}

} // namespace

// Voided and refunded orders are included, so a caller that sums money must filter with tillSold,
// as tallyOf and tillSystemCash do.
MockRows tillOrders(MockDb &db, const QString &tillId)
{
    // Compared as the stored text: the start-up scenario asks this of every till.
    const std::string wanted = tillId.toStdString();
    // Copies, read by the caller: the orders stay as the table holds them.
    MockRows orders;
    for (const MockHeldRow &row : db.table(QStringLiteral("orders")).heldRows()) {
        if (row.text("till_id") == wanted)
            orders.push_back(row.shared());
    }
    return orders;
}

std::map<QString, MockRows> tillOrdersOf(MockDb &db, const std::vector<QString> &tillIds)
{
    // The transparent comparator lets find take the row's text as it comes, without first building
    // a std::string key for each order.
    std::map<std::string, MockRows, std::less<>> byTill;
    // Every requested till gets its entry before the walk. A till without orders therefore comes
    // back with an empty list, a repeated id collapses into one entry, and orders of tills not
    // asked for find no entry and are passed over.
    for (const QString &id : tillIds)
        byTill[id.toStdString()];
    for (const MockHeldRow &order : db.table(QStringLiteral("orders")).heldRows()) {
        if (const auto found = byTill.find(order.text("till_id")); found != byTill.end())
            found->second.push_back(order.shared());
    }
    std::map<QString, MockRows> out;
    for (auto &[id, orders] : byTill)
        out.emplace(QString::fromStdString(id), std::move(orders));
    return out;
}

bool tillSold(const json::object &order)
{
    const QString status = textAt(order, "status");
    // The test names the excluded statuses, so an order in any other status counts as sold.
    return status != QLatin1String("voided") && status != QLatin1String("refunded");
}

std::vector<TillLeg> tillLegs(const json::object &order)
{
    std::vector<TillLeg> legs;
    // A missing, non-array or empty leg list falls through to the single-leg reading below. Once
    // the list has elements this branch decides alone, even if each element is skipped for not
    // being an object.
    if (const json::value *list = order.if_contains("payment_legs");
        list && list->is_array() && !list->get_array().empty()) {
        for (const json::value &element : list->get_array()) {
            if (!element.is_object())
                continue;
            const json::object &leg = element.get_object();
            TillLeg out;
            out.method = textAt(leg, "method");
            out.amount = intAt(leg, "amount");
            // An explicit boolean flag wins over the name: a "wallet" leg flagged true is cash,
            // and a "cash" leg flagged false is not. Without a boolean, only the exact name "cash"
            // counts.
            const json::value *cash = leg.if_contains("is_cash");
            out.isCash
                = cash && cash->is_bool() ? cash->get_bool() : out.method == QLatin1String("cash");
            legs.push_back(out);
        }
        return legs;
    }
    // An order without legs is read as one leg for its full total. With no payment method stored
    // it is taken as cash, so a total of 5000 adds 5000 to the drawer.
    TillLeg whole;
    whole.method = optTextAt(order, "payment_method").value_or(QStringLiteral("cash"));
    whole.amount = intAt(order, "total_amount");
    whole.isCash = whole.method == QLatin1String("cash");
    legs.push_back(whole);
    return legs;
}

MockRows tillMoves(MockDb &db, const QString &tillId)
{
    MockRows rows
        = db.table(QStringLiteral("till_cash_movements")).where([&](const json::object &row) {
              return textAt(row, "till_id") == tillId;
          });
    // Timestamps are compared as text, which matches time order only while they are stored in one
    // format and offset. Equal times keep their table order.
    sortRowsStably(rows, [](const MockRow &x, const MockRow &y) {
        return textAt(*x, "created_at") < textAt(*y, "created_at");
    });
    return rows;
}

qint64 tillSystemCash(MockDb &db, const json::object &till)
{
    const QString id = textAt(till, "id");
    // For example, opening cash of 10000, a sold order split into 3000 cash and 2000 card, and a
    // movement of -500 give 10000 + 3000 - 500 = 12500. The card leg never reaches the drawer.
    qint64 cash = intAt(till, "opening_cash");
    for (const MockRow &order : tillOrders(db, id)) {
        if (!tillSold(*order))
            continue;
        for (const TillLeg &leg : tillLegs(*order)) {
            if (leg.isCash)
                cash += leg.amount;
        }
    }
    for (const MockRow &move : tillMoves(db, id))
        cash += intAt(*move, "amount");
    return cash;
}

qint64 tillExpectedCash(MockDb &db, const json::object &till)
{
    // Once a closing figure is stored it is returned as it stands, so later changes to orders or
    // movements do not move the expected cash of that till.
    if (const std::optional<qint64> closing = optIntAt(till, "closing_cash_system"))
        return *closing;
    return tillSystemCash(db, till);
}

json::array tillCloseMethods(MockDb &db, const json::object &till, qint64 cashSystemTotal)
{
    return tillCloseMethods(db, cashSystemTotal, tillOrders(db, textAt(till, "id")));
}

// The cash total is passed in because it covers opening cash and movements, which the orders alone
// cannot give. The cash line comes first even when no order was paid in cash, and tillPlanLines
// depends on that position.
json::array tillCloseMethods(MockDb &db, qint64 cashSystemTotal, const MockRows &orders)
{
    std::vector<MethodTally> tally = tallyOf(orders);
    qint64 cashOrders = 0;
    // With 2 orders under "cash", 1 under a cash-flagged "wallet" and 4 under "card", the cash
    // line shows 3 orders and only "card" gets a line of its own.
    for (const MethodTally &t : tally) {
        if (t.cash)
            cashOrders += t.orders.size();
    }
    json::array out;
    out.push_back(methodLine(true, QStringLiteral("cash"), cashOrders,
                             paymentMethodId(db, QStringLiteral("cash")), cashSystemTotal));
    // The tally follows the order of the rows, so sorting by name keeps the listing independent of
    // which order came first.
    std::stable_sort(tally.begin(), tally.end(), [](const MethodTally &x, const MethodTally &y) {
        return x.method < y.method;
    });
    for (const MethodTally &t : tally) {
        if (!t.cash)
            out.push_back(methodLine(false, t.method, t.orders.size(),
                                     paymentMethodId(db, t.method), t.total));
    }
    return out;
}

// The same system cash feeds both the method listing and the comparison with the declared cash, so
// the cash line cannot disagree with the list it came from.
std::vector<json::object> tillPlanLines(MockDb &db, const json::object &till, qint64 reconciledAtMs,
                                        const std::optional<QString> &reconciledBy,
                                        const std::optional<QString> &cashNote, qint64 declaredCash,
                                        const QList<api::ReconciliationInput> &inputs,
                                        qint64 systemCash)
{
    return tillPlanLines(tillCloseMethods(db, till, systemCash), reconciledAtMs, reconciledBy,
                         cashNote, declaredCash, inputs, systemCash);
}

// Works on its arguments alone and touches no table. The methods must not be empty and must start
// with the cash object, as tillCloseMethods builds them. The result keeps that order: cash, the
// other listed methods, then methods known only from the inputs.
std::vector<json::object> tillPlanLines(const json::array &methods, qint64 reconciledAtMs,
                                        const std::optional<QString> &reconciledBy,
                                        const std::optional<QString> &cashNote, qint64 declaredCash,
                                        const QList<api::ReconciliationInput> &inputs,
                                        qint64 systemCash)
{
    const json::object &cash = methods.front().get_object();
    // Starting state of a non-cash line: unreviewed, with the current total equal to the total at
    // closing. The teller's input, if there is one, is laid over it by apply.
    auto base = [&](const json::object &method) {
        json::object line;
        line["changed_after_close"] = false;
        line["current_system_total"] = method.at("system_total");
        line["is_cash"] = false;
        line["method"] = method.at("method");
        line["order_count"] = method.at("order_count");
        if (const json::value *id = method.if_contains("payment_method_id"))
            line["payment_method_id"] = *id;
        line["reconciled_at"] = iso(reconciledAtMs);
        if (reconciledBy)
            line["reconciled_by"] = jsonString(*reconciledBy);
        line["status"] = "unreviewed";
        line["system_total"] = method.at("system_total");
        return line;
    };
    // Returns the line with the teller's verdict added, or unchanged and still unreviewed when
    // there is no input. The status is trimmed but its case matters, so "Checked" is refused.
    auto apply = [&](json::object line, const api::ReconciliationInput *input) {
        if (!input)
            return line;
        const QString key = textAt(line, "method");
        const QString status = input->status.trimmed();
        // A checked line accepts the system total, so a declared amount sent along with it is not
        // recorded, and the note is optional.
        if (status == QLatin1String("checked")) {
            line["status"] = "checked";
            if (const std::optional<QString> note = trimmedNote(input->note))
                line["note"] = jsonString(*note);
            return line;
        }
        if (status == QLatin1String("disagreed")) {
            // The amount is required before it is dereferenced below. It is not compared with the
            // system total: the teller's "disagreed" stands as given.
            if (!input->declaredAmount) {
                throw MockHttpError(MockResponse::badRequest(
                    QStringLiteral("RECONCILIATION_AMOUNT_REQUIRED: enter the amount you see for ")
                        + key,
                    QStringLiteral("RECONCILIATION_AMOUNT_REQUIRED")));
            }
            const std::optional<QString> note = trimmedNote(input->note);
            if (!note) {
                throw MockHttpError(MockResponse::badRequest(
                    QStringLiteral(
                        "RECONCILIATION_NOTE_REQUIRED: add a note for the difference on ")
                        + key,
                    QStringLiteral("RECONCILIATION_NOTE_REQUIRED")));
            }
            line["status"] = "disagreed";
            line["declared_amount"] = input->declaredAmount->value();
            line["note"] = jsonString(*note);
            return line;
        }
        throw MockHttpError(
            MockResponse::badRequest(QStringLiteral("Invalid reconciliation status '")
                                     + input->status + QStringLiteral("' for ") + key));
    };

    std::vector<json::object> lines;
    json::object cashLine;
    cashLine["changed_after_close"] = false;
    // The cash line takes its totals from the argument and only its name, order count and id from
    // the listing, so callers must build the listing with the same system cash.
    cashLine["current_system_total"] = systemCash;
    cashLine["declared_amount"] = declaredCash;
    cashLine["is_cash"] = true;
    cashLine["method"] = cash.at("method");
    // Unlike the other methods, cash may disagree without a note; a blank one is simply left out.
    if (const std::optional<QString> note = trimmedNote(cashNote))
        cashLine["note"] = jsonString(*note);
    cashLine["order_count"] = cash.at("order_count");
    if (const json::value *id = cash.if_contains("payment_method_id"))
        cashLine["payment_method_id"] = *id;
    cashLine["reconciled_at"] = iso(reconciledAtMs);
    if (reconciledBy)
        cashLine["reconciled_by"] = jsonString(*reconciledBy);
    // Cash is never unreviewed, because its status follows from the count: 12400 declared against
    // 12500 expected is "disagreed", and only an exact match is "checked".
    cashLine["status"] = declaredCash == systemCash ? "checked" : "disagreed";
    cashLine["system_total"] = systemCash;
    lines.push_back(std::move(cashLine));

    // Index 0 is the cash line already planned above.
    for (std::size_t i = 1; i < methods.size(); ++i) {
        const json::object &method = methods[i].get_object();
        const QString key = textAt(method, "method");
        // If the inputs name a method twice, the first one is used.
        const auto input
            = std::find_if(inputs.begin(), inputs.end(), [&](const api::ReconciliationInput &in) {
                  return in.method.trimmed() == key;
              });
        lines.push_back(apply(base(method), input == inputs.end() ? nullptr : &*input));
    }
    // Second pass for methods the teller reports but no sold order used. They get a line with zero
    // orders and a zero system total, checked by the same rules: "voucher" disagreed at 500 with a
    // note is stored as 500 declared against 0.
    for (const api::ReconciliationInput &input : inputs) {
        const QString key = input.method.trimmed();
        // Inputs for cash or with a blank name are passed over before their status is looked at,
        // since cash is settled by the declared count alone.
        if (key.isEmpty() || key == textAt(cash, "method"))
            continue;
        const bool listed = std::any_of(methods.begin(), methods.end(), [&](const json::value &m) {
            return textAt(m.get_object(), "method") == key;
        });
        if (listed)
            continue;
        lines.push_back(apply(base(methodLine(false, key, 0, std::nullopt, 0)), &input));
    }
    return lines;
}

// The worst status wins: one disagreed line settles the result at once, and one unreviewed line
// outweighs any number of checked ones. No lines at all gives "clean".
QString tillRollup(const std::vector<json::object> &lines)
{
    bool unreviewed = false;
    for (const json::object &line : lines) {
        const QString status = textAt(line, "status");
        if (status == QLatin1String("disagreed"))
            return QStringLiteral("disagreed");
        unreviewed = unreviewed || status == QLatin1String("unreviewed");
    }
    return unreviewed ? QStringLiteral("unreviewed") : QStringLiteral("clean");
}

void tillStoreLines(MockDb &db, const QString &tillId, const std::vector<json::object> &lines)
{
    MockTable &store = db.table(QStringLiteral("till_reconciliations"));
    for (const json::object &line : lines) {
        json::object row;
        // The id is built from till and method, so the same method of the same till gets the same
        // id each time its lines are stored.
        row["id"] = jsonString(tillId + QLatin1Char(':') + textAt(line, "method"));
        row["till_id"] = jsonString(tillId);
        // Planned lines carry neither "id" nor "till_id", so copying their entries leaves the two
        // keys set above intact.
        for (const auto &entry : line)
            row[entry.key()] = entry.value();
        store.put(row);
    }
    json::object &till
        = db.table(QStringLiteral("tills")).get(tillId, QStringLiteral("Till not found"));
    // The rollup and the count are taken from the same lines, so the till reads "disagreed"
    // exactly when its count is above zero.
    till["reconciliation_status"] = jsonString(tillRollup(lines));
    till["disagreement_count"] = static_cast<std::int64_t>(
        std::count_if(lines.begin(), lines.end(), [](const json::object &l) {
            return textAt(l, "status") == QLatin1String("disagreed");
        }));
}

json::array tillStoredLines(MockDb &db, const QString &tillId)
{
    MockRows rows
        = db.table(QStringLiteral("till_reconciliations")).where([&](const json::object &row) {
              return textAt(row, "till_id") == tillId;
          });
    sortRowsStably(rows, [](const MockRow &x, const MockRow &y) {
        const bool cx = boolAt(*x, "is_cash");
        const bool cy = boolAt(*y, "is_cash");
        // When just one of the two rows is cash, the answer is whether the left one is, which puts
        // cash first; the name decides within each group.
        if (cx != cy)
            return cx;
        return textAt(*x, "method") < textAt(*y, "method");
    });
    json::array out;
    for (const MockRow &row : rows) {
        // Works on a copy, so dropping the two storage keys leaves the stored row whole and
        // returns the line in the shape it was planned in.
        json::object line = *row;
        line.erase("till_id");
        line.erase("id");
        out.push_back(std::move(line));
    }
    return out;
}

json::object tillNotice(MockDb &db, const QString &branchId, qint64 nowMs)
{
    // Three hours applies unless the branch is found and stores its own figure.
    qint64 oldHours = 3;
    if (const MockRow branch = db.table(QStringLiteral("branches")).find(branchId)) {
        if (const std::optional<qint64> hours = optIntAt(*branch, "old_bill_hours"))
            oldHours = *hours;
    }
    qint64 count = 0, amount = 0, old = 0;
    std::optional<QString> oldest;
    for (const MockRow &ticket : db.table(QStringLiteral("open_tickets")).rows()) {
        const QString status = textAt(*ticket, "status");
        // A ticket must pass both tests: a live status, and neither a settled nor a voided time. A
        // leftover "open" status on a settled ticket is therefore not counted.
        if (textAt(*ticket, "branch_id") != branchId
            || (status != QLatin1String("open") && status != QLatin1String("ready"))
            || has(*ticket, "settled_at") || has(*ticket, "voided_at"))
            continue;
        ++count;
        amount += intAt(*ticket, "subtotal");
        // A ticket without a readable opening time still counts towards the number and amount of
        // open bills, but can be neither old nor the oldest.
        const std::optional<qint64> opened = instantAt(*ticket, "opened_at");
        // The limit is strict: with 3 hours, a ticket opened exactly 3 hours ago is not yet old,
        // and one opened a millisecond earlier is.
        if (opened && *opened < nowMs - oldHours * kMillisPerHour)
            ++old;
        // The oldest time is held as text and parsed back for each comparison, so the dereference
        // relies on parseIsoMillis reading whatever isoMillis writes.
        if (opened && (!oldest || *opened < *parseIsoMillis(*oldest)))
            oldest = isoMillis(*opened);
    }
    QSet<QString> seated;
    for (const MockRow &table : db.table(QStringLiteral("floor_tables")).rows()) {
        if (textAt(*table, "branch_id") == branchId
            && textAt(*table, "status") == QLatin1String("seated"))
            seated.insert(textAt(*table, "id"));
    }
    // Latest closing time among the branch's closed and force-closed tills. The key is left out of
    // the notice when there is none.
    std::optional<QString> since;
    for (const MockRow &till : db.table(QStringLiteral("tills")).rows()) {
        const QString status = textAt(*till, "status");
        if (textAt(*till, "branch_id") != branchId
            || (status != QLatin1String("closed") && status != QLatin1String("force_closed")))
            continue;
        const std::optional<qint64> closed = instantAt(*till, "closed_at");
        if (closed && (!since || *closed > *parseIsoMillis(*since)))
            since = isoMillis(*closed);
    }
    json::object notice;
    notice["old_bill_hours"] = oldHours;
    notice["old_bills_count"] = old;
    if (oldest)
        notice["oldest_opened_at"] = jsonString(*oldest);
    notice["open_bills_amount"] = amount;
    notice["open_bills_count"] = count;
    notice["seated_tables_count"] = seated.size();
    if (since)
        notice["since"] = jsonString(*since);
    return notice;
}

// The till itself is excluded by id, so the answer is the same whether its own status has already
// been changed or not.
bool tillOtherOpen(MockDb &db, const QString &branchId, const QString &tillId)
{
    return static_cast<bool>(
        db.table(QStringLiteral("tills")).firstWhere([&](const json::object &row) {
            return textAt(row, "branch_id") == branchId && textAt(row, "id") != tillId
                   && textAt(row, "status") == QLatin1String("open");
        }));
}

std::optional<json::object> tillLastWarning(const json::object &notice, bool otherOpen)
{
    // Needs no other open till and at least one open bill or seated table: 0 bills with 2 seated
    // tables still warns, while 0 and 0 does not. The counts come from tillNotice, so the notice
    // must be built first.
    if (otherOpen
        || (intAt(notice, "open_bills_count") < 1 && intAt(notice, "seated_tables_count") < 1))
        return std::nullopt;
    json::object warning;
    warning["is_last_open_till"] = true;
    warning["open_bills_amount"] = intAt(notice, "open_bills_amount");
    warning["open_bills_count"] = intAt(notice, "open_bills_count");
    warning["seated_tables_count"] = intAt(notice, "seated_tables_count");
    return warning;
}

std::optional<qint64> tillLastCloseDeclared(MockDb &db, const QString &branchId)
{
    const json::object *best = nullptr;
    for (const MockRow &till : db.table(QStringLiteral("tills")).rows()) {
        const QString status = textAt(*till, "status");
        // A till closed without a declared figure is passed over rather than read as zero, so an
        // earlier till can supply the answer.
        if (textAt(*till, "branch_id") != branchId
            || (status != QLatin1String("closed") && status != QLatin1String("force_closed"))
            || !optIntAt(*till, "closing_cash_declared"))
            continue;
        // "Last" goes by opening time, not closing time, compared as text. On equal times the
        // first row met is kept.
        if (!best || textAt(*till, "opened_at") > textAt(*best, "opened_at"))
            best = till.get();
    }
    if (!best)
        return std::nullopt;
    return intAt(*best, "closing_cash_declared");
}

json::object tillBrief(const json::object &till)
{
    json::object brief;
    for (const char *key :
         {"branch_id", "device_code", "device_id", "device_label", "id", "opened_at"}) {
        // Absent and null fields are both left out, so a reader of the brief has one case to
        // handle instead of two.
        if (const json::value *value = till.if_contains(key); value && !value->is_null())
            brief[key] = *value;
    }
    // Written for each till, unlike the optional fields around it. Its place between the two loops
    // keeps the keys in alphabetical order, as boost::json::object holds them in the order they
    // are inserted.
    brief["opened_while_another_open"] = boolAt(till, "opened_while_another_open");
    for (const char *key : {"status", "teller_id", "teller_name", "verification"}) {
        if (const json::value *value = till.if_contains(key); value && !value->is_null())
            brief[key] = *value;
    }
    return brief;
}

MockRows tillNewestFirst(const MockRows &rows)
{
    MockRowQuery query;
    query.sort = QStringLiteral("-opened_at");
    return queryRows(rows, query);
}

} // namespace velto::mock::selling
