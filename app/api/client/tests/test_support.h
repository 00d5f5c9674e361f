// A transport that records every request and answers from a queue, and a way to run a client
// task to its end in a test (the fake answers at once, so the task never waits on the loop).
#pragma once

#include "api/transport.h"
#include "platform/testing/run_task.h"

#include <QCoroTask>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <deque>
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

template<class T> QCoro::Task<Outcome<T>> captureOutcome(QCoro::Task<T> task)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            co_return Outcome<T>(std::monostate{});
        } else {
            co_return Outcome<T>(co_await std::move(task));
        }
    } catch (const ApiException &failure) {
        co_return Outcome<T>(failure);
    }
}

template<class T> Outcome<T> run(QCoro::Task<T> task)
{
    return platform::testing::runTask(captureOutcome(std::move(task)));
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
