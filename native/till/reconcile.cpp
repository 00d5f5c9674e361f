/*
 * Builds the reconciliation of a till by payment method: the cash line first, then the other
 * totals in their order, then methods that only the inputs name. Cash is judged by comparing two
 * amounts, while the other lines take their status from what the inputs say. The first invalid
 * input met in that order ends the build with an error, and the refusal function repeats the same
 * build to turn that error into a code and a method.
 */
#include "till/reconcile.h"

#include "base/text_utf8.h"

#include <algorithm>
#include <limits>

namespace velto::till {

// A value outside the enumerators also reads as "unreviewed". That word is output only: an input
// that sends it as its status is refused as unrecognised.
std::string_view reconcile_status_text(ReconcileStatus status)
{
    switch (status) {
    case ReconcileStatus::Checked:
        return "checked";
    case ReconcileStatus::Disagreed:
        return "disagreed";
    case ReconcileStatus::Unreviewed:
        break;
    }
    return "unreviewed";
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647, where a bare cast would give
// -1294967296.
int32_t clamp_i32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// A note of white space alone counts as no note, which is what makes the note check for a
// disagreement meaningful.
std::optional<std::string> trimmed_note(const std::optional<std::string> &note)
{
    if (!note) {
        return std::nullopt;
    }
    const std::string_view trimmed = base::trim_white_space(*note);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return std::string(trimmed);
}

// The method must arrive already trimmed, because only the input's side is trimmed before the
// comparison.
tl::expected<ReconcileLine, ReconcileError>
reconcile_line(const std::vector<ReconcileInput> &inputs, std::string_view method,
               const std::optional<std::string> &label, int32_t expected, int32_t count)
{
    ReconcileLine line;
    line.method = std::string(method);
    line.label = label;
    line.expected = expected;
    line.count = count;
    line.is_cash = false;

    // The first matching input decides; later ones for the same method are ignored, even if their
    // status is invalid.
    const auto deciding = std::find_if(inputs.begin(), inputs.end(), [&](const auto &input) {
        return base::trim_white_space(input.method) == method;
    });
    if (deciding == inputs.end()) {
        line.status = ReconcileStatus::Unreviewed;
        return line;
    }
    const std::string_view status = base::trim_white_space(deciding->status);
    // Statuses match exactly, including case. A checked line may carry a note, but an amount
    // declared with it is not copied to the line.
    if (status == "checked") {
        line.status = ReconcileStatus::Checked;
        line.note = trimmed_note(deciding->note);
        return line;
    }
    if (status == "disagreed") {
        // The amount is tested before the note, so an input lacking both reports AmountRequired.
        if (!deciding->declared_amount) {
            return tl::unexpected(
                ReconcileError{ReconcileError::Kind::AmountRequired, line.method, {}});
        }
        auto note = trimmed_note(deciding->note);
        if (!note) {
            return tl::unexpected(
                ReconcileError{ReconcileError::Kind::NoteRequired, line.method, {}});
        }
        line.status = ReconcileStatus::Disagreed;
        line.declared = deciding->declared_amount;
        line.note = std::move(note);
        return line;
    }
    return tl::unexpected(
        ReconcileError{ReconcileError::Kind::UnrecognisedStatus, line.method, std::string(status)});
}

tl::expected<std::vector<ReconcileLine>, ReconcileError>
reconcile_lines(const std::vector<ReconcileTotal> &totals, int32_t declared_cash,
                int32_t expected_cash, const std::optional<std::string> &cash_note,
                const std::vector<ReconcileInput> &inputs)
{
    std::vector<ReconcileLine> lines;

    ReconcileLine cash;
    cash.method = "cash";
    const auto cash_total = std::find_if(totals.begin(), totals.end(),
                                         [](const auto &total) { return total.is_cash; });
    // Without a cash total the line is still made, under the name "cash".
    if (cash_total != totals.end()) {
        cash.method = cash_total->method;
        cash.label = cash_total->label;
        cash.count = clamp_i32(cash_total->count);
    }
    cash.declared = declared_cash;
    cash.expected = expected_cash;
    // Declared 500 against expected 480 is Disagreed, yet unlike other methods cash needs no note
    // for that. The expected figure is the argument, not the one in the cash total.
    cash.status
        = declared_cash == expected_cash ? ReconcileStatus::Checked : ReconcileStatus::Disagreed;
    cash.note = trimmed_note(cash_note);
    cash.is_cash = true;
    lines.push_back(std::move(cash));

    for (const auto &total : totals) {
        if (total.is_cash) {
            continue;
        }
        auto line = reconcile_line(inputs, total.method, total.label, clamp_i32(total.expected),
                                   clamp_i32(total.count));
        // Lines built so far are discarded; the caller gets either the whole list or one error.
        if (!line) {
            return tl::unexpected(std::move(line.error()));
        }
        lines.push_back(std::move(*line));
    }

    // Methods that only the inputs name, in the order first named.
    const size_t built = lines.size();
    std::vector<std::string> extra_methods;
    for (const auto &input : inputs) {
        const std::string_view method = base::trim_white_space(input.method);
        if (method.empty()) {
            continue;
        }
        const auto named = [&](const auto &line) { return line.method == method; };
        // The lines built so far include cash, so an input naming the cash method adds no second
        // line and its status is never read. Inputs " card " and "card" yield one extra method.
        if (std::any_of(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(built), named)
            || std::find(extra_methods.begin(), extra_methods.end(), method)
                   != extra_methods.end()) {
            continue;
        }
        extra_methods.emplace_back(method);
    }
    for (const auto &method : extra_methods) {
        // No total exists here, so expected and count are 0. A matching input is certain to be
        // found, so these lines are never Unreviewed.
        auto line = reconcile_line(inputs, method, std::nullopt, 0, 0);
        if (!line) {
            return tl::unexpected(std::move(line.error()));
        }
        lines.push_back(std::move(*line));
    }
    return lines;
}

// None means the lines can be built. Running the real build keeps this answer in step with
// reconcile_lines, including which error comes first.
std::optional<ReconcileRefusal> reconcile_refusal(const std::vector<ReconcileTotal> &totals,
                                                  int32_t declared_cash, int32_t expected_cash,
                                                  const std::optional<std::string> &cash_note,
                                                  const std::vector<ReconcileInput> &inputs)
{
    auto lines = reconcile_lines(totals, declared_cash, expected_cash, cash_note, inputs);
    if (lines) {
        return std::nullopt;
    }
    const ReconcileError &error = lines.error();
    switch (error.kind) {
    case ReconcileError::Kind::AmountRequired:
        return ReconcileRefusal{std::string(kAmountRequiredCode), error.method};
    case ReconcileError::Kind::NoteRequired:
        return ReconcileRefusal{std::string(kNoteRequiredCode), error.method};
    case ReconcileError::Kind::UnrecognisedStatus:
        break;
    }
    // An unrecognised status has no code, only the method; the offending text in the error is not
    // passed on.
    return ReconcileRefusal{std::nullopt, error.method};
}

} // namespace velto::till
