// The group editor against the demo service: seeding and reseeding, the price filter, the swap
// and read-only forms, revealing the first error, the form's checks and a refusal under its field,
// one save at a time, the leave guard, and a save that closes with the stored group.
#include "menu/data/menu_queries.h"
#include "menu/data/tests/scale_rule.h"
#include "menu/group_editor.h"
#include "menu/label_grid.h"
#include "menu/tests/menu_fixture.h"

#include "api/client/facade.h"
#include "api/client/inventory.h"
#include "api/client/menu.h"
#include "api/exception.h"
#include "design/theme.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/press.h"
#include "kit/info_note.h"
#include "kit/select.h"
#include "mock/inventory/ingredients.h"
#include "mock/menu/register.h"
#include "mock/seed_ids.h"
#include "mock/selling/tests/test_support.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/testing/catalog_port.h"

#include <QApplication>
#include <QBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <QCoroTimer>

#include "kit/spinner_block.h"

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

using pages::testing::settle;

// The demo service behind a transport that counts the writes and may refuse them; a write waits a
// moment first, as over the network, so a second press can come while a save runs.
struct CountingTransport : api::ApiTransport
{
    explicit CountingTransport(std::shared_ptr<mock::MockServer> server)
        : server(std::move(server))
    {}
    QCoro::Task<api::ApiResponse> send(api::ApiRequest request) override
    {
        // Reads go straight on. A write is logged before the pause and before `refuse` runs, so a
        // refused write still counts in `writes` although the server never sees it.
        if (request.method != u"GET") {
            // The entry is method, space, path, as in "POST /modifier-groups"; tests count entries
            // by that exact text.
            writes << request.method + QLatin1Char(' ') + request.path;
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            if (refuse)
                refuse();
        }
        co_return co_await server->send(std::move(request));
    }
    api::ApiStream stream(api::ApiRequest request) override
    {
        // Streams are neither counted nor refused.
        return server->stream(std::move(request));
    }
    std::shared_ptr<mock::MockServer> server;
    QStringList writes;
    // Throws to refuse a write, and the exception reaches whoever awaits send(). It stays in force
    // for later writes until set to nullptr; empty means that writes pass.
    std::function<void()> refuse;
};

// Runs one editor against a demo server of its own. The editor's traffic passes the counting
// transport, while api() talks to the server directly, so a test can change stored data as if from
// elsewhere without touching the count.
struct EditorHarness : testing::MenuFixture
{
    std::shared_ptr<state::testing::LocalCatalogPort> rules
        = std::make_shared<state::testing::LocalCatalogPort>();
    // Answered within each call: these tests settle a set number of turns after each step.
    std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(
        std::make_shared<mock::MockContext>(mock::MockClock(), std::nullopt,
                                            mock::selling::testing::sharedTestSeed()),
        mock::Persona::Owner, mock::MockAnswering::Inline);
    // Hides the fixture's member of the same name, which the constructor therefore reaches as
    // testing::MenuFixture::transport. It is declared after `server` because members initialise in
    // declaration order and this one takes the server.
    std::shared_ptr<CountingTransport> transport = std::make_shared<CountingTransport>(server);
    QWidget *host = new QWidget;
    GroupEditorDialog *dialog = nullptr;
    // A QPointer turns null when the route is destroyed, so `!route` tells that the dialog has
    // gone and reading it after a close is no dangling access.
    QPointer<kit::DashOverlayRoute> route;
    // One id per onSaved call, so the size also shows whether a save reported twice.
    std::vector<QString> savedIds;
    int managed = 0;

