// Attendance and payroll requests that waited in the outbox: the request rebuilt from the
// queued record and sent to the module's own endpoint, and what a refusal means for the queued
// row (the service answers a replayed request with 409 both when it already has it and when it
// conflicts). Runs on the drain's task.
#pragma once

#include "core/error.h"
#include "core/net/clock.h"
#include "core/outbox/replay_policy.h"
#include "core/store/outbox_queue.h"

#include "base/async_runtime.h"

#include <boost/json/value.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velto::core {

class Core;

// A queued request as it goes out: POST to `path` with `body`.
struct AttendanceRequest
{
    std::string path;
    boost::json::value body;
};

// A request queued more than this long ago carries its offline evidence.
inline constexpr int64_t kAttendanceLateMs = 30'000;

// The request of a queued row at `now_ms`; Invalid "payload" when the payload is not JSON.
[[nodiscard]] CoreResult<AttendanceRequest> attendance_request_of(const OutboxRow &row,
                                                                  int64_t now_ms);
// The answer body as JSON: null when blank or not JSON.
[[nodiscard]] boost::json::value attendance_answer_value(const std::vector<uint8_t> &body);
// The text of the clock proof stored under "sulvane:anchor": the service's signed time when the
// last "x-sulvane-time" header holds a valid token, else the device's own estimate.
[[nodiscard]] std::string attendance_time_proof(const std::optional<ServerTimeNote> &note,
                                                int64_t server_now_ms, int64_t boot_ms,
                                                int64_t wall_ms);
// The signed-in employee's branch zone from the local people and branch rows; the fallback's
// (else "Africa/Cairo") when none is known.
[[nodiscard]] std::string attendance_branch_zone(const std::vector<boost::json::value> &people,
                                                 const std::vector<boost::json::value> &branches,
                                                 std::string_view user_id,
                                                 const std::function<std::string()> &fallback = {});
// The user id of the signed-in session; Auth "sign in again" without one.
[[nodiscard]] CoreResult<std::string> session_user_id(const Core &core);
// The zone of the signed-in employee's branch; never fails.
[[nodiscard]] std::string sulvane_branch_timezone(Core &core);
// The error a failed request ends with, its message in the user's language; code and status
// unchanged. `zone` is asked for only when a message shows times.
[[nodiscard]] CoreError attendance_failure(std::string_view locale, CoreError error,
                                           std::optional<uint16_t> status,
                                           const std::vector<uint8_t> &body, std::string_view path,
                                           const std::function<std::string()> &zone);

// Sends the queued request with the session's token (refreshed when needed), records the
// service's clock proof on success, and returns the answer.
[[nodiscard]] base::Task<CoreResult<boost::json::value>> sulvane_send_queued_op(Core &core,
                                                                                OutboxRow row);

// What a failed queued request means for its row.
[[nodiscard]] ReplayOutcome sulvane_refusal_outcome(std::string_view locale, const OutboxRow &row,
                                                    CoreError error);
// The notice of a refused queued request: the service's own words when they can be shown, else
// the row's notice text.
[[nodiscard]] ReplayOutcome
sulvane_queued_refusal_text(const std::optional<std::pair<uint16_t, std::string>> &status_message,
                            std::string_view locale, const OutboxRow &row);

} // namespace velto::core
