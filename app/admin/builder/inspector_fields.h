// The typed fields of the inspector panels (a piece's name, a printer's address and port),
// declared once with their checks: a text that does not fit is refused at its field and never
// reaches the plan.
#pragma once

#include "state/forms/form_spec.h"
#include "state/i18n/strings.h"

#include <QString>

#include <optional>

namespace velto::admin {

// The fields "name", "ip" and "port" of the inspector panels.
[[nodiscard]] const state::FormSpec &inspectorFieldsForm();

// The refusal of a typed text for one of those fields, translated, or none when it fits.
[[nodiscard]] std::optional<QString> inspectorFieldMessage(const QString &key, const QString &text,
                                                           const state::Translator &t);

// The port a typed text gives: its leading whole number (after white space and a sign) when
// that is 1 to 65535; 9100 for anything else.
[[nodiscard]] qint64 parsePort(const QString &text);

// A committed address: trimmed, and none when nothing is left.
[[nodiscard]] std::optional<QString> committedAddress(const QString &text);

inline constexpr qint64 kDefaultPrinterPort = 9100;

} // namespace velto::admin
