// Where a registrar puts its answers: on the server as the registrar asks (the area's own
// answers), or, where an area stands in for another on a demo service without it, only the
// operations named, each as a fallback, so the other area's answers keep their place wherever it
// is there. A registrar that takes its routes this way makes its seed rows only when its answers
// are its own.
//
//     registerIngredientsMocks(server, db);                          // the inventory's own
//     registerIngredientsMocks(MockRoutes::standingIn(server, {"list_catalog"}), db);
#pragma once

#include "mock/server.h"

#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace velto::mock {

class MockRoutes
{
public:
    // The area's own answers.
    MockRoutes(MockServer &server); // NOLINT(google-explicit-constructor): a server is its routes
    [[nodiscard]] static MockRoutes standingIn(MockServer &server,
                                               std::vector<std::string_view> operationIds);

    void onOperation(std::string_view operationId, MockHandler handler,
                     MockRole role = MockRole::Owner) const;
    // A route outside the operations table; dropped when standing in, which names operations.
    void on(const QString &method, const QString &pathTemplate, MockHandler handler,
            MockRole role = MockRole::Owner) const;
    // Whether the answers are the area's own: its seeds are then its to make.
    [[nodiscard]] bool own() const { return !m_standingIn; }

private:
    MockServer *m_server;
    bool m_standingIn = false;
    std::vector<std::string> m_operations; // sorted
};

} // namespace velto::mock
