// The reads the modifier-group screens share (the organisation's menu items are state/catalog's
// orgMenuItemsProvider): the items that use a group, and the size labels of those items (the size
// columns of per-size option recipes).
#pragma once

#include "api/client/menu_groups.h"
#include "api/client/menu_items.h"

#include "menu/data/menu_queries.h"

#include "platform/provider.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velto::menu {

extern const MenuQuery<QList<api::GroupUsageItem>, QString> groupUsageProvider;
// Each non-empty size label of the using items once, in the order first met; an item whose record
// has not arrived adds nothing yet.
extern const platform::Family<platform::Provider<QStringList>, QString> groupSizeLabelsProvider;

} // namespace velto::menu
