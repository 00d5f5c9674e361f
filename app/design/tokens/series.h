#pragma once
// One chart series: a name, its values and its colour.

#include <QColor>
#include <QString>

#include <vector>

namespace velto::design {

struct DashSeries
{
    QString name;
    std::vector<double> values;
    QColor color;
};

} // namespace velto::design