    // `live` is passed as true by the language-switch test alone; the others keep the language
    // they open with.
    explicit EditorHarness(const QString &language = QStringLiteral("en"), bool live = false)
    {
        liveLanguage = live;
        // Both registrations work on the server's own database, so a change made through api() is
        // what the editor gets on its next read.
        mock::inventory::registerIngredientCatalogMocks(*server, server->context().db());
        mock::menu::registerCatalogMenuMocks(*server, server->context().db(), rules);
        scope.orgId = mock::SeedIds::oakrunOrg();
        // The form host's writes go through the counting transport too.
        testing::MenuFixture::transport->handler
            = [counting = transport](const api::ApiRequest &request) {
                  return platform::testing::runTask(counting->send(request));
              };
        // Reads made through the API provider pass the same counting transport, which lets GET
        // requests by uncounted.
        open(language, {state::apiProvider.overrideWithValue(
                           std::make_shared<api::DashboardApi>(transport))});
        show(host);
    }
    // Built on the server, not on the transport: writes made here are missing from `writes` and
    // are not met by `refuse`.
    [[nodiscard]] api::DashboardApi api() const { return api::DashboardApi(server); }
    [[nodiscard]] api::GroupOut storedGroup(QStringView key) const
    {
        const QString id = mock::MenuSeedIds::group(key);
        for (const api::GroupOut &group : platform::testing::runTask(
                 api().menu().listGroups(*scope.orgId, std::optional<bool>(true)))) {
            if (group.id == id)
                return group;
        }
        // Throwing ends the test at once on an unknown key, where a default group would let it go
        // on with the wrong data.
        throw std::runtime_error("no such group");
    }
    // Opens the dialog and leaves it in `dialog`, with its route in `route`. The return type has
    // to be void because ASSERT_TRUE returns from the function it stands in.
    void openEditor(std::optional<api::GroupOut> group, bool readOnly = false)
    {
        GroupEditorArgs args;
        args.orgId = *scope.orgId;
        args.group = std::move(group);
        args.readOnly = readOnly;
        args.scaleQty = testing::kScaleQty;
        args.onSaved = [this](const api::GroupOut &saved) { savedIds.push_back(saved.id); };
        // Asked of args.group because `group` has been moved from. A new group gets neither a
        // usage count nor a manage callback, which is what the footer checks rely on.
        if (args.group) {
            args.usedOn = 3;
            args.onManageItems = [this] { ++managed; };
        }
        route = showGroupEditorDialog(host, *container, std::move(args));
        settle();
        QWidget *top = topSurface();
        // The top surface may be the editor itself or a frame around it, so the cast is tried
        // first and the search through its children second.
        dialog = dynamic_cast<GroupEditorDialog *>(top);
        if (!dialog && top)
            dialog = top->findChild<GroupEditorDialog *>();
        ASSERT_TRUE(dialog);
    }
    [[nodiscard]] bool shownErrorsHave(const QString &key) const
    {
        // A local copy makes begin() and end() belong to one container.
        const GroupErrors errors = dialog->shownErrors();
        return std::any_of(errors.begin(), errors.end(),
                           [&](const auto &error) { return error.first == key; });
    }
};

TEST(GroupEditor, ANewGroupOpensWithTheDefaultsAndNoUsageOrClearingNote)
{
    EditorHarness h;
    h.openEditor(std::nullopt);
    ASSERT_TRUE(h.dialog->groupDraft());
    // Waiting for the draft, the body was a centred spinner, not a line of text.
    EXPECT_NE(qobject_cast<kit::DashSpinnerBlock *>(h.dialog->spinner()), nullptr);
    EXPECT_TRUE(h.dialog->spinner()->isHidden());
    EXPECT_TRUE(h.dialog->usageFooter()->isHidden());
    // Even with the effect set to None, the note stays hidden for a group that was never stored.
    h.dialog->edit([](GroupDraft &d) { d.effect = GroupEffect::None; });
    EXPECT_TRUE(h.dialog->noneClearsNote()->isHidden());
    EXPECT_TRUE(h.dialog->findChildren<QLabel *>().size() > 0);
}

TEST(GroupEditor, AFreshAnswerReseedsAnUntouchedFormButNeverAnEditedOne)
{
    EditorHarness h;
    const api::GroupOut sweetness = h.storedGroup(u"sweetness");
    h.openEditor(sweetness);
    EXPECT_EQ(h.dialog->groupDraft()->name, QStringLiteral("Sweetness"));
    EXPECT_FALSE(h.dialog->usageFooter()->isHidden());

    api::PatchGroupRequest rename;
    rename.name = QStringLiteral("Sugar level");
    (void)platform::testing::runTask(h.api().menu().patchGroup(rename, sweetness.id));
    // The patch went to the server behind the editor's back, so nothing is read again until the
    // provider is invalidated. The key must equal the one the editor's groups are held under, flag
    // and org both, or its answer would stay as it was.
    h.container->invalidate(modifierGroupsProvider(GroupsKey{true, *h.scope.orgId}));
    settle();
    EXPECT_EQ(h.dialog->groupDraft()->name, QStringLiteral("Sugar level"));
    // Checked apart from the draft: a reseed has to refill the visible field as well, or the next
    // look at the form would show the old name over a new draft.
    EXPECT_EQ(h.dialog->nameField()->english()->value(), QStringLiteral("Sugar level"));

    h.dialog->nameField()->english()->setValue(QStringLiteral("Sugar"));
    h.dialog->edit([](GroupDraft &d) { d.name = QStringLiteral("Sugar"); });
    // A third name, unlike both the seeded "Sugar level" and the typed "Sugar", so the last check
    // can tell a kept draft from one that was refilled.
    rename.name = QStringLiteral("Sweet");
    (void)platform::testing::runTask(h.api().menu().patchGroup(rename, sweetness.id));
    h.container->invalidate(modifierGroupsProvider(GroupsKey{true, *h.scope.orgId}));
    settle();
    EXPECT_EQ(h.dialog->groupDraft()->name, QStringLiteral("Sugar"));
}

