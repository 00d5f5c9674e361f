// A declared form through its view: each kind shows the value its draft holds, a money field
// refuses what does not read, a patch sends only what changed, a refusal lands under its field,
// a save runs once, a newer record refills only an untouched form (or only the untouched
// fields), and leaving asks first.
#include "pages/form_view.h"

#include "pages/testing/area_fixture.h"

#include "api/exception.h"
#include "design/clipped_text.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/icon.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "state/forms/form_draft.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QVBoxLayout>

#include <boost/json.hpp>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

namespace velto::pages {
namespace {

namespace json = boost::json;
using pages::testing::settle;

state::Translator english()
{
    return state::Translator(pages::testing::bundledAreaStrings(), QStringLiteral("en"));
}

state::FormSpec tableForm(bool patch = false)
{
    state::FormSpec spec;
    spec.fields = {
        state::textField(QStringLiteral("label"), QStringLiteral("common.name")).required(),
        state::moneyField(QStringLiteral("price"), QStringLiteral("common.price")),
        state::selectField(
            QStringLiteral("shape"), QStringLiteral("common.type"),
            {state::fieldOption(QStringLiteral("rect"), QStringLiteral("common.none")),
             state::fieldOption(QStringLiteral("circle"), QStringLiteral("common.all"))})
            .startingAt(QStringLiteral("rect")),
        state::switchField(QStringLiteral("active"), QStringLiteral("common.active")),
        state::textField(QStringLiteral("notes"), QStringLiteral("common.notes"))
            .emptyAs(state::EmptyAs::Null),
    };
    spec.refusals = {{QStringLiteral("TABLE_LABEL_TAKEN"), QStringLiteral("label"),
                      QStringLiteral("common.requiredField")}};
    spec.patch = patch;
    return spec;
}

json::object record()
{
    return json::parse(R"({"label":"T1","price":1250,"shape":"rect","active":false,
                           "notes":"by the window"})")
        .as_object();
}

void type(kit::DashTextField *field, const QString &text)
{
    QLineEdit *line = field->input()->lineEdit();
    line->selectAll();
    // Key clicks carry Latin letters only; other text arrives as a paste would.
    const bool latin
        = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
    if (latin && !text.isEmpty())
        QTest::keyClicks(line, text);
    else
        line->insert(text);
}

struct Harness
{
    QMainWindow window;
    state::FormDraft draft;
    FormView *view;

    explicit Harness(state::FormSpec spec, const QStringList &held = {})
        : draft(std::move(spec), english())
        , view(new FormView(draft, english(), QStringLiteral("t"), nullptr, held))
    {
        window.setCentralWidget(view);
        window.resize(600, 700);
        window.show();
        settle();
    }
};

// A text saved longer than its field now allows is shown and kept whole, for its check to refuse,
// never cut as it is shown or by the next keystroke; once within the limit, typing stops there.
TEST(FormView, ATextHeldPastItsLimitIsKeptWholeUntilShortened)
{
    state::FormSpec spec;
    spec.fields = {
        state::textField(QStringLiteral("label"), QStringLiteral("common.name")).maxLength(5),
        state::textField(QStringLiteral("notes"), QStringLiteral("common.notes"))
            .maxLength(5)
            .lines(3, 6),
    };
    Harness h(std::move(spec));
    h.draft.load(json::parse(R"({"label":"abcdefgh","notes":"abcdefgh"})").as_object());
    settle();
    for (const char *key : {"label", "notes"}) {
        SCOPED_TRACE(key);
        kit::DashTextField *field = h.view->textField(QString::fromLatin1(key));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->input()->text(), QStringLiteral("abcdefgh"));
        QWidget *editor = field->input()->editor();
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClicks(editor, QStringLiteral("x"));
        settle();
        EXPECT_EQ(h.draft.text(QString::fromLatin1(key)), QStringLiteral("abcdefghx"));
        EXPECT_TRUE(h.draft.checkMessage(QString::fromLatin1(key)).has_value());
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, QStringLiteral("yz"));
        settle();
        EXPECT_EQ(h.draft.text(QString::fromLatin1(key)), QStringLiteral("abcde"));
        EXPECT_FALSE(h.draft.checkMessage(QString::fromLatin1(key)).has_value());
    }
}

// Every key stays in a money field: a text that does not read is refused, never read in part nor
// cut to what the field would take ("12.555" saved as 12.55, a letter dropped).
TEST(FormView, MoneyFieldRefusesWhatDoesNotReadAndReadsArabicDigits)
{
    struct Row
    {
        const char *name;
        const char16_t *typed;
        const char16_t *shown;
        std::optional<qint64> piastres;
    };
    const Row rows[] = {
        {"plain", u"12.5", u"12.5", 1250},
        {"letters and a trailing sign", u"12,555abc-", u"12,555abc-", std::nullopt},
        // Read as digits and shown as every other figure is, in Latin digits.
        {"Arabic-Indic digits and separator", u"١٢٫٥", u"12.5", 1250},
        {"a third decimal", u"12.555", u"12.555", std::nullopt},
        {"grouped", u"1,250.5", u"1,250.5", 125050},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Harness h(tableForm());
        h.draft.load(record());
        kit::DashTextField *price = h.view->textField(QStringLiteral("price"));
        ASSERT_TRUE(price);
        type(price, QString::fromUtf16(row.typed));
        settle();
        EXPECT_EQ(price->input()->lineEdit()->text(), QString::fromUtf16(row.shown));
        EXPECT_EQ(h.draft.text(QStringLiteral("price")), QString::fromUtf16(row.shown));
        EXPECT_EQ(h.draft.piastres(QStringLiteral("price")), row.piastres);
        EXPECT_EQ(h.draft.checkMessage(QStringLiteral("price")).has_value(), !row.piastres);
        if (row.piastres) {
            EXPECT_EQ(h.draft.body().at("price").as_int64(), *row.piastres);
        }
    }
}

// A saved amount comes back as a person would type it: grouped, with both decimals when it has
// any ("1250.5" read as no amount anybody types), and it reads back as the same amount unchanged.
TEST(FormView, ASavedAmountShowsGroupedAndReadsBackTheSame)
{
    struct Row
    {
        std::int64_t piastres;
        const char *shown;
    };
    for (const Row row : {Row{125050, "1,250.50"}, Row{1250, "12.50"}, Row{520000, "5,200"},
                          Row{5, "0.05"}, Row{123456789, "1,234,567.89"}, Row{0, "0"}}) {
        SCOPED_TRACE(row.shown);
        Harness h(tableForm());
        json::object saved = record();
        saved["price"] = row.piastres;
        h.draft.load(saved);
        settle();
        kit::DashTextField *price = h.view->textField(QStringLiteral("price"));
        ASSERT_TRUE(price);
        EXPECT_EQ(price->input()->lineEdit()->text(), QString::fromLatin1(row.shown));
        EXPECT_EQ(h.draft.piastres(QStringLiteral("price")), row.piastres);
        EXPECT_FALSE(h.draft.dirty(QStringLiteral("price")));
    }
}

