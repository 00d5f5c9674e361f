/*
 * Drives the floor's dialogs and its transfer queue as a user would, in a real window, and checks
 * both what the widgets show and which requests leave. DialogsHarness supplies the window, the
 * provider container and ready answers for the calls that make a table or a section. A test opens
 * a dialog, finds its parts by object name, acts on them and then reads the recorded requests.
 * Nearly each step is followed by settle(), since widgets and requests are looked at only after
 * pending work has run.
 */
#include "floor/dialogs.h"
#include "floor/transfers.h"

#include "pages/testing/area_fixture.h"
#include "pages/testing/many_rows.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/icon.h"
#include "kit/overlays.h"
#include "kit/select.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QVBoxLayout>

#include <boost/json.hpp>

#include <gtest/gtest.h>

namespace velto::floor {
namespace {

using pages::testing::settle;

// Selecting everything first makes the typed text replace what the field offered; otherwise the
// keys would be added to the suggestion, such as the "T2" of a new table.
void type(kit::DashTextField *field, const QString &text)
{
    QLineEdit *line = field->input()->lineEdit();
    line->selectAll();
    QTest::keyClicks(line, text);
}

// Order matters in here: the answers are set before start(), and the container is attached to the
// window before it is shown, so that widgets built later can find their providers through the
// window.
struct DialogsHarness : pages::testing::AreaFixture
{
    QMainWindow window;

    explicit DialogsHarness(const QString &language)
        : AreaFixture(pages::testing::bundledAreaStrings())
    {
        answer(QStringLiteral("POST /floor/tables"),
               R"({"id":"n1","label":"T2","seats":0,"shape":"rect","status":"free",
                   "is_active":true,"pos_x":0,"pos_y":0,"width":120,"height":80,"rotation":0,
                   "branch_id":"b1","org_id":"o1","created_at":"2026-01-01T00:00:00Z",
                   "updated_at":"2026-01-01T00:00:00Z"})");
        answer(QStringLiteral("POST /floor/sections"),
               R"({"id":"s9","name":"Roof","ordering":2,"branch_id":"b1","org_id":"o1",
                   "canvas_w":1000,"canvas_h":700,"created_at":"2026-01-01T00:00:00Z",
                   "updated_at":"2026-01-01T00:00:00Z"})");
        answer(QStringLiteral("GET /floor/sections"), "[]");
        start(language);
        // Tests may compare against the window's direction because it follows the language here:
        // right to left for "ar", left to right for anything else.
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
        window.show();
        settle();
    }
    // Runs what is still pending while the window and the container exist; members and the base
    // fixture are torn down only after this body.
    ~DialogsHarness() override { settle(); }
    // Gives null both when no widget has the name and when the one found is of another type, so
    // callers assert on the result before they use it.
    template<typename W> W *find(const char *name)
    {
        return dynamic_cast<W *>(window.findChild<QWidget *>(QString::fromLatin1(name)));
    }
};

// The parameter is the language tag handed to DialogsHarness, which makes each test below run once
// in either direction.
class FloorDialogsTest : public ::testing::TestWithParam<const char *>
{
};

// One table named T1 is passed as existing, so the dialog has a taken label to step past before
// the blanks are typed over its suggestion.
TEST_P(FloorDialogsTest, ALabelOfBlanksIsNoLabel)
{
    DialogsHarness harness(QString::fromLatin1(GetParam()));
    api::FloorTable existing;
    existing.id = QStringLiteral("t1");
    existing.label = QStringLiteral("T1");
    showAddTableDialog(&harness.window, *harness.container, QStringLiteral("b1"), std::nullopt, {},
                       {existing});
    settle();
    auto *dialog = harness.find<AddTableDialog>("floor-add-table");
    auto *label = harness.find<kit::DashTextField>("floor-add-label");
    ASSERT_TRUE(dialog && label);
    // The next free label is offered.
    EXPECT_EQ(label->value(), QStringLiteral("T2"));
    type(label, QStringLiteral("   "));
    dialog->submit();
    settle();
    // Blanks were sent as an empty label before; now the field asks for one and nothing goes.
    EXPECT_TRUE(harness.sent(QStringLiteral("POST"), QStringLiteral("/floor/tables")).empty());
}

