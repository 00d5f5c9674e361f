// The customer list and search, one customer with its recent orders and merge history, its
// addresses and bookings, and the order sheet answered where the orders answers are not there.
#include "mock/selling/customers_backend.h"

#include "api/client/customers.h"
#include "mock/seed.h"
#include "mock/selling/customers_mock.h"
#include "mock/selling/deductions.h"
#include "mock/selling/support.h"

#include <algorithm>

namespace velto::mock::selling {

namespace json = boost::json;

// Rows are filtered, then sorted, then cut to a page, so the offset counts through the sorted
// matches and not through the table. The answer is a bare array without a total, so a caller knows
// the end only by a short or empty page.
MockResponse CustomersBackend::list(const MockRequest &request) const
{
    org(request);
    request.requireCap("customers.view");
    throttleExport(request);
    const QString q = request.q(QStringLiteral("q")).value_or(QString()).trimmed();
    // No value here leaves the search to the name alone. With digits, a row whose name does not
    // match gets a second chance through its phone.
    const std::optional<QString> digits = q.isEmpty() ? std::nullopt : customerSearchDigits(q);
    const QString source = request.q(QStringLiteral("source")).value_or(QString()).trimmed();
    // The customers seed renames "order_now" to "online" and otherwise hands out names from this
    // list, so a source added there has to be added here before it can be filtered on.
    static const QStringList kSources{QStringLiteral("pos"),      QStringLiteral("online"),
                                      QStringLiteral("loyalty"),  QStringLiteral("booking"),
                                      QStringLiteral("table_qr"), QStringLiteral("aggregator"),
                                      QStringLiteral("dashboard")};
    if (!source.isEmpty() && !kSources.contains(source))
        request.badRequest(QStringLiteral("Unknown customer source `") + source + QLatin1Char('`'));
    const std::optional<bool> member = request.qBool(QStringLiteral("member"));
    // A missing limit becomes 100, a limit of 0 becomes 1 and a limit of 2000 becomes 500.
    const qint64 limit
        = std::clamp<qint64>(request.qInt(QStringLiteral("limit")).value_or(100), 1, 500);
    const qint64 offset = std::max<qint64>(request.qInt(QStringLiteral("offset")).value_or(0), 0);
    const QString needle = q.toLower();
    MockRows rows = customers().where([&](const json::object &row) {
        if (!q.isEmpty()) {
            bool hit = textAt(row, "name").toLower().contains(needle);
            if (!hit && digits) {
                const std::optional<QString> phone = phoneKey(optTextAt(row, "phone"));
                hit = phone && phone->contains(*digits);
            }
            if (!hit)
                return false;
        }
        // The filter has three states: without the parameter, members and non-members both pass.
        if (member && boolAt(row, "is_member") != *member)
            return false;
        return source.isEmpty() || textAt(row, "source") == source;
    });
    // A customer without a last order ranks by creation time, and with neither instant by 0, which
    // puts the row last.
    auto lastSeen = [](const json::object &row) {
        return instantAt(row, "last_order_at").value_or(instantAt(row, "created_at").value_or(0));
    };
    sortRowsStably(rows, [&](const MockRow &a, const MockRow &b) {
        const qint64 sa = lastSeen(*a), sb = lastSeen(*b);
        if (sa != sb)
            return sa > sb;
        // Equal instants are settled by id, so which row lands on which page does not depend on
        // the order of the table.
        return textAt(*a, "id") < textAt(*b, "id");
    });
    json::array out;
    // The size is tested first, so an offset past the end gives an empty array. Offset 100 with
    // limit 50 sends the rows at 100 to 149.
    for (qint64 i = offset; i < static_cast<qint64>(rows.size()) && i < offset + limit; ++i)
        out.push_back(api::Customer::fromJson(*rows[static_cast<std::size_t>(i)]).toJson());
    return MockResponse::ok(out);
}

MockResponse CustomersBackend::get(const MockRequest &request) const
{
    org(request);
    request.requireCap("customers.view");
    return MockResponse::ok(detail(request, request.param(QStringLiteral("id"))));
}

// The id asked for may resolve to another one. Everything below is read under the resolved id, and
// `resolved_from` appears in the answer only when the two differ, so a caller can tell that it was
// sent on.
json::object CustomersBackend::detail(const MockRequest &request, const QString &id) const
{
    const std::optional<QString> resolved = resolve(id);
    if (!resolved)
        request.notFound(QStringLiteral("Customer not found"));
    const MockRow row = customers().find(*resolved);
    MockRows orders = m_db->table(QStringLiteral("orders")).where([&](const json::object &order) {
        return textAt(order, "customer_id") == *resolved;
    });
    sortRowsStably(orders, [](const MockRow &a, const MockRow &b) {
        // Newest first by comparing text, which follows time only while all the values are written
        // in the same ISO form.
        return textAt(*a, "created_at") > textAt(*b, "created_at");
    });
    MockTable &branches = m_db->table(QStringLiteral("branches"));
    json::array recent;
    // The cap of 50 comes after the sort, so the orders dropped are the oldest.
    for (std::size_t i = 0; i < orders.size() && i < 50; ++i) {
        const json::object &order = *orders[i];
        json::object line;
        line["id"] = order.contains("id") ? order.at("id") : json::value(nullptr);
        if (has(order, "order_ref"))
            line["order_ref"] = order.at("order_ref");
        const QString branch = textAt(order, "branch_id");
        line["branch_id"] = jsonString(branch);
        // A branch that is not found, or has no name, leaves the key out; the order is still
        // listed with its `branch_id`.
        if (const MockRow b = branches.find(branch); b && has(*b, "name"))
            line["branch_name"] = b->at("name");
        line["status"] = jsonString(textAt(order, "status"));
        line["total_amount"] = intAt(order, "total_amount");
        line["created_at"]
            = order.contains("created_at") ? order.at("created_at") : json::value(nullptr);
        recent.push_back(std::move(line));
    }
    // Only customers merged directly into this one are listed, earliest merge first.
    MockRows merged
        = m_db->table(QStringLiteral("customers_merged")).where([&](const json::object &m) {
              return textAt(m, "merged_into") == *resolved;
          });
    sortRowsStably(merged, [](const MockRow &a, const MockRow &b) {
        return textAt(*a, "merged_at") < textAt(*b, "merged_at");
    });
    json::array mergedFrom;
    for (const MockRow &m : merged)
        mergedFrom.push_back(jsonString(textAt(*m, "id")));
    json::object answer;
    answer["customer"] = api::Customer::fromJson(*row).toJson();
    answer["merged_from"] = std::move(mergedFrom);
    answer["recent_orders"] = std::move(recent);
    if (*resolved != id)
        answer["resolved_from"] = jsonString(id);
    return answer;
}

MockResponse CustomersBackend::addresses(const MockRequest &request) const
{
    org(request);
    request.requireCap("customers.addresses.view");
    const std::optional<QString> resolved = resolve(request.param(QStringLiteral("id")));
    if (!resolved)
        request.notFound(QStringLiteral("Customer not found"));
    // Rows count under any id that chain() gives for this customer, whereas detail() takes orders
    // under the resolved id alone.
    const QStringList ids = chain(*resolved);
    MockRows rows
        = m_db->table(QStringLiteral("customer_addresses")).where([&](const json::object &row) {
              return ids.contains(textAt(row, "customer_id"));
          });
    sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
        const QString ua = textAt(*a, "last_used_at"), ub = textAt(*b, "last_used_at");
        if (ua != ub)
            return ua > ub;
        return textAt(*a, "id") < textAt(*b, "id");
    });
    return MockResponse::ok(jsonArrayOf(rows));
}

