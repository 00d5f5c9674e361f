// The replenish dialog against a recording service: a single branch is chosen and asked at
// once, several wait for a pick; the form seeds from the suggestions and refills on another
// branch or, while untouched, on a fresh list; a ticked row that does not read blocks the
// review; the review hands the branch and lines to the new-transfer dialog, which the page opens
// from a warehouse only.
#include "inventory/replenish_dialog.h"
#include "inventory/transfer_dialog.h"
#include "inventory/transfers_page.h"

#include "pages/form_lines.h"
#include "pages/testing/area_fixture.h"
#include "pages/testing/ink.h"

#include "design/clipped_text.h"
#include "design/tokens/colors.h"
#include "kit/buttons.h"
#include "kit/on_hand_figure.h"
#include "kit/overlays.h"
#include "platform/provider_async.h"
#include "platform/testing/run_task.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/ports/catalog.h"
#include "state/session/state.h"
#include "state/testing/catalog_port.h"
#include "state/testing/fake_transport.h"
#include "state/testing/session_gateway.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>

#include "api/exception.h"
#include "kit/display.h"
#include <QTest>
#include <gtest/gtest.h>

namespace velto::inventory {
namespace replenish_dialog_tests {

using namespace Qt::StringLiterals;
using pages::testing::settle;

std::string suggestionsFor(const QString &branch)
{
    // Maadi needs milk (12.5) and beans (12); Zamalek only sugar. Nothing is suggested for cups.
    if (branch == u"b1")
        return R"([{"org_ingredient_id":"milk","ingredient_name":"Oat milk","unit":"ml",)"
               R"("category_name":"Milk","on_hand":2,"par_min":10,"par_max":20,"in_transit":1,)"
               R"("open_inbound":0.5,"warehouse_on_hand":40,"need":12.5,"available":30,)"
               R"("suggested":12.5},)"
               R"({"org_ingredient_id":"beans","ingredient_name":"Beans","unit":"kg",)"
               R"("category_name":"Coffee","on_hand":1,"par_min":5,"in_transit":0,)"
               R"("open_inbound":0,"warehouse_on_hand":20,"need":12,"available":20,)"
               R"("suggested":12},)"
               R"({"org_ingredient_id":"cups","ingredient_name":"Cups","unit":"pcs",)"
               R"("category_name":"Paper","on_hand":300,"par_min":100,"par_max":400,)"
               R"("in_transit":0,"open_inbound":0,"warehouse_on_hand":50,"need":0,)"
               R"("available":50,"suggested":0}])";
    return R"([{"org_ingredient_id":"sugar","ingredient_name":"Sugar","unit":"kg",)"
           R"("category_name":"Dry","on_hand":0,"par_min":2,"in_transit":0,"open_inbound":0,)"
           R"("warehouse_on_hand":9,"need":2,"available":9,"suggested":2}])";
}

// The window is a member here while the container comes from the base class, so C++ destroys the
// window and its widgets first and the container they read from afterwards.
struct Harness : pages::testing::AreaFixture
{
    QMainWindow window;
    // A `QPointer` turns null when the route object is destroyed, so a test can check it to learn
    // that the dialog has closed.
    QPointer<kit::DashOverlayRoute> route;
    // Grows by one entry per request and is not reset by `open`, so a test that opens twice clears
    // it in between.
    std::vector<QString> asked; // the branch of each suggestions read
    // Searched for `b1` and `b2` when the locations request is answered, not when the harness is
    // built. A test can therefore change it after construction, provided it does so before the
    // page asks.
    QString locations = QStringLiteral("b1,b2");
    QString language;

