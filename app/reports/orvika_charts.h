// The charts of the assistant's result blocks: a line or area over the categories, vertical bars
// or horizontal rows, and a pie or donut; one value range shared by every series, always taking
// in zero.
#pragma once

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
};

struct OrvikaBounds
{
    double min = 0;
    double max = 1;
    [[nodiscard]] double interval() const { return (max - min) / 4; }
};
[[nodiscard]] OrvikaBounds orvikaBounds(const std::vector<OrvikaSeries> &series);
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
