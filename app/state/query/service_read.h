// The start of every query provider that reads the service: it joins the query's lifetime
// (webCache), declares the path it reads (state/data/stale_paths.h: it reloads when a write or an
// event marks the path or a prefix of it stale), and hands back the service client to read with
// (whose answers unchangedAnswer, unchanged_answer.h, can match).
#pragma once

#include "state/query/lifetime.h"

#include "api/client/facade.h"

#include <QString>

#include <memory>

namespace velto::state {

[[nodiscard]] std::shared_ptr<api::DashboardApi>
serviceRead(const platform::Ref &ref, const QString &path,
            std::chrono::milliseconds staleTime = kDefaultStaleTime);

} // namespace velto::state
