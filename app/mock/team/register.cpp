#include "mock/team/register.h"

#include "mock/db.h"
#include "mock/server.h"
#include "mock/team/employees_mock.h"
#include "mock/team/seed.h"
#include "mock/team/shifts_mock.h"

namespace velto::mock::team {

void registerTeamMocks(MockServer &server, MockDb &db)
{
    TeamSeed(db.seed()).loadInto(db);
    registerEmployeesMocks(server, db);
    registerShiftsMocks(server, db);
}

std::function<void(MockServer &, MockDb &)> teamMocks()
{
    return [](MockServer &server, MockDb &db) { registerTeamMocks(server, db); };
}

} // namespace velto::mock::team
