// The charts of the assistant's result blocks: a line or area over the categories, vertical bars
// or horizontal rows, and a pie or donut; one value range shared by the series of one unit,
// always taking in zero. Vertical bars of two units (revenue and orders) stand as two charts,
// each on its own scale, under a legend naming both.
#pragma once

#include "design/tokens/typography.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace velto::reports {

// One measure as the charts plot it: money already in pounds; `format` gives a plotted value's
// display text again.
struct OrvikaSeries
{
    QString label;
    std::vector<std::optional<double>> values;
    std::function<QString(double)> format;
    // What the values count (the column's kind: "money", "count"…): two units never share a
    // scale.
    QString unit;
    // A value-axis label (money as money); orvikaTick when unset.
    std::function<QString(double)> tick;
};

struct OrvikaBounds
{
    double min = 0;
    double max = 1;
    [[nodiscard]] double interval() const { return (max - min) / 4; }
};
[[nodiscard]] OrvikaBounds orvikaBounds(const std::vector<OrvikaSeries> &series);
// The axes' type: small at the caption size, with tabular figures.
[[nodiscard]] const design::VeltoTextStyle &orvikaAxisStyle();
// A value-axis label: whole numbers as integers, else two places with trailing zeros dropped.
[[nodiscard]] QString orvikaTick(double value);

[[nodiscard]] QWidget *orvikaAreaChart(const QStringList &labels,
                                       const std::vector<OrvikaSeries> &series, int height);
[[nodiscard]] QWidget *orvikaBarChart(const QStringList &labels,
                                      const std::vector<OrvikaSeries> &series, bool horizontal,
                                      int height);
[[nodiscard]] QWidget *orvikaPieChart(const QStringList &labels, const std::vector<double> &values,
                                      const std::function<QString(double)> &format, bool donut);

} // namespace velto::reports
