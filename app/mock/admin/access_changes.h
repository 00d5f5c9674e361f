// Changing a person's access in the demo service: one override of one capability (allow or deny,
// everywhere or at one branch, with limits the capability accepts and a reason; inherit clears
// it), or the whole list of role assignments. Both answer with the person's access afresh, and
// refuse before writing anything.
#pragma once

namespace velto::mock {
class MockRequest;
struct MockResponse;
} // namespace velto::mock

namespace velto::mock::admin {

// PUT /authz/users/{id}/overrides
[[nodiscard]] MockResponse answerSetOverride(const MockRequest &request);
// PUT /authz/users/{id}/assignments
[[nodiscard]] MockResponse answerSetAssignments(const MockRequest &request);

} // namespace velto::mock::admin
