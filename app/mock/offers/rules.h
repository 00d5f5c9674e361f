// The offers mock's shared rules: a combo's record from its menu row and its composition, the
// combos of an organisation, whether a combo can be sold now (sale windows judged by the mock
// clock's Cairo wall time), the economics of a combo at a price, and the full menu-item record
// of the offers pickers. Pure reads of the mock tables; nothing is written.
#pragma once

#include "mock/db.h"

#include <QSet>
#include <QString>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <optional>
#include <string_view>

namespace velto::mock::offers {

// A moment of the business wall clock: days since the epoch of its calendar date and seconds
// since its midnight.
struct OffersWallTime
{
    qint64 days = 0;
    qint64 seconds = 0;
};

// The JSON objects of a list value, in order; other elements (and a value that is not a list)
// give nothing.
[[nodiscard]] boost::json::array mapsOf(const boost::json::value *value);

// The combo's composition, or one without slots or windows (not stored) when it has none.
[[nodiscard]] boost::json::object comboSpec(MockDb &db, const QString &comboId);
// The combo record; availability is judged for branchId, which the economics echo.
[[nodiscard]] boost::json::object comboJson(MockDb &db, const boost::json::object &combo,
                                            const std::optional<QString> &branchId = {});
[[nodiscard]] boost::json::object comboSummaryJson(MockDb &db, const boost::json::object &combo);
// The organisation's live combos by name (code units), then id.
[[nodiscard]] MockRows comboRows(MockDb &db, const QString &orgId);
// Every slot takes a fixed count of one named item: the combo offers no choice.
[[nodiscard]] bool isFixedSlots(const boost::json::array &slotList);
// Active, inside an applicable sale window, and no required slot without a pick.
[[nodiscard]] bool comboAvailableNow(MockDb &db, const boost::json::object &combo,
                                     const std::optional<QString> &branchId,
                                     const QSet<QString> &emptySlots,
                                     const boost::json::object &spec);
// Windows of other branches do not apply; with none applicable the sale is always open.
[[nodiscard]] bool windowsOpen(const boost::json::array &windows,
                               const std::optional<QString> &branchId, OffersWallTime now);
// After midnight a window that began the evening before is judged by that evening's day.
[[nodiscard]] bool windowMatches(const boost::json::object &window, OffersWallTime now);
[[nodiscard]] OffersWallTime offersWallNow(const MockDb &db);
// "YYYY-MM-DD" (trimmed) as days since the epoch, out-of-range months and days rolling over as
// calendar arithmetic does; nullopt for anything else.
[[nodiscard]] std::optional<qint64> calendarDay(const boost::json::value *value);
// "H:M" or "H:M:S" (trimmed, one or two digits) as seconds since midnight; nullopt otherwise.
[[nodiscard]] std::optional<qint64> secondsOfDay(const boost::json::value *value);
[[nodiscard]] boost::json::object menuItemFullJson(MockDb &db, const boost::json::object &item);

// One sellable size of a menu item.
struct OffersSize
{
    bool active = true;
    QString label;
    qint64 price = 0;
    // The size row's id; empty for the implicit one size.
    QString id;
};

// The item's size rows in table order, or its one implicit "one_size" at its base price; with a
// branch, a size the branch prices itself carries the branch's price.
[[nodiscard]] std::vector<OffersSize> itemSizesOf(MockDb &db, const boost::json::object &item,
                                                  const std::optional<QString> &branchId = {});
// A live plain item of the organisation: combos are never picks.
[[nodiscard]] bool isLivePick(const MockRow &row, const QString &orgId);
[[nodiscard]] std::optional<QString> comboMinMargin(MockDb &db, const QString &orgId);
// value × 10000 rounded half away from zero, written with four decimals ("0.5500", "-0.2500").
[[nodiscard]] QString rateFraction(double value);
// The economics of the slots at price; emptySlots, when given, receives every slot id without
// a pick that can be sold now.
[[nodiscard]] boost::json::object analyseCombo(MockDb &db, const std::optional<QString> &branchId,
                                               const QString &orgId, qint64 price,
                                               const boost::json::array &slotList,
                                               QSet<QString> *emptySlots = nullptr);

} // namespace velto::mock::offers
