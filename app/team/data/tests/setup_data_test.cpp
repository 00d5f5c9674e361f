/*
 * Runs a table of present and absent data through TeamSetupData::progress() and checks how many of
 * the four setup steps count as done. The data is held in shared pointers, where null stands for a
 * part that is not there, and the builders set just the fields that a step depends on.
 */
#include "team/data/setup_data.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::team;

namespace {

// The coordinates are fixed, so the radius alone decides whether the branches step is done: 150
// finishes it and 0 does not.
api::Branch setupBranch(std::optional<qint64> radius)
{
    api::Branch branch;
    branch.latitude = 30.06;
    branch.longitude = 31.22;
    branch.geoRadiusMeters = radius;
    return branch;
}

api::Employee setupEmployee(const char *status)
{
    api::Employee employee;
    employee.employmentStatus = QString::fromLatin1(status);
    return employee;
}

api::WorkShift setupShift(bool active)
{
    api::WorkShift shift;
    shift.isActive = active;
    return shift;
}

} // namespace

TEST(TeamSetupData, ProgressOfTheFourSteps)
{
    // The settings step is done once rulesSavedAt has a value; which time it holds does not matter
    // here. The lambda fills a plain object first because the shared one is const.
    const auto saved = std::make_shared<const api::AttendanceSettings>([] {
        api::AttendanceSettings settings;
        settings.rulesSavedAt = api::ApiDateTime(std::chrono::microseconds(1));
        return settings;
    }());
    struct Row
    {
        const char *name;
        TeamSetupData data;
        // Kept apart from done, since the last row has three steps done and still does not count
        // as loaded.
        bool loaded;
        int done;
    };
    // The fifth pointer is null in the filled rows too, and two of them are loaded all the same,
    // so progress does not wait for it.
    const Row rows[] = {
        {"nothing loaded", {}, false, 0},
        // A pin without a radius does not finish the branches step.
        {"radius 0, suspended staff, no active shift",
         {std::make_shared<const QList<api::Branch>>(QList<api::Branch>{setupBranch(0)}),
          std::make_shared<const QList<api::Employee>>(
              QList<api::Employee>{setupEmployee("suspended")}),
          std::make_shared<const QList<api::WorkShift>>(QList<api::WorkShift>{setupShift(false)}),
          std::make_shared<const api::AttendanceSettings>(), nullptr},
         true,
         0},
        {"everything done",
         {std::make_shared<const QList<api::Branch>>(QList<api::Branch>{setupBranch(150)}),
          std::make_shared<const QList<api::Employee>>(
              QList<api::Employee>{setupEmployee("active")}),
          std::make_shared<const QList<api::WorkShift>>(QList<api::WorkShift>{setupShift(true)}),
          saved, nullptr},
         true,
         4},
        // Without the settings the progress is not known, whatever else is done.
        {"no settings",
         {std::make_shared<const QList<api::Branch>>(QList<api::Branch>{setupBranch(150)}),
          std::make_shared<const QList<api::Employee>>(
              QList<api::Employee>{setupEmployee("active")}),
          std::make_shared<const QList<api::WorkShift>>(QList<api::WorkShift>{setupShift(true)}),
          nullptr, nullptr},
         false,
         3},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const state::SetupProgress progress = row.data.progress();
        EXPECT_EQ(progress.loaded, row.loaded);
        EXPECT_EQ(progress.done, row.done);
        // complete must hold exactly when all four steps are done, so the row with three stays
        // incomplete.
        EXPECT_EQ(progress.complete, row.done == 4);
    }
}
