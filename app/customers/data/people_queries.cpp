/*
 * Supplies the customer area's reads: provider families at the end of the file call a loader with
 * the key they were asked for, and the loader names the service path it depends on before it sends
 * the request. The wallet object's loader is the exception and names no path. The lists under
 * stale hold prefixes of those paths, so a path changed in a loader must still match them, or a
 * write would leave old data on screen. Keys compare and hash by value, which lets views asking
 * for the same rows share one read.
 */
#include "customers/data/people_queries.h"

#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include <algorithm>

namespace velto::customers {

namespace {

// Unlike the loaders that hand back the client's task directly, this one is a coroutine: its frame
// holds api and its own copy of the key until the page arrives.
QCoro::Task<QList<api::Customer>> loadList(platform::Ref ref, CustomersListKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/customers"));
    co_return co_await listCustomersPage(api->customers(), key, key.limit, 0);
}

QCoro::Task<api::CustomerDetail> loadDetail(platform::Ref ref, QString id)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/customers/") + id);
    // The sheet lists the customer's recent orders with their status: a void changes one.
    state::readsPaths(ref, {QStringLiteral("/orders")});
    return api->customers().getCustomer(id);
}

QCoro::Task<api::MemberDetail> loadMember(platform::Ref ref, LoyaltyMemberKey key)
{
    // The path carries the member's id but not the branch, so one announcement for a member
    // reaches the reads of that member under every branch.
    const auto api = state::serviceRead(ref, QStringLiteral("/loyalty/members/") + key.id);
    return api->loyalty().getLoyaltyMember(key.id, key.branchId);
}

QCoro::Task<api::MembersPage> loadMembers(platform::Ref ref, LoyaltyMembersKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/loyalty/members"));
    // A blank search goes out as no search at all, not as an empty string.
    return api->loyalty().listLoyaltyMembers(
        key.branchId, key.limit, key.q.isEmpty() ? std::nullopt : std::optional<QString>(key.q));
}

QCoro::Task<QList<api::CustomerAddress>> loadAddresses(platform::Ref ref, QString id)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/customers/") + id
                                                 + QStringLiteral("/addresses"));
    return api->customers().listCustomerAddresses(id);
}

QCoro::Task<QList<api::BookingView>> loadBookings(platform::Ref ref, CustomerBookingsKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/customers/") + key.id
                                                 + QStringLiteral("/bookings"));
    // The bookings area's writes change these bookings too.
    state::readsPaths(ref, {QStringLiteral("/bookings")});
    return api->customers().listCustomerBookings(key.id, key.limit);
}

QCoro::Task<QList<api::Customer>> loadMergePick(platform::Ref ref, QString query)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/customers"));
    return api->customers().listCustomers(
        query.isEmpty() ? std::nullopt : std::optional<QString>(query), 20);
}

QCoro::Task<api::GoogleObjectDump> loadGoogleObject(platform::Ref ref, QString memberId)
{
    // Takes the client straight from its provider instead of through serviceRead, so no path ties
    // this read to the area's writes.
    const auto api = ref.watch(state::apiProvider);
    return api->loyalty().getLoyaltyGoogleObject(memberId);
}

} // namespace

state::StalePaths stale::people()
{
    // Matching is by prefix: "/customers" covers the list as well as "/customers/42/addresses",
    // and "/loyalty/" covers both the members list and a single member.
    return {QStringLiteral("/customers"), QStringLiteral("/loyalty/")};
}

state::StalePaths stale::merge()
{
    state::StalePaths paths = people();
    // Also reaches the open customer sheet, whose detail read declares "/orders".
    paths.push_back(QStringLiteral("/orders"));
    return paths;
}

state::StalePaths stale::erasure()
{
    state::StalePaths paths = people();
    paths.push_back(QStringLiteral("/orders"));
    // Customer bookings are read under "/customers/" and declare "/bookings" as well; this entry
    // is for reads that sit under "/bookings" alone.
    paths.push_back(QStringLiteral("/bookings"));
    return paths;
}

PeopleAccess PeopleAccess::of(const state::Authz &authz)
{
    const auto can = [&](const char *key) { return authz.can(QString::fromLatin1(key)); };
    PeopleAccess access;
    access.isLoaded = authz.loaded();
    access.canView = can("customers.view");
    access.canCreate = can("customers.create");
    access.canEdit = can("customers.edit");
    access.canMerge = can("customers.merge");
    access.canErase = can("customers.erase");
    access.canViewAddresses = can("customers.addresses.view");
    access.canReadLoyalty = can("loyalty.read");
    access.canListLoyaltyMembers = can("loyalty.members.list");
    // Wider than canListLoyaltyMembers: either permission is enough, so a user with only
    // "loyalty.read" has this flag set and the listing flag unset.
    access.canSeeMembers
        = authz.canAny({QStringLiteral("loyalty.members.list"), QStringLiteral("loyalty.read")});
    access.canAdjustPoints = can("loyalty.points.adjust");
    access.canDeleteMembers = can("loyalty.members.delete");
    access.isPlatformOperator = authz.platform();
    access.canReadBookings = can("bookings.read");
    return access;
}

