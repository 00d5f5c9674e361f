// The reports area's mock registrar: the branch sales report, the sales time series, the
// organisation's branch comparison, the combined items and the teller figures, each with the
// service's access checks, answered from daily rollups of the orders; the exports of every report
// but the series share one throttle.
#pragma once

#include "mock/registrar.h"

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::mock::reports {

void registerReportsMocks(MockServer &server, MockDb &db);
// The reports area's entry ("reports"): it fills no table of its own, and reads the orders and
// branches of the areas that do (the seed's, without them).
[[nodiscard]] MockRegistrar reportsDemo();

} // namespace velto::mock::reports
