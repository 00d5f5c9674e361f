/*
 * Feeds the devices page: three auto-disposed provider families read devices, codes and client
 * versions, and one coroutine revokes a code. The two form specs are built once and shared, while
 * the values for a request go through deviceUpdate or codeRequest, which trim the label and turn a
 * blank one into an explicit null. Editing starts from deviceRecord, which adds the boolean the
 * retired switch needs. The paths given to the reads equal or sit under those in the stale lists,
 * so a path changed in one place must change in the other.
 */
#include "admin/data/devices_queries.h"

#include "state/data/core_providers.h"
#include "state/format/number_kinds.h"
#include "state/forms/form_draft.h"
#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "platform/provider_container.h"

#include <QRegularExpression>

namespace velto::admin {

namespace stale {
state::StalePaths devices()
{
    return {QStringLiteral("/devices"), QStringLiteral("/tills")};
}

state::StalePaths activationCodes()
{
    return {QStringLiteral("/devices/activation-codes")};
}
} // namespace stale

namespace {

QCoro::Task<QList<api::Device>> loadDevices(platform::Ref ref, QString branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/devices"));
    return api->devices().listDevices(branchId);
}

QCoro::Task<QList<api::ActivationCode>> loadCodes(platform::Ref ref, QString branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/devices/activation-codes"));
    return api->devices().listCodes(branchId);
}

QCoro::Task<QList<api::ClientSeen>> loadClients(platform::Ref ref, ClientVersionsKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/devices/client-versions"));
    return api->devices().listClientVersions(key.branchId, key.days, key.legacyOnly);
}

const QRegularExpression &codePattern()
{
    // The pattern is compiled once. Its "$" would also match before a final newline, which cannot
    // occur here because the code is trimmed first.
    static const QRegularExpression pattern(QStringLiteral("^[A-Z0-9]{1,6}$"));
    return pattern;
}

QString prefixedKey(const char *prefix, const QString &value)
{
    return QString::fromLatin1(prefix) + value;
}

} // namespace

const platform::Family<platform::FutureProvider<QList<api::Device>>, QString> devicesListProvider{
    "devicesListProvider", loadDevices, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<QList<api::ActivationCode>>, QString>
    activationCodesProvider{"activationCodesProvider", loadCodes, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<QList<api::ClientSeen>>, ClientVersionsKey>
    clientVersionsProvider{"clientVersionsProvider", loadClients, platform::kAutoDispose};

DevicesSearch DevicesSearch::parse(const std::optional<QString> &view,
                                   const std::optional<QString> &days,
                                   const std::optional<QString> &all)
{
    DevicesSearch search;
    // An absent view compares unequal to the text, so clients is false for it.
    search.clients = view == QStringLiteral("clients");
    const auto number = state::readWhole(days.value_or(QString())).value;
    // Checked before the cast to int, so "30" gives 30 while "45" leaves the default 14.
    if (number && (*number == 7 || *number == 14 || *number == 30 || *number == 90))
        search.days = int(*number);
    search.all = all == QStringLiteral("true");
    return search;
}

QString deviceKindLabel(const state::Translator &t, const QString &kind)
{
    const QString key = prefixedKey("devices.kinds.", kind);
    return state::textOr(t, key, kind);
}

QString activationStateLabel(const state::Translator &t, const QString &state)
{
    const QString key = prefixedKey("devices.activation.states.", state);
    return state::textOr(t, key, state);
}

QString groupActivationCode(const QString &code)
{
    // A grouped code has nine characters, so grouping it again leaves it unchanged.
    return code.size() == 8 ? code.left(4) + QLatin1Char(' ') + code.mid(4) : code;
}

const state::FormSpec &deviceForm()
{
    static const state::FormSpec spec = [] {
        state::FormSpec made;
        made.fields = {
            state::textField(devicesKeys::code, QStringLiteral("devices.code"))
                .leftToRight()
                .mono()
                .focusedFirst()
                .maxLength(6)
                // Typed in upper case, at most six: the code the service keeps.
                .typingAs([](const QString &typed) -> std::optional<QString> {
                    // Upper-casing can lengthen the text ("ß" becomes "SS"), so the size is
                    // measured afterwards: "abcdeß" has six characters as typed but seven here.
                    const QString upper = typed.toUpper();
                    if (upper.size() > 6)
                        return std::nullopt;
                    return upper;
                })
                .check(
                    [](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                        // Trimmed and upper-cased as deviceUpdate does, so the text checked is the
                        // text sent: " ab1 " is tested as "AB1". A blank code fails, since the
                        // pattern needs at least one character.
                        if (!codePattern().match(value.toString().trimmed().toUpper()).hasMatch())
                            return QStringLiteral("devices.codeInvalid");
                        return std::nullopt;
                    }),
            state::textField(devicesKeys::label, QStringLiteral("devices.label")),
            state::switchField(devicesKeys::retired, QStringLiteral("devices.retired"))
                .hint(QStringLiteral("devices.retiredHint"))
                .onPanel(),
        };
        return made;
    }();
    return spec;
}

boost::json::object deviceRecord(const api::Device &device)
{
    boost::json::object record = device.toJson();
    // The switch edits a boolean under the key of devicesKeys::retired, so the presence of
    // retiredAt is turned into one; the two spellings must stay the same.
    record["retired"] = device.retiredAt.has_value();
    return record;
}

api::UpdateDeviceRequest deviceUpdate(const QString &code, const QString &label, bool retired)
{
    api::UpdateDeviceRequest request;
    request.code = code.trimmed().toUpper();
    const QString trimmed = label.trimmed();
    // A blank label is named in explicitNulls and not set, which keeps clearing the label apart
    // from leaving it out of the request.
    if (trimmed.isEmpty())
        request.explicitNulls.append(QStringLiteral("label"));
    else
        request.label = trimmed;
    // Set on every update, so a caller must pass the present state even when just the label
    // changes.
    request.retired = retired;
    return request;
}

const state::FormSpec &issueCodeForm()
{
    static const state::FormSpec spec = [] {
        state::FormSpec made;
        made.fields = {
            state::textField(devicesKeys::label, QStringLiteral("devices.activation.labelField"))
                .placeholder(QStringLiteral("devices.activation.labelPlaceholder"))
                .maxLength(120)
                .focusedFirst(),
            state::selectField(
                devicesKeys::kind, QStringLiteral("devices.kind"),
                {state::fieldOption(QStringLiteral("pos"), QStringLiteral("devices.kinds.pos")),
                 state::fieldOption(QStringLiteral("kds"), QStringLiteral("devices.kinds.kds")),
                 state::fieldOption(QStringLiteral("waiter"),
                                    QStringLiteral("devices.kinds.waiter"))})
                .startingAt(QStringLiteral("pos")),
        };
        return made;
    }();
    return spec;
}

api::CreateActivationCodeRequest codeRequest(const QString &branchId, const QString &kind,
                                             const QString &label)
{
    api::CreateActivationCodeRequest request;
    request.branchId = branchId;
    request.kind = api::DeviceKind(kind);
    const QString trimmed = label.trimmed();
    // Spaces alone count as no label: "  " gives an explicit null, " Bar " gives "Bar".
    if (trimmed.isEmpty())
        request.explicitNulls.append(QStringLiteral("label"));
    else
        request.label = trimmed;
    return request;
}

QCoro::Task<api::ActivationCode> revokeCode(platform::ProviderContainer &container, QString codeId)
{
    const state::StaleMarker codesStale(container, stale::activationCodes());
    const auto api = container.read(state::apiProvider);
    const api::ActivationCode revoked = co_await api->devices().revokeCode(codeId);
    // Reached when the revoke has returned; an exception skips it. The result is held in a local
    // so that the paths are marked before the caller resumes with it.
    codesStale();
    co_return revoked;
}

} // namespace velto::admin

std::size_t std::hash<velto::admin::ClientVersionsKey>::operator()(
    const velto::admin::ClientVersionsKey &key) const noexcept
{
    // Takes the same three fields as the defaulted operator==. A field added to the key is
    // compared automatically but must be added here by hand, or keys that differ in it alone would
    // hash alike.
    return velto::state::hashKey(key.branchId, key.days, key.legacyOnly);
}