    explicit Harness(QString shownIn = QStringLiteral("en"))
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("inventory")))
        , language(std::move(shownIn))
    {
        // The session starts out standing at the warehouse. A test that wants another place sets
        // this and calls `restart` again.
        scope.branchId = QStringLiteral("w1");
        answer(
            QStringLiteral("GET /authz/me"),
            R"({"ask_manager":[],"branch_id":"w1","capabilities":["inventory.transfers.create",)"
            R"("inventory.transfers.read"],"epoch":1,"everywhere":null,"limits":{},)"
            R"("owner":false,"platform":false,"role_kinds":[],"spec_version":1,"user_id":"u1"})");
        routes[QStringLiteral("GET /inventory/orgs/o1/transfer-locations")]
            = [this](const api::ApiRequest &) {
                  std::string rows = R"([{"id":"w1","kind":"warehouse","name":"Obour"})";
                  if (locations.contains(u"b1"))
                      rows += R"(,{"id":"b1","kind":"branch","name":"Maadi"})";
                  if (locations.contains(u"b2"))
                      rows += R"(,{"id":"b2","kind":"branch","name":"Zamalek"})";
                  return state::testing::jsonAnswer(rows + "]");
              };
        // Notes the branch before answering, so `asked` records which branches were read and in
        // what order. The path is fixed to `w1`, the same warehouse that `open` passes to the
        // dialog.
        routes[QStringLiteral("GET /inventory/warehouses/w1/replenishment")]
            = [this](const api::ApiRequest &request) {
                  const QString branch = pages::testing::queryValue(request, u"branch_id"_s);
                  asked.push_back(branch);
                  return state::testing::jsonAnswer(suggestionsFor(branch));
              };
        answer(QStringLiteral("GET /inventory/branches/w1/transfers"), "[]");
        answer(QStringLiteral("GET /inventory/branches/w1/stock"), "[]");
        // Runs after the routes above are in place, so whatever the session read asks for already
        // has its answer.
        restart();
        window.resize(1280, 800);
        window.setCentralWidget(new QWidget);
        window.show();
        settle();
    }

    // Starts the container with the current `scope` and `language`, a fresh gateway and a local
    // catalog. The session is read to completion here, so widgets built afterwards meet a restored
    // session instead of one still loading. A test may call it again after changing `scope`.
    void restart()
    {
        auto gateway = std::make_shared<state::testing::FakeSessionGateway>();
        gateway->restored = state::testing::makeSession(
            QStringLiteral("u1"), QStringLiteral("branch_manager"), scope.orgId);
        start(language,
              {state::catalogPortProvider.overrideWithValue(std::shared_ptr<state::CatalogPort>(
                   std::make_shared<state::testing::LocalCatalogPort>())),
               state::sessionGatewayProvider.overrideWithValue(gateway)});
        (void)platform::testing::runTask(platform::readFuture(*container, state::sessionProvider));
        // Repeated on each start so that widgets under the window look up the container that
        // `start` has just set up.
        platform::widgets::setProviderContainer(&window, container.get());
    }

    // Shows the dialog for the given branches directly, without the page or its locations request.
    // It returns null when no dialog of that name is under the window, so callers assert on the
    // result before using it.
    ReplenishDialog *open(std::vector<ReplenishLocation> branches)
    {
        route = showReplenishDialog(window.centralWidget(), *container, {u"w1"_s, u"Obour"_s},
                                    std::move(branches));
        // Lets the first read finish. With a single branch the suggestions are already in the form
        // when the caller gets the pointer.
        settle();
        return window.findChild<ReplenishDialog *>(QStringLiteral("replenish-dialog"));
    }
};

const std::vector<ReplenishLocation> kTwo{{u"b1"_s, u"Maadi"_s}, {u"b2"_s, u"Zamalek"_s}};

// The same harness serves both cases, so the second half depends on the first dialog being gone
// and its request being forgotten.
TEST(ReplenishDialog, OneBranchIsAskedAtOnceSeveralWaitForAPick)
{
    Harness h;
    ReplenishDialog *single = h.open({{u"b1"_s, u"Maadi"_s}});
    ASSERT_TRUE(single);
    EXPECT_EQ(single->branchId(), u"b1");
    EXPECT_EQ(h.asked, std::vector<QString>{u"b1"_s});
    h.route->pop();
    // The closed dialog has to be gone before the next `open`, which finds its dialog by object
    // name and could otherwise return the old one.
    settle();
    h.asked.clear();
    ReplenishDialog *several = h.open(kTwo);
    ASSERT_TRUE(several);
    EXPECT_TRUE(several->branchId().isEmpty());
    EXPECT_TRUE(h.asked.empty());
    // With no branch picked there are no suggestions and so no lines to review.
    EXPECT_FALSE(several->reviewButton()->isActive());
    several->chooseBranch(u"b2"_s);
    settle();
    EXPECT_EQ(h.asked, std::vector<QString>{u"b2"_s});
}

