// The app's real transport: every service request and event stream crosses the bridge to the
// native core, which talks to the service.
#pragma once

#include "api/transport.h"
#include "bridge_client/bridge_api.h"
#include "state/gateways/realtime.h"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <functional>
#include <memory>
#include <optional>

namespace velto::app {

// The error-text lookup of a service code: the translated text, or nothing.
using RefusalWords
    = std::function<std::optional<QString>(const QString &code, const boost::json::object &vars)>;

// The core's own text of a refusal's code, as the core gives a real service's refusal in the
// user's language: "staff.err_" and the code in lower case from `translate` (which answers the
// key itself when it has no text), its "{name}" places filled from `vars`; none when there is no
// text or a place stays empty. For the demo service's refusals, which never pass the core.
[[nodiscard]] std::optional<QString>
coreRefusalText(const QString &code, const boost::json::object &vars,
                const std::function<QString(const QString &key)> &translate);

// The transport's view of the core handle, so tests can stand in for it.
class BridgeCoreApi
{
public:
    explicit BridgeCoreApi(std::shared_ptr<bridge_client::VeltoBridge> bridge)
        : m_bridge(std::move(bridge))
    {}
    virtual ~BridgeCoreApi() = default;
    virtual QCoro::Task<bridge_client::ApiReply> apiRequest(bridge_client::ApiCall call);
    virtual std::unique_ptr<bridge_client::BridgeStreamListener>
    apiStream(const bridge_client::ApiCall &call, const QString &streamId,
              bridge_client::StreamSinkCallbacks callbacks);
    virtual void apiStreamCancel(const QString &streamId);

private:
    std::shared_ptr<bridge_client::VeltoBridge> m_bridge;
};

class CoreTransport : public api::ApiTransport
{
public:
    CoreTransport(std::shared_ptr<BridgeCoreApi> core, RefusalWords words)
        : m_core(std::move(core))
        , m_words(std::move(words))
    {}
    static std::shared_ptr<CoreTransport> bridge(std::shared_ptr<bridge_client::VeltoBridge> bridge,
                                                 RefusalWords words);

    [[nodiscard]] QCoro::Task<api::ApiResponse> send(api::ApiRequest request) override;
    [[nodiscard]] api::ApiStream stream(api::ApiRequest request) override;

    // Frames of an event stream; onOpen runs once the service accepted it. Nothing reaches the
    // bridge until the first read.
    [[nodiscard]] std::unique_ptr<state::RealtimeFrameStream>
    events(api::ApiRequest request, std::function<void()> onOpen = {});
    // Completes once the service accepted the stream; fails when it fails before that.
    [[nodiscard]] QCoro::Task<std::unique_ptr<state::RealtimeFrameStream>>
    open(api::ApiRequest request);

private:
    std::shared_ptr<BridgeCoreApi> m_core;
    RefusalWords m_words;
};

class CoreRealtimeGateway : public state::RealtimeGateway
{
public:
    explicit CoreRealtimeGateway(std::shared_ptr<CoreTransport> transport)
        : m_transport(std::move(transport))
    {}
    [[nodiscard]] QCoro::Task<std::unique_ptr<state::RealtimeFrameStream>>
    connect(QString branchId, std::optional<QString> lastEventId, QString topics) override;

private:
    std::shared_ptr<CoreTransport> m_transport;
};

// Pure mappings between the service client's records and the bridge's.
bridge_client::ApiCall coreCallOf(const api::ApiRequest &request);
std::vector<bridge_client::ApiPair> formFieldsOf(const std::optional<boost::json::value> &body);
api::ApiResponse apiResponseOf(const bridge_client::ApiReply &reply);
// Lower-cased names; repeated names joined with ", ", in first-seen order.
std::vector<std::pair<QString, QString>>
foldHeaders(const std::vector<bridge_client::ApiPair> &pairs);
api::ApiException apiExceptionOf(const bridge_client::ApiFailure &failure,
                                 const RefusalWords &words);
std::optional<boost::json::object> envelopeOf(const std::optional<QString> &detail);
state::RealtimeFrame frameOf(const bridge_client::ApiStreamItem &item);
api::ApiRequest realtimeRequest(const QString &branchId, const std::optional<QString> &lastEventId);
// "fdash-" + process-wide counter + "-" + microseconds since the epoch.
QString nextStreamId();

} // namespace velto::app