// Nothing is typed here: the dialog is submitted as it opens, and the body shows what it offers by
// itself, which is label T1 as no table exists yet, 2 seats, a width of 120 and position 0.
TEST_P(FloorDialogsTest, ANewTableGoesWithNullSectionAndSeatsAsTyped)
{
    DialogsHarness harness(QString::fromLatin1(GetParam()));
    showAddTableDialog(&harness.window, *harness.container, QStringLiteral("b1"), std::nullopt, {},
                       {});
    settle();
    auto *dialog = harness.find<AddTableDialog>("floor-add-table");
    ASSERT_TRUE(dialog);
    dialog->submit();
    settle();
    const auto sent = harness.sent(QStringLiteral("POST"), QStringLiteral("/floor/tables"));
    ASSERT_EQ(sent.size(), 1u);
    const auto body = boost::json::parse(pages::testing::bodyOf(sent[0])).as_object();
    // at() throws on a missing key, so this asks for section_id to be sent as an explicit null and
    // not left out.
    EXPECT_TRUE(body.at("section_id").is_null());
    EXPECT_EQ(body.at("label").as_string(), "T1");
    EXPECT_EQ(body.at("seats").to_number<qint64>(), 2);
    EXPECT_EQ(body.at("width").to_number<double>(), 120);
    EXPECT_EQ(body.at("pos_x").to_number<double>(), 0);
}

// The shape and section selects kept showing "Rectangle" and "No section" while the table was
// made round in the garden: a choice the dialog stored never reached the screen.
TEST_P(FloorDialogsTest, TheSelectsShowTheShapeAndSectionSent)
{
    DialogsHarness harness(QString::fromLatin1(GetParam()));
    api::FloorSection garden;
    garden.id = QStringLiteral("s2");
    garden.name = QStringLiteral("Garden");
    showAddTableDialog(&harness.window, *harness.container, QStringLiteral("b1"), std::nullopt,
                       {garden}, {});
    settle();
    auto *dialog = harness.find<AddTableDialog>("floor-add-table");
    ASSERT_TRUE(dialog);
    // Picks a row by its place in the open list, counted from 0. The first settle() lets the list
    // open before its rows are looked up, the second lets the choice reach the select before the
    // caller reads it.
    const auto choose = [&](const char *name, int row) {
        kit::DashSelect *select = harness.find<kit::DashSelectField>(name)->select();
        select->trigger()->activate();
        settle();
        select->openList()->findChildren<kit::DashPressable *>()[row]->activate();
        settle();
        return select;
    };
    kit::DashSelect *shape = choose("floor-add-shape", 1);
    // Row 1 is the garden, the one section given, because the choice of no section comes before
    // it.
    kit::DashSelect *section = choose("floor-add-section", 1);
    EXPECT_EQ(shape->value().toString(), QStringLiteral("circle"));
    EXPECT_EQ(section->value().toString(), QStringLiteral("s2"));
    // The value is what the dialog would send and the trigger's text is what the user reads; both
    // are checked since one can change without the other.
    EXPECT_EQ(section->trigger()->text(), QStringLiteral("Garden"));
    dialog->submit();
    settle();
    const auto sent = harness.sent(QStringLiteral("POST"), QStringLiteral("/floor/tables"));
    ASSERT_EQ(sent.size(), 1u);
    const auto body = boost::json::parse(pages::testing::bodyOf(sent[0])).as_object();
    EXPECT_EQ(body.at("shape").as_string(), "circle");
    EXPECT_EQ(body.at("section_id").as_string(), "s2");
    // A round table takes the round table's size.
    EXPECT_EQ(body.at("width").to_number<double>(), 90);
}

