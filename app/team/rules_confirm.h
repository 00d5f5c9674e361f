// The confirmation before the attendance rules are saved: each changed rule with its before and
// after, and the rules a branch goes back to. Answers true through the route when confirmed.
#pragma once

#include "team/data/rules_changes.h"

#include <QString>

#include <vector>

class QWidget;

namespace velto::kit {
class DashOverlayRoute;
}

namespace velto::team {

kit::DashOverlayRoute *showRulesConfirm(QWidget *context, const QString &title, const QString &hint,
                                        const std::vector<ConfirmLine> &lines,
                                        const QString &confirmLabel, const QString &cancelLabel);

} // namespace velto::team
