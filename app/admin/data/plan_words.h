// The one set of words the branch plan builder shows about pieces, links, presets, routing modes
// and check findings, so that the page, the canvas, the inspector and the review agree.
#pragma once

#include "api/client/branch_plan.h"
#include "state/branch_plan/checks.h"
#include "state/branch_plan/model.h"
#include "state/branch_plan/presets.h"
#include "state/i18n/strings.h"

#include <QString>

namespace velto::admin {

// "Receipt printer" for the role "receipt", "Kitchen printer" for any other.
[[nodiscard]] QString printerRoleLabel(const state::Translator &t, const QString &role);
// A slot's kind in the builder: waiter handset, kitchen screen, and a till for any other kind
// (the devices page names registered devices' kinds with deviceKindLabel instead).
[[nodiscard]] QString slotKindLabel(const state::Translator &t, const QString &kind);
// Network, USB or Bluetooth; any other connection as it came.
[[nodiscard]] QString connectionLabel(const state::Translator &t, const QString &connection);
[[nodiscard]] QString linkLabel(const state::Translator &t, state::LinkKind kind);

struct SetupLabel
{
    QString title;
    QString body;
};
[[nodiscard]] SetupLabel setupLabel(const state::Translator &t, state::Setup setup);

// The kitchen routing mode ("off", "till", "kds", "both"); any other as it came.
[[nodiscard]] QString routingText(const state::Translator &t, const QString &mode);

// The sentence of a finding, naming its piece ("Unnamed" when the piece has no name).
[[nodiscard]] QString problemText(const state::Translator &t, const state::BuilderPlan &plan,
                                  const state::Problem &problem);

// "<section> printer" in the user's language: the name of a section's own kitchen printer.
[[nodiscard]] QString sectionPrinterName(const state::Translator &t, const QString &section);

// A menu category's name in the language: in Arabic its "ar" translation when the translations
// are an object holding a string there (even an empty one), otherwise its name.
[[nodiscard]] QString categoryDisplayName(const api::PlanCategory &category,
                                          const QString &language);

// The names a preset gives its new pieces, in the user's language.
[[nodiscard]] state::SetupNames setupNames(const state::Translator &t);

} // namespace velto::admin
