// The till cases the till pages must be able to show, seeded on top of the tills of the core
// history and the orders seed: cash movements of each kind, spot views with and without approval,
// a second till opened while the first was open, an edited opening float with a held order, an
// unverified till, an empty till, and reconciliation lines for every till closed yesterday.
#pragma once

#include "mock/db.h"

#include <QString>

namespace velto::mock::selling {

namespace TillIds {
// The core history's till of a branch, days back from the mock's now and shift.
[[nodiscard]] QString seeded(const QString &branchKey, int daysBack, const QString &shift,
                             qint64 nowMs);
[[nodiscard]] QString helioSecond();
[[nodiscard]] QString emptyTill();
} // namespace TillIds

// Runs once per db (a marker row in "_sell_tills_scenario"), after the orders seed: makes the
// counter tills of its sales first. Throws MockHttpError 404 "Till" when one of the history
// tills it builds on is missing.
void loadTillsScenario(MockDb &db);

} // namespace velto::mock::selling
