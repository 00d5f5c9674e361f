/*
 * Gives the provider's default, an empty optional, so readers must test it before calling.
 */
#include "shell/customer_sheet_opener.h"

namespace velto::shell {

const platform::Provider<std::optional<CustomerSheetOpener>> customerSheetOpenerProvider{
    "customerSheetOpenerProvider",
    [](const platform::Ref &) { return std::optional<CustomerSheetOpener>(); }};

} // namespace velto::shell
