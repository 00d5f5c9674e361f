// A table of writes against the reads whose data they change, across the areas: each read is a
// real provider kept listened in a fresh fixture, each write's marks are its own stale paths, and
// a read is taken as reloaded when its request goes out again after the marks.
#pragma once

#include "pages/testing/area_fixture.h"
#include "state/data/stale_paths.h"

#include "platform/provider_container.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace velto::staletable {

struct TableRead
{
    const char *name;
    const char *method;
    const char *path;
    std::function<platform::ProviderSubscription(platform::ProviderContainer &)> listen;
};

template<typename P>
TableRead tableRead(const char *name, const char *path, const P &provider,
                    const char *method = "GET")
{
    return {name, method, path, [provider](platform::ProviderContainer &container) {
                return container.listen(provider, [](const auto *, const auto &) {});
            }};
}

struct WriteRow
{
    const char *write;
    state::StalePaths marks;
    std::vector<const TableRead *> reloads;
    std::vector<const TableRead *> keeps;
};

inline void checkWriteRow(const WriteRow &row)
{
    const auto check = [&row](const TableRead *read, bool reloads) {
        SCOPED_TRACE(std::string(row.write) + " -> " + read->name);
        pages::testing::AreaFixture fixture(pages::testing::bundledAreaStrings());
        fixture.start();
        const QString method = QString::fromLatin1(read->method);
        const QString path = QString::fromLatin1(read->path);
        const auto sent = [&] { return fixture.sent(method, path).size(); };
        const auto kept = read->listen(*fixture.container);
        pages::testing::settle();
        const std::size_t before = sent();
        ASSERT_GE(before, 1u) << "the read never went out";
        state::markStale(*fixture.container, row.marks);
        pages::testing::settle();
        EXPECT_EQ(sent() > before, reloads);
    };
    for (const TableRead *read : row.reloads)
        check(read, true);
    for (const TableRead *read : row.keeps)
        check(read, false);
}

} // namespace velto::staletable
