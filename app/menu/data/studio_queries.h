// The studio's cached read of one menu item (the full record is state/catalog's
// menuItemProvider); it reloads when the item's studio paths are announced.
#pragma once

#include "api/client/menu_items.h"
#include "api/client/menu_studio.h"

#include "menu/data/menu_queries.h"

#include <QString>

namespace velto::menu {

extern const MenuQuery<api::StudioAggregate, QString> menuStudioProvider;

} // namespace velto::menu
