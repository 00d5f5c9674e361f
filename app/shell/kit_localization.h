// The kit's texts and figures inside the app: a lookup backed by the app's translator (so the
// kit's keys follow the app's tables, fallback and plural rules), the app's formatter in the app's
// language and the native rules.
#pragma once

#include "state/i18n/strings.h"

#include "kit/foundation/l10n.h"
#include "kit/foundation/rules_port.h"
#include "platform/provider.h"

#include <QVariantMap>

class QWidget;

namespace velto::state {
class CatalogPort;
class SulvanePort;
class TimePort;
} // namespace velto::state

namespace velto::shell {

// A numeric "count" variable is also the plural count; every variable is interpolated.
[[nodiscard]] kit::DashKitStrings dashKitStringsFrom(state::Translator translator);
[[nodiscard]] boost::json::object translatorArgs(const QVariantMap &variables);

extern const platform::Provider<std::shared_ptr<const kit::DashKitStrings>> dashKitStringsProvider;
// The native calendar and cost rules the kit's widgets ask; start-up overrides it with
// dashKitRules over its rule ports. None until then: widgets that need the rules say they are
// unavailable.
extern const platform::Provider<std::shared_ptr<kit::DashRulesPort>> dashKitRulesProvider;
// The kit's rules answered by the native rule ports: the week from time, the pay period from pay,
// the food-cost band from the catalogue.
[[nodiscard]] std::shared_ptr<kit::DashRulesPort>
dashKitRules(std::shared_ptr<state::TimePort> time, std::shared_ptr<state::SulvanePort> pay,
             std::shared_ptr<state::CatalogPort> catalog);
// The app's formatter in the app's language, as the kit writes figures, days and clock times: it
// formats no instant, so a change of zone rebuilds nothing.
extern const platform::Provider<state::DashFormat> dashKitFormatProvider;

// Gives a widget tree the app's language as the window carries it: the text direction, the
// translator scope and the kit's texts, formats and error texts. A routed page carries it too
// from before its widgets are made, as it is built before the shell places it in the window.
void installAppLanguage(QWidget *root, const state::Translator &t,
                        const kit::DashKitStrings &strings, const state::DashFormat &format,
                        std::shared_ptr<kit::DashRulesPort> rules);

} // namespace velto::shell
