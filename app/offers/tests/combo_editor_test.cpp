// The combo editor against a recording service: new and loaded drafts and their save bar, refreshes
// that never overwrite edits, the save and its refusals, the delete, the read-only form, the price
// check's key and panel, the slots' lines, and where the columns go by width.
#include "offers/combo_editor.h"
#include "offers/combo_form.h"
#include "offers/combo_price_check.h"
#include "offers/data/combo_economics.h"
#include "offers/data/combo_queries.h"
#include "offers/data/combo_slot_lines.h"
#include "offers/data/deal_queries.h"

#include "pages/form_lines.h"
#include "pages/form_view.h"
#include "pages/read_mark.h"
#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"
#include "pages/testing/save_bar_end.h"

#include "api/client/model.h"
#include "api/exception.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/dates.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/press.h"
#include "kit/foundation/scroll_ancestor.h"
#include "kit/overlays.h"
#include "kit/saved_note.h"
#include "platform/future.h"
#include "platform/testing/run_task.h"
#include "shell/services.h"
#include "state/catalog/menu_items.h"
#include "state/data/header_transport.h"
#include "state/format/dash_format.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/memory/list_memory.h"
#include "state/routes/navigation.h"
#include "state/scope/state.h"
#include "state/testing/fake_transport.h"

#include "design/theme.h"

#include <QCoroTask>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <chrono>

namespace velto::offers {
namespace combo_editor_tests {

using pages::testing::bodyOf;
using pages::testing::settle;

const std::string kCategories = R"([
 {"id":"c1","org_id":"o1","name":"Mains","name_translations":{},"display_order":0,
  "is_active":true,"created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"}])";

std::string itemJson(const std::string &id, const std::string &name, const std::string &category,
                     const std::string &sizes, bool active = true)
{
    return R"({"id":")" + id + R"(","org_id":"o1","name":")" + name
           + R"(","name_translations":{},"description_translations":{},"addon_slots":[],
 "allowed_addon_ids":[],"optional_fields":[],"recipes":[],"base_price":4000,"is_active":)"
           + (active ? "true" : "false") + R"(,"category_id":")" + category + R"(","sizes":[)"
           + sizes
           + R"(],"created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"})";
}

std::string sizeJson(const std::string &item, const std::string &label, int price)
{
    return R"({"id":")" + item + label + R"(","is_active":true,"label":")" + label
           + R"(","menu_item_id":")" + item + R"(","price_override":)" + std::to_string(price)
           + "}";
}

const std::string kItems
    = "["
      + itemJson("i1", "Burger", "c1",
                 sizeJson("i1", "Regular", 5000) + "," + sizeJson("i1", "Large", 6500) + ","
                     + sizeJson("i1", "Small", 4000))
      + "," + itemJson("i2", "Fries", "c1", "") + "," + itemJson("i3", "Old soup", "c1", "", false)
      + "]";

const std::string kEconomics = R"({"branch_id":null,"cost_default":3000,"cost_max":3000,
 "list_default":9000,"list_max":9000,"list_min":9000,"margin_default":"0.1","margin_worst":"0.3",
 "min_margin":"0.25","price":9000,"saving_default":0,
 "warnings":[{"code":"SLOT_EMPTY_NOW","vars":{"slot_id":"s1"}},{"code":"WHO_KNOWS"}]})";

std::string comboJson(const std::string &id, const std::string &name, int price)
{
    return R"({"id":")" + id + R"(","name":")" + name
           + R"(","name_translations":{},"kind":"combo","available_now":true,"category_id":"c1",
 "description":null,"description_translations":{},"image_url":null,"is_active":true,
 "is_fixed":true,"price":)"
           + std::to_string(price) + R"(,"economics":)" + kEconomics + R"(,
 "slots":[{"id":"s1","name":"Main","name_translations":{},"min":1,"max":1,"sort":0,
   "default_item_id":null,"default_size_label":null,
   "choices":[{"id":"ch1","menu_item_id":"i1","category_id":null,"included_size_label":null,
     "name":null,"size_surcharges":[],"sort":0,"surcharge":0}]}],
 "windows":[],"created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"})";
}

const QList<QString> kEditor{QStringLiteral("menu.items.read"), QStringLiteral("menu.combos.edit")};

struct EditorHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    std::shared_ptr<pages::testing::FakeNavigator> navigator;
    ComboEditorPage *page = nullptr;
    std::string combo = comboJson("k1", "Lunch", 9000);
    QString id;

    explicit EditorHarness(QString comboId, QList<QString> caps = kEditor,
                           const QString &language = QStringLiteral("en"), bool live = false)
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("offers")))
        , navigator(std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/menu/combos/")
                                                                    + comboId))
        , id(std::move(comboId))
    {
        capabilities = std::move(caps);
        answer(QStringLiteral("GET /categories"), kCategories);
        answer(QStringLiteral("GET /menu-items"), kItems);
        answer(QStringLiteral("POST /combos/economics"), kEconomics);
        routes[QStringLiteral("GET /combos/k1")]
            = [this](const api::ApiRequest &) { return state::testing::jsonAnswer(combo); };
        // The service keeps what it was sent: later reads give the saved combo.
        routes[QStringLiteral("PUT /combos/k1")] = [this](const api::ApiRequest &) {
            combo = comboJson("k1", "Lunch special", 9500);
            return state::testing::jsonAnswer(combo);
        };
        answer(QStringLiteral("POST /combos"), comboJson("k9", "Brunch", 12000));
        answer(QStringLiteral("DELETE /menu-items/k1"), "{}");
        answer(QStringLiteral("POST /uploads/menu-items/k1"),
               R"({"url":"https://img.test/k1.png"})");
        answer(QStringLiteral("POST /uploads/menu-items/k9"),
               R"({"url":"https://img.test/k9.png"})");
        liveLanguage = live;
        start(language);
        window.setLayoutDirection(language == u"ar" ? Qt::RightToLeft : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
    }
    ComboEditor *open()
    {
        page = new ComboEditorPage(*container, navigator, id);
        window.setCentralWidget(page);
        window.show();
        settle();
        awaitLines();
        return page->editor();
    }
    // The slots' and the windows' lines come after the form's first frames, their rows a few a
    // turn.
    void awaitLines() const
    {
        (void)QTest::qWaitFor(
            [this] {
                const ComboEditor *editor = page->editor();
                const ComboForm *form = editor ? editor->comboForm() : nullptr;
                return !form
                       || (form->windowLines() && !form->slotLines()->rowsComing()
                           && !form->windowLines()->rowsComing());
            },
            2000);
        settle();
    }
    // Replaces the field's text as a user would: select all, delete, type.
    void type(const QString &name, const QString &text)
    {
        auto *input = page->findChild<kit::DashTextInput *>(name);
        ASSERT_TRUE(input) << name.toStdString();
        QWidget *editor = input->editor();
        input->focusEditor();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        settle();
        // The editor may be rebuilt around the focused field: find it again.
        input = page->findChild<kit::DashTextInput *>(name);
        QTest::keyClicks(input->editor(), text);
        settle();
    }
    [[nodiscard]] QString t(const char *key) const
    {
        return container->read(state::tProvider)(QString::fromLatin1(key));
    }
};

// Whether the page holds something unsaved (its form's edits or a picked picture), as its leave
// guard sees it.
bool holdsEdits(ComboEditor *editor)
{
    return editor->comboForm()->leaveGuard()->dirty();
}

// The slots given to the form as a page would, not typed.
void setSlots(ComboEditor *editor, const ComboDraft &draft)
{
    (void)editor->comboForm()->draft().setValue(slotKeys::slotList, slotLinesOf(draft.slots_));
    settle();
}

// The lines of a slot's choices.
pages::FormLines *choiceLinesOf(ComboEditor *editor, int slot = 0)
{
    return editor->comboForm()->slotLines()->innerLines(slot, slotKeys::choices);
}

// Replaces a line field's text as a user would.
void typeInto(kit::DashFormField *field, const QString &text)
{
    ASSERT_TRUE(field);
    auto *line = field->findChild<QLineEdit *>();
    ASSERT_TRUE(line);
    line->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(line, Qt::Key_Delete);
    QTest::keyClicks(line, text);
    settle();
}

TEST(ComboEditorTest, ANewComboCanBeSavedAtOnceAndItsStatusFollowsTheDraftNotTheHistory)
{
    EditorHarness h(QStringLiteral("new"));
    ComboEditor *editor = h.open();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->comboForm()->saveBar()->message(), h.t("combos.notSavedYet"));
    EXPECT_TRUE(editor->comboForm()->saveBar()->saveButton()->isEnabled());
    EXPECT_FALSE(editor->comboForm()->saveBar()->discardButton()->isVisible());
    EXPECT_FALSE(editor->deleteButton());
    EXPECT_EQ(editor->title(), h.t("combos.new"));

    h.type(QStringLiteral("combo-name"), QStringLiteral("B"));
    EXPECT_EQ(editor->comboForm()->saveBar()->message(), h.t("combos.unsaved"));
    EXPECT_EQ(editor->title(), QStringLiteral("B"));
    EXPECT_FALSE(
        editor->comboForm()->saveBar()->discardButton()->isVisible()); // never on a new combo

    h.type(QStringLiteral("combo-name"), QStringLiteral("   "));
    EXPECT_EQ(editor->title(), h.t("combos.new"));
    EXPECT_EQ(editor->comboForm()->saveBar()->message(), h.t("combos.unsaved"));
    h.type(QStringLiteral("combo-name"), QString());
    EXPECT_EQ(editor->comboForm()->saveBar()->message(), h.t("combos.notSavedYet"));
}

TEST(ComboEditorTest, ALoadedComboIsCleanUntilEditedOrGivenAPicture)
{
    EditorHarness h(QStringLiteral("k1"));
    ComboEditor *editor = h.open();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->title(), QStringLiteral("Lunch"));
    EXPECT_EQ(editor->comboForm()->saveBar()->message(), h.t("combos.allSaved"));
    EXPECT_FALSE(editor->comboForm()->saveBar()->saveButton()->isEnabled());
    EXPECT_FALSE(editor->comboForm()->saveBar()->discardButton()->isVisible());
    EXPECT_TRUE(editor->deleteButton());

    editor->comboForm()->setPendingImage(kit::DashPickedFile{
        QByteArray("png"), QStringLiteral("a.png"), QStringLiteral("image/png")});
    EXPECT_TRUE(holdsEdits(editor));
    EXPECT_TRUE(editor->comboForm()->saveBar()->saveButton()->isEnabled());
    EXPECT_TRUE(editor->comboForm()->saveBar()->discardButton()->isVisible());
    editor->comboForm()->setPendingImage(std::nullopt);
    EXPECT_FALSE(holdsEdits(editor));

    h.type(QStringLiteral("combo-name"), QStringLiteral("Lunchx"));
    EXPECT_TRUE(holdsEdits(editor));
    h.type(QStringLiteral("combo-name"), QStringLiteral("Lunch"));
    EXPECT_FALSE(holdsEdits(editor));
}

