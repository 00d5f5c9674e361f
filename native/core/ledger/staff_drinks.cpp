/*
 * Writes and reads single staff drinks in ledger_staff_drinks. The write pulls branch, day,
 * quantity and time out of the JSON into columns and stores the whole JSON beside them, and the
 * read returns only that JSON. Values adjusted for the columns therefore do not show up in what
 * ledger_staff_drink_raw answers.
 */
#include "core/ledger/staff_drinks.h"

#include "core/ledger/rows_json.h"

#include <SQLiteCpp/Statement.h>

#include <boost/json.hpp>

namespace velto::core {

CoreResult<std::optional<boost::json::value>> ledger_staff_drink_raw(LedgerDb &db,
                                                                     const std::string &id)
{
    try {
        SQLite::Statement st(db.db(), "SELECT raw FROM ledger_staff_drinks WHERE id=?1");
        st.bind(1, id);
        if (!st.executeStep())
            return std::optional<boost::json::value>{};
        // Text that does not parse comes back as null and is answered like a missing row, so
        // callers see an error only when the database fails.
        auto raw = ledger_json_parse(store_column_text(st, 0));
        if (raw.is_null())
            return std::optional<boost::json::value>{};
        return std::optional<boost::json::value>(std::move(raw));
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

CoreResult<void> ledger_put_staff_drink(LedgerDb &db, const boost::json::value &drink,
                                        const std::string &origin)
{
    const auto id = ledger_json_text_member(drink, "id");
    const auto branch = ledger_json_text_member(drink, "branch_id");
    // Not const because it may be cut to its first ten bytes: "2030-05-01T23:10:00Z" is stored as
    // "2030-05-01", so drinks of one day share one key.
    auto day = ledger_json_text_member(drink, "business_date");
    if (!id || !branch || !day)
        return {};
    // A date-time keeps its date; the cut never splits a character.
    if (day->size() > 10 && (static_cast<unsigned char>((*day)[10]) & 0xc0) != 0x80)
        day->resize(10);
    // Stays 1 when the member is missing, is not an integer or is too large for int64_t; a
    // negative count becomes 0, so -2 is stored as 0.
    int64_t quantity = 1;
    if (const auto *member = ledger_json_member(drink, "quantity")) {
        if (member->is_int64())
            quantity = std::max<int64_t>(member->get_int64(), 0);
        else if (member->is_uint64() && member->get_uint64() <= static_cast<uint64_t>(INT64_MAX))
            quantity = static_cast<int64_t>(member->get_uint64());
    }
    try {
        // The newest call wins: a conflict replaces the whole row without comparing times or
        // origins, so the caller decides whether its copy may overwrite the stored one.
        auto &st = db.statement(
            "INSERT INTO ledger_staff_drinks(id, branch_id, business_date, quantity, recorded_at, "
            "raw, origin, local_updated_at) VALUES(?1,?2,?3,?4,?5,?6,?7,?8)\n"
            "ON CONFLICT(id) DO UPDATE SET branch_id=excluded.branch_id, "
            "business_date=excluded.business_date, quantity=excluded.quantity, "
            "recorded_at=excluded.recorded_at, raw=excluded.raw, origin=excluded.origin, "
            "local_updated_at=excluded.local_updated_at");
        st.bind(1, *id);
        st.bind(2, *branch);
        st.bind(3, *day);
        st.bind(4, quantity);
        st.bind(5, ledger_json_text_member(drink, "recorded_at").value_or(""));
        st.bind(6, boost::json::serialize(drink));
        st.bind(7, origin);
        st.bind(8, ledger_now_ms());
        st.exec();
        return {};
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

} // namespace velto::core
