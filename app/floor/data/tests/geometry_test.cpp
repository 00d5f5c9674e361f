/*
 * Drives FloorGeometry and its undo history through drags, saves, refusals and disposal with
 * neither an event loop nor a service. StoreFixture gives the store callbacks that record what it
 * asks for: timers, layout requests, failures and change notices. A test then ends a debounce with
 * fire() and settles a request with answer() or refuse(), so it alone decides which of the two
 * comes first. Requests are addressed by their index in sent, so a save has to be recorded there
 * before it can be settled.
 */
#include "floor/data/geometry.h"

#include "api/exception.h"

#include <gtest/gtest.h>

#include <chrono>

namespace velto::floor {
namespace {

using namespace std::chrono;

// The version is added as seconds to a fixed base, so version 2 gives 1'700'000'002 and
// expectedUpdatedAt shows which answer the store took last. The y of 10 and the sides of 60 return
// in the tests' GeoItems, so that x alone changes.
api::FloorTable table(const char *id, double x, int version)
{
    api::FloorTable value;
    value.id = QString::fromLatin1(id);
    value.posX = x;
    value.posY = 10;
    value.width = 60;
    value.height = 60;
    value.updatedAt = api::ApiDateTime(seconds(1'700'000'000 + version));
    return value;
}

// A store over a hand-run timer and a service whose answers the test releases.
struct StoreFixture
{
    struct Timer
    {
        int ms = 0;
        std::function<void()> run;
        bool cancelled = false;
    };
    struct Sent
    {
        api::SaveLayoutRequest request;
        std::function<void(QList<api::FloorTable>, std::exception_ptr)> done;
    };
    // Fired and cancelled timers stay in the list, so its size counts how often the store has
    // scheduled.
    std::vector<std::shared_ptr<Timer>> timers;
    std::vector<Sent> sent;
    std::vector<bool> failures; // conflict flags
    // Kept apart from failures, because a test must see which of the two callbacks a failed save
    // reached.
    std::vector<std::exception_ptr> lost;
    int notified = 0;
    std::shared_ptr<FloorGeometry> store;
    // The list the store was first given; tests compare against its positions and versions after
    // later edits.
    std::shared_ptr<const QList<api::FloorTable>> tables;

    StoreFixture()
    {
        FloorGeometry::Callbacks callbacks;
        callbacks.schedule = [this](int ms, std::function<void()> run) {
            auto timer = std::make_shared<Timer>(Timer{ms, std::move(run), false});
            timers.push_back(timer);
            // Cancelling only sets the flag on the shared timer and leaves its function in place,
            // so fire() has to check the flag.
            return std::function<void()>([timer] { timer->cancelled = true; });
        };
        callbacks.writeLayout = [this](api::SaveLayoutRequest request, auto done) {
            // Nothing is answered here: the save stays in flight until the test calls done.
            sent.push_back({std::move(request), std::move(done)});
        };
        callbacks.onSaveFailed
            = [this](std::exception_ptr, bool conflict) { failures.push_back(conflict); };
        callbacks.onLastSaveFailed = [this](std::exception_ptr error) { lost.push_back(error); };
        callbacks.onChanged = [this] { ++notified; };
        // The callbacks capture this, so a fixture has to stay where it was built while the store
        // can still call them.
        store = FloorGeometry::create(QStringLiteral("b1"), std::move(callbacks));
        tables = std::make_shared<const QList<api::FloorTable>>(
            QList<api::FloorTable>{table("t1", 0, 1), table("t2", 100, 1)});
        store->syncTables(tables);
    }
    // Fires the one live timer, as the event loop would.
    void fire()
    {
        for (const auto &timer : timers)
            if (!timer->cancelled && timer->run) {
                // Taking the function out before running it leaves the timer empty, so a later
                // fire() passes over it.
                auto run = std::exchange(timer->run, nullptr);
                run();
            }
    }
    void drag(const char *id, double x)
    {
        // Opening a gesture first makes each drag an undo step of its own.
        store->beginGesture();
        store->setGeo({GeoItem{QString::fromLatin1(id), x, 10, 60, 60, 0}});
    }
    // The service takes a save and answers the branch's tables at their new versions.
    void answer(std::size_t index, int version)
    {
        QList<api::FloorTable> answered;
        // The Latin-1 temporary lives until the end of the whole expression, long enough for
        // table() to copy the id from its pointer.
        for (const api::TablePosition &position : sent[index].request.tables)
            answered.append(table(position.id.toLatin1().constData(), position.posX, version));
        // The null exception pointer marks success; refuse() passes an empty list and a real
        // exception instead.
        sent[index].done(answered, nullptr);
    }
    void refuse(std::size_t index, int status)
    {
        sent[index].done({}, std::make_exception_ptr(
                                 api::ApiException(status, std::nullopt, QStringLiteral("no"))));
    }
};

TEST(FloorHistory, KeepsAHundredStepsAndARedoListUntilTheNextPush)
{
    UndoHistory<int> history;
    for (int i = 0; i < 150; ++i)
        history = pushHistory(history, i);
    // Of the 150 pushed values 0 to 149 the oldest 50 are dropped, which leaves 50 to 149.
    EXPECT_EQ(history.past.size(), 100u);
    EXPECT_EQ(history.past.front(), 50);
    int current = 150;
    int undos = 0;
    while (auto stepped = applyUndo(history, current)) {
        history = stepped->first;
        current = stepped->second;
        ++undos;
    }
    EXPECT_EQ(undos, 100);
    // The hundredth undo made 50 the current value, so one redo goes to 51, not straight back to
    // 150.
    const auto redone = applyRedo(history, current);
    ASSERT_TRUE(redone);
    EXPECT_EQ(redone->second, 51);
    EXPECT_TRUE(pushHistory(redone->first, 7).future.empty());
}

TEST(FloorStore, EmptyChangesDoNothing)
{
    StoreFixture fixture;
    fixture.store->setGeo({});
    EXPECT_EQ(fixture.store->state(), FloorSaveState::Idle);
    EXPECT_EQ(fixture.notified, 0);
    EXPECT_TRUE(fixture.timers.empty());
}

TEST(FloorStore, UndoReturnsAFirstTouchedTableToItsStoredPlace)
{
    StoreFixture fixture;
    fixture.drag("t2", 300);
    fixture.drag("t1", 50); // t1's first change back-fills the earlier snapshot
    // The first undo takes back t1's drag and the second t2's, in the reverse of the order they
    // were made.
    fixture.store->undo();
    fixture.store->undo();
    EXPECT_EQ(fixture.store->geoOf(fixture.tables->at(0)).x, 0);
    EXPECT_EQ(fixture.store->geoOf(fixture.tables->at(1)).x, 100);
    fixture.fire();
    ASSERT_EQ(fixture.sent.size(), 1u);
    // Both tables are sent although they stand at their stored places again: an undo is a change
    // to save like any other.
    EXPECT_EQ(fixture.sent[0].request.tables.size(), 2);
    // Redo starts with the older of the two undone steps, so t2 goes back to 300.
    fixture.store->redo();
    EXPECT_EQ(fixture.store->geoOf(fixture.tables->at(1)).x, 300);
}

TEST(FloorStore, ChangesWithinTheDebounceMakeOneSave)
{
    StoreFixture fixture;
    fixture.store->setGeo({GeoItem{QStringLiteral("t1"), 5, 10, 60, 60, 0}});
    fixture.store->setGeo({GeoItem{QStringLiteral("t1"), 7, 10, 60, 60, 0}});
    // Each change schedules a new timer and cancels the one before, so the save leaves 600 ms
    // after the last change and carries x = 7, not 5.
    ASSERT_EQ(fixture.timers.size(), 2u);
    EXPECT_TRUE(fixture.timers[0]->cancelled);
    EXPECT_EQ(fixture.timers[1]->ms, 600);
    EXPECT_EQ(fixture.store->state(), FloorSaveState::Pending);
    fixture.fire();
    ASSERT_EQ(fixture.sent.size(), 1u);
    const api::TablePosition &position = fixture.sent[0].request.tables.front();
    EXPECT_EQ(position.posX, 7);
    EXPECT_EQ(position.expectedUpdatedAt, fixture.tables->at(0).updatedAt);
    // A table without a section sends the key as null.
    EXPECT_TRUE(position.explicitNulls.contains(QStringLiteral("section_id")));
    fixture.answer(0, 2);
    EXPECT_EQ(fixture.store->state(), FloorSaveState::Saved);
}

TEST(FloorStore, RefusedSavesKeepTheirTablesForTheNextOne)
{
    const struct
    {
        const char *name;
        int status;
        FloorSaveState state;
    } cases[] = {{"conflict", 409, FloorSaveState::Conflict},
                 {"service failure", 500, FloorSaveState::Error}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        StoreFixture fixture;
        fixture.drag("t1", 40);
        fixture.fire();
        fixture.refuse(0, row.status);
        EXPECT_EQ(fixture.store->state(), row.state);
        ASSERT_EQ(fixture.failures.size(), 1u);
        EXPECT_EQ(fixture.failures[0], row.status == 409);
        // No retry of its own; the next edit sends the failed table with the new one.
        EXPECT_EQ(fixture.sent.size(), 1u);
        // The request then holds two tables: t1 from the refused save and t2 from this drag.
        fixture.drag("t2", 200);
        fixture.fire();
        ASSERT_EQ(fixture.sent.size(), 2u);
        EXPECT_EQ(fixture.sent[1].request.tables.size(), 2);
    }
}

// Overlapping saves: a drag during a save sent a second save with the version the first was
// about to replace, so the service refused the user's own change as a conflict.
TEST(FloorStore, ASaveWaitsForTheOneInFlightAndCarriesItsVersions)
{
    StoreFixture fixture;
    fixture.drag("t1", 40);
    fixture.fire();
    ASSERT_EQ(fixture.sent.size(), 1u);
    fixture.drag("t1", 80);
    fixture.fire(); // the debounce ends while the first answer is held back
    // The ended debounce sends nothing while the first save is unanswered. The answer itself then
    // releases the second save, with no further fire().
    EXPECT_EQ(fixture.sent.size(), 1u);
    fixture.answer(0, 2);
    ASSERT_EQ(fixture.sent.size(), 2u);
    const api::TablePosition &second = fixture.sent[1].request.tables.front();
    EXPECT_EQ(second.posX, 80);
    // The version comes from the first answer (2), not from the list the store was given at the
    // start (1).
    EXPECT_EQ(second.expectedUpdatedAt, api::ApiDateTime(seconds(1'700'000'002)));
    fixture.answer(1, 3);
    EXPECT_EQ(fixture.store->state(), FloorSaveState::Saved);
    EXPECT_TRUE(fixture.failures.empty());
}

TEST(FloorStore, FlushWithNothingToSendLeavesASavedState)
{
    StoreFixture fixture;
    fixture.drag("t1", 40);
    // Flush sends at once, without waiting for the timer to fire.
    fixture.store->flush();
    fixture.answer(0, 2);
    fixture.store->flush();
    EXPECT_EQ(fixture.store->state(), FloorSaveState::Saved);
    EXPECT_EQ(fixture.sent.size(), 1u);
}

// Closing the floor with positions not yet saved: the last save must still go, and a failure
// of it must be told instead of losing the positions silently.
TEST(FloorStore, DisposeSendsTheLastPositionsAndReportsTheirLoss)
{
    StoreFixture fixture;
    fixture.drag("t1", 40);
    // Counted before dispose, so that the last comparison shows neither closing nor the late
    // refusal notifying a page that is gone.
    const int notified = fixture.notified;
    fixture.store->dispose();
    ASSERT_EQ(fixture.sent.size(), 1u);
    std::weak_ptr<FloorGeometry> weak = fixture.store;
    fixture.store.reset(); // the page is gone; the save in flight keeps what it needs
    // The unanswered request's done callback, held in sent, still keeps the store alive after the
    // fixture lets go of it.
    EXPECT_FALSE(weak.expired());
    fixture.refuse(0, 500);
    EXPECT_EQ(fixture.lost.size(), 1u);
    EXPECT_TRUE(fixture.failures.empty());
    EXPECT_EQ(fixture.notified, notified);
}

TEST(FloorStore, ReloadTakesTheNewVersionsAndUndoStillSteps)
{
    StoreFixture fixture;
    fixture.drag("t1", 40);
    fixture.fire();
    fixture.refuse(0, 409);
    fixture.store->reload();
    EXPECT_EQ(fixture.store->state(), FloorSaveState::Idle);
    // The reloaded tables carry version 9. The undo step made before the reload still applies, and
    // its save must name version 9 instead of the refused 1.
    fixture.store->syncTables(std::make_shared<const QList<api::FloorTable>>(
        QList<api::FloorTable>{table("t1", 5, 9), table("t2", 100, 9)}));
    fixture.store->undo();
    fixture.fire();
    ASSERT_EQ(fixture.sent.size(), 2u);
    EXPECT_EQ(fixture.sent[1].request.tables.front().expectedUpdatedAt,
              api::ApiDateTime(seconds(1'700'000'009)));
}

} // namespace
} // namespace velto::floor
