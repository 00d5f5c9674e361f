// The demo answers of the approvals queue beside staff requests: shift swaps, open-shift claims,
// covers and overtime, each approved or rejected by someone who is not part of it, and never
// confirmed into an approved or paid month.
#pragma once

namespace velto::mock {
class MockDb;
class MockServer;
} // namespace velto::mock

namespace velto::mock::team {

void registerApprovalsMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::team
