// The demo service's payroll answers: periods, payslips and their export, salary and expense
// advances, and bonuses and deductions with their corrections, priced through the pay rules.
#pragma once

#include <memory>

namespace velto::state {
class SulvanePort;
} // namespace velto::state

namespace velto::mock {
class MockDb;
class MockServer;
} // namespace velto::mock

namespace velto::mock::team {

// Seeds the payslips of the finished months once per database, then registers every payroll
// route.
void registerPayrollMocks(MockServer &server, MockDb &db, std::shared_ptr<state::SulvanePort> pay);

// The routes of each part, which registerPayrollMocks runs.
void registerAdvancesMocks(MockServer &server, std::shared_ptr<state::SulvanePort> pay);
void registerPayLinesMocks(MockServer &server, std::shared_ptr<state::SulvanePort> pay);

} // namespace velto::mock::team
