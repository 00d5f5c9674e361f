// The kit's save bar: what it says and offers in each state, and that showing, hiding or
// rewording it never moves the widgets laid out beside it in its host.
#include "kit/save_bar.h"

#include "kit/buttons.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velto::kit {
namespace {

DashSaveBarTexts texts()
{
    return {QStringLiteral("Unsaved changes"), QStringLiteral("Not saved yet"),
            QStringLiteral("All changes saved"), QStringLiteral("Discard"), QStringLiteral("Save")};
}

TEST(SaveBar, SaysAndOffersWhatEachStateAllows)
{
    struct Row
    {
        const char *name;
        DashSaveBarStyle style;
        bool isNew;
        bool dirty;
        bool saving;
        bool shown;
        const char *status;
        bool discardShown;
        bool saveEnabled;
    };
    using S = DashSaveBarStyle;
    const Row rows[] = {
        {"status, saved record", S::Status, false, false, false, true, "All changes saved", false,
         false},
        {"status, unsaved edit", S::Status, false, true, false, true, "Unsaved changes", true,
         true},
        // A new record has nothing to go back to, but can be saved untouched.
        {"status, new record", S::Status, true, false, false, true, "Not saved yet", false, true},
        {"status, saving", S::Status, false, true, true, true, "Unsaved changes", true, false},
        {"edits, clean", S::WhileDirty, false, false, false, false, "All changes saved", true,
         true},
        {"edits, dirty", S::WhileDirty, false, true, false, true, "Unsaved changes", true, true},
        {"edits, saving", S::WhileDirty, false, true, true, true, "Unsaved changes", true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QWidget host;
        host.resize(800, 600);
        host.show();
        auto *bar = new DashSaveBar(
            &host, texts(), [] {}, [] {}, row.style);
        bar->setState(row.isNew, row.dirty, row.saving);
        EXPECT_EQ(bar->isVisible(), row.shown);
        EXPECT_EQ(bar->message(), QString::fromUtf8(row.status));
        if (row.shown) {
            EXPECT_EQ(bar->discardButton()->isVisible(), row.discardShown);
            EXPECT_EQ(bar->saveButton()->isEnabled(), row.saveEnabled);
            EXPECT_EQ(bar->saveButton()->loading(), row.saving);
        }
    }
}

TEST(SaveBar, ShowingAndRewordingMovesNothingBesideIt)
{
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    auto *above = new QLabel(QStringLiteral("Prices"));
    auto *below = new QLabel(QStringLiteral("Footer"));
    column->addWidget(above);
    column->addStretch(1);
    column->addWidget(below);
    host.resize(700, 500);
    host.show();
    QApplication::processEvents();
    const QRect aboveAt = above->geometry();
    const QRect belowAt = below->geometry();
    auto *bar = new DashSaveBar(
        &host, texts(), [] {}, [] {});
    for (int edits = 1; edits <= 3; ++edits) {
        bar->setState(false, true, false, QStringLiteral("%1 unsaved changes").arg(edits));
        QApplication::processEvents();
        EXPECT_EQ(above->geometry(), aboveAt);
        EXPECT_EQ(below->geometry(), belowAt);
        // Floating at the bottom, centred, inside the host.
        EXPECT_TRUE(host.rect().contains(bar->geometry()));
        EXPECT_EQ(bar->geometry().bottom(), host.height() - 17);
    }
    bar->setState(false, false, false);
    QApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(above->geometry(), aboveAt);
    EXPECT_EQ(below->geometry(), belowAt);
}

// A bar told it has nothing to save while its page was not on screen yet showed up with the page
// all the same: it was never hidden, only not visible with its host.
TEST(SaveBar, NothingToSaveStaysHiddenWhenItsPageShowsLater)
{
    QWidget host;
    host.resize(700, 500);
    auto *bar = new DashSaveBar(
        &host, texts(), [] {}, [] {});
    bar->setState(false, false, false);
    host.show();
    QApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());
    bar->setState(false, true, false);
    EXPECT_TRUE(bar->isVisible());
    // Emptied while the page is away: still hidden when it comes back.
    host.hide();
    bar->setState(false, false, false);
    host.show();
    QApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());
}

} // namespace
} // namespace velto::kit