TEST(ComboEditorTest, ARefreshReplacesAnUntouchedFormAndWaitsForADiscardOtherwise)
{
    EditorHarness h(QStringLiteral("k1"));
    ComboEditor *editor = h.open();
    ASSERT_TRUE(editor);

    h.combo = comboJson("k1", "Lunch v2", 9000);
    h.container->invalidate(comboProvider(QStringLiteral("k1")));
    settle();
    EXPECT_EQ(editor->comboForm()->draft().text(QStringLiteral("name")),
              QStringLiteral("Lunch v2"));

    h.type(QStringLiteral("combo-description"), QStringLiteral("with fries"));
    h.combo = comboJson("k1", "Lunch v3", 9000);
    h.container->invalidate(comboProvider(QStringLiteral("k1")));
    settle();
    EXPECT_EQ(editor->comboForm()->draft().text(QStringLiteral("name")),
              QStringLiteral("Lunch v2"));
    EXPECT_EQ(editor->comboForm()->draft().text(QStringLiteral("description")),
              QStringLiteral("with fries"));

    editor->comboForm()->discard();
    settle();
    EXPECT_EQ(editor->comboForm()->draft().text(QStringLiteral("name")),
              QStringLiteral("Lunch v3"));
    EXPECT_TRUE(editor->comboForm()->draft().text(QStringLiteral("description")).isEmpty());
    EXPECT_FALSE(holdsEdits(editor));
    auto *name = h.page->findChild<kit::DashTextInput *>(QStringLiteral("combo-name"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QStringLiteral("Lunch v3"));
}

// Untouched windows take a newer record's while the typing elsewhere stays, as the slots do: the
// form kept the old windows and a save sent them back over the newer ones.
TEST(ComboEditorTest, ANewerRecordsWindowsReplaceUntouchedOnesBesideTyping)
{
    EditorHarness h(QStringLiteral("k1"));
    ComboEditor *editor = h.open();
    ASSERT_TRUE(editor);
    h.type(QStringLiteral("combo-description"), QStringLiteral("with fries"));
    std::string newer = comboJson("k1", "Lunch", 9000);
    const std::string none = R"("windows":[])";
    newer.replace(
        newer.find(none), none.size(),
        R"("windows":[{"id":"w1","weekdays":65,"starts_at":"18:00:00","ends_at":"23:00:00"}])");
    h.combo = newer;
    h.container->invalidate(comboProvider(QStringLiteral("k1")));
    settle();
    EXPECT_EQ(editor->comboForm()->draft().text(QStringLiteral("description")),
              QStringLiteral("with fries"));
    const QVariantList windows
        = editor->comboForm()->draft().value(QStringLiteral("windows")).toList();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0].toMap().value(QStringLiteral("weekdays")).toString(),
              QStringLiteral("65"));
    EXPECT_FALSE(editor->comboForm()->draft().dirty(QStringLiteral("windows")));
    EXPECT_TRUE(h.page->findChild<QWidget *>(QStringLiteral("combo-windows-row-0")));
}

TEST(ComboEditorTest, SavingSendsOnlyAValidChangedDraft)
{
    {
        EditorHarness h(QStringLiteral("k1"));
        ComboEditor *editor = h.open();
        editor->comboForm()->save();
        settle();
        EXPECT_FALSE(editor->comboForm()->draft().firstError());
        EXPECT_TRUE(h.sent(QStringLiteral("PUT"), QStringLiteral("/combos/k1")).empty());
    }
    {
        EditorHarness h(QStringLiteral("new"));
        ComboEditor *editor = h.open();
        editor->comboForm()->save();
        settle();
        EXPECT_EQ(editor->comboForm()->draft().firstError(), QStringLiteral("name"));
        EXPECT_TRUE(h.sent(QStringLiteral("POST"), QStringLiteral("/combos")).empty());
        QWidget *first = firstInvalid(h.page);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->objectName(), QStringLiteral("combo-name"));
    }
}

// Leaves the editor's page through its guard; a confirmation that shows is answered by pressing
// its confirm (leave) or cancel (keep editing) button. Answers what leaving answered, and whether
// a confirmation showed.
std::pair<std::optional<bool>, bool> leaveEditor(EditorHarness &h, bool pressLeave)
{
    auto guards = h.container->read(shell::dashLeaveGuardsProvider);
    auto answer = std::make_shared<std::optional<bool>>();
    platform::runDetached(
        [](std::shared_ptr<shell::DashLeaveGuards> g,
           std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<> {
            *out = co_await g->leave(QStringLiteral("/menu/combos/k1"));
        }(guards, answer),
        "leave the page");
    settle();
    auto *confirm = h.window.findChild<kit::DashConfirmDialog *>();
    if (confirm) {
        static_cast<kit::DashButton *>(pressLeave ? confirm->confirmButton()
                                                  : confirm->cancelButton())
            ->activate();
        settle();
    }
    return {*answer, confirm != nullptr};
}

TEST(ComboEditorTest, LeavingWithEditsAsksFirstAndKeepingThemStaysWithTheTyping)
{
    EditorHarness h(QStringLiteral("k1"));
    h.window.setProperty(shell::kPageKeyProperty, QStringLiteral("/menu/combos/k1"));
    ComboEditor *editor = h.open();
    ASSERT_TRUE(editor);
    // Clean: leaving asks nothing.
    EXPECT_EQ(leaveEditor(h, false), std::make_pair(std::optional(true), false));

    h.type(QStringLiteral("combo-name"), QStringLiteral("Lunchx"));
    EXPECT_TRUE(editor->comboForm()->leaveGuard()->dirty());
    EXPECT_EQ(leaveEditor(h, false), std::make_pair(std::optional(false), true));
    EXPECT_EQ(editor->comboForm()->draft().text(QStringLiteral("name")), QStringLiteral("Lunchx"));
    EXPECT_EQ(leaveEditor(h, true), std::make_pair(std::optional(true), true));

    // Saved, the edits are no longer at stake.
    editor->comboForm()->save();
    settle();
    EXPECT_FALSE(editor->comboForm()->leaveGuard()->dirty());
    EXPECT_EQ(leaveEditor(h, false), std::make_pair(std::optional(true), false));

    // A slot's edit alone is at stake too, and a discard takes it back.
    editor->comboForm()->slotLines()->removeButton(0)->activate();
    settle();
    EXPECT_TRUE(editor->comboForm()->leaveGuard()->dirty());
    EXPECT_EQ(leaveEditor(h, false), std::make_pair(std::optional(false), true));
    editor->comboForm()->discard();
    settle();
    EXPECT_FALSE(editor->comboForm()->leaveGuard()->dirty());
    EXPECT_EQ(editor->comboForm()->slotLines()->rowCount(), 1);
}

TEST(ComboEditorTest, ADeletedComboGoesBackWithoutAskingAboutItsEdits)
{
    EditorHarness h(QStringLiteral("k1"));
    ComboEditor *editor = h.open();
    h.type(QStringLiteral("combo-name"), QStringLiteral("Lunchx"));
    ASSERT_TRUE(editor->comboForm()->leaveGuard()->dirty());
    editor->remove();
    settle();
    auto *confirm = h.window.findChild<kit::DashConfirmDialog *>();
    ASSERT_TRUE(confirm);
    static_cast<kit::DashButton *>(confirm->confirmButton())->activate();
    settle();
    ASSERT_FALSE(h.navigator->visited.empty());
    EXPECT_FALSE(editor->comboForm()->leaveGuard()->dirty());
}

TEST(ComboEditorTest, AnEditedComboIsReplacedAndCleanAfterwards)
{
    EditorHarness h(QStringLiteral("k1"));
    ComboEditor *editor = h.open();
    h.type(QStringLiteral("combo-price"), QStringLiteral("95"));
    editor->comboForm()->save();
    settle();
    const auto puts = h.sent(QStringLiteral("PUT"), QStringLiteral("/combos/k1"));
    ASSERT_EQ(puts.size(), 1u);
    const boost::json::object body = boost::json::parse(bodyOf(puts[0])).as_object();
    EXPECT_EQ(body.at("price").to_number<qint64>(), 9500);
    EXPECT_EQ(editor->comboForm()->draft().text(QStringLiteral("name")),
              QStringLiteral("Lunch special"));
    EXPECT_EQ(editor->comboForm()->saveBar()->message(), h.t("combos.allSaved"));
    EXPECT_FALSE(editor->comboForm()->draft().firstError());
    EXPECT_FALSE(editor->comboForm()->busy());
}

TEST(ComboEditorTest, ACreatedComboOpensAtItsOwnPathAndGoesBackToTheList)
{
    EditorHarness h(QStringLiteral("new"));
    h.container->read(state::dashListMemoryProvider)
        ->openedFrom(QStringLiteral("/menu/combos/new"),
                     state::DashLocation::parse(QStringLiteral("/menu/combos?q=box")));
    ComboEditor *editor = h.open();
    editor->comboForm()->draft().setValue(QStringLiteral("name"), QStringLiteral("Brunch"));
    editor->comboForm()->draft().setValue(QStringLiteral("price"), QStringLiteral("120"));
    ComboDraft draft = editor->comboForm()->slotsDraft();
    draft.slots_[0].name = QStringLiteral("Side");
    draft.slots_[0].choices[0].menuItemId = QStringLiteral("i2");
    setSlots(editor, draft);
    editor->comboForm()->save();
    settle();
    ASSERT_EQ(h.sent(QStringLiteral("POST"), QStringLiteral("/combos")).size(), 1u);
    ASSERT_FALSE(h.navigator->visited.empty());
    EXPECT_EQ(h.navigator->visited.back(), QStringLiteral("/menu/combos/k9"));
    EXPECT_EQ(h.container->read(state::dashListMemoryProvider)
                  ->backTarget(QStringLiteral("/menu/combos/k9"), QStringLiteral("/")),
              QStringLiteral("/menu/combos?q=box"));
}

TEST(ComboEditorTest, ARefusedSaveKeepsTheDraftAndNamesTheSlot)
{
    EditorHarness h(QStringLiteral("k1"));
    h.routes[QStringLiteral("PUT /combos/k1")] = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(422, QStringLiteral("COMBO_SLOT_INVALID"), QStringLiteral("bad"),
                                boost::json::object{{"vars", {{"slot_index", 0}}}});
    };
    ComboEditor *editor = h.open();
    h.type(QStringLiteral("combo-price"), QStringLiteral("95"));
    editor->comboForm()->save();
    settle();
    EXPECT_EQ(editor->comboForm()->draft().text(QStringLiteral("price")), QStringLiteral("95"));
    EXPECT_TRUE(holdsEdits(editor));
    EXPECT_FALSE(editor->comboForm()->busy());
    EXPECT_TRUE(editor->comboForm()->saveBar()->saveButton()->isEnabled());
}

