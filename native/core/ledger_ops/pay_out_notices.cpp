/*
 * Rewrites a queued cash movement whose expense-advance tag the service refused, so that it can go
 * out again without the tag. The entry point first proves that the operation is a cash movement
 * with a text tag, then that the refusal is about the tag, and changes nothing until both hold.
 * The stored payload is replaced before the notice is written, so no notice speaks of a change
 * that was not kept. The person's name comes from a list cached in the key-value store, read by a
 * codec that takes two spellings of the id.
 */
#include "core/ledger_ops/pay_out_notices.h"

#include "core/i18n/translate.h"
#include "core/store/outbox_ops.h"
#include "core/store/store.h"

#include "base/json_reader.h"
#include "base/json_record.h"
#include "base/json_writer.h"

#include <boost/json.hpp>

#include <algorithm>
#include <cctype>

namespace velto::core {

namespace pay_out_detail {

// One entry of the cached list of people; the id is compared with the tag of a pay-out to find the
// name for the notice.
struct BranchPersonView
{
    std::string employee_id;
    std::string name;
};

// Reads a person, `user_id` standing for `employee_id`; a repeat under either key is refused.
struct BranchPersonCodec
{
    static constexpr std::string_view expecting = "struct BranchPersonView";
    // Takes a person as an object, where unknown keys are skipped, or as an array of id and name
    // in that order, such as ["e1","Ana"]. Anything else is a type error.
    template<class Src> static void read(Src &src, BranchPersonView &out)
    {
        using base::json::Kind;
        if (src.peek() == Kind::Array) {
            src.begin_array();
            bool first = true;
            if (!src.next_element(first))
                src.fail("invalid length 0, expected struct BranchPersonView with 2 elements");
            base::json::Codec<std::string>::read(src, out.employee_id);
            if (!src.next_element(first))
                src.fail("invalid length 1, expected struct BranchPersonView with 2 elements");
            base::json::Codec<std::string>::read(src, out.name);
            src.end_array_exact();
            return;
        }
        if (src.peek() != Kind::Object)
            src.invalid_type(expecting);
        src.begin_object();
        // One flag covers both spellings of the id, so {"user_id":"e1","employee_id":"e1"} is
        // refused as a duplicate even though the values agree.
        bool first = true, has_id = false, has_name = false;
        std::string_view key;
        std::string scratch;
        while (src.next_key(first, key, scratch)) {
            if (key == "employee_id" || key == "user_id") {
                if (has_id)
                    src.fail("duplicate field `employee_id`");
                has_id = true;
                base::json::Codec<std::string>::read(src, out.employee_id);
            } else if (key == "name") {
                if (has_name)
                    src.fail("duplicate field `name`");
                has_name = true;
                base::json::Codec<std::string>::read(src, out.name);
            } else {
                src.skip_value();
            }
        }
        if (!has_id)
            src.fail("missing field `employee_id`");
        if (!has_name)
            src.fail("missing field `name`");
    }
    // Writes the object form with "employee_id" whatever form was read, so "user_id" does not
    // survive a round trip.
    static void write(base::json::Writer &w, const BranchPersonView &v)
    {
        w.begin_object();
        w.key("employee_id");
        w.string(v.employee_id);
        w.key("name");
        w.string(v.name);
        w.end_object();
    }
};

struct BranchPeople
{
    std::vector<BranchPersonView> people;
};

} // namespace pay_out_detail
} // namespace velto::core

namespace velto::base::json {
// Has to be declared before the first read of a vector of people below; a use ahead of it would
// pick the general Codec and make the program ill-formed.
template<>
struct Codec<core::pay_out_detail::BranchPersonView> : core::pay_out_detail::BranchPersonCodec
{
};
} // namespace velto::base::json

