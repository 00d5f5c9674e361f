// The studio's steps against the demo service: the seeded preset steps with the library's names,
// notes and animations in both directions, notes typed over a preset's and saved, moves and
// removal, the library picker, a library that fails, a blank custom step refused before any
// request, and the section read-only without the right to edit recipes; the route's tab
// scrolling to its section.
#include "menu/data/studio_queries.h"
#include "menu/data/studio_steps.h"
#include "menu/studio_page.h"
#include "menu/studio_steps.h"
#include "menu/tests/studio_harness.h"

#include "design/tokens/motion.h"
#include "kit/buttons.h"
#include "kit/form_fields.h"
#include "kit/lottie.h"
#include "kit/overlays.h"
#include "platform/widgets/turn_clock.h"
#include "state/i18n/providers.h"

#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>

#include <chrono>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

using testing::until;

// The page's two item rights and the right to edit recipes. The last one brings the steps' buttons
// and inputs to life: the read-only test below passes the first two alone.
const QList<QString> kStepEditor{QStringLiteral("menu.items.read"),
                                 QStringLiteral("menu.items.edit"), QStringLiteral("recipes.edit")};
using testing::StudioHarness;

// Looks the key up in the translator the container holds at that moment, so an expected text comes
// in the language the harness was built with and need not be spelled out in the test.
QString text(StudioHarness &h, const char *key)
{
    return h.container->read(state::tProvider)(QString::fromLatin1(key));
}

StudioStepsSection *stepsOf(StudioHarness &h)
{
    return h.page->stepsSection();
}

// The kit's player has no meta-object of its own: found by name.
kit::DashLottieView *playerIn(QWidget *tile)
{
    // The object name is what vouches for the type here, so that name must stay with the kit's
    // player. When nothing is found the null passes through the cast, which is why the waits below
    // test the pointer before using it.
    return static_cast<kit::DashLottieView *>(
        tile->findChild<QWidget *>(QStringLiteral("step-preview-player")));
}

void typeInto(kit::DashTextField *field, const QString &value)
{
    StudioHarness::type(field->input(), value);
}

TEST(StudioSteps, PresetStepsShowTheLibraryInBothDirections)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        // Built inside the loop, so the Arabic pass starts from a fresh page and service state and
        // not from what the English one left.
        StudioHarness h(QStringLiteral("Caffè Latte"), language, kStepEditor);
        StudioStepsSection *steps = stepsOf(h);
        ASSERT_NE(steps, nullptr);
        ASSERT_TRUE(until([&] { return steps->cards().size() == 3; }, 2000));
        const auto &cards = steps->cards();
        // The cards can stand before the library has answered, with the slug as their title.
        // Without this second wait the names below could be compared with "pull-espresso".
        ASSERT_TRUE(
            until([&] { return cards[0].title->text() != QStringLiteral("pull-espresso"); }, 2000));
        const bool arabic = language == u"ar";
        EXPECT_EQ(cards[0].title->text(), arabic ? QStringLiteral("استخلص الإسبريسو")
                                                 : QStringLiteral("Pull the espresso"));
        EXPECT_EQ(cards[1].subtitle->text(),
                  arabic ? QStringLiteral("توقّف عند 60 درجة") : QStringLiteral("Stop at 60 °C"));
        // A preset without a note of its own.
        EXPECT_EQ(cards[2].subtitle->text(), text(h, "menu.studio.steps.fromLibrary"));
        // Its notes are empty, with the preset's own as the placeholder.
        EXPECT_TRUE(cards[1].noteEn->value().isEmpty());
        // The English field offers the English note in the Arabic pass too: the placeholder goes
        // by the field's language, while the subtitle above goes by the page's.
        EXPECT_EQ(cards[1].noteEn->input()->lineEdit()->placeholderText(),
                  QStringLiteral("Stop at 60 °C"));
        // The rows' previews hold the animation still.
        EXPECT_EQ(cards[0].preview->animationUrl(),
                  QStringLiteral("/recipes/step-presets/pull-espresso/animation"));
        // Waits for the animation to be loaded first, since a player with nothing to play would
        // pass the check for standing still without proving anything.
        ASSERT_TRUE(until([&] { return cards[0].preview->player()->hasAnimation(); }, 2000));
        EXPECT_FALSE(cards[0].preview->player()->isRunning());
        EXPECT_FALSE(cards[0].preview->showsMark());
        // First and last rows cannot move past the ends.
        EXPECT_FALSE(cards[0].up->isActive());
        EXPECT_TRUE(cards[0].down->isActive());
        EXPECT_TRUE(cards[2].up->isActive());
        EXPECT_FALSE(cards[2].down->isActive());
        // Filling in names, notes and placeholders from the library must not count as an edit.
        EXPECT_EQ(h.page->dirtyCount(), 0);
    }
}