// A refusal naming a general field shows under that field and leaves the draft to correct; a
// second press while a save runs sends nothing.
TEST(ComboEditorTest, ARefusalNamingAFieldShowsUnderItAndOneSaveRunsAtATime)
{
    EditorHarness h(QStringLiteral("k1"));
    h.routes[QStringLiteral("PUT /combos/k1")] = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("taken"),
                                boost::json::object{{"vars", {{"field", "name"}}}});
    };
    ComboEditor *editor = h.open();
    h.type(QStringLiteral("combo-name"), QStringLiteral("Brunch"));
    editor->comboForm()->save();
    editor->comboForm()->save();
    settle();
    EXPECT_EQ(h.sent(QStringLiteral("PUT"), QStringLiteral("/combos/k1")).size(), 1u);
    kit::DashTextField *name = editor->comboForm()->form()->textField(QStringLiteral("name"));
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->message().has_value());
    EXPECT_EQ(editor->comboForm()->draft().text(QStringLiteral("name")), QStringLiteral("Brunch"));
    EXPECT_FALSE(editor->comboForm()->busy());
    EXPECT_TRUE(holdsEdits(editor));
    // The same form again would be refused again: the press sends nothing.
    editor->comboForm()->save();
    settle();
    EXPECT_EQ(h.sent(QStringLiteral("PUT"), QStringLiteral("/combos/k1")).size(), 1u);
    // Typing again takes the refusal away, and the next press sends.
    h.type(QStringLiteral("combo-name"), QStringLiteral("Brunch box"));
    EXPECT_FALSE(
        editor->comboForm()->form()->textField(QStringLiteral("name"))->message().has_value());
    editor->comboForm()->save();
    settle();
    EXPECT_EQ(h.sent(QStringLiteral("PUT"), QStringLiteral("/combos/k1")).size(), 2u);
}

// A picture picked for the save is sent after the combo, as a request of its own: the combo's
// retry key is not the picture's. Saved, the picture is no longer held; discarded, it goes too.
TEST(ComboEditorTest, APickedPictureGoesAfterTheComboAndDiscardDropsIt)
{
    const kit::DashPickedFile png{QByteArray("png"), QStringLiteral("a.png"),
                                  QStringLiteral("image/png")};
    EditorHarness h(QStringLiteral("k1"));
    ComboEditor *editor = h.open();
    ComboForm *form = editor->comboForm();
    form->setPendingImage(png);
    settle();
    ASSERT_TRUE(holdsEdits(editor));
    form->discard();
    settle();
    EXPECT_FALSE(form->pendingImage());
    EXPECT_FALSE(holdsEdits(editor));

    form->setPendingImage(png);
    settle();
    form->save();
    form->save();
    settle();
    const auto puts = h.sent(QStringLiteral("PUT"), QStringLiteral("/combos/k1"));
    const auto uploads = h.sent(QStringLiteral("POST"), QStringLiteral("/uploads/menu-items/k1"));
    ASSERT_EQ(puts.size(), 1u);
    ASSERT_EQ(uploads.size(), 1u);
    const QString comboKey = puts[0].headers.value(state::kIdempotencyHeader);
    EXPECT_FALSE(comboKey.isEmpty());
    EXPECT_NE(uploads[0].headers.value(state::kIdempotencyHeader), comboKey);
    EXPECT_FALSE(form->pendingImage());
    EXPECT_FALSE(holdsEdits(editor));
}

