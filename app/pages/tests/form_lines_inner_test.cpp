// Lines inside a line (a slot's choices, a choice's extras per size): added, removed and moved by
// the outer lines' rules, every edit reaching the draft through the line that holds them, each
// inner line's refusal under its own field, and no deeper than the bound.
#include "pages/form_lines.h"

#include "pages/form_view.h"

#include "pages/testing/area_fixture.h"
#include "pages/tests/form_lines_typing.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/select.h"
#include "state/forms/form_draft.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <boost/json.hpp>

#include <gtest/gtest.h>

namespace velto::pages {
namespace form_lines_inner_tests {

namespace json = boost::json;
using form_lines_typing::english;
using form_lines_typing::type;
using pages::testing::settle;

namespace keys {
inline constexpr state::FormKey<QVariantList> slotList{"slots"};
inline constexpr state::FormKey<QString> name{"name"};
inline constexpr state::FormKey<QVariantList> choices{"choices"};
inline constexpr state::FormKey<QString> item{"item"};
inline constexpr state::FormKey<QVariantList> sizes{"sizes"};
inline constexpr state::FormKey<QString> label{"label"};
inline constexpr state::FormKey<QString> extra{"extra"};
inline constexpr state::FormKey<QString> heard{"heard"};
inline constexpr state::FormKey<QVariantList> notes{"notes"};
} // namespace keys

std::optional<QString> notNegative(const QVariant &value, const state::FormDraft &)
{
    if (value.toString().trimmed().startsWith(u'-'))
        return QStringLiteral("common.forms.min");
    return std::nullopt;
}

// A slot holds choices of an item each, a choice its extras per size; an item a slot's earlier
// choice names already is refused, and so is a slot without a choice.
state::FormSpec slotsForm()
{
    auto size = std::make_shared<state::FormSpec>();
    size->fields = {
        state::textField(keys::label, QString()),
        state::moneyField(keys::extra, QStringLiteral("common.price")).check(notNegative),
        // A list a size could hold, for the depth bound.
        state::subFormsField(keys::notes, QStringLiteral("common.notes"),
                             std::make_shared<state::FormSpec>()),
    };
    auto choice = std::make_shared<state::FormSpec>();
    choice->fields = {
        state::providerSelectField(keys::item, QStringLiteral("common.name"))
            .required()
            .check(
                [](const QVariant &value, const state::FormDraft &draft) -> std::optional<QString> {
                    for (int i = 0; i < draft.entryIndex(); ++i)
                        if (!value.toString().isEmpty()
                            && draft.entries()[i].toMap().value(keys::item.name()) == value)
                            return QStringLiteral("common.forms.listedAlready");
                    return std::nullopt;
                }),
        state::subFormsField(keys::sizes, QStringLiteral("common.details"), size),
    };
    auto slot = std::make_shared<state::FormSpec>();
    slot->fields = {
        state::textField(keys::name, QStringLiteral("common.type")).required(),
        state::subFormsField(keys::choices, QStringLiteral("common.items"), choice)
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                if (value.toList().isEmpty())
                    return QStringLiteral("common.requiredField");
                return std::nullopt;
            }),
        state::textField(keys::heard, QString()).notSent(),
    };
    state::FormSpec spec;
    spec.fields = {state::subFormsField(keys::slotList, QStringLiteral("common.details"), slot)};
    return spec;
}

QVariantMap sizeLine(const QString &label, const QString &extra = {})
{
    return {{keys::label.name(), label}, {keys::extra.name(), extra}};
}

QVariantMap choiceLine(const QString &item, QVariantList sizes = {})
{
    return {{keys::item.name(), item}, {keys::sizes.name(), sizes}};
}

QVariantMap slotLine(const QString &name, QVariantList choices)
{
    return {{keys::name.name(), name},
            {keys::choices.name(), choices},
            {keys::heard.name(), QString()}};
}

FormLinesSpec slotLines()
{
    FormLinesSpec sizes;
    sizes.fixed = true;
    sizes.heading = false;
    FormLinesSpec choices;
    choices.reorderable = true;
    choices.keepAtLeast = 1;
    choices.newLine = [](const QVariantList &) { return choiceLine(QString()); };
    choices.inner = {FormInnerLines::of(keys::sizes, std::move(sizes))};
    FormLinesSpec spec;
    spec.reorderable = true;
    spec.boxed = true;
    spec.newLine = [](const QVariantList &) { return slotLine(QString(), {choiceLine({})}); };
    // The slot hears of its choices' edits as of its own fields'.
    spec.derive = [](FormLine &line, const QString &changed) {
        if (changed == keys::choices)
            line.set(keys::heard, QString::number(line.value(keys::choices).size()));
    };
    spec.inner = {FormInnerLines::of(keys::choices, std::move(choices))};
    return spec;
}

