// The money side of the team seed: two finished payroll months per demo organisation, salary
// advances in every state, expense advances handed out from the till, the safe or the bank, and
// pay lines, whose late penalties are priced from the seeded attendance by the native late rule.
// Loaded once per database, behind a marker table, right after the team seed.
#pragma once

#include <boost/json/object.hpp>

#include <vector>

namespace velto::state {
class SulvanePort;
} // namespace velto::state

namespace velto::mock {
class MockDb;
} // namespace velto::mock

namespace velto::mock::team {

class TeamSeed;

class TeamPaySeed
{
public:
    // Reads seed's roster and attendance; prices late penalties through pay.
    TeamPaySeed(const TeamSeed &seed, state::SulvanePort &pay);

    [[nodiscard]] const std::vector<boost::json::object> &payrollPeriods() const
    {
        return m_periods;
    }
    [[nodiscard]] const std::vector<boost::json::object> &advances() const { return m_advances; }
    [[nodiscard]] const std::vector<boost::json::object> &expenseAdvances() const
    {
        return m_expenseAdvances;
    }
    [[nodiscard]] const std::vector<boost::json::object> &adjustments() const
    {
        return m_adjustments;
    }

    // Does nothing when db already holds it.
    void loadInto(MockDb &db) const;

private:
    void buildPeriods(const TeamSeed &seed);
    void buildAdvances(const TeamSeed &seed);
    void buildExpenseAdvances(const TeamSeed &seed);
    void buildAdjustments(const TeamSeed &seed, state::SulvanePort &pay);
    void buildRecordedDeductions(const TeamSeed &seed);
    void buildCorrections();

    std::vector<boost::json::object> m_periods;
    std::vector<boost::json::object> m_advances;
    std::vector<boost::json::object> m_expenseAdvances;
    std::vector<boost::json::object> m_adjustments;
    // Who corrected which deduction, when and why.
    std::vector<boost::json::object> m_history;
};

} // namespace velto::mock::team
