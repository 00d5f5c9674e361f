/*
 * Starts the provider out empty, so a reader must test the optional before use.
 */
#include "shell/add_employee_opener.h"

namespace velto::shell {

const platform::Provider<std::optional<AddEmployeeOpener>> addEmployeeOpenerProvider{
    "addEmployeeOpenerProvider",
    [](const platform::Ref &) { return std::optional<AddEmployeeOpener>(); }};

} // namespace velto::shell
