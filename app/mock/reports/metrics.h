// The demo service's metrics query over the "tables" dataset: each dine-in order that closed a
// seated table in the period, grouped by the dimensions a widget asks for (table, section, branch,
// hour, day, weekday) with the measures it asks for (turns, covers, revenue, dwell, tables used).
// A widget the dataset cannot answer gets an error outcome of its own.
#pragma once

#include "mock/db.h"
#include "mock/request.h"
#include "mock/response.h"

#include <boost/json/object.hpp>

#include <optional>
#include <vector>

namespace velto::mock::reports {

// One order and the sitting it closed.
struct MockTableFact
{
    QString branchId;
    QString branchName; // the seed branch's English name
    QString tableId;
    QString table;
    QString section; // "No section" for a table outside one
    QString hour;    // the order's Cairo hour, "HH:00"
    QString day;     // the order's Cairo date, "YYYY-MM-DD"
    QString weekday; // the English name of that date's weekday
    qint64 covers = 0;
    qint64 revenue = 0;
    qint64 dwellMinutes = 0; // whole minutes from seated to the order
};

// The sold dine-in orders of the branches created within [from, to] that closed a seated table.
[[nodiscard]] std::vector<MockTableFact> mockTableFacts(MockDb &db,
                                                        const std::vector<QString> &branchIds,
                                                        std::optional<qint64> from,
                                                        std::optional<qint64> to);

// One widget's outcome: the rows of the spec's dimensions and measures, or {status: "error"}.
// `period` is the body's period object, echoed.
[[nodiscard]] boost::json::object tablesWidget(const boost::json::object &spec,
                                               const std::vector<MockTableFact> &facts,
                                               const boost::json::object &period);

// POST /metrics/query.
[[nodiscard]] MockResponse metricsQuery(const MockRequest &request, MockDb &db);

} // namespace velto::mock::reports