TEST(StudioSteps, ANoteOverAPresetAndAMoveAreSavedInTheirOrder)
{
    StudioHarness h(QStringLiteral("Caffè Latte"), QStringLiteral("en"), kStepEditor);
    StudioStepsSection *steps = stepsOf(h);
    ASSERT_TRUE(until([&] { return steps->cards().size() == 3; }, 2000));
    // The two trailing spaces are deliberate: the page's draft keeps them as typed, and the stored
    // note further down has lost them, so the trimming belongs to saving and not to typing.
    typeInto(steps->cards()[1].noteEn, QStringLiteral("Stop at 65 °C  "));
    EXPECT_TRUE(h.page->stepsDirty());
    EXPECT_EQ(h.page->dirtyCount(), 1);
    // The last step first.
    steps->cards()[2].up->activate();
    // The grids settle between the presses so that index 1 is read from the cards as they stand
    // after the first move. With the noted step as N, the order goes from pull, N, pour to pull,
    // pour, N and then to pour, pull, N, which puts the note at index 2.
    testing::settleGrids();
    steps->cards()[1].up->activate();
    testing::settleGrids();
    ASSERT_EQ(h.page->steps().size(), 3);
    EXPECT_EQ(h.page->steps()[0].presetSlug, QStringLiteral("pour-latte-art"));
    EXPECT_EQ(h.page->steps()[2].note, QStringLiteral("Stop at 65 °C  "));

    // Emptied after loading, so that the request looked for below can come from nothing but the
    // save.
    h.wire->sent.clear();
    h.page->save();
    ASSERT_TRUE(until([&] { return !h.page->busy(); }, 3000));
    EXPECT_TRUE(h.wire->sent.contains(QStringLiteral("PUT /recipes/steps/") + h.itemId));
    // Compared with what the harness has stored and not with the page's drafts, which held the
    // right order before the save as well.
    const api::StudioAggregate stored = h.stored();
    ASSERT_EQ(stored.recipeSteps.size(), 3);
    EXPECT_EQ(stored.recipeSteps[0].presetSlug, QStringLiteral("pour-latte-art"));
    EXPECT_EQ(stored.recipeSteps[2].note, QStringLiteral("Stop at 65 °C"));
    // Waited for separately, as the page may stop being busy before its drafts are measured
    // against the saved item again.
    ASSERT_TRUE(until([&] { return h.page->dirtyCount() == 0; }, 3000));
}

TEST(StudioSteps, ClearingAnOverrideReturnsToThePresetsNote)
{
    StudioHarness h(QStringLiteral("Caffè Latte"), QStringLiteral("en"), kStepEditor);
    StudioStepsSection *steps = stepsOf(h);
    ASSERT_TRUE(until([&] { return steps->cards().size() == 3; }, 2000));
    typeInto(steps->cards()[0].noteAr, QStringLiteral("ملاحظة"));
    EXPECT_TRUE(h.page->stepsDirty());
    // An emptied note has to compare equal to a note never written. If the draft kept an empty
    // text as an override, the page would stay dirty here and a save would write over the preset's
    // note.
    typeInto(steps->cards()[0].noteAr, QString());
    EXPECT_FALSE(h.page->stepsDirty());
}

