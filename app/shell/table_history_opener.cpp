/*
 * Defines the provider with an empty optional as its value until something overrides it.
 */
#include "shell/table_history_opener.h"

namespace velto::shell {

const platform::Provider<std::optional<TableHistoryOpener>> tableHistoryOpenerProvider{
    "tableHistoryOpenerProvider",
    [](const platform::Ref &) { return std::optional<TableHistoryOpener>(); }};

} // namespace velto::shell