struct Harness
{
    QMainWindow window;
    state::FormDraft draft{slotsForm(), english()};
    FormView *view = new FormView(draft, english(), QStringLiteral("combo"));
    FormLines *lines = nullptr;

    QScrollArea *scroll = nullptr;

    // Scrolled: the form stands in a scroll area much shorter than its lines.
    explicit Harness(FormLinesSpec spec = slotLines(), bool scrolled = false)
    {
        if (scrolled) {
            scroll = new QScrollArea;
            scroll->setWidgetResizable(true);
            scroll->setWidget(view);
            window.setCentralWidget(scroll);
            window.resize(900, 240);
        } else {
            window.setCentralWidget(view);
            window.resize(900, 900);
        }
        // The record's slots: nothing typed yet.
        draft.load(json::parse(R"({"slots":[
            {"name":"Main","choices":[{"item":"tea","sizes":[{"label":"large","extra":null}]}]},
            {"name":"Side","choices":[{"item":"fries","sizes":[]}]}]})")
                       .as_object());
        lines = new FormLines(*view, keys::slotList, english(), std::move(spec));
        lines->setOptions(keys::item,
                          {kit::dashOption(QStringLiteral("tea"), QStringLiteral("Tea")),
                           kit::dashOption(QStringLiteral("fries"), QStringLiteral("Fries"))});
        window.show();
        settle();
    }

    [[nodiscard]] QVariantList choicesOf(int slot) const
    {
        return draft.value(keys::slotList).at(slot).toMap().value(keys::choices.name()).toList();
    }
    [[nodiscard]] FormLines *choices(int slot) const
    {
        return lines->innerLines(slot, keys::choices);
    }
    [[nodiscard]] FormLines *sizes(int slot, int choice) const
    {
        FormLines *inner = choices(slot);
        return inner ? inner->innerLines(choice, keys::sizes) : nullptr;
    }
    template<typename T>
    [[nodiscard]] QString errorUnder(FormLines *in, int line, const state::FormKey<T> &key) const
    {
        kit::DashFormField *field = in ? in->field(line, key) : nullptr;
        return field ? field->message().value_or(QString()) : QStringLiteral("<no field>");
    }
};

// Each slot shows its own choices and each choice its own sizes, from the draft; the choices'
// select takes the options given to the outer lines.
TEST(FormLinesInner, EachLineShowsItsOwnInnerLinesFromTheDraft)
{
    Harness h;
    EXPECT_FALSE(h.draft.dirty());
    ASSERT_NE(h.choices(0), nullptr);
    ASSERT_NE(h.choices(1), nullptr);
    EXPECT_EQ(h.choices(0)->depth(), 1);
    EXPECT_EQ(h.choices(0)->rowCount(), 1);
    EXPECT_EQ(h.choices(1)->rowCount(), 1);
    auto *item = dynamic_cast<kit::DashSelectField *>(h.choices(1)->field(0, keys::item));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->select()->value().toString(), QStringLiteral("fries"));
    EXPECT_EQ(item->select()->options().size(), 2U);
    ASSERT_NE(h.sizes(0, 0), nullptr);
    EXPECT_EQ(h.sizes(0, 0)->depth(), 2);
    EXPECT_EQ(h.sizes(0, 0)->rowCount(), 1);
    EXPECT_EQ(h.sizes(1, 0)->rowCount(), 0);
    // The extras are the record's: none added or removed.
    EXPECT_FALSE(h.sizes(0, 0)->addButton()->isVisible());
    EXPECT_EQ(h.sizes(0, 0)->removeButton(0), nullptr);
}