CustomersListKey customersListKey(const QString &q, bool onlyMembers,
                                  const std::optional<QString> &source, int pages)
{
    CustomersListKey key;
    // Widened to 64 bits before multiplying, so a large page count cannot overflow int. 3 pages
    // give 150 rows, 12 give 600 and are cut to 500, and 0 or fewer give 1 row, not a full page.
    key.limit = std::clamp<qint64>(qint64(pages) * kCustomersPageRows, 1, kCustomersMaxRows);
    // Off is stored as no value, never as false. The request treats the two alike, but as keys
    // they differ and would load the same rows twice.
    key.member = onlyMembers ? std::optional<bool>(true) : std::nullopt;
    key.q = q;
    key.source = source;
    return key;
}

// The list is split once, on the first call, and lives until the program ends, so callers may keep
// the reference. The order of the words is the order offered to the user.
const QStringList &customerSources()
{
    // One literal: a lone quoted "table" + "_qr" reads as the table QR operation's id to the scan
    // for operations the app calls.
    static const QStringList sources
        = QStringLiteral("pos online loyalty booking table_qr aggregator dashboard")
              .split(QLatin1Char(' '));
    return sources;
}

bool isCustomerSource(const std::optional<QString> &value)
{
    return value && customerSources().contains(*value);
}

QString customerSourceText(const state::Translator &t, const QString &source)
{
    return t(QStringLiteral("customers.source.") + source);
}

// An unset isMember counts as not a member. Any mode other than "visits" reads the points: with
// mode "visits", 12 visits and 300 points the answer is 12, with another mode it is 300.
std::optional<qint64> PersonRow::balance() const
{
    if (!customer.isMember.value_or(false) || !mode)
        return std::nullopt;
    return *mode == QStringLiteral("visits") ? customer.visitsBalance.value_or(0)
                                             : customer.pointsBalance.value_or(0);
}

// Rows are counted by the limit argument and key.limit is ignored, so a caller can page through a
// key's customers in steps of its own, moving the offset on by each step.
QCoro::Task<QList<api::Customer>> listCustomersPage(const api::CustomersApi &api,
                                                    const CustomersListKey &key, qint64 limit,
                                                    qint64 offset)
{
    api::CustomerListOptions options;
    options.member = key.member.value_or(false);
    options.source = key.source;
    options.offset = offset;
    return api.listCustomers(key.q.isEmpty() ? std::nullopt : std::optional<QString>(key.q), limit,
                             options);
}

// Derived from the watched authorization state, so the flags are worked out again when that state
// changes.
const platform::Provider<PeopleAccess> peopleAccessProvider{
    "peopleAccessProvider",
    [](const platform::Ref &ref) { return PeopleAccess::of(ref.watch(state::authzProvider)); }};
const platform::Family<platform::FutureProvider<QList<api::Customer>>, CustomersListKey>
    customersListProvider{"customersListProvider", loadList, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<api::CustomerDetail>, QString>
    customerDetailProvider{"customerDetailProvider", loadDetail, platform::kAutoDispose};
// Kept once made: the sheet and the list's warm-up share one member read.
const platform::Family<platform::FutureProvider<api::MemberDetail>, LoyaltyMemberKey>
    loyaltyMemberProvider{"loyaltyMemberProvider", loadMember};
const platform::Family<platform::FutureProvider<api::MembersPage>, LoyaltyMembersKey>
    loyaltyMembersProvider{"loyaltyMembersProvider", loadMembers, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<QList<api::CustomerAddress>>, QString>
    customerAddressesProvider{"customerAddressesProvider", loadAddresses, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<QList<api::BookingView>>, CustomerBookingsKey>
    customerBookingsProvider{"customerBookingsProvider", loadBookings, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<QList<api::Customer>>, QString> mergePickProvider{
    "mergePickProvider", loadMergePick, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<api::GoogleObjectDump>, QString>
    googleObjectProvider{"googleObjectProvider", loadGoogleObject, platform::kAutoDispose};

} // namespace velto::customers

// Hashes the same four fields the defaulted operator== compares, so equal keys always hash alike.
// A field added to the key should join this list too: leaving it out stays correct but makes keys
// that differ only there collide.
std::size_t std::hash<velto::customers::CustomersListKey>::operator()(
    const velto::customers::CustomersListKey &key) const noexcept
{
    return velto::state::hashKey(key.limit, key.member, key.q, key.source);
}

std::size_t std::hash<velto::customers::LoyaltyMembersKey>::operator()(
    const velto::customers::LoyaltyMembersKey &key) const noexcept
{
    return velto::state::hashKey(key.branchId, key.limit, key.q);
}

std::size_t std::hash<velto::customers::CustomerBookingsKey>::operator()(
    const velto::customers::CustomerBookingsKey &key) const noexcept
{
    return velto::state::hashKey(key.id, key.limit);
}

std::size_t std::hash<velto::customers::LoyaltyMemberKey>::operator()(
    const velto::customers::LoyaltyMemberKey &key) const noexcept
{
    return velto::state::hashKey(key.branchId, key.id);
}