// The page made again in the other language keeps what was typed and the picture picked, and
// still asks before leaving them.
TEST(ComboEditorTest, ALanguageSwitchKeepsTheTypingAndThePicture)
{
    EditorHarness h(QStringLiteral("k1"), kEditor, QStringLiteral("en"), true);
    ComboEditor *editor = h.open();
    h.type(QStringLiteral("combo-name"), QStringLiteral("Lunch box"));
    editor->comboForm()->setPendingImage(kit::DashPickedFile{
        QByteArray("png"), QStringLiteral("a.png"), QStringLiteral("image/png")});
    settle();
    const QPointer<ComboForm> before = editor->comboForm();
    platform::testing::runTask(h.container->notifier(state::localeProvider).set("ar"));
    settle();
    ComboForm *form = editor->comboForm();
    ASSERT_TRUE(form);
    EXPECT_NE(form, before.data());
    EXPECT_EQ(form->draft().text(QStringLiteral("name")), QStringLiteral("Lunch box"));
    EXPECT_TRUE(form->pendingImage());
    EXPECT_TRUE(holdsEdits(editor));
    EXPECT_EQ(form->saveBar()->message(), h.t("combos.unsaved"));
    auto *name = h.page->findChild<kit::DashTextInput *>(QStringLiteral("combo-name"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QStringLiteral("Lunch box"));
}

// The price field takes what reads as an amount: a paste with letters leaves it as it was, and
// Arabic-Indic digits read as the same pounds.
TEST(ComboEditorTest, ThePriceFieldRefusesWhatIsNoAmount)
{
    EditorHarness h(QStringLiteral("k1"));
    ComboEditor *editor = h.open();
    h.type(QStringLiteral("combo-price"), QStringLiteral("12,555abc-"));
    auto *price = h.page->findChild<kit::DashTextInput *>(QStringLiteral("combo-price"));
    ASSERT_TRUE(price);
    EXPECT_EQ(price->text(), editor->comboForm()->draft().text(QStringLiteral("price")));
    // Typed as a paste: the test keyboard has no Arabic keys.
    auto *line = qobject_cast<QLineEdit *>(price->editor());
    ASSERT_TRUE(line);
    line->selectAll();
    line->insert(QStringLiteral("١٢٫٥"));
    settle();
    EXPECT_EQ(editor->comboForm()->draft().piastres(QStringLiteral("price")), 1250);
    EXPECT_EQ(price->text(), editor->comboForm()->draft().text(QStringLiteral("price")));
}

TEST(ComboSaveErrorTextTest, TheRefusedSlotIsNamedByTheDraft)
{
    EditorHarness h(QStringLiteral("new"));
    const state::Translator t = h.container->read(state::tProvider);
    ComboDraft draft = ComboDraft::empty();
    draft.slots_.push_back(SlotDraft::empty());
    draft.slots_[0].name = QStringLiteral("Main");
    draft.slots_.push_back(SlotDraft::empty());
    const auto refusal = [](std::optional<boost::json::object> details) {
        return std::make_exception_ptr(api::ApiException(422, QStringLiteral("COMBO_SLOT_INVALID"),
                                                         QStringLiteral("service says"), details));
    };
    const auto named = [&t](const QString &slot) {
        state::TranslateOptions options;
        options.args["slot"] = slot.toStdString();
        return t(QStringLiteral("errors.codes.COMBO_SLOT_INVALID"), options);
    };
    state::TranslateOptions second;
    second.args["n"] = 2;
    state::TranslateOptions fifth;
    fifth.args["n"] = 5;
    struct Case
    {
        const char *name;
        std::optional<boost::json::object> details;
        QString expected;
    };
    const std::vector<Case> cases{
        {"named slot", boost::json::object{{"vars", {{"slot_index", 0}}}}, named("Main")},
        {"unnamed slot", boost::json::object{{"vars", {{"slot_index", 1}}}},
         named(t(QStringLiteral("combos.slots.slotN"), second))},
        {"past the draft", boost::json::object{{"vars", {{"slot_index", 4}}}},
         named(t(QStringLiteral("combos.slots.slotN"), fifth))},
        {"no vars", boost::json::object{}, QStringLiteral("service says")},
        {"index not an integer", boost::json::object{{"vars", {{"slot_index", "1"}}}},
         QStringLiteral("service says")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(comboErrorText(refusal(c.details), draft, t), c.expected) << c.name;
}

TEST(ComboEditorTest, ADeleteAsksThenSendsAndGoesBack)
{
    EditorHarness h(QStringLiteral("k1"));
    h.container->read(state::dashListMemoryProvider)
        ->openedFrom(QStringLiteral("/menu/combos/k1"),
                     state::DashLocation::parse(QStringLiteral("/menu/combos?page=2")));
    ComboEditor *editor = h.open();
    editor->remove();
    settle();
    EXPECT_TRUE(h.sent(QStringLiteral("DELETE"), QStringLiteral("/menu-items/k1")).empty());
    auto *confirm = h.window.findChild<kit::DashConfirmDialog *>();
    ASSERT_TRUE(confirm);
    static_cast<kit::DashButton *>(confirm->confirmButton())->activate();
    settle();
    EXPECT_EQ(h.sent(QStringLiteral("DELETE"), QStringLiteral("/menu-items/k1")).size(), 1u);
    ASSERT_FALSE(h.navigator->visited.empty());
    EXPECT_EQ(h.navigator->visited.back(), QStringLiteral("/menu/combos?page=2"));
}

TEST(ComboEditorTest, WithoutTheEditRightTheFormIsReadOnly)
{
    EditorHarness h(QStringLiteral("k1"), {QStringLiteral("menu.items.read")});
    ComboEditor *editor = h.open();
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->comboForm()->saveBar()->isVisible());
    EXPECT_FALSE(editor->deleteButton());
    QStringList pills;
    for (auto *badge : editor->pills()->findChildren<kit::DashBadge *>())
        pills << badge->accessibleName();
    EXPECT_TRUE(pills.contains(h.t("combos.readOnly"))) << pills.join(u',').toStdString();
    // No slot or choice to add, remove or move, no line field taking input.
    pages::FormLines *lines = editor->comboForm()->slotLines();
    EXPECT_FALSE(lines->editable());
    EXPECT_FALSE(lines->addButton()->isVisible());
    EXPECT_FALSE(lines->removeButton(0)->isVisible());
    pages::FormLines *choices = choiceLinesOf(editor);
    ASSERT_TRUE(choices);
    EXPECT_FALSE(choices->editable());
    EXPECT_FALSE(choices->addButton(QStringLiteral("item"))->isVisible());
    EXPECT_FALSE(choices->field(0, choiceKeys::surcharge)->findChild<QLineEdit *>()->isEnabled());
}

// Without the menu right no editor shows; without the edit right a new combo is refused at its
// address rather than offered as a form whose save would be refused.
TEST(ComboEditorTest, WithoutTheRightTheEditorIsNotShown)
{
    const struct
    {
        const char *name;
        const char *id;
        QList<QString> caps;
        const char *title;
        const char *reason;
    } rows[] = {
        {"no menu right, a combo", "k1", {}, "combos.title", "combos.noAccess"},
        {"no menu right, a new combo", "new", {}, "combos.new", "combos.noAccess"},
        {"reader, a new combo",
         "new",
         {QStringLiteral("menu.items.read")},
         "combos.new",
         "errors.unauthorized"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EditorHarness h(QString::fromLatin1(row.id), row.caps);
        h.open();
        EXPECT_FALSE(h.page->editor());
        QWidget *panel = h.page->findChild<QWidget *>(QStringLiteral("combo-restricted"));
        ASSERT_TRUE(panel);
        QStringList texts;
        for (const QLabel *label : panel->findChildren<QLabel *>())
            texts << label->text();
        EXPECT_TRUE(texts.contains(h.t(row.title))) << texts.join(u'|').toStdString();
        EXPECT_TRUE(texts.contains(h.t(row.reason))) << texts.join(u'|').toStdString();
        EXPECT_TRUE(h.sent(QStringLiteral("GET"), QStringLiteral("/combos/k1")).empty());
        EXPECT_TRUE(h.sent(QStringLiteral("POST"), QStringLiteral("/combos/economics")).empty());
    }
}

TEST(ComboPriceCheckTest, TheKeyIsThePricedPartAndTheBranch)
{
    ComboDraft draft = ComboDraft::empty();
    state::FormDraft general(
        comboForm(), state::Translator(std::make_shared<state::Strings>(state::StringTables{}),
                                       QStringLiteral("en")));
    EXPECT_FALSE(draft.economicsBody(general)); // no price yet
    general.setValue(QStringLiteral("price"), QStringLiteral("90"));
    draft.slots_[0].choices[0].menuItemId = QStringLiteral("i1");
    const auto body = draft.economicsBody(general);
    ASSERT_TRUE(body);
    const QString org = comboEconomicsKey(*body, std::nullopt);
    EXPECT_TRUE(boost::json::parse(org.toStdString()).as_object().at("branch_id").is_null());
    const QString branch = comboEconomicsKey(*body, QStringLiteral("b1"));
    EXPECT_EQ(boost::json::parse(branch.toStdString()).as_object().at("branch_id").as_string(),
              "b1");
    state::FormDraft described = general;
    described.setValue(QStringLiteral("description"), QStringLiteral("with fries"));
    described.setValue(QStringLiteral("name-ar"), QStringLiteral("غداء"));
    EXPECT_EQ(comboEconomicsKey(*draft.economicsBody(described), std::nullopt), org);
}

// With a slot's count refused the check priced the combo without that slot and told confident
// figures ("Customer saves −EGP 300.00", "Margin 90.1 %"). A refused count, surcharge or price
// leaves nothing to price, and the check says it cannot be worked out; a blank price still only
// asks for one.
TEST(ComboPriceCheckTest, ARefusedFigureLeavesTheCheckUnworkedOut)
{
    struct Row
    {
        const char *name;
        const char *price;
        std::function<void(SlotDraft &)> change;
        bool priced;
        bool refused;
    };
    const Row rows[] = {
        {"all read", "90", [](SlotDraft &) {}, true, false},
        {"a count past 10", "90", [](SlotDraft &s) { s.max = QStringLiteral("11"); }, false, true},
        {"a count typed as a fraction", "90", [](SlotDraft &s) { s.min = QStringLiteral("1.5"); },
         false, true},
        {"a surcharge below zero", "90",
         [](SlotDraft &s) { s.choices[0].surcharge = QStringLiteral("-5"); }, false, true},
        {"a size's surcharge with a decimal comma", "90",
         [](SlotDraft &s) {
             s.choices[0]
                 = s.choices[0].withSizeSurcharge(QStringLiteral("Large"), QStringLiteral("12,50"));
         },
         false, true},
        {"a price below zero", "-5", [](SlotDraft &) {}, false, true},
        {"no price yet", "", [](SlotDraft &) {}, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ComboDraft draft = ComboDraft::empty();
        state::FormDraft general(
            comboForm(), state::Translator(std::make_shared<state::Strings>(state::StringTables{}),
                                           QStringLiteral("en")));
        general.setValue(QStringLiteral("price"), QString::fromLatin1(row.price));
        draft.slots_[0].choices[0].menuItemId = QStringLiteral("i1");
        // A second slot, complete and read, that would be priced alone.
        SlotDraft second = SlotDraft::empty();
        second.choices[0].menuItemId = QStringLiteral("i2");
        draft.slots_.push_back(second);
        row.change(draft.slots_[0]);
        EXPECT_EQ(draft.economicsBody(general).has_value(), row.priced);
        EXPECT_EQ(draft.figuresRefused(general), row.refused);
    }

    EditorHarness h(QStringLiteral("new"));
    ComboEditor *editor = h.open();
    ComboDraft draft = editor->comboForm()->slotsDraft();
    draft.slots_[0].choices[0].menuItemId = QStringLiteral("i1");
    draft.slots_[0].max = QStringLiteral("11");
    setSlots(editor, draft);
    h.type(QStringLiteral("combo-price"), QStringLiteral("90"));
    QTest::qWait(600);
    settle();
    EXPECT_EQ(editor->comboForm()->priceCheck()->shown(), ComboPriceCheck::Shown::Refused);
    EXPECT_TRUE(
        editor->comboForm()->priceCheck()->findChild<QLabel *>(QStringLiteral("econ-refused")));
    EXPECT_TRUE(h.sent(QStringLiteral("POST"), QStringLiteral("/combos/economics")).empty());
}

TEST(ComboPriceCheckTest, ANewComboAsksNothingUntilItCanBePricedThenOnceAfterTheWait)
{
    EditorHarness h(QStringLiteral("new"));
    ComboEditor *editor = h.open();
    EXPECT_EQ(editor->comboForm()->priceCheck()->shown(), ComboPriceCheck::Shown::NeedsInput);
    ComboDraft draft = editor->comboForm()->slotsDraft();
    draft.slots_[0].choices[0].menuItemId = QStringLiteral("i1");
    setSlots(editor, draft);
    for (const char *typed : {"9", "90", "90.5"}) {
        h.type(QStringLiteral("combo-price"), QString::fromLatin1(typed));
        settle();
    }
    EXPECT_TRUE(h.sent(QStringLiteral("POST"), QStringLiteral("/combos/economics")).empty());
    QTest::qWait(600);
    settle();
    const auto asked = h.sent(QStringLiteral("POST"), QStringLiteral("/combos/economics"));
    ASSERT_EQ(asked.size(), 1u);
    const boost::json::object body = boost::json::parse(bodyOf(asked[0])).as_object();
    EXPECT_EQ(body.at("price").to_number<qint64>(), 9050);
    EXPECT_EQ(body.at("branch_id").as_string(), "b1");
    EXPECT_FALSE(body.contains("description")); // nulls are left out
    EXPECT_EQ(editor->comboForm()->priceCheck()->shown(), ComboPriceCheck::Shown::Figures);
}

// The combo, or the price check's figures, read again in vain stayed on screen unmarked (the price
// check's were swapped for its failure): a line says they are kept from an earlier answer, with
// the time and Retry, in either language, the editor's over the form and the price check's over
// its own figures; the next answer takes it away.
TEST(ComboEditorTest, FiguresKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    const QString combo = QStringLiteral("GET /combos/k1");
    const QString economics = QStringLiteral("POST /combos/economics");
    for (const char *language : {"en", "ar"})
        for (const QString &route : {combo, economics}) {
            SCOPED_TRACE(std::string(language) + " " + route.toStdString());
            EditorHarness h(QStringLiteral("k1"), kEditor, QString::fromLatin1(language));
            ComboEditor *editor = h.open();
            ComboPriceCheck *check = editor->comboForm()->priceCheck();
            ASSERT_EQ(check->shown(), ComboPriceCheck::Shown::Figures);
            // The editor's own line stands first; the price check's is inside it.
            auto *line = route == combo
                             ? dynamic_cast<pages::ReadMarkLine *>(editor->findChild<QWidget *>(
                                 QStringLiteral("read-mark-line"), Qt::FindDirectChildrenOnly))
                             : check->readMark();
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->note(), nullptr);
            const auto waitFor = [&line](bool marked) {
                for (int i = 0; i < 40 && (line->note() != nullptr) != marked; ++i)
                    settle(20);
            };
            const auto answered = h.routes[route];
            h.routes[route] = [](const api::ApiRequest &) -> api::ApiResponse {
                throw api::ApiException(500, std::nullopt, QStringLiteral("down"), {});
            };
            if (route == combo)
                h.container->invalidate(comboProvider(QStringLiteral("k1")));
            else
                comboEconomicsProvider.invalidateAll(*h.container);
            waitFor(true);
            ASSERT_NE(line->note(), nullptr);
            EXPECT_TRUE(line->isVisibleTo(&h.window));
            pages::testing::expectSaysHeld(line->note()->text(),
                                           h.container->read(state::tProvider));
            EXPECT_EQ(check->shown(), ComboPriceCheck::Shown::Figures);
            EXPECT_NE(check->findChild<QWidget *>(QStringLiteral("econ-figures")), nullptr);
            h.routes[route] = answered;
            ASSERT_NE(line->note()->retryButton(), nullptr);
            line->note()->retryButton()->activate();
            waitFor(false);
            EXPECT_EQ(line->note(), nullptr);
        }
}

TEST(ComboPriceCheckTest, TheFiguresTakeTheirTonesAndTheWarningsTheirNames)
{
    EditorHarness h(QStringLiteral("k1"));
    ComboEditor *editor = h.open();
    ASSERT_EQ(editor->comboForm()->priceCheck()->shown(), ComboPriceCheck::Shown::Figures);
    const auto value = [&](const char *name) -> QLabel * {
        return editor->comboForm()->priceCheck()->findChild<QLabel *>(QStringLiteral("econ-value-")
                                                                      + QLatin1String(name));
    };
    const design::VeltoColors &c = design::VeltoTheme::current().colors();
    ASSERT_TRUE(value("saving"));
    EXPECT_EQ(value("saving")->palette().color(QPalette::WindowText), c.warning); // 0 saved
    EXPECT_EQ(value("margin")->palette().color(QPalette::WindowText), c.warning); // 0.1 < 0.25
    EXPECT_NE(value("marginWorst")->palette().color(QPalette::WindowText), c.warning);
    EXPECT_FALSE(
        editor->comboForm()->priceCheck()->findChild<QLabel *>(QStringLiteral("econ-second-list")));
    EXPECT_FALSE(
        editor->comboForm()->priceCheck()->findChild<QLabel *>(QStringLiteral("econ-second-cost")));
    const auto warnings = editor->comboForm()->priceCheck()->findChildren<QWidget *>(
        QStringLiteral("econ-warning"));
    ASSERT_EQ(warnings.size(), 2);

    const state::Translator t = h.container->read(state::tProvider);
    const state::DashFormat format = h.container->read(state::formatProvider);
    const auto none = [](const QString &) -> std::optional<QString> { return std::nullopt; };
    const auto named = [](const QString &id) -> std::optional<QString> {
        return id == QLatin1String("s1") ? std::optional(QStringLiteral("Main")) : std::nullopt;
    };
    state::TranslateOptions slot;
    slot.args["slot"] = "Main";
    state::TranslateOptions aSlot;
    aSlot.args["slot"] = t(QStringLiteral("combos.warnings.aSlot")).toStdString();
    state::TranslateOptions code;
    code.args["code"] = "WHO_KNOWS";
    struct Case
    {
        api::ComboWarning warning;
        QString expected;
    };
    const std::vector<Case> cases{
        {{QStringLiteral("SLOT_EMPTY_NOW"), boost::json::object{{"slot_id", "s1"}}},
         t(QStringLiteral("combos.warnings.SLOT_EMPTY_NOW"), slot)},
        {{QStringLiteral("SLOT_EMPTY_NOW"), boost::json::object{{"slot_id", ""}}},
         t(QStringLiteral("combos.warnings.SLOT_EMPTY_NOW"), aSlot)},
        {{QStringLiteral("SLOT_EMPTY_NOW"), std::nullopt},
         t(QStringLiteral("combos.warnings.SLOT_EMPTY_NOW"), aSlot)},
        {{QStringLiteral("WHO_KNOWS"), std::nullopt},
         t(QStringLiteral("combos.warnings.unknown"), code)},
        {{QStringLiteral("NO_SAVING"), std::nullopt},
         t(QStringLiteral("combos.warnings.NO_SAVING"))},
    };
    for (const Case &c : cases)
        EXPECT_EQ(comboWarningText(t, format, c.warning, none, named), c.expected)
            << c.warning.code.toStdString();
}

TEST(ComboSlotLinesTest, MovesRemovalsAndTitlesFollowTheList)
{
    EditorHarness h(QStringLiteral("new"));
    ComboEditor *editor = h.open();
    ComboDraft draft = editor->comboForm()->slotsDraft();
    draft.slots_.push_back(SlotDraft::empty());
    draft.slots_.push_back(SlotDraft::empty());
    draft.slots_[0].name = QStringLiteral("A");
    draft.slots_[1].name = QStringLiteral("  ");
    draft.slots_[1].min = QStringLiteral("1");
    draft.slots_[1].max = QStringLiteral("3");
    draft.slots_[2].name = QStringLiteral("C");
    draft.slots_[2].min = QString();
    draft.slots_[2].max = QString();
    setSlots(editor, draft);
    pages::FormLines *lines = editor->comboForm()->slotLines();
    ASSERT_EQ(lines->rowCount(), 3);
    // A blank name is titled by its place.
    state::TranslateOptions two;
    two.args["n"] = 2;
    const QString secondTitle
        = h.container->read(state::tProvider)(QStringLiteral("combos.slots.slotN"), two);
    bool titled = false;
    for (QLabel *label : lines->findChildren<QLabel *>())
        titled = titled || (label->text() == secondTitle && label->isVisible());
    EXPECT_TRUE(titled);
    // A minimum of 0 says the slot may be skipped.
    EXPECT_TRUE(lines->markLabel(2)->text().contains(h.t("combos.slots.optionalHint")));
    EXPECT_FALSE(lines->moveUpButton(0)->isEnabled());
    EXPECT_FALSE(lines->moveDownButton(2)->isEnabled());

    lines->moveUpButton(1)->activate();
    settle();
    ASSERT_EQ(editor->comboForm()->slotsDraft().slots_.size(), 3);
    EXPECT_EQ(editor->comboForm()->slotsDraft().slots_[0].max, QStringLiteral("3"));
    EXPECT_EQ(editor->comboForm()->slotsDraft().slots_[1].name, QStringLiteral("A"));

    for (int i = 0; i < 3; ++i) {
        editor->comboForm()->slotLines()->removeButton(0)->activate();
        settle();
    }
    EXPECT_TRUE(editor->comboForm()->slotsDraft().slots_.isEmpty());
    editor->comboForm()->slotLines()->addButton()->activate();
    settle();
    ASSERT_EQ(editor->comboForm()->slotsDraft().slots_.size(), 1);
    EXPECT_EQ(editor->comboForm()->slotsDraft().slots_[0].choices.size(), 1);
}

// The note under a slot's fields says the range it reads, or why it reads none: "Pick 3 to 1"
// said nothing true.
TEST(ComboSlotLinesTest, TheNoteSaysTheRangeOrWhyItIsNone)
{
    EditorHarness h(QStringLiteral("new"));
    ComboEditor *editor = h.open();
    const struct
    {
        const char16_t *min;
        const char16_t *max;
        const char *said;
    } rows[] = {
        {u"1", u"3", "Pick 1 to 3"},
        {u"٢", u"٢", "Pick 2"},
        {u"", u"", "Pick 0"},
        {u"3", u"1", "The minimum is more than the maximum."},
        {u"3", u"0", "The maximum must be at least 1."},
        // The grammar's reason, not the range: the count is no number yet.
        {u"1,5", u"2", "Use a point for decimals"},
        {u"1", u"x", "Enter a number"},
        // A count out of its range feeds no range either: never "Pick -5 to 2".
        {u"-5", u"2", "Enter a whole number from 0 to 10."},
        {u"1", u"12", "Enter a whole number from 0 to 10."},
    };
    for (const auto &row : rows) {
        ComboDraft draft = editor->comboForm()->slotsDraft();
        draft.slots_[0].min = QString::fromUtf16(row.min);
        draft.slots_[0].max = QString::fromUtf16(row.max);
        setSlots(editor, draft);
        EXPECT_TRUE(editor->comboForm()->slotLines()->markLabel(0)->text().startsWith(
            QString::fromUtf8(row.said)))
            << editor->comboForm()->slotLines()->markLabel(0)->text().toStdString();
    }

    // Typed, a letter stays as typed and is named, never dropped to leave "2,5".
    typeInto(editor->comboForm()->slotLines()->field(0, slotKeys::min), QStringLiteral("2x,5"));
    EXPECT_EQ(editor->comboForm()->slotsDraft().slots_[0].min, QStringLiteral("2x,5"));
    EXPECT_TRUE(editor->comboForm()->slotLines()->markLabel(0)->text().startsWith(
        QStringLiteral("Enter a number")));
}

// A loaded choice shows a line per other size of its item, filled in without an edit; a new
// target keeps the surcharge and starts the rest again; a new included size drops its extra.
TEST(ComboSlotLinesTest, SizeLinesFollowWhatTheChoiceNames)
{
    EditorHarness h(QStringLiteral("k1"));
    ComboEditor *editor = h.open();
    EXPECT_FALSE(holdsEdits(editor));
    pages::FormLines *choices = choiceLinesOf(editor);
    ASSERT_TRUE(choices);
    pages::FormLines *sizes = choices->innerLines(0, choiceKeys::sizes);
    ASSERT_TRUE(sizes);
    // The cheapest (Small) is the base; the blank extra names the menu's difference.
    ASSERT_EQ(sizes->rowCount(), 2);
    EXPECT_EQ(sizes->figureText(0, QStringLiteral("size")), QStringLiteral("Regular"));
    EXPECT_EQ(sizes->figureText(1, QStringLiteral("size")), QStringLiteral("Large"));
    EXPECT_EQ(sizes->field(1, sizeKeys::surcharge)->findChild<QLineEdit *>()->placeholderText(),
              QStringLiteral("+25.00"));
    EXPECT_FALSE(sizes->addButton()->isVisible());

    typeInto(choices->field(0, choiceKeys::surcharge), QStringLiteral("5"));
    typeInto(choiceLinesOf(editor)->innerLines(0, choiceKeys::sizes)->field(1, sizeKeys::surcharge),
             QStringLiteral("10"));
    ChoiceDraft typed = editor->comboForm()->slotsDraft().slots_[0].choices[0];
    ASSERT_EQ(typed.sizeSurcharges.size(), 1);
    EXPECT_EQ(typed.sizeSurcharges[0].label, QStringLiteral("Large"));
    EXPECT_TRUE(holdsEdits(editor));

    // Large included: its extra goes, Small and Regular are the others.
    auto *included = qobject_cast<kit::DashSelectField *>(
        choiceLinesOf(editor)->field(0, choiceKeys::included));
    ASSERT_TRUE(included);
    ASSERT_TRUE(pages::testing::choose(included->select(), QStringLiteral("Large")));
    settle();
    typed = editor->comboForm()->slotsDraft().slots_[0].choices[0];
    EXPECT_TRUE(typed.sizeSurcharges.isEmpty());
    EXPECT_EQ(choiceLinesOf(editor)->innerLines(0, choiceKeys::sizes)->rowCount(), 2);
    EXPECT_EQ(choiceLinesOf(editor)
                  ->innerLines(0, choiceKeys::sizes)
                  ->figureText(0, QStringLiteral("size")),
              QStringLiteral("Small"));

    QWidget *targetCell = choiceLinesOf(editor)->cell(0, choiceKeys::target.name());
    ASSERT_TRUE(targetCell);
    auto *target = targetCell->findChild<kit::DashSegmentedControl *>();
    ASSERT_TRUE(target);
    target->segments().at(1)->activate();
    settle();
    const ChoiceDraft switched = editor->comboForm()->slotsDraft().slots_[0].choices[0];
    EXPECT_EQ(switched.target, ChoiceTarget::Category);
    EXPECT_EQ(switched.surcharge, QStringLiteral("5"));
    EXPECT_EQ(switched.id, QStringLiteral("ch1"));
    EXPECT_TRUE(switched.menuItemId.isEmpty());
    EXPECT_TRUE(switched.includedSizeLabel.isEmpty());
    EXPECT_TRUE(switched.sizeSurcharges.isEmpty());
}

// A saved extra for a size stays on a reload and on the menu arriving late: the lines are filled
// around it, and the combo is not marked edited.
TEST(ComboSlotLinesTest, FillingTheSizesKeepsSavedAmountsAndIsNoEdit)
{
    EditorHarness h(QStringLiteral("k1"));
    h.combo = comboJson("k1", "Lunch", 9000);
    const std::string plain = R"("size_surcharges":[])";
    h.combo.replace(h.combo.find(plain), plain.size(),
                    R"("size_surcharges":[{"size_label":"Large","surcharge":700},
                       {"size_label":"Regular","surcharge":300}])");
    h.answer(QStringLiteral("GET /menu-items"), "[]");
    ComboEditor *editor = h.open();
    EXPECT_EQ(choiceLinesOf(editor)->innerLines(0, choiceKeys::sizes)->rowCount(), 2);
    EXPECT_FALSE(holdsEdits(editor));

    h.answer(QStringLiteral("GET /menu-items"), kItems);
    h.container->invalidate(state::menuOptionItemsProvider);
    settle();
    EXPECT_FALSE(holdsEdits(editor));
    pages::FormLines *sizes = choiceLinesOf(editor)->innerLines(0, choiceKeys::sizes);
    ASSERT_EQ(sizes->rowCount(), 2);
    EXPECT_EQ(sizes->figureText(0, QStringLiteral("size")), QStringLiteral("Regular"));
    // Kept in the menu's order of the sizes, which is the order the next save sends them in.
    const QList<SizeSurchargeDraft> kept
        = editor->comboForm()->slotsDraft().slots_[0].choices[0].sizeSurcharges;
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].label, QStringLiteral("Regular"));
    EXPECT_EQ(kept[0].surcharge, QStringLiteral("3"));
    EXPECT_EQ(kept[1].surcharge, QStringLiteral("7"));
}

