#include "floor/canvas.h"
#include "floor/editor.h"
#include "floor/inspector.h"
#include "floor/keys.h"
#include "floor/page.h"

#include "floor/data/clipboard.h"

#include "pages/read_mark.h"
#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"
#include "pages/testing/ink.h"
#include "selling/customer_link.h"
#include "selling/people.h"

#include "api/exception.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/more_row.h"
#include "kit/overlays.h"
#include "kit/saved_note.h"
#include "kit/toast.h"
#include "shell/customer_sheet_opener.h"
#include "state/i18n/providers.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <boost/json.hpp>

#include <gtest/gtest.h>

namespace velto::floor {
namespace {

using pages::testing::settle;

std::string tableJson(const char *id, const char *label, const char *shape, double x, double y,
                      double w, double h, const char *section, bool active = true)
{
    boost::json::object table{{"id", id},
                              {"label", label},
                              {"seats", 4},
                              {"shape", shape},
                              {"status", "free"},
                              {"is_active", active},
                              {"pos_x", x},
                              {"pos_y", y},
                              {"width", w},
                              {"height", h},
                              {"rotation", 0},
                              {"branch_id", "b1"},
                              {"org_id", "o1"},
                              {"created_at", "2026-01-01T00:00:00Z"},
                              {"updated_at", "2026-01-01T00:00:00Z"}};
    table["section_id"] = section ? boost::json::value(section) : boost::json::value(nullptr);
    return boost::json::serialize(table);
}

std::string sectionJson(const char *id, const char *name, int ordering)
{
    return std::string(R"({"id":")") + id + R"(","name":")" + name + R"(","ordering":)"
           + std::to_string(ordering)
           + R"(,"branch_id":"b1","org_id":"o1","canvas_w":1000,"canvas_h":700,
                "created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"})";
}

const QList<QString> kFloorRights{
    QStringLiteral("floor.layout.read"),    QStringLiteral("floor.layout.create"),
    QStringLiteral("floor.layout.edit"),    QStringLiteral("floor.layout.delete"),
    QStringLiteral("floor.transfers.read"), QStringLiteral("floor.transfers.edit"),
    QStringLiteral("tickets.read"),         QStringLiteral("tickets.edit")};

struct FloorHarness : pages::testing::AreaFixture
{
    std::vector<std::string> sections{sectionJson("s1", "Main hall", 0),
                                      sectionJson("s2", "Terrace", 1)};
    QMainWindow window;
    FloorPage *page = nullptr;
    int created = 0;
    std::set<QString> failingDeletes;
    int layoutStatus = 200;

    explicit FloorHarness(const QString &language = QStringLiteral("en"),
                          const std::string &transfers = R"({"server_time":"2026-05-12T10:00:00Z",
                                                             "transfers":[]})",
                          bool customerLinks = false, QList<QString> rights = kFloorRights)
        : AreaFixture(pages::testing::bundledAreaStrings())
    {
        capabilities = rights;
        routes[QStringLiteral("GET /floor/sections")] = [this](const api::ApiRequest &) {
            std::string list;
            for (const auto &section : sections)
                list += (list.empty() ? "" : ",") + section;
            return state::testing::jsonAnswer("[" + list + "]");
        };
        routes[QStringLiteral("POST /floor/sections")] = [this](const api::ApiRequest &) {
            sections.push_back(sectionJson("s3", "Roof", 2));
            return state::testing::jsonAnswer(sections.back());
        };
        answer(QStringLiteral("GET /floor/tables"),
               "[" + tableJson("t1", "T1", "rect", 100, 100, 100, 60, "s1") + ","
                   + tableJson("t2", "T2", "circle", 300, 100, 80, 80, "s1") + ","
                   + tableJson("t3", "T3", "rect", 100, 300, 120, 80, "s1") + ","
                   + tableJson("t4", "T4", "rect", 500, 500, 80, 80, nullptr, false) + "]");
        answer(QStringLiteral("GET /open-tickets"), "[]");
        answer(QStringLiteral("GET /floor/transfers"), transfers);
        routes[QStringLiteral("PUT /floor/layout")] = [this](const api::ApiRequest &) {
            if (layoutStatus != 200)
                throw api::ApiException(layoutStatus, std::nullopt, QStringLiteral("refused"));
            return state::testing::jsonAnswer(
                "[" + tableJson("t1", "T1", "rect", 100, 100, 100, 60, "s1") + "]");
        };
        routes[QStringLiteral("POST /floor/tables")] = [this](const api::ApiRequest &) {
            const std::string id = "n" + std::to_string(++created);
            return state::testing::jsonAnswer(
                tableJson(id.c_str(), "N", "rect", 0, 0, 80, 80, nullptr));
        };
        for (const char *id : {"t1", "t2", "t3"})
            routes[QStringLiteral("DELETE /floor/tables/") + QString::fromLatin1(id)]
                = [this, id](const api::ApiRequest &) {
                      if (failingDeletes.count(QString::fromLatin1(id)))
                          throw api::ApiException(500, std::nullopt, QStringLiteral("no"));
                      return state::testing::jsonAnswer("{}");
                  };
        std::vector<platform::Override> extra;
        if (customerLinks) {
            capabilities->push_back(QStringLiteral("customers.view"));
            shell::CustomerSheetOpener opener;
            opener.open = [](QWidget *, const QString &, bool, std::optional<QString>,
                             std::function<void()>) {};
            opener.warm = [](QWidget *, const QString &, std::optional<QString>) {};
            extra.push_back(shell::customerSheetOpenerProvider.overrideWithValue(opener));
        }
        start(language, std::move(extra));
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
        page = new FloorPage(*container);
        window.setCentralWidget(page);
        window.show();
        settle();
    }
    ~FloorHarness() override
    {
        delete page;
        settle();
    }

    FloorBody &body() { return *page->body(); }
    FloorCanvas &canvas() { return *body().canvas(); }
    QPointF screen(double fx, double fy) { return body().viewport().toScreen(fx, fy); }
    void click(double fx, double fy, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        canvas().press(screen(fx, fy), Qt::LeftButton, modifiers);
        canvas().release(modifiers);
        settle();
    }
    QSet<QString> selection() { return body().selection(); }
    // The positions of the last layout save, by table id.
    std::map<QString, boost::json::object> savedPositions()
    {
        std::map<QString, boost::json::object> positions;
        const auto saves = sent(QStringLiteral("PUT"), QStringLiteral("/floor/layout"));
        if (saves.empty())
            return positions;
        const auto body = boost::json::parse(pages::testing::bodyOf(saves.back()));
        for (const auto &table : body.at("tables").as_array())
            positions[QString::fromStdString(std::string(table.at("id").as_string()))]
                = table.as_object();
        return positions;
    }
    bool key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        return body().keys().onKey(&event);
    }
    std::vector<QString> toasts()
    {
        std::vector<QString> titles;
        if (const auto *layer = kit::DashToastLayer::of(&window, false))
            for (const auto &entry : layer->entries())
                titles.push_back(entry->title);
        return titles;
    }
};

class FloorPageTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(FloorPageTest, ShowsTheActiveTablesOfTheChosenArea)
{
    FloorHarness harness(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(harness.page->body());
    // The inactive table is never drawn, yet its lack of an area brings the "unassigned" chip.
    EXPECT_EQ(harness.body().visibleTables().size(), 3);
    EXPECT_TRUE(harness.window.findChild<QWidget *>(QStringLiteral("floor-area-unassigned")));
    harness.body().setSection(kUnassigned);
    settle();
    EXPECT_TRUE(harness.body().visibleTables().isEmpty());
    EXPECT_TRUE(harness.window.findChild<QWidget *>(QStringLiteral("floor-empty")));
    // A remembered area that no longer exists falls back to all areas.
    harness.body().setSection(QStringLiteral("gone"));
    settle();
    EXPECT_FALSE(harness.body().section().has_value());
    // 12 seats over three tables, none taken.
    EXPECT_TRUE(harness.body().capacityText().contains(QStringLiteral("12")));
}

// The plan kept its tables unmarked once their read failed again: the floor says they are kept
// from an earlier answer, with its time and Retry, and the next answer takes the mark away.
TEST_P(FloorPageTest, TablesKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    FloorHarness harness(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(harness.page->body());
    pages::ReadMarkLine *line = harness.body().readMark();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->note(), nullptr);
    const auto tables = harness.routes[QStringLiteral("GET /floor/tables")];
    harness.routes[QStringLiteral("GET /floor/tables")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(500, std::nullopt, QStringLiteral("down"));
    };
    harness.container->invalidate(selling::floorTablesProvider(harness.body().branchId()));
    for (int i = 0; i < 40 && !line->note(); ++i)
        settle(20);
    ASSERT_NE(line->note(), nullptr);
    EXPECT_TRUE(line->isVisibleTo(harness.page));
    EXPECT_EQ(harness.body().visibleTables().size(), 3);
    const state::Translator t = harness.container->read(state::tProvider);
    velto::pages::testing::expectSaysHeld(line->note()->text(), t);
    ASSERT_NE(line->note()->retryButton(), nullptr);

    harness.routes[QStringLiteral("GET /floor/tables")] = tables;
    line->note()->retryButton()->activate();
    for (int i = 0; i < 40 && line->note(); ++i)
        settle(20);
    EXPECT_EQ(line->note(), nullptr);
    EXPECT_FALSE(line->isVisibleTo(harness.page));
}

// A new area is the chosen one: it was chosen before the list that has it arrived, and the
// reset of an area the list does not know dropped it again.
TEST_P(FloorPageTest, ANewAreaBecomesTheChosenOne)
{
    FloorHarness harness(QString::fromLatin1(GetParam()));
    harness.body().editor().editSection(std::nullopt);
    settle();
    auto *name
        = harness.window.findChild<kit::DashTextField *>(QStringLiteral("floor-section-name"));
    ASSERT_TRUE(name);
    QLineEdit *line = name->input()->lineEdit();
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("Roof"));
    QTest::keyClick(line, Qt::Key_Return);
    settle(200);
    ASSERT_EQ(harness.sent(QStringLiteral("POST"), QStringLiteral("/floor/sections")).size(), 1u);
    EXPECT_EQ(harness.body().section(), QStringLiteral("s3"));
    // An area that is gone from a later list is still dropped.
    harness.body().setSection(QStringLiteral("gone"));
    settle();
    EXPECT_FALSE(harness.body().section().has_value());
}

// While editing, the chosen area's actions stand right after that area's chip: after the last
// chip they wrapped onto a line of their own, a lone chevron saying nothing of whose they are.
TEST_P(FloorPageTest, TheAreaActionsFollowTheChosenArea)
{
    FloorHarness harness(QString::fromLatin1(GetParam()));
    harness.body().setEditing(true);
    auto *chips = harness.window.findChild<QWidget *>(QStringLiteral("floor-chips"));
    ASSERT_TRUE(chips);
    const auto at = [chips](const QString &name) {
        auto *widget = chips->findChild<QWidget *>(name);
        return widget ? chips->layout()->indexOf(widget) : -1;
    };
    for (const QString &id : {QStringLiteral("s1"), QStringLiteral("s2")}) {
        SCOPED_TRACE(id.toStdString());
        harness.body().setSection(id);
        settle();
        ASSERT_GE(at(QStringLiteral("floor-area-") + id), 0);
        EXPECT_EQ(at(QStringLiteral("floor-section-actions")),
                  at(QStringLiteral("floor-area-") + id) + 1);
    }
    harness.body().setSection(std::nullopt);
    settle();
    EXPECT_EQ(at(QStringLiteral("floor-section-actions")), -1);
    EXPECT_GE(at(QStringLiteral("floor-add-section")), 0);
}

