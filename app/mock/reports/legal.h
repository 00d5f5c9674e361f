// The legal report's demo answers: the organisation's tax position over the demo orders and the
// refunds recorded against them, for one organisation and an optional period.
#pragma once

#include "mock/db.h"

#include <boost/json/object.hpp>

#include <optional>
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

void registerLegalMocks(MockServer &server);

} // namespace velto::mock::reports
