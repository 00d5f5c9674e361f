/*
 * Seeds the demo tables, then binds customer, loyalty and order operations to one shared
 * CustomersBackend that answers them all. Each call goes from the server through a small closure
 * into a const member function, so whatever changes is kept in the MockDb tables. The helpers
 * above the registration settle what those handlers start from: the organisation, the branch, the
 * customer behind an old id, and the search digits. Merged customers live on as rows in
 * customers_merged that point at their successor, which resolve follows forwards and chain follows
 * backwards.
 */
#include "mock/selling/customers_mock.h"

#include "mock/selling/customers_backend.h"
#include "mock/selling/customers_seed.h"
#include "mock/selling/support.h"
#include "state/format/digits.h"

#include <memory>

namespace velto::mock::selling {

namespace json = boost::json;

QString CustomersBackend::org(const MockRequest &request)
{
    const QString orgId = request.orgId();
    if (orgId.isEmpty())
        request.fail(MockResponse::forbidden(QStringLiteral("No organization selected")));
    return orgId;
}

std::optional<QString> CustomersBackend::branchQuery(const MockRequest &request)
{
    // No branch_id means no check and nullopt; a given one is passed on after requireBranch.
    const std::optional<QString> branch = request.q(QStringLiteral("branch_id"));
    if (branch)
        request.requireBranch(*branch);
    return branch;
}

std::optional<QString> CustomersBackend::resolve(QString id) const
{
    // With A merged into B and B into C, A resolves to C in three lookups. The bound of 16 ends
    // the walk when merge rows point at each other in a circle.
    for (int step = 0; step < 16; ++step) {
        if (customers().find(id))
            return id;
        const MockRow merged = m_db->table(QStringLiteral("customers_merged")).find(id);
        if (!merged)
            return std::nullopt;
        id = textAt(*merged, "merged_into");
    }
    return std::nullopt;
}

QStringList CustomersBackend::chain(const QString &id) const
{
    QStringList ids{id};
    // The list grows while it is walked, so ids found late are searched for their own sources too.
    // Indexing survives push_back, where an iterator would not, and the contains test stops
    // circles.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        for (const MockRow &merged : m_db->table(QStringLiteral("customers_merged")).rows()) {
            const QString from = textAt(*merged, "id");
            if (textAt(*merged, "merged_into") == ids[i] && !ids.contains(from))
                ids.push_back(from);
        }
    }
    return ids;
}

std::optional<QString> CustomersBackend::phoneKey(const std::optional<QString> &text) const
{
    if (!text)
        return std::nullopt;
    return m_rules.till->phoneCanonical(*text);
}

std::optional<QString> customerSearchDigits(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (const int digit = state::digitValue(c); digit >= 0)
            digits += QChar(char16_t(u'0' + digit));
    }
    // "00" is tested first, or "0020" would lose one zero and keep the other. Just one prefix
    // goes.
    if (digits.startsWith(QLatin1String("00")))
        digits.remove(0, 2);
    else if (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    // Counted after the prefix is dropped: "012" leaves "12" and gives nullopt.
    if (digits.size() < 3)
        return std::nullopt;
    return digits;
}

void registerCustomersMocks(MockServer &server, MockDb &db, SellingRules rules)
{
    // The seed reads the rules before the next line moves them away.
    loadCustomersSeed(db, rules);
    auto handlers = std::make_shared<CustomersBackend>(db, std::move(rules));
    // The orders answers own the order sheet when registered; the loyalty tables are these.
    auto route
        = [&](std::string_view operation,
              MockResponse (CustomersBackend::*handler)(const MockRequest &) const, bool fallback) {
              // The closure copies the shared pointer and the member pointer, so the backend
              // outlives this function for as long as the server keeps a handler.
              server.onOperation(
                  operation,
                  [handlers, handler](const MockRequest &request) {
                      return ((*handlers).*handler)(request);
                  },
                  fallback ? MockRole::Fallback : MockRole::Owner);
          };
    route("list_customers", &CustomersBackend::list, false);
    route("create_customer", &CustomersBackend::create, false);
    route("get_customer", &CustomersBackend::get, false);
    route("update_customer", &CustomersBackend::update, false);
    route("merge_customer", &CustomersBackend::merge, false);
    route("erase_customer", &CustomersBackend::erase, false);
    route("list_customer_addresses", &CustomersBackend::addresses, false);
    route("list_customer_bookings", &CustomersBackend::bookings, false);
    route("get_loyalty_settings", &CustomersBackend::settings, false);
    route("put_loyalty_settings", &CustomersBackend::putSettings, false);
    route("delete_loyalty_settings", &CustomersBackend::deleteSettings, false);
    route("get_loyalty_reward_items", &CustomersBackend::rewardItems, false);
    route("put_loyalty_reward_items", &CustomersBackend::putRewardItems, false);
    route("get_loyalty_earning_items", &CustomersBackend::earningItems, false);
    route("put_loyalty_earning_items", &CustomersBackend::putEarningItems, false);
    route("list_loyalty_members", &CustomersBackend::listMembers, false);
    route("preview_loyalty_birthday_message", &CustomersBackend::birthdayPreview, false);
    route("get_loyalty_analytics", &CustomersBackend::analytics, false);
    route("get_loyalty_member", &CustomersBackend::member, false);
    route("delete_loyalty_member", &CustomersBackend::leave, false);
    route("loyalty_adjust", &CustomersBackend::adjust, false);
    route("get_loyalty_wallet_status", &CustomersBackend::walletStatus, false);
    route("get_loyalty_google_object", &CustomersBackend::googleObject, false);
    route("refresh_loyalty_google_pass", &CustomersBackend::googleRefresh, false);
    route("get_order", &CustomersBackend::order, true);
}

} // namespace velto::mock::selling
