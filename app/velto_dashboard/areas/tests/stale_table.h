// A table of writes against the reads whose data they change: each read is listened in a fresh
// app, the write done (its marks, or the write itself against answered routes), and the read must
// ask the service again when the row says it changed, and must not when it did not.
#pragma once

#include "pages/testing/area_fixture.h"
#include "state/data/stale_paths.h"
#include "state/testing/run_task.h"

#include "platform/provider_container.h"

#include <gtest/gtest.h>

#include <QCoroTask>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace velto::stale_table {

struct Read
{
    const char *name;
    // The service path its GET goes to.
    QString path;
    std::function<platform::ProviderSubscription(platform::ProviderContainer &)> listen;
    // Most reads are GETs; a few (a preview, a price check) post what they show.
    QString method = QStringLiteral("GET");
};

template<typename P>
Read read(const char *name, const char *path, P provider, const char *method = "GET")
{
    return {name, QString::fromUtf8(path),
            [provider](platform::ProviderContainer &container) {
                return container.listen(provider, [](const auto *, const auto &) {});
            },
            QString::fromLatin1(method)};
}

using Write = std::function<void(pages::testing::AreaFixture &)>;

// A write by the stale paths it marks once the service took it.
inline Write marks(state::StalePaths paths)
{
    return [paths = std::move(paths)](pages::testing::AreaFixture &fixture) {
        state::markStale(*fixture.container, paths);
    };
}

// The write itself, its route answered, so its own marks are the ones checked.
inline Write runs(QString route, std::string answer,
                  std::function<QCoro::Task<>(platform::ProviderContainer &)> write)
{
    return [route = std::move(route), answer = std::move(answer),
            write = std::move(write)](pages::testing::AreaFixture &fixture) {
        fixture.answer(route, answer);
        state::testing::runTask(write(*fixture.container));
    };
}

struct Row
{
    const char *write;
    Write doWrite;
    std::vector<const Read *> reloads;
    std::vector<const Read *> keeps;
};

// Each row's reads in a fresh fixture made by `start` (which answers what the reads need).
inline void expectRows(const std::vector<Row> &rows,
                       const std::function<void(pages::testing::AreaFixture &)> &start)
{
    for (const Row &row : rows) {
        const auto check = [&](const Read *read, bool reloads) {
            SCOPED_TRACE(std::string(row.write) + " -> " + read->name);
            pages::testing::AreaFixture fixture(pages::testing::bundledAreaStrings());
            start(fixture);
            const auto gets = [&] { return fixture.sent(read->method, read->path).size(); };
            const auto kept = read->listen(*fixture.container);
            pages::testing::settle();
            const std::size_t before = gets();
            if (before == 0) {
                std::string asked;
                for (const api::ApiRequest &request : fixture.transport->requests)
                    asked += " " + request.method.toStdString() + " " + request.path.toStdString();
                FAIL() << "the read never asked " << read->method.toStdString() << " "
                       << read->path.toStdString() << ";" << asked;
            }
            row.doWrite(fixture);
            pages::testing::settle();
            EXPECT_EQ(gets() > before, reloads);
        };
        for (const Read *read : row.reloads)
            check(read, true);
        for (const Read *read : row.keeps)
            check(read, false);
    }
}

} // namespace velto::stale_table
