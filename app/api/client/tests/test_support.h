// A transport that records every request and answers from a queue, and ways to run a client
// task to its end in a test (the fake answers at once, so the task never waits on the loop).
#pragma once

#include "api/transport.h"
#include "platform/testing/run_task.h"

#include <QCoroTask>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <deque>
#include <optional>
#include <variant>

namespace velto::api::testing {

class RecordingTransport : public ApiTransport
{
public:
    QCoro::Task<ApiResponse> send(ApiRequest request) override
    {
        requests.push_back(std::move(request));
        if (refusal) {
            const ApiException failure = *std::exchange(refusal, std::nullopt);
            throw failure;
        }
        if (answers.empty())
            co_return ApiResponse{200, {}, {}};
        ApiResponse response = std::move(answers.front());
        answers.pop_front();
        co_return response;
    }

    ApiStream stream(ApiRequest request) override
    {
        requests.push_back(std::move(request));
        auto [stream, writer] = ApiStream::create();
        writer.finish();
        return std::move(stream);
    }

    // Queues an answer with the given JSON text as body.
    void answer(std::string_view json, int status = 200)
    {
        answers.push_back(ApiResponse{status, {}, QByteArray(json.data(), qsizetype(json.size()))});
    }

    std::vector<ApiRequest> requests;
    std::deque<ApiResponse> answers;
    std::optional<ApiException> refusal; // thrown by the next send instead of answering
};

// The result of a task, or the ApiException it failed with.
template<class T>
using Outcome
    = std::variant<std::conditional_t<std::is_void_v<T>, std::monostate, T>, ApiException>;

// Runs the task to its end. The tests run hundreds of calls of as many answer types, so no
// coroutine is made per type here: the shared runner awaits the task and rethrows its failure.
template<class T> Outcome<T> run(QCoro::Task<T> task)
{
    try {
        if constexpr (std::is_void_v<T>) {
            platform::testing::runTask(std::move(task));
            return Outcome<T>(std::monostate{});
        } else {
            return Outcome<T>(platform::testing::runTask(std::move(task)));
        }
    } catch (const ApiException &failure) {
        return Outcome<T>(failure);
    }
}

// Runs the call to its end and drops its answer: the ApiException it failed with, if any.
template<class T> std::optional<ApiException> failureOf(QCoro::Task<T> task)
{
    try {
        platform::testing::finishTask(std::move(task));
    } catch (const ApiException &failure) {
        return failure;
    }
    return std::nullopt;
}

inline boost::json::value parseJson(std::string_view text)
{
    return boost::json::parse(boost::json::string_view(text.data(), text.size()));
}

inline std::string jsonString(const boost::json::value &value)
{
    return boost::json::serialize(value);
}

} // namespace velto::api::testing