// Lines inside a narrow line start narrow: laid out there, they are not made again.
TEST(FormLinesInner, InsideANarrowLineTheInnerLinesStartNarrow)
{
    FormLinesSpec choices;
    choices.narrowBelow = 4000;
    FormLinesSpec spec;
    spec.boxed = true;
    spec.narrowBelow = 4000;
    spec.startWidth = 900;
    spec.inner = {FormInnerLines::of(keys::choices, std::move(choices))};
    QMainWindow window;
    state::FormDraft draft{slotsForm(), english()};
    auto *view = new FormView(draft, english(), QStringLiteral("combo"));
    window.setCentralWidget(view);
    window.resize(900, 900);
    draft.load(
        json::parse(R"({"slots":[{"name":"Main","choices":[{"item":"tea"}]}]})").as_object());
    auto *lines = new FormLines(*view, keys::slotList, english(), std::move(spec));
    FormLines *inner = lines->innerLines(0, keys::choices);
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->narrow());
    const QPointer<QWidget> made
        = inner->findChild<QWidget *>(inner->objectName() + QStringLiteral("-row-0"));
    ASSERT_TRUE(made);
    window.show();
    settle();
    EXPECT_TRUE(inner->narrow());
    EXPECT_EQ(inner->findChild<QWidget *>(inner->objectName() + QStringLiteral("-row-0")),
              made.data());
}

// Adding, removing and moving a slot's choices follow the outer lines' rules, change only that
// slot's choices in the draft and are heard by the slot's derive hook.
TEST(FormLinesInner, AddRemoveAndMoveFollowOneRuleAndReachTheDraftThroughTheLine)
{
    Harness h;
    h.choices(1)->addButton()->activate();
    settle();
    ASSERT_EQ(h.choicesOf(1).size(), 2);
    EXPECT_EQ(h.choicesOf(0).size(), 1);
    EXPECT_EQ(h.choices(1)->rowCount(), 2);
    EXPECT_TRUE(h.draft.dirty(keys::slotList));
    EXPECT_TRUE(h.draft.touched());
    EXPECT_EQ(h.draft.value(keys::slotList).at(1).toMap().value(keys::heard.name()),
              QStringLiteral("2"));

    ASSERT_TRUE(pages::testing::choose(
        dynamic_cast<kit::DashSelectField *>(h.choices(1)->field(1, keys::item))->select(),
        QStringLiteral("tea")));
    h.choices(1)->moveUpButton(1)->activate();
    settle();
    EXPECT_EQ(h.choicesOf(1).at(0).toMap().value(keys::item.name()), QStringLiteral("tea"));
    EXPECT_EQ(h.choicesOf(1).at(1).toMap().value(keys::item.name()), QStringLiteral("fries"));
    EXPECT_FALSE(h.choices(1)->moveUpButton(0)->isEnabled());

    h.choices(1)->removeButton(0)->activate();
    settle();
    ASSERT_EQ(h.choicesOf(1).size(), 1);
    EXPECT_EQ(h.choicesOf(1).at(0).toMap().value(keys::item.name()), QStringLiteral("fries"));
    // The last choice stays (keepAtLeast), as it would in the outer lines.
    EXPECT_FALSE(h.choices(1)->removeButton(0)->isVisible());
    h.choices(1)->removeLine(0);
    EXPECT_EQ(h.choicesOf(1).size(), 1);

    // A slot moved carries its choices with it.
    h.lines->moveDownButton(0)->activate();
    settle();
    EXPECT_EQ(h.choices(1)->rowCount(), 1);
    EXPECT_EQ(h.choicesOf(1).at(0).toMap().value(keys::item.name()), QStringLiteral("tea"));
    EXPECT_EQ(h.sizes(1, 0)->rowCount(), 1);
}

// Typing in an extra two lines down reaches the draft, and the body sends what the lines show;
// letters stay as typed, in the inner line as outside, and the body sends no extra from them.
TEST(FormLinesInner, TypingTwoLinesDownIsWhatTheBodySends)
{
    Harness h;
    auto *extra = dynamic_cast<kit::DashTextField *>(h.sizes(0, 0)->field(0, keys::extra));
    ASSERT_NE(extra, nullptr);
    type(extra, QStringLiteral("7.5"));
    const json::object body = h.draft.body();
    const json::value &sent = body.at("slots").at(0).at("choices").at(0).at("sizes").at(0);
    EXPECT_EQ(sent.at("extra").as_int64(), 750);
    EXPECT_EQ(sent.at("label").as_string(), "large");

    type(extra, QStringLiteral("ab"));
    EXPECT_EQ(h.draft.value(keys::slotList)
                  .at(0)
                  .toMap()
                  .value(keys::choices.name())
                  .toList()
                  .at(0)
                  .toMap()
                  .value(keys::sizes.name())
                  .toList()
                  .at(0)
                  .toMap()
                  .value(keys::extra.name())
                  .toString(),
              QStringLiteral("ab"));
    EXPECT_FALSE(h.draft.valid());
}