TEST_P(FloorPageTest, EditingPressesSelectDragAndMarquee)
{
    FloorHarness harness(QString::fromLatin1(GetParam()));
    FloorBody &body = harness.body();
    // Locked, a press on a table pans and selects nothing.
    const FloorView before = body.viewport().view();
    harness.canvas().press(harness.screen(150, 130), Qt::LeftButton, Qt::NoModifier);
    harness.canvas().move(harness.screen(150, 130) + QPointF(30, 0), Qt::NoModifier);
    harness.canvas().release(Qt::NoModifier);
    EXPECT_TRUE(harness.selection().isEmpty());
    EXPECT_LT(body.viewport().view().x, before.x);

    body.setEditing(true);
    settle();
    harness.click(150, 130);
    EXPECT_EQ(harness.selection(), QSet<QString>({"t1"}));
    // Shift adds and removes without dragging.
    harness.click(340, 140, Qt::ShiftModifier);
    EXPECT_EQ(harness.selection(), QSet<QString>({"t1", "t2"}));
    harness.click(340, 140, Qt::ShiftModifier);
    EXPECT_EQ(harness.selection(), QSet<QString>({"t1"}));
    // A circle's box corner outside its ellipse is empty floor: the press clears the selection.
    harness.click(302, 102);
    EXPECT_TRUE(harness.selection().isEmpty());

    // A drag lands each table on the 10-unit grid and ends in one save.
    harness.click(150, 130);
    harness.canvas().press(harness.screen(150, 130), Qt::LeftButton, Qt::NoModifier);
    harness.canvas().move(harness.screen(163, 134), Qt::NoModifier);
    harness.canvas().move(harness.screen(187, 152), Qt::NoModifier);
    harness.canvas().release(Qt::NoModifier);
    body.geometry().flush();
    settle();
    auto saved = harness.savedPositions();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved["t1"].at("pos_x").to_number<double>(), 140);
    EXPECT_EQ(saved["t1"].at("pos_y").to_number<double>(), 120);
    EXPECT_TRUE(body.geometry().canUndo());

    // A marquee drawn up and to the left takes every table it overlaps.
    harness.canvas().press(harness.screen(420, 250), Qt::LeftButton, Qt::NoModifier);
    harness.canvas().move(harness.screen(120, 60), Qt::NoModifier);
    harness.canvas().release(Qt::NoModifier);
    settle();
    EXPECT_EQ(harness.selection(), QSet<QString>({"t1", "t2"}));
}

// A press on a table shows intent at once, as a rest on it does after 90 ms: while editing it
// warms that table's history for the inspector; locked, nothing is warmed.
TEST_P(FloorPageTest, APressOnATableWarmsItsHistoryOnlyWhileEditing)
{
    FloorHarness harness(QString::fromLatin1(GetParam()));
    const auto history = [](const char *id) {
        return floorTableHistoryProvider(FloorHistoryKey{QString::fromLatin1(id), {}, {}});
    };
    harness.canvas().press(harness.screen(150, 130), Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(harness.container->exists(history("t1")));
    harness.canvas().release(Qt::NoModifier);
    settle();

    harness.body().setEditing(true);
    settle();
    harness.click(150, 130);
    // Shift adds T2 beside T1: two tables selected, the inspector reads neither's history. No
    // pointer rested on T2 (no move came before the press).
    ASSERT_FALSE(harness.container->exists(history("t2")));
    // The warm holds the read only until its answer: it is looked for before the answer comes.
    harness.canvas().press(harness.screen(340, 140), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(harness.container->exists(history("t2")));
    harness.canvas().release(Qt::ShiftModifier);
    settle();
    ASSERT_EQ(harness.selection(), QSet<QString>({"t1", "t2"}));
}

// The first finger's touches were let go to the mouse handling, so Qt sent the canvas nothing
// more of that touch sequence and a second finger landing later never started a pinch.
TEST_P(FloorPageTest, ASecondFingerLandingLaterPinches)
{
    FloorHarness harness(QString::fromLatin1(GetParam()));
    FloorBody &body = harness.body();
    FloorCanvas &canvas = harness.canvas();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    QPointingDevice *screen = QTest::createTouchDevice();
    // Near the canvas's left edge: touches off the small offscreen screen reach no window, and
    // locked, a finger pans wherever it lands.
    const QPointF a(60, 200);
    ASSERT_EQ(canvas.childAt(a.toPoint()), nullptr);
    ASSERT_TRUE(canvas.screen()->geometry().contains(canvas.mapToGlobal(QPoint(160, 200))));
    // One finger on the floor pans it.
    const FloorView start = body.viewport().view();
    QTest::touchEvent(&canvas, screen).press(0, a.toPoint());
    QTest::touchEvent(&canvas, screen).move(0, (a + QPointF(-40, 0)).toPoint());
    EXPECT_GT(body.viewport().view().x, start.x);
    // A second finger, later: spreading the two zooms by as much.
    const FloorView panned = body.viewport().view();
    const QPointF b = a + QPointF(60, 0); // 100 px from the first finger
    QTest::touchEvent(&canvas, screen).stationary(0).press(1, b.toPoint());
    QTest::touchEvent(&canvas, screen).stationary(0).move(1, (b + QPointF(20, 0)).toPoint());
    EXPECT_NEAR(body.viewport().view().zoom, panned.zoom * 1.2, 1e-6);
    // The finger left after the pinch does not pan until it is lifted.
    QTest::touchEvent(&canvas, screen).stationary(0).release(1, (b + QPointF(20, 0)).toPoint());
    const FloorView pinched = body.viewport().view();
    QTest::touchEvent(&canvas, screen).move(0, (a + QPointF(-90, 30)).toPoint());
    QTest::touchEvent(&canvas, screen).release(0, (a + QPointF(-90, 30)).toPoint());
    EXPECT_EQ(body.viewport().view().x, pinched.x);
    EXPECT_EQ(body.viewport().view().y, pinched.y);

    // Editing, one finger on a table drags it as a press does.
    body.setEditing(true);
    settle();
    const QPointF t1 = harness.screen(150, 130);
    QTest::touchEvent(&canvas, screen).press(0, t1.toPoint());
    QTest::touchEvent(&canvas, screen).move(0, harness.screen(187, 152).toPoint());
    QTest::touchEvent(&canvas, screen).release(0, harness.screen(187, 152).toPoint());
    body.geometry().flush();
    settle();
    EXPECT_EQ(harness.selection(), QSet<QString>({"t1"}));
    const auto saved = harness.savedPositions();
    ASSERT_EQ(saved.count("t1"), 1u);
    EXPECT_EQ(saved.at("t1").at("pos_x").to_number<double>(), 140);
    EXPECT_EQ(saved.at("t1").at("pos_y").to_number<double>(), 120);
}

// A reader of the floor was offered the layout's lock and its shortcut, and every change made
// there was then refused by the service.
TEST_P(FloorPageTest, OnlyThoseWhoMayChangeTheLayoutCanUnlockIt)
{
    FloorHarness harness(QString::fromLatin1(GetParam()), R"({"server_time":"2026-05-12T10:00:00Z",
                                                             "transfers":[]})",
                         false, {QStringLiteral("floor.layout.read")});
    FloorBody &body = harness.body();
    EXPECT_FALSE(harness.window.findChild<QWidget *>(QStringLiteral("floor-lock"))->isVisible());
    body.setEditing(true);
    QTest::keyClick(&harness.canvas(), Qt::Key_E, Qt::ControlModifier);
    settle();
    EXPECT_FALSE(body.editing());
    EXPECT_FALSE(harness.window.findChild<QWidget *>(QStringLiteral("floor-toolbar"))->isVisible());
}

