// The home cards' rules that do not need a widget: the KPI items of the strip,
// the sentence behind a margin signal, the change against the previous period, the branch bar
// and whether the onboarding nudge shows.
#pragma once

#include "home/data/home_queries.h"

#include "api/client/orgs.h"
#include "design/tokens/colors.h"
#include "kit/stats.h"
#include "state/format/dash_format.h"

#include <QColor>

#include <optional>

namespace velto::home {

// mix(a, b, f): a blended towards b by f.
[[nodiscard]] QColor homeMix(const QColor &a, const QColor &b, double f);

// The strip's items: revenue, orders, average ticket, voided, and tips when they are not 0. A
// failed answer leaves every figure unknown rather than zero.
[[nodiscard]] std::vector<kit::DashLedgerItem> homeKpiItems(const HomeKpis &kpis, bool loading,
                                                            bool failed, const state::Translator &t,
                                                            const AverageTicketRule &avgTicket);

// A signal's sentence for the margin watch.
[[nodiscard]] QString signalReason(const state::Translator &t, const state::DashFormat &format,
                                   const api::Signal &signal);
// (margin − previous) ÷ previous; none when the previous margin is below 1.
[[nodiscard]] std::optional<double> marginChange(state::Piastres margin, state::Piastres previous);
// An answer with nothing to show.
[[nodiscard]] bool marginWatchEmpty(const api::MarginWatch *watch);
// The second line of a watch row; empty for none.
[[nodiscard]] QString watchRowReason(const state::Translator &t, const state::DashFormat &format,
                                     const api::MarginLedgerRow &row);

// The branch bar's value out of 100: pct × 100, never below 2.
[[nodiscard]] double branchBarValue(double pct);
// A method's label: its "payments." text when that exists, else the method itself.
[[nodiscard]] QString paymentLabel(const state::Translator &t, const QString &method);

struct NudgeFacts
{
    bool orgSelected = false;
    bool canEditSettings = false;
    bool dismissed = false;
};
// Whether the onboarding status needs to be read at all.
[[nodiscard]] bool nudgeNeedsStatus(const NudgeFacts &facts);
// The steps done and in all when the nudge shows; none when it does not.
[[nodiscard]] std::optional<std::pair<int, int>> nudgeProgress(const NudgeFacts &facts,
                                                               const api::OnboardingStatus *status);

} // namespace velto::home