TEST(StudioSteps, ABlankCustomStepIsRefusedBeforeAnyRequest)
{
    StudioHarness h(QStringLiteral("Caffè Latte"), QStringLiteral("en"), kStepEditor);
    StudioStepsSection *steps = stepsOf(h);
    ASSERT_TRUE(until([&] { return steps->cards().size() == 3; }, 2000));
    steps->customButton()->activate();
    testing::settleGrids();
    ASSERT_EQ(steps->cards().size(), 4);
    // A custom step is added at the end, after the three seeded ones, hence index 3 for its card
    // below.
    EXPECT_EQ(h.page->steps().back().kind, QStringLiteral("custom"));
    // Notes alone are not a title.
    typeInto(steps->cards()[3].noteEn, QStringLiteral("Only a note"));
    // Emptied so that the check after the save sees just what that save would have sent.
    h.wire->sent.clear();
    h.page->save();
    testing::settleGrids();
    EXPECT_TRUE(h.wire->writes().isEmpty()) << h.wire->writes().join(u' ').toStdString();
    EXPECT_EQ(h.toastsOf(kit::DashToastKind::Error), 1);
    // Told under the step's title too, and only there.
    const QString missing = text(h, "menu.studio.validate.stepName");
    EXPECT_EQ(steps->cards()[3].titleEn->message(), missing);
    // The refusal also moves the focus to the field to be filled in, the English title, although
    // either language would do.
    EXPECT_TRUE(steps->cards()[3].titleEn->input()->focused());
    EXPECT_FALSE(steps->cards()[3].titleAr->message());
    // An Arabic title alone is enough, and takes the mark away as it is typed.
    typeInto(steps->cards()[3].titleAr, QStringLiteral("قلّب"));
    EXPECT_FALSE(steps->cards()[3].titleEn->message());
    // The same step is saved again with its English title still blank, and this time it goes
    // through.
    h.page->save();
    ASSERT_TRUE(until([&] { return !h.page->busy(); }, 3000));
    const api::StudioAggregate stored = h.stored();
    ASSERT_EQ(stored.recipeSteps.size(), 4);
    EXPECT_EQ(stored.recipeSteps[3].nameAr, QStringLiteral("قلّب"));
}

// Under a run the app's turn clock reads as long, the cards come a few a turn; what is typed
// meanwhile hands back every step, and a refusal reaches a card not made yet.
TEST(StudioSteps, InABusyRunTheCardsComeOverTurnsAndKeepWhatIsTypedMeanwhile)
{
    using namespace std::chrono_literals;
    // Used here for its container: the two sections below are built on their own, outside the
    // page, so their cards can be watched turn by turn.
    StudioHarness h(QStringLiteral("Caffè Latte"), QStringLiteral("en"), kStepEditor);
    constexpr int kSteps = 6;
    QList<StepDraft> steps;
    for (int i = 0; i < kSteps; ++i) {
        StepDraft step;
        step.kind = QStringLiteral("custom");
        // The last has no title, which a save refuses.
        step.title = i + 1 < kSteps ? QStringLiteral("Step %1").arg(i) : QString();
        steps << step;
    }
    StudioStepsSection section(*h.container);
    QList<StepDraft> handed;
    // The callback is handed the whole list of steps, not the changed one, and the latest list is
    // kept for the checks.
    section.setOnChanged([&handed](QList<StepDraft> next) { handed = std::move(next); });
    // Each reading of the clock finds the run 3 ms longer: a card or two spend the budget.
    std::chrono::nanoseconds now{0};
    platform::widgets::TurnClock::start([&now] { return now += 3ms; });
    // A failed ASSERT returns from the test at once, so the stop is tied to the scope. The guard
    // is declared after the counter and is therefore destroyed before it, and the clock never
    // reads a counter that is gone.
    const auto stopClock = qScopeGuard([] { platform::widgets::TurnClock::stop(); });
    // The first cards are made within this call and the rest in later turns, so the section is
    // caught half built as long as the event loop does not run.
    section.setSteps(steps);
    ASSERT_FALSE(section.cards().isEmpty());
    ASSERT_LT(section.cards().size(), kSteps);
    EXPECT_FALSE(section.built());
    // Inserted straight into the line edit, which reports the change before returning. No turn
    // runs in between, so the list is handed back while some steps still have no card.
    section.cards().front().noteEn->input()->lineEdit()->insert(QStringLiteral("Hot"));
    ASSERT_EQ(handed.size(), kSteps);
    EXPECT_EQ(handed.front().note, QStringLiteral("Hot"));
    // Index 4 of 6, the last step with a title. Its text has to come from the drafts that were
    // set, as its card may not exist yet; a list gathered from the cards alone would lose it.
    EXPECT_EQ(handed[kSteps - 2].title, QStringLiteral("Step 4"));
    // Polling lets the turns run, and the remaining cards are made.
    ASSERT_TRUE(until([&] { return section.built(); }));
    ASSERT_EQ(section.cards().size(), kSteps);
    // Stops before the last step, which has no title: indexes 0 to 4 are compared with "Step 0" to
    // "Step 4".
    for (int i = 0; i + 1 < kSteps; ++i)
        EXPECT_EQ(section.cards()[i].titleEn->input()->text(), steps[i].title) << i;
    EXPECT_EQ(section.cards().front().noteEn->input()->text(), QStringLiteral("Hot"));

    // The clock is still running long, so this section is left half built as well.
    StudioStepsSection refused(*h.container);
    refused.setSteps(steps);
    ASSERT_FALSE(refused.built());
    // No turn is allowed to pass before this call. The step without a title is the last one, so
    // the call must make the remaining cards itself before it can mark that field and return it.
    kit::DashTextField *missing = refused.markMissingTitles();
    ASSERT_EQ(refused.cards().size(), kSteps);
    EXPECT_EQ(missing, refused.cards().back().titleEn);
}

