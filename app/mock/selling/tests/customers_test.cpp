// The customers and loyalty mock: the seed's adjustments, addresses and stamp histories, then
// the customer and loyalty routes through the real customers and loyalty clients over the demo
// service (search, create, edit, merge chains, erase, member card, adjustments, wallet tools).
#include "api/client/customers.h"
#include "api/client/loyalty.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/selling/core_tables.h"
#include "mock/selling/customers_mock.h"
#include "mock/selling/customers_seed.h"
#include "mock/selling/seed.h"
#include "mock/selling/support.h"
#include "mock/selling/tests/test_support.h"
#include "mock/tests/test_support.h"

#include "state/format/digits.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace velto::mock::selling::customers_tests {
namespace {

namespace json = boost::json;
using namespace velto::mock::selling::testing;
using velto::mock::testing::jsonOf;
using velto::mock::testing::respondNow;

// The handle that comes back refers to the stored row, so a write through it changes what the
// routes read: the card test sets visits_balance this way and the next answer reflects it. An
// index past the table's end throws from at(), which fails the test instead of reading a wrong
// row.
MockRow customerAt(MockDb &db, std::size_t index)
{
    return db.table(QStringLiteral("customers")).rows().at(index);
}

// Feeds the serialised rows into one SHA-256, table after table in the order given and row after
// row in table order. The digest therefore changes with a row's content, with row order and with
// the order of the names, so two digests compare only when taken with the same list.
QString digestOf(MockDb &db, const QStringList &tables)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &name : tables) {
        for (const MockRow &row : db.table(name).rows())
            hash.addData(QByteArray::fromStdString(json::serialize(*row)));
    }
    return QString::fromLatin1(hash.result().toHex());
}

// The indexes of members, in table order.
std::vector<std::size_t> membersOf(MockDb &db)
{
    // Positions rather than ids are returned because customerAt takes positions. They come out
    // ascending, so front() is the earliest member in the table and at(1) the next one, which the
    // merge test counts on when it picks four different members.
    std::vector<std::size_t> out;
    const MockRows &rows = db.table(QStringLiteral("customers")).rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (boolAt(*rows[i], "is_member"))
            out.push_back(i);
    }
    return out;
}

// Bypasses the typed client, so a test decides exactly which keys the body holds, an explicit null
// included. The response comes back as it is, with no check on its status; the caller has to look
// at it.
MockResponse send(SellingService &service, const char *method, const QString &path,
                  json::object body)
{
    api::ApiRequest request;
    request.method = QString::fromLatin1(method);
    request.path = path;
    request.body = json::value(std::move(body));
    return respondNow(*service.server, std::move(request));
}

TEST(SellingCustomersSeedTest, SourcesAddressesAndStampHistories)
{
    SellingService service;
    MockDb &db = service.db();
    const QStringList tables{QStringLiteral("customers"), QStringLiteral("customer_addresses"),
                             QStringLiteral("loyalty_settings"), QStringLiteral("loyalty_members"),
                             QStringLiteral("loyalty_ledger")};
    const QString digest = digestOf(db, tables);
    // Loads the seed a second time over tables that already hold it. An unchanged digest shows
    // that loading is repeatable: a second run neither adds rows nor alters or reorders the ones
    // there.
    loadCustomersSeed(db, service.rules);
    EXPECT_EQ(digestOf(db, tables), digest);

    // Table positions and the source the seed gives each of them. They are zero-based, so 3 is the
    // fourth customer, and inserting a customer earlier in the seed would shift these
    // expectations.
    for (const auto &[index, source] : std::map<std::size_t, const char *>{
             {3, "booking"}, {4, "table_qr"}, {6, "aggregator"}, {8, "dashboard"}, {26, "booking"}})
        EXPECT_EQ(textAt(*customerAt(db, index), "source"), QString::fromLatin1(source)) << index;
    // Two rules over the whole table: no customer carries order_now as its source, and
    // loyalty_customer_id is present exactly when is_member is true. A guest with a leftover
    // loyalty id fails just as a member without one does.
    for (const MockRow &row : db.table(QStringLiteral("customers")).rows()) {
        EXPECT_NE(textAt(*row, "source"), QStringLiteral("order_now"));
        EXPECT_EQ(has(*row, "loyalty_customer_id"), boolAt(*row, "is_member"));
    }

    // Addresses: two for the first customer, one "outside" for every ninth from the fifth.
    std::map<QString, QStringList> channels;
    // Channels are gathered in table order, so the list comparisons below check the order of a
    // customer's addresses as well as their presence.
    for (const MockRow &row : db.table(QStringLiteral("customer_addresses")).rows())
        channels[textAt(*row, "customer_id")] << textAt(*row, "channel");
    const std::size_t count = db.table(QStringLiteral("customers")).length();
    for (std::size_t i = 0; i < count; ++i) {
        // The map's operator[] yields an empty list for a customer with no address row, which is
        // what the last branch expects; at() would throw there.
        const QStringList &got = channels[textAt(*customerAt(db, i), "id")];
        if (i == 0)
            EXPECT_EQ(got, (QStringList{QStringLiteral("outside"), QStringLiteral("in_mall")}));
        else if (i % 9 == 4)
            EXPECT_TRUE(
                got == QStringList{QStringLiteral("outside")}
                || got == (QStringList{QStringLiteral("outside"), QStringLiteral("umbrella")}))
                << i;
        else
            EXPECT_TRUE(got.isEmpty()) << i;
    }

    // Each member's stamps add up to its balance; voids cancel their earn and name it.
    std::map<QString, qint64> sums;
    std::map<QString, json::object> byId;
    // One pass both totals the points for each customer and copies each row under its id. Totals
    // start from zero through operator[], and reversals carry negative points, so an earn of 1 and
    // its void of -1 leave a balance unchanged.
    for (const MockRow &row : db.table(QStringLiteral("loyalty_ledger")).rows()) {
        sums[textAt(*row, "customer_id")] += intAt(*row, "points");
        byId[textAt(*row, "id")] = *row;
    }
    const std::vector<std::size_t> members = membersOf(db);
    ASSERT_FALSE(members.empty());
    // The first customer has to be a member: other tests take members.front() and treat it as the
    // customer at position 0, with that customer's addresses and booking.
    EXPECT_EQ(members.front(), 0u);
    for (const std::size_t i : members) {
        const json::object &customer = *customerAt(db, i);
        // A member without any ledger row reads as a sum of 0 here, so its balance must be 0 too.
        EXPECT_EQ(sums[textAt(customer, "id")], intAt(customer, "visits_balance")) << i;
    }
    int voids = 0;
    for (const auto &[id, row] : byId) {
        if (textAt(row, "kind") != QLatin1String("reverse_earn"))
            continue;
        ++voids;
        // A void that names an id not in the ledger makes at() throw, so a dangling reverses_id
        // fails the test. The pair must share one order and cancel exactly.
        const json::object &earn = byId.at(textAt(row, "reverses_id"));
        EXPECT_EQ(textAt(earn, "kind"), QStringLiteral("earn"));
        EXPECT_EQ(textAt(earn, "order_id"), textAt(row, "order_id"));
        EXPECT_EQ(intAt(earn, "points") + intAt(row, "points"), 0);
    }
    // Without this the loop above would pass on a ledger that holds no voids, having checked
    // nothing.
    EXPECT_GT(voids, 0);

    // The first customer's missed stamp comes after its order rows, before any trailing row.
    const QString first = textAt(*customerAt(db, 0), "id");
    // Copies the customer's rows in ledger order; the checks below are about position, not about
    // created_at.
    std::vector<json::object> own;
    for (const MockRow &row : db.table(QStringLiteral("loyalty_ledger")).rows()) {
        if (textAt(*row, "customer_id") == first)
            own.push_back(*row);
    }
    const auto missed = std::find_if(own.begin(), own.end(), [](const json::object &row) {
        return textAt(row, "note") == QLatin1String("Stamp missed on 12 Sep order");
    });
    ASSERT_NE(missed, own.end());
    // Rows after the missed stamp may exist but must not belong to an order. Together with the
    // any_of below, which wants at least one order row before it, this fixes the stamp's place in
    // the history.
    for (auto it = missed + 1; it != own.end(); ++it)
        EXPECT_FALSE(has(*it, "order_id"));
    EXPECT_TRUE(std::any_of(own.begin(), missed,
                            [](const json::object &row) { return has(row, "order_id"); }));
}

