// The service's error body as its refused answers (400 to 599) carry it, read by the record
// layer, and the refusal value that keeps the status, the body text and what the text decoded
// to: an `ErrorBody`, the raw JSON value when it is not one, or nothing when it is not JSON.
// Plain values; any thread.
#pragma once

#include "base/error.h"
#include "base/json_record.h"

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace velto::core {

// Every member but `error` keeps absent, null and a value apart.
struct ErrorBody
{
    base::json::Presence<std::string> code;
    std::string error;
    base::json::Presence<std::string> error_ar;
    base::json::Presence<int64_t> retry_after_seconds;
    base::json::Presence<boost::json::value> till;
    base::json::Presence<boost::json::value> vars;
    friend bool operator==(const ErrorBody &, const ErrorBody &) = default;
};

// The body of a decoded document; a document that is no object, lacks a text `error`, holds a
// member of the wrong kind or repeats a known key is refused (the reason is for diagnostics).
[[nodiscard]] base::Result<ErrorBody> error_body_from_json(const boost::json::value &document);

// What a refused answer's text decoded to. The generated client's entities list the error
// body six times before the raw value; the six read the same record and no caller tells them
// apart, so one stands for all.
using ErrorEntity = std::variant<ErrorBody, boost::json::value>;
using ListBranchesError = ErrorEntity;
using ListTillsError = ErrorEntity;
using GetTillReportError = ErrorEntity;
using BranchSalesError = ErrorEntity;
using BranchSalesTimeseriesError = ErrorEntity;
using OrgBranchComparisonError = ErrorEntity;
using GetMyPermissionsError = ErrorEntity;
using GetMyAuthzError = ErrorEntity;

// The entity of a refused answer's text: none when the text is not one JSON value followed only
// by blanks.
[[nodiscard]] std::optional<ErrorEntity> error_entity_of_text(std::string_view text);

// A refused answer whole: the status and text are always there, whatever the text decoded to.
struct ServiceRefusal
{
    uint16_t status = 0;
    std::string content;
    std::optional<ErrorEntity> entity;
    friend bool operator==(const ServiceRefusal &, const ServiceRefusal &) = default;
};

[[nodiscard]] ServiceRefusal service_refusal_of(uint16_t status, std::string content);

} // namespace velto::core

namespace velto::base::json {

template<> struct Record<core::ErrorBody>
{
    using T = core::ErrorBody;
    static constexpr std::string_view name = "ErrorBody";
    static constexpr bool positional = false;
    static constexpr Skip kTri = Skip::IfAbsent;
    static constexpr auto fields
        = std::make_tuple(field("code", &T::code, kTri), required("error", &T::error),
                          field("error_ar", &T::error_ar, kTri),
                          field("retry_after_seconds", &T::retry_after_seconds, kTri),
                          field("till", &T::till, kTri), field("vars", &T::vars, kTri));
};

} // namespace velto::base::json
