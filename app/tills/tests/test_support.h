// The tills tests' fixture: the area fixture over the tills strings, the reconciliation rule
// computed here as the native core does, a user who may read, force-close and delete tills, and
// JSON tills.
#pragma once

#include "tills/data/tills_queries.h"

#include "pages/testing/area_fixture.h"
#include "shell/strings.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"
#include "state/testing/run_task.h"
#include "state/testing/till_port.h"
#include "state/testing/time_port.h"

#include "api/exception.h"
#include "platform/widgets/providers.h"

#include <QApplication>

#include <boost/json.hpp>

#include <functional>
#include <map>
#include <memory>

namespace velto::tills::testing {

using namespace velto::pages::testing;

// The tables behind both the fixture's own texts and the translators that tests build by hand, so
// the two read the same strings.
[[nodiscard]] inline std::shared_ptr<const state::Strings> tillsStrings()
{
    return areaStrings(QStringLiteral("tills"));
}

struct TillsFixture : AreaFixture
{
    // Kept as a member so a test can reach the very object the container hands out through
    // tillPortProvider.
    std::shared_ptr<state::testing::LocalTillPort> tillRules
        = std::make_shared<state::testing::LocalTillPort>();

    TillsFixture()
        : AreaFixture(tillsStrings())
    {
        // Set here, before start runs, so a test can still replace the whole list first, as the
        // report tests do to take a permission away.
        capabilities
            = QList<QString>{QStringLiteral("till.read"), QStringLiteral("till.force_close"),
                             QStringLiteral("till.delete"), QStringLiteral("tickets.read")};
    }

    [[nodiscard]] std::vector<platform::Override> areaOverrides() const override
    {
        // The provider is given the interface type; the converted pointer shares ownership, so the
        // port lives as long as the fixture or the container holds it.
        return {
            state::tillPortProvider.overrideWithValue(std::shared_ptr<state::TillPort>(tillRules))};
    }
};

// A till as the service sends it; `extra` adds or overrides members.
inline std::string tillJson(const std::string &id, const std::string &status = "open",
                            const std::string &extra = {})
{
    // Id "t1" gives teller_id "u-t1" and the name "Teller t1". `extra` is pasted before the
    // closing brace as it stands, so it must be empty or begin with a comma, and nothing is
    // escaped.
    return R"({"id":")" + id + R"(","branch_id":"b1","teller_id":"u-)" + id
           + R"(","teller_name":"Teller )" + id + R"(","status":")" + status
           + R"(","verification":"server","opened_at":"2026-05-12T08:00:00Z",)"
           + R"("opening_cash":150000,"opening_cash_was_edited":false,"opened_while_another_open":false,)"
           + R"("disagreement_count":0)" + extra + "}";
}

// A negative total means the number of tills given: two tills say 2, while passing 70 says 70 with
// the same two rows, still as page 1 of 1.
inline std::string pageOf(const std::vector<std::string> &tills, int total = -1)
{
    std::string data;
    for (const auto &till : tills)
        data += (data.empty() ? "" : ",") + till;
    return R"({"data":[)" + data + R"(],"page":1,"per_page":50,"total":)"
           + std::to_string(total < 0 ? int(tills.size()) : total) + R"(,"total_pages":1})";
}

// A bare JSON array, without the page members pageOf adds; no items give "[]".
inline std::string listOf(const std::vector<std::string> &items)
{
    std::string data;
    for (const auto &item : items)
        data += (data.empty() ? "" : ",") + item;
    return "[" + data + "]";
}

// The two counts are independent and the amount stays 45000, even with a count of 0.
inline std::string noticeJson(int count = 0, int old = 0, const std::string &extra = {})
{
    return R"({"old_bill_hours":4,"old_bills_count":)" + std::to_string(old)
           + R"(,"open_bills_amount":45000,)" + R"("open_bills_count":)" + std::to_string(count)
           + R"(,"seated_tables_count":1)" + extra + "}";
}

// An empty openTill says false and leaves the open_till member out; otherwise it must be a whole
// JSON object, as it is pasted unquoted.
inline std::string preFillJson(const std::string &openTill = {}, qint64 suggested = 150000)
{
    return std::string(R"({"has_open_till":)") + (openTill.empty() ? "false" : "true")
           + R"(,"open_bills_notice":)" + noticeJson()
           + R"(,"open_elsewhere":[],"suggested_opening_cash":)" + std::to_string(suggested)
           + (openTill.empty() ? "" : R"(,"open_till":)" + openTill) + "}";
}

} // namespace velto::tills::testing
