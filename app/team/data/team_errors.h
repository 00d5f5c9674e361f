// One line of text for a failed team call: the translation of the service's code (a more
// specific variant for some codes, chosen from the refusal's variables), its variables made
// readable, else the status text every failed request shows (state::requestStatusText). Never
// throws.
#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace velto::platform {
class ProviderContainer;
} // namespace velto::platform

namespace velto::state {
class DashFormat;
class Translator;
} // namespace velto::state

namespace velto::team {

// A settings field's label as the page names it, or nothing to use the default.
using TeamFieldLabel = std::function<std::optional<QString>(const QString &field)>;

[[nodiscard]] QString teamErrorText(const std::exception_ptr &error, const state::Translator &t,
                                    const state::DashFormat &format,
                                    const TeamFieldLabel &fieldLabel = {});

// The service refuses a punch until the attendance rules are saved: who may save them is told
// to, anyone else whom to ask. Nothing for any other failure.
[[nodiscard]] std::optional<QString>
teamRulesNotSetText(const std::exception_ptr &error, const state::Translator &t, bool mayEditRules);

// teamErrorText in the container's language and format at the time of the failure, as a form
// host asks for it; the container outlives the dialogs it opens.
[[nodiscard]] std::function<QString(const std::exception_ptr &failure)>
teamErrorTextOf(platform::ProviderContainer &container);

} // namespace velto::team