// A first read that failed offers a retry that looks busy while the suggestions are read again.
TEST(ReplenishDialog, AFailedFirstReadRetriesLookingBusy)
{
    Harness h;
    // Replaces the harness's answer before the dialog opens, since a single branch is asked for at
    // once. The branch is recorded before the throw, so failed reads are counted too.
    h.routes[QStringLiteral("GET /inventory/warehouses/w1/replenishment")]
        = [&h](const api::ApiRequest &request) -> api::ApiResponse {
        h.asked.push_back(pages::testing::queryValue(request, u"branch_id"_s));
        throw api::ApiException(400, std::nullopt, QStringLiteral("refused"));
    };
    ReplenishDialog *dialog = h.open({{u"b1"_s, u"Maadi"_s}});
    ASSERT_TRUE(dialog);
    // Looked up afresh on each call instead of being kept, because the error widget may be rebuilt
    // while the retry runs. A missing widget comes back as null, as `dynamic_cast` passes null
    // through.
    const auto error = [dialog] {
        return dynamic_cast<kit::DashErrorState *>(
            dialog->findChild<QWidget *>(QStringLiteral("replenish-error")));
    };
    ASSERT_TRUE(error() && error()->retryButton());
    EXPECT_FALSE(error()->retryButton()->loading());
    const std::size_t before = h.asked.size();
    error()->retryButton()->activate();
    // The busy state lasts only while the read is under way, so it has to be caught before
    // `settle` lets that read fail again. `qWaitFor` runs the event loop and returns as soon as
    // the button is loading, or gives up after 1000 ms.
    EXPECT_TRUE(
        QTest::qWaitFor([&error] { return error() && error()->retryButton()->loading(); }, 1000));
    settle();
    // Asks for more reads than before, not for an exact number, so the test does not depend on how
    // often a failing read is repeated.
    EXPECT_GT(h.asked.size(), before);
    ASSERT_TRUE(error() && error()->retryButton());
    EXPECT_FALSE(error()->retryButton()->loading());
}

TEST(ReplenishDialog, SeedsFromTheSuggestionsAndReadsEitherScript)
{
    Harness h;
    ReplenishDialog *dialog = h.open({{u"b1"_s, u"Maadi"_s}});
    ASSERT_TRUE(dialog);
    // Whole suggestions without decimals, nothing for a row the service suggests none of.
    EXPECT_EQ(dialog->choices().quantities.value(u"milk"_s), u"12.5");
    EXPECT_EQ(dialog->choices().quantities.value(u"beans"_s), u"12");
    EXPECT_TRUE(dialog->choices().quantities.value(u"cups"_s).isEmpty());
    EXPECT_FALSE(dialog->choices().ticked.value(u"cups"_s));
    // Milk and beans make the two lines. Cups, suggested as 0, is unticked and adds neither a line
    // nor an unread entry.
    EXPECT_EQ(dialog->lines().lines.size(), 2);
    EXPECT_TRUE(dialog->reviewButton()->isActive());
    EXPECT_NE(dialog->reviewButton()->label().indexOf(u"2 lines"), -1);

    // Arabic-Indic digits with the Arabic decimal separator, typed as a user of that keyboard
    // would. The line must come out as the number 12.5, the same as from Latin digits.
    dialog->setQuantity(u"milk"_s, u"١٢٫٥"_s);
    ASSERT_EQ(dialog->lines().lines.size(), 2);
    EXPECT_DOUBLE_EQ(dialog->lines().lines.at(0).quantity, 12.5);

    // Ticked without a quantity: marked and blocking, never silently left out.
    dialog->setTicked(u"cups"_s, true);
    settle();
    EXPECT_EQ(dialog->lines().unread, QStringList{u"cups"_s});
    EXPECT_FALSE(dialog->reviewButton()->isActive());
    // Under the line's own quantity.
    int cups = -1;
    // `field` takes a row index, not an ingredient id, so the row is searched for in the draft.
    // `cups` stays -1 if it is absent, and the assertion below stops the test before that reaches
    // `field`.
    const QVariantList lines = dialog->draft().value(replenishKeys::lines);
    for (int index = 0; index < int(lines.size()); ++index)
        if (lines[index].toMap().value(replenishLineKeys::ingredient.name()).toString() == u"cups")
            cups = index;
    ASSERT_GE(cups, 0);
    kit::DashFormField *quantity = dialog->lineEditor()->field(cups, replenishLineKeys::quantity);
    ASSERT_TRUE(quantity);
    // Compared with the translated string from the container, so rewording the message does not
    // break the test.
    EXPECT_EQ(quantity->message(),
              h.container->read(state::tProvider)(QStringLiteral("inventory.transfers.qtyUnread")));

    // Unticked, the row leaves the lines but keeps what was typed.
    dialog->setTicked(u"cups"_s, false);
    dialog->setQuantity(u"beans"_s, u"7"_s);
    dialog->setTicked(u"beans"_s, false);
    // Only milk is left, as cups and beans are both unticked.
    EXPECT_EQ(dialog->lines().lines.size(), 1);
    dialog->setTicked(u"beans"_s, true);
    ASSERT_EQ(dialog->lines().lines.size(), 2);
    // Beans comes back with the typed 7 and not the suggested 12, so ticking a row does not seed
    // it again.
    EXPECT_DOUBLE_EQ(dialog->lines().lines.at(1).quantity, 7);
}

