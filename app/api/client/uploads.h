// The uploads area (a menu item's picture) and the upload models of the client: each sends one
// file part under its fixed field name and no text fields.
#pragma once

#include "api/client/call.h"

namespace velto::api {

struct UploadImageMultipart : MultipartUpload<UploadImageMultipart>
{
    static constexpr std::string_view kName = "UploadImageMultipart";
    static constexpr std::string_view kField = "image";
};

struct UploadCardImageMultipart : MultipartUpload<UploadCardImageMultipart>
{
    static constexpr std::string_view kName = "UploadCardImageMultipart";
    static constexpr std::string_view kField = "image";
};

struct UploadLogoMultipart : MultipartUpload<UploadLogoMultipart>
{
    static constexpr std::string_view kName = "UploadLogoMultipart";
    static constexpr std::string_view kField = "logo";
};

struct UploadResponse
{
    QString assetJobId;
    std::optional<QString> imageUrl;
    QString status;
    VELTO_API_MODEL(UploadResponse)
};

class UploadsApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    [[nodiscard]] QCoro::Task<UploadResponse> uploadMenuItemImage(QString menuItemId,
                                                                  UploadImageMultipart body) const;
};

} // namespace velto::api
