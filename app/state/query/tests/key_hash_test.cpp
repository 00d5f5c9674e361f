#include "state/query/key_hash.h"

#include "api/codec.h"

#include <gtest/gtest.h>

namespace velto::state {
namespace {

// Keys that differ only where a field is absent, empty or moved must not all meet in one bucket:
// a provider family holds one entry per key, and a weak hash makes its lookups linear.
TEST(KeyHashTest, FieldsThatDifferHashApart)
{
    const std::optional<QString> none;
    const std::optional<QString> empty = QString();
    const std::optional<QString> a = QStringLiteral("a");
    const std::optional<QString> b = QStringLiteral("b");
    EXPECT_NE(hashKey(none), hashKey(empty));
    EXPECT_NE(hashKey(a, none), hashKey(none, a));
    EXPECT_NE(hashKey(a, b), hashKey(b, a));
    EXPECT_NE(hashKey(QStringLiteral("o"), qint64(1)), hashKey(QStringLiteral("o"), qint64(2)));
    EXPECT_NE(hashKey(false, none), hashKey(true, none));
    const std::optional<api::ApiDateTime> noon
        = api::ApiDateTime(std::chrono::microseconds(43'200'000'000));
    EXPECT_NE(hashKey(noon), hashKey(std::optional<api::ApiDateTime>()));
    // Equal keys meet.
    EXPECT_EQ(hashKey(a, QStringLiteral("x"), noon), hashKey(a, QStringLiteral("x"), noon));
}

} // namespace
} // namespace velto::state