TEST_P(FloorPageTest, HandlesResizeAboutTheAnchorAndRotateInSteps)
{
    FloorHarness harness(QString::fromLatin1(GetParam()));
    FloorBody &body = harness.body();
    body.setEditing(true);
    settle();
    harness.click(150, 130);
    // The bottom-right corner dragged past the top-left anchor: the table keeps its 24-unit
    // smallest side and the anchor stays where it was.
    harness.canvas().press(harness.screen(200, 160), Qt::LeftButton, Qt::NoModifier);
    harness.canvas().move(harness.screen(101, 101), Qt::NoModifier);
    harness.canvas().release(Qt::NoModifier);
    const GeoItem small = body.geometry().geoOf(body.visibleTables().front());
    EXPECT_EQ(small.w, 24);
    EXPECT_EQ(small.h, 24);
    EXPECT_DOUBLE_EQ(small.x, 100);
    EXPECT_DOUBLE_EQ(small.y, 100);
    // The knob 28 pixels above the top edge turns the table; pointing right is 90 degrees.
    const QPointF centre = harness.screen(112, 112);
    harness.canvas().press(harness.screen(112, 100) - QPointF(0, 28), Qt::LeftButton,
                           Qt::NoModifier);
    harness.canvas().move(centre + QPointF(100, 3), Qt::NoModifier);
    harness.canvas().release(Qt::NoModifier);
    EXPECT_EQ(body.geometry().geoOf(body.visibleTables().front()).rot, 90);
}

// Each shown table is told to assistive technology by its title and tone, where it stands, and
// whether it is selected.
TEST_P(FloorPageTest, TablesAreToldWithTheirToneAndSelection)
{
    FloorHarness harness(QString::fromLatin1(GetParam()));
    FloorCanvas &canvas = harness.canvas();
    harness.body().setSelection({QStringLiteral("t2")});
    settle();
    QAccessibleInterface *surface = QAccessible::queryAccessibleInterface(&canvas);
    ASSERT_TRUE(surface);
    ASSERT_GE(surface->childCount(), 3);
    const state::Translator t = harness.container->read(state::tProvider);
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface *table = surface->child(i);
        ASSERT_TRUE(table);
        const QString id = canvas.inputs().tables.at(i).id;
        SCOPED_TRACE(id.toStdString());
        EXPECT_TRUE(
            table->text(QAccessible::Name)
                .endsWith(QStringLiteral(" · ") + t(QStringLiteral("floor.tone_available"))));
        EXPECT_EQ(table->state().selected, id == QStringLiteral("t2"));
        const QRect box = canvas.tableBox(canvas.inputs().tables.at(i));
        EXPECT_EQ(table->rect(), QRect(canvas.mapToGlobal(box.topLeft()), box.size()));
    }
}

