// The customers and loyalty demo data on top of the core seed's customers: sources spread over
// every channel, the addresses customers deliver to, the two stamp programmes of the demo
// organisation, and each member's enrolment and stamps history. The members and ledger tables
// are built on first read, from the member flags and orders as they are then.
#pragma once

#include "mock/db.h"
#include "mock/selling/rules.h"

#include <boost/json/object.hpp>

#include <vector>

namespace velto::mock::selling {

// Loads once per database: stops when "customer_addresses" exists.
void loadCustomersSeed(MockDb &db, const SellingRules &rules);

// The organisation's programme row, then the zamalek row.
[[nodiscard]] const std::vector<boost::json::object> &customersProgramme();
[[nodiscard]] std::vector<boost::json::object> customersMemberRows(MockDb &db);
// Every member's stamps, customer after customer; each member's rows add up to its balance.
[[nodiscard]] std::vector<boost::json::object> customersLedgerRows(MockDb &db);
[[nodiscard]] std::vector<boost::json::object> customersAddressRows(MockDb &db);

} // namespace velto::mock::selling
