#include "test_support.h"

#include "api/client/branches.h"
#include "mock/admin/orgs_mock.h"
#include "state/testing/time_port.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velto::mock::admin {
namespace {

using namespace velto::mock::admin::testing;

// The editors' zone lists come from here: every persona reads the same sorted names, each one a
// zone the time rules know, and none of the stored zones is missing from it.
TEST(AdminTimezonesTest, EverySignedInPersonaReadsZonesTheTimeRulesKnow)
{
    for (const Persona persona : {Persona::Owner, Persona::Manager, Persona::Platform}) {
        SCOPED_TRACE(personaName(persona).toStdString());
        const AdminService service(persona);
        const QList<QString> zones = answerOf(service.api.branches().listTimezones());
        ASSERT_FALSE(zones.isEmpty());
        EXPECT_TRUE(std::is_sorted(zones.begin(), zones.end()));
        EXPECT_EQ(zones, knownZones());

        state::testing::TzTimePort time;
        for (const QString &zone : zones)
            EXPECT_TRUE(time.localParts(1767225600000, zone.toStdString()).has_value())
                << zone.toStdString();

        for (const char *table : {"branches", "orgs"}) {
            for (const MockRow &row : service.db().table(QString::fromLatin1(table)).rows()) {
                const boost::json::value *zone = row->if_contains("timezone");
                if (zone && zone->is_string()) {
                    EXPECT_TRUE(zones.contains(QString::fromUtf8(zone->get_string().c_str())))
                        << table << ": " << zone->get_string().c_str();
                }
            }
        }
    }
}

} // namespace
} // namespace velto::mock::admin
