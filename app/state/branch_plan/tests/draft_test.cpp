#include "state/branch_plan/draft.h"

#include "state/branch_plan/edits.h"
#include "state/branch_plan/wire.h"

#include <gtest/gtest.h>

namespace velto::state {
namespace {

PlanPtr draftPlanWith(const char *name, double x = 0)
{
    BuilderPlan plan;
    plan.devices = {{QStringLiteral("t"), QStringLiteral("pos"), QString::fromLatin1(name),
                     std::nullopt, std::nullopt, x, 0}};
    return sharePlan(std::move(plan));
}

PlanEdit draftRename(const char *name)
{
    return [name](const PlanPtr &plan) {
        return sharePlan(plan->mapDevices([name](const BuilderDevice &device) {
            return device.copyWith({.name = QString::fromLatin1(name)});
        }));
    };
}

PlanEdit draftMoveTo(double x)
{
    return [x](const PlanPtr &plan) {
        return movePieces(plan, {{QStringLiteral("device:t"), QPointF(x, 0)}});
    };
}

struct DraftFixture
{
    PlanDraft draft;
    int notified = 0;

    DraftFixture()
    {
        (void)draft.addListener([this] { ++notified; });
    }

    [[nodiscard]] QString name() const { return draft.plan()->devices[0].name; }
};

TEST(PlanDraftTest, EditsUndoAndRedo)
{
    DraftFixture f;
    f.draft.receive(draftPlanWith("A"), 1);
    EXPECT_EQ(f.notified, 0); // receive notifies nobody
    EXPECT_EQ(f.name(), QStringLiteral("A"));
    EXPECT_FALSE(f.draft.dirty());

    // Handing back the same plan records nothing and tells nobody.
    f.draft.change([](const PlanPtr &plan) { return plan; });
    EXPECT_FALSE(f.draft.canUndo());
    EXPECT_EQ(f.notified, 0);
    // An equal but new plan is a step of its own.
    f.draft.change([](const PlanPtr &plan) { return sharePlan(*plan); });
    EXPECT_TRUE(f.draft.canUndo());
    EXPECT_FALSE(f.draft.dirty());
    EXPECT_EQ(f.notified, 1);

    f.draft.change(draftRename("B"));
    EXPECT_TRUE(f.draft.dirty());
    f.draft.undo();
    EXPECT_EQ(f.name(), QStringLiteral("A"));
    EXPECT_TRUE(f.draft.canRedo());
    f.draft.redo();
    EXPECT_EQ(f.name(), QStringLiteral("B"));
    f.draft.undo();
    f.draft.change(draftRename("C")); // a new edit forgets what was undone
    EXPECT_FALSE(f.draft.canRedo());

    // Empty stacks change nothing and tell nobody.
    PlanDraft fresh;
    int freshCalls = 0;
    (void)fresh.addListener([&] { ++freshCalls; });
    fresh.receive(draftPlanWith("A"), 1);
    fresh.undo();
    fresh.redo();
    EXPECT_EQ(freshCalls, 0);
    EXPECT_EQ(fresh.plan()->devices[0].name, QStringLiteral("A"));
}

TEST(PlanDraftTest, KeepsAHundredSteps)
{
    DraftFixture f;
    f.draft.receive(draftPlanWith("start"), 1);
    for (int i = 1; i <= 101; ++i)
        f.draft.change(draftMoveTo(i));
    EXPECT_EQ(f.draft.history().past.size(), 100U);
    while (f.draft.canUndo())
        f.draft.undo();
    // The start can no longer be reached: the oldest kept step is after the first edit.
    EXPECT_EQ(f.draft.plan()->devices[0].x, 1);
}

TEST(PlanDraftTest, ADragIsOneUndoStep)
{
    DraftFixture f;
    f.draft.receive(draftPlanWith("A", 40), 1);
    f.draft.beginGesture();
    for (int step = 1; step <= 20; ++step)
        f.draft.live(draftMoveTo(40 + step * 5));
    EXPECT_EQ(f.draft.plan()->devices[0].x, 140);
    EXPECT_EQ(f.draft.history().past.size(), 1U);
    EXPECT_EQ(f.notified, 20);
    f.draft.undo();
    EXPECT_EQ(f.draft.plan()->devices[0].x, 40);
    EXPECT_FALSE(f.draft.canUndo());
}

// A live move's dirty answer, worked out from the moved pieces alone, against a full comparison
// with the base after every step.
TEST(PlanDraftTest, LiveMovesTellDirtyAsAFullComparisonDoes)
{
    const auto key = QStringLiteral("device:t");
    const auto other = QStringLiteral("device:u");
    const auto spot = [](double x, double y) { return QPointF(x, y); };
    struct Step
    {
        QHash<QString, QPointF> moves;
        bool dirty;
    };
    struct Case
    {
        const char *name;
        PlanEdit before; // an edit made before the drag, or none
        std::vector<Step> steps;
    };
    const PlanEdit addSlot = [](const PlanPtr &plan) {
        BuilderPlan out = *plan;
        out.devices.append({QStringLiteral("u"), QStringLiteral("pos"), QStringLiteral("U"),
                            std::nullopt, std::nullopt, 0, 0});
        return sharePlan(std::move(out));
    };
    const std::vector<Case> cases{
        {"away and back to where the base has it",
         nullptr,
         {{{{key, spot(50, 0)}}, true},
          {{{key, spot(50, 10)}}, true},
          {{{key, spot(40, 0)}}, false},
          {{{key, spot(40, 0.000001)}}, true}}},
        {"a rename before the drag stays dirty at the base position",
         draftRename("B"),
         {{{{key, spot(50, 0)}}, true}, {{{key, spot(40, 0)}}, true}}},
        {"a piece the base lacks",
         addSlot,
         {{{{other, spot(5, 5)}}, true}, {{{other, spot(0, 0)}}, true}}},
        {"as many pieces as the last step, but another one",
         addSlot,
         {{{{key, spot(50, 0)}}, true},
          {{{other, spot(5, 5)}}, true},
          {{{key, spot(60, 0)}}, true}}},
        {"two pieces, one back home",
         [](const PlanPtr &plan) {
             return movePieces(plan, {{QStringLiteral("device:t"), QPointF(90, 0)}});
         },
         {{{{key, spot(40, 0)}, {QStringLiteral("device:zz"), spot(1, 1)}}, false},
          {{{key, spot(41, 0)}}, true},
          {{{key, spot(40, 0)}}, false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DraftFixture f;
        f.draft.receive(draftPlanWith("A", 40), 1);
        if (c.before)
            f.draft.change(c.before);
        f.draft.beginGesture();
        for (const Step &step : c.steps) {
            const PlanPtr before = f.draft.plan();
            f.draft.liveMove(step.moves);
            EXPECT_EQ(f.draft.dirty(), step.dirty);
            EXPECT_EQ(f.draft.dirty(), !samePlan(*f.draft.plan(), *f.draft.base()->plan));
            for (auto it = step.moves.constBegin(); it != step.moves.constEnd(); ++it) {
                const auto ref = PieceRef::parse(it.key());
                if (const BuilderDevice *device = f.draft.plan()->device(ref->id)) {
                    EXPECT_EQ(device->x, it->x());
                    EXPECT_EQ(device->y, it->y());
                }
            }
            EXPECT_NE(f.draft.plan(), before);
        }
        // Standing still is no change: the same plan, nobody told.
        const int told = f.notified;
        const PlanPtr still = f.draft.plan();
        f.draft.liveMove(c.steps.back().moves);
        EXPECT_EQ(f.draft.plan(), still);
        EXPECT_EQ(f.notified, told);
        EXPECT_EQ(f.draft.history().past.size(), c.before ? 2U : 1U);
    }
}

// A drag step may write over a plan an earlier step made, but never one that anybody still holds.
TEST(PlanDraftTest, ADragNeverChangesAPlanSomeoneHolds)
{
    DraftFixture f;
    BuilderPlan start = *draftPlanWith("A", 40);
    start.devices.append({QStringLiteral("u"), QStringLiteral("kitchen"), QStringLiteral("U"),
                          std::nullopt, std::nullopt, 300, 0});
    f.draft.receive(sharePlan(start), 1);
    std::vector<std::pair<PlanPtr, double>> held; // a plan kept by a listener and its x then
    (void)f.draft.addListener([&] {
        if (held.size() < 3)
            held.emplace_back(f.draft.plan(), f.draft.plan()->devices[0].x);
    });
    f.draft.beginGesture();
    for (int step = 1; step <= 12; ++step) {
        const PlanPtr before = f.draft.plan();
        const QHash<QString, QPointF> moves{{QStringLiteral("device:t"), QPointF(40 + step, 0)}};
        const PlanPtr expected = movePieces(before, moves);
        f.draft.liveMove(moves);
        SCOPED_TRACE(step);
        EXPECT_TRUE(samePlan(*f.draft.plan(), *expected));
        EXPECT_NE(f.draft.plan(), before);
        EXPECT_EQ(f.draft.plan()->devices[1].x, 300);
    }
    ASSERT_EQ(held.size(), 3U);
    for (const auto &[plan, x] : held)
        EXPECT_EQ(plan->devices[0].x, x);
    // The step held from the start of the drag is what undo brings back.
    f.draft.undo();
    EXPECT_EQ(f.draft.plan()->devices[0].x, 40);
}

TEST(PlanDraftTest, FollowsTheServerWhileCleanAndIsOvertakenWhileDirty)
{
    DraftFixture f;
    f.draft.receive(draftPlanWith("v1"), 1);
    f.draft.change(draftMoveTo(10));
    f.draft.undo(); // back to the base: clean, with a redo step
    ASSERT_FALSE(f.draft.dirty());

    // Clean: a newer version replaces the copy and forgets the history.
    const PlanPtr v2 = draftPlanWith("v2");
    f.draft.receive(v2, 2);
    EXPECT_EQ(f.draft.plan(), v2);
    EXPECT_EQ(f.draft.base()->version, 2);
    EXPECT_FALSE(f.draft.canRedo());

    // Dirty: the newer plan is only remembered.
    f.draft.change(draftRename("mine"));
    const PlanPtr v3 = draftPlanWith("v3");
    f.draft.receive(v3, 3);
    EXPECT_EQ(f.name(), QStringLiteral("mine"));
    EXPECT_TRUE(f.draft.overtaken());
    EXPECT_EQ(f.draft.base()->version, 2);

    // Edited back to the base: the newest plan is taken and the history forgotten.
    f.draft.undo();
    EXPECT_EQ(f.draft.plan(), v3);
    EXPECT_EQ(f.draft.base()->version, 3);
    EXPECT_FALSE(f.draft.overtaken());
    EXPECT_FALSE(f.draft.canUndo());
    EXPECT_FALSE(f.draft.canRedo());
}

TEST(PlanDraftTest, AdoptAndDiscard)
{
    {
        SCOPED_TRACE("discard before any plan");
        DraftFixture f;
        f.draft.discard();
        EXPECT_EQ(f.notified, 1);
        EXPECT_EQ(f.draft.plan(), nullptr);
        EXPECT_FALSE(f.draft.dirty());
        f.draft.change(draftRename("x")); // no plan: nothing to edit
        EXPECT_FALSE(f.draft.canUndo());
    }
    DraftFixture f;
    f.draft.receive(draftPlanWith("v1"), 1);
    f.draft.change(draftRename("mine"));
    const PlanPtr v2 = draftPlanWith("v2");
    f.draft.receive(v2, 2);
    ASSERT_TRUE(f.draft.overtaken());
    f.draft.discard();
    EXPECT_EQ(f.draft.plan(), v2);
    EXPECT_FALSE(f.draft.dirty());
    EXPECT_FALSE(f.draft.canUndo());

    f.draft.change(draftRename("saved"));
    const PlanPtr saved = draftPlanWith("saved");
    const int before = f.notified;
    f.draft.adopt(saved, 3);
    EXPECT_EQ(f.notified, before + 1);
    EXPECT_EQ(f.draft.plan(), saved);
    EXPECT_EQ(f.draft.latest(), saved);
    EXPECT_EQ(f.draft.latestVersion(), 3);
    EXPECT_FALSE(f.draft.dirty());
    EXPECT_FALSE(f.draft.canUndo());
}

// Listeners run inside the operation: one that edits the draft, removes a listener or destroys
// the draft from inside its call must neither recurse without end nor call a removed listener.
TEST(PlanDraftTest, ListenersMayEditRemoveAndDestroy)
{
    DraftFixture f;
    f.draft.receive(draftPlanWith("A"), 1);
    QStringList seen;
    PlanDraft::ListenerId second = 0;
    (void)f.draft.addListener([&] {
        seen << f.name();
        if (f.name() == QStringLiteral("B")) {
            f.draft.change(draftRename("C")); // re-entered: told again after this round
            f.draft.removeListener(second);
        }
    });
    second = f.draft.addListener([&] { seen << QStringLiteral("second ") + f.name(); });
    f.draft.change(draftRename("B"));
    EXPECT_EQ(seen, (QStringList{"B", "C"})); // the removed listener is not called
    EXPECT_EQ(f.name(), QStringLiteral("C"));
    EXPECT_EQ(f.draft.history().past.size(), 2U);

    auto owned = std::make_unique<PlanDraft>();
    owned->receive(draftPlanWith("A"), 1);
    int after = 0;
    (void)owned->addListener([&] { owned.reset(); });
    (void)owned->addListener([&] { ++after; });
    owned->change(draftRename("B"));
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(after, 0);
}

} // namespace
} // namespace velto::state