// A quantity read "12 ml" in one monospace label: the figure keeps the figures' face and the unit
// beside it is a word in the text face.
TEST(ReplenishDialog, TheOnHandUnitIsAWordBesideItsFigure)
{
    Harness h;
    ReplenishDialog *dialog = h.open({{u"b1"_s, u"Maadi"_s}});
    ASSERT_TRUE(dialog);
    // Matches on the end of the object name, where `-0-` is the row index. Row 0 is milk, with 2
    // ml on hand.
    const auto figureOf = [dialog](QLatin1String key) -> const kit::OnHandFigure * {
        for (const kit::OnHandFigure *each : dialog->findChildren<kit::OnHandFigure *>())
            if (each->objectName().endsWith(key))
                return each;
        return nullptr;
    };
    // What is already coming stands aside in the muted colour; the branch's stock in the text's.
    const kit::OnHandFigure *coming = figureOf(QLatin1String("-0-coming"));
    ASSERT_TRUE(coming);
    EXPECT_EQ(coming->text()->color(), design::VeltoColors::of(dialog).textMuted);
    const kit::OnHandFigure *figure = figureOf(QLatin1String("-0-onHand"));
    ASSERT_TRUE(figure);
    // An empty optional means no colour was set on the figure, so it takes the ordinary text
    // colour.
    EXPECT_FALSE(figure->text()->color().has_value());
    // Without this the next check would pass on a blank figure.
    EXPECT_FALSE(figure->figure().isEmpty());
    EXPECT_FALSE(figure->figure().contains(u"ml")) << figure->figure().toStdString();
    EXPECT_EQ(figure->unit(), u"ml");
    EXPECT_TRUE(figure->unitText()->isVisibleTo(dialog));
    EXPECT_FALSE(figure->text()->isCut());
    EXPECT_FALSE(figure->unitText()->isCut());
}

