// What every scripted answer of the demo assistant is built from: periods on Cairo's clock, the
// sold orders of a scope, the names shown in answers, money and counts in the turn's language,
// and the result block's columns and layout.
#pragma once

#include "mock/reports/orvika_plans.h"

#include <QDate>
#include <QString>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace velto::state {
class DashFormat;
} // namespace velto::state

namespace velto::mock::reports::orvika {

struct Period
{
    qint64 fromMs = 0;
    qint64 toMs = 0;
};

[[nodiscard]] QDate cairoDateOf(qint64 ms);
[[nodiscard]] qint64 cairoMidnight(const QDate &date);
[[nodiscard]] Period today(qint64 nowMs);
[[nodiscard]] Period thisMonth(qint64 nowMs);
[[nodiscard]] Period lastMonth(qint64 nowMs);
// Today and the days before it, from Cairo midnight.
[[nodiscard]] Period lastDays(qint64 nowMs, int days);
[[nodiscard]] QString isoOf(qint64 ms);

[[nodiscard]] qint64 roundHalfAway(double value);

// Each sold order (neither voided nor refunded) of the branches in the period.
void forEachSold(MockDb &db, const std::vector<QString> &branchIds, const Period &period,
                 const std::function<void(const boost::json::object &)> &visit);

struct Sales
{
    qint64 orders = 0;
    qint64 revenue = 0;
    [[nodiscard]] qint64 aov() const;
};
[[nodiscard]] Sales salesOf(MockDb &db, const std::vector<QString> &branchIds,
                            const Period &period);

struct SeedBranchName
{
    QString id;
    QString name;
    QString nameAr;
};
// The demo organisation's four branches, in seed order.
[[nodiscard]] const std::vector<SeedBranchName> &seedBranchNames();
// A seed branch's name; any other id as it is.
[[nodiscard]] QString branchName(const QString &branchId, bool arabic);
// The slug of the seed menu item with that id; the id itself for any other.
[[nodiscard]] QString itemKeyOf(const QString &menuItemId);
[[nodiscard]] QString itemName(const QString &itemKey, bool arabic);
[[nodiscard]] QString methodName(const QString &methodKey, bool arabic);

// Money and counts as the turn's language writes them.
class Words
{
public:
    explicit Words(const Turn &turn);
    ~Words();
    [[nodiscard]] QString money(qint64 piastres) const;
    [[nodiscard]] QString count(double value) const;
    [[nodiscard]] QString share(qint64 part, qint64 total) const;

private:
    std::unique_ptr<state::DashFormat> m_format;
};

[[nodiscard]] QString pick(const Turn &turn, const char *english, const char *arabic);
[[nodiscard]] boost::json::object column(const char *key, const QString &label, const char *kind);
[[nodiscard]] boost::json::array names(std::initializer_list<const char *> keys);
[[nodiscard]] boost::json::object presetPeriod(const char *preset);
// The spec's keys in order, with "branch" when the question named branches.
[[nodiscard]] boost::json::object orderedSpec(const Scope &scope, boost::json::object spec);

struct BlockParts
{
    boost::json::array columns;
    const char *grain;
    Period period;
    std::optional<QString> presetId;
    boost::json::array rows;
    boost::json::object scope;
    boost::json::object spec;
    QString title;
    const char *viz;
    std::optional<qint64> rowCount = std::nullopt;
    std::optional<bool> truncated = std::nullopt;
};
[[nodiscard]] boost::json::object block(BlockParts parts);

[[nodiscard]] Plan answerPlan(QString text, boost::json::array results);

[[nodiscard]] Plan wastePlan(MockDb &db, const Turn &turn);
[[nodiscard]] Plan peakPlan(MockDb &db, const Turn &turn);
[[nodiscard]] Plan refundsPlan(MockDb &db, const Turn &turn);
[[nodiscard]] Plan orderListPlan(MockDb &db, const Turn &turn);
[[nodiscard]] Plan prepPlan(const Turn &turn);

} // namespace velto::mock::reports::orvika
