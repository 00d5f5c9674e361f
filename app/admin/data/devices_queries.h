// What the devices page reads and writes: a branch's devices and enrolment codes, the client
// versions the service has seen, the device editor's and the issue dialog's forms, the paths a
// write makes stale, and the texts the three tables share (one kind text for all of them).
#pragma once

#include "api/client/devices.h"
#include "platform/provider.h"
#include "platform/provider_async.h"
#include "state/data/stale_paths.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"
#include "state/i18n/strings.h"

#include <QList>
#include <QString>

#include <boost/json/object.hpp>

#include <optional>

namespace velto::admin {

struct ClientVersionsKey
{
    std::optional<QString> branchId; // none: the whole organisation
    int days = 14;
    bool legacyOnly = true;
    bool operator==(const ClientVersionsKey &) const = default;
};

} // namespace velto::admin

template<> struct std::hash<velto::admin::ClientVersionsKey>
{
    std::size_t operator()(const velto::admin::ClientVersionsKey &key) const noexcept;
};

namespace velto::admin {

namespace devicesKeys {
inline constexpr state::FormKey<QString> code{"code"};
inline constexpr state::FormKey<QString> label{"label"};
inline constexpr state::FormKey<bool> retired{"retired"};
inline constexpr state::FormKey<QString> kind{"kind"};
} // namespace devicesKeys

namespace stale {
// A device saved: its lists, the tills that show devices, and by prefix its codes and versions.
[[nodiscard]] state::StalePaths devices();
// A code issued or revoked: the codes alone.
[[nodiscard]] state::StalePaths activationCodes();
} // namespace stale

// GET "/devices?branch_id=".
extern const platform::Family<platform::FutureProvider<QList<api::Device>>, QString>
    devicesListProvider;
// GET "/devices/activation-codes?branch_id=".
extern const platform::Family<platform::FutureProvider<QList<api::ActivationCode>>, QString>
    activationCodesProvider;
// GET "/devices/client-versions".
extern const platform::Family<platform::FutureProvider<QList<api::ClientSeen>>, ClientVersionsKey>
    clientVersionsProvider;

// The page address's state: the tab, the clients window (7, 14, 30 or 90) and whether every
// client shows; an unusable value reads as the default.
struct DevicesSearch
{
    bool clients = false;
    int days = 14;
    bool all = false;
    [[nodiscard]] static DevicesSearch parse(const std::optional<QString> &view,
                                             const std::optional<QString> &days,
                                             const std::optional<QString> &all);
};

// "devices.kinds.<kind>" when the tables hold it, else the kind as it came.
[[nodiscard]] QString deviceKindLabel(const state::Translator &t, const QString &kind);
// "devices.activation.states.<state>" when the tables hold it, else the state as it came.
[[nodiscard]] QString activationStateLabel(const state::Translator &t, const QString &state);
// An eight-character code as two groups of four ("9182 6354"); any other unchanged.
[[nodiscard]] QString groupActivationCode(const QString &code);

// The device editor: its code (one to six of A-Z and 0-9, typed in upper case), label and
// retired switch.
[[nodiscard]] const state::FormSpec &deviceForm();
[[nodiscard]] boost::json::object deviceRecord(const api::Device &device);
// The update of the editor's values: the code trimmed and upper-cased, a blank label cleared.
[[nodiscard]] api::UpdateDeviceRequest deviceUpdate(const QString &code, const QString &label,
                                                    bool retired);

// The issue dialog: an optional label and the kind, pos first.
[[nodiscard]] const state::FormSpec &issueCodeForm();
[[nodiscard]] api::CreateActivationCodeRequest
codeRequest(const QString &branchId, const QString &kind, const QString &label);

[[nodiscard]] QCoro::Task<api::ActivationCode> revokeCode(platform::ProviderContainer &container,
                                                          QString codeId);

} // namespace velto::admin