// The Arabic par range read "الحد 20–10": the dash between two numbers is no part of either, so
// a right-to-left line put the maximum first.
// The fault: Cancel dropped the ticks and quantities without asking. Every way out asks alike
// once the user changed a line, and an untouched dialog closes at once.
TEST(ReplenishDialog, EveryWayOutAsksOnceALineChanged)
{
    // Each entry leaves the dialog by a different route, and the loop below puts all of them
    // through the same two checks. A new way out needs only a new entry here.
    const std::vector<std::pair<const char *, std::function<void(ReplenishDialog *)>>> ways = {
        {"cancel",
         [](ReplenishDialog *dialog) {
             dialog->findChild<kit::DashButton *>(QStringLiteral("replenish-cancel"))->activate();
         }},
        {"close",
         [](ReplenishDialog *dialog) {
             for (auto *button : dialog->findChildren<kit::DashIconButton *>())
                 if (button->isVisible())
                     button->activate();
         }},
        {"escape",
         [](ReplenishDialog *dialog) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             // The key goes to the focused widget, as a real key press would, and Qt passes it up
             // through the parents if it is not accepted. The dialog receives it directly only
             // when nothing has focus.
             QWidget *focus = QApplication::focusWidget();
             QApplication::sendEvent(focus ? focus : dialog, &escape);
         }},
    };
    for (const auto &[name, leave] : ways) {
        SCOPED_TRACE(name);
        // A new harness for each way, so a question left open by one cannot be found while
        // checking the next. The trace above names the way that failed.
        Harness h;
        ReplenishDialog *untouched = h.open({{u"b1"_s, u"Maadi"_s}});
        ASSERT_TRUE(untouched);
        leave(untouched);
        settle();
        EXPECT_FALSE(h.route);
        ReplenishDialog *dialog = h.open({{u"b1"_s, u"Maadi"_s}});
        ASSERT_TRUE(dialog);
        // Milk starts ticked from its suggestion, so unticking it is a real change and enough to
        // make the dialog ask.
        dialog->setTicked(u"milk"_s, false);
        leave(dialog);
        settle();
        // The same pointer as before shows that the dialog stayed open, not that another took its
        // place.
        EXPECT_EQ(h.window.findChild<ReplenishDialog *>(QStringLiteral("replenish-dialog")),
                  dialog);
        const QString title
            = h.container->read(state::tProvider)(QStringLiteral("common.forms.leaveTitle"));
        bool asked = false;
        // Searches the whole window, since the question need not be a child of the dialog. Hidden
        // labels do not count.
        for (auto *label : h.window.findChildren<QLabel *>())
            asked = asked || (label->isVisible() && label->text() == title);
        EXPECT_TRUE(asked);
    }
}

TEST(ReplenishDialog, TheParRangeReadsFromItsMinimumInArabic)
{
    Harness h(QStringLiteral("ar"));
    ReplenishDialog *dialog = h.open({{u"b1"_s, u"Maadi"_s}});
    ASSERT_TRUE(dialog);
    // Milk is the first suggestion; its par range stands under its line.
    ASSERT_EQ(dialog->draft()
                  .value(replenishKeys::lines)
                  .value(0)
                  .toMap()
                  .value(replenishLineKeys::ingredient.name())
                  .toString(),
              u"milk"_s);
    const QLabel *mark = dialog->lineEditor()->markLabel(0);
    ASSERT_TRUE(mark);
    const QString text = mark->text();
    // A missing number gives -1, which the two assertions below catch before the positions are
    // compared.
    const qsizetype least = text.indexOf(u"10");
    const qsizetype most = text.indexOf(u"20");
    ASSERT_GE(least, 0) << text.toStdString();
    ASSERT_GE(most, 0) << text.toStdString();
    // Inside each number: a cursor at a run's edge may stand at either end of it.
    const auto x = [&](qsizetype index) {
        return pages::testing::cursorX(text, mark->font(), index, Qt::RightToLeft);
    };
    // Index `least + 1` falls between the 1 and the 0 of "10", and `most + 1` between the 2 and
    // the 0 of "20". The minimum must have the smaller x, so the range keeps its left-to-right
    // order inside the right-to-left line.
    EXPECT_LT(x(least + 1), x(most + 1)) << text.toStdString();
}

