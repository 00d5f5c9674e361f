// Turning an answer of the service into a value: the answer's JSON, the decoded model (with
// failures that name the operation and the innermost failing place), or plain text.
#pragma once

#include "api/codec.h"
#include "api/exception.h"
#include "api/request.h"
#include "api/tape.h"

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/value.hpp>

#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace velto::api {

// nullopt for an empty body; otherwise the body parsed as JSON. A body that is not valid UTF-8
// or not JSON fails with ApiException(status of the answer, "decode", "The server answered
// <operation> with something that is not JSON.", {"operation", "error"}).
[[nodiscard]] std::optional<boost::json::value> responseJson(const ApiResponse &response,
                                                             std::string_view operation);
// The same, parsed into the given memory resource.
[[nodiscard]] std::optional<boost::json::value> responseJson(const ApiResponse &response,
                                                             std::string_view operation,
                                                             boost::json::storage_ptr storage);

// A pooled memory resource for parsing an answer that is read once and dropped: one block sized
// to the body, no frees per value. Shared, so a value copied out of the answer stays valid.
[[nodiscard]] boost::json::storage_ptr answerStorage(const ApiResponse &response);

// Memory for parsing one answer whose readers copy out whatever JSON they keep (the generated
// client's codecs copy into the default resource): the same pooled block, given back at once
// with no walk over the parsed tree. A value parsed into it must not outlive it.
class AnswerArena
{
public:
    explicit AnswerArena(const ApiResponse &response);
    ~AnswerArena();
    AnswerArena(const AnswerArena &) = delete;
    AnswerArena &operator=(const AnswerArena &) = delete;

    [[nodiscard]] boost::json::storage_ptr storage() { return boost::json::storage_ptr(&m_pool); }

private:
    // In this order: the pool is built over the block.
    std::size_t m_blockSize = 0;
    std::unique_ptr<unsigned char[]> m_block;
    boost::json::monotonic_resource m_pool;
};

// The body as UTF-8 text, malformed sequences replaced by U+FFFD; a byte order mark stays.
[[nodiscard]] QString responseText(const ApiResponse &response);

namespace detail {

// The size of the parse block kept for the next answer; 0 when none is kept.
[[nodiscard]] std::size_t spareAnswerBlockBytes();

// Rethrows the failure of a decoder as decodeResponse reports it: decode failures get the
// answer's status and {"operation"} before their details; type errors of the platform (a JSON
// value of the wrong kind met outside the readers) become "Unexpected server data for
// <operation>."; anything else passes unchanged.
[[noreturn]] void rethrowDecodeFailure(std::exception_ptr failure, int status,
                                       std::string_view operation);

} // namespace detail

// decode(JsonArg) applied to the answer's JSON (absent for an empty body), equal texts read
// sharing their storage (AnswerTextPool). An empty body thus reads as none, as an empty list, or
// fails at the operation id for an object answer.
template<typename Decode>
[[nodiscard]] auto decodeResponse(const ApiResponse &response, std::string_view operation,
                                  boost::json::storage_ptr storage, Decode &&decode)
{
    const std::optional<boost::json::value> json
        = responseJson(response, operation, std::move(storage));
    AnswerTextPool texts(std::size_t(response.body.size()));
    try {
        return std::forward<Decode>(decode)(json ? JsonArg(*json) : JsonArg(nullptr));
    } catch (...) {
        detail::rethrowDecodeFailure(std::current_exception(), response.status, operation);
    }
}

// decode(TapeArg) over the answer's tokens, texts pooled as decodeResponse pools them; none when
// the body is empty or not JSON, or decode throws anything (TapeMiss where a tree reader would
// fail): the caller then decodes the answer from its tree, which fails as that decoder fails.
//
// With a plan, the list it names is read element by element while the body is parsed (in the
// same pool of texts), and a list the decode offers teaches the plan.
template<typename Decode>
[[nodiscard]] auto decodeTape(const ApiResponse &response, TapeListPlan *plan, Decode &&decode)
    -> std::optional<std::decay_t<decltype(decode(std::declval<TapeArg>()))>>
{
    if (response.body.isEmpty())
        return std::nullopt;
    AnswerArena arena(response);
    AnswerTextPool texts(std::size_t(response.body.size()));
    const JsonTape tape(response.body, arena.storage(), plan);
    if (!tape.root())
        return std::nullopt;
    try {
        return std::forward<Decode>(decode)(TapeArg(tape.root()));
    } catch (...) {
        return std::nullopt;
    }
}

template<typename Decode>
[[nodiscard]] auto decodeTape(const ApiResponse &response, Decode &&decode)
{
    return decodeTape(response, nullptr, std::forward<Decode>(decode));
}

template<typename Decode>
[[nodiscard]] auto decodeResponse(const ApiResponse &response, std::string_view operation,
                                  Decode &&decode)
{
    return decodeResponse(response, operation, answerStorage(response),
                          std::forward<Decode>(decode));
}

} // namespace velto::api
