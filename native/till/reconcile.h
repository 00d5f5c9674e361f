// The close-time reconciliation of a till: one line per payment method built from the system's
// totals and the staff's reviews, or the first refusal. Pure; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

namespace velto::till {

// The system's figures for one payment method.
struct ReconcileTotal
{
    std::string method; // compared untrimmed
    std::optional<std::string> label;
    bool is_cash = false;
    int64_t expected = 0;
    int64_t count = 0;
};

// The staff's review of one payment method.
struct ReconcileInput
{
    std::string method; // compared after trimming
    std::string status; // "checked" or "disagreed" after trimming
    std::optional<int32_t> declared_amount;
    std::optional<std::string> note;
};

inline constexpr std::string_view kAmountRequiredCode = "RECONCILIATION_AMOUNT_REQUIRED";
inline constexpr std::string_view kNoteRequiredCode = "RECONCILIATION_NOTE_REQUIRED";

struct ReconcileRefusal
{
    std::optional<std::string> code; // absent for an unrecognised status
    std::string method;
    friend bool operator==(const ReconcileRefusal &, const ReconcileRefusal &) = default;
};

enum class ReconcileStatus { Checked, Disagreed, Unreviewed };

[[nodiscard]] std::string_view reconcile_status_text(ReconcileStatus status);

struct ReconcileLine
{
    std::string method;
    std::optional<std::string> label;
    std::optional<std::string> note;
    std::optional<int32_t> declared;
    ReconcileStatus status = ReconcileStatus::Unreviewed;
    int32_t expected = 0;
    int32_t count = 0;
    bool is_cash = false;
    friend bool operator==(const ReconcileLine &, const ReconcileLine &) = default;
};

struct ReconcileError
{
    enum class Kind { AmountRequired, NoteRequired, UnrecognisedStatus };
    Kind kind = Kind::AmountRequired;
    std::string method;
    std::string status; // the trimmed status, for an unrecognised one
    friend bool operator==(const ReconcileError &, const ReconcileError &) = default;
};

// Saturating narrowing of a 64-bit amount to 32 bits.
[[nodiscard]] int32_t clamp_i32(int64_t value);

// The note trimmed of Unicode white space; absent when nothing is left.
[[nodiscard]] std::optional<std::string> trimmed_note(const std::optional<std::string> &note);

// The line of one non-cash method: the first input naming it (trimmed) decides.
[[nodiscard]] tl::expected<ReconcileLine, ReconcileError>
reconcile_line(const std::vector<ReconcileInput> &inputs, std::string_view method,
               const std::optional<std::string> &label, int32_t expected, int32_t count);

// The cash line, then one line per non-cash total, then one per method only the inputs name.
[[nodiscard]] tl::expected<std::vector<ReconcileLine>, ReconcileError>
reconcile_lines(const std::vector<ReconcileTotal> &totals, int32_t declared_cash,
                int32_t expected_cash, const std::optional<std::string> &cash_note,
                const std::vector<ReconcileInput> &inputs);

// The bridge rule: none when every line is acceptable, else the refusal.
[[nodiscard]] std::optional<ReconcileRefusal>
reconcile_refusal(const std::vector<ReconcileTotal> &totals, int32_t declared_cash,
                  int32_t expected_cash, const std::optional<std::string> &cash_note,
                  const std::vector<ReconcileInput> &inputs);

} // namespace velto::till