TEST(SellingCustomersSeedTest, SameRowsWhateverIsReadFirst)
{
    const QStringList tables{QStringLiteral("customers"), QStringLiteral("customer_addresses"),
                             QStringLiteral("loyalty_settings"), QStringLiteral("loyalty_members"),
                             QStringLiteral("loyalty_ledger")};
    // Touching the ledger first makes it the table this service has read before the others; the
    // second service starts from settings and members instead. Each has its own database, so
    // neither can influence the other's rows.
    SellingService ledgerFirst;
    (void)ledgerFirst.db().table(QStringLiteral("loyalty_ledger")).rows();
    const QString a = digestOf(ledgerFirst.db(), tables);
    SellingService membersFirst;
    (void)membersFirst.db().table(QStringLiteral("loyalty_settings")).rows();
    (void)membersFirst.db().table(QStringLiteral("loyalty_members")).rows();
    // The digest over the reversed list is thrown away: the call matters only because it reads the
    // tables last to first. The comparison then uses the original order, since the digest depends
    // on the order of the names.
    QStringList reversed = tables;
    std::reverse(reversed.begin(), reversed.end());
    (void)digestOf(membersFirst.db(), reversed);
    EXPECT_EQ(digestOf(membersFirst.db(), tables), a);
}

TEST(SellingCustomersMockTest, SearchFiltersAndPaging)
{
    SellingService service;
    const api::CustomersApi &api = service.api.customers();
    MockDb &db = service.db();
    // Any stored spelling of the phone is reduced to bare digits first, so the search text does
    // not depend on the spaces or plus sign the seed uses.
    const json::object &target = *customerAt(db, 17);
    QString digits = textAt(target, "phone");
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    ASSERT_TRUE(digits.startsWith(QLatin1String("20")) || digits.startsWith(QLatin1Char('0')));
    // Rewrites the country-code form to the national one: 201225550199 loses its leading 20 and
    // gains a 0, giving 01225550199. A number that already starts with 0 is used as it stands. The
    // assertion above rules out other prefixes, for which this rewrite would be wrong.
    const QString national
        = digits.startsWith(QLatin1String("20")) ? QLatin1Char('0') + digits.mid(2) : digits;
    // The same phone typed in Arabic and on a Persian keyboard finds the same customers.
    const QString arabic = state::arabicIndicDigits(national);
    // Extended Arabic-Indic digits are a second block of ten in the same order, so one fixed
    // offset maps each digit. Adding it to each character works because the string holds digits
    // and nothing else.
    QString persian = arabic;
    for (QChar &c : persian)
        c = QChar(char16_t(c.unicode() + (u'۰' - u'٠')));

    // Keeps the order of the answer, so the comparisons below demand the same customers in the
    // same sequence for each way of typing the number.
    auto ids = [](const QList<api::Customer> &list) {
        QStringList out;
        for (const api::Customer &c : list)
            out << c.id;
        return out;
    };
    const QStringList byPhone = ids(answerOf(api.listCustomers(national, 500)));
    EXPECT_TRUE(byPhone.contains(textAt(target, "id")));
    EXPECT_EQ(ids(answerOf(api.listCustomers(arabic, 500))), byPhone);
    EXPECT_EQ(ids(answerOf(api.listCustomers(persian, 500))), byPhone);
    // An international 00 prefix is dropped before matching, so 00201 searches for 201. Three
    // digits such as 010 give no phone search at all, and the listing then finds nobody because no
    // name contains them.
    EXPECT_EQ(customerSearchDigits(QStringLiteral("00201")), QStringLiteral("201"));
    EXPECT_FALSE(customerSearchDigits(QStringLiteral("010")));
    EXPECT_TRUE(answerOf(api.listCustomers(QStringLiteral("010"), 500)).isEmpty()); // names only

    // With no search text the answer must hold the whole table, so the limit of 1000 has to stay
    // at or above the number of seeded customers.
    const QList<api::Customer> all = answerOf(api.listCustomers(std::nullopt, 1000));
    EXPECT_EQ(all.size(), static_cast<qsizetype>(db.table(QStringLiteral("customers")).length()));
    // Newest first by last order, with the creation time standing in for a customer who has never
    // ordered. Equal times are accepted in either order.
    for (qsizetype i = 1; i < all.size(); ++i)
        EXPECT_GE(all[i - 1].lastOrderAt.value_or(all[i - 1].createdAt),
                  all[i].lastOrderAt.value_or(all[i].createdAt));
    // A limit of zero is raised to one instead of giving an empty page.
    EXPECT_EQ(answerOf(api.listCustomers(std::nullopt, 0)).size(), 1);
    api::CustomerListOptions second;
    // An offset of 1 with a limit of 1 must give the second entry of the full listing, which shows
    // that paging is applied after sorting.
    second.offset = 1;
    EXPECT_EQ(answerOf(api.listCustomers(std::nullopt, 1, second)).front().id, all[1].id);

    api::CustomerListOptions members;
    members.member = true;
    const QList<api::Customer> loyal = answerOf(api.listCustomers(std::nullopt, 500, members));
    // The filter is compared with a count taken straight from the table, so it must neither miss a
    // member nor let a guest in. The count has to stay within the limit of 500.
    EXPECT_EQ(static_cast<std::size_t>(loyal.size()), membersOf(db).size());
    api::CustomerListOptions booking;
    booking.source = QStringLiteral("booking");
    for (const api::Customer &c : answerOf(api.listCustomers(std::nullopt, 500, booking)))
        EXPECT_EQ(c.source, QStringLiteral("booking"));
    api::CustomerListOptions unknown;
    // An unknown source is refused with its name in the message; an empty list would look like a
    // valid filter that matched nobody.
    unknown.source = QStringLiteral("teleport");
    EXPECT_EQ(failureOf(api.listCustomers(std::nullopt, 10, unknown)).message(),
              QStringLiteral("Bad request: Unknown customer source `teleport`"));
}

