/*
 * Turns staff-drink drops into texts in the user's language, returns them to the caller and also
 * appends them to a capped list in the key-value store. The texts are built before the store is
 * locked, and the list is read, extended and written back in one transaction. Failing to keep them
 * is only logged, so the caller gets the texts either way.
 */
#include "core/facade/staff_notices.h"

#include "core/facade/held_ops.h"
#include "core/session/core.h"

#include "base/json_record.h"

namespace velto::core {

namespace {

constexpr const char *kNoticesKey = "cart:staff_notices";

std::string notice_text(const std::string &locale, const StaffDropNotice &notice)
{
    std::string text = core_translate(locale, notice.at_table ? "staff_pool.dropped.table"
                                                              : "staff_pool.dropped.not_eligible");
    constexpr std::string_view placeholder = "{item}";
    // The search resumes after the inserted name. An item itself named "{item}" would otherwise be
    // replaced again without end.
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + notice.name.size()))
        text.replace(at, placeholder.size(), notice.name);
    return text;
}

} // namespace

std::vector<std::string> staff_drink_drop_notices(Core &core,
                                                  const std::vector<StaffDropNotice> &notices)
{
    if (notices.empty())
        return {};
    const std::string locale = core.locale();
    std::vector<std::string> texts;
    texts.reserve(notices.size());
    for (const StaffDropNotice &notice : notices)
        texts.push_back(notice_text(locale, notice));

    auto l = core.store().lock();
    auto kept = store_transaction(
        l.db(),
        [&]() -> CoreResult<void> {
            const auto stored = held_kv_read(l, kNoticesKey);
            auto read = stored ? base::json::read_text<std::vector<std::string>>(*stored)
                               : base::Result<std::vector<std::string>>(std::vector<std::string>{});
            // A stored text that does not read as a list of strings counts as empty, and the write
            // below replaces it.
            std::vector<std::string> list = read ? std::move(*read) : std::vector<std::string>{};
            list.insert(list.end(), texts.begin(), texts.end());
            // New texts go to the end, so trimming from the front drops the oldest ones.
            if (list.size() > kStaffNoticesKept)
                list.erase(list.begin(),
                           list.end() - static_cast<std::ptrdiff_t>(kStaffNoticesKept));
            Store::kv_upsert(l, kNoticesKey, base::json::write_text(list), now_rfc3339());
            // BEGIN IMMEDIATE takes SQLite's write lock before the read, so no other connection
            // can change the list between the read and the write.
            return {};
        },
        "BEGIN IMMEDIATE");
    if (!kept)
        core.log("warn", "staff-drink notices not kept: " + kept.error().display());
    return texts;
}

} // namespace velto::core
