// The organisation's menu items with every size (GET "/menu-items" with "full"), as the slim
// record the offer pickers and the studio's meal link read; one query for every area.
#pragma once

#include "api/client/menu_items_full.h"

#include "platform/provider_async.h"

#include <QList>

namespace velto::state {

// Empty without an organisation; kept five minutes before it is read again.
extern const platform::FutureProvider<QList<api::MenuOptionItem>> menuOptionItemsProvider;

} // namespace velto::state
