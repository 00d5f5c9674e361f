/*
 * Ties the members of the menu item and category records to their JSON keys, one table per record.
 */
#include "dashboard_api/generated/client_menu.h"

namespace velto::api {

// No default is named here for an absent "kind", so whoever reads the member must treat an empty
// one as "item". The price stays a whole number of piastres: 4550 stands for 45.50 pounds. A new
// member needs a line here as well as its declaration, or no key is tied to it.
VELTO_API_FIELDS(MenuItem,
                 field<&M::basePrice>("base_price"),
                 field<&M::categoryId>("category_id"),
                 field<&M::createdAt>("created_at"),
                 field<&M::description>("description"),
                 field<&M::descriptionTranslations>("description_translations"),
                 field<&M::id>("id"),
                 field<&M::isActive>("is_active"),
                 field<&M::kind>("kind"),
                 field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"),
                 field<&M::orgId>("org_id"),
                 field<&M::updatedAt>("updated_at"))

VELTO_API_FIELDS(Category,
                 field<&M::createdAt>("created_at"),
                 field<&M::displayOrder>("display_order"),
                 field<&M::id>("id"),
                 field<&M::isActive>("is_active"),
                 field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"),
                 field<&M::orgId>("org_id"),
                 field<&M::updatedAt>("updated_at"))

} // namespace velto::api
