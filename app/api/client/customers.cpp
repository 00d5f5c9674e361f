/*
 * Pairs the customer models with their JSON keys and sends the customer operations through
 * ClientApi. Each method turns its arguments into path segments, a query or a JSON body, and
 * call() returns the task that decodes the answer. The methods are plain functions, not
 * coroutines, so ids and request models are read before the method returns. Creating, fetching,
 * updating and merging share one answer type, CustomerDetail, so a caller can handle their results
 * alike.
 */
#include "api/client/customers.h"

namespace velto::api {

VELTO_API_FIELDS(Customer, field<&M::birthDay>("birth_day"), field<&M::birthMonth>("birth_month"),
                 field<&M::createdAt>("created_at"), field<&M::id>("id"),
                 field<&M::isMember>("is_member"), field<&M::lastOrderAt>("last_order_at"),
                 field<&M::locale>("locale"), field<&M::loyaltyCustomerId>("loyalty_customer_id"),
                 field<&M::marketingOptOut>("marketing_opt_out"), field<&M::name>("name"),
                 field<&M::notes>("notes"), field<&M::ordersCount>("orders_count"),
                 field<&M::phone>("phone"), field<&M::pointsBalance>("points_balance"),
                 field<&M::source>("source"), field<&M::totalSpent>("total_spent"),
                 field<&M::updatedAt>("updated_at"), field<&M::visitsBalance>("visits_balance"))

VELTO_API_FIELDS(CustomerOrder, field<&M::branchId>("branch_id"),
                 field<&M::branchName>("branch_name"), field<&M::createdAt>("created_at"),
                 field<&M::id>("id"), field<&M::orderRef>("order_ref"), field<&M::status>("status"),
                 field<&M::totalAmount>("total_amount"))

VELTO_API_FIELDS(CustomerDetail, field<&M::customer>("customer"),
                 field<&M::mergedFrom>("merged_from"), field<&M::recentOrders>("recent_orders"),
                 field<&M::resolvedFrom>("resolved_from"))
VELTO_API_MEMBERWISE(CustomerDetail)

VELTO_API_FIELDS(CustomerAddress, field<&M::addressLine>("address_line"),
                 field<&M::branchId>("branch_id"), field<&M::channel>("channel"),
                 field<&M::createdAt>("created_at"), field<&M::customerId>("customer_id"),
                 field<&M::deliveryNotes>("delivery_notes"),
                 field<&M::deliveryZoneId>("delivery_zone_id"), field<&M::floor>("floor"),
                 field<&M::id>("id"), field<&M::label>("label"), field<&M::landmark>("landmark"),
                 field<&M::lastUsedAt>("last_used_at"), field<&M::lat>("lat"),
                 field<&M::lng>("lng"), field<&M::placeName>("place_name"),
                 field<&M::unitNumber>("unit_number"), field<&M::useCount>("use_count"))

VELTO_API_FIELDS(CreateCustomerRequest, field<&M::branchId>("branch_id"), field<&M::id>("id"),
                 field<&M::loyaltyCustomerId>("loyalty_customer_id"), field<&M::name>("name"),
                 field<&M::notes>("notes"), field<&M::phone>("phone"), field<&M::source>("source"))

VELTO_API_FIELDS(UpdateCustomerRequest, field<&M::locale>("locale"),
                 field<&M::loyaltyCustomerId>("loyalty_customer_id"),
                 field<&M::marketingOptOut>("marketing_opt_out"), field<&M::name>("name"),
                 field<&M::notes>("notes"), field<&M::phone>("phone"),
                 field<&M::unlinkLoyalty>("unlink_loyalty"))

VELTO_API_FIELDS(MergeCustomerRequest, field<&M::into>("into"))

QCoro::Task<QList<Customer>> CustomersApi::listCustomers(std::optional<QString> q, qint64 limit,
                                                         CustomerListOptions options) const
{
    // A plain bool would pick the Query::add overload that always sends, so false would reach the
    // service as a filter; an empty optional leaves the key out. The explicit optional type is
    // needed because QString and std::nullopt have no common type for the conditional.
    const std::optional<QString> member
        = options.member ? std::optional<QString>(QStringLiteral("true")) : std::nullopt;
    // With default options, no q and a limit of 50, the query holds only limit=50. With member set
    // and an offset of 50 it holds member=true, limit=50 and offset=50, in that order.
    return call<QList<Customer>>(operation("list_customers"), {},
                                 Query()
                                     .add("q", q)
                                     .add("member", member)
                                     .add("source", options.source)
                                     .add("limit", limit)
                                     .add("offset", options.offset));
}

QCoro::Task<CustomerDetail> CustomersApi::createCustomer(CreateCustomerRequest request) const
{
    // The two empty braces are the path segments and the query, in that order; the body is the
    // fourth argument.
    return call<CustomerDetail>(operation("create_customer"), {}, {}, jsonBody(request));
}

QCoro::Task<CustomerDetail> CustomersApi::getCustomer(QString id) const
{
    // The customer in the answer can have another id than the one asked for: after a merge it is
    // the one that stayed, and resolvedFrom holds the requested id.
    return call<CustomerDetail>(operation("get_customer"), {pathSegment(id)});
}

QCoro::Task<CustomerDetail> CustomersApi::updateCustomer(QString id,
                                                         UpdateCustomerRequest request) const
{
    // Start the request from the current record: one built only to change the locale still carries
    // name, notes and phone as empty text.
    return call<CustomerDetail>(operation("update_customer"), {pathSegment(id)}, {},
                                jsonBody(request));
}

QCoro::Task<CustomerDetail> CustomersApi::mergeCustomer(QString id,
                                                        MergeCustomerRequest request) const
{
    // The path names the customer that disappears and the body the one that stays, so swapping the
    // two ids merges in the wrong direction.
    return call<CustomerDetail>(operation("merge_customer"), {pathSegment(id)}, {},
                                jsonBody(request));
}

QCoro::Task<void> CustomersApi::eraseCustomer(QString id) const
{
    // With a void answer the task still waits for the transport to finish sending; only the
    // decoding step is left out.
    return call<void>(operation("erase_customer"), {pathSegment(id)});
}

QCoro::Task<QList<CustomerAddress>> CustomersApi::listCustomerAddresses(QString id) const
{
    return call<QList<CustomerAddress>>(operation("list_customer_addresses"), {pathSegment(id)});
}

QCoro::Task<QList<BookingView>> CustomersApi::listCustomerBookings(QString id, qint64 limit) const
{
    // The offset is fixed, so raising the limit is the only way to get more bookings from this
    // method.
    return call<QList<BookingView>>(operation("list_customer_bookings"), {pathSegment(id)},
                                    Query().add("limit", limit).add("offset", "0"));
}

} // namespace velto::api