// A text field with its own cleaning rule shows what the rule keeps (capitals), and an edit the
// rule refuses puts back the text held.
TEST(FormView, AFieldThatCleansItsTypingShowsOnlyWhatItKeeps)
{
    state::FormSpec spec;
    spec.fields = {state::textField(QStringLiteral("code"), QStringLiteral("common.name"))
                       .typingAs([](const QString &typed) -> std::optional<QString> {
                           if (typed.contains(u' '))
                               return std::nullopt;
                           return typed.toUpper();
                       })};
    Harness h(std::move(spec));
    h.draft.loadNew();
    kit::DashTextField *code = h.view->textField(QStringLiteral("code"));
    ASSERT_TRUE(code);
    QLineEdit *line = code->input()->lineEdit();
    QTest::keyClicks(line, QStringLiteral("ab-1"));
    settle();
    EXPECT_EQ(line->text(), QStringLiteral("AB-1"));
    EXPECT_EQ(h.draft.text(QStringLiteral("code")), QStringLiteral("AB-1"));
    QTest::keyClicks(line, QStringLiteral(" "));
    settle();
    EXPECT_EQ(line->text(), QStringLiteral("AB-1"));
    EXPECT_EQ(h.draft.text(QStringLiteral("code")), QStringLiteral("AB-1"));
}

TEST(FormView, PatchBodyCarriesOnlyTheChangedMembersAndANewRecordAll)
{
    Harness edit(tableForm(true));
    edit.draft.load(record());
    EXPECT_TRUE(edit.draft.body().empty());
    type(edit.view->textField(QStringLiteral("label")), QStringLiteral("T9"));
    // Cleared: a nullable member goes as null, not left out or sent as "".
    type(edit.view->textField(QStringLiteral("notes")), QString());
    edit.view->textField(QStringLiteral("notes"))->input()->lineEdit()->clear();
    settle();
    EXPECT_EQ(json::serialize(edit.draft.body()), R"({"label":"T9","notes":null})");
    // Typed back to what the record holds: nothing left to send for it.
    type(edit.view->textField(QStringLiteral("label")), QStringLiteral("T1"));
    EXPECT_EQ(json::serialize(edit.draft.body()), R"({"notes":null})");

    Harness fresh(tableForm(true));
    type(fresh.view->textField(QStringLiteral("label")), QStringLiteral("T2"));
    EXPECT_EQ(json::serialize(fresh.draft.body()),
              R"({"label":"T2","shape":"rect","active":false,"notes":null})");
}

// A member made of two fields (an amount whose unit a select sets) is written once both are
// known; a patch leaves it out until either changes, then sends it in the unit now chosen.
TEST(FormView, AMemberOfTwoFieldsIsWrittenFromBoth)
{
    state::FormSpec spec;
    spec.fields = {
        state::selectField(
            QStringLiteral("unit"), QStringLiteral("common.type"),
            {state::fieldOption(QStringLiteral("percent"), QStringLiteral("common.all")),
             state::fieldOption(QStringLiteral("pounds"), QStringLiteral("common.none"))})
            .startingAt(QStringLiteral("percent")),
        state::numberField(QStringLiteral("amount"), QStringLiteral("common.price")).notSent(),
    };
    spec.patch = true;
    spec.finishBody = [](json::object &body, const state::FormDraft &draft) {
        if (!draft.isNew() && !draft.dirty(QStringLiteral("unit"))
            && !draft.dirty(QStringLiteral("amount")))
            return;
        const double amount = draft.number(QStringLiteral("amount")).value_or(0);
        body["value"] = draft.text(QStringLiteral("unit")) == QLatin1String("pounds")
                            ? json::value(std::int64_t(amount * 100))
                            : json::value(amount / 100);
    };
    Harness fresh(spec);
    type(fresh.view->textField(QStringLiteral("amount")), QStringLiteral("25"));
    EXPECT_EQ(json::serialize(fresh.draft.body()), R"({"unit":"percent","value":2.5E-1})");

    Harness edit(spec);
    edit.draft.load(json::parse(R"({"unit":"percent","amount":"10"})").as_object());
    EXPECT_TRUE(edit.draft.body().empty());
    edit.draft.setValue(QStringLiteral("unit"), QStringLiteral("pounds"));
    EXPECT_EQ(json::serialize(edit.draft.body()), R"({"unit":"pounds","value":1000})");
}

