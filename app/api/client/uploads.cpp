/*
 * Sends a menu item's picture as one multipart upload and decodes the answer into UploadResponse,
 * whose members the table below pairs with their JSON keys.
 */
#include "api/client/uploads.h"

namespace velto::api {

VELTO_API_FIELDS(UploadResponse, field<&M::assetJobId>("asset_job_id"),
                 field<&M::imageUrl>("image_url"), field<&M::status>("status"))

QCoro::Task<UploadResponse> UploadsApi::uploadMenuItemImage(QString menuItemId,
                                                            UploadImageMultipart body) const
{
    return upload<UploadResponse>(operation("upload_menu_item_image"), {pathSegment(menuItemId)},
                                  body);
}

} // namespace velto::api