TEST(StudioSteps, RemovingTheMiddleStepKeepsTheOthersInOrder)
{
    StudioHarness h(QStringLiteral("Caffè Latte"), QStringLiteral("en"), kStepEditor);
    StudioStepsSection *steps = stepsOf(h);
    ASSERT_TRUE(until([&] { return steps->cards().size() == 3; }, 2000));
    steps->cards()[1].remove->activate();
    testing::settleGrids();
    ASSERT_EQ(h.page->steps().size(), 2);
    // The two neighbours close up in their old order, and the cards follow the page's list.
    EXPECT_EQ(h.page->steps()[0].presetSlug, QStringLiteral("pull-espresso"));
    EXPECT_EQ(h.page->steps()[1].presetSlug, QStringLiteral("pour-latte-art"));
    EXPECT_EQ(steps->cards().size(), 2);
}

TEST(StudioSteps, ThePickerAddsAPresetOrACustomStepAndClosingAddsNothing)
{
    StudioHarness h(QStringLiteral("Caffè Latte"), QStringLiteral("en"), kStepEditor);
    StudioStepsSection *steps = stepsOf(h);
    ASSERT_TRUE(until([&] { return steps->cards().size() == 3; }, 2000));
    // Set outright, so that the check for playing tiles does not depend on the machine's own
    // setting. It is shared by the whole process, hence the return to the platform's at the end.
    design::DashMotion::setReduced(false);

    steps->openLibrary();
    ASSERT_TRUE(until(
        [&] {
            return h.topSurface()
                   && h.topSurface()->findChild<QWidget *>(QStringLiteral("step-preset-blend"));
        },
        3000));
    // Finds the tile anew at each call, so a wait does not hold on to a widget the picker might
    // have replaced. It needs an open surface, which the wait above has made sure of.
    const auto blendTile = [&] {
        return static_cast<kit::DashPressable *>(
            h.topSurface()->findChild<QWidget *>(QStringLiteral("step-preset-blend")));
    };
    // The tiles play their animation.
    ASSERT_TRUE(until(
        [&] {
            kit::DashLottieView *player = playerIn(blendTile());
            return player && player->isRunning();
        },
        3000));
    kit::DashPressable *tile = blendTile();
    tile->activate();
    ASSERT_TRUE(until([&] { return h.page->steps().size() == 4; }, 2000));
    EXPECT_EQ(h.page->steps()[3].kind, QStringLiteral("preset"));
    EXPECT_EQ(h.page->steps()[3].presetSlug, QStringLiteral("blend"));
    // Choosing a tile closes the picker as well as adding the step.
    EXPECT_EQ(h.topSurface(), nullptr);

    steps->openLibrary();
    ASSERT_TRUE(until([&] { return h.topSurface() != nullptr; }, 2000));
    auto *custom = static_cast<kit::DashButton *>(
        h.topSurface()->findChild<QWidget *>(QStringLiteral("step-picker-custom")));
    ASSERT_NE(custom, nullptr);
    custom->activate();
    ASSERT_TRUE(until([&] { return h.page->steps().size() == 5; }, 2000));
    EXPECT_EQ(h.page->steps()[4].kind, QStringLiteral("custom"));
    // A custom step leaves the slug unset, not set to an empty text.
    EXPECT_FALSE(h.page->steps()[4].presetSlug.has_value());

    // Opened directly, because this call returns the route, which can then be popped as a closing
    // without a choice. The count stays at 5: three seeded steps, one preset and one custom.
    kit::DashOverlayRoute *route = showStepPicker(h.page, *h.container);
    testing::settleGrids();
    route->pop();
    testing::settleGrids();
    EXPECT_EQ(h.page->steps().size(), 5);
    design::DashMotion::followPlatform();
}

