// Reading a failed request by the service's code: the refusals a dialog shows on its own field
// instead of a toast.
#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace velto::selling {

// A service answer of status 409 with exactly this code.
[[nodiscard]] bool refusedWith(const std::exception_ptr &error, const QString &code);
// The service's own wording of a failure: its message, else the details' "error" or "message".
[[nodiscard]] std::optional<QString> serverText(const std::exception_ptr &error);

} // namespace velto::selling
