/*
 * Maps the signed-in user's models to JSON keys and fetches them in one request without path
 * arguments, query or body; the tax policy arrives nested, beside a separate "tax_rate" of the
 * response itself.
 */
#include "api/client/auth.h"

namespace velto::api {

VELTO_API_FIELDS(TaxPolicyPublic, field<&M::serviceChargeRate>("service_charge_rate"),
                 field<&M::serviceChargeTaxable>("service_charge_taxable"),
                 field<&M::taxInclusive>("tax_inclusive"), field<&M::taxRate>("tax_rate"))

VELTO_API_FIELDS(MeResponse, field<&M::currencyCode>("currency_code"),
                 field<&M::requireTableForOrders>("require_table_for_orders"),
                 field<&M::taxPolicy>("tax_policy"), field<&M::taxRate>("tax_rate"),
                 field<&M::user>("user"))

QCoro::Task<MeResponse> AuthApi::me() const
{
    return call<MeResponse>(operation("me"));
}

} // namespace velto::api
