// The review answers of the demo service: the flagged actions that devices performed offline and
// replayed later, listed per organisation and marked reviewed one at a time or in bulk. A flag
// goes from open to reviewed once.
#pragma once

namespace velto::mock {
class MockDb;
class MockServer;
} // namespace velto::mock

namespace velto::mock::admin {

void registerReviewMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::admin