TEST(SellingCustomersMockTest, CreateAndEditGuardPhonesAndNames)
{
    SellingService service;
    const api::CustomersApi &api = service.api.customers();
    MockDb &db = service.db();

    // The name is trimmed but the phone keeps its inner spaces, and a customer made through this
    // route gets the source dashboard without asking for it.
    api::CreateCustomerRequest request;
    request.name = QStringLiteral("  Mona Adel ");
    request.phone = QStringLiteral("0122 555 0199");
    const api::CustomerDetail made = answerOf(api.createCustomer(request));
    EXPECT_EQ(made.customer.name, QStringLiteral("Mona Adel"));
    EXPECT_EQ(made.customer.phone, QStringLiteral("0122 555 0199")); // stored as typed
    EXPECT_EQ(made.customer.source, QStringLiteral("dashboard"));

    // A phone typed in Arabic-Indic (or extended Arabic-Indic) digits is a phone, kept as typed;
    // it was dropped as "no digits" and the customer saved without one.
    for (const QString &typed :
         {QStringLiteral("٠١٠٠ ٥٥٥ ٠١٢٣"), QStringLiteral("۰۱۱۱ ۵۵۵ ۰۱۲۳")}) {
        SCOPED_TRACE(typed.toStdString());
        api::CreateCustomerRequest arabic;
        arabic.name = QStringLiteral("Hoda");
        arabic.phone = typed;
        EXPECT_EQ(answerOf(api.createCustomer(arabic)).customer.phone, typed);
    }

    // The same phone in international form names the customer that has it.
    api::CreateCustomerRequest twin;
    // Phones are compared in a normalised form even though they are stored as typed: 0122 555 0199
    // and +20 122 555 0199 are the same number. The 409 message carries the holder's id, so a
    // caller can find the existing customer.
    twin.name = QStringLiteral("Mona A.");
    twin.phone = QStringLiteral("+20 122 555 0199");
    const api::ApiException taken = failureOf(api.createCustomer(twin));
    EXPECT_EQ(taken.status(), 409);
    EXPECT_EQ(taken.code(), QStringLiteral("CUSTOMER_PHONE_EXISTS"));
    EXPECT_TRUE(taken.message().contains(made.customer.id));

    // A repeated create with a known id answers the stored customer; an empty name fails first.
    api::CreateCustomerRequest again = twin;
    // The request still has the phone that was just refused, yet it succeeds: a known id is
    // answered before the phone is checked, and the stored name wins over "Mona A.". The blank
    // name then fails despite the known id, so the name check comes before both.
    again.id = made.customer.id;
    const api::CustomerDetail repeated = answerOf(api.createCustomer(again));
    EXPECT_EQ(repeated.customer.name, QStringLiteral("Mona Adel"));
    again.name = QStringLiteral(" ");
    EXPECT_EQ(failureOf(api.createCustomer(again)).message(),
              QStringLiteral("Bad request: A customer needs a name"));

    // Own phone again passes; a null phone keeps it; an empty one clears it.
    api::UpdateCustomerRequest edit;
    // The new phone matches this customer's own stored number, so the duplicate check must leave
    // out the row being edited. The locale is cut to its language part, ar-EG becoming ar.
    edit.name = QStringLiteral("Mona Adel");
    edit.phone = QStringLiteral("+201225550199");
    edit.locale = QStringLiteral("ar-EG");
    const api::CustomerDetail edited = answerOf(api.updateCustomer(made.customer.id, edit));
    EXPECT_EQ(edited.customer.locale, QStringLiteral("ar"));
    const QString path = QStringLiteral("/customers/") + made.customer.id;
    // Sent as raw JSON so that the phone key is really there with a null value. The table is then
    // read directly and must still hold the number from the edit before.
    ASSERT_EQ(
        send(service, "PATCH", path, json::object{{"phone", nullptr}, {"notes", "VIP"}}).status,
        200);
    EXPECT_EQ(textAt(*db.table(QStringLiteral("customers")).find(made.customer.id), "phone"),
              QStringLiteral("+201225550199"));
    edit.phone = QString();
    EXPECT_FALSE(answerOf(api.updateCustomer(made.customer.id, edit)).customer.phone);

    // A member keeps a valid phone.
    const QString member = textAt(*customerAt(db, 0), "id");
    // Only the name is replaced; the empty phone set above is still in the request. What cleared a
    // guest's phone is refused for the member at position 0.
    edit.name = textAt(*customerAt(db, 0), "name");
    EXPECT_EQ(failureOf(api.updateCustomer(member, edit)).message(),
              QStringLiteral("Bad request: A loyalty member needs a valid phone number"));
    EXPECT_EQ(failureOf(api.getCustomer(QStringLiteral("nobody"))).message(),
              QStringLiteral("Not found: Customer not found"));
}

