/*
 * Turns typed calls about devices, activation codes and seen clients into service operations, and
 * ties the members of their models to wire names. Each VELTO_API_FIELDS list pairs members with
 * snake_case keys; the methods hand an operation name, path arguments, query and body to call,
 * whose template argument names the reply type. No method awaits or alters the result: the task
 * from call goes straight to the caller. In ClientSeen, legacy_kinds is the one entry with
 * kPresent, so keep that argument when the list is edited.
 */
#include "api/client/devices.h"

namespace velto::api {

// The compiler checks the member pointers, so a renamed member stops the build here. The keys are
// plain text: a mistyped one still compiles and no longer matches the wire name.
VELTO_API_FIELDS(Device, field<&M::appVersion>("app_version"), field<&M::branchId>("branch_id"),
                 field<&M::code>("code"), field<&M::codeConflict>("code_conflict"),
                 field<&M::firstSeenAt>("first_seen_at"), field<&M::id>("id"),
                 field<&M::kind>("kind"), field<&M::label>("label"),
                 field<&M::lastSeenAt>("last_seen_at"), field<&M::orgId>("org_id"),
                 field<&M::platform>("platform"), field<&M::retiredAt>("retired_at"))

VELTO_API_FIELDS(UpdateDeviceRequest, field<&M::branchId>("branch_id"), field<&M::code>("code"),
                 field<&M::label>("label"), field<&M::retired>("retired"))

VELTO_API_FIELDS(ActivationCode, field<&M::branchId>("branch_id"), field<&M::code>("code"),
                 field<&M::createdAt>("created_at"), field<&M::expiresAt>("expires_at"),
                 field<&M::id>("id"), field<&M::kind>("kind"), field<&M::label>("label"),
                 field<&M::revokedAt>("revoked_at"), field<&M::slotId>("slot_id"),
                 field<&M::state>("state"), field<&M::usedAt>("used_at"),
                 field<&M::usedByDevice>("used_by_device"))

VELTO_API_FIELDS(CreateActivationCodeRequest, field<&M::branchId>("branch_id"),
                 field<&M::kind>("kind"), field<&M::label>("label"), field<&M::slotId>("slot_id"))

VELTO_API_FIELDS(ClientSeen, field<&M::appVersion>("app_version"), field<&M::branchId>("branch_id"),
                 field<&M::branchName>("branch_name"), field<&M::client>("client"),
                 field<&M::deviceCode>("device_code"), field<&M::deviceId>("device_id"),
                 field<&M::firstSeenAt>("first_seen_at"), field<&M::lastLegacyAt>("last_legacy_at"),
                 field<&M::lastLegacyKind>("last_legacy_kind"),
                 field<&M::lastLegacyPath>("last_legacy_path"),
                 field<&M::lastSeenAt>("last_seen_at"),
                 field<&M::legacyKinds>("legacy_kinds", kPresent))

QCoro::Task<QList<Device>> DevicesApi::listDevices(QString branchId) const
{
    return call<QList<Device>>(operation("list_devices"), {}, Query().add("branch_id", branchId));
}

QCoro::Task<QList<ActivationCode>> DevicesApi::listCodes(QString branchId) const
{
    return call<QList<ActivationCode>>(operation("list_codes"), {},
                                       Query().add("branch_id", branchId));
}

QCoro::Task<ActivationCode> DevicesApi::createCode(CreateActivationCodeRequest request) const
{
    // Both empty braces are needed: they fill the path and query places, so that the body arrives
    // as the fourth argument.
    return call<ActivationCode>(operation("create_code"), {}, {}, jsonBody(request));
}

QCoro::Task<ActivationCode> DevicesApi::revokeCode(QString id) const
{
    return call<ActivationCode>(operation("revoke_code"), {pathSegment(id)});
}

QCoro::Task<QList<ClientSeen>> DevicesApi::listClientVersions(std::optional<QString> branchId,
                                                              qint64 days, bool legacyOnly) const
{
    // Parameters are matched by key, so the order of the add calls need not follow the signature.
    // The caller's order does matter, because days and legacyOnly convert into each other: passing
    // (branch, true, 30) compiles and asks for days=1 with legacyOnly=true.
    return call<QList<ClientSeen>>(
        operation("list_client_versions"), {},
        Query().add("legacy_only", legacyOnly).add("days", days).add("branch_id", branchId));
}

QCoro::Task<Device> DevicesApi::updateDevice(QString id, UpdateDeviceRequest request) const
{
    // The id selects the device through the path; the request has no id member, so the two cannot
    // disagree.
    return call<Device>(operation("update_device"), {pathSegment(id)}, {}, jsonBody(request));
}

} // namespace velto::api
