// The start of every query provider that reads the service: it joins the query's lifetime
// (webCache), reloads when the realtime bus announces its path or a prefix of it, and hands back
// the service client to read with.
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
