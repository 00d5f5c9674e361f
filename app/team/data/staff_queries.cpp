#include "team/data/staff_queries.h"

namespace velto::team {

state::StalePaths stale::staff()
{
    return {QStringLiteral("/staff")};
}

state::StalePaths stale::employees()
{
    return {QStringLiteral("/staff/employees")};
}

state::StalePaths stale::departments()
{
    return {QStringLiteral("/staff/departments")};
}

} // namespace velto::team
