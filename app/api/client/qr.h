// Ready-made QR codes of the organisation, its branches and tables, and a branch's tables.
#pragma once

#include "api/client/call.h"

namespace velto::api {

struct QrResponse
{
    QString kind;
    QString longUrl;
    QString qrDataUrl;
    QString shortCode;
    QString shortUrl;
    VELTO_API_MODEL(QrResponse)
};

struct BranchTable
{
    QString branchId;
    ApiDateTime createdAt;
    QString id;
    bool isActive = false;
    QString label;
    QString orgId;
    ApiDateTime updatedAt;
    VELTO_API_MODEL(BranchTable)
};

// The in-mall place of a branch's ordering code; each field is sent only when given.
struct BranchQrPlace
{
    std::optional<QString> placeName;
    std::optional<QString> floor;
    std::optional<QString> unitNumber;
};

class QrApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    [[nodiscard]] QCoro::Task<QrResponse> branchBookingQr(QString id, bool card, qint64 dpi) const;
    [[nodiscard]] QCoro::Task<QrResponse> branchQr(QString id, bool card, qint64 dpi,
                                                   BranchQrPlace place = {}) const;
    [[nodiscard]] QCoro::Task<QrResponse> orgBookingQr(QString id, bool card, qint64 dpi) const;
    [[nodiscard]] QCoro::Task<QrResponse> orgQr(QString id, bool card, qint64 dpi) const;
    [[nodiscard]] QCoro::Task<QrResponse> orgLinksQr(QString id) const;
    [[nodiscard]] QCoro::Task<QrResponse> orgLoyaltyQr(QString id) const;
    [[nodiscard]] QCoro::Task<QrResponse> branchLoyaltyQr(QString id) const;
    [[nodiscard]] QCoro::Task<QrResponse> tableQr(QString id, QString tid, QString caption) const;
    [[nodiscard]] QCoro::Task<QList<BranchTable>> listTables(QString id) const;
};

} // namespace velto::api