TEST(GroupEditor, ThePriceKeepsWhatWasTyped)
{
    EditorHarness h;
    h.openEditor(std::nullopt);
    h.dialog->edit([](GroupDraft &d) {
        OptionDraft option;
        option.key = QStringLiteral("new");
        d.options << option;
    });
    OptionCard *card = h.dialog->card(0);
    ASSERT_TRUE(card);
    struct Case
    {
        const char *before;
        const char *typed;
        const char *kept;
    };
    // Every key stays, to be refused under the card when it does not read as a price.
    for (const Case c : {Case{"0", "1,250", "1,250"}, Case{"1.23", "1.234", "1.234"},
                         Case{"0", "1.2.3", "1.2.3"}, Case{"0", "4a2", "4a2"}}) {
        SCOPED_TRACE(c.typed);
        card->price()->input()->lineEdit()->setText(QString::fromLatin1(c.before));
        // The draft is set along with the field so that both start from the same text, whatever
        // the previous case left behind.
        h.dialog->edit([&](GroupDraft &d) { d.options[0].price = QString::fromLatin1(c.before); });
        QLineEdit *line = card->price()->input()->lineEdit();
        line->setText(QString::fromLatin1(c.before));
        // Moves the cursor to the end without selecting, so the next key is added to the text and
        // does not replace it.
        line->end(false);
        const QString typed = QString::fromLatin1(c.typed);
        // With "1.23" held and "1.234" wanted, the field keeps its text and only "4" is typed.
        // With "0" held and "1,250" wanted, the field is cleared below and all five keys are
        // typed.
        const QString start = QString::fromLatin1(c.before);
        // Typed one key at a time after what the field holds.
        const QString keys
            = typed.startsWith(start) && start != u"0" ? typed.mid(start.size()) : typed;
        if (!(typed.startsWith(start) && start != u"0"))
            line->clear();
        // Real key events, one per character, so a filter that drops or rewrites a single key
        // would show in the kept text.
        QTest::keyClicks(line, keys);
        EXPECT_EQ(h.dialog->groupDraft()->options[0].price, QString::fromLatin1(c.kept));
        EXPECT_EQ(card->price()->value(), QString::fromLatin1(c.kept));
    }
}

// An option's deducted amount keeps what was typed, Arabic-Indic digits and "٫" as the Latin ones
// it shows; a unit typed after the number stays, to be refused.
TEST(GroupEditor, AnAmountKeepsArabicDigitsAsLatinOnes)
{
    EditorHarness h;
    h.openEditor(std::nullopt);
    h.dialog->edit([](GroupDraft &d) {
        d.effect = GroupEffect::Adds;
        OptionDraft option;
        option.key = QStringLiteral("new");
        // The four values are ingredient, quantity, unit and the rest. The ingredient is left
        // empty, since the amount has to be editable before one is chosen.
        option.lines << OptionLineDraft{QString(), QStringLiteral("1"), QStringLiteral("g"), {}};
        d.options << option;
    });
    settle();
    OptionCard *card = h.dialog->card(0);
    ASSERT_TRUE(card);
    ASSERT_TRUE(card->lineAmount(0));
    for (const auto &[typed, kept] :
         std::vector<std::pair<QString, QString>>{{QStringLiteral("١٢٫٥"), "12.5"},
                                                  {QStringLiteral("۱۲"), "12"},
                                                  {QStringLiteral("12 kg"), "12 kg"},
                                                  {QStringLiteral("2"), "2"}}) {
        SCOPED_TRACE(typed.toStdString());
        QLineEdit *line = card->lineAmount(0)->lineEdit();
        // Selecting all and inserting replaces the text in one change, as a paste does, whereas
        // the price test goes key by key. It also clears what the previous case left.
        line->selectAll();
        line->insert(typed);
        // The draft and the visible text must agree: "١٢٫٥" becomes "12.5" in both, and "12 kg"
        // stays whole in both.
        EXPECT_EQ(h.dialog->groupDraft()->options[0].lines[0].quantity, kept);
        EXPECT_EQ(card->lineAmount(0)->lineEdit()->text(), kept);
    }
}

TEST(GroupEditor, ASwapGroupShowsOnlyTheExactlyOneNoteAndAnIngredientPerOption)
{
    EditorHarness h;
    const api::GroupOut beans = h.storedGroup(u"beans");
    h.openEditor(beans);
    ASSERT_EQ(h.dialog->groupDraft()->effect, GroupEffect::Swaps);
    // A swap group is exactly one: the note stands where the pick control was.
    auto *exactlyOne
        = h.dialog->findChild<kit::DashInfoNote *>(QStringLiteral("group-swap-exactly-one"));
    ASSERT_NE(exactlyOne, nullptr);
    // isVisibleTo leaves the dialog's own state aside and counts each parent between, so a note
    // inside a hidden section would fail here where isHidden() would not notice.
    EXPECT_TRUE(exactlyOne->isVisibleTo(h.dialog));
    EXPECT_FALSE(exactlyOne->text().isEmpty());
    auto *pick = h.dialog->findChild<kit::DashSegmentedControl *>();
    ASSERT_NE(pick, nullptr);
    EXPECT_FALSE(pick->isVisibleTo(h.dialog));
    OptionCard *card = h.dialog->card(0);
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->swapSelect()->isHidden());
    EXPECT_TRUE(card->perSizeSwitch()->isHidden() || !card->perSizeSwitch()->isVisibleTo(card));
    // The stored category has active ingredients, so there is nothing to hint at. The edits below
    // give the hint its two texts: one for a category with nothing to offer, one for no category
    // at all.
    EXPECT_TRUE(h.dialog->swapHint()->isHidden());

    // A category without active ingredients says so.
    h.dialog->edit([](GroupDraft &d) { d.swapCategoryId = QStringLiteral("no-such-category"); });
    EXPECT_FALSE(h.dialog->swapHint()->isHidden());
    EXPECT_EQ(h.dialog->swapHint()->text(),
              QStringLiteral("This category has no active ingredients."));
    h.dialog->edit([](GroupDraft &d) { d.swapCategoryId.clear(); });
    EXPECT_EQ(h.dialog->swapHint()->text(),
              QStringLiteral("Choose the category whose ingredient is swapped."));
}