TEST_P(FloorPageTest, KeysStandAsideWhileTyping)
{
    FloorHarness harness(QString::fromLatin1(GetParam()));
    FloorBody &body = harness.body();
    EXPECT_TRUE(harness.key(Qt::Key_E, Qt::ControlModifier));
    EXPECT_TRUE(body.editing());
    // Typing in a field: no shortcut runs.
    auto *field = new QLineEdit(&harness.window);
    field->show();
    field->setFocus();
    settle();
    EXPECT_FALSE(harness.key(Qt::Key_E, Qt::ControlModifier));
    EXPECT_TRUE(body.editing());
    field->clearFocus();
    delete field;
    settle();

    harness.click(150, 130);
    // Each Shift+arrow is one unit and one undo step of its own.
    const int steps = int(body.geometry().history().past.size());
    EXPECT_TRUE(harness.key(Qt::Key_Right, Qt::ShiftModifier));
    EXPECT_TRUE(harness.key(Qt::Key_Right, Qt::ShiftModifier));
    EXPECT_TRUE(harness.key(Qt::Key_Down));
    EXPECT_EQ(int(body.geometry().history().past.size()), steps + 3);
    const GeoItem moved = body.geometry().geoOf(body.visibleTables().front());
    EXPECT_EQ(moved.x, 102);
    EXPECT_EQ(moved.y, 110);
    // Escape clears the selection but lets dialogs and fields have the key too.
    EXPECT_FALSE(harness.key(Qt::Key_Escape));
    EXPECT_TRUE(harness.selection().isEmpty());
    EXPECT_TRUE(harness.key(Qt::Key_A, Qt::ControlModifier));
    EXPECT_EQ(harness.selection().size(), 3);
    // Locked, a nudge does nothing yet the key is still taken.
    body.setEditing(false);
    EXPECT_TRUE(harness.key(Qt::Key_Left));
    EXPECT_EQ(body.geometry().geoOf(body.visibleTables().front()).x, 102);
}

TEST_P(FloorPageTest, ToolbarFollowsTheSelection)
{
    FloorHarness harness(QString::fromLatin1(GetParam()));
    harness.body().setEditing(true);
    harness.body().setSelection({"t1", "t2"});
    settle();
    const auto enabled = [&](const char *name) {
        auto *button = harness.window.findChild<kit::DashButton *>(QString::fromLatin1(name));
        return button && button->isActive();
    };
    EXPECT_TRUE(enabled("floor-align-h"));
    EXPECT_TRUE(enabled("floor-align-v"));
    EXPECT_FALSE(enabled("floor-distribute"));
    harness.body().setSelection({"t1", "t2", "t3"});
    settle();
    EXPECT_TRUE(enabled("floor-distribute"));
    EXPECT_TRUE(enabled("floor-copy"));
}

TEST_P(FloorPageTest, CopyThenPasteKeepsTheArrangement)
{
    FloorHarness harness(QString::fromLatin1(GetParam()));
    FloorBody &body = harness.body();
    body.setEditing(true);
    body.setSelection({"t1", "t3"});
    settle();
    body.editor().copy();
    const auto copied = parseClipboard(QGuiApplication::clipboard()->text());
    ASSERT_TRUE(copied);
    ASSERT_EQ(copied->size(), 2u);
    EXPECT_EQ((*copied)[1].dy, 200);
    body.editor().paste();
    settle();
    const auto requests = harness.sent(QStringLiteral("POST"), QStringLiteral("/floor/tables"));
    ASSERT_EQ(requests.size(), 2u);
    const auto first = boost::json::parse(pages::testing::bodyOf(requests[0])).as_object();
    const auto second = boost::json::parse(pages::testing::bodyOf(requests[1])).as_object();
    // Labels taken on the floor get the next free counter.
    EXPECT_EQ(first.at("label").as_string(), "T1 (2)");
    EXPECT_EQ(second.at("pos_y").to_number<double>() - first.at("pos_y").to_number<double>(), 200);
    EXPECT_TRUE(first.at("section_id").is_null());
    EXPECT_EQ(harness.selection(), QSet<QString>({"n1", "n2"}));
}

TEST_P(FloorPageTest, PastedTextIsUntrusted)
{
    const struct
    {
        const char *name;
        std::string text;
        std::size_t requests;
        double seats;
        double width;
        double height;
    } rows[] = {
        {"seats past any count", R"({"kind":"velto.floor.tables.v1","tables":[
            {"label":"A","seats":1e20,"w":80,"h":60,"dx":0,"dy":0}]})",
         1, 99, 80, 60},
        {"a width of nothing and a height of text", R"({"kind":"velto.floor.tables.v1",
            "tables":[{"seats":2,"w":0,"h":"x","dx":0,"dy":0}]})",
         1, 2, 24, 24},
        {"a negative width", R"({"kind":"velto.floor.tables.v1","tables":[
            {"seats":-3,"w":-5,"h":5000,"dx":0,"dy":0}]})",
         1, 0, 24, 2000},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FloorHarness harness(QString::fromLatin1(GetParam()));
        harness.body().setEditing(true);
        QGuiApplication::clipboard()->setText(QString::fromStdString(row.text));
        harness.body().editor().paste();
        settle();
        const auto requests = harness.sent(QStringLiteral("POST"), QStringLiteral("/floor/tables"));
        ASSERT_EQ(requests.size(), row.requests);
        const auto body = boost::json::parse(pages::testing::bodyOf(requests[0])).as_object();
        EXPECT_EQ(body.at("seats").to_number<double>(), row.seats);
        EXPECT_EQ(body.at("width").to_number<double>(), row.width);
        EXPECT_EQ(body.at("height").to_number<double>(), row.height);
    }
    // Ten thousand tables: at most 200 are made.
    std::string many = R"({"kind":"velto.floor.tables.v1","tables":[)";
    for (int i = 0; i < 10000; ++i)
        many += std::string(i ? "," : "") + R"({"w":30,"dx":)" + std::to_string(i) + R"(,"dy":0})";
    many += "]}";
    FloorHarness harness(QString::fromLatin1(GetParam()));
    harness.body().setEditing(true);
    QGuiApplication::clipboard()->setText(QString::fromStdString(many));
    harness.body().editor().paste();
    settle(400);
    EXPECT_LE(harness.sent(QStringLiteral("POST"), QStringLiteral("/floor/tables")).size(), 200u);
}

