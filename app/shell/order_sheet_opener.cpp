/*
 * Gives the order sheet's provider an empty default: test the optional before calling open or
 * warm.
 */
#include "shell/order_sheet_opener.h"

namespace velto::shell {

const platform::Provider<std::optional<OrderSheetOpener>> orderSheetOpenerProvider{
    "orderSheetOpenerProvider",
    [](const platform::Ref &) { return std::optional<OrderSheetOpener>(); }};

} // namespace velto::shell