// The same dialog is submitted twice. Blanks leave it open with no request, so the second attempt
// can still type into the same field, and " Roof " then goes out trimmed.
TEST_P(FloorDialogsTest, ASectionNameOfBlanksIsNoNameAndANewSectionComesLast)
{
    DialogsHarness harness(QString::fromLatin1(GetParam()));
    // Stays empty until the dialog calls back, so comparing it with "s9" later also proves that
    // the callback ran.
    std::optional<QString> created;
    showSectionDialog(
        &harness.window, *harness.container, QStringLiteral("b1"), 2,
        [&](const QString &id) { created = id; }, std::nullopt);
    settle();
    auto *dialog = harness.find<SectionDialog>("floor-section-dialog");
    auto *name = harness.find<kit::DashTextField>("floor-section-name");
    ASSERT_TRUE(dialog && name);
    type(name, QStringLiteral("  "));
    dialog->submit();
    settle();
    EXPECT_TRUE(harness.sent(QStringLiteral("POST"), QStringLiteral("/floor/sections")).empty());
    type(name, QStringLiteral(" Roof "));
    dialog->submit();
    settle();
    const auto sent = harness.sent(QStringLiteral("POST"), QStringLiteral("/floor/sections"));
    ASSERT_EQ(sent.size(), 1u);
    const auto body = boost::json::parse(pages::testing::bodyOf(sent[0])).as_object();
    EXPECT_EQ(body.at("name").as_string(), "Roof");
    // The 2 is the ordering passed when the dialog was opened, sent on unchanged.
    EXPECT_EQ(body.at("ordering").to_number<qint64>(), 2);
    // The id comes from the harness's answer to the POST, not from anything entered in the dialog.
    EXPECT_EQ(created, QStringLiteral("s9"));
}

// The transfers are handed over out of order, at minutes 5, 1, 0 and 3. The one at minute 0 would
// come first by age but is already fulfilled, so the order left is a, b, c.
TEST_P(FloorDialogsTest, TheQueueListsWaitingTransfersOldestFirst)
{
    DialogsHarness harness(QString::fromLatin1(GetParam()));
    auto *queue = new TransferQueue(*harness.container);
    harness.window.setCentralWidget(queue);
    const auto transfer = [](const char *id, const char *status, int minute) {
        api::TransferView view;
        view.id = QString::fromLatin1(id);
        view.status = QString::fromLatin1(status);
        view.createdAt = api::ApiDateTime(std::chrono::minutes(29'643'000 + minute));
        return view;
    };
    queue->apply({transfer("c", "waiting", 5), transfer("a", "waiting", 1),
                  transfer("x", "fulfilled", 0), transfer("b", "waiting", 3)},
                 {}, {});
    settle();
    QStringList order;
    for (const api::TransferView &view : queue->waiting())
        order << view.id;
    EXPECT_EQ(order, QStringList({"a", "b", "c"}));
    EXPECT_TRUE(harness.window.findChild<QWidget *>(QStringLiteral("floor-transfers-count")));
    // A second apply() replaces the first list instead of adding to it: with just a cancelled
    // transfer in it nothing is waiting, and the empty state shows.
    queue->apply({transfer("x", "cancelled", 0)}, {}, {});
    settle();
    EXPECT_TRUE(harness.window.findChild<QWidget *>(QStringLiteral("floor-no-transfers")));
}