// The same edit made on the lines sends the very body the slot drafts made of it.
TEST(ComboSlotLinesTest, TheLinesSendTheBodyTheDraftsMade)
{
    EditorHarness h(QStringLiteral("k1"));
    ComboEditor *editor = h.open();
    api::Combo loaded = api::Combo::fromJson(boost::json::parse(h.combo).as_object());
    ComboDraft before = ComboDraft::fromWire(loaded);
    before.slots_[0].choices[0].surcharge = QStringLiteral("5");
    before.slots_[0].choices[0] = before.slots_[0].choices[0].withSizeSurcharge(
        QStringLiteral("Large"), QStringLiteral("10"));
    SlotDraft drink = SlotDraft::empty();
    drink.name = QStringLiteral("Drink");
    drink.choices[0].menuItemId = QStringLiteral("i2");
    before.slots_.push_front(drink);

    typeInto(choiceLinesOf(editor)->field(0, choiceKeys::surcharge), QStringLiteral("5"));
    typeInto(choiceLinesOf(editor)->innerLines(0, choiceKeys::sizes)->field(1, sizeKeys::surcharge),
             QStringLiteral("10"));
    editor->comboForm()->slotLines()->addButton()->activate();
    settle();
    typeInto(editor->comboForm()->slotLines()->field(1, slotKeys::name), QStringLiteral("Drink"));
    auto *item = qobject_cast<kit::DashSelectField *>(
        choiceLinesOf(editor, 1)->field(0, choiceKeys::item));
    ASSERT_TRUE(item);
    ASSERT_TRUE(pages::testing::choose(item->select(), QStringLiteral("i2")));
    settle();
    editor->comboForm()->slotLines()->moveUpButton(1)->activate();
    settle();
    const boost::json::value expected
        = api::writeModel(before.toWire(editor->comboForm()->draft()));
    // A second press while the save runs sends nothing.
    editor->comboForm()->save();
    editor->comboForm()->save();
    settle();
    const auto sent = h.sent(QStringLiteral("PUT"), QStringLiteral("/combos/k1"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(boost::json::parse(bodyOf(sent[0])), expected);
}

// A negative extra is refused under its own size line, which takes the focus and is scrolled to
// from the top of the form, and nothing is sent.
TEST(ComboSlotLinesTest, ARefusedExtraStandsUnderItsSize)
{
    EditorHarness h(QStringLiteral("k1"));
    h.window.resize(1280, 420);
    ComboEditor *editor = h.open();
    typeInto(choiceLinesOf(editor)->innerLines(0, choiceKeys::sizes)->field(0, sizeKeys::surcharge),
             QStringLiteral("-3"));
    QScrollArea *scroll = kit::enclosingScrollArea(editor->comboForm()->slotLines());
    ASSERT_TRUE(scroll);
    scroll->verticalScrollBar()->setValue(0);
    settle();
    editor->comboForm()->save();
    settle();
    EXPECT_TRUE(h.sent(QStringLiteral("PUT"), QStringLiteral("/combos/k1")).empty());
    kit::DashFormField *extra
        = choiceLinesOf(editor)->innerLines(0, choiceKeys::sizes)->field(0, sizeKeys::surcharge);
    ASSERT_TRUE(extra);
    bool under = false;
    for (QLabel *label : extra->findChildren<QLabel *>())
        under = under || (label->isVisible() && label->text() == h.t("combos.errors.money"));
    EXPECT_TRUE(under);
    QWidget *focused = h.window.focusWidget();
    EXPECT_TRUE(focused && extra->isAncestorOf(focused));
    const QRect shown(extra->mapTo(scroll->viewport(), QPoint(0, 0)), extra->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(shown))
        << shown.y() << " in " << scroll->viewport()->height();
}

// A picked category says how many items it brings, in its language's plural form; an inactive
// item and one no longer on the menu say so on their line.
TEST(ComboSlotLinesTest, AChoiceSaysWhatItBringsOrWhyNot)
{
    EditorHarness h(QStringLiteral("k1"));
    ComboEditor *editor = h.open();
    ComboDraft draft = editor->comboForm()->slotsDraft();
    draft.slots_[0].choices[0].target = ChoiceTarget::Category;
    draft.slots_[0].choices[0].menuItemId.clear();
    draft.slots_[0].choices[0].categoryId = QStringLiteral("c1");
    for (const char *id : {"i3", "gone"}) {
        ChoiceDraft choice = ChoiceDraft::empty();
        choice.menuItemId = QLatin1String(id);
        draft.slots_[0].choices.push_back(choice);
    }
    setSlots(editor, draft);
    pages::FormLines *choices = choiceLinesOf(editor);
    // Burger, Fries and the inactive soup.
    EXPECT_EQ(choices->markLabel(0)->text(), QStringLiteral("3 items in this category"));
    const auto badge = [choices](int line) {
        auto *pill = dynamic_cast<kit::DashStatusPill *>(choices->findChild<QWidget *>(
            choices->objectName() + u'-' + QString::number(line) + QStringLiteral("-badge")));
        return pill ? std::pair(pill->label(), pill->tone())
                    : std::pair(QString(), design::DashTone::Neutral);
    };
    EXPECT_EQ(badge(1), std::pair(h.t("common.inactive"), design::DashTone::Neutral));
    EXPECT_EQ(badge(2), std::pair(h.t("combos.choice.gone"), design::DashTone::Warning));
}

// The Arabic description reads from the right edge of its field, in an English editor too; the
// text area's paragraphs stood at the left of the right-to-left field.
TEST(ComboEditorTest, TheArabicDescriptionStandsAtTheRight)
{
    EditorHarness h(QStringLiteral("k1"));
    ComboEditor *editor = h.open();
    auto *input = editor->findChild<kit::DashTextInput *>(QStringLiteral("combo-description-ar"));
    ASSERT_TRUE(input);
    input->setValue(QStringLiteral("طبقا فطور ومشروبان."));
    settle();
    auto *area = qobject_cast<QPlainTextEdit *>(input->editor());
    ASSERT_TRUE(area);
    EXPECT_EQ(area->document()->defaultTextOption().textDirection(), Qt::RightToLeft);
    QTextCursor start(area->document());
    start.movePosition(QTextCursor::Start);
    // The first letter's place is in the right half of the field.
    EXPECT_GT(area->cursorRect(start).x(), area->viewport()->width() / 2);
}

// Scrolled to its end with an edit unsaved, the form's last line shows above the save bar: the
// sales channels' link beside the price check, or the price check under the sections on a
// narrow window, in both languages.
TEST(ComboEditorTest, TheLastLineShowsAboveTheSaveBarAtTheEnd)
{
    for (const char *language : {"en", "ar"}) {
        for (const int width : {1280, 700, 452}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(width));
            EditorHarness h(QStringLiteral("k1"), kEditor, QString::fromLatin1(language));
            h.window.resize(width, 600);
            ComboEditor *editor = h.open();
            ASSERT_TRUE(editor);
            editor->comboForm()->draft().setValue(QStringLiteral("name"),
                                                  QStringLiteral("Lunch special"));
            settle();
            ASSERT_TRUE(holdsEdits(editor));
            QScrollArea *scroll = kit::enclosingScrollArea(editor->comboForm()->slotLines());
            ASSERT_TRUE(scroll && scroll->widget());
            pages::testing::scrollToEnd(*editor);
            settle();
            ASSERT_GT(scroll->verticalScrollBar()->value(), 0);
            const bool wide = !scroll->widget()->isAncestorOf(editor->comboForm()->priceCheck());
            QWidget *last
                = wide ? editor->findChild<QWidget *>(QStringLiteral("combo-link-channels"))
                       : editor->comboForm()->priceCheck();
            ASSERT_NE(last, nullptr);
            EXPECT_EQ(wide, width == 1280);
            auto *bar = dynamic_cast<kit::DashSaveBar *>(editor->comboForm()->saveBar());
            ASSERT_NE(bar, nullptr);
            pages::testing::expectEndAboveSaveBar(*scroll->widget(), h.window, *bar, *last);
        }
    }
}

// A save keeps the form where the user was, where it jumped back to the top.
TEST(ComboEditorTest, ASaveKeepsTheFormsScroll)
{
    EditorHarness h(QStringLiteral("k1"));
    h.window.resize(1280, 500);
    ComboEditor *editor = h.open();
    QScrollArea *scroll = kit::enclosingScrollArea(editor->comboForm()->slotLines());
    ASSERT_TRUE(scroll);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    settle();
    const int before = scroll->verticalScrollBar()->value();
    ASSERT_GT(before, 0);
    editor->comboForm()->draft().setValue(QStringLiteral("name"), QStringLiteral("Lunch special"));
    editor->comboForm()->save();
    settle();
    ASSERT_FALSE(holdsEdits(editor));
    ASSERT_EQ(h.sent(QStringLiteral("PUT"), QStringLiteral("/combos/k1")).size(), 1u);
    // The form may be made again; the place stays.
    QScrollArea *after = kit::enclosingScrollArea(editor->comboForm()->slotLines());
    ASSERT_TRUE(after);
    EXPECT_EQ(after->verticalScrollBar()->value(), before);
}

// A press of the save bar's save near the top of the form jumped it down to the slots: the
// pressed button, disabled once saved, passed the keyboard on to a field further on, and the
// sections' column, the bar's host, scrolled to it. Its discard, hidden once done, stays too.
TEST(ComboEditorTest, ThePressedSaveBarButtonKeepsTheFormsScroll)
{
    for (const bool saving : {true, false}) {
        SCOPED_TRACE(saving ? "save" : "discard");
        EditorHarness h(QStringLiteral("k1"));
        h.window.resize(1280, 500);
        ComboEditor *editor = h.open();
        QScrollArea *scroll = kit::enclosingScrollArea(editor->comboForm()->slotLines());
        ASSERT_TRUE(scroll);
        scroll->verticalScrollBar()->setValue(120);
        settle();
        ASSERT_EQ(scroll->verticalScrollBar()->value(), 120);
        h.type(QStringLiteral("combo-description-ar"), QStringLiteral("Two plates"));
        ASSERT_TRUE(holdsEdits(editor));
        kit::DashButton *button = saving ? editor->comboForm()->saveBar()->saveButton()
                                         : editor->comboForm()->saveBar()->discardButton();
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        settle();
        ASSERT_FALSE(holdsEdits(editor));
        QScrollArea *after = kit::enclosingScrollArea(editor->comboForm()->slotLines());
        ASSERT_TRUE(after);
        EXPECT_EQ(after->verticalScrollBar()->value(), 120);
    }
}

TEST(ComboEditorTest, ThePriceCheckMovesBesideTheSectionsAt1024)
{
    EditorHarness h(QStringLiteral("k1"));
    ComboEditor *editor = h.open();
    for (const auto &[width, wide] : {std::pair{1023, false}, std::pair{1024, true}}) {
        h.window.resize(width + h.window.width() - editor->width(), 800);
        settle();
        ASSERT_EQ(editor->width(), width);
        EXPECT_EQ(editor->wide(), wide) << width;
        EXPECT_EQ(editor->comboForm()->priceCheck()->isVisibleTo(editor), true) << width;
    }
}

// The editor's width and columns each time it is given a size, and where the price check stood
// each time it was: beside the sections (in a scroll area of its own) or among them.
class Arrangements : public QObject
{
public:
    Arrangements(ComboEditor *editor, QWidget *check)
        : m_editor(editor)
        , m_check(check)
    {
        editor->installEventFilter(this);
        check->installEventFilter(this);
    }

    std::vector<std::pair<int, bool>> editorSizes;
    std::vector<bool> checkBeside;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Resize)
            return false;
        if (watched == m_editor)
            editorSizes.emplace_back(m_editor->width(), m_editor->wide());
        else
            checkBeside.push_back(kit::enclosingScrollArea(m_check)
                                  != kit::enclosingScrollArea(m_editor->comboForm()));
        return false;
    }

