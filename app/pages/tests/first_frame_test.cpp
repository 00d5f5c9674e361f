// Work held for a page's first frame: it runs once the window's frame after the page was shown is
// out, or after the fallback when no frame comes, once, and never for a page not shown.
#include "pages/first_frame.h"

#include "pages/testing/area_fixture.h"
#include "pages/testing/frames.h"

#include <QElapsedTimer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

namespace velto::pages {
namespace {

using testing::FrameWatch;
using testing::settle;

TEST(FirstFrame, TheHeldWorkRunsAfterTheFirstFrameOrTheFallback)
{
    constexpr int kFallbackMs = 150;
    struct Case
    {
        const char *name;
        bool shown;
        bool frames;
        bool runs;
    };
    const Case cases[] = {
        {"after the window's frame", true, true, true},
        {"after the fallback when no frame comes", true, false, true},
        {"never for a page not shown", false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *page = new QWidget;
        column->addWidget(page);
        page->setVisible(c.shown);
        window.resize(400, 300);
        int runs = 0;
        int framesBefore = -1;
        qint64 ranAtMs = -1;
        QElapsedTimer clock;
        std::optional<FrameWatch> spy;
        const auto *held = new FirstFrame(
            page,
            [&] {
                ++runs;
                framesBefore = spy ? spy->frames() : 0;
                ranAtMs = clock.elapsed();
            },
            std::chrono::milliseconds(kFallbackMs));
        clock.start();
        window.show();
        spy.emplace(&window, !c.frames);
        EXPECT_FALSE(held->passed());
        EXPECT_EQ(runs, 0);
        settle();
        QTest::qWait(kFallbackMs + 50);
        settle();
        EXPECT_EQ(held->passed(), c.runs);
        EXPECT_EQ(runs, c.runs ? 1 : 0);
        if (c.runs && c.frames) {
            // After the frame, and well before the fallback's time.
            EXPECT_GE(framesBefore, 1);
            EXPECT_LT(ranAtMs, kFallbackMs);
        } else if (c.runs) {
            EXPECT_GE(spy->frames(), 1);
            EXPECT_GE(ranAtMs, kFallbackMs);
        }
    }
}

} // namespace
} // namespace velto::pages