TEST(SellingCustomersMockTest, MergeChainsAndErase)
{
    SellingService service;
    const api::CustomersApi &api = service.api.customers();
    MockDb &db = service.db();
    const std::vector<std::size_t> members = membersOf(db);
    // Starts at 1 because position 0 is a member, and stops at the first guest. Four members are
    // needed below because two separate pairs are merged: the first into the second, and the third
    // into the fourth.
    std::size_t plain = 1;
    while (boolAt(*customerAt(db, plain), "is_member"))
        ++plain;
    ASSERT_GE(members.size(), 4u);
    const QString member = textAt(*customerAt(db, members.front()), "id");
    const QString guest = textAt(*customerAt(db, plain), "id");
    const QString second = textAt(*customerAt(db, members.at(1)), "id");
    const QString thirdId = textAt(*customerAt(db, members.at(2)), "id");
    const QString fourthId = textAt(*customerAt(db, members.at(3)), "id");
    // The customer in from goes away and the one in into stays. The call is returned unsettled, so
    // the same helper serves both expected answers and expected failures.
    auto merge = [&](const QString &from, const QString &into) {
        api::MergeCustomerRequest request;
        request.into = into;
        return api.mergeCustomer(from, request);
    };

    // A member cannot disappear into a guest, so this direction is a conflict. The refusals come
    // before any successful merge and the steps after them rely on both customers still being
    // there.
    const api::ApiException wrongWay = failureOf(merge(member, guest));
    EXPECT_EQ(wrongWay.status(), 409);
    EXPECT_EQ(wrongWay.code(), QStringLiteral("CUSTOMER_MERGE_MEMBER_SURVIVES"));
    EXPECT_EQ(failureOf(merge(member, member)).message(),
              QStringLiteral("Bad request: A customer cannot be merged into itself"));

    // The member stays and takes the guest's orders.
    const qsizetype guestOrders = static_cast<qsizetype>(
        db.table(QStringLiteral("orders"))
            .where([&](const json::object &o) { return textAt(o, "customer_id") == guest; })
            .size());
    // This list is already capped at 50, yet the sum below stays right: with 60 orders it reads
    // 50, and 50 plus the guest's orders is cut to 50 again. With 3 and 2 the expected size is 5.
    const qsizetype memberOrders = answerOf(api.getCustomer(member)).recentOrders.size();
    const api::CustomerDetail kept = answerOf(merge(guest, member));
    EXPECT_EQ(kept.mergedFrom, QList<QString>{guest});
    EXPECT_EQ(kept.recentOrders.size(), std::min<qsizetype>(memberOrders + guestOrders, 50));
    // The orders moved carry the kept customer's name: the list kept the merged-away one.
    ASSERT_GT(guestOrders, 0);
    for (const MockRow &order : db.table(QStringLiteral("orders")).rows()) {
        if (textAt(*order, "customer_id") == member) {
            EXPECT_EQ(textAt(*order, "customer_name"), kept.customer.name);
        }
    }

    // Two members write no ledger rows when the one that goes has no stamps to move.
    (*db.table(QStringLiteral("customers")).find(member))["visits_balance"] = 0;
    const std::size_t ledgerBefore = db.table(QStringLiteral("loyalty_ledger")).length();
    // The guest went into this member earlier, so a chain of three now exists. The answer names
    // just the member that was merged directly.
    const api::CustomerDetail chained = answerOf(merge(member, second));
    EXPECT_EQ(db.table(QStringLiteral("loyalty_ledger")).length(), ledgerBefore);
    EXPECT_EQ(chained.mergedFrom, QList<QString>{member}); // direct merges only

    // A member that goes with stamps moves them to the one that stays, on both ledgers.
    MockTable &customers = db.table(QStringLiteral("customers"));
    (*customers.find(thirdId))["visits_balance"] = 4;
    (*customers.find(fourthId))["visits_balance"] = 1;
    (void)answerOf(merge(thirdId, fourthId));
    EXPECT_EQ(intAt(*customers.find(fourthId), "visits_balance"), 5);
    // The earlier member merge wrote no ledger rows, so the filter on source finds exactly this
    // pair. Balances of 4 and 1 become 5 for the survivor, and the rows are -4 for the one that
    // goes followed by +4, which keeps the total of the ledger unchanged.
    const MockRows moved
        = db.table(QStringLiteral("loyalty_ledger")).where([](const json::object &row) {
              return textAt(row, "source") == QLatin1String("merge");
          });
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(intAt(*moved[0], "points"), -4);
    EXPECT_EQ(textAt(*moved[0], "customer_id"), thirdId);
    EXPECT_EQ(intAt(*moved[1], "points"), 4);
    // Each row names the other customer and stands at its own customer's branch.
    EXPECT_EQ(textAt(*moved[0], "note"),
              QStringLiteral("Merged with ") + textAt(*customers.find(fourthId), "name"));
    // A merged-away customer is moved to its own table with its name and branch intact, and the
    // notes and branches are checked against that copy. Its loyalty_members row also stays, marked
    // with left_at.
    const MockRow gone = db.table(QStringLiteral("customers_merged")).find(thirdId);
    ASSERT_TRUE(gone);
    EXPECT_EQ(textAt(*moved[0], "branch_id"), textAt(*gone, "branch_id"));
    EXPECT_EQ(textAt(*moved[1], "note"), QStringLiteral("Merged with ") + textAt(*gone, "name"));
    EXPECT_EQ(textAt(*moved[1], "branch_id"), textAt(*customers.find(fourthId), "branch_id"));
    EXPECT_TRUE(has(*db.table(QStringLiteral("loyalty_members")).find(thirdId), "left_at"));

    // guest → member → second: reading the guest answers the last with where it came from.
    const api::CustomerDetail followed = answerOf(api.getCustomer(guest));
    EXPECT_EQ(followed.customer.id, second);
    EXPECT_EQ(followed.resolvedFrom, guest);
    // The addresses keep the customer_id they were created with; the read gathers them along the
    // chain. That is why the first member's id shows up in an answer that resolved to the second.
    QSet<QString> owners;
    for (const api::CustomerAddress &a : answerOf(api.listCustomerAddresses(guest)))
        owners.insert(a.customerId);
    EXPECT_TRUE(owners.contains(member)); // the first customer's addresses followed it

    // Erasing the survivor erases the whole chain.
    const QString memberBooking
        = SellIds::booking(u"heliopolis", u"2026-10-08", 2); // the first customer's
    // Confirmed after the merges: this booking still carries the merged-away member's id, so
    // erasing the survivor has to reach bookings held under earlier ids in the chain.
    ASSERT_EQ(textAt(*db.table(QStringLiteral("bookings")).find(memberBooking), "customer_id"),
              member);
    ASSERT_TRUE(settleVoid(api.eraseCustomer(second)).value);
    EXPECT_FALSE(db.table(QStringLiteral("customers")).find(second));
    // Three rows: the survivor, the member and the guest. The third and fourth customers form a
    // separate chain and are not touched.
    EXPECT_EQ(db.table(QStringLiteral("customers_erased")).length(), 3u);
    EXPECT_TRUE(
        db.table(QStringLiteral("customer_addresses"))
            .where([&](const json::object &a) { return textAt(a, "customer_id") == member; })
            .empty());
    EXPECT_FALSE(db.table(QStringLiteral("loyalty_members")).find(member));
    // The booking row itself remains and just loses the guest's name, while addresses and the
    // membership row are removed outright.
    EXPECT_EQ(textAt(*db.table(QStringLiteral("bookings")).find(memberBooking), "guest_name"),
              QString());
    // With the chain erased, an old id no longer leads anywhere.
    EXPECT_EQ(failureOf(api.getCustomer(guest)).status(), 404);
}

