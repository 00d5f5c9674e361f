/*
 * Ties the members of the kitchen station record to the snake_case keys they have in the API's
 * JSON.
 */
#include "dashboard_api/generated/client_kitchen.h"

namespace velto::api {

// The printer's brand, address and port are separate optional members, so code that prints must
// check each one it needs.
VELTO_API_FIELDS(KitchenStation,
                 field<&M::branchId>("branch_id"),
                 field<&M::createdAt>("created_at"),
                 field<&M::id>("id"),
                 field<&M::isActive>("is_active"),
                 field<&M::isDefault>("is_default"),
                 field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"),
                 field<&M::orgId>("org_id"),
                 field<&M::printerBrand>("printer_brand"),
                 field<&M::printerIp>("printer_ip"),
                 field<&M::printerPort>("printer_port"),
                 field<&M::sortOrder>("sort_order"),
                 field<&M::updatedAt>("updated_at"))

} // namespace velto::api
