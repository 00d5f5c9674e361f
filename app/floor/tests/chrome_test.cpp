/*
 * Checks the small parts around the floor plan by building each one directly, without a server:
 * the legend's entries, the save indicator's texts and the area chip's tap. Expected words come
 * from the same bundled English strings the widgets are given, so a reworded string does not break
 * a test.
 */
#include "floor/chrome.h"

#include "pages/testing/area_fixture.h"

#include <QMainWindow>

#include <gtest/gtest.h>

namespace velto::floor {
namespace {

state::Translator english()
{
    return state::Translator(pages::testing::bundledAreaStrings(), QStringLiteral("en"));
}

TEST(FloorChrome, TheLegendShowsTheFourTonesInOrder)
{
    QWidget *legend = statusLegend(english());
    QStringList names;
    // Only direct children are listed, and only those with the entry prefix, so parts nested
    // inside an entry cannot add names or disturb the order.
    for (const QWidget *entry :
         legend->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (entry->objectName().startsWith(QStringLiteral("floor-legend-")))
            names << entry->objectName();
    EXPECT_EQ(
        names,
        (QStringList{QStringLiteral("floor-legend-available"), QStringLiteral("floor-legend-held"),
                     QStringLiteral("floor-legend-seated"), QStringLiteral("floor-legend-dirty")}));
    // The legend was never given a parent, so the test has to delete it itself.
    delete legend;
}

// The indicator says each state in its words, a conflict as an error, and is named by them.
TEST(FloorChrome, TheSaveIndicatorSaysEachStateAndTellsItsChanges)
{
    const state::Translator t = english();
    QMainWindow window;
    auto *indicator = new SaveIndicator;
    window.setCentralWidget(indicator);
    window.resize(800, 200);
    window.show();
    pages::testing::settle();
    struct Step
    {
        FloorSaveState state;
        const char *text;
    };
    // Five states share three texts: a pending change already reads as saving, and a conflict
    // reads the same as an error.
    const Step steps[] = {
        {FloorSaveState::Pending, "floor.saving"}, {FloorSaveState::Saving, "floor.saving"},
        {FloorSaveState::Saved, "floor.saved"},    {FloorSaveState::Conflict, "floor.notSaved"},
        {FloorSaveState::Error, "floor.notSaved"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.text);
        indicator->setState(step.state, t);
        pages::testing::settle();
        EXPECT_EQ(indicator->text(), t(QString::fromLatin1(step.text)));
        EXPECT_EQ(indicator->accessibleName(), indicator->text());
    }
    // The text appears from a width of 640 on; 639 is the last width without it.
    EXPECT_FALSE(saveIndicatorShowsText(639));
    EXPECT_TRUE(saveIndicatorShowsText(640));
}

TEST(FloorChrome, ASelectedAreaChipStillTakesItsTap)
{
    int taps = 0;
    AreaChip chip(
        QStringLiteral("Main hall"), true, [&taps] { ++taps; }, QStringLiteral("armchair"));
    EXPECT_EQ(chip.selected(), std::optional<bool>(true));
    EXPECT_GE(chip.sizeHint().height(), 44);
    chip.activate();
    EXPECT_EQ(taps, 1);
}

} // namespace
} // namespace velto::floor
