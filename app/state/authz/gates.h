// What pages show when access or a service call goes wrong: the one failure text rule, the
// refusals that only mean someone else acted first, and the texts of the restricted and
// authorisation-load-error panels.
#pragma once

#include "state/authz/authz.h"
#include "state/i18n/strings.h"

#include <exception>
#include <optional>

namespace velto::state {

// The service's message when it has one, else the translated unknown-error text.
[[nodiscard]] QString errorMessage(const std::exception_ptr &error, const Translator &t);
// A refusal whose code says someone else already acted on the item (the caller reloads).
[[nodiscard]] bool isStaleRefusal(const std::exception_ptr &error);

struct RestrictedTexts
{
    QString heading;
    QString title;
    QString body;
};
[[nodiscard]] RestrictedTexts
restrictedTexts(const QString &title, const std::optional<QString> &message, const Translator &t);

struct AuthzLoadErrorTexts
{
    QString title;
    QString message;
    QString retryLabel;
};
[[nodiscard]] AuthzLoadErrorTexts authzLoadErrorTexts(const Authz &authz, const Translator &t);

// What a gated page shows for the current authorisation.
enum class GateView { Nothing, LoadError, Content, Restricted };
[[nodiscard]] GateView gateView(const Authz &authz, bool allowed);

} // namespace velto::state