TEST_P(FloorPageTest, ADeleteThatFailsStopsAndKeepsTheSelection)
{
    FloorHarness harness(QString::fromLatin1(GetParam()));
    harness.failingDeletes = {"t2"};
    FloorBody &body = harness.body();
    body.setEditing(true);
    body.setSelection({"t1", "t2", "t3"});
    settle();
    body.editor().deleteSelection();
    settle();
    auto *dialog = harness.window.findChild<kit::DashConfirmDialog *>();
    ASSERT_TRUE(dialog);
    auto *confirm = dialog->confirmButton();
    static_cast<kit::DashPressable *>(confirm)->activate();
    settle();
    EXPECT_EQ(
        harness.transport->count(QStringLiteral("DELETE"), QStringLiteral("/floor/tables/t1")), 1);
    EXPECT_EQ(
        harness.transport->count(QStringLiteral("DELETE"), QStringLiteral("/floor/tables/t3")), 0);
    EXPECT_EQ(harness.selection().size(), 3);
    EXPECT_FALSE(harness.toasts().empty());
}

TEST_P(FloorPageTest, PositionsLostAsThePageClosesAreTold)
{
    auto harness = std::make_unique<FloorHarness>(QString::fromLatin1(GetParam()));
    harness->layoutStatus = 500;
    FloorBody &body = harness->body();
    body.setEditing(true);
    harness->click(150, 130);
    EXPECT_TRUE(harness->key(Qt::Key_Right));
    // The page goes with the position unsaved; its last save fails.
    delete harness->page;
    harness->page = nullptr;
    settle();
    EXPECT_EQ(harness->transport->count(QStringLiteral("PUT"), QStringLiteral("/floor/layout")), 1);
    const auto toasts = harness->toasts();
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back(),
              harness->container->read(state::tProvider)(QStringLiteral("floor.notSaved")));
}

// The inspector's title, position and section, named or written in Latin, start where the
// inspector reads from: in Arabic the labels lined up by their own script, at the far side.
TEST_P(FloorPageTest, InspectorTextsStartAtTheReadingEdge)
{
    FloorHarness harness(QString::fromLatin1(GetParam()));
    const bool rtl = harness.window.layoutDirection() == Qt::RightToLeft;
    harness.body().setSelection({"t1"});
    settle();
    for (const char *name : {"floor-inspector-title", "floor-geometry", "floor-section-name"}) {
        SCOPED_TRACE(name);
        auto *label = harness.window.findChild<QLabel *>(QString::fromLatin1(name));
        ASSERT_TRUE(label);
        ASSERT_TRUE(label->isVisible());
        const auto [left, right] = pages::testing::inkColumns(*label);
        ASSERT_GE(right, 0);
        ASSERT_GT(label->width(), right - left + 20); // room to show which side it keeps
        if (rtl)
            EXPECT_GT(right, label->width() - 4) << left << ".." << right;
        else
            EXPECT_LT(left, 4) << left << ".." << right;
    }
    // Undo's arrow points back, against the reading direction, and redo's forward.
    harness.body().setEditing(true);
    settle();
    auto *undo = harness.window.findChild<kit::DashButton *>(QStringLiteral("floor-undo"));
    auto *redo = harness.window.findChild<kit::DashButton *>(QStringLiteral("floor-redo"));
    ASSERT_TRUE(undo && redo);
    EXPECT_EQ(undo->iconName(), rtl ? QStringLiteral("redo-2") : QStringLiteral("undo-2"));
    EXPECT_EQ(redo->iconName(), rtl ? QStringLiteral("undo-2") : QStringLiteral("redo-2"));
}

TEST_P(FloorPageTest, InspectorSeatsCommitOnceAndRefuseWhatIsNoCount)
{
    FloorHarness harness(QString::fromLatin1(GetParam()));
    harness.routes[QStringLiteral("PATCH /floor/tables/t1")] = [](const api::ApiRequest &) {
        return state::testing::jsonAnswer(tableJson("t1", "T1", "rect", 100, 100, 100, 60, "s1"));
    };
    harness.answer(QStringLiteral("GET /floor/tables/t1/history"),
                   R"({"table_id":"t1","label":"T1","from":"2026-04-12T10:00:00Z",
                       "to":"2026-05-12T10:00:00Z","sittings":[],"settled_count":0,"covers":0,
                       "total_minor":0,"average_bill_minor":0,"average_minutes":0,
                       "turns_per_day_x100":0})");
    harness.body().setSelection({"t1"});
    settle();
    FloorInspector *inspector = harness.body().inspector();
    ASSERT_TRUE(inspector->seatsInput());
    const auto commit = [&](const char *text) {
        CommitInput *seats = inspector->seatsInput();
        QLineEdit *line = seats->input()->lineEdit();
        line->selectAll();
        if (*text)
            QTest::keyClicks(line, QString::fromLatin1(text));
        else
            QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClick(line, Qt::Key_Return);
        settle();
    };
    const struct
    {
        const char *text;
        bool refused;
    } rows[] = {{"100", true}, {"-1", true},  {"2.5", true}, {"x", true},
                {"", true},    {"4.0", true}, {"6", false},  {"12", false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        const std::size_t before
            = harness.sent(QStringLiteral("PATCH"), QStringLiteral("/floor/tables/t1")).size();
        commit(row.text);
        EXPECT_EQ(inspector->seatsError(), row.refused);
        EXPECT_EQ(harness.sent(QStringLiteral("PATCH"), QStringLiteral("/floor/tables/t1")).size(),
                  before + (row.refused ? 0 : 1));
    }
    // Leaving the field after Enter sends the same text no second time.
    inspector->seatsInput()->commit();
    settle();
    const auto patches = harness.sent(QStringLiteral("PATCH"), QStringLiteral("/floor/tables/t1"));
    ASSERT_EQ(patches.size(), 2u);
    EXPECT_EQ(pages::testing::bodyOf(patches.back()), R"({"seats":12})");
}