// 100,000 waiting transfers made a card each: the queue shows the oldest and tells the rest.
TEST_P(FloorDialogsTest, AHundredThousandWaitingShowTheOldestAndTellTheRest)
{
    DialogsHarness harness(QString::fromLatin1(GetParam()));
    auto *queue = new TransferQueue(*harness.container);
    harness.window.setCentralWidget(queue);
    QList<api::TransferView> transfers;
    for (int i = 0; i < pages::testing::kManyRows; ++i) {
        api::TransferView view;
        view.id = QStringLiteral("t") + QString::number(i);
        view.status = QStringLiteral("waiting");
        // Each transfer is a minute younger than the one before, so t0 is the oldest and the
        // expected first rows follow from the index.
        view.createdAt = api::ApiDateTime(std::chrono::minutes(29'643'000 + i));
        transfers.append(view);
    }
    queue->apply(transfers, {}, {});
    settle();
    // The full check of rows and text runs in English alone; in the other language it is enough
    // that a single row stands for the rest.
    if (QString::fromLatin1(GetParam()) == u"en")
        pages::testing::expectFirstRowsAndTheRestTold(*queue);
    else
        EXPECT_EQ(queue->findChildren<kit::DashMoreRow *>().size(), 1);
    // The limit is on the cards drawn, not on the data: waiting() still holds each transfer.
    EXPECT_EQ(queue->waiting().size(), pages::testing::kManyRows);
}

// A queue filled before it joins the window (a page made from cached answers) points each card's
// arrow from the table to its target in the window's direction.
TEST_P(FloorDialogsTest, AQueueFilledBeforeItIsShownPointsItsArrowsForward)
{
    DialogsHarness harness(QString::fromLatin1(GetParam()));
    auto *queue = new TransferQueue(*harness.container);
    api::TransferView view;
    view.id = QStringLiteral("a");
    view.status = QStringLiteral("waiting");
    view.createdAt = api::ApiDateTime(std::chrono::minutes(29'643'000));
    queue->apply({view}, {}, {});
    // Joining the window after apply() is the point of the test: the card was built while the
    // queue had no parent to take a direction from, so the arrow has to be corrected now.
    harness.window.setCentralWidget(queue);
    settle();
    auto *arrow = queue->findChild<kit::DashIcon *>(QStringLiteral("floor-transfer-arrow"));
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->name(),
              kit::DashDirectionalIcon::arrowForward().in(harness.window.layoutDirection()));
}

// A card fits the side panel whatever its texts: a long party name and the second line (from,
// target area, time waited) in one row had asked for more than the panel's room beside its
// scroll bar, giving the panel a sideways scroll.
TEST_P(FloorDialogsTest, ATransferCardFitsThePanelWhateverItsTexts)
{
    DialogsHarness harness(QString::fromLatin1(GetParam()));
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    auto *queue = new TransferQueue(*harness.container);
    column->addWidget(queue);
    // The stretch takes the spare height, so the queue is not pulled to the full height of the
    // window.
    column->addStretch(1);
    harness.window.setCentralWidget(holder);
    api::TransferView view;
    view.id = QStringLiteral("a");
    view.status = QStringLiteral("waiting");
    view.occupantKind = QStringLiteral("open_ticket");
    view.occupantLabel = QStringLiteral("Mariam Abdelrahman and her colleagues from the office");
    view.fromTableId = QStringLiteral("t1");
    view.targetSectionId = QStringLiteral("s1");
    view.createdAt = api::ApiDateTime(std::chrono::minutes(29'643'000));
    api::FloorTable table;
    table.id = QStringLiteral("t1");
    table.label = QStringLiteral("Terrace 12");
    api::FloorSection section;
    section.id = QStringLiteral("s1");
    section.name = QStringLiteral("Upper terrace by the river");
    queue->apply({view}, {table}, {section});
    // The side panel's 320 less its scroll bar.
    constexpr int kRoom = 306;
    // Checked before the width is fixed, since a fixed width on the holder would hide that the
    // queue asks for more.
    EXPECT_LE(queue->minimumSizeHint().width(), kRoom);
    holder->setFixedWidth(kRoom);
    settle();
    auto *card = queue->findChild<QWidget *>(QStringLiteral("floor-transfer-a"));
    ASSERT_TRUE(card);
    // Maps the card's right edge into the queue's coordinates: a card that sticks out gives an x
    // above the queue's width.
    EXPECT_LE(card->mapTo(queue, QPoint(card->width(), 0)).x(), queue->width());
    // The target and the time waited still show whole, on a line of their own if need be.
    for (const char *name : {"floor-transfer-target", "floor-transfer-waited"}) {
        SCOPED_TRACE(name);
        auto *part = queue->findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_TRUE(part);
        // A part narrower than its size hint would be cut, and one reaching past the card's edge
        // would be hidden; both have to be ruled out for the text to show whole.
        EXPECT_GE(part->width(), part->sizeHint().width());
        EXPECT_LE(part->mapTo(card, QPoint(part->width(), 0)).x(), card->width());
    }
}

