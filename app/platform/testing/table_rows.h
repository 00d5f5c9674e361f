// The rows of a tab-separated source table (lines that are neither empty nor "#" comments), for
// tests that check the code built from a table holds every row of it.
#pragma once

#include <QString>

#include <cstddef>

namespace velto::platform::testing {

// `path` is relative to the running program's folder (see besideProgram); throws when unreadable.
[[nodiscard]] std::size_t tableRows(const QString &path);

} // namespace velto::platform::testing
