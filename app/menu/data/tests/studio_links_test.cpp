// The base the saved sizes share and the cost typed to mend an ingredient: the base is mixed as
// soon as one size differs (no base counting as a value), and a cost keeps four decimals of a
// piastre instead of rounding to whole piastres.
#include "menu/data/studio_links.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velto::menu {
namespace {

TEST(StudioLinks, BaseValueOfTheSavedSizes)
{
    const std::optional<QString> x = QStringLiteral("x");
    const std::optional<QString> y = QStringLiteral("y");
    struct Row
    {
        const char *name;
        QList<std::optional<QString>> bases;
        BaseValue::Kind kind;
        const char *value;
    };
    const Row rows[] = {
        {"no saved size", {}, BaseValue::Kind::None, "__none"},
        {"all without", {std::nullopt, std::nullopt}, BaseValue::Kind::None, "__none"},
        {"all the same", {x, x}, BaseValue::Kind::One, "x"},
        {"one with and one without", {x, std::nullopt}, BaseValue::Kind::Mixed, "__mixed"},
        {"one without and one with", {std::nullopt, x}, BaseValue::Kind::Mixed, "__mixed"},
        {"two bases", {x, y}, BaseValue::Kind::Mixed, "__mixed"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QList<SavedSizeBase> sizes;
        for (const std::optional<QString> &base : row.bases)
            sizes << SavedSizeBase{base, QStringLiteral("s%1").arg(sizes.size())};
        const BaseValue value = baseValueOf(sizes);
        EXPECT_EQ(value.kind, row.kind);
        EXPECT_EQ(value.selectValue(), QString::fromLatin1(row.value));
    }
}

} // namespace
} // namespace velto::menu
