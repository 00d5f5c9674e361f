/*
 * Signing in, restoring and signing out share two pieces of state: the persona set on the mock
 * server and the persona name kept in the preferences. signIn and restore each resolve a persona
 * first, then set it on the server and build the session record through sessionOf, while signOut
 * touches the preference alone. The realtime half opens the mock's stream through the transport
 * and turns each text it yields into a frame with demoFrameOf.
 */
#include "velto_dashboard/demo/session.h"

#include "mock/demo.h"
#include "mock/seed.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace velto::app {

namespace json = boost::json;

state::SessionInfo DemoSessionGateway::sessionOf(mock::Persona persona)
{
    const mock::DemoPersonaEntry entry = mock::demoPersonaEntry(persona);
    state::SessionInfo info;
    info.user.id = mock::personaUserId(persona);
    info.user.name = entry.name;
    info.user.role = entry.role;
    info.user.email = entry.email;
    const std::string_view key = mock::personaPersonKey(persona);
    // An empty key skips the seed lookup, and a key without a seed person leaves the phone at its
    // default.
    if (const mock::seed::SeedPerson *person = key.empty() ? nullptr : mock::seed::personByKey(key))
        info.user.phone = mock::seedText(person->mobile);
    info.user.orgId = mock::personaOrgId(persona);
    // Only the first branch goes into the session; with no list, or an empty one, branchId stays
    // unset.
    if (const auto branches = mock::personaBranchIds(persona); branches && !branches->empty())
        info.user.branchId = branches->front();
    info.user.isActive = true;
    info.currencyCode = QStringLiteral("EGP");
    return info;
}

QCoro::Task<std::optional<state::SessionInfo>> DemoSessionGateway::restore()
{
    const auto stored = m_preferences->value(QString::fromLatin1(kDemoPersonaKey));
    const auto persona = stored ? mock::personaByName(*stored) : std::nullopt;
    // Nothing stored and a stored name that matches no persona both end here, before the server's
    // persona is changed.
    if (!persona)
        co_return std::nullopt;
    m_server->setPersona(*persona);
    co_return sessionOf(*persona);
}

QCoro::Task<state::SessionInfo> DemoSessionGateway::signIn(QString email, QString password,
                                                           std::optional<QString> extra)
{
    (void)password;
    (void)extra;
    const auto persona = mock::demoPersonaForLogin(email);
    if (!persona) {
        json::object envelope{
            {"error", "No demo account has that e-mail. Pick one of the demo personas."},
            {"code", "invalid_credentials"}};
        // Thrown inside a coroutine, this reaches the caller when the task is awaited. Neither the
        // server nor the preference has been touched yet.
        throw api::ApiException(
            401, QStringLiteral("invalid_credentials"),
            QStringLiteral("No demo account has that e-mail. Pick one of the demo personas."),
            envelope);
    }
    m_server->setPersona(*persona);
    // The local copy keeps the preferences alive while the coroutine is suspended. After the await
    // no member is used, since sessionOf is static.
    auto preferences = m_preferences;
    co_await preferences->setString(QString::fromLatin1(kDemoPersonaKey),
                                    mock::personaName(*persona));
    co_return sessionOf(*persona);
}

QCoro::Task<> DemoSessionGateway::signOut()
{
    auto preferences = m_preferences;
    // Writing nullopt makes the next restore find no persona; the server keeps the one it had.
    co_await preferences->setString(QString::fromLatin1(kDemoPersonaKey), std::nullopt);
}

QCoro::Task<> DemoSessionGateway::applyScope(std::optional<QString> orgId,
                                             std::optional<QString> branchId)
{
    // The mock reads the scope from each request's headers and query.
    (void)orgId;
    (void)branchId;
    co_return;
}

state::RealtimeFrame demoFrameOf(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    json::error_code ec;
    // The view borrows the bytes of utf8, so that local must outlive the parse. With ec passed,
    // malformed text sets an error instead of throwing.
    const json::value parsed = json::parse(
        std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), ec);
    if (ec || !parsed.is_object())
        return state::RealtimeFrame{QString(), text, std::nullopt};
    const json::object &object = parsed.get_object();
    const json::value *event = object.if_contains("event");
    const json::value *data = object.if_contains("data");
    state::RealtimeFrame frame;
    frame.event
        = event && event->is_string() ? QString::fromUtf8(event->get_string().c_str()) : QString();
    // String data is passed on without its JSON quotes, and other data is serialized again: "x"
    // gives x, {"a":1} gives {"a":1}, and a missing member gives an empty string.
    frame.data
        = data ? QString::fromStdString(data->is_string() ? std::string(data->get_string().c_str())
                                                          : json::serialize(*data))
               : QString();
    return frame;
}

namespace {

class DemoFrameStream : public state::RealtimeFrameStream
{
public:
    explicit DemoFrameStream(api::ApiStream stream)
        : m_stream(std::move(stream))
    {}

    // The coroutine works on m_stream inside this object, so the object must stay alive until a
    // pending next() finishes.
    QCoro::Task<std::optional<state::RealtimeFrame>> next() override
    {
        api::ApiStream *stream = &m_stream;
        auto awaiter = stream->next();
        const std::optional<QString> text = co_await awaiter;
        if (!text)
            co_return std::nullopt;
        co_return demoFrameOf(*text);
    }
    void cancel() override { m_stream.cancel(); }

private:
    api::ApiStream m_stream;
};

} // namespace

QCoro::Task<std::unique_ptr<state::RealtimeFrameStream>>
DemoRealtimeGateway::connect(QString branchId, std::optional<QString> lastEventId, QString topics)
{
    (void)topics;
    (void)lastEventId; // the mock keeps no history to resume from
    api::ApiRequest request;
    request.method = QStringLiteral("GET");
    request.path = QStringLiteral("/realtime/stream");
    request.query.set(QStringLiteral("branch_id"), {branchId});
    co_return std::make_unique<DemoFrameStream>(m_transport->stream(std::move(request)));
}

} // namespace velto::app