TEST(FormView, RefusalShowsUnderItsFieldAndOtherFailuresUnderNone)
{
    struct Row
    {
        const char *name;
        api::ApiException failure;
        std::optional<QString> field;
    };
    const Row rows[] = {
        {"a code the form maps",
         api::ApiException(409, QStringLiteral("TABLE_LABEL_TAKEN"), QStringLiteral("taken")),
         QStringLiteral("label")},
        {"a refusal naming the wire member",
         api::ApiException(400, QStringLiteral("TABLE_INVALID"), QStringLiteral("Check notes"),
                           json::object{{"vars", json::object{{"field", "notes"}}}}),
         QStringLiteral("notes")},
        {"a failure of no field",
         api::ApiException(500, std::nullopt, QStringLiteral("Internal error")), std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Harness h(tableForm());
        h.draft.load(record());
        type(h.view->textField(QStringLiteral("label")), QStringLiteral("T2"));
        ASSERT_TRUE(h.view->submit());
        EXPECT_EQ(h.view->failed(std::make_exception_ptr(row.failure)), row.field);
        settle();
        for (const char *key : {"label", "notes"}) {
            const QString name = QLatin1String(key);
            QLabel *message = h.view->textField(name)->messageWidget();
            const bool shown = message->isVisible() && !message->text().isEmpty();
            EXPECT_EQ(shown, row.field == name) << key;
        }
        if (row.field) {
            // Typing in the field takes its refusal away.
            type(h.view->textField(*row.field), QStringLiteral("x"));
            EXPECT_FALSE(h.draft.error(*row.field));
        }
    }
}

// Held fields have no widget until the page makes them, yet the draft loads, holds and sends
// their values meanwhile; made, they stand after the others showing what the draft holds, and
// they edit it as any field does.
TEST(FormView, AHeldFieldIsMadeLaterShowingWhatTheDraftHeldMeanwhile)
{
    Harness h(tableForm(), {QStringLiteral("price"), QStringLiteral("notes")});
    h.draft.load(record());
    EXPECT_TRUE(h.view->holding());
    EXPECT_TRUE(h.view->declares(QStringLiteral("notes")));
    EXPECT_FALSE(h.view->textField(QStringLiteral("notes")));
    EXPECT_FALSE(h.view->fieldWidget(QStringLiteral("price")));
    EXPECT_EQ(h.view->lines(), (std::vector<QStringList>{{QStringLiteral("label")},
                                                         {QStringLiteral("shape")},
                                                         {QStringLiteral("active")}}));
    // Set before its widget is there (edits taken over from a page made again).
    (void)h.draft.setValue(QStringLiteral("notes"), QStringLiteral("by the door"));
    EXPECT_EQ(json::serialize(h.draft.body()["notes"]), R"("by the door")");

    h.view->buildHeld();
    settle();
    EXPECT_FALSE(h.view->holding());
    kit::DashTextField *notes = h.view->textField(QStringLiteral("notes"));
    kit::DashTextField *price = h.view->textField(QStringLiteral("price"));
    ASSERT_TRUE(notes && price);
    EXPECT_EQ(notes->input()->lineEdit()->text(), QStringLiteral("by the door"));
    EXPECT_EQ(price->input()->lineEdit()->text(), QStringLiteral("12.50"));
    EXPECT_EQ(notes->objectName(), QStringLiteral("t-notes"));
    // At the end of the column, in the form's order.
    QWidget *active = h.view->fieldWidget(QStringLiteral("active"));
    EXPECT_GT(price->mapTo(h.view, QPoint()).y(), active->mapTo(h.view, QPoint()).y());
    EXPECT_GT(notes->mapTo(h.view, QPoint()).y(), price->mapTo(h.view, QPoint()).y());
    type(notes, QStringLiteral("by the bar"));
    EXPECT_EQ(h.draft.text(QStringLiteral("notes")), QStringLiteral("by the bar"));
    // Made once.
    h.view->buildHeld();
    EXPECT_EQ(h.view->textField(QStringLiteral("notes")), notes);
}

// A save its checks refuse for a held field makes the field, shows the refusal under it and
// focuses it.
TEST(FormView, ARefusedHeldFieldIsMadeToShowItsRefusal)
{
    Harness h(tableForm(), {QStringLiteral("label")});
    EXPECT_FALSE(h.view->submit());
    settle();
    kit::DashTextField *label = h.view->textField(QStringLiteral("label"));
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->invalid());
    EXPECT_EQ(h.window.focusWidget(), label->input()->lineEdit());
}

// A field the page took to stand in a place of its own keeps that place when the page gives it
// an editor later: the editor stands there, shown, not left without a parent.
TEST(FormView, AnEditorGivenToATakenFieldStandsWhereThePagePutIt)
{
    Harness h(tableForm());
    // The page's own place, outside the view.
    auto owned = std::make_unique<QWidget>();
    QWidget *place = owned.get();
    auto *column = new QVBoxLayout(place);
    auto *inner = new QVBoxLayout;
    column->addWidget(new QLabel(QStringLiteral("above")));
    column->addLayout(inner);
    inner->addWidget(new QLabel(QStringLiteral("before")));
    inner->addWidget(h.view->takeField(QStringLiteral("notes")));
    inner->addWidget(new QLabel(QStringLiteral("after")));
    place->show();
    settle();
    auto *editor = new QLabel(QStringLiteral("the notes' own editor"));
    FormEditor made;
    made.widget = editor;
    h.view->setEditor(QStringLiteral("notes"), made);
    settle();
    EXPECT_EQ(editor->parentWidget(), place);
    EXPECT_EQ(inner->indexOf(editor), 1);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(h.view->fieldWidget(QStringLiteral("notes")), editor);
    EXPECT_EQ(editor->objectName(), QStringLiteral("t-notes"));
}

TEST(FormView, SubmitRunsOnceAndAgainAfterItEnds)
{
    Harness h(tableForm());
    // The required label is blank: the check shows under it and nothing is sent.
    EXPECT_FALSE(h.view->submit());
    EXPECT_TRUE(h.draft.error(QStringLiteral("label")));
    type(h.view->textField(QStringLiteral("label")), QStringLiteral("T3"));
    EXPECT_TRUE(h.view->submit());
    EXPECT_FALSE(h.view->submit());
    EXPECT_TRUE(h.draft.submitting());
    h.draft.submitFailed(
        std::make_exception_ptr(api::ApiException(0, std::nullopt, QStringLiteral("offline"))));
    EXPECT_TRUE(h.view->submit());
    h.draft.submitSucceeded(record());
    EXPECT_FALSE(h.draft.dirty());
    EXPECT_EQ(h.view->textField(QStringLiteral("label"))->value(), QStringLiteral("T1"));
}

TEST(FormView, NewerRecordRefillsAnUntouchedFormAndLeavesAnEditedOne)
{
    json::object newer = record();
    newer["label"] = "T7";
    newer["notes"] = "moved";

    Harness untouched(tableForm(true));
    untouched.draft.load(record());
    EXPECT_TRUE(untouched.draft.load(newer));
    EXPECT_EQ(untouched.view->textField(QStringLiteral("label"))->value(), QStringLiteral("T7"));
    EXPECT_FALSE(untouched.draft.dirty());

    Harness edited(tableForm(true));
    edited.draft.load(record());
    type(edited.view->textField(QStringLiteral("notes")), QStringLiteral("mine"));
    EXPECT_FALSE(edited.draft.load(newer));
    EXPECT_EQ(edited.view->textField(QStringLiteral("notes"))->value(), QStringLiteral("mine"));
    EXPECT_EQ(edited.view->textField(QStringLiteral("label"))->value(), QStringLiteral("T1"));
    // Compared with the newer record: the label the user left differs from it now.
    EXPECT_EQ(json::serialize(edited.draft.body()), R"({"label":"T1","notes":"mine"})");

    // Keeping only the edits: the label follows the newer record, the typed notes stay.
    Harness kept(tableForm(true));
    kept.draft.load(record());
    type(kept.view->textField(QStringLiteral("notes")), QStringLiteral("mine"));
    EXPECT_TRUE(kept.draft.loadKeepingEdits(newer));
    EXPECT_EQ(kept.view->textField(QStringLiteral("notes"))->value(), QStringLiteral("mine"));
    EXPECT_EQ(kept.view->textField(QStringLiteral("label"))->value(), QStringLiteral("T7"));
    EXPECT_EQ(json::serialize(kept.draft.body()), R"({"notes":"mine"})");
    // Once the newer record holds what was typed, the form is clean and refills again.
    json::object same = newer;
    same["notes"] = "mine";
    EXPECT_FALSE(kept.draft.loadKeepingEdits(same));
    EXPECT_FALSE(kept.draft.dirty());
    EXPECT_FALSE(kept.draft.touched());
}