TEST(ReplenishDialog, AnotherBranchRefillsAFreshListOnlyWhileUntouched)
{
    Harness h;
    ReplenishDialog *dialog = h.open(kTwo);
    ASSERT_TRUE(dialog);
    dialog->chooseBranch(u"b1"_s);
    settle();
    dialog->setQuantity(u"milk"_s, u"3"_s);
    // A fresh list of the same branch keeps the edit.
    ReplenishmentKey key{u"b1"_s, u"w1"_s};
    // Forces a second read of the same branch and warehouse. The service again suggests 12.5 for
    // milk, so finding 3 afterwards proves that the new list did not overwrite the edit.
    h.container->invalidate(replenishmentProvider(key));
    settle();
    EXPECT_EQ(dialog->choices().quantities.value(u"milk"_s), u"3");
    // Away and back: the edits are gone, the branch's suggestions fill the form again.
    dialog->chooseBranch(u"b2"_s);
    settle();
    EXPECT_EQ(dialog->choices().quantities.value(u"sugar"_s), u"2");
    dialog->chooseBranch(u"b1"_s);
    settle();
    // 12.5 and not the earlier 3: a change of branch drops the edits, where a fresh list for the
    // same branch keeps them.
    EXPECT_EQ(dialog->choices().quantities.value(u"milk"_s), u"12.5");
}

// Follows the whole path from the page through the replenish dialog to the transfer dialog, so it
// also covers what `open` skips: the page working out the warehouse and its branches from the
// locations request.
TEST(ReplenishDialog, TheWarehousesPageOpensTheTransferDialogWithTheChosenLines)
{
    Harness h;
    auto *page = new TransfersPage(*h.container, std::make_shared<pages::testing::FakeNavigator>(
                                                     QStringLiteral("/inventory/transfers")));
    // The main window takes ownership of the page, so the test never deletes it.
    h.window.setCentralWidget(page);
    settle();
    ASSERT_TRUE(page->replenishButton());
    EXPECT_TRUE(page->replenishButton()->isVisible());
    page->replenish();
    settle();
    auto *dialog = h.window.findChild<ReplenishDialog *>(QStringLiteral("replenish-dialog"));
    ASSERT_TRUE(dialog);
    // The page offers both branches, so nothing is filled in until one is picked. `b2` leaves
    // exactly one line, 2 of sugar, to follow into the transfer.
    dialog->chooseBranch(u"b2"_s);
    settle();
    dialog->review();
    settle();
    auto *transfer = h.window.findChild<TransferDialog *>(QStringLiteral("transfer-dialog"));
    ASSERT_TRUE(transfer);
    EXPECT_EQ(transfer->sides().sourceId, u"w1");
    EXPECT_EQ(transfer->sides().destinationId, u"b2");
    ASSERT_EQ(transfer->lines().size(), 1);
    EXPECT_EQ(transfer->lines().at(0).ingredientId, u"sugar");
    EXPECT_EQ(transfer->lines().at(0).quantity, u"2");
    // Nothing was created on the way.
    EXPECT_TRUE(h.sent(QStringLiteral("POST"), QStringLiteral("/inventory/transfers")).empty());
}

// Two separate reasons to hide the button, each in its own block so that the first harness is
// destroyed before the second is built. The button still exists in both cases and is only hidden.
TEST(ReplenishDialog, NoButtonOffABranchOrWithoutABranchToRestock)
{
    {
        Harness h;
        // The current place is still the warehouse, but the locations answer now lists `w1` alone,
        // so there is no branch to restock.
        h.locations.clear();
        auto *page
            = new TransfersPage(*h.container, std::make_shared<pages::testing::FakeNavigator>(
                                                  QStringLiteral("/inventory/transfers")));
        h.window.setCentralWidget(page);
        settle();
        EXPECT_FALSE(page->replenishButton()->isVisible());
    }
    {
        Harness h;
        // Here both branches are still listed, so only standing at a branch can hide the button.
        // The scope is changed before `restart`, and the transfers of `b1` get an answer because
        // the harness provides one for `w1` only.
        h.scope.branchId = QStringLiteral("b1");
        h.answer(QStringLiteral("GET /inventory/branches/b1/transfers"), "[]");
        h.restart();
        auto *page
            = new TransfersPage(*h.container, std::make_shared<pages::testing::FakeNavigator>(
                                                  QStringLiteral("/inventory/transfers")));
        h.window.setCentralWidget(page);
        settle();
        EXPECT_FALSE(page->replenishButton()->isVisible());
    }
}

} // namespace replenish_dialog_tests
} // namespace velto::inventory
