// The seed's seven stock counts: who counted what, and by how much each differed from the book.
#pragma once

#include <QLatin1String>
#include <QString>

#include <string_view>
#include <vector>

namespace velto::mock::inventory {

// A variance fraction or reason of one line of a seed count, by ingredient key.
struct InvLineVariance
{
    std::string_view ingredient;
    double fraction;
};
struct InvLineReason
{
    std::string_view ingredient, reason;
};

struct InvCount
{
    std::string_view key, branch, status, startedAt, person, finalizedAt;
    std::string_view scopeKind; // "full", "category" or "items"
    std::vector<std::string_view> scope;
    std::string_view note;
    // By how much the shelf differs from the book on the lines that differ.
    std::vector<InvLineVariance> variances;
    std::vector<InvLineReason> reasons;
    // An open or cancelled count's lines counted so far; empty means every line.
    std::vector<std::string_view> countedSoFar;

    double varianceOf(const QString &ingredient) const
    {
        for (const InvLineVariance &line : variances) {
            if (QLatin1String(line.ingredient.data(), qsizetype(line.ingredient.size()))
                == ingredient)
                return line.fraction;
        }
        return 0;
    }
    std::string_view reasonOf(const QString &ingredient) const
    {
        for (const InvLineReason &line : reasons) {
            if (QLatin1String(line.ingredient.data(), qsizetype(line.ingredient.size()))
                == ingredient)
                return line.reason;
        }
        return {};
    }
    bool countedYet(const QString &ingredient) const
    {
        if (countedSoFar.empty())
            return true;
        for (const std::string_view key : countedSoFar) {
            if (QLatin1String(key.data(), qsizetype(key.size())) == ingredient)
                return true;
        }
        return false;
    }
};

[[nodiscard]] const std::vector<InvCount> &countSpecs();

} // namespace velto::mock::inventory