TEST(SellingLoyaltyMockTest, MemberCardsAdjustmentsAndWallet)
{
    SellingService service;
    const api::LoyaltyApi &api = service.api.loyalty();
    MockDb &db = service.db();
    const QString zamalek = SeedIds::zamalek();
    // Zamalek has its own default cost of 5, while Maadi answers 6, the same cost the cards
    // without a branch show below.
    EXPECT_EQ(answerOf(api.getLoyaltySettings(zamalek)).defaultRewardCost, 5);
    EXPECT_EQ(answerOf(api.getLoyaltySettings(SeedIds::maadi())).defaultRewardCost, 6);

    const std::size_t index = membersOf(db).front();
    // A live reference into the customers table, used to the end of the test. Setting a balance
    // through it changes what the next card shows, and it is still read after the membership is
    // deleted.
    json::object &row = *customerAt(db, index);
    const QString id = textAt(row, "id");
    // The cheapest reward that applies prices the next one (the cookie at four, the organisation's
    // rewards inherited at Zamalek); with any item allowed, the default cost of the scope does.
    struct Card
    {
        // The first three fields are the setup: the balance to store, the branch asked for (none
        // means the card is read without one) and whether any item may be a reward.
        qint64 stamps;
        std::optional<QString> branch;
        bool anyItem;
        // Expected figures, tied together by division: ready is stamps / cost, progress the
        // remainder, toNext is cost - progress. For 13 stamps at cost 4 that is 3, 1 and 3; at
        // cost 5 it is 2, 3 and 2. With 0 stamps nothing is ready and the full cost is still to
        // go.
        qint64 cost, ready, progress, toNext;
        bool canRedeem;
    };
    // Changes each settings row, so organisation and branch scopes switch together and a case
    // cannot mix the two modes. The flag stays set until it is called again.
    const auto allowAnyItem = [&](bool any) {
        for (const MockRow &settings : db.table(QStringLiteral("loyalty_settings")).rows())
            (*settings)["reward_any_item"] = any;
    };
    for (const Card &c : {Card{13, std::nullopt, false, 4, 3, 1, 3, true},
                          Card{0, std::nullopt, false, 4, 0, 0, 4, false},
                          Card{13, zamalek, false, 4, 3, 1, 3, true},
                          Card{13, std::nullopt, true, 6, 2, 1, 5, true},
                          Card{13, zamalek, true, 5, 2, 3, 2, true}}) {
        SCOPED_TRACE(::testing::Message() << c.stamps << (c.branch ? " at a branch" : "")
                                          << (c.anyItem ? " any item" : ""));
        allowAnyItem(c.anyItem);
        row["visits_balance"] = c.stamps;
        const api::MemberView view = answerOf(api.getLoyaltyMember(id, c.branch)).member;
        EXPECT_EQ(view.mode, QStringLiteral("visits"));
        EXPECT_EQ(view.nextRewardCost, c.cost);
        EXPECT_EQ(view.rewardsReady, c.ready);
        EXPECT_EQ(view.progressToNext, c.progress);
        EXPECT_EQ(view.pointsToNextReward, c.toNext);
        EXPECT_EQ(view.canRedeem, c.canRedeem);
    }
    allowAnyItem(false);
    // A branch names its organisation: an unknown one is refused before any right is asked.
    EXPECT_EQ(failureOf(api.getLoyaltyMember(id, QStringLiteral("no-such-branch"))).status(), 404);

    // Adjustments: a note first, never below zero, one ledger row each.
    row["visits_balance"] = 2;
    // The client call is returned unsettled, so refusals and successes share it. The branch is the
    // same throughout; points, note and customer vary.
    auto adjust = [&](qint64 points, QString note, QString customer) {
        api::AdjustRequest request;
        request.branchId = SeedIds::heliopolis();
        request.customerId = std::move(customer);
        request.points = points;
        request.note = std::move(note);
        return api.loyaltyAdjust(request);
    };
    // The order of the checks shows in these two calls: with both a blank note and an unknown
    // customer the note is reported, and with a real note the missing member is.
    EXPECT_EQ(failureOf(adjust(1, QStringLiteral(" "), QStringLiteral("nobody"))).message(),
              QStringLiteral("Bad request: Say why the points are being adjusted (note)"));
    EXPECT_EQ(failureOf(adjust(1, QStringLiteral("x"), QStringLiteral("nobody"))).message(),
              QStringLiteral("Not found: No member for that card"));
    EXPECT_EQ(failureOf(adjust(0, QStringLiteral("x"), id)).message(),
              QStringLiteral("Bad request: An adjustment of zero points changes nothing"));
    // A balance of 2 less 3 would be -1, so it is refused with the balance in the message. Going
    // to exactly 0 is allowed, as the next adjustment of -2 shows.
    EXPECT_EQ(failureOf(adjust(-3, QStringLiteral("x"), id)).message(),
              QStringLiteral("Bad request: ") + textAt(row, "name")
                  + QStringLiteral(" has 2; that adjustment would go negative"));
    const std::size_t ledger = db.table(QStringLiteral("loyalty_ledger")).length();
    EXPECT_EQ(answerOf(adjust(-2, QStringLiteral(" redeemed by phone "), id)).balance, 0);
    EXPECT_EQ(db.table(QStringLiteral("loyalty_ledger")).length(), ledger + 1);
    // The newest entry comes first on the card. Its note has been trimmed, and its author is the
    // owner, the persona these requests run under until the test sets another.
    const api::MemberDetail detail = answerOf(api.getLoyaltyMember(id));
    EXPECT_EQ(detail.ledger.front().note, QStringLiteral("redeemed by phone"));
    EXPECT_EQ(detail.ledger.front().createdByName, personaFullName(Persona::Owner));

    // Without settings rows the programme is counted in points, its rewards at their costs...
    db.table(QStringLiteral("loyalty_settings")).removeWhere([](const json::object &) {
        return true;
    });
    const api::MemberView points = answerOf(api.getLoyaltyMember(id)).member;
    EXPECT_EQ(points.mode, QStringLiteral("points"));
    EXPECT_EQ(points.nextRewardCost, 4);
    // ... and without rewards too, at the default cost of 100.
    db.table(QStringLiteral("loyalty_reward_items")).removeWhere([](const json::object &) {
        return true;
    });
    EXPECT_EQ(answerOf(api.getLoyaltyMember(id)).member.nextRewardCost, 100);

    // Wallet tools are the platform's; the fourth seed customer's stored pass lacks its locations.
    EXPECT_EQ(failureOf(api.getLoyaltyGoogleObject(id)).status(), 403);
    service.server->setPersona(Persona::Platform);
    // Membership is set by hand so the route accepts this customer whatever the seed gave it.
    json::object &fourth = *customerAt(db, 3);
    fourth["is_member"] = true;
    const api::GoogleObjectDump dump = answerOf(api.getLoyaltyGoogleObject(textAt(fourth, "id")));
    EXPECT_GT(dump.expectedLocations, 0);
    EXPECT_EQ(dump.storedLocations, 0);
    // Guards the dereference that follows. The locations key must be present with an empty array,
    // not left out.
    ASSERT_TRUE(dump.object);
    EXPECT_TRUE(dump.object->at("locations").as_array().empty());
    // The request as a whole succeeds although its second step reports 404: the outcome of each
    // step travels inside the report. The last step's body is indented text that must parse back
    // to the same object as the report's own.
    const api::GoogleRefreshReport report = answerOf(api.refreshLoyaltyGooglePass(id));
    ASSERT_EQ(report.steps.size(), 3);
    EXPECT_EQ(report.steps[1].status, 404);
    EXPECT_EQ(static_cast<qint64>(report.object->at("locations").as_array().size()),
              report.sentLocations);
    EXPECT_TRUE(report.steps[2].body.startsWith(QStringLiteral("{\n  \"id\": ")));
    EXPECT_EQ(jsonOf(report.steps[2].body.toUtf8()), json::value(*report.object));

    // Leaving twice answers 204 both times.
    service.server->setPersona(Persona::Owner);
    // Deleting is repeatable. The customer row survives with is_member off and the membership row
    // is kept with left_at, but the card is no longer served.
    EXPECT_TRUE(settleVoid(api.deleteLoyaltyMember(id)).value);
    EXPECT_TRUE(settleVoid(api.deleteLoyaltyMember(id)).value);
    EXPECT_FALSE(boolAt(row, "is_member"));
    EXPECT_TRUE(has(*db.table(QStringLiteral("loyalty_members")).find(id), "left_at"));
    EXPECT_EQ(failureOf(api.getLoyaltyMember(id)).status(), 404);
}

