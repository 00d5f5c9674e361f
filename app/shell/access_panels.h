// The panels a gated page shows in place of its content: Restricted (the page is closed to the
// user) and AuthzLoadError (the authorisation could not be loaded, with a retry).
#pragma once

#include "state/authz/gates.h"

#include <QWidget>

#include <functional>

namespace velto::shell {

// Where a refusal stands: in place of a whole page, which it pads as the page's scaffold would,
// or inside a page's tab, which is padded already.
enum class RestrictedAt { Page, Pane };

// The page title as a level-2 heading over an empty-state panel with the "lock" glyph.
[[nodiscard]] QWidget *createRestricted(const QString &title, const std::optional<QString> &message,
                                        const state::Translator &t, QWidget *parent = nullptr,
                                        RestrictedAt at = RestrictedAt::Page);
// The kit's error panel; retry refreshes the authorisation.
[[nodiscard]] QWidget *createAuthzLoadError(const state::Authz &authz, const state::Translator &t,
                                            std::function<void()> retry, QWidget *parent = nullptr);

} // namespace velto::shell