TEST(StudioSteps, UnderReducedMotionPickerTilesStandStill)
{
    StudioHarness h(QStringLiteral("Caffè Latte"), QStringLiteral("en"), kStepEditor);
    // Set before the picker opens, so its tiles are made under reduced motion from the start.
    design::DashMotion::setReduced(true);
    stepsOf(h)->openLibrary();
    ASSERT_TRUE(until(
        [&] {
            if (!h.topSurface())
                return false;
            QWidget *tile
                = h.topSurface()->findChild<QWidget *>(QStringLiteral("step-preset-blend"));
            if (!tile)
                return false;
            kit::DashLottieView *player = playerIn(tile);
            // Being loaded is the condition to wait for: a player still without its animation
            // would stand still under any setting.
            return player && player->hasAnimation();
        },
        3000));
    QWidget *tile = h.topSurface()->findChild<QWidget *>(QStringLiteral("step-preset-blend"));
    EXPECT_FALSE(playerIn(tile)->isRunning());
    design::DashMotion::followPlatform();
}

TEST(StudioSteps, AFailedLibraryShowsPresetStepsAsRetiredAndThePickerItsError)
{
    // The last argument names the request that is to fail. The item itself still loads, so its
    // three steps are there without their library.
    StudioHarness h(QStringLiteral("Caffè Latte"), QStringLiteral("en"), kStepEditor,
                    QStringLiteral("GET /recipes/step-presets"));
    StudioStepsSection *steps = stepsOf(h);
    ASSERT_TRUE(until(
        [&] {
            return steps->cards().size() == 3
                   && steps->cards()[0].subtitle->text() == text(h, "menu.studio.steps.retired");
        },
        3000));
    // With no library the slug is all that is known of the preset, so it stays as the title, and
    // the mark takes the place of the animation.
    EXPECT_EQ(steps->cards()[0].title->text(), QStringLiteral("pull-espresso"));
    EXPECT_TRUE(steps->cards()[0].preview->showsMark());
    steps->openLibrary();
    ASSERT_TRUE(until(
        [&] {
            return h.topSurface()
                   && h.topSurface()->findChild<QWidget *>(QStringLiteral("step-picker-error"));
        },
        3000));
}

TEST(StudioSteps, WithoutTheRightToEditRecipesTheStepsAreReadOnly)
{
    // The item can still be edited here; the one right held back is the recipes'.
    StudioHarness h(
        QStringLiteral("Caffè Latte"), QStringLiteral("en"),
        QList<QString>{QStringLiteral("menu.items.read"), QStringLiteral("menu.items.edit")});
    StudioStepsSection *steps = stepsOf(h);
    ASSERT_TRUE(until([&] { return steps->cards().size() == 3; }, 2000));
    EXPECT_FALSE(steps->libraryButton()->isVisible());
    EXPECT_FALSE(steps->customButton()->isVisible());
    // The section's two buttons exist but are hidden, whereas a card's move and remove buttons are
    // not made at all. Code that walks the cards has to allow for null in these fields.
    EXPECT_EQ(steps->cards()[0].up, nullptr);
    EXPECT_EQ(steps->cards()[0].remove, nullptr);
    EXPECT_FALSE(steps->cards()[0].noteEn->input()->lineEdit()->isEnabled());
}

} // namespace
} // namespace velto::menu

