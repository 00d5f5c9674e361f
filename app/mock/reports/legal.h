// The legal report's demo answers: the organisation's tax position over the demo orders and the
// refunds recorded against them, and the audits of what people changed by hand, for one
// organisation and an optional period.
#pragma once

#include "mock/db.h"

#include <boost/json/object.hpp>

#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace velto::mock {
class MockServer;
class MockRequest;
} // namespace velto::mock

namespace velto::mock::reports {

// One legal request: the organisation of the path, its branches the persona sees, the period.
struct LegalScope
{
    QString orgId;
    std::vector<QString> branchIds;
    std::optional<qint64> from;
    std::optional<qint64> to;
    // The persona is held to no list of branches.
    bool allBranches = true;
};

// Refuses a persona without "reports.legal" or of another organisation, and an unknown one.
[[nodiscard]] LegalScope legalScope(const MockRequest &request, MockDb &db);

// The tax report of the scope's orders created in its period.
[[nodiscard]] boost::json::object legalTaxReport(MockDb &db, const LegalScope &scope);

// One audited event: its amount, who did it (none when unknown), its reason and optional code.
struct AuditRow
{
    qint64 amount = 0;
    std::optional<QString> issuer;
    QString label;
    std::optional<QString> code;
};

// The audit report of the rows: their count and sum, by reason (cut to `reasonLimit` when
// given) and by issuer (cut to 10), each most frequent first, equal counts by label.
[[nodiscard]] boost::json::object legalAuditReport(const LegalScope &scope,
                                                   const std::vector<AuditRow> &rows,
                                                   std::optional<std::size_t> reasonLimit = {});

// Whether the row's time at `key` reads and lies in the scope's period, both ends included.
[[nodiscard]] bool legalWithin(const LegalScope &scope, const boost::json::object &row,
                               std::string_view key);
// The name of the user whose id is at `key`; none when the id or the user is unknown.
[[nodiscard]] std::optional<QString> legalUserName(MockDb &db, const boost::json::object &row,
                                                   std::string_view key);
// Every branch's name by its id.
[[nodiscard]] std::map<QString, QString> legalBranchNames(MockDb &db);
[[nodiscard]] bool legalHasBranch(const LegalScope &scope, const QString &branchId);

// The discounted and the service-charge-waived orders the persona sees in the period.
[[nodiscard]] boost::json::object legalDiscountsAudit(MockDb &db, const LegalScope &scope);
[[nodiscard]] boost::json::object legalWaiversAudit(MockDb &db, const LegalScope &scope);
// Manual and forgiven payroll deductions (with the log of each waiver and override) over the
// payroll's pay lines, manual loyalty adjustments over the members' ledger, and edited attendance
// records over the legal seed.
[[nodiscard]] boost::json::object legalManualDeductionsAudit(MockDb &db, const LegalScope &scope);
[[nodiscard]] boost::json::object legalDeductionOverridesAudit(MockDb &db, const LegalScope &scope);
[[nodiscard]] boost::json::object legalLoyaltyAdjustmentsAudit(MockDb &db, const LegalScope &scope);
[[nodiscard]] boost::json::object legalAttendanceCorrectionsAudit(MockDb &db,
                                                                  const LegalScope &scope);

// The seeded table's rows, fresh on every call; it reads no table.
[[nodiscard]] std::vector<boost::json::object> legalAttendanceRows();

// Declares the seeded tables (built on first read) and the empty ones, then the ten answers.
void registerLegalMocks(MockServer &server);

} // namespace velto::mock::reports