MockResponse CustomersBackend::bookings(const MockRequest &request) const
{
    org(request);
    request.requireCap("customers.view");
    const std::optional<QString> resolved = resolve(request.param(QStringLiteral("id")));
    if (!resolved)
        request.notFound(QStringLiteral("Customer not found"));
    const qint64 limit
        = std::clamp<qint64>(request.qInt(QStringLiteral("limit")).value_or(50), 1, 200);
    const qint64 offset = std::max<qint64>(request.qInt(QStringLiteral("offset")).value_or(0), 0);
    const QStringList ids = chain(*resolved);
    MockRows rows = m_db->table(QStringLiteral("bookings")).where([&](const json::object &row) {
        return ids.contains(textAt(row, "customer_id"));
    });
    // The latest start comes first, so bookings still to come lead the list and past ones follow.
    sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
        return textAt(*a, "starts_at") > textAt(*b, "starts_at");
    });
    json::array out;
    for (qint64 i = offset; i < static_cast<qint64>(rows.size()) && i < offset + limit; ++i)
        out.push_back(*rows[static_cast<std::size_t>(i)]);
    return MockResponse::ok(out);
}

MockResponse CustomersBackend::order(const MockRequest &request) const
{
    org(request);
    request.requireCap("orders.read");
    const QString id = request.param(QStringLiteral("order_id"));
    const MockRow row = m_db->table(QStringLiteral("orders")).find(id);
    if (!row)
        request.notFound(QStringLiteral("Order not found"));
    // The seed's full sheet is only a base. An order the seed does not know starts from an empty
    // object, and the table's row is then laid over it key by key, so changes made since seeding
    // win.
    std::optional<json::object> full = m_db->seed().orderFullJson(id);
    json::object answer = full.value_or(json::object{});
    for (const auto &entry : *row)
        answer.insert_or_assign(entry.key(), entry.value());
    // Set last, so the lines read from the database replace any `items` that came from the seed or
    // the row.
    answer["items"] = orderLinesJson(*m_db, id);
    return MockResponse::ok(answer);
}

} // namespace velto::mock::selling