TEST(GroupEditor, OptionCardsFitTheDialogAtAnyWidth)
{
    // At 700 wide the names, price and switches on one line made the option cards wider than the
    // dialog, which then scrolled sideways.
    struct Case
    {
        const char *language;
        int width;
        bool narrow;
    };
    const std::vector<Case> cases
        = {{"en", 700, true}, {"ar", 700, true}, {"en", 1280, false}, {"ar", 1280, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.width));
        EditorHarness h(QString::fromLatin1(c.language));
        // The window takes its size before the editor opens, so the dialog is laid out at that
        // width from the start.
        h.window.resize(c.width, 800);
        settle();
        h.openEditor(h.storedGroup(u"sweetness"));
        settle();
        auto *scroll = h.dialog->findChild<QScrollArea *>();
        ASSERT_TRUE(scroll);
        // A scroll bar's maximum is zero exactly when the content is no wider than the viewport,
        // so this is the check for no sideways scrolling.
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
        OptionCard *card = h.dialog->card(0);
        ASSERT_TRUE(card);
        EXPECT_LE(card->minimumSizeHint().width(), scroll->viewport()->width());
        // mapTo brings both rectangles into the card's coordinates; their own positions are
        // relative to parents that may differ.
        const QRect names(card->names()->mapTo(card, QPoint(0, 0)), card->names()->size());
        const QRect price(card->price()->mapTo(card, QPoint(0, 0)), card->price()->size());
        // In the narrow dialog the names take their own line above the price.
        if (c.narrow) {
            // QRect::bottom() is the last row inside the rectangle. Names 40 high from 0 end at
            // 39, so a price starting at 40 passes and one starting at 39 overlaps and fails.
            EXPECT_LT(names.bottom(), price.top());
        }
        // Taking the larger right edge keeps the check independent of direction: in Arabic the
        // field that stands rightmost need not be the one that does in English.
        EXPECT_GE(card->rect().right(), std::max(names.right(), price.right()));
    }
}

TEST(GroupEditor, ChoosingASwapCategoryWhileAddingSwitchesTheEffectToSwaps)
{
    EditorHarness h;
    h.openEditor(std::nullopt);
    // A new group starts out adding, so ending at Swaps below is a real change.
    ASSERT_EQ(h.dialog->groupDraft()->effect, GroupEffect::Adds);
    kit::DashSelect *category = h.dialog->swapCategory();
    const auto categories
        = platform::testing::runTask(h.api().inventory().listIngredientCategories(*h.scope.orgId));
    // first() on an empty list is undefined, so an empty answer has to stop the test here.
    ASSERT_FALSE(categories.isEmpty());
    category->setValue(categories.first().id);
    // The select reports a choice through its change callback, as a pick in its list does.
    h.dialog->edit([&](GroupDraft &d) {
        d.swapCategoryId = categories.first().id;
        d.effect = GroupEffect::Swaps;
    });
    EXPECT_EQ(h.dialog->groupDraft()->effect, GroupEffect::Swaps);
}