// The ledger is held packed; a member's card and the programme's analytics read it without
// making any entry live for good, and the card still lists the member's own entries newest first.
TEST(SellingLoyaltyMockTest, CardAndAnalyticsReadTheLedgerKeptPacked)
{
    SellingService service;
    const api::LoyaltyApi &api = service.api.loyalty();
    MockTable &ledger = service.db().table(QStringLiteral("loyalty_ledger"));
    ASSERT_GT(ledger.length(), 0u);
    // The starting point for the check at the end: the number of packed entries equals the
    // ledger's length before anything is read.
    EXPECT_EQ(ledger.packedRows().first, ledger.length());

    std::map<QString, std::vector<json::object>> byMember;
    // The test's own walk counts too, since the packed total is compared again at the end. It
    // therefore goes through each() and copies the rows instead of holding on to entries of the
    // table.
    ledger.each(
        [&](const json::object &row) { byMember[textAt(row, "customer_id")].push_back(row); });
    // The member with the most entries gives the ordering check something to work on; more than
    // two are required.
    const auto busiest
        = std::max_element(byMember.begin(), byMember.end(), [](const auto &a, const auto &b) {
              return a.second.size() < b.second.size();
          });
    ASSERT_GT(busiest->second.size(), 2u);
    std::vector<json::object> own = busiest->second;
    // The sort is stable, so entries with the same created_at keep their ledger order, and the
    // route has to settle ties the same way for the ids to line up.
    std::stable_sort(own.begin(), own.end(), [](const json::object &a, const json::object &b) {
        return textAt(a, "created_at") > textAt(b, "created_at");
    });
    qint64 lifetimeVisits = 0;
    // Voids count with their negative points, so two earns of 1 and one void give 1. Adjustments
    // and other kinds change the balance but not the lifetime figure, and entries in another
    // currency are left out.
    for (const json::object &row : own) {
        const QString kind = textAt(row, "kind");
        if ((kind == QLatin1String("earn") || kind == QLatin1String("reverse_earn"))
            && textAt(row, "currency") == QLatin1String("visits"))
            lifetimeVisits += intAt(row, "points");
    }

    const api::MemberDetail detail = answerOf(api.getLoyaltyMember(busiest->first));
    // The card lists at most 200 entries, so own may be longer; the loop below runs over the
    // card's length and compares the newest ones.
    ASSERT_EQ(std::size_t(detail.ledger.size()), std::min<std::size_t>(own.size(), 200));
    for (qsizetype i = 0; i < detail.ledger.size(); ++i) {
        EXPECT_EQ(detail.ledger[i].id, textAt(own[std::size_t(i)], "id")) << i;
        EXPECT_EQ(detail.ledger[i].points, intAt(own[std::size_t(i)], "points")) << i;
    }
    EXPECT_EQ(detail.member.lifetimeVisits, lifetimeVisits);
    (void)answerOf(api.getLoyaltyAnalytics());
    // Both reads have to leave the packed count where it began. The analytics answer itself is not
    // examined.
    EXPECT_EQ(ledger.packedRows().first, ledger.length());
}

