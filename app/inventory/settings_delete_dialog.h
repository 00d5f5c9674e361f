// The dialog that deletes an ingredient category: an empty one goes at once; one that still files
// ingredients asks where they move first, and the service moves them before the category goes.
#pragma once

#include "api/client/inventory_catalog.h"

#include "platform/provider_container.h"

#include <QList>
#include <QString>

class QWidget;

namespace velto::kit {
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::inventory {

// `categories` are the organisation's, in the page's order; the category itself is not offered.
kit::DashOverlayRoute *showDeleteCategoryDialog(QWidget *context,
                                                platform::ProviderContainer &container,
                                                QString orgId, api::IngredientCategory category,
                                                QList<api::IngredientCategory> categories);

} // namespace velto::inventory
