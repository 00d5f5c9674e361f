// The demo service's metrics query over the "tables" dataset: each dine-in sitting of the window
// (its table, section, branch, seated time, covers and the order's total) grouped by what a widget
// asks (branch or section with table, or the hour seated), with turns, covers, revenue and dwell.
// Other datasets answer an error outcome, as the service does for one it does not know.
#pragma once

#include "mock/db.h"

#include <boost/json/object.hpp>

#include <optional>
#include <vector>

namespace velto::mock::reports {

struct MockSittingRow
{
    QString branchId;
    QString branchName;
    QString section;
    QString table;
    qint64 seatedAtMs = 0;
    qint64 covers = 0;
    qint64 revenue = 0;
    double dwellMinutes = 0;
};

// The dine-in sittings of the branches' orders created within [from, to].
[[nodiscard]] std::vector<MockSittingRow> mockSittings(MockDb &db,
                                                       const std::vector<QString> &branchIds,
                                                       std::optional<qint64> from,
                                                       std::optional<qint64> to);

// The answer of a metrics query body for the sittings; `days` is the window's length in days
// (at least 1) and `zone` the zone hours are read in.
[[nodiscard]] boost::json::object metricsAnswer(const boost::json::object &body,
                                                const std::vector<MockSittingRow> &sittings,
                                                double days, const QString &zone);

} // namespace velto::mock::reports