TEST(SellingLoyaltyMockTest, WalletStatusIsThePlatformsAndFixed)
{
    SellingService service;
    const api::LoyaltyApi &api = service.api.loyalty();
    const api::ApiException refused = failureOf(api.getLoyaltyWalletStatus(std::nullopt));
    EXPECT_EQ(refused.status(), 403);
    EXPECT_EQ(refused.message(), QStringLiteral("Forbidden: Super admin access required"));

    service.server->setPersona(Persona::Platform);
    // Asked without a branch and again for one; the answer has to be the same.
    for (const std::optional<QString> &branch :
         {std::optional<QString>(), std::optional<QString>(SeedIds::zamalek())}) {
        const api::WalletStatus status = answerOf(api.getLoyaltyWalletStatus(branch));
        EXPECT_TRUE(status.apple.isReady());
        EXPECT_TRUE(status.apple.missing.isEmpty());
        EXPECT_FALSE(status.apple.detail);
        EXPECT_FALSE(status.apns.configured);
        EXPECT_EQ(status.apns.missing, (QList<QString>{QStringLiteral("LOYALTY_APNS_KEY_ID"),
                                                       QStringLiteral("LOYALTY_APNS_KEY_FILE")}));
        EXPECT_FALSE(status.apns.reachable);
        // Compared with a filled optional, so an absent value cannot pass for a reachable service.
        EXPECT_EQ(status.google.reachable, std::optional<bool>(true));
        ASSERT_TRUE(status.google.detail);
        EXPECT_TRUE(status.google.detail->endsWith(QStringLiteral(" is UNDER_REVIEW.")));
    }
    // Absent keys stay absent on the wire, not null.
    const MockResponse raw = respondNow(
        *service.server, velto::mock::testing::get(QStringLiteral("/loyalty/wallet-status")));
    ASSERT_EQ(raw.status, 200);
    // Kept in a named value because apple below refers into it. The raw body is read since an
    // empty optional in the typed answer does not tell a missing key from a null one.
    const json::value wire = jsonOf(raw.body);
    const json::object &apple = wire.as_object().at("apple").as_object();
    EXPECT_FALSE(apple.contains("detail"));
    EXPECT_FALSE(apple.contains("reachable"));
}