// Once a save is tried, each refusal stands under its own field at its own depth: the second
// choice naming an item already chosen (not the first), a negative extra, a slot's blank name,
// and a slot without choices under its choices; the form may not be sent.
TEST(FormLinesInner, EachRefusalStandsUnderItsOwnInnerField)
{
    Harness h;
    h.choices(0)->addButton()->activate();
    settle();
    ASSERT_TRUE(pages::testing::choose(
        dynamic_cast<kit::DashSelectField *>(h.choices(0)->field(1, keys::item))->select(),
        QStringLiteral("tea")));
    type(dynamic_cast<kit::DashTextField *>(h.sizes(0, 0)->field(0, keys::extra)),
         QStringLiteral("-2"));
    type(dynamic_cast<kit::DashTextField *>(h.lines->field(1, keys::name)), QString());
    // Nothing shows before a save is tried.
    EXPECT_EQ(h.errorUnder(h.choices(0), 1, keys::item), QString());
    EXPECT_EQ(h.errorUnder(h.sizes(0, 0), 0, keys::extra), QString());

    EXPECT_FALSE(h.draft.beginSubmit());
    settle();
    const state::Translator t = english();
    EXPECT_EQ(h.errorUnder(h.choices(0), 0, keys::item), QString());
    EXPECT_EQ(h.errorUnder(h.choices(0), 1, keys::item),
              t(QStringLiteral("common.forms.listedAlready")));
    EXPECT_FALSE(h.errorUnder(h.sizes(0, 0), 0, keys::extra).isEmpty());
    EXPECT_FALSE(h.errorUnder(h.lines, 1, keys::name).isEmpty());
    EXPECT_EQ(h.errorUnder(h.lines, 0, keys::name), QString());
    EXPECT_EQ(h.errorUnder(h.choices(1), 0, keys::item), QString());
    // An inner line's field already says what is wrong: no second word under the list.
    EXPECT_FALSE(h.choices(0)->errorLabel()->isVisible());

    // Mended, each goes; a slot left without a choice is refused under its choices.
    ASSERT_TRUE(pages::testing::choose(
        dynamic_cast<kit::DashSelectField *>(h.choices(0)->field(1, keys::item))->select(),
        QStringLiteral("fries")));
    EXPECT_EQ(h.errorUnder(h.choices(0), 1, keys::item), QString());
    QVariantList list = h.draft.value(keys::slotList);
    QVariantMap side = list[1].toMap();
    side.insert(keys::choices.name(), QVariantList());
    side.insert(keys::name.name(), QStringLiteral("Side"));
    list[1] = side;
    (void)h.draft.setValue(keys::slotList, list);
    type(dynamic_cast<kit::DashTextField *>(h.sizes(0, 0)->field(0, keys::extra)),
         QStringLiteral("2"));
    EXPECT_FALSE(h.draft.beginSubmit());
    settle();
    EXPECT_TRUE(h.choices(1)->errorLabel()->isVisible());
    EXPECT_EQ(h.choices(1)->errorLabel()->text(), t(QStringLiteral("common.requiredField")));
    EXPECT_FALSE(h.choices(0)->errorLabel()->isVisible());
    EXPECT_EQ(h.errorUnder(h.sizes(0, 0), 0, keys::extra), QString());
}

// A refused save brings the first refused field into sight with the focus, in line then declared
// order, whether it is a line's own or one inside a line's inner lines, far down a scrolled form.
TEST(FormLinesInner, TheFirstRefusedFieldTakesTheFocusAtAnyDepthAndIsScrolledTo)
{
    enum class Refused { Choice, Extra, NameBefore };
    for (const Refused refused : {Refused::Choice, Refused::Extra, Refused::NameBefore}) {
        SCOPED_TRACE(int(refused));
        Harness h(slotLines(), true);
        QVariantList record;
        for (int i = 0; i < 5; ++i)
            record << slotLine(QStringLiteral("Slot %1").arg(i),
                               {choiceLine(QStringLiteral("tea"), {sizeLine(QStringLiteral("large"),
                                                                            QStringLiteral("1"))}),
                                choiceLine(QStringLiteral("fries"))});
        QVariantMap last = record[4].toMap();
        QVariantList choices = last.value(keys::choices.name()).toList();
        if (refused == Refused::Extra)
            choices[0] = choiceLine(QStringLiteral("tea"),
                                    {sizeLine(QStringLiteral("large"), QStringLiteral("-2"))});
        else
            choices[1] = choiceLine(QStringLiteral("tea"));
        last.insert(keys::choices.name(), choices);
        record[4] = last;
        if (refused == Refused::NameBefore) {
            QVariantMap before = record[3].toMap();
            before.insert(keys::name.name(), QString());
            record[3] = before;
        }
        (void)h.draft.setValue(keys::slotList, record);
        settle();
        ASSERT_EQ(h.scroll->verticalScrollBar()->value(), 0);

        EXPECT_FALSE(h.view->submit());
        settle();
        kit::DashFormField *expected
            = refused == Refused::Extra    ? h.sizes(4, 0)->field(0, keys::extra)
              : refused == Refused::Choice ? h.choices(4)->field(1, keys::item)
                                           : h.lines->field(3, keys::name);
        ASSERT_NE(expected, nullptr);
        QWidget *focused = h.window.focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(expected->isAncestorOf(focused)) << focused->objectName().toStdString();
        const QRect shown(expected->mapTo(h.scroll->viewport(), QPoint(0, 0)), expected->size());
        EXPECT_TRUE(h.scroll->viewport()->rect().contains(shown))
            << shown.y() << " in " << h.scroll->viewport()->height();
    }
}

