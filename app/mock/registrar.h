// One area's demo answers as the assembled demo service takes them: the area's id, the tables it
// fills (no other area fills them), the operations it owns, and the fallbacks it offers for
// operations another area may own, which register after every area's own answers.
//
//     registerMockAreas(server, {adminDemo(), homeDemo(), menuDemo(rules)});
#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace velto::mock {

class MockDb;
class MockServer;

struct MockRegistrar
{
    QString areaId;
    std::vector<QString> tables;
    std::function<void(MockServer &, MockDb &)> answers;
    std::function<void(MockServer &, MockDb &)> fallbacks;
    // Work safe on any thread that makes the answers' registration faster (a table of the
    // process's own drawn ahead): started before any area registers (MockServer::warmUp).
    std::function<void()> warmUp;
};

// Starts every registrar's warm-up, claims every registrar's tables, runs every registrar's
// answers in order, then every
// fallbacks. A table claimed twice, a second owner of an operation, a table a registrar claims and
// does not declare, or one it makes that another claims, is a MockArgumentError.
void registerMockAreas(MockServer &server, const std::vector<MockRegistrar> &registrars);

} // namespace velto::mock