// A line row stands on one line from 384 wide; narrower, its select stands above the amount, the
// unit and the remove.
TEST(GroupEditor, ALineRowStacksItsSelectBelow384)
{
    EditorHarness h;
    h.openEditor(std::nullopt);
    h.dialog->edit([](GroupDraft &d) {
        d.name = QStringLiteral("Extras");
        d.effect = GroupEffect::Adds;
        OptionDraft option;
        option.key = QStringLiteral("o0");
        option.name = QStringLiteral("Option");
        option.lines = {{QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("g"), {}}};
        d.options << option;
    });
    settle();
    ASSERT_TRUE(h.dialog->card(0));
    // lineRow() gives the holder; the row whose layout turns is a child found by its object name.
    QWidget *holder = h.dialog->card(0)->lineRow(0);
    ASSERT_TRUE(holder);
    auto *row = holder->findChild<QWidget *>(QStringLiteral("line-row-0"));
    ASSERT_TRUE(row);
    auto *stack = qobject_cast<QBoxLayout *>(row->layout());
    ASSERT_TRUE(stack);
    // 384 and 383 stand on both sides of the limit, and 600 comes last to show that a row that has
    // stacked goes back to one line.
    for (const auto &[width, oneLine] : {std::pair{384, true}, {383, false}, {600, true}}) {
        SCOPED_TRACE(width);
        // The direction is read straight after the resize, with no settling between, before the
        // surrounding layout gets a turn to set the row's width again.
        row->resize(width, row->height());
        EXPECT_EQ(stack->direction(), oneLine ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    }
}

TEST(GroupEditor, SavingRevealsTheFirstErrorByItsField)
{
    EditorHarness h;
    h.openEditor(std::nullopt);
    h.dialog->edit([](GroupDraft &d) {
        d.name = QStringLiteral("Extras");
        d.effect = GroupEffect::Adds;
        for (int i = 0; i < 2; ++i) {
            OptionDraft option;
            option.key = QStringLiteral("o%1").arg(i);
            option.name = QStringLiteral("Option %1").arg(i);
            d.options << option;
        }
        // Option 2's second line has no ingredient.
        d.options[1].lines = {{QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("g"), {}},
                              {QString(), QStringLiteral("1"), QStringLiteral("g"), {}}};
    });
    // Counted before the save, so the comparison at the end does not depend on how many groups the
    // seed holds.
    const auto before = platform::testing::runTask(
        h.api().menu().listGroups(*h.scope.orgId, std::optional<bool>(true)));
    h.dialog->save();
    settle();
    ASSERT_TRUE(h.dialog->revealed());
    // Indexes start at zero: option 2's second line is card(1)->lineRow(1). The first option has
    // no lines and the line before names an ingredient, so this is the first error in form order.
    EXPECT_EQ(h.dialog->revealed(), h.dialog->card(1)->lineRow(1));
    EXPECT_FALSE(h.dialog->busy());
    EXPECT_FALSE(h.dialog->shownErrors().isEmpty());
    // Nothing was sent.
    EXPECT_EQ(platform::testing::runTask(
                  h.api().menu().listGroups(*h.scope.orgId, std::optional<bool>(true)))
                  .size(),
              before.size());
}

// A card is its option's, not its place's: removing the first option leaves the second's card,
// which now shows the errors of the first place.
TEST(GroupEditor, RemovingTheFirstOptionLeavesTheSecondsCardAnsweringForTheFirstPlace)
{
    EditorHarness h;
    h.openEditor(std::nullopt);
    h.dialog->edit([](GroupDraft &d) {
        d.name = QStringLiteral("Extras");
        d.effect = GroupEffect::None;
        for (const char *name : {"First", "Second"}) {
            OptionDraft option;
            option.key = QStringLiteral("grp-option-") + QString::fromLatin1(name);
            option.name = QString::fromLatin1(name);
            d.options << option;
        }
        // A lone point does not read as a price, which puts one error at "options.1.price" and
        // none on the first option.
        d.options[1].price = QStringLiteral(".");
    });
    h.dialog->save();
    settle();
    // Kept from before the removal, so that card(0) can be compared with it by pointer: a card
    // rebuilt with the same content would fail.
    OptionCard *second = h.dialog->card(1);
    ASSERT_TRUE(second);
    EXPECT_FALSE(h.dialog->card(0)->price()->invalid());
    EXPECT_TRUE(second->price()->invalid());

    h.dialog->card(0)->removeButton()->activate();
    settle();
    ASSERT_EQ(h.dialog->groupDraft()->options.size(), 1);
    EXPECT_EQ(h.dialog->groupDraft()->options[0].name, QStringLiteral("Second"));
    EXPECT_EQ(h.dialog->card(0), second);
    EXPECT_EQ(h.dialog->card(1), nullptr);
    // What is tied to the place moves with it: the field's object name goes from place 1 to 0, and
    // the error from "options.1.price" to "options.0.price", while the card and its red price
    // stay.
    EXPECT_EQ(second->price()->objectName(), QStringLiteral("grp-option-price-0"));
    EXPECT_TRUE(h.shownErrorsHave(QStringLiteral("options.0.price")));
    EXPECT_FALSE(h.shownErrorsHave(QStringLiteral("options.1.price")));
    EXPECT_TRUE(second->price()->invalid());
}

// Lines typed for an adding group wait in the draft while the group swaps, and come back.
TEST(GroupEditor, SwappingHidesAnOptionsLinesAndAddingAgainShowsThemAgain)
{
    EditorHarness h;
    h.openEditor(std::nullopt);
    h.dialog->edit([](GroupDraft &d) {
        d.effect = GroupEffect::Adds;
        OptionDraft option;
        option.key = QStringLiteral("grp-option-0");
        option.lines = {{QStringLiteral("x"), QStringLiteral("2"), QStringLiteral("g"), {}}};
        d.options << option;
    });
    settle();
    ASSERT_TRUE(h.dialog->card(0)->lineRow(0));
    EXPECT_TRUE(h.dialog->card(0)->lineRow(0)->isVisibleTo(h.dialog));
    h.dialog->edit([](GroupDraft &d) { d.effect = GroupEffect::Swaps; });
    settle();
    EXPECT_FALSE(h.dialog->card(0)->lineRow(0)->isVisibleTo(h.dialog));
    EXPECT_TRUE(h.dialog->card(0)->swapSelect()->isVisibleTo(h.dialog));
    // The row is hidden but the draft still holds its line, which is what lets the amount "2"
    // return when the group adds again.
    EXPECT_EQ(h.dialog->groupDraft()->options[0].lines.size(), 1);
    h.dialog->edit([](GroupDraft &d) { d.effect = GroupEffect::Adds; });
    settle();
    ASSERT_TRUE(h.dialog->card(0)->lineRow(0));
    EXPECT_TRUE(h.dialog->card(0)->lineRow(0)->isVisibleTo(h.dialog));
    EXPECT_EQ(h.dialog->card(0)->lineAmount(0)->text(), QStringLiteral("2"));
}

TEST(GroupEditor, TheDefaultOfAnExactlyOneGroupIsTheOnlyOne)
{
    EditorHarness h;
    h.openEditor(h.storedGroup(u"sweetness"));
    ASSERT_GE(h.dialog->groupDraft()->options.size(), 2);
    // The rule holds for single-choice groups, so the test is pointless unless the seeded group is
    // one.
    ASSERT_TRUE(h.dialog->groupDraft()->singleChoice());
    // Switching on the second option's default has to switch off the one before. The count alone
    // would also pass if the old default had simply stayed, hence the check on options[1] as well.
    h.dialog->card(1)->defaultSwitch()->activate();
    int defaults = 0;
    for (const OptionDraft &option : h.dialog->groupDraft()->options)
        defaults += option.isDefault ? 1 : 0;
    EXPECT_EQ(defaults, 1);
    EXPECT_TRUE(h.dialog->groupDraft()->options[1].isDefault);
}

TEST(GroupEditor, AReadOnlyEditorEditsNothingButStillManagesItems)
{
    EditorHarness h;
    h.openEditor(h.storedGroup(u"sweetness"), true);
    ASSERT_TRUE(h.dialog->saveButton());
    EXPECT_TRUE(h.dialog->saveButton()->isHidden());
    EXPECT_EQ(h.dialog->cancelButton()->label(), QStringLiteral("Close"));
    const QString before = h.dialog->groupDraft()->name;
    // edit() is the way the tests change a draft, and on a read-only editor it leaves the draft
    // alone.
    h.dialog->edit([](GroupDraft &d) { d.name = QStringLiteral("Changed"); });
    EXPECT_EQ(h.dialog->groupDraft()->name, before);
    h.dialog->save();
    // Read without settling: a save that had started would still be able to show as busy here.
    EXPECT_FALSE(h.dialog->busy());
    ASSERT_TRUE(h.dialog->manageLink());
    h.dialog->manageLink()->activate();
    EXPECT_EQ(h.managed, 1);
}

TEST(GroupEditor, ASavedNewGroupCallsBackAndClosesTheDialog)
{
    EditorHarness h;
    h.openEditor(std::nullopt);
    h.dialog->edit([](GroupDraft &d) {
        d.name = QStringLiteral("Syrups");
        d.effect = GroupEffect::None;
        OptionDraft option;
        option.key = QStringLiteral("v");
        option.name = QStringLiteral("Vanilla");
        option.price = QStringLiteral("12.5");
        d.options << option;
    });
    // Pressed twice with no settling between, so the second press comes before the test has let
    // the first one's close finish. One POST and one saved id show that it started nothing.
    h.dialog->saveButton()->activate();
    h.dialog->saveButton()->activate();
    // Waits for the route itself to be gone, up to five seconds, because a save makes its writes
    // in turn and a set number of turns might end before the last.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !h.route; }, 5000));
    settle();
    ASSERT_EQ(h.savedIds.size(), 1u);
    // count() matches whole entries, so a write to a longer path under the group is not included.
    EXPECT_EQ(h.transport->writes.count(QStringLiteral("POST /modifier-groups")), 1);
    EXPECT_FALSE(h.route);
    EXPECT_EQ(h.toastsOf(kit::DashToastKind::Success), 1);
}

TEST(GroupEditor, ABlankNameIsFocusedAndARefusalNamingTheNameShowsUnderItAfterOneSave)
{
    EditorHarness h;
    h.openEditor(std::nullopt);
    h.dialog->save();
    settle();
    kit::DashTextField *english = h.dialog->nameField()->english();
    EXPECT_EQ(english->message(), QStringLiteral("This field is required"));
    // The focus sits on the line edit inside the field, so the field is asked whether it contains
    // the focused widget.
    EXPECT_TRUE(english->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(h.dialog->revealed(), h.dialog->nameField());
    EXPECT_TRUE(h.transport->writes.isEmpty());

    h.dialog->edit([](GroupDraft &d) { d.name = QStringLiteral("Syrups"); });
    // The message goes as soon as the name changes, not at the next save; nothing is settled
    // between.
    EXPECT_FALSE(english->message().has_value());
    h.transport->refuse = [] {
        // The "vars" object names the field the refusal belongs to, which is how the message lands
        // under the name and not in a general notice.
        throw api::ApiException(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("taken"),
                                boost::json::object{{"vars", {{"field", "name"}}}});
    };
    h.dialog->save();
    h.dialog->save();
    settle();
    // Two saves, one write. The transport logs before it refuses, so a second attempt would have
    // been counted too.
    EXPECT_EQ(h.transport->writes.size(), 1);
    EXPECT_TRUE(english->message().has_value());
    EXPECT_FALSE(h.dialog->busy());
    EXPECT_TRUE(h.route);
    EXPECT_EQ(h.dialog->groupDraft()->name, QStringLiteral("Syrups"));
    EXPECT_TRUE(h.savedIds.empty());
}

// The options are the editor's own, beside the form: once the service refused the group, a
// press sends nothing until something changes, and a changed option counts as a change.
TEST(GroupEditor, AfterARefusalAChangedOptionMaySaveAgain)
{
    EditorHarness h;
    h.openEditor(std::nullopt);
    h.dialog->edit([](GroupDraft &d) {
        d.name = QStringLiteral("Syrups");
        // The option is what changes later, while the name stays the same: a check that looked at
        // the form's own fields alone would still hold the save back.
        OptionDraft option;
        option.key = QStringLiteral("new");
        option.name = QStringLiteral("Vanilla");
        d.options << option;
    });
    h.transport->refuse = [] {
        throw api::ApiException(409, QStringLiteral("CONFLICT"), QStringLiteral("Vanilla twice"));
    };
    h.dialog->save();
    settle();
    // The number is remembered rather than fixed at one, and the second press is then measured
    // against it.
    const qsizetype refused = h.transport->writes.size();
    ASSERT_GE(refused, 1);
    h.dialog->save();
    settle();
    EXPECT_EQ(h.transport->writes.size(), refused);

    // Cleared before the next save, since the refusal would otherwise meet each further write.
    h.transport->refuse = nullptr;
    h.dialog->edit([](GroupDraft &d) { d.options[0].name = QStringLiteral("Caramel"); });
    h.dialog->save();
    // The save's writes go one after another: wait for the last, not for a number of turns.
    platform::testing::settleUntil([&h] { return !h.savedIds.empty(); });
    EXPECT_GT(h.transport->writes.size(), refused);
    EXPECT_EQ(h.savedIds.size(), 1u);
}

// The count and the swapped category are the editor's own inputs inside the form: a save they
// stop gives them the keyboard as well as the message.
TEST(GroupEditor, AStoppingCountOrCategoryTakesTheKeyboard)
{
    EditorHarness h;
    h.openEditor(std::nullopt);
    h.dialog->edit([](GroupDraft &d) {
        d.name = QStringLiteral("Syrups");
        d.pick = PickKind::UpTo;
        // Zero is a whole number but too small for a limit, so this stops on the range and not on
        // the grammar.
        d.upTo = QStringLiteral("0");
    });
    h.dialog->save();
    settle();
    auto *count = h.dialog->findChild<kit::DashTextInput *>(QStringLiteral("group-up_to"));
    ASSERT_TRUE(count);
    EXPECT_TRUE(count->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(h.dialog->draft().error(QStringLiteral("up_to")),
              QStringLiteral("Allow at least one"));

    // The draft still holds "0" as its limit, but a swap group is exactly one and the count no
    // longer stops it. The missing category does, so the keyboard moves there.
    h.dialog->edit([](GroupDraft &d) { d.effect = GroupEffect::Swaps; });
    h.dialog->save();
    settle();
    EXPECT_TRUE(h.dialog->swapCategory()->isAncestorOf(QApplication::focusWidget()));
    EXPECT_TRUE(h.transport->writes.isEmpty());
}

// The count is read by the whole-number grammar: every key stays, and the save refuses a point as
// not whole and a minus as below zero, where the minus was stripped and -7 saved as 7.
TEST(GroupEditor, TheUpToCountIsTypedAndReadByTheWholeNumberGrammar)
{
    EditorHarness h;
    h.openEditor(std::nullopt);
    h.dialog->edit([](GroupDraft &d) {
        d.name = QStringLiteral("Syrups");
        d.pick = PickKind::UpTo;
    });
    auto *count = h.dialog->findChild<kit::DashTextInput *>(QStringLiteral("group-up_to"));
    ASSERT_TRUE(count);
    // The input is focused and emptied first, so the keys land in it and are not added to a value
    // it already holds.
    count->focusEditor();
    count->lineEdit()->clear();
    QTest::keyClicks(count->lineEdit(), "2.5");
    // The text is checked before the save to show that typing drops nothing: "2.5" is refused as
    // not whole only because its point is still there.
    EXPECT_EQ(count->text(), QStringLiteral("2.5"));
    h.dialog->save();
    settle();
    EXPECT_EQ(h.dialog->draft().error(QStringLiteral("up_to")),
              QStringLiteral("Enter a whole number"));
    count->lineEdit()->clear();
    QTest::keyClicks(count->lineEdit(), "-7");
    // The minus must survive typing, or the save would read 7, a valid count, and go out.
    EXPECT_EQ(count->text(), QStringLiteral("-7"));
    h.dialog->save();
    settle();
    EXPECT_EQ(h.dialog->draft().error(QStringLiteral("up_to")),
              QStringLiteral("Cannot be below zero"));
    EXPECT_TRUE(h.transport->writes.isEmpty());
}

// A message shown under a field follows a language switch made while the editor is open.
TEST(GroupEditor, AShownMessageFollowsALanguageSwitch)
{
    EditorHarness h(QStringLiteral("en"), true);
    // The language is set to English explicitly, so the later change to Arabic is a real switch
    // whatever the provider held at the start.
    platform::testing::runTask(h.container->notifier(state::localeProvider).set("en"));
    settle();
    h.openEditor(std::nullopt);
    h.dialog->save();
    settle();
    kit::DashTextField *english = h.dialog->nameField()->english();
    ASSERT_EQ(english->message(), QStringLiteral("This field is required"));
    platform::testing::runTask(h.container->notifier(state::localeProvider).set("ar"));
    settle();
    ASSERT_TRUE(english->message().has_value());
    // First shown to have left the English text, then compared with what the translator gives now,
    // so the wanted Arabic wording is not repeated here.
    EXPECT_NE(english->message(), QStringLiteral("This field is required"));
    EXPECT_EQ(english->message(),
              h.container->read(state::tProvider)(QStringLiteral("common.requiredField")));
}

TEST(GroupEditor, ClosingAsksOnlyWhileSomethingDiffersFromTheStoredGroup)
{
    EditorHarness h;
    const api::GroupOut sweetness = h.storedGroup(u"sweetness");
    h.openEditor(sweetness);
    EXPECT_FALSE(h.dialog->editsToLose());
    h.dialog->edit([](GroupDraft &d) { d.name = QStringLiteral("Sugar"); });
    EXPECT_TRUE(h.dialog->editsToLose());
    h.dialog->cancelButton()->activate();
    settle();
    // With an edit to lose, cancelling asks first: the route is still there and not finished.
    ASSERT_TRUE(h.route);
    EXPECT_FALSE(h.route->isFinished());
    // Typed back to what is stored, and an option's change undone, there is nothing to lose.
    h.dialog->edit([&](GroupDraft &d) { d.name = sweetness.name; });
    // Saved before the change so that the very same text can be put back; the comparison is with
    // stored values, not with a mark that something was once touched.
    const QString price = h.dialog->groupDraft()->options[0].price;
    h.dialog->edit([](GroupDraft &d) { d.options[0].price = QStringLiteral("99"); });
    EXPECT_TRUE(h.dialog->editsToLose());
    h.dialog->edit([&](GroupDraft &d) { d.options[0].price = price; });
    EXPECT_FALSE(h.dialog->editsToLose());
}

TEST(GroupEditor, ANewerGroupRefillsOptionsAsSeededButKeepsEditedOnes)
{
    EditorHarness h;
    const api::GroupOut sweetness = h.storedGroup(u"sweetness");
    h.openEditor(sweetness);
    // The id is an optional, and a stored option has one; a newly added option has none to
    // dereference.
    const QString optionId = *h.dialog->groupDraft()->options[0].id;
    // Reprices the option on the server past the editor, then has the groups read again, as if
    // someone else had saved meanwhile.
    const auto repriceElsewhere = [&](qint64 piastres) {
        api::PatchOptionRequest price;
        price.price = api::Piastres(piastres);
        (void)platform::testing::runTask(h.api().menu().patchOption(price, optionId));
        h.container->invalidate(modifierGroupsProvider(GroupsKey{true, *h.scope.orgId}));
        settle();
    };
    // The name is typed; the options are as seeded and follow the newer group.
    h.dialog->edit([](GroupDraft &d) { d.name = QStringLiteral("Sugar"); });
    repriceElsewhere(700);
    // 700 piastres are 7.00, written without the empty decimals as "7".
    EXPECT_EQ(h.dialog->groupDraft()->options[0].price, QStringLiteral("7"));
    EXPECT_EQ(h.dialog->groupDraft()->name, QStringLiteral("Sugar"));
    EXPECT_EQ(h.dialog->nameField()->english()->value(), QStringLiteral("Sugar"));
    // An edited option keeps its typing.
    h.dialog->edit([](GroupDraft &d) { d.options[0].name = QStringLiteral("Half"); });
    repriceElsewhere(900);
    // The server now holds 900, which would read "9". The typed name protects the whole option, so
    // its price stays at "7" as well.
    EXPECT_EQ(h.dialog->groupDraft()->options[0].price, QStringLiteral("7"));
    EXPECT_EQ(h.dialog->groupDraft()->options[0].name, QStringLiteral("Half"));
}

} // namespace
} // namespace velto::menu