// Read only, no inner line is added, removed or moved and no inner field takes input.
TEST(FormLinesInner, ReadOnlyReachesTheInnerLines)
{
    Harness h;
    h.lines->setEditable(false);
    settle();
    EXPECT_FALSE(h.choices(0)->editable());
    EXPECT_FALSE(h.choices(0)->addButton()->isVisible());
    EXPECT_FALSE(h.choices(0)->moveDownButton(0)->isVisible());
    h.choices(0)->addLine();
    EXPECT_EQ(h.choicesOf(0).size(), 1);
    auto *extra = dynamic_cast<kit::DashTextField *>(h.sizes(0, 0)->field(0, keys::extra));
    EXPECT_FALSE(extra->input()->lineEdit()->isEnabled());
}

// Lines derived anew derive the lines inside each line first, and the outer hook reads them so.
TEST(FormLinesInner, DerivedLinesDeriveTheInnerLinesFirst)
{
    FormLinesSpec spec = slotLines();
    FormLinesSpec choices = *spec.inner.front().spec;
    FormLinesSpec sizes = *choices.inner.front().spec;
    sizes.derive = [](FormLine &line, const QString &changed) {
        if (changed.isEmpty() && line.value(keys::extra).isEmpty())
            line.set(keys::extra, QStringLiteral("0"));
    };
    choices.inner = {FormInnerLines::of(keys::sizes, std::move(sizes))};
    spec.inner = {FormInnerLines::of(keys::choices, std::move(choices))};
    spec.derive = [](FormLine &line, const QString &) {
        const QVariantList sizes
            = line.value(keys::choices).value(0).toMap().value(keys::sizes.name()).toList();
        line.set(keys::heard, sizes.isEmpty()
                                  ? QString()
                                  : sizes.front().toMap().value(keys::extra.name()).toString());
    };
    Harness h(std::move(spec));
    const QVariantList derived = h.lines->derivedLines();
    const QVariantMap main = derived.at(0).toMap();
    EXPECT_EQ(main.value(keys::heard.name()), QStringLiteral("0"));
    EXPECT_EQ(main.value(keys::choices.name())
                  .toList()
                  .at(0)
                  .toMap()
                  .value(keys::sizes.name())
                  .toList()
                  .at(0)
                  .toMap()
                  .value(keys::extra.name()),
              QStringLiteral("0"));
    // Nothing is set by asking.
    EXPECT_FALSE(h.draft.dirty(keys::slotList));
}

// Lines are not built deeper than the bound, whatever the declarations nest.
TEST(FormLinesInner, NoLinesStandPastTheDepthBound)
{
    FormLinesSpec sizes;
    sizes.inner = {FormInnerLines::of(keys::notes, FormLinesSpec{})};
    FormLinesSpec spec = slotLines();
    FormLinesSpec choices = *spec.inner.front().spec;
    choices.inner = {FormInnerLines::of(keys::sizes, std::move(sizes))};
    spec.inner = {FormInnerLines::of(keys::choices, std::move(choices))};
    Harness h(std::move(spec));
    ASSERT_NE(h.sizes(0, 0), nullptr);
    EXPECT_EQ(h.sizes(0, 0)->depth(), kFormLinesMaxDepth);
    EXPECT_EQ(h.sizes(0, 0)->innerLines(0, keys::notes), nullptr);
}

} // namespace form_lines_inner_tests
} // namespace velto::pages
