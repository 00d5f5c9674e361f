// What a report page shows in place of its tabs while the user's access is not settled or does
// not open the report.
#pragma once

#include <QString>

class QWidget;

namespace velto::platform {
class ProviderContainer;
}
namespace velto::state {
class Authz;
class Translator;
} // namespace velto::state

namespace velto::reports {

// The access read's failure with its retry, an empty panel while it loads, or the report's title
// with the no-access note when `allowed` is false; none once the report may show. The panels are
// named `<name>-access-error` and `<name>-restricted`.
[[nodiscard]] QWidget *reportAccessPanel(platform::ProviderContainer &container,
                                         const state::Authz &authz, bool allowed,
                                         const state::Translator &t, const QString &titleKey,
                                         const QString &name, QWidget *parent);

} // namespace velto::reports
