// When a page's reads count as old enough to fetch again on a resume: the age runs from the
// first value seen or the last load that completed, and a fetch on resume starts it again.
#include "pages/resume_clock.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace velto::pages {
namespace {

struct ResumeStep
{
    int atSeconds;
    // A read seen at that time, or (when `ask`) whether a resume then is due.
    bool ask;
    bool hasValue;
    bool loading;
    bool due;
};

struct ResumeCase
{
    const char *name;
    std::vector<ResumeStep> steps;
};

TEST(ResumeClock, TheReadsAgeFromTheFirstValueOrTheLastCompletedLoad)
{
    const ResumeCase cases[] = {
        {"nothing loaded is never due",
         {{0, false, false, true, false}, {600, true, false, false, false}}},
        {"the first value starts the age",
         {{0, false, false, true, false},
          {10, false, true, false, false},
          {39, true, false, false, false},
          {40, true, false, false, true},
          // The resume's fetch starts the age again.
          {41, true, false, false, false},
          {70, true, false, false, true}}},
        {"a completed load starts it again",
         {{0, false, true, false, false},
          {20, false, true, true, false},
          {25, false, true, false, false},
          {54, true, false, false, false},
          {55, true, false, false, true}}},
        {"a value seen again without a load leaves the age",
         {{0, false, true, false, false},
          {20, false, true, false, false},
          {30, true, false, false, true}}},
    };
    for (const ResumeCase &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget page;
        int resumes = 0;
        ResumeClock clock(&page, [&resumes] { ++resumes; });
        const ResumeClock::TimePoint start{};
        for (const ResumeStep &step : c.steps) {
            const auto at = start + std::chrono::seconds(step.atSeconds);
            if (step.ask)
                EXPECT_EQ(clock.due(at), step.due) << "at " << step.atSeconds << " s";
            else
                clock.seen(step.hasValue, step.loading, at);
        }
        EXPECT_EQ(resumes, 0);
    }
}

} // namespace
} // namespace velto::pages
