// Point-of-sale devices of a branch, the activation codes with which devices enrol, and the
// client apps seen calling the service.
#pragma once

#include "api/client/call.h"
#include "api/client/enum.h"

namespace velto::api {

// Deriving from OpenEnum is all a field of this type needs: FieldCodec picks it up through the
// ApiOpenEnum concept. The inherited constructors are explicit, so a plain QString never becomes a
// kind by accident.
struct DeviceKind : OpenEnum<DeviceKind>
{
    using OpenEnum::OpenEnum;
    // The name kValues is required, as known() and isKnown() read E::kValues. known() yields pos,
    // kds, waiter in this order; a text such as "kiosk" is kept but isKnown() is false, as it is
    // for a default-built kind.
    static constexpr std::string_view kValues[] = {"pos", "kds", "waiter"};
};

struct ActivationCodeState : OpenEnum<ActivationCodeState>
{
    using OpenEnum::OpenEnum;
    static constexpr std::string_view kValues[] = {"free", "used", "expired", "revoked"};
};

struct Device
{
    std::optional<QString> appVersion;
    std::optional<QString> branchId;
    QString code;
    bool codeConflict = false;
    ApiDateTime firstSeenAt;
    QString id;
    DeviceKind kind;
    std::optional<QString> label;
    ApiDateTime lastSeenAt;
    QString orgId;
    std::optional<QString> platform;
    std::optional<ApiDateTime> retiredAt;
    VELTO_API_MODEL(Device)
};

struct UpdateDeviceRequest
{
    std::optional<QString> branchId;
    // Neither code nor retired has an absent state. A default-built request holds an empty code
    // and retired=false, so to change only the label, copy both from the current Device first.
    QString code;
    std::optional<QString> label;
    bool retired = false;
    // Has no entry in the field list of devices.cpp, so it is not a wire field of its own.
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(UpdateDeviceRequest)
};

struct ActivationCode
{
    QString branchId;
    QString code;
    ApiDateTime createdAt;
    ApiDateTime expiresAt;
    QString id;
    DeviceKind kind;
    std::optional<QString> label;
    std::optional<ApiDateTime> revokedAt;
    std::optional<QString> slotId;
    // Read from the reply and not worked out from the timestamps here: a code kept past expiresAt
    // still shows the state it was fetched with.
    ActivationCodeState state;
    std::optional<ApiDateTime> usedAt;
    std::optional<QString> usedByDevice;
    VELTO_API_MODEL(ActivationCode)
};

struct CreateActivationCodeRequest
{
    QString branchId;
    // Optional here but not in ActivationCode, so read the resulting kind from the reply.
    std::optional<DeviceKind> kind;
    std::optional<QString> label;
    std::optional<QString> slotId;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CreateActivationCodeRequest)
};

struct ClientSeen
{
    std::optional<QString> appVersion;
    std::optional<QString> branchId;
    std::optional<QString> branchName;
    std::optional<QString> client;
    std::optional<QString> deviceCode;
    std::optional<QString> deviceId;
    ApiDateTime firstSeenAt;
    std::optional<ApiDateTime> lastLegacyAt;
    std::optional<QString> lastLegacyKind;
    std::optional<QString> lastLegacyPath;
    ApiDateTime lastSeenAt;
    QList<QString> legacyKinds;
    VELTO_API_MODEL(ClientSeen)
};

class DevicesApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    [[nodiscard]] QCoro::Task<QList<Device>> listDevices(QString branchId) const;
    [[nodiscard]] QCoro::Task<QList<ActivationCode>> listCodes(QString branchId) const;
    [[nodiscard]] QCoro::Task<ActivationCode> createCode(CreateActivationCodeRequest request) const;
    [[nodiscard]] QCoro::Task<ActivationCode> revokeCode(QString id) const;
    // The one listing here that can be asked for without a branch.
    [[nodiscard]] QCoro::Task<QList<ClientSeen>>
    listClientVersions(std::optional<QString> branchId, qint64 days, bool legacyOnly) const;
    [[nodiscard]] QCoro::Task<Device> updateDevice(QString id, UpdateDeviceRequest request) const;
};

} // namespace velto::api