// A bill's customer sits at the row's start like a ticket reference; the column had centred it.
TEST_P(FloorPageTest, HistoryBillsStartAtTheReadingStart)
{
    const bool rtl = QString::fromLatin1(GetParam()) == QStringLiteral("ar");
    FloorHarness harness(QString::fromLatin1(GetParam()),
                         R"({"server_time":"2026-05-12T10:00:00Z","transfers":[]})", true);
    harness.answer(QStringLiteral("GET /floor/tables/t1/history"),
                   R"({"table_id":"t1","label":"T1","from":"2026-04-12T10:00:00Z",
                       "to":"2026-05-12T10:00:00Z","settled_count":1,"covers":2,
                       "total_minor":19500,"average_bill_minor":19500,"average_minutes":65,
                       "turns_per_day_x100":100,"sittings":[
                       {"open_ticket_id":"k1","opened_at":"2026-05-12T08:00:00Z",
                        "seated_at":"2026-05-12T08:00:00Z","status":"settled","minutes":65,
                        "customer_id":"c1","customer_name":"Mariam","total_amount":19500}]})");
    harness.body().setSelection({"t1"});
    settle();
    auto *row = harness.window.findChild<QWidget *>(QStringLiteral("floor-sitting"));
    ASSERT_NE(row, nullptr);
    auto *link = dynamic_cast<selling::CustomerLink *>(
        row->findChild<QWidget *>(QStringLiteral("customer-link")));
    ASSERT_TRUE(link && link->button());
    const QRect at(link->button()->mapTo(row, QPoint()), link->button()->size());
    ASSERT_LT(at.width(), row->width() / 2);
    if (rtl)
        EXPECT_GE(at.right(), row->width() - 4);
    else
        EXPECT_LE(at.left(), 4);
}

// A table's history of 100,000 sittings made a row widget each: the inspector shows the first and
// tells the rest in one line.
TEST(FloorHistoryFigures, AHundredThousandSittingsShowTheFirstAndTellTheRest)
{
    FloorHarness harness;
    std::string sittings;
    for (int i = 0; i < 100000; ++i)
        sittings += std::string(i ? "," : "") + R"({"open_ticket_id":"k)" + std::to_string(i)
                    + R"(","opened_at":"2026-05-12T08:00:00Z","seated_at":"2026-05-12T08:00:00Z",)"
                      R"("status":"settled","minutes":65,"total_amount":19500})";
    harness.answer(QStringLiteral("GET /floor/tables/t1/history"),
                   R"({"table_id":"t1","label":"T1","from":"2026-04-12T10:00:00Z",
                       "to":"2026-05-12T10:00:00Z","settled_count":86,"covers":200,
                       "total_minor":1950000,"average_bill_minor":22674,"average_minutes":63,
                       "turns_per_day_x100":287,"sittings":[)"
                       + sittings + "]}");
    harness.body().setSelection({"t1"});
    settle();
    EXPECT_EQ(harness.window.findChildren<QWidget *>(QStringLiteral("floor-sitting")).size(),
              kit::kDashRowsShownAtMost);
    const auto more = harness.window.findChildren<kit::DashMoreRow *>();
    ASSERT_EQ(more.size(), 1);
    EXPECT_TRUE(more[0]->text().contains(QStringLiteral("99,950")))
        << more[0]->text().toStdString();
}

// A table's turns a day read to two places, as the operations report shows them: one place
// had shown 2.9 where the report showed 2.87; the stay shows the service's minutes.
TEST(FloorHistoryFigures, TurnsReadAsTheOperationsReportShowsThem)
{
    FloorHarness harness;
    harness.answer(QStringLiteral("GET /floor/tables/t1/history"),
                   R"({"table_id":"t1","label":"T1","from":"2026-04-12T10:00:00Z",
                       "to":"2026-05-12T10:00:00Z","settled_count":86,"covers":200,
                       "total_minor":1950000,"average_bill_minor":22674,"average_minutes":63,
                       "turns_per_day_x100":287,"sittings":[
                       {"open_ticket_id":"k1","opened_at":"2026-05-12T08:00:00Z",
                        "seated_at":"2026-05-12T08:00:00Z","status":"settled","minutes":65,
                        "total_amount":19500}]})");
    harness.body().setSelection({"t1"});
    settle();
    QStringList shown;
    // The figure boxes carry no meta-object of their own.
    for (const QWidget *widget : harness.window.findChildren<QWidget *>())
        if (const auto *box = dynamic_cast<const selling::StatBox *>(widget))
            shown << box->value();
    EXPECT_TRUE(shown.contains(QStringLiteral("2.87"))) << shown.join(u'|').toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("2.9")));
    EXPECT_TRUE(shown.contains(QStringLiteral("1h 03m"))) << shown.join(u'|').toStdString();
}

