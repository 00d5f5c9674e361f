// Personal data taken out of telemetry before anything is kept or sent: e-mail addresses and
// phone-like numbers in free text, and the values of keys that name personal data. Pure; any
// thread.
#pragma once

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace velto::core {

inline constexpr std::string_view kObsRedacted = "[redacted]";
inline constexpr std::string_view kObsRedactedNumber = "[redacted-number]";
inline constexpr std::string_view kObsRedactedEmail = "[redacted-email]";

// The lower-case ASCII fragments that mark a key as naming personal data.
inline constexpr std::array<std::string_view, 87> kObsPersonalFragments = {
    "name",
    "customer",
    "contact",
    "person",
    "employee",
    "staff",
    "teller",
    "cashier",
    "waiter",
    "driver",
    "user",
    "guest",
    "client",
    "email",
    "phone",
    "mobile",
    "tel",
    "whatsapp",
    "dob",
    "birth",
    "gender",
    "national",
    "passport",
    "ssn",
    "address",
    "street",
    "building",
    "apartment",
    "apt",
    "floor",
    "unit_number",
    "landmark",
    "district",
    "zone_note",
    "latitude",
    "longitude",
    "lat",
    "lng",
    "lon",
    "geo",
    "coords",
    "coordinate",
    "pin",
    "password",
    "passwd",
    "secret",
    "token",
    "bearer",
    "auth",
    "key",
    "credential",
    "otp",
    "signature",
    "hmac",
    "cookie",
    "session",
    "card",
    "pan",
    "cvv",
    "iban",
    "account_number",
    "wallet",
    "note",
    "notes",
    "comment",
    "remark",
    "instruction",
    "reason_text",
    "salary",
    "wage",
    "payroll",
    "payslip",
    "deduction_note",
    "bank",
    // Who a row names: a person, whatever the rest of the key says.
    "owner",
    "manager",
    "recipient",
    "payee",
    "member",
    "sender",
    "assignee",
    "approver",
    "supervisor",
    "requester",
    "reviewer",
    "author",
    "beneficiary",
};

// The endings that make a name a credential's ("access_token", "api_key", "X-Amz-Signature"),
// and the short names that are one by themselves ("pin", "code", a presigned URL's "sig"),
// ASCII letters compared lower-cased.
inline constexpr std::array<std::string_view, 6> kObsSecretNameEndings
    = {"token", "key", "password", "passwd", "secret", "signature"};
inline constexpr std::array<std::string_view, 6> kObsSecretNames
    = {"session", "pin", "otp", "code", "sig", "cookie"};

// Whether a key names personal data: its ASCII letters lower-cased, it holds one of the
// fragments ("name", "phone", "pan", "tel", "owner", ...) anywhere, so "branch_name" and "hotel" do
// too; or it names who did something: "by", "*_by", "*-by", "by_*" or "*By" ("voided_by",
// "createdBy"), but not "nearby".
[[nodiscard]] bool obs_key_is_personal(std::string_view key);

// The text with credentials replaced by "[redacted]" (the word after "Bearer", "Basic" or
// "Token"; the value after "=" or ": " of a name ending in "token", "key", "password", "passwd",
// "secret" or "signature", or of "session", "pin", "otp", "code", "sig" or "cookie", a URL
// query's included; a JSON member's value under such a name or a personal key; a cookie
// header's values; JWT-shaped texts), every white-space-separated token holding "@" (or "%40")
// between two other characters replaced by "[redacted-email]", and every number of at least 7
// digits (of any decimal script, Arabic-Indic included), whose digits may be joined by up to
// three characters in a row that are neither letters nor digits (spaces of every kind, dashes,
// slashes, brackets) or by a run of white space of any length, replaced by "[redacted-number]";
// none when nothing changes (a text without any of these is not copied). Invalid UTF-8 comes back
// valid, each bad sequence as U+FFFD, when the text changes.
[[nodiscard]] std::optional<std::string> obs_scrub_text(std::string_view text);

// A JSON value scrubbed in place: texts as above, personal keys' values "[redacted]" at any depth.
// Nesting is walked with an explicit stack, so a deep value cannot exhaust the call stack.
void obs_scrub_value(boost::json::value &value);
// Each entry of a map of values: personal keys' values "[redacted]", the others scrubbed.
void obs_scrub_object(boost::json::object &object);

} // namespace velto::core