private:
    ComboEditor *m_editor;
    QWidget *m_check;
};

// Made before it is placed, as a route's page is, the editor chose its columns from its default
// width and moved the price check on its first layout.
TEST(ComboEditorTest, TheEditorIsLaidOutForItsWidthFromTheFirstLayoutAndFollowsResizes)
{
    for (const auto &[width, wide] : {std::pair{1280, true}, std::pair{700, false}}) {
        SCOPED_TRACE(width);
        EditorHarness h(QStringLiteral("new"));
        h.window.resize(width, 800);
        h.page = new ComboEditorPage(*h.container, h.navigator, h.id);
        ComboEditor *editor = h.page->editor();
        ASSERT_TRUE(editor && editor->comboForm());
        Arrangements seen(editor, editor->comboForm()->priceCheck());
        h.window.setCentralWidget(h.page);
        h.window.show();
        settle();
        ASSERT_FALSE(seen.editorSizes.empty());
        ASSERT_FALSE(seen.checkBeside.empty());
        EXPECT_EQ(seen.editorSizes.front(), std::pair(width, wide));
        EXPECT_EQ(seen.checkBeside.front(), wide);
        EXPECT_EQ(editor->wide(), wide);

        // Across the break and back, each size finds its columns already chosen.
        const int other = wide ? 700 : 1280;
        for (const int to : {other, width}) {
            h.window.resize(to, 800);
            settle();
            EXPECT_EQ(seen.editorSizes.back(), std::pair(to, to >= ComboEditor::kWideBreak));
            EXPECT_EQ(seen.checkBeside.back(), to >= ComboEditor::kWideBreak) << to;
            EXPECT_TRUE(editor->comboForm()->priceCheck()->isVisibleTo(editor)) << to;
        }
    }
}