TEST(FormView, SelectAndSwitchShowTheChoiceTheyStore)
{
    Harness h(tableForm());
    h.draft.load(record());
    kit::DashSelect *shape = h.view->selectField(QStringLiteral("shape"))->select();
    kit::DashSwitch *active = h.view->switchField(QStringLiteral("active"))->toggle();
    EXPECT_EQ(shape->value().toString(), QStringLiteral("rect"));
    // The kit's controls only tell a choice; the view shows the one the draft took.
    shape->trigger()->activate();
    ASSERT_TRUE(shape->openList());
    shape->openList()->findChildren<kit::DashPressable *>()[1]->activate();
    active->activate();
    settle();
    EXPECT_EQ(h.draft.text(QStringLiteral("shape")), QStringLiteral("circle"));
    EXPECT_EQ(shape->value().toString(), QStringLiteral("circle"));
    EXPECT_EQ(shape->trigger()->text(), QStringLiteral("All"));
    EXPECT_TRUE(active->value());
    EXPECT_TRUE(h.draft.flag(QStringLiteral("active")));
    h.draft.reset();
    EXPECT_EQ(shape->value().toString(), QStringLiteral("rect"));
    EXPECT_FALSE(active->value());
}

// A switch declared to stand apart sits in a card of its own and still edits its draft.
TEST(FormView, ASwitchInACardStandsApartAndStillEdits)
{
    state::FormSpec spec = tableForm();
    for (auto &field : spec.fields) {
        if (field.key == QStringLiteral("active"))
            field.inCard();
    }
    Harness h(std::move(spec));
    h.draft.load(record());
    kit::DashSwitchField *active = h.view->switchField(QStringLiteral("active"));
    ASSERT_TRUE(active);
    const auto inCard = [&h](const QWidget *widget) {
        for (const QWidget *up = widget->parentWidget(); up && up != h.view;
             up = up->parentWidget()) {
            if (qobject_cast<const kit::DashCard *>(up))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(inCard(active));
    EXPECT_FALSE(inCard(h.view->textField(QStringLiteral("label"))));
    active->toggle()->activate();
    settle();
    EXPECT_TRUE(h.draft.flag(QStringLiteral("active")));
}

// A declared switch's title and hint are its label, wherever it stands: a tap on them flips it
// as a tap on the switch does, and does nothing while the switch takes no input.
TEST(FormView, ADeclaredSwitchFlipsFromItsWords)
{
    struct Row
    {
        const char *name;
        void (*place)(state::FormField &field);
        bool enabled;
        bool flips;
    };
    const Row rows[] = {
        {"among the fields", [](state::FormField &) {}, true, true},
        {"in a card", [](state::FormField &field) { field.inCard(); }, true, true},
        {"on a panel", [](state::FormField &field) { field.onPanel(); }, true, true},
        {"disabled", [](state::FormField &) {}, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        state::FormSpec spec = tableForm();
        for (auto &field : spec.fields)
            if (field.key == QStringLiteral("active")) {
                field.hint(QStringLiteral("common.optional"));
                row.place(field);
            }
        Harness h(std::move(spec));
        h.draft.load(record());
        h.view->setFieldEnabled(QStringLiteral("active"), row.enabled);
        const bool stored = h.draft.flag(QStringLiteral("active"));
        kit::DashSwitchField *active = h.view->switchField(QStringLiteral("active"));
        ASSERT_TRUE(active);
        const auto words = [active](const QString &text) -> QLabel * {
            for (QLabel *label : active->findChildren<QLabel *>())
                if (label->text() == text)
                    return label;
            return nullptr;
        };
        for (const char *key : {"common.active", "common.optional", "common.active"}) {
            QLabel *label = words(english()(QString::fromLatin1(key)));
            ASSERT_TRUE(label) << key;
            QTest::mouseClick(label, Qt::LeftButton);
            settle();
        }
        // Three taps: flipped once in all when the words answer, never when they do not.
        EXPECT_EQ(h.draft.flag(QStringLiteral("active")), row.flips ? !stored : stored);
        EXPECT_EQ(active->toggle()->value(), h.draft.flag(QStringLiteral("active")));
    }
}

// Cards a form declares hold their fields in the form's order: a pair stays a row inside its
// card, a divided card draws a line between its switch rows (hidden with its row), a card of one
// field is headed by that field's label, and a page's own widget placed after a field lands in
// that field's card. A switch's declared icon and following hint, and a short input with its unit,
// show on the widgets.
TEST(FormView, DeclaredCardsHoldTheirFieldsAndTheirLooks)
{
    state::FormSpec spec = tableForm();
    spec.fields.push_back(state::switchField(QStringLiteral("first"), QStringLiteral("common.all"))
                              .withIcon(QStringLiteral("store")));
    spec.fields.push_back(
        state::switchField(QStringLiteral("second"), QStringLiteral("common.none"))
            .hintFollows([](const state::FormDraft &draft) {
                return draft.flag(QStringLiteral("first")) ? QStringLiteral("common.optional")
                                                           : QString();
            }));
    for (state::FormField &field : spec.fields)
        if (field.key == QStringLiteral("notes"))
            field.shortInput(144, QStringLiteral("%"));
    spec.sideBySide = {{{QStringLiteral("label"), QStringLiteral("price")}, 300}};
    state::FieldCard pair;
    pair.name = QStringLiteral("t-pair");
    pair.keys = {QStringLiteral("label"), QStringLiteral("price")};
    pair.titleKey = QStringLiteral("common.type");
    state::FieldCard rows;
    rows.name = QStringLiteral("t-rows");
    rows.keys = {QStringLiteral("active"), QStringLiteral("first"), QStringLiteral("second")};
    rows.divided = true;
    state::FieldCard lone;
    lone.name = QStringLiteral("t-lone");
    lone.keys = {QStringLiteral("notes")};
    spec.cards = {pair, rows, lone};
    Harness h(std::move(spec));
    h.draft.load(record());
    settle();
    const state::Translator t = english();

    QWidget *pairCard = h.view->card(QStringLiteral("t-pair"));
    QWidget *rowsCard = h.view->card(QStringLiteral("t-rows"));
    QWidget *loneCard = h.view->card(QStringLiteral("t-lone"));
    ASSERT_TRUE(pairCard && rowsCard && loneCard);
    QWidget *label = h.view->fieldWidget(QStringLiteral("label"));
    QWidget *price = h.view->fieldWidget(QStringLiteral("price"));
    EXPECT_TRUE(pairCard->isAncestorOf(label) && pairCard->isAncestorOf(price));
    EXPECT_EQ(label->mapTo(h.view, QPoint()).y(), price->mapTo(h.view, QPoint()).y());
    EXPECT_FALSE(pairCard->isAncestorOf(h.view->fieldWidget(QStringLiteral("shape"))));
    // The cards stand in the form's order, the select between the first two.
    const auto top = [&h](QWidget *widget) { return widget->mapTo(h.view, QPoint()).y(); };
    EXPECT_LT(top(pairCard), top(h.view->fieldWidget(QStringLiteral("shape"))));
    EXPECT_LT(top(h.view->fieldWidget(QStringLiteral("shape"))), top(rowsCard));
    EXPECT_LT(top(rowsCard), top(loneCard));

    auto *note = new QLabel(QStringLiteral("under the pair"));
    h.view->placeAfter(QStringLiteral("label"), note);
    settle();
    EXPECT_TRUE(pairCard->isAncestorOf(note));
    EXPECT_GT(top(note), top(label));

    const auto lines = [rowsCard] {
        int shown = 0;
        for (auto *line : rowsCard->findChildren<QWidget *>(QStringLiteral("t-rows-line")))
            shown += line->isVisibleTo(rowsCard) ? 1 : 0;
        return shown;
    };
    EXPECT_EQ(lines(), 2);
    h.view->setFieldVisible(QStringLiteral("second"), false);
    EXPECT_EQ(lines(), 1);
    h.view->setFieldVisible(QStringLiteral("second"), true);
    EXPECT_EQ(h.view->switchField(QStringLiteral("first"))->findChildren<kit::DashIcon *>().size(),
              1);
    EXPECT_TRUE(h.view->switchField(QStringLiteral("second"))->hint().isEmpty());
    h.view->switchField(QStringLiteral("first"))->toggle()->activate();
    settle();
    EXPECT_EQ(h.view->switchField(QStringLiteral("second"))->hint(),
              t(QStringLiteral("common.optional")));

    // The lone card's heading is the field's label, which the field no longer repeats.
    QStringList headings;
    for (QLabel *text : loneCard->findChildren<QLabel *>())
        if (text->isVisibleTo(loneCard))
            headings << text->text();
    EXPECT_EQ(headings.count(t(QStringLiteral("common.notes"))), 1);
    kit::DashTextField *notes = h.view->textField(QStringLiteral("notes"));
    EXPECT_FALSE(notes->labelWidget()->isVisibleTo(loneCard));
    EXPECT_EQ(notes->input()->width(), 144);
    ASSERT_TRUE(notes->unitLabel());
    EXPECT_EQ(notes->unitLabel()->text(), QStringLiteral("%"));
    EXPECT_GT(notes->unitLabel()->mapTo(h.view, QPoint()).x(),
              notes->input()->mapTo(h.view, QPoint()).x());
}

// A card's block: its fields in a bordered box inside the card, the block's spacing apart, what
// the page places beside them inside it too, and the box gone while none of them shows.
TEST(FormView, ACardsBlockHoldsItsFieldsAndHidesWithThem)
{
    state::FormSpec spec = tableForm();
    spec.fields.push_back(state::textField(QStringLiteral("first"), QStringLiteral("common.all")));
    spec.fields.push_back(
        state::textField(QStringLiteral("second"), QStringLiteral("common.none")));
    state::FieldCard card;
    card.name = QStringLiteral("t-card");
    card.keys = {QStringLiteral("active"), QStringLiteral("first"), QStringLiteral("second")};
    card.blocks
        = {{QStringLiteral("t-block"), {QStringLiteral("first"), QStringLiteral("second")}}};
    spec.cards = {card};
    Harness h(std::move(spec));
    h.draft.load(record());
    settle();

    QWidget *made = h.view->card(QStringLiteral("t-card"));
    ASSERT_TRUE(made);
    auto *block = made->findChild<QWidget *>(QStringLiteral("t-block"));
    ASSERT_TRUE(block);
    QWidget *first = h.view->fieldWidget(QStringLiteral("first"));
    QWidget *second = h.view->fieldWidget(QStringLiteral("second"));
    EXPECT_TRUE(block->isAncestorOf(first) && block->isAncestorOf(second));
    EXPECT_FALSE(block->isAncestorOf(h.view->fieldWidget(QStringLiteral("active"))));
    const auto top = [&h](QWidget *widget) { return widget->mapTo(h.view, QPoint()).y(); };
    EXPECT_EQ(top(second) - (top(first) + first->height()), 16);
    // Inset from the box's border on every side.
    EXPECT_GT(first->mapTo(block, QPoint()).y(), 0);
    EXPECT_GT(first->mapTo(block, QPoint()).x(), 0);

    auto *note = new QLabel(QStringLiteral("after the block's last field"));
    h.view->placeAfter(QStringLiteral("second"), note);
    settle();
    EXPECT_TRUE(block->isAncestorOf(note));
    EXPECT_GT(top(note), top(second));

    h.view->setFieldVisible(QStringLiteral("first"), false);
    EXPECT_TRUE(block->isVisibleTo(made));
    h.view->setFieldVisible(QStringLiteral("second"), false);
    EXPECT_FALSE(block->isVisibleTo(made));
    h.view->setFieldVisible(QStringLiteral("second"), true);
    EXPECT_TRUE(block->isVisibleTo(made));
}

// The form's own block: its fields in a bordered box of the form's column, in no card, placed
// where its first field stands and gone while none of them shows.
TEST(FormView, AFormsOwnBlockStandsInItsColumnAndHidesWithItsFields)
{
    state::FormSpec spec = tableForm();
    spec.fields.push_back(state::textField(QStringLiteral("first"), QStringLiteral("common.all")));
    spec.fields.push_back(
        state::textField(QStringLiteral("second"), QStringLiteral("common.none")));
    spec.blocks
        = {{QStringLiteral("f-block"), {QStringLiteral("first"), QStringLiteral("second")}}};
    Harness h(std::move(spec));
    h.draft.load(record());
    settle();

    auto *block = h.view->findChild<QWidget *>(QStringLiteral("f-block"));
    ASSERT_TRUE(block);
    EXPECT_EQ(block->parentWidget(), h.view);
    QWidget *first = h.view->fieldWidget(QStringLiteral("first"));
    QWidget *active = h.view->fieldWidget(QStringLiteral("active"));
    EXPECT_TRUE(block->isAncestorOf(first)
                && block->isAncestorOf(h.view->fieldWidget(QStringLiteral("second"))));
    EXPECT_FALSE(block->isAncestorOf(active));
    // After the fields declared before it, inset from its border.
    EXPECT_GT(block->mapTo(h.view, QPoint()).y(), active->mapTo(h.view, QPoint()).y());
    EXPECT_GT(first->mapTo(block, QPoint()).x(), 0);

    h.view->setFieldVisible(QStringLiteral("first"), false);
    h.view->setFieldVisible(QStringLiteral("second"), false);
    EXPECT_FALSE(block->isVisibleTo(h.view));
    h.view->setFieldVisible(QStringLiteral("first"), true);
    EXPECT_TRUE(block->isVisibleTo(h.view));
}

// A pair stands side by side by the form's width or, declared so, by its window's (a dialog is
// narrower than its window); either way the row is as high as its fields, even when the form has
// height to spare: top-aligned fields let the row take it, opening a gap under the pair.
TEST(FormView, APairIsAsHighAsItsFieldsAndFollowsItsWidth)
{
    struct Case
    {
        const char *what;
        state::FieldRow row;
        int window;
        bool sideBySide;
    };
    const QStringList pair{QStringLiteral("label"), QStringLiteral("price")};
    const Case cases[] = {
        {"by the form, wide enough", {pair, 300}, 600, true},
        {"by the form, too narrow", {pair, 700}, 600, false},
        {"by the window, wide enough", {pair, 640, true}, 700, true},
        {"by the window, too narrow", {pair, 640, true}, 630, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        state::FormSpec spec = tableForm();
        spec.sideBySide = {c.row};
        Harness h(std::move(spec));
        h.window.resize(c.window, 900);
        settle();
        const QWidget *label = h.view->fieldWidget(QStringLiteral("label"));
        const QWidget *price = h.view->fieldWidget(QStringLiteral("price"));
        const QWidget *shape = h.view->fieldWidget(QStringLiteral("shape"));
        ASSERT_TRUE(label && price && shape);
        EXPECT_EQ(label->y() == price->y(), c.sideBySide);
        const int pairBottom = std::max(label->geometry().bottom(), price->geometry().bottom());
        EXPECT_EQ(shape->y() - pairBottom - 1, 16);
    }
}

// A field on its panel paired with another moves with its panel: its frame alone left the panel
// in the column, an empty grey bar between the pair and the next field.
TEST(FormView, APanelledFieldPairedTakesItsPanelAlong)
{
    state::FormSpec spec = tableForm();
    for (auto &field : spec.fields) {
        if (field.key == QStringLiteral("active"))
            field.onPanel();
    }
    spec.sideBySide = {{{QStringLiteral("price"), QStringLiteral("active")}, 300}};
    Harness h(std::move(spec));
    h.window.resize(600, 900);
    settle();
    QWidget *panel = nullptr;
    for (QWidget *child : h.view->findChildren<QWidget *>()) {
        if (child->objectName().endsWith(QStringLiteral("active-panel")))
            panel = child;
    }
    ASSERT_NE(panel, nullptr);
    const QWidget *active = h.view->fieldWidget(QStringLiteral("active"));
    const QWidget *price = h.view->fieldWidget(QStringLiteral("price"));
    ASSERT_TRUE(active && price);
    // The panel holds its switch and stands beside the price, not alone under the pair.
    EXPECT_TRUE(panel->isAncestorOf(active));
    EXPECT_EQ(panel->mapTo(h.view, QPoint()).y(), price->mapTo(h.view, QPoint()).y());
}

// A field hidden on a panel or card of its own hides that too: an empty tinted box stayed behind.
TEST(FormView, AHiddenFieldTakesItsPanelOrCardAlong)
{
    for (const bool panelled : {true, false}) {
        SCOPED_TRACE(panelled ? "panel" : "card");
        state::FormSpec spec = tableForm();
        for (auto &field : spec.fields) {
            if (field.key == QStringLiteral("active")) {
                if (panelled)
                    field.onPanel();
                else
                    field.inCard();
            }
        }
        Harness h(std::move(spec));
        QWidget *active = h.view->fieldWidget(QStringLiteral("active"));
        ASSERT_TRUE(active);
        QWidget *around = active->parentWidget();
        ASSERT_TRUE(around && around != h.view);
        h.view->setFieldVisible(QStringLiteral("active"), false);
        settle();
        EXPECT_TRUE(around->isHidden());
        h.view->setFieldVisible(QStringLiteral("active"), true);
        settle();
        EXPECT_FALSE(around->isHidden());
        EXPECT_TRUE(active->isVisible());
    }
}

TEST(FormView, LeavingADirtyDialogAsksFirst)
{
    Harness h(tableForm());
    h.draft.load(record());
    auto *route = new kit::DashOverlayRoute;
    QPointer<kit::DashOverlayRoute> alive(route);
    h.view->guardLeaving(route);
    type(h.view->textField(QStringLiteral("label")), QStringLiteral("T5"));
    route->dismiss();
    settle();
    EXPECT_TRUE(alive && !alive->isFinished());
    h.draft.reset();
    route->dismiss();
    EXPECT_TRUE(!alive || alive->isFinished());
}

// A list of sub-forms: rows of tables, each with its label, seats and a row key that only
// places the row. The page makes the rows' editor; this one is one line edit per field with
// its error under it, rebuilt from the draft as a page's editor is.
state::FormSpec roomForm()
{
    auto row = std::make_shared<state::FormSpec>();
    row->fields = {
        state::textField(QStringLiteral("key"), QStringLiteral("common.name")).notSent(),
        state::textField(QStringLiteral("label"), QStringLiteral("common.name")).required(),
        state::numberField(QStringLiteral("seats"), QStringLiteral("common.type")).range(1, 20),
    };
    state::FormSpec spec;
    spec.fields = {
        state::textField(QStringLiteral("name"), QStringLiteral("common.name")),
        state::subFormsField(QStringLiteral("tables"), QStringLiteral("common.type"), row)
            .entryIndexFrom(QStringLiteral("table_index")),
    };
    return spec;
}

QVariantMap tableRow(const QString &key, const QString &label, const QString &seats)
{
    return {{QStringLiteral("key"), key},
            {QStringLiteral("label"), label},
            {QStringLiteral("seats"), seats}};
}

struct RowsEditor
{
    explicit RowsEditor(state::FormDraft &form)
        : draft(form)
    {}

    state::FormDraft &draft;
    QWidget *widget = new QWidget;
    QVBoxLayout *column = new QVBoxLayout(widget);
    // Each row's line edit and error line by "index/key".
    QHash<QString, QLineEdit *> inputs;
    QHash<QString, QLabel *> errors;

    void show()
    {
        // Later: the edit that rebuilds the rows comes from one of them.
        while (QLayoutItem *item = column->takeAt(0)) {
            item->widget()->hide();
            item->widget()->deleteLater();
            delete item;
        }
        inputs.clear();
        errors.clear();
        const QVariantList rows = draft.value(QStringLiteral("tables")).toList();
        for (int i = 0; i < rows.size(); ++i) {
            for (const char *key : {"label", "seats"}) {
                const QString name = QString::number(i) + u'/' + QLatin1String(key);
                auto *input = new QLineEdit(rows[i].toMap().value(QLatin1String(key)).toString());
                auto *error
                    = new QLabel(draft.entryError(QStringLiteral("tables"), i, QLatin1String(key))
                                     .value_or(QString()));
                QObject::connect(
                    input, &QLineEdit::textEdited, input, [this, i, key](const QString &typed) {
                        QVariantList next = draft.value(QStringLiteral("tables")).toList();
                        QVariantMap row = next[i].toMap();
                        row.insert(QLatin1String(key), typed);
                        next[i] = row;
                        draft.setValue(QStringLiteral("tables"), next);
                    });
                column->addWidget(input);
                column->addWidget(error);
                inputs.insert(name, input);
                errors.insert(name, error);
            }
        }
    }

    FormEditor editor()
    {
        return {widget, [this](const QVariant &) { show(); },
                [this](const std::optional<QString> &) { show(); }};
    }

    FocusEntry focus()
    {
        return [this](int index, const QString &key) -> QWidget * {
            QLineEdit *input = inputs.value(QString::number(index) + u'/' + key);
            if (input)
                input->setFocus(Qt::OtherFocusReason);
            return input;
        };
    }

    [[nodiscard]] QString error(int index, const char *key) const
    {
        const QLabel *label = errors.value(QString::number(index) + u'/' + QLatin1String(key));
        return label ? label->text() : QStringLiteral("<no row>");
    }
};

struct RoomHarness
{
    Harness h{roomForm()};
    RowsEditor rows{h.draft};

    RoomHarness()
    {
        h.view->setEditor(QStringLiteral("tables"), rows.editor(), rows.focus());
        h.draft.load(
            json::parse(R"({"name":"Hall","tables":[{"label":"T1","seats":4}]})").as_object());
        settle();
    }

    void setRows(QVariantList list) { h.draft.setValue(QStringLiteral("tables"), std::move(list)); }
};

TEST(FormViewSubForms, RowsAddAndRemoveAndEachEntrySendsItsMembers)
{
    RoomHarness r;
    ASSERT_EQ(r.rows.inputs.size(), 2);
    EXPECT_EQ(r.rows.inputs.value(QStringLiteral("0/label"))->text(), QStringLiteral("T1"));
    // A row key that only places the row is no edit.
    QVariantList keyed = r.h.draft.value(QStringLiteral("tables")).toList();
    QVariantMap first = keyed[0].toMap();
    first.insert(QStringLiteral("key"), QStringLiteral("row-9"));
    keyed[0] = first;
    r.setRows(keyed);
    EXPECT_FALSE(r.h.draft.dirty());

    r.setRows(
        {first, tableRow(QStringLiteral("row-10"), QStringLiteral("T2"), QStringLiteral("2"))});
    EXPECT_TRUE(r.h.draft.dirty());
    EXPECT_EQ(r.rows.inputs.size(), 4);
    EXPECT_EQ(json::value(r.h.draft.body().at("tables")),
              json::parse(R"([{"label":"T1","seats":4},{"label":"T2","seats":2}])"));

    // Removing the first row leaves the second's values, not the first's.
    r.setRows({tableRow(QStringLiteral("row-10"), QStringLiteral("T2"), QStringLiteral("2"))});
    EXPECT_EQ(r.rows.inputs.value(QStringLiteral("0/label"))->text(), QStringLiteral("T2"));
    EXPECT_EQ(json::value(r.h.draft.body().at("tables")),
              json::parse(R"([{"label":"T2","seats":2}])"));
}

TEST(FormViewSubForms, ARowsFailingCheckShowsUnderThatRowAndFocusesItsField)
{
    RoomHarness r;
    r.setRows({tableRow({}, QStringLiteral("T1"), QStringLiteral("4")),
               tableRow({}, QStringLiteral("T2"), QStringLiteral("40"))});
    EXPECT_FALSE(r.h.view->submit());
    settle();
    EXPECT_EQ(r.rows.error(0, "seats"), QString());
    EXPECT_EQ(r.rows.error(1, "seats"), english()(QStringLiteral("common.forms.between"), [] {
                  state::TranslateOptions options;
                  options.args["min"] = "1";
                  options.args["max"] = "20";
                  return options;
              }()));
    EXPECT_EQ(r.rows.error(1, "label"), QString());
    EXPECT_EQ(r.h.window.focusWidget(), r.rows.inputs.value(QStringLiteral("1/seats")));

    // Mended, the form sends.
    r.setRows({tableRow({}, QStringLiteral("T1"), QStringLiteral("4")),
               tableRow({}, QStringLiteral("T2"), QStringLiteral("4"))});
    EXPECT_TRUE(r.h.view->submit());
}

TEST(FormViewSubForms, ARefusalNamingARowLandsUnderThatRowsField)
{
    struct Row
    {
        const char *name;
        json::object vars;
        std::optional<QString> placed;
        int index;
    };
    const Row rows[] = {
        {"the second row's seats",
         {{"table_index", 1}, {"field", "seats"}},
         QStringLiteral("tables"),
         1},
        {"the first row's label",
         {{"table_index", 0}, {"field", "label"}},
         QStringLiteral("tables"),
         0},
        // No such row: the refusal is told, not placed under a row that is not the one meant.
        {"a row past the end", {{"table_index", 5}, {"field", "seats"}}, std::nullopt, -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        RoomHarness r;
        r.setRows({tableRow({}, QStringLiteral("T1"), QStringLiteral("4")),
                   tableRow({}, QStringLiteral("T2"), QStringLiteral("2"))});
        ASSERT_TRUE(r.h.view->submit());
        const api::ApiException refusal(400, QStringLiteral("ROOM_INVALID"),
                                        QStringLiteral("Check the table"),
                                        json::object{{"vars", row.vars}});
        EXPECT_EQ(r.h.view->failed(std::make_exception_ptr(refusal)), row.placed);
        settle();
        const char *field = row.vars.at("field").as_string().c_str();
        for (int index = 0; index < 2; ++index)
            EXPECT_EQ(r.rows.error(index, field).isEmpty(), index != row.index) << index;
        if (!row.placed)
            continue;
        EXPECT_EQ(r.h.window.focusWidget(),
                  r.rows.inputs.value(QString::number(row.index) + u'/' + QLatin1String(field)));
        // The list's error stands for its rows: the form's first error is the list.
        EXPECT_EQ(r.h.draft.firstError(), QStringLiteral("tables"));
        // An edit of the rows takes the refusal away.
        QTest::keyClicks(r.rows.inputs.value(QStringLiteral("0/label")), QStringLiteral("x"));
        settle();
        EXPECT_FALSE(
            r.h.draft.entryError(QStringLiteral("tables"), row.index, QLatin1String(field)));
    }
}

// A list another field switches off keeps its rows but is neither checked nor sent while off:
// a failing row it holds does not hold the save back, and shows again once it is switched on.
TEST(FormViewSubForms, AListSwitchedOffIsNeitherCheckedNorSent)
{
    state::FormSpec spec = roomForm();
    spec.fields.insert(spec.fields.begin(), state::switchField(QStringLiteral("seated"),
                                                               QStringLiteral("common.active")));
    spec.fields.back().countingWhile(
        [](const state::FormDraft &draft) { return draft.flag(QStringLiteral("seated")); });
    Harness h(std::move(spec));
    RowsEditor rows(h.draft);
    h.view->setEditor(QStringLiteral("tables"), rows.editor(), rows.focus());
    const QVariantList failing{tableRow({}, QStringLiteral("T1"), QStringLiteral("40"))};
    h.draft.setValue(QStringLiteral("tables"), failing);
    h.draft.setValue(QStringLiteral("name"), QStringLiteral("Hall"));

    ASSERT_TRUE(h.view->submit());
    settle();
    EXPECT_FALSE(h.draft.body().contains("tables"));
    EXPECT_EQ(rows.error(0, "seats"), QString());
    h.draft.submitSucceeded();
    EXPECT_EQ(h.draft.value(QStringLiteral("tables")).toList(), failing);

    h.draft.setValue(QStringLiteral("seated"), true);
    EXPECT_FALSE(h.view->submit());
    settle();
    EXPECT_NE(rows.error(0, "seats"), QString());
    EXPECT_EQ(h.draft.firstError(), QStringLiteral("tables"));
    h.draft.setValue(QStringLiteral("tables"),
                     QVariantList{tableRow({}, QStringLiteral("T1"), QStringLiteral("4"))});
    ASSERT_TRUE(h.view->submit());
    EXPECT_EQ(json::value(h.draft.body().at("tables")),
              json::parse(R"([{"label":"T1","seats":4}])"));
}

// A keystroke or paste that does not make an amount stays where it was typed, and the submit is
// refused with the grammar's reason under the field: never shortened into another number (a
// dropped "e3" saved 12, a dropped third decimal 12.55).
TEST(FormView, AKeystrokeOrPasteThatDoesNotReadStaysAndIsRefusedWithItsReason)
{
    struct Row
    {
        const char *name;
        QString typed; // put after "12"
        const char *reason;
    };
    const Row rows[] = {
        {"a minus after the digits", QStringLiteral("-"), "common.forms.notAnAmount"},
        {"a letter", QStringLiteral("a"), "common.forms.notAnAmount"},
        {"a paste in scientific notation", QStringLiteral("1e3"), "common.forms.notAnAmount"},
        {"a third decimal", QStringLiteral(".555"), "common.forms.tooManyDecimals"},
        {"a decimal comma", QStringLiteral(",50"), "common.forms.commaDecimal"},
    };
    const state::Translator t = english();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        state::FormSpec spec;
        state::AmountRules rules;
        rules.maxDecimals = 2;
        spec.fields = {state::moneyField(QStringLiteral("price"), QStringLiteral("common.price"))
                           .amountRules(rules)};
        Harness h(std::move(spec));
        h.draft.loadNew();
        kit::DashTextField *price = h.view->textField(QStringLiteral("price"));
        type(price, QStringLiteral("12"));
        QLineEdit *line = price->input()->lineEdit();
        line->setCursorPosition(2);
        line->insert(row.typed);
        settle();
        EXPECT_EQ(line->text(), QStringLiteral("12") + row.typed);
        EXPECT_EQ(h.draft.text(QStringLiteral("price")), QStringLiteral("12") + row.typed);
        EXPECT_FALSE(h.draft.usablePiastres(QStringLiteral("price")));
        EXPECT_FALSE(h.view->submit());
        settle();
        EXPECT_EQ(price->message(), t(QString::fromLatin1(row.reason)));
    }
}

// A segmented choice is framed like any field: its label above, its refusal under it.
TEST(FormView, ASegmentedFieldShowsItsLabelAndItsRefusal)
{
    state::FormSpec spec;
    spec.fields
        = {state::selectField(
               QStringLiteral("pay"), QStringLiteral("common.type"),
               {state::fieldOption(QStringLiteral("paid"), QStringLiteral("common.all")),
                state::fieldOption(QStringLiteral("unpaid"), QStringLiteral("common.none"))})
               .segmented()
               .required()};
    Harness h(std::move(spec));
    h.draft.loadNew();
    settle();
    auto *frame = dynamic_cast<kit::DashFormField *>(h.view->fieldWidget(QStringLiteral("pay")));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->labelWidget()->isVisibleTo(&h.window));
    EXPECT_TRUE(frame->labelWidget()->text().contains(english()(QStringLiteral("common.type"))));
    EXPECT_FALSE(h.view->submit());
    settle();
    EXPECT_EQ(frame->message(), h.draft.error(QStringLiteral("pay")));
    EXPECT_TRUE(frame->message().has_value());
    EXPECT_TRUE(frame->messageWidget()->isVisibleTo(&h.window));
}

// A figure the checks refuse is no figure to use: a preview or a total reads none.
TEST(FormView, AValueTheChecksRefuseIsNotUsable)
{
    state::FormSpec spec;
    state::AmountRules rules;
    rules.allowNegative = true;
    spec.fields = {
        state::numberField(QStringLiteral("min"), QStringLiteral("common.quantity")).range(0, 9),
        state::moneyField(QStringLiteral("price"), QStringLiteral("common.price"))
            .amountRules(rules)
            .range(0, std::nullopt),
    };
    Harness h(std::move(spec));
    h.draft.loadNew();
    h.draft.setValue(QStringLiteral("min"), QStringLiteral("-5"));
    h.draft.setValue(QStringLiteral("price"), QStringLiteral("-7.05"));
    EXPECT_EQ(h.draft.number(QStringLiteral("min")), -5.0);
    EXPECT_EQ(h.draft.usableNumber(QStringLiteral("min")), std::nullopt);
    EXPECT_EQ(h.draft.usablePiastres(QStringLiteral("price")), std::nullopt);
    h.draft.setValue(QStringLiteral("min"), QStringLiteral("5"));
    h.draft.setValue(QStringLiteral("price"), QStringLiteral("7.05"));
    EXPECT_EQ(h.draft.usableNumber(QStringLiteral("min")), 5.0);
    EXPECT_EQ(h.draft.usablePiastres(QStringLiteral("price")), 705);
}

} // namespace
} // namespace velto::pages
