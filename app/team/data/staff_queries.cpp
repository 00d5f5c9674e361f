#include "team/data/staff_queries.h"

namespace velto::team {

state::StalePaths stale::staff()
{
    return {QStringLiteral("/staff")};
}

// An employee's department is in each department's head count, and a department's name is on
// every employee in it: a write to either changes both lists.
state::StalePaths stale::employees()
{
    return {QStringLiteral("/staff/employees"), QStringLiteral("/staff/departments")};
}

state::StalePaths stale::departments()
{
    return {QStringLiteral("/staff/departments"), QStringLiteral("/staff/employees")};
}

} // namespace velto::team