// The floating save bar stood over the sections' scrollbar where the two columns meet.
TEST(ComboEditorTest, TheSaveBarLeavesTheSectionsScrollbarClear)
{
    // Just wide enough for the price check beside the sections, as beside the sidebar at 1280.
    for (const int width : {1040, 700}) {
        SCOPED_TRACE(width);
        EditorHarness h(QStringLiteral("k1"));
        h.window.resize(width, 500);
        ComboEditor *editor = h.open();
        QScrollArea *scroll = kit::enclosingScrollArea(editor->comboForm()->slotLines());
        ASSERT_TRUE(scroll);
        QWidget *bar = editor->comboForm()->saveBar();
        ASSERT_TRUE(bar);
        QScrollBar *rail = scroll->verticalScrollBar();
        ASSERT_TRUE(rail->isVisible());
        const QRect barRect(bar->mapTo(&h.window, QPoint()), bar->size());
        const QRect railRect(rail->mapTo(&h.window, QPoint()), rail->size());
        EXPECT_FALSE(barRect.intersects(railRect));
        // Whole inside the page, above its bottom edge.
        EXPECT_TRUE(QRect(editor->mapTo(&h.window, QPoint()), editor->size()).contains(barRect));
    }
}

// A window's date cells open on the business's today in the scope's zone, not the computer's
// date: at 23:30 UTC it is already the next day in Cairo.
TEST(ComboEditorTest, AWindowsDatesStartFromTheBusinessesToday)
{
    EditorHarness h(QStringLiteral("new"));
    h.clock->advance(std::chrono::minutes(13 * 60 + 30));
    ComboEditor *editor = h.open();
    ASSERT_TRUE(editor);
    auto *lines = editor->findChild<pages::FormLines *>(QStringLiteral("combo-windows"));
    ASSERT_TRUE(lines);
    lines->addButton()->activate();
    settle();
    ASSERT_EQ(lines->rowCount(), 1);
    for (const state::FormKey<QString> &key : {windowKeys::valid_from, windowKeys::valid_to}) {
        auto *date = dynamic_cast<kit::DashDateFormField *>(lines->field(0, key));
        ASSERT_TRUE(date) << key.name().toStdString();
        EXPECT_EQ(date->field()->today(), QDate(2026, 5, 13)) << key.name().toStdString();
    }
}

} // namespace combo_editor_tests
} // namespace velto::offers

