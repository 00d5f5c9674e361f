// What the folds of data kept by builds before the ledger share: lenient reads of a JSON
// member and the ledger writes they make. For the ledger's own folds only.
#pragma once

#include "core/error.h"
#include "core/ledger/rows.h"
#include "core/ledger/rows_json.h"

#include <SQLiteCpp/Statement.h>

#include <boost/json.hpp>

#include <initializer_list>
#include <optional>
#include <string>

namespace velto::core {

inline boost::json::value fold_parse(const std::string &text)
{
    return ledger_json_parse(text);
}

// The pointer leads into `v` and is valid only while `v` lives unchanged. A member holding JSON
// null gives a pointer to that null, not nullptr.
inline const boost::json::value *fold_member(const boost::json::value &v, const char *name)
{
    return v.is_object() ? v.get_object().if_contains(name) : nullptr;
}

// A missing member and one holding null look the same in the copy.
inline boost::json::value fold_copy(const boost::json::value &v, const char *name)
{
    const auto *m = fold_member(v, name);
    return m ? *m : boost::json::value(nullptr);
}

// Only an absent text becomes null; an empty string stays an empty string.
inline boost::json::value fold_opt(const std::optional<std::string> &text)
{
    return text ? boost::json::value(*text) : boost::json::value(nullptr);
}

// A failed read is passed on as an error, because answering false would make callers write a row
// that may already exist.
inline CoreResult<bool> fold_has_row(LedgerDb &ledger, const char *type, const std::string &key)
{
    auto row = ledger_read_row(ledger, type, key);
    if (!row)
        return tl::unexpected(row.error());
    return row->has_value();
}

inline CoreResult<void> fold_write(LedgerDb &ledger, const char *type, const std::string &key,
                                   boost::json::value record, WriteOrigin origin)
{
    auto written = ledger_write_row(ledger, type, key, record, origin);
    if (!written)
        return tl::unexpected(written.error());
    return {};
}

// Texts take the parameters from ?1 on and the integer takes the next one: texts {"t7"} with
// last_int 5 bind ?1 to "t7" and ?2 to 5.
inline CoreResult<void> fold_exec(LedgerDb &ledger, const char *sql,
                                  std::initializer_list<std::string> texts,
                                  std::optional<int64_t> last_int = std::nullopt)
{
    auto &db = ledger.db();
    try {
        SQLite::Statement st(db, sql);
        int i = 1;
        for (const auto &t : texts)
            st.bind(i++, t);
        if (last_int)
            st.bind(i, *last_int);
        st.exec();
        return {};
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

} // namespace velto::core
