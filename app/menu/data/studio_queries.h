// The two cached reads of one menu item: its studio answer and the plain item. Each reloads when
// the item's studio paths (or its own path) are announced.
#pragma once

#include "api/client/menu_items.h"
#include "api/client/menu_studio.h"

#include "menu/data/menu_queries.h"

#include <QString>

namespace velto::menu {

extern const MenuQuery<api::StudioAggregate, QString> menuStudioProvider;
extern const MenuQuery<api::MenuItemFull, QString> studioMenuItemProvider;

} // namespace velto::menu