namespace velto::offers {
namespace combo_editor_tests {

// At 420 wide the slot rows' fixed widths ran past the screen: fields past the right edge, Arabic
// fields showing their last letters, the Active switch off screen. Every field and switch of the
// single column lies inside the visible width, in both directions.
TEST(ComboEditorTest, AtPhoneWidthEveryFieldLiesInsideTheColumn)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        EditorHarness h(QStringLiteral("k1"));
        // A long item name, as the demo's are in Arabic.
        h.answer(
            QStringLiteral("GET /menu-items"),
            "["
                + itemJson("i1", "Double beef burger with cheddar and caramelised onions", "c1",
                           sizeJson("i1", "Regular", 5000) + "," + sizeJson("i1", "Large", 6500)
                               + "," + sizeJson("i1", "Small", 4000))
                + "]");
        h.start(QString::fromLatin1(language));
        platform::widgets::setProviderContainer(&h.window, h.container.get());
        h.window.setLayoutDirection(language == std::string_view("ar") ? Qt::RightToLeft
                                                                       : Qt::LeftToRight);
        h.window.resize(420, 800);
        ComboEditor *editor = h.open();
        ASSERT_TRUE(editor);
        settle();
        QScrollArea *scroll = kit::enclosingScrollArea(editor->comboForm()->slotLines());
        ASSERT_TRUE(scroll);
        QWidget *view = scroll->viewport();
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
        QStringList outside;
        for (QWidget *field : editor->findChildren<QWidget *>()) {
            if (!field->isVisible() || !scroll->widget()->isAncestorOf(field))
                continue;
            if (!qobject_cast<kit::DashTextInput *>(field)
                && !qobject_cast<kit::DashSelect *>(field)
                && !qobject_cast<kit::DashSwitch *>(field))
                continue;
            const QRect shown(field->mapTo(view, QPoint(0, 0)), field->size());
            if (shown.left() < 0 || shown.right() >= view->width())
                outside << field->objectName() + QStringLiteral(" ") + QString::number(shown.left())
                               + QLatin1Char('-') + QString::number(shown.right());
        }
        EXPECT_TRUE(outside.isEmpty())
            << outside.join(u", ").toStdString() << " in " << view->width();
        // In the single column the surcharge and the size extras take the row.
        pages::FormLines *choices = choiceLinesOf(editor);
        ASSERT_TRUE(choices);
        std::vector<kit::DashFormField *> wideFields{choices->field(0, choiceKeys::surcharge)};
        for (int i = 0; i < 2; ++i)
            wideFields.push_back(
                choices->innerLines(0, choiceKeys::sizes)->field(i, sizeKeys::surcharge));
        for (kit::DashFormField *field : wideFields) {
            ASSERT_TRUE(field);
            EXPECT_GT(field->width(), view->width() / 2) << field->width();
        }
    }
}

} // namespace combo_editor_tests
} // namespace velto::offers

namespace velto::offers::combo_editor_tests {

// A choice's error wraps to as many lines as it needs beside the choice's fields, at a wide
// window and at a phone's width, never cut at one line's height.
TEST(ComboSlotLinesTest, AChoicesErrorShowsWhole)
{
    for (const int width : {1280, 700, 420}) {
        SCOPED_TRACE(width);
        EditorHarness h(QStringLiteral("k1"));
        h.window.resize(width, 800);
        ComboEditor *editor = h.open();
        ComboDraft draft = editor->comboForm()->slotsDraft();
        draft.slots_[0].choices.push_back(ChoiceDraft::empty());
        setSlots(editor, draft);
        settle();
        editor->comboForm()->save();
        settle();
        QTest::qWait(400);
        settle();
        const QString expected
            = h.container->read(state::tProvider)(QStringLiteral("combos.errors.choiceTarget"));
        QLabel *error = nullptr;
        for (QLabel *label : editor->comboForm()->slotLines()->findChildren<QLabel *>())
            if (label->text() == expected && label->isVisible())
                error = label;
        ASSERT_TRUE(error) << "no choice error shown";
        EXPECT_GE(error->height(), error->heightForWidth(error->width()))
            << "the error is cut: " << error->width() << " wide";
    }
}

// Typing in a slot's choice and in one of its extras, key by key, at a wide and a narrow window
// scrolled to the slot: each key lands in the same field, which keeps the focus, and the form
// stays where it was, also once the price check asked after the pause (nothing made again under
// the cursor, no jump).
TEST(ComboSlotLinesTest, TypingInAChoiceAndAnExtraKeepsTheFieldTheFocusAndTheScroll)
{
    for (const int width : {1280, 700}) {
        SCOPED_TRACE(width);
        EditorHarness h(QStringLiteral("k1"));
        h.window.resize(width, 420);
        ComboEditor *editor = h.open();
        ASSERT_TRUE(editor);
        QScrollArea *scroll = kit::enclosingScrollArea(editor->comboForm()->slotLines());
        ASSERT_TRUE(scroll);
        const auto fieldOf = [editor](bool extra) -> kit::DashFormField * {
            pages::FormLines *choices = choiceLinesOf(editor);
            if (!choices)
                return nullptr;
            if (!extra)
                return choices->field(0, choiceKeys::surcharge);
            pages::FormLines *sizes = choices->innerLines(0, choiceKeys::sizes);
            return sizes ? sizes->field(1, sizeKeys::surcharge) : nullptr;
        };
        for (const bool extra : {false, true}) {
            SCOPED_TRACE(extra ? "extra" : "choice");
            kit::DashFormField *field = fieldOf(extra);
            ASSERT_TRUE(field);
            // The field in the middle of the view, the form scrolled down to it.
            scroll->ensureWidgetVisible(field, 0, scroll->viewport()->height() / 2);
            settle();
            const int at = scroll->verticalScrollBar()->value();
            ASSERT_GT(at, 0);
            QPointer<QLineEdit> line = field->findChild<QLineEdit *>();
            ASSERT_TRUE(line);
            line->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(line, Qt::Key_Delete);
            settle();
            const QString typed = QStringLiteral("12.5");
            for (int i = 0; i < typed.size(); ++i) {
                ASSERT_TRUE(line) << "the field was made again after " << i << " keys";
                QTest::keyClick(line, typed[i].toLatin1());
                settle();
                ASSERT_TRUE(line) << "the field was made again after " << i + 1 << " keys";
                EXPECT_EQ(h.window.focusWidget(), line.data());
                EXPECT_EQ(line->text(), typed.left(i + 1));
                EXPECT_EQ(scroll->verticalScrollBar()->value(), at);
            }
            // The price check asks after the pause and its answer lays the page out again.
            QTest::qWait(600);
            settle();
            ASSERT_TRUE(line);
            EXPECT_EQ(fieldOf(extra), field);
            EXPECT_EQ(h.window.focusWidget(), line.data());
            EXPECT_EQ(scroll->verticalScrollBar()->value(), at);
            const ChoiceDraft choice = editor->comboForm()->slotsDraft().slots_[0].choices[0];
            if (extra) {
                ASSERT_EQ(choice.sizeSurcharges.size(), 1);
                EXPECT_EQ(choice.sizeSurcharges[0].surcharge, typed);
            } else {
                EXPECT_EQ(choice.surcharge, typed);
            }
        }
        EXPECT_GE(h.sent(QStringLiteral("POST"), QStringLiteral("/combos/economics")).size(), 1u);
    }
}

} // namespace velto::offers::combo_editor_tests