// The pass tools show the loyalty object as it would be sent: the one seeded pass issued before
// the locations were added carries none; a refresh sends one location per fenced branch.
TEST(SellingLoyaltyMockTest, TheGoogleObjectAndItsRefreshCountTheFencedBranches)
{
    SellingService service;
    service.server->setPersona(Persona::Platform);
    // Builds on the GET helper and then overwrites the method, so one lambda serves both the dump
    // and the refresh. It expects 200 and adds the response text to a failure.
    const auto ask = [&](const char *method, const QString &customer, const char *tool) {
        api::ApiRequest request = velto::mock::testing::get(QStringLiteral("/loyalty/members/")
                                                            + customer + QLatin1String(tool));
        request.method = QString::fromLatin1(method);
        const MockResponse response = respondNow(*service.server, std::move(request));
        EXPECT_EQ(response.status, 200) << response.text().toStdString();
        return jsonOf(response.body);
    };
    // The customer at position 3 holds the old pass, so the search below skips it and takes the
    // first other member as the ordinary case.
    const QString stale = MockSeed::customerId(3);
    QString member;
    for (const MockRow &row : service.db().table(QStringLiteral("customers")).rows()) {
        if (boolAt(*row, "is_member") && textAt(*row, "id") != stale) {
            member = textAt(*row, "id");
            break;
        }
    }
    ASSERT_FALSE(member.isEmpty());
    const json::value dump = ask("GET", member, "/google-object");
    const qint64 expected = dump.at("expected_locations").as_int64();
    EXPECT_GT(expected, 0);
    EXPECT_EQ(dump.at("stored_locations").as_int64(), expected);
    QStringList keys;
    // Collected in the object's own order, so the comparison fixes the sequence of keys as well as
    // their names. The length is passed because a key is a view and need not be relied on to end
    // in a null.
    for (const auto &entry : dump.at("object").as_object())
        keys << QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size()));
    EXPECT_EQ(keys, (QStringList{"id", "classId", "state", "accountId", "accountName",
                                 "loyaltyPoints", "locations"}));
    EXPECT_EQ(dump.at("object").at("locations").as_array().size(), std::size_t(expected));
    // Read before the refresh, so it shows the pass as seeded. The expected count matches the
    // other member's: it follows from the fenced branches, not from the customer.
    const json::value old = ask("GET", stale, "/google-object");
    EXPECT_EQ(old.at("stored_locations").as_int64(), 0);
    EXPECT_TRUE(old.at("object").at("locations").as_array().empty());
    EXPECT_EQ(old.at("expected_locations").as_int64(), expected);
    const json::value report = ask("POST", stale, "/google-refresh");
    for (const char *count : {"class_locations", "object_locations", "sent_locations"})
        EXPECT_EQ(report.at(count).as_int64(), expected) << count;
    EXPECT_EQ(report.at("class").at("locations").as_array().size(), std::size_t(expected));
    EXPECT_EQ(report.at("steps").as_array().size(), 3u);
}

TEST(SellingRegistrarTest, EarlierRegistrarsKeepSharedRoutes)
{
    SellingService service;
    // The customers' order sheet stands in until the orders area takes its place, whichever
    // registers first: the sheet is the orders area's own view (with its warnings).
    const QStringList routes = service.server->routes();
    // The route is listed once even though two areas offer it, so the takeover replaces the first
    // handler and leaves no duplicate behind.
    EXPECT_EQ(routes.count(QStringLiteral("GET /orders/{order_id}")), 1);
    const QString seeded
        = textAt(*service.db().table(QStringLiteral("orders")).rows().front(), "id");
    const MockResponse owned = respondNow(
        *service.server, velto::mock::testing::get(QStringLiteral("/orders/") + seeded));
    ASSERT_EQ(owned.status, 200);
    // The warnings key tells the two sheets apart: the orders area's view has it, and the
    // customers' own sheet at the end of this test does not.
    EXPECT_TRUE(jsonOf(owned.body).as_object().contains("warnings"));
    // The floor's own reads answer, not the bookings fallback.
    EXPECT_LT(routes.indexOf(QStringLiteral("GET /floor/tables")),
              routes.indexOf(QStringLiteral("GET /bookings")));

    // Alone, the customers registrar serves the order sheet itself.
    MockServer alone(std::make_shared<MockContext>());
    // A bare server has none of the service's setup, so the core tables are put in place before
    // the registrar is given the database. No other area is registered here, so nothing can take
    // over the order route.
    ensureCoreTables(alone.context().db());
    registerCustomersMocks(alone, alone.context().db(), localRules());
    const QString order
        = textAt(*alone.context().db().table(QStringLiteral("orders")).rows().front(), "id");
    const MockResponse sheet
        = respondNow(alone, velto::mock::testing::get(QStringLiteral("/orders/") + order));
    ASSERT_EQ(sheet.status, 200);
    EXPECT_TRUE(jsonOf(sheet.body).as_object().at("items").is_array());
    EXPECT_FALSE(jsonOf(sheet.body).as_object().contains("warnings"));
}

} // namespace
} // namespace velto::mock::selling::customers_tests
