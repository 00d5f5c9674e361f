/*
 * Copies the spot views embedded in a till into ledger_spot_views and lists them back for one
 * till. ledger_put_till_spot_views walks the till's array and hands each view it keeps to
 * ledger_put_spot_view, which writes a single row. ledger_spot_views_of rebuilds the entries from
 * the stored raw JSON and asks the outbox whether a command for the view is still there. The
 * outbox thus matters on both paths: it shields a queued view from being overwritten and sets the
 * pending flag.
 */
#include "core/ledger/spot_views.h"

#include "core/ledger/rows_json.h"

#include "base/time_rfc3339.h"

#include <SQLiteCpp/Statement.h>

#include <boost/json.hpp>

#include <algorithm>

namespace velto::core {

namespace json = boost::json;

CoreResult<void> ledger_put_till_spot_views(LedgerDb &db, const json::value &till)
{
    const auto *views = ledger_json_member(till, "spot_views");
    // A till without the array leaves the stored views as they are; nothing here deletes a row.
    if (!views || !views->is_array())
        return {};
    const std::string till_id = ledger_json_text_member(till, "id").value_or("");
    for (const auto &element : views->get_array()) {
        // The till is const, so the element is copied before its till_id is filled in. This has to
        // happen before ledger_put_spot_view, which skips a view that has no till_id.
        json::value view = element;
        if (view.is_object() && !ledger_json_text_member(view, "till_id"))
            view.get_object()["till_id"] = till_id;
        if (const auto id = ledger_json_text_member(view, "id")) {
            // A failed check stores the view anyway: the service's copy is the better guess.
            auto queued = ledger_has_queued_ops(db, "spot_report_view", *id);
            if (queued && *queued)
                continue;
        }
        // Stops at the first database error; rows written earlier in the loop are undone only if
        // the caller rolls back its transaction.
        if (auto put = ledger_put_spot_view(db, view, "server"); !put)
            return put;
    }
    return {};
}

CoreResult<void> ledger_put_spot_view(LedgerDb &db, const json::value &view,
                                      const std::string &origin)
{
    const auto id = ledger_json_text_member(view, "id");
    const auto till_id = ledger_json_text_member(view, "till_id");
    if (!id || !till_id)
        return {};
    try {
        auto &st = db.statement(
            "INSERT INTO ledger_spot_views(id, till_id, viewed_at, raw, origin, local_updated_at) "
            "VALUES(?1,?2,?3,?4,?5,?6)\n"
            "ON CONFLICT(id) DO UPDATE SET till_id=excluded.till_id, "
            "viewed_at=excluded.viewed_at, raw=excluded.raw, origin=excluded.origin, "
            "local_updated_at=excluded.local_updated_at");
        st.bind(1, *id);
        st.bind(2, *till_id);
        st.bind(3, ledger_json_text_member(view, "viewed_at").value_or(""));
        st.bind(4, ledger_json_text(view));
        st.bind(5, origin);
        st.bind(6, ledger_now_ms());
        st.exec();
        return {};
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

CoreResult<std::vector<SpotViewEntry>> ledger_spot_views_of(LedgerDb &db,
                                                            const std::string &till_id)
{
    // The parsed instant is needed only for sorting, so it travels beside the entry and is dropped
    // before returning.
    struct Listed
    {
        SpotViewEntry entry;
        std::optional<base::Instant> at;
    };
    std::vector<Listed> listed;
    try {
        // A command with status 'dead' still counts as pending, because the service has not taken
        // it either.
        SQLite::Statement st(db.db(),
                             "SELECT raw, EXISTS(SELECT 1 FROM outbox WHERE entity_type=?2 AND "
                             "entity_id=ledger_spot_views.id AND status IN "
                             "('pending','inflight','dead')) FROM ledger_spot_views "
                             "WHERE till_id=?1");
        st.bind(1, till_id);
        st.bind(2, "spot_report_view");
        while (st.executeStep()) {
            const auto raw = ledger_json_parse(store_column_text(st, 0));
            Listed item;
            item.entry.id = ledger_json_string(raw, "id").value_or("");
            item.entry.viewed_by_name = ledger_json_string(raw, "viewed_by_name").value_or("");
            item.entry.viewed_at = ledger_json_string(raw, "viewed_at").value_or("");
            item.entry.approved_by_name = ledger_json_text_member(raw, "approved_by_name");
            item.entry.printed = ledger_json_bool(raw, "printed").value_or(0) == 1;
            item.entry.pending = store_column_int(st, 1) != 0;
            // The service may write "UTC" for the offset: sorted as the instant it is.
            if (const auto at = base::parse_rfc3339_or_utc_word(item.entry.viewed_at))
                item.at = at->instant;
            listed.push_back(std::move(item));
        }
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
    // Compares instants, not text: 10:00+02:00 is 08:00 UTC and sorts before 09:00Z, although its
    // text is greater. Views with the same instant, or both without one, fall back to the id,
    // which keeps the order repeatable.
    std::sort(listed.begin(), listed.end(), [](const Listed &a, const Listed &b) {
        if (a.at != b.at)
            return !a.at || (b.at && *a.at < *b.at);
        return a.entry.id < b.entry.id;
    });
    std::vector<SpotViewEntry> out;
    out.reserve(listed.size());
    for (auto &item : listed)
        out.push_back(std::move(item.entry));
    return out;
}

} // namespace velto::core