// On a phone the legend keeps every entry whole, wrapping down to its widest one, and the
// capacity goes above it where the two no longer fit side by side; the legend had been squeezed
// beside the capacity until its words were cut.
TEST_P(FloorPageTest, PhoneLegendKeepsItsEntriesWhole)
{
    FloorHarness harness(QString::fromLatin1(GetParam()));
    auto *legend = harness.window.findChild<QWidget *>(QStringLiteral("floor-legend-box"));
    ASSERT_NE(legend, nullptr);
    // A day's capacity as long as the demo's: seats free and tables to clear.
    auto *capacityText = harness.window.findChild<QWidget *>(QStringLiteral("floor-capacity-box"))
                             ->findChild<QLabel *>();
    ASSERT_NE(capacityText, nullptr);
    capacityText->setText(QStringLiteral("18 of 26 seats free · 1 table to clear"));
    for (const int width : {1280, 420}) {
        SCOPED_TRACE(width);
        harness.window.resize(width, 800);
        settle();
        for (const char *tone : {"available", "held", "seated", "dirty"}) {
            SCOPED_TRACE(tone);
            auto *entry = legend->findChild<QWidget *>(QStringLiteral("floor-legend-")
                                                       + QString::fromLatin1(tone));
            ASSERT_NE(entry, nullptr);
            EXPECT_GE(entry->width(), entry->sizeHint().width());
            const QRect inLegend(entry->mapTo(legend, QPoint()), entry->size());
            EXPECT_TRUE(legend->rect().contains(inLegend));
        }
        auto *capacity = harness.window.findChild<QWidget *>(QStringLiteral("floor-capacity-box"));
        ASSERT_NE(capacity, nullptr);
        EXPECT_FALSE(capacity->geometry().intersects(legend->geometry()));
    }
}

// At phone width the page scrolls as one: the canvas on top, then the side panel at its whole
// height; it had kept the canvas's share and the side panel cut short in a frame that did not
// scroll, and the page's height had grown the window. A wide window still fits the frame.
TEST_P(FloorPageTest, APhoneWidthScrollsThePageAsOne)
{
    std::string transfers = R"({"server_time":"2026-05-12T10:00:00Z","transfers":[)";
    for (int i = 0; i < 6; ++i)
        transfers += std::string(i ? "," : "") + R"({"id":"x)" + std::to_string(i)
                     + R"(","branch_id":"b1","status":"waiting","occupant_id":"o",
                     "occupant_kind":"open_ticket","occupant_label":"Party","from_table_id":"t1",
                     "note":"They would like to sit outside now that it is cooler.",
                     "created_at":"2026-05-12T09:00:00Z","updated_at":"2026-05-12T09:00:00Z"})";
    FloorHarness harness(QString::fromLatin1(GetParam()), transfers + "]}");
    auto *scroll = harness.window.findChild<QScrollArea *>(QStringLiteral("floor-scroll"));
    auto *side = harness.window.findChild<QScrollArea *>(QStringLiteral("floor-side"));
    auto *canvasArea = harness.window.findChild<QWidget *>(QStringLiteral("floor-canvas-area"));
    ASSERT_TRUE(scroll && side && canvasArea);
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);

    for (const int width : {700, 420}) {
        SCOPED_TRACE(width);
        harness.window.resize(width, 800);
        settle();
        EXPECT_EQ(harness.window.height(), 800);
        const QRect canvasAt(canvasArea->mapTo(scroll->widget(), QPoint(0, 0)), canvasArea->size());
        const QRect sideAt(side->mapTo(scroll->widget(), QPoint(0, 0)), side->size());
        EXPECT_LE(canvasAt.bottom(), sideAt.top());
        EXPECT_GE(canvasAt.height(), 300);
        // The side panel shows all it holds, and the page scrolls to its end.
        EXPECT_EQ(side->verticalScrollBar()->maximum(), 0);
        const QWidget *held = side->widget();
        EXPECT_GE(side->height(), held->hasHeightForWidth()
                                      ? held->heightForWidth(side->viewport()->width())
                                      : held->sizeHint().height());
        EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
        EXPECT_GE(scroll->widget()->height(), sideAt.bottom());
    }
    harness.window.resize(1280, 800);
    settle();
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(side->width(), 320);
}

// The view fits the canvas again when the page changes its form, also when the canvas takes its
// size in later steps of the layouts: going from a wide window to a phone-sized one had kept the
// view fitted to the canvas's first, passing size (120 wide in the app), with tables off the
// canvas. A resize of the window that keeps the form keeps the user's pan and zoom, and so does
// any later size of the canvas once the layouts have settled: a side panel opening had thrown
// the view away until the window changed size.
TEST_P(FloorPageTest, AChangeOfFormFitsTheViewAgain)
{
    FloorHarness harness(QString::fromLatin1(GetParam()));
    FloorBody &body = harness.body();
    ASSERT_FALSE(body.visibleTables().isEmpty());
    auto *canvasArea = harness.window.findChild<QWidget *>(QStringLiteral("floor-canvas-area"));
    ASSERT_NE(canvasArea, nullptr);
    const auto fitted = [&body] {
        const FloorView shown = body.viewport().view();
        body.fit();
        return shown == body.viewport().view();
    };
    struct Step
    {
        int width;
        bool fits;
    };
    const Step steps[] = {{1100, false}, {700, true}, {420, false}, {1280, true}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.width);
        body.viewport().panBy(37, -23);
        const FloorView panned = body.viewport().view();
        harness.window.resize(step.width, 800);
        settle();
        if (!step.fits) {
            EXPECT_EQ(body.viewport().view(), panned);
            continue;
        }
        EXPECT_EQ(body.viewport().size(), QSizeF(harness.canvas().size()));
        EXPECT_TRUE(fitted());
        // Once the layouts have settled, the user's pan and zoom stay through a table tap that
        // fills the side panel and a later size of the canvas in the same window.
        body.viewport().panBy(-41, 19);
        body.viewport().zoomBy(1.25);
        const FloorView moved = body.viewport().view();
        body.setSelection({body.visibleTables().front().id});
        settle();
        canvasArea->setFixedHeight(canvasArea->height() - 60);
        settle();
        EXPECT_EQ(body.viewport().size(), QSizeF(harness.canvas().size()));
        EXPECT_EQ(body.viewport().view(), moved);
        canvasArea->setMinimumHeight(0);
        canvasArea->setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

INSTANTIATE_TEST_SUITE_P(BothDirections, FloorPageTest, ::testing::Values("en", "ar"));

} // namespace
} // namespace velto::floor