namespace velto::menu {
namespace {

QScrollArea *studioScroll(MenuStudioPage *page)
{
    // Searched by type alone, so Qt returns the nearest scroll area below the page, and null while
    // there is none. One placed further out in the page would be found in its stead.
    return page->findChild<QScrollArea *>();
}

TEST(StudioTab, TheRoutesTabScrollsToItsSectionOnceAndOtherWordsNowhere)
{
    StudioHarness h(QStringLiteral("Caffè Latte"), QStringLiteral("en"), kStepEditor);
    // Pairs the route's word with the object name of the section it leads to. The words need not
    // match: "recipe" leads to the sizes. An empty name stands for a word that leads nowhere.
    for (const auto &[tab, section] :
         {std::pair{QStringLiteral("steps"), QStringLiteral("studio-section-steps")},
          std::pair{QStringLiteral("recipe"), QStringLiteral("studio-section-sizes")},
          std::pair{QStringLiteral("nope"), QString()}}) {
        SCOPED_TRACE(tab.toStdString());
        auto *page = new MenuStudioPage(*h.container, h.navigator, h.itemId, nullptr, tab);
        h.show(page);
        ASSERT_TRUE(until([&] { return page->stepsSection() && studioScroll(page); }));
        testing::settleGrids();
        QScrollArea *scroll = studioScroll(page);
        if (section.isEmpty()) {
            EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
            continue;
        }
        QWidget *target = scroll->widget()->findChild<QWidget *>(section);
        ASSERT_NE(target, nullptr);
        // The section's top comes to the top of the view.
        ASSERT_TRUE(until([&] {
            // Measured again at each poll, as the layout may still be growing. A section near the
            // end cannot reach the top of the view: with its top at 900 and a maximum of 640, the
            // bar rests at 640. Asking for more than 0 rules out a page with nothing to scroll,
            // where both sides would be 0.
            const int top = target->mapTo(scroll->widget(), QPoint(0, 0)).y();
            QScrollBar *bar = scroll->verticalScrollBar();
            return bar->value() > 0 && bar->value() == std::min(top, bar->maximum());
        }));
        // A reload of the answer does not scroll again.
        scroll->verticalScrollBar()->setValue(0);
        h.container->invalidate(menuStudioProvider(h.itemId));
        ASSERT_TRUE(
            until([&] { return !h.container->read(menuStudioProvider(h.itemId)).isLoading(); }));
        // Gives a scroll that came late, after the new answer, the time to show itself before the
        // bar is read.
        testing::settleGrids();
        EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    }
}

// "Custom step" stood beside Close at the footer's end: it stands at the start, Close at the end,
// in either direction, and Close adds nothing.
TEST(StudioSteps, ThePickersCustomStepStandsAtTheStartAndCloseAtTheEnd)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        StudioHarness h(QStringLiteral("Caffè Latte"), language, kStepEditor);
        // Counted before the picker opens, so the check at the end does not rest on how many steps
        // the item is seeded with.
        const qsizetype before = h.page->steps().size();
        kit::DashOverlayRoute *route = showStepPicker(h.page, *h.container);
        testing::settleGrids();
        QWidget *top = h.topSurface();
        ASSERT_NE(top, nullptr);
        QWidget *custom = top->findChild<QWidget *>(QStringLiteral("step-picker-custom"));
        auto *close = top->findChild<kit::DashButton *>(QStringLiteral("step-picker-close"));
        ASSERT_NE(custom, nullptr);
        ASSERT_NE(close, nullptr);
        // Both positions are taken in the surface's coordinates, so they can be compared whatever
        // widgets the two buttons sit in.
        const int customX = custom->mapTo(top, QPoint()).x();
        const int closeX = close->mapTo(top, QPoint()).x();
        // At the footer's two ends: the custom step stood just before Close.
        if (language == u"ar") {
            EXPECT_GT(customX, closeX);
            // Measured at the button's right edge, since Arabic starts from the right: on a
            // surface 400 wide it must lie beyond 300. In English the left edge must lie before
            // 100.
            EXPECT_GT(customX + custom->width(), top->width() * 3 / 4);
        } else {
            EXPECT_LT(customX, closeX);
            EXPECT_LT(customX, top->width() / 4);
        }
        EXPECT_EQ(custom->mapTo(top, QPoint()).y(), close->mapTo(top, QPoint()).y());
        // Closing may delete the route or merely finish it, and either will do. The guarded
        // pointer turns null on deletion, and it is tested before the route is asked anything.
        QPointer<kit::DashOverlayRoute> alive(route);
        close->activate();
        testing::settleGrids();
        EXPECT_TRUE(!alive || alive->isFinished());
        EXPECT_EQ(h.page->steps().size(), before);
    }
}

} // namespace
} // namespace velto::menu
