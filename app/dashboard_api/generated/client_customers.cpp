/*
 * Pairs the members of Customer with the JSON keys of the customer record, so the struct can use
 * camelCase names while the service's snake_case stays in one place.
 */
#include "dashboard_api/generated/client_customers.h"

namespace velto::api {

// A member added to the struct needs its own entry here; the string must match the service's key
// exactly, as in "total_spent" for totalSpent.
VELTO_API_FIELDS(Customer,
                 field<&M::birthDay>("birth_day"),
                 field<&M::birthMonth>("birth_month"),
                 field<&M::createdAt>("created_at"),
                 field<&M::id>("id"),
                 field<&M::isMember>("is_member"),
                 field<&M::lastOrderAt>("last_order_at"),
                 field<&M::locale>("locale"),
                 field<&M::loyaltyCustomerId>("loyalty_customer_id"),
                 field<&M::marketingOptOut>("marketing_opt_out"),
                 field<&M::name>("name"),
                 field<&M::notes>("notes"),
                 field<&M::ordersCount>("orders_count"),
                 field<&M::phone>("phone"),
                 field<&M::pointsBalance>("points_balance"),
                 field<&M::source>("source"),
                 field<&M::totalSpent>("total_spent"),
                 field<&M::updatedAt>("updated_at"),
                 field<&M::visitsBalance>("visits_balance"))

} // namespace velto::api
