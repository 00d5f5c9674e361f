// The loyalty reports over the customers demo's own histories: its members (loyalty_members) and
// its ledger (loyalty_ledger), so the figures agree with what the customer sheet shows. Member
// behaviour in a window, the two messaging campaigns' returns, and the outstanding balance at the
// end of each week.
#pragma once

#include "mock/db.h"

#include <boost/json/object.hpp>

#include <QString>

#include <optional>
#include <set>

namespace velto::mock {
class MockRequest;
class MockServer;
} // namespace velto::mock

namespace velto::mock::reports {

// Members and ledger entries inside [from, to) (milliseconds); branches: none for every branch.
[[nodiscard]] boost::json::object loyaltyBehavior(MockDb &db, const QString &orgId,
                                                  const std::optional<std::set<QString>> &branches,
                                                  qint64 from, qint64 to);
// "winback" then "birthday": the nudges sent in [from, to) and how many brought the member back
// within 30 days; now dates the nudges.
[[nodiscard]] boost::json::object loyaltyCampaigns(MockDb &db, const QString &orgId, qint64 from,
                                                   qint64 to, qint64 now);
// One point a week (weeks start on Saturday in the zone) from the first ledger entry or from,
// whichever is later, to to or now, whichever is earlier: the balance outstanding at the week's
// end over the whole ledger, never below zero.
[[nodiscard]] boost::json::object loyaltyLiability(MockDb &db, const QString &orgId, qint64 from,
                                                   qint64 to, qint64 now, const QString &zone);

// The branches of org the caller may read, none for every branch: another organisation's persona
// is refused ("Not your org"); a branch_id in the query must be the persona's and org's (403
// otherwise); a persona with a branch list reads org's branches in it.
[[nodiscard]] std::optional<std::set<QString>> orgReadBranches(const MockRequest &request,
                                                               MockDb &db, const QString &org);

void registerLoyaltyReportMocks(MockServer &server);

} // namespace velto::mock::reports
