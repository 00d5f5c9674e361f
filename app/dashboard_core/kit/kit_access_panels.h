// The panels a gated page shows in place of its content: Restricted (the page is closed to the
// user) and AuthzLoadError (the authorisation could not be loaded, with a retry).
#pragma once

#include "dashboard_core/authz/authz_gates.h"

#include <QWidget>

#include <functional>

namespace velto::core {

// The page title as a level-2 heading over an empty-state panel with the "lock" glyph.
[[nodiscard]] QWidget *createRestricted(const QString &title, const std::optional<QString> &message,
                                        const Translator &t, QWidget *parent = nullptr);
// The kit's error panel; retry refreshes the authorisation.
[[nodiscard]] QWidget *createAuthzLoadError(const Authz &authz, const Translator &t,
                                            std::function<void()> retry, QWidget *parent = nullptr);

} // namespace velto::core
