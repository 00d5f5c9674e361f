// Demo mode's session and realtime ports over the in-process mock service. Signing in picks a
// demo persona (by its e-mail or key): later requests to the mock act as that persona, and the
// choice is remembered in the preferences so a restart stays signed in.
#pragma once

#include "mock/server.h"
#include "state/gateways/preferences.h"
#include "state/gateways/realtime.h"
#include "state/session/state.h"

#include <memory>

namespace velto::app {

// The preference that remembers the signed-in demo persona.
inline constexpr const char *kDemoPersonaKey = "velto.demo.persona";

class DemoSessionGateway : public state::SessionGateway
{
public:
    DemoSessionGateway(std::shared_ptr<mock::MockServer> server,
                       std::shared_ptr<state::PreferencesGateway> preferences)
        : m_server(std::move(server))
        , m_preferences(std::move(preferences))
    {}

    QCoro::Task<std::optional<state::SessionInfo>> restore() override;
    // Refuses with a 401 a text that names no persona. Nothing secret sits behind a demo
    // persona, so the password is not checked.
    QCoro::Task<state::SessionInfo> signIn(QString email, QString password,
                                           std::optional<QString> extra) override;
    QCoro::Task<> signOut() override;
    QCoro::Task<> applyScope(std::optional<QString> orgId,
                             std::optional<QString> branchId) override;

    // The session record of a persona.
    [[nodiscard]] static state::SessionInfo sessionOf(mock::Persona persona);

private:
    std::shared_ptr<mock::MockServer> m_server;
    std::shared_ptr<state::PreferencesGateway> m_preferences;
};

// Frames of the mock's realtime stream: each text is {"event": name, "data": object}.
class DemoRealtimeGateway : public state::RealtimeGateway
{
public:
    explicit DemoRealtimeGateway(std::shared_ptr<api::ApiTransport> transport)
        : m_transport(std::move(transport))
    {}
    QCoro::Task<std::unique_ptr<state::RealtimeFrameStream>>
    connect(QString branchId, std::optional<QString> lastEventId, QString topics) override;

private:
    std::shared_ptr<api::ApiTransport> m_transport;
};

// A frame text of the mock read back; a text that is not such an object is an event-less frame
// carrying the text as its data.
[[nodiscard]] state::RealtimeFrame demoFrameOf(const QString &text);

} // namespace velto::app
