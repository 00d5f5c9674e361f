// The customers area's data: what the user may see and do with customers and loyalty members,
// the list key, the customer sources, a list row with its loyalty balance, and the query
// providers the list and the sheet read. Each reloads when the realtime bus announces a prefix of
// its path.
#pragma once

#include "api/client/customers.h"
#include "api/client/loyalty.h"
#include "state/authz/authz.h"
#include "state/data/stale_paths.h"
#include "state/i18n/strings.h"

#include "platform/provider.h"
#include "platform/provider_async.h"
#include "platform/provider_container.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velto::customers {

struct PeopleAccess
{
    bool isLoaded = false;
    bool canView = false;
    bool canCreate = false;
    bool canEdit = false;
    bool canMerge = false;
    bool canErase = false;
    bool canViewAddresses = false;
    bool canReadLoyalty = false;
    bool canListLoyaltyMembers = false;
    bool canSeeMembers = false;
    bool canAdjustPoints = false;
    bool canDeleteMembers = false;
    bool isPlatformOperator = false;
    bool canReadBookings = false;

    [[nodiscard]] static PeopleAccess of(const state::Authz &authz);
    bool operator==(const PeopleAccess &) const = default;
};

// The rows a list asks for grow fifty at a time up to this many.
inline constexpr int kCustomersPageRows = 50;
inline constexpr int kCustomersMaxRows = 500;

struct CustomersListKey
{
    qint64 limit = kCustomersPageRows;
    std::optional<bool> member;
    QString q;
    std::optional<QString> source;
    bool operator==(const CustomersListKey &) const = default;
};

// The key for a members flag, a source and a number of pages of fifty rows.
[[nodiscard]] CustomersListKey customersListKey(const QString &q, bool onlyMembers,
                                                const std::optional<QString> &source, int pages);

struct LoyaltyMemberKey
{
    std::optional<QString> branchId;
    QString id;
    bool operator==(const LoyaltyMemberKey &) const = default;
};

// The programme's members, as those who list members but may not see customers read them.
struct LoyaltyMembersKey
{
    std::optional<QString> branchId;
    qint64 limit = kCustomersPageRows;
    QString q;
    bool operator==(const LoyaltyMembersKey &) const = default;
};
// The members list grows fifty at a time up to this many.
inline constexpr int kMembersMaxRows = 200;

struct CustomerBookingsKey
{
    QString id;
    qint64 limit = 10;
    bool operator==(const CustomerBookingsKey &) const = default;
};

// Where a customer record came from, in the order the source filter offers them.
[[nodiscard]] const QStringList &customerSources();
// Exact: "POS" is not a source.
[[nodiscard]] bool isCustomerSource(const std::optional<QString> &value);
// The source's name in the language ("customers.source." and the source).
[[nodiscard]] QString customerSourceText(const state::Translator &t, const QString &source);

// One row of the list and the workbook: the customer and the programme's mode.
struct PersonRow
{
    api::Customer customer;
    std::optional<QString> mode;

    [[nodiscard]] const QString &id() const { return customer.id; }
    // None for a non-member or while the mode is unknown; a member without one has 0.
    [[nodiscard]] std::optional<qint64> balance() const;
};

} // namespace velto::customers

template<> struct std::hash<velto::customers::CustomersListKey>
{
    std::size_t operator()(const velto::customers::CustomersListKey &key) const noexcept;
};
template<> struct std::hash<velto::customers::CustomerBookingsKey>
{
    std::size_t operator()(const velto::customers::CustomerBookingsKey &key) const noexcept;
};
template<> struct std::hash<velto::customers::LoyaltyMembersKey>
{
    std::size_t operator()(const velto::customers::LoyaltyMembersKey &key) const noexcept;
};
template<> struct std::hash<velto::customers::LoyaltyMemberKey>
{
    std::size_t operator()(const velto::customers::LoyaltyMemberKey &key) const noexcept;
};

namespace velto::customers {

extern const platform::Provider<PeopleAccess> peopleAccessProvider;
extern const platform::Family<platform::FutureProvider<QList<api::Customer>>, CustomersListKey>
    customersListProvider;
extern const platform::Family<platform::FutureProvider<api::CustomerDetail>, QString>
    customerDetailProvider;
extern const platform::Family<platform::FutureProvider<api::MemberDetail>, LoyaltyMemberKey>
    loyaltyMemberProvider;
extern const platform::Family<platform::FutureProvider<api::MembersPage>, LoyaltyMembersKey>
    loyaltyMembersProvider;
extern const platform::Family<platform::FutureProvider<QList<api::CustomerAddress>>, QString>
    customerAddressesProvider;
extern const platform::Family<platform::FutureProvider<QList<api::BookingView>>,
                              CustomerBookingsKey>
    customerBookingsProvider;
// The merge dialog's pick list: the first twenty customers matching the search.
extern const platform::Family<platform::FutureProvider<QList<api::Customer>>, QString>
    mergePickProvider;
// Not kept and not live: each opening of the wallet dialog reads the stored object afresh.
extern const platform::Family<platform::FutureProvider<api::GoogleObjectDump>, QString>
    googleObjectProvider;

// What the area's writes make stale: the customers and the loyalty members. A write takes its
// state::StaleMarker before sending and calls it once the service took the write, whether or
// not its view is still shown.
namespace stale {
[[nodiscard]] state::StalePaths people();
// A merge: people(), and the orders it moved with their customer's name to the customer kept.
[[nodiscard]] state::StalePaths merge();
// An erasure: people(), and the orders and bookings that showed the customer's name.
[[nodiscard]] state::StalePaths erasure();
} // namespace stale

// The customers of a key from an offset, as the list asks for them (offset 0) and as the export
// reads them page by page.
[[nodiscard]] QCoro::Task<QList<api::Customer>> listCustomersPage(const api::CustomersApi &api,
                                                                  const CustomersListKey &key,
                                                                  qint64 limit, qint64 offset);

} // namespace velto::customers
