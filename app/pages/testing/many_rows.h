// Answers of 100,000 rows, and the check that a list made of a widget a row shows its first rows
// and tells the rest in one line.
#pragma once

#include "kit/more_row.h"

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

#include <string>

namespace velto::pages::testing {

inline constexpr int kManyRows = 100000;

// A JSON list of `count` copies of `row`, each "{i}" in a copy replaced by its number.
inline std::string manyRows(const std::string &row, int count = kManyRows)
{
    std::string out = "[";
    out.reserve(row.size() * std::size_t(count) + 2);
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ',';
        std::string copy = row;
        for (std::size_t at = copy.find("{i}"); at != std::string::npos; at = copy.find("{i}"))
            copy.replace(at, 3, std::to_string(i));
        out += copy;
    }
    return out + "]";
}

// Under `list`, of an answer of kManyRows: the kit's most rows named from `rowPrefix` (when
// given), and one line telling the other 99,950.
inline void expectFirstRowsAndTheRestTold(const QWidget &list, const QString &rowPrefix = {})
{
    if (!rowPrefix.isEmpty()) {
        int rows = 0;
        for (const QWidget *widget : list.findChildren<QWidget *>())
            rows += widget->objectName().startsWith(rowPrefix) ? 1 : 0;
        EXPECT_EQ(rows, kit::kDashRowsShownAtMost) << rowPrefix.toStdString();
    }
    // However each row is made, far fewer widgets than rows.
    EXPECT_LT(list.findChildren<QWidget *>().size(), 40 * kit::kDashRowsShownAtMost);
    const auto more = list.findChildren<kit::DashMoreRow *>();
    ASSERT_EQ(more.size(), 1);
    EXPECT_TRUE(more[0]->text().contains(QStringLiteral("99,950")))
        << more[0]->text().toStdString();
}

} // namespace velto::pages::testing
