/*
 * Plays the service side of the API for tests. A sent request is recorded, waits one turn, then
 * goes to the handler, whose answer is returned or, from status 400 up, thrown as an exception.
 * KeyedWrites can serve as that handler and adds idempotent writes and lost answers on top of
 * another one.
 */
#include "state/testing/fake_transport.h"

#include "platform/future.h"

#include <boost/json.hpp>

namespace velto::state::testing {

namespace {

// Falls back to "HTTP 503" and no code when the body gives nothing better. Parsing with an error
// code keeps a body that is not JSON from throwing a parse error in place of the refusal.
api::ApiException refusalOf(const api::ApiResponse &answer)
{
    std::optional<QString> code;
    QString message = QStringLiteral("HTTP ") + QString::number(answer.status);
    std::optional<boost::json::object> envelope;
    boost::system::error_code ec;
    const boost::json::value parsed = boost::json::parse(answer.body.toStdString(), ec);
    if (!ec && parsed.is_object()) {
        envelope = parsed.get_object();
        if (const auto *c = envelope->if_contains("code"); c && c->is_string())
            code = QString::fromStdString(std::string(c->get_string()));
        if (const auto *e = envelope->if_contains("error"); e && e->is_string())
            message = QString::fromStdString(std::string(e->get_string()));
    }
    return api::ApiException(answer.status, code, message, envelope);
}

} // namespace

QCoro::Task<api::ApiResponse> FakeTransport::send(api::ApiRequest request)
{
    // Recorded before the wait and before the handler runs, so requests that fail are counted too.
    requests.push_back(request);
    // Answers arrive in a later turn, as they would from the service.
    co_await platform::yieldOnce();
    // Looked up after the wait, so a handler set while the request is pending still answers it.
    if (!handler)
        throw api::ApiException(0, QStringLiteral("offline"), QStringLiteral("no handler"));
    api::ApiResponse answer = handler(request);
    // A refusal reaches the app as a failure, as the core's and the demo's transports give it,
    // its code and words from the answer's envelope.
    if (answer.status >= 400)
        throw refusalOf(answer);
    co_return answer;
}

api::ApiStream FakeTransport::stream(api::ApiRequest request)
{
    // Streams share the record with plain requests and so show up in count(), but the handler is
    // not asked.
    requests.push_back(std::move(request));
    return {};
}

int FakeTransport::count(const QString &method, const QString &path) const
{
    return int(std::count_if(requests.begin(), requests.end(), [&](const api::ApiRequest &request) {
        return request.method == method && request.path == path;
    }));
}

api::ApiResponse jsonAnswer(const std::string &json, int status)
{
    api::ApiResponse response;
    response.status = status;
    response.headers.insert(QStringLiteral("content-type"), QStringLiteral("application/json"));
    response.body = QByteArray::fromStdString(json);
    return response;
}

api::ApiResponse KeyedWrites::operator()(const api::ApiRequest &request)
{
    // Reads leave the counter, the stored answers and `lose` untouched.
    if (request.isGet())
        return run(request);
    QString key;
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
        if (it.key().compare(QStringLiteral("Idempotency-Key"), Qt::CaseInsensitive) == 0)
            key = it.value();
    // Method and path are part of the lookup, so the same key on another path is a new write.
    const QString stored = request.method + u' ' + request.path + u' ' + key;
    // A replay returns before the counter and the loss below, so it neither counts as done nor
    // uses up a loss.
    if (!key.isEmpty())
        if (const auto found = answered.find(stored); found != answered.end())
            return found->second;
    // If `run` throws, nothing is counted or stored and a retry runs again. An answer it returns
    // with an error status is stored like any other.
    api::ApiResponse answer = run(request);
    ++done;
    if (!key.isEmpty())
        answered[stored] = answer;
    // The loss comes after storing, so a retry can learn the outcome: with lose = 1 and a key, the
    // first call throws with done = 1, and the second returns the stored answer with done still 1.
    // Without a key the second call does the write again.
    if (lose > 0) {
        --lose;
        throw api::ApiException(0, QStringLiteral("outcome_unknown"),
                                QStringLiteral("the answer was lost"));
    }
    return answer;
}

FakeTransport::Handler keyedHandler(std::shared_ptr<KeyedWrites> writes)
{
    // Copies of the handler share one KeyedWrites through the pointer, so the test sees the same
    // counters.
    return [writes](const api::ApiRequest &request) { return (*writes)(request); };
}

} // namespace velto::state::testing
