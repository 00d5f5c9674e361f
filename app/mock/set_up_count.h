// How far an organisation's set-up has come, counted one way by the onboarding answers and by the
// home page's stand-in for them: a thing that can be switched off counts only when it is marked
// active ("is_active" true), as the onboarding status counts it; one without the mark does not.
#pragma once

#include "mock/db.h"
#include "mock/seed.h"

#include <QString>

#include <boost/json/object.hpp>

#include <algorithm>
#include <string_view>

namespace velto::mock {

[[nodiscard]] inline bool setUpActive(const boost::json::object &row)
{
    const boost::json::value *value = row.if_contains(std::string_view("is_active"));
    return value && value->is_bool() && value->get_bool();
}

// The rows of a table that the test keeps; a table the database does not hold counts 0 and is not
// made.
template<class Test>
[[nodiscard]] qint64 setUpCount(MockDb &db, const QString &table, const Test &test)
{
    if (!db.hasTable(table))
        return 0;
    qint64 count = 0;
    db.table(table).each([&](const boost::json::object &row) { count += test(row) ? 1 : 0; });
    return count;
}

// When the organisation finished its set-up: as stored once it did here, else as the seed gives
// it; null while it has not.
[[nodiscard]] inline boost::json::value onboardingCompletedAt(MockDb &db, const QString &orgId)
{
    const QString table = QStringLiteral("org_onboarding");
    if (db.hasTable(table))
        if (const MockRow done = db.table(table).find(orgId))
            return done->contains("completed_at") ? done->at("completed_at")
                                                  : boost::json::value(nullptr);
    return MockSeed::onboardingCompletedAt(orgId);
}

} // namespace velto::mock