namespace velto::core {

namespace pay_out_detail {

// Gives the translation key of the reason when the refusal is about the tag, and none otherwise,
// which leaves the operation as it was. The inactive-employee code is looked for in two kinds of
// error, the forbidden kind and a server error with status 403, and both lead to the same key.
std::optional<std::string> pay_out_notice_key(const CoreError &refusal)
{
    if (refusal.is_forbidden() && refusal.error_code() == "EMPLOYEE_INACTIVE")
        return "till.advance_tag_inactive";
    if (!refusal.is_server())
        return std::nullopt;
    if (refusal.status() == 403 && refusal.error_code() == "MODULE_OFF")
        return "till.advance_tag_sulvane_off";
    if (refusal.status() == 403 && refusal.error_code() == "EMPLOYEE_INACTIVE")
        return "till.advance_tag_inactive";
    // A 404 is told apart by its message alone, since another missing thing can answer 404 too.
    // The message is lowered first, so "Employee not found" matches and "Till not found" does not.
    if (refusal.status() == 404) {
        std::string lower(refusal.message());
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower.find("employee") != std::string::npos)
            return "till.advance_tag_unknown";
    }
    return std::nullopt;
}

// The search goes on behind the inserted value, so a value that holds the placeholder itself is
// not expanded again and the loop ends. The placeholder must not be empty: an empty one is found
// at every position, without end.
void pay_out_replace_all(std::string &text, std::string_view placeholder, std::string_view value)
{
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

// A missing list, an unreadable one and an id that is not in it all end in the translated
// "someone" text, so a notice can be built in each case.
std::string pay_out_person_name(const PayOutRefusalContext &context, const std::string &tag)
{
    if (auto stored = context.store.kv_get("till_sulvane.branch_people"); stored && *stored)
        if (auto people = base::json::read_text<std::vector<BranchPersonView>>(**stored))
            for (const auto &person : *people)
                if (person.employee_id == tag)
                    return person.name;
    return i18n_tr(context.locale, "till.advance_tag_someone");
}

// A stored list that cannot be read is replaced by a new one holding just this notice. New notices
// go to the end and the surplus leaves from the front: with 100 kept, the 101st pushes out the
// oldest. The result of the write is dropped, as the payload has been rewritten by then.
void pay_out_append_notice(const PayOutRefusalContext &context, std::string notice)
{
    std::vector<std::string> notices;
    if (auto stored = context.store.kv_get("till_sulvane.pay_out_notices"); stored && *stored)
        if (auto list = base::json::read_text<std::vector<std::string>>(**stored))
            notices = std::move(*list);
    notices.push_back(std::move(notice));
    if (notices.size() > kPayOutNoticesKept)
        notices.erase(notices.begin(),
                      notices.begin()
                          + static_cast<std::ptrdiff_t>(notices.size() - kPayOutNoticesKept));
    (void)context.store.kv_put("till_sulvane.pay_out_notices", base::json::write_text(notices));
}

} // namespace pay_out_detail

using namespace pay_out_detail;

std::optional<OutboxRow> note_pay_out_advance_refusal(const PayOutRefusalContext &context,
                                                      const OutboxRow &operation,
                                                      const CoreError &refusal)
{
    // A "lan_mirror" operation wraps another one, named by the "op" member of its payload, and is
    // handled only when that is a cash movement too.
    const bool direct = operation.op_type == "cash_movement";
    if (!direct && operation.op_type != "lan_mirror")
        return std::nullopt;
    auto payload = base::json::parse(operation.payload);
    if (!payload || !payload->is_object())
        return std::nullopt;
    auto &object = payload->as_object();
    if (!direct) {
        const auto *op = object.if_contains("op");
        if (!op || !op->is_string() || op->as_string() != "cash_movement")
            return std::nullopt;
    }
    auto *request = object.if_contains("request");
    if (!request || !request->is_object())
        return std::nullopt;
    const auto *tag_value = request->as_object().if_contains("expense_advance_to");
    if (!tag_value || !tag_value->is_string())
        return std::nullopt;
    // Copied before the erase below, which destroys the value `tag_value` points to, while the
    // notice still needs the id.
    const std::string tag(tag_value->as_string());
    const auto key = pay_out_notice_key(refusal);
    if (!key)
        return std::nullopt;
    // `request` points into `payload`, so this erase is what the text written from `payload` below
    // shows. It comes after all the checks.
    request->as_object().erase("expense_advance_to");
    OutboxRow rewritten = operation;
    rewritten.payload = base::json::write_canonical(*payload);
    // The body held here goes with the tagged payload, so the returned row carries none.
    rewritten.sent_body.reset();
    if (!store_outbox_replace_payload(context.store, operation.seq, rewritten.payload))
        return std::nullopt;
    // Only the direct operation leaves a notice; a mirrored one is rewritten and logged without
    // one.
    if (direct) {
        // The name goes into the reason before the reason goes into the notice. The other way
        // round, "{name}" would not yet be in the text when it is looked for.
        std::string reason = i18n_tr(context.locale, *key);
        pay_out_replace_all(reason, "{name}", pay_out_person_name(context, tag));
        std::string notice = i18n_tr(context.locale, "till.advance_tag_refused");
        pay_out_replace_all(notice, "{reason}", reason);
        pay_out_append_notice(context, std::move(notice));
    }
    if (context.log)
        context.log("warn", "pay-out kept without its expense-advance tag: " + *key);
    // The topics are those of a cash movement for a mirrored operation as well, since that is what
    // changed inside it.
    const auto touched = outbox_op_topics("cash_movement");
    publish_topic_changes(context.store, {touched.begin(), touched.end()});
    return rewritten;
}

} // namespace velto::core
