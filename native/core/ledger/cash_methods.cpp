/*
 * Builds the table of payment methods with their cash flags from the stored catalogue text. Both
 * database readers fetch the same key and hand its text to one parser, and the cache repeats that
 * read only when the store's catalogue generation has moved.
 */
#include "core/ledger/cash_methods.h"

#include "core/ledger/legacy_fold.h"
#include "core/store/stored_json.h"

#include <boost/json.hpp>

namespace velto::core {

namespace {
constexpr const char *kCatalogueKey = "catalog:payment_methods";
}

std::vector<CashMethod> ledger_cash_methods_of(std::string_view catalogue)
{
    boost::system::error_code ec;
    const auto parsed = stored_json_parse(catalogue, ec);
    if (ec || !parsed.is_array())
        return {};
    const auto &array = parsed.get_array();
    std::vector<CashMethod> out;
    for (auto &method :
         payment_methods_from_json(std::vector<boost::json::value>(array.begin(), array.end())))
        out.push_back({std::move(method.name), method.is_cash});
    return out;
}

std::vector<CashMethod> ledger_cash_methods_of_list(const std::string &catalogue)
{
    std::vector<CashMethod> out;
    for (auto &method : payment_methods_from_json(json_as_list(catalogue)))
        out.push_back({std::move(method.name), method.is_cash});
    return out;
}

std::vector<CashMethod> ledger_cash_method_table(LedgerDb &db)
{
    try {
        auto &st = db.statement("SELECT v FROM kv WHERE k = ?1");
        st.bind(1, kCatalogueKey);
        if (!st.executeStep() || !st.getColumn(0).isText())
            return {};
        const std::string text = st.getColumn(0).getString();
        // The text is copied out before the reset, since the column belongs to the statement's
        // current row.
        st.reset();
        return ledger_cash_methods_of(text);
    } catch (const std::exception &) {
        return {};
    }
}

std::vector<CashMethod> ledger_cash_method_table(Store &store)
{
    const auto text = store.kv_get(kCatalogueKey);
    // A failed read and an absent key both end as an empty table.
    if (!text || !*text)
        return {};
    return ledger_cash_methods_of(**text);
}

const std::vector<CashMethod> &LedgerCashMethodCache::table(Store::Lock &lock)
{
    const uint64_t generation = lock.store().catalogue_generation();
    // Generation 0 is read again each time, since it is also the mark of an empty cache. After a
    // read at 7, another call at 7 returns the kept table and one at 8 replaces it, changing what
    // earlier returned references show.
    if (generation == 0 || generation != generation_) {
        LedgerDb db(lock);
        methods_ = ledger_cash_method_table(db);
        generation_ = generation;
    }
    return methods_;
}

} // namespace velto::core
