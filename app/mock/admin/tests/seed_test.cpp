/*
 * Checks the rows that the two seed loaders put into an empty mock database, and that loading
 * again adds nothing. Each test makes its own MockContext, runs a loader and reads the tables
 * directly, with no server or client in between. The expected counts are fixed numbers, so adding
 * or removing a seed row means changing them here as well.
 */
#include "test_support.h"

#include "mock/admin/seed.h"
#include "mock/admin/users.h"
#include "mock/seed_ids.h"

#include <gtest/gtest.h>

#include <map>

namespace velto::mock::admin {
namespace {

using namespace velto::mock::admin::testing;
namespace json = boost::json;

// A missing column and a value that isn't a string both give a null QString, so reading such a row
// doesn't throw.
QString textOf(const json::object &row, const char *key)
{
    const json::value *value = row.if_contains(key);
    return value && value->is_string() ? QString::fromUtf8(value->get_string().c_str()) : QString();
}

// Asking for a table creates it when it doesn't exist, so this gives 0 for an absent table and
// leaves an empty one behind. Use hasTable to test for absence.
std::size_t countOf(MockDb &db, const char *table)
{
    return db.table(QString::fromLatin1(table)).length();
}

TEST(AdminSeedTest, FreshDatabaseGetsEveryTableOnce)
{
    MockContext context;
    MockDb &db = context.db();
    loadAdminSeed(db);
    const std::map<std::string, std::size_t> expected
        = {{"orgs", 2},         {"branches", 4},         {"users", 2},
           {"devices", 12},     {"activation_codes", 8}, {"client_versions", 13},
           {"replay_flags", 8}, {"org_templates", 2},    {"user_branches", 17}};
    for (const auto &[table, count] : expected)
        EXPECT_EQ(countOf(db, table.c_str()), count) << table;
    EXPECT_GT(countOf(db, "authz_policy"), 3u);

    // The first load created the devices table, which marks the database as seeded, so this call
    // has to leave the counts alone.
    loadAdminSeed(db);
    for (const auto &[table, count] : expected)
        EXPECT_EQ(countOf(db, table.c_str()), count) << "after a second load: " << table;
}

TEST(AdminSeedTest, AnExistingDevicesTableMeansSeeded)
{
    MockContext context;
    MockDb &db = context.db();
    (void)db.table(QStringLiteral("devices"));
    loadAdminSeed(db);
    // hasTable is needed here, since countOf would create the table and couldn't tell an unseeded
    // one from an empty one.
    EXPECT_FALSE(db.hasTable(QStringLiteral("orgs")));
    EXPECT_FALSE(db.hasTable(QStringLiteral("replay_flags")));
    EXPECT_EQ(countOf(db, "devices"), 0u);
}

TEST(AdminSeedTest, RowsKeepTheirRules)
{
    MockContext context;
    MockDb &db = context.db();
    loadAdminSeed(db);

    // The retired device has no client row; the others have one each.
    const QString retired = AdminSeed::deviceId(u"maadi", u"T9");
    for (const MockRow &row : db.table(QStringLiteral("client_versions")).rows())
        EXPECT_NE(textOf(*row, "device_id"), retired);
    ASSERT_TRUE(db.table(QStringLiteral("devices")).find(retired));
    EXPECT_TRUE(db.table(QStringLiteral("devices")).find(retired)->contains("retired_at"));
    // Two live devices share a code at New Cairo.
    const MockRow conflicting
        = db.table(QStringLiteral("devices")).find(AdminSeed::deviceId(u"new-cairo", u"T2-b"));
    ASSERT_TRUE(conflicting);
    EXPECT_TRUE(conflicting->at("code_conflict").as_bool());

    for (const MockRow &row : db.table(QStringLiteral("activation_codes")).rows()) {
        const QDateTime created
            = QDateTime::fromString(textOf(*row, "created_at"), Qt::ISODateWithMs);
        const QDateTime expires
            = QDateTime::fromString(textOf(*row, "expires_at"), Qt::ISODateWithMs);
        // A code lives for a day, 24 * 3600 * 1000 = 86,400,000 ms. If either time failed to
        // parse, msecsTo would give 0 and the check would fail.
        EXPECT_EQ(created.msecsTo(expires), 24 * 3600 * 1000) << textOf(*row, "code").toStdString();
        EXPECT_EQ(textOf(*row, "code").size(), 8);
        // A used code's use is the first sighting of the device it enrolled.
        if (textOf(*row, "state") == QLatin1String("used")) {
            const MockRow device
                = db.table(QStringLiteral("devices")).find(textOf(*row, "used_by_device"));
            ASSERT_TRUE(device);
            EXPECT_EQ(textOf(*row, "used_at"), textOf(*device, "first_seen_at"));
        }
    }

    // Flag ids are integers: the id index misses them, a scan finds them.
    MockTable &flags = db.table(QStringLiteral("replay_flags"));
    EXPECT_FALSE(flags.find(QStringLiteral("4")));
    // as_int64 throws for a value of another kind, so the scan also needs the ids it passes to be
    // stored as signed integers.
    const MockRow flag4
        = flags.firstWhere([](const json::object &row) { return row.at("id").as_int64() == 4; });
    ASSERT_TRUE(flag4);
    // Signed in without going offline: replayed the moment it happened.
    EXPECT_EQ(textOf(*flag4, "created_at"), textOf(*flag4, "occurred_at"));
    EXPECT_FALSE(flag4->contains("org_id"));
}

TEST(AdminSeedTest, BranchAssignmentsPerBranchAndTheirIds)
{
    MockContext context;
    MockDb &db = context.db();
    loadAdminSeed(db);
    // operator[] starts a branch at 0, so a branch without rows fails its check below. The four
    // numbers add up to the table's 17 rows: 6 + 4 + 4 + 3.
    std::map<QString, int> perBranch;
    for (const MockRow &row : db.table(QStringLiteral("user_branches")).rows()) {
        ++perBranch[textOf(*row, "branch_id")];
        EXPECT_EQ(textOf(*row, "id"),
                  AdminSeed::assignmentId(textOf(*row, "user_id"), textOf(*row, "branch_id")));
    }
    EXPECT_EQ(perBranch[SeedIds::zamalek()], 6);
    EXPECT_EQ(perBranch[SeedIds::maadi()], 4);
    EXPECT_EQ(perBranch[SeedIds::heliopolis()], 4);
    EXPECT_EQ(perBranch[SeedIds::newCairo()], 3);

    // A later assignment of a seeded pair replaces the seeded row.
    const QString id = AdminSeed::assignmentId(SeedIds::manager(), SeedIds::zamalek());
    // The id is derived from the user and the branch, so the same pair gives the same id and put
    // overwrites. With a random id the count would rise to 18.
    db.table(QStringLiteral("user_branches"))
        .put(json::object{{"id", jsonString(id)},
                          {"user_id", jsonString(SeedIds::manager())},
                          {"branch_id", jsonString(SeedIds::zamalek())}});
    EXPECT_EQ(countOf(db, "user_branches"), 17u);
}

TEST(AdminSeedTest, UsersSeedCoversEveryPersonOnce)
{
    MockContext context;
    MockDb &db = context.db();
    loadUsersSeed(db);
    loadUsersSeed(db);
    EXPECT_EQ(countOf(db, "role_assignments"), 16u);
    EXPECT_EQ(countOf(db, "user_overrides"), 2u);
    // The branch managers sign in with a password; everyone else has a PIN.
    EXPECT_EQ(countOf(db, "user_pins"), 12u);
    const MockRow dina
        = db.table(QStringLiteral("role_assignments")).firstWhere([](const json::object &row) {
              return textOf(row, "user_id") == SeedIds::user(u"dina");
          });
    ASSERT_TRUE(dina);
    // JSON arrays compare element by element, so the order counts too: New Cairo first, then
    // Maadi.
    EXPECT_EQ(dina->at("branch_ids").as_array(),
              (json::array{jsonString(SeedIds::newCairo()), jsonString(SeedIds::maadi())}));
    EXPECT_FALSE(dina->at("all_branches").as_bool());
}

} // namespace
} // namespace velto::mock::admin