// Walks one dialog through its states in order: nothing picked, picked, let go, picked again and
// sent. Later steps rely on the earlier ones, as each choose() toggles what the last one left.
TEST_P(FloorDialogsTest, FulfilPicksOneFreeTableAndTappingItAgainLetsGo)
{
    DialogsHarness harness(QString::fromLatin1(GetParam()));
    harness.answer(QStringLiteral("POST /floor/transfers/x1/fulfill"),
                   R"({"id":"x1","branch_id":"b1","status":"fulfilled","occupant_id":"o",
                       "occupant_kind":"open_ticket","created_at":"2026-05-12T09:00:00Z",
                       "updated_at":"2026-05-12T09:00:00Z"})");
    // Both tables are active and have 4 seats, so the status is what decides which of them is
    // offered.
    const auto table = [](const char *id, const char *status) {
        api::FloorTable t;
        t.id = QString::fromLatin1(id);
        t.label = t.id.toUpper();
        t.status = QString::fromLatin1(status);
        t.isActive = true;
        t.seats = 4;
        return t;
    };
    api::TransferView transfer;
    transfer.id = QStringLiteral("x1");
    transfer.status = QStringLiteral("waiting");
    kit::showDashDialog(&harness.window, [&](kit::DashOverlayRoute *route) {
        return new FulfillDialog(*harness.container, transfer,
                                 {table("t1", "free"), table("t2", "seated")}, {}, route);
    });
    settle();
    auto *dialog = harness.find<FulfillDialog>("floor-fulfil-dialog");
    ASSERT_TRUE(dialog);
    // Only the free table is offered.
    EXPECT_TRUE(harness.window.findChild<QWidget *>(QStringLiteral("floor-candidate-t1")));
    EXPECT_FALSE(harness.window.findChild<QWidget *>(QStringLiteral("floor-candidate-t2")));
    // Nothing picked: the press says why under the tiles and sends nothing.
    dialog->submit();
    settle();
    EXPECT_TRUE(harness.sent(QStringLiteral("POST"), QStringLiteral("/floor/transfers/x1/fulfill"))
                    .empty());
    auto *field
        = harness.window.findChild<kit::DashFormField *>(QStringLiteral("floor-fulfil-table_id"));
    ASSERT_TRUE(field);
    // The refused press leaves a message on the field, and the first choose() below has to clear
    // it without another submit.
    EXPECT_TRUE(field->message().has_value());
    dialog->choose(QStringLiteral("t1"));
    EXPECT_FALSE(field->message().has_value());
    dialog->choose(QStringLiteral("t1"));
    EXPECT_FALSE(dialog->chosen().has_value());
    dialog->choose(QStringLiteral("t1"));
    dialog->submit();
    settle();
    const auto sent
        = harness.sent(QStringLiteral("POST"), QStringLiteral("/floor/transfers/x1/fulfill"));
    ASSERT_EQ(sent.size(), 1u);
    // The whole body is compared as text, so an extra key would fail the test as well as a wrong
    // table.
    EXPECT_EQ(pages::testing::bodyOf(sent[0]), R"({"table_id":"t1"})");
}

INSTANTIATE_TEST_SUITE_P(BothDirections, FloorDialogsTest, ::testing::Values("en", "ar"));

} // namespace
} // namespace velto::floor
