// The host's lines of sub-forms: each entry field typed through its grammar and refused under
// its own field, lines added, removed and moved by one rule, a line's values that follow others
// (a unit that follows the item, a total estimated until the user types one), the choices,
// figures and mark of each line, and the footer over them, all from the draft.
#include "pages/form_lines.h"

#include "pages/form_rows.h"
#include "pages/form_view.h"

#include "pages/testing/area_fixture.h"
#include "pages/tests/form_lines_typing.h"

#include "design/clipped_text.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/on_hand_figure.h"
#include "kit/select.h"
#include "kit/time.h"
#include "state/forms/form_draft.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QStyle>
#include <QTest>

#include <boost/json.hpp>

#include <gtest/gtest.h>

namespace velto::pages {
namespace form_lines_tests {

namespace json = boost::json;
using form_lines_typing::english;
using form_lines_typing::type;
using pages::testing::settle;

namespace orderKeys {
inline constexpr state::FormKey<QVariantList> lines{"lines"};
} // namespace orderKeys

namespace lineKeys {
inline constexpr state::FormKey<QString> item{"item"};
inline constexpr state::FormKey<QString> unit{"unit"};
inline constexpr state::FormKey<QString> qty{"qty"};
inline constexpr state::FormKey<QString> total{"total"};
inline constexpr state::FormKey<bool> edited{"edited"};
} // namespace lineKeys

// Prices a unit of each item, in piastres, and the units each is bought in.
struct Catalog
{
    std::map<QString, std::pair<qint64, QStringList>> items{
        {QStringLiteral("milk"), {250, {QStringLiteral("l"), QStringLiteral("ml")}}},
        {QStringLiteral("lid"), {10, {QStringLiteral("pcs")}}}};
};

state::FormSpec orderForm()
{
    auto line = std::make_shared<state::FormSpec>();
    line->fields = {
        state::providerSelectField(lineKeys::item, QStringLiteral("common.name")).required(),
        state::providerSelectField(lineKeys::unit, QStringLiteral("common.type")),
        state::numberField(lineKeys::qty, QStringLiteral("common.qty")).range(0.001, {}),
        state::moneyField(lineKeys::total, QStringLiteral("common.total")).required(),
        state::switchField(lineKeys::edited, QString()).notSent(),
    };
    state::FormSpec spec;
    spec.fields = {
        state::subFormsField(orderKeys::lines, QStringLiteral("common.details"), line)
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                if (value.toList().isEmpty())
                    return QStringLiteral("common.requiredField");
                return std::nullopt;
            }),
    };
    return spec;
}

QVariantMap orderLine(const QString &item, const QString &qty, const QString &total)
{
    return {{lineKeys::item.name(), item},
            {lineKeys::unit.name(), QString()},
            {lineKeys::qty.name(), qty},
            {lineKeys::total.name(), total},
            {lineKeys::edited.name(), false}};
}

FormLinesSpec orderLines(std::shared_ptr<Catalog> catalog)
{
    FormLinesSpec spec;
    spec.reorderable = true;
    spec.searchable = {lineKeys::item.name()};
    spec.derive = [catalog](FormLine &line, const QString &changed) {
        const auto item = catalog->items.find(line.value(lineKeys::item));
        if (changed == lineKeys::item
            || (changed.isEmpty() && line.value(lineKeys::unit).isEmpty()))
            line.set(lineKeys::unit,
                     item == catalog->items.end() ? QString() : item->second.second.front());
        if (changed == lineKeys::total)
            line.set(lineKeys::edited, true);
        if (line.value(lineKeys::edited))
            return;
        const qint64 qty = line.value(lineKeys::qty).toLongLong();
        line.set(lineKeys::total,
                 item == catalog->items.end() || qty <= 0
                     ? QString()
                     : QString::number(double(item->second.first * qty) / 100, 'f', 2));
    };
    spec.options = [catalog](const FormLine &line,
                             const QString &key) -> std::optional<std::vector<kit::DashOption>> {
        if (key != lineKeys::unit)
            return std::nullopt;
        std::vector<kit::DashOption> units;
        if (const auto item = catalog->items.find(line.value(lineKeys::item));
            item != catalog->items.end())
            for (const QString &unit : item->second.second)
                units.push_back(kit::dashOption(unit, unit));
        return units;
    };
    spec.figures = {
        {QStringLiteral("each"), QStringLiteral("common.price"), [catalog](const FormLine &line) {
             const auto item = catalog->items.find(line.value(lineKeys::item));
             return item == catalog->items.end() ? QStringLiteral("—")
                                                 : QString::number(item->second.first);
         }}};
    spec.mark = [](const FormLine &line) -> std::optional<FormLineMark> {
        if (!line.value(lineKeys::edited))
            return std::nullopt;
        return FormLineMark{QStringLiteral("typed total"), design::DashTone::Warning, true, {}};
    };
    spec.footerLabel = QStringLiteral("Total");
    spec.footer = [](const QVariantList &lines) {
        double sum = 0;
        for (const QVariant &line : lines)
            sum += line.toMap().value(lineKeys::total.name()).toDouble();
        return QString::number(sum, 'f', 2);
    };
    return spec;
}

struct Harness
{
    QMainWindow window;
    state::FormDraft draft{orderForm(), english()};
    FormView *view = new FormView(draft, english(), QStringLiteral("po"));
    std::shared_ptr<Catalog> catalog = std::make_shared<Catalog>();
    FormLines *lines = nullptr;

    // The order's lines over the catalogue when no spec is given.
    explicit Harness(std::optional<FormLinesSpec> spec = std::nullopt)
    {
        window.setCentralWidget(view);
        window.resize(700, 700);
        draft.loadNew();
        lines = new FormLines(*view, orderKeys::lines, english(),
                              spec ? std::move(*spec) : orderLines(catalog));
        lines->setOptions(lineKeys::item,
                          {kit::dashOption(QStringLiteral("milk"), QStringLiteral("Milk")),
                           kit::dashOption(QStringLiteral("lid"), QStringLiteral("Lid"))});
        window.show();
        settle();
    }

    [[nodiscard]] QVariantMap line(int index) const
    {
        return draft.value(orderKeys::lines).at(index).toMap();
    }
    [[nodiscard]] kit::DashTextField *text(int index, const state::FormKey<QString> &key) const
    {
        return dynamic_cast<kit::DashTextField *>(lines->field(index, key));
    }
    [[nodiscard]] kit::DashSelect *select(int index, const state::FormKey<QString> &key) const
    {
        auto *field = dynamic_cast<kit::DashSelectField *>(lines->field(index, key));
        return field ? field->select() : nullptr;
    }
};

// A line's unit follows its item, its total is estimated until the user types one, and each
// line's unit select offers its own item's units: all in the draft, which is what is sent.
TEST(FormLines, ALinesDerivedValuesFollowTheUsersEditsUntilTheUserTypesThem)
{
    Harness h;
    h.lines->addButton()->activate();
    settle();
    ASSERT_EQ(h.lines->rowCount(), 1);
    ASSERT_TRUE(pages::testing::choose(h.select(0, lineKeys::item), QStringLiteral("milk")));
    EXPECT_EQ(h.line(0).value(lineKeys::unit.name()), QStringLiteral("l"));
    ASSERT_EQ(h.select(0, lineKeys::unit)->options().size(), 2u);
    type(h.text(0, lineKeys::qty), QStringLiteral("4"));
    EXPECT_EQ(h.text(0, lineKeys::total)->input()->text(), QStringLiteral("10.00"));
    EXPECT_EQ(h.lines->figureText(0, QStringLiteral("each")), QStringLiteral("250"));

    // Typed, the total is the user's: a changed quantity no longer replaces it.
    type(h.text(0, lineKeys::total), QStringLiteral("12"));
    type(h.text(0, lineKeys::qty), QStringLiteral("5"));
    EXPECT_EQ(h.line(0).value(lineKeys::total.name()), QStringLiteral("12"));
    EXPECT_TRUE(h.line(0).value(lineKeys::edited.name()).toBool());
    EXPECT_TRUE(h.lines->findChild<kit::DashStatusPill *>(QStringLiteral("po-lines-0-badge")));

    // Another line's units are its own item's.
    h.lines->addButton()->activate();
    settle();
    ASSERT_TRUE(pages::testing::choose(h.select(1, lineKeys::item), QStringLiteral("lid")));
    ASSERT_EQ(h.select(1, lineKeys::unit)->options().size(), 1u);
    EXPECT_EQ(h.select(0, lineKeys::unit)->options().size(), 2u);
    type(h.text(1, lineKeys::qty), QStringLiteral("3"));
    EXPECT_EQ(h.lines->footerValue()->text(), QStringLiteral("12.30"));
    EXPECT_EQ(json::value(h.draft.body().at("lines")),
              json::parse(R"([{"item":"milk","unit":"l","qty":5,"total":1200},)"
                          R"({"item":"lid","unit":"pcs","qty":3,"total":30}])"));
}

// A locked note (a figure worked out, never typed) stands after a lock in a dashed frame; a plain
// note has neither, and a line without a note shows none.
TEST(FormLines, ALockedNoteStandsInADashedFrameAfterALock)
{
    auto catalog = std::make_shared<Catalog>();
    FormLinesSpec spec = orderLines(catalog);
    spec.mark = [](const FormLine &line) -> std::optional<FormLineMark> {
        const QString qty = line.value(lineKeys::qty);
        if (qty.isEmpty())
            return std::nullopt;
        FormLineMark mark;
        mark.text = QStringLiteral("each: ") + qty;
        mark.locked = qty != u"1";
        return mark;
    };
    Harness h(std::move(spec));
    h.lines->addButton()->activate();
    settle();
    QLabel *note = h.lines->markLabel(0);
    ASSERT_TRUE(note);
    EXPECT_FALSE(note->isVisibleTo(h.view));
    const auto frame = [note] { return dynamic_cast<FormDashedBox *>(note->parentWidget()); };
    const auto lock = [&frame] {
        for (QWidget *child : frame()->findChildren<QWidget *>())
            if (child->inherits("velto::kit::DashIcon"))
                return child;
        return static_cast<QWidget *>(nullptr);
    };
    ASSERT_TRUE(frame());
    const struct
    {
        const char *qty;
        bool locked;
    } cases[] = {{"4", true}, {"1", false}, {"7", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.qty);
        type(h.text(0, lineKeys::qty), QString::fromLatin1(c.qty));
        settle();
        EXPECT_TRUE(note->isVisibleTo(h.view));
        EXPECT_EQ(note->text(), QStringLiteral("each: ") + QString::fromLatin1(c.qty));
        EXPECT_EQ(frame()->dashed(), c.locked);
        ASSERT_TRUE(lock());
        EXPECT_EQ(lock()->isVisibleTo(h.view), c.locked);
    }
}

// Adding, removing and moving follow one rule: the draft's list changes and every line shows
// its own values after it, its buttons offering only what applies.
TEST(FormLines, LinesComeGoAndMoveWithTheirOwnValues)
{
    Harness h;
    h.draft.setValue(orderKeys::lines,
                     QVariantList{orderLine(QStringLiteral("milk"), QStringLiteral("1"), "2.50"),
                                  orderLine(QStringLiteral("lid"), QStringLiteral("2"), "0.20"),
                                  orderLine(QStringLiteral("milk"), QStringLiteral("3"), "7.50")});
    settle();
    ASSERT_EQ(h.lines->rowCount(), 3);
    EXPECT_FALSE(h.lines->moveUpButton(0)->isEnabled());
    EXPECT_FALSE(h.lines->moveDownButton(2)->isEnabled());
    h.lines->moveDownButton(0)->activate();
    settle();
    EXPECT_EQ(h.line(0).value(lineKeys::item.name()), QStringLiteral("lid"));
    EXPECT_EQ(h.line(1).value(lineKeys::qty.name()), QStringLiteral("1"));
    EXPECT_EQ(h.text(1, lineKeys::qty)->input()->text(), QStringLiteral("1"));
    h.lines->moveUpButton(2)->activate();
    settle();
    EXPECT_EQ(h.line(1).value(lineKeys::qty.name()), QStringLiteral("3"));
    // Removing the middle line leaves the others' values where they show.
    h.lines->removeButton(1)->activate();
    settle();
    ASSERT_EQ(h.lines->rowCount(), 2);
    EXPECT_EQ(h.text(0, lineKeys::qty)->input()->text(), QStringLiteral("2"));
    EXPECT_EQ(h.text(1, lineKeys::qty)->input()->text(), QStringLiteral("1"));
    EXPECT_EQ(h.select(1, lineKeys::item)->value(), QVariant(QStringLiteral("milk")));

    // A list that keeps one line offers no remove on its last; a fixed list neither adds nor
    // removes.
    FormLinesSpec kept;
    kept.keepAtLeast = 1;
    Harness one(std::move(kept));
    one.lines->addButton()->activate();
    settle();
    ASSERT_EQ(one.lines->rowCount(), 1);
    EXPECT_FALSE(one.lines->removeButton(0)->isVisible());
    one.lines->removeLine(0);
    EXPECT_EQ(one.lines->rowCount(), 1);
    FormLinesSpec fixed;
    fixed.fixed = true;
    Harness record(std::move(fixed));
    record.draft.setValue(orderKeys::lines, QVariantList{orderLine("milk", "1", "2.50")});
    settle();
    EXPECT_FALSE(record.lines->addButton()->isVisible());
    EXPECT_EQ(record.lines->removeButton(0), nullptr);
    record.lines->addLine();
    EXPECT_EQ(record.lines->rowCount(), 1);

    // Only the lines the hook names removable have the button, and only they go; a new line the
    // hook answers nothing for is not added.
    FormLinesSpec some;
    some.removable = [](const FormLine &line) { return line.value(lineKeys::item) == "lid"; };
    bool minted = false;
    some.newLine = [&minted](const QVariantList &) {
        return minted ? orderLine(QStringLiteral("lid"), QStringLiteral("1"), "0.10")
                      : QVariantMap();
    };
    Harness mixed(std::move(some));
    mixed.draft.setValue(orderKeys::lines, QVariantList{orderLine("milk", "1", "2.50"),
                                                        orderLine("lid", "2", "0.20")});
    settle();
    EXPECT_FALSE(mixed.lines->removeButton(0)->isVisibleTo(mixed.lines));
    EXPECT_TRUE(mixed.lines->removeButton(1)->isVisibleTo(mixed.lines));
    mixed.lines->removeLine(0);
    EXPECT_EQ(mixed.lines->rowCount(), 2);
    mixed.lines->addLine();
    EXPECT_EQ(mixed.lines->rowCount(), 2);
    EXPECT_EQ(mixed.draft.value(orderKeys::lines).size(), 2);
    minted = true;
    mixed.lines->addLine();
    settle();
    ASSERT_EQ(mixed.lines->rowCount(), 3);
    EXPECT_TRUE(mixed.lines->removeButton(2)->isVisibleTo(mixed.lines));
    mixed.lines->removeButton(1)->activate();
    settle();
    EXPECT_EQ(mixed.lines->rowCount(), 2);
}

// A figure the grammar refuses stays and is refused under its own field once a save is tried; a
// list with no line is refused under the lines; a letter stays and is refused the same way.
TEST(FormLines, EachRefusalStandsUnderItsOwnField)
{
    Harness h;
    EXPECT_FALSE(h.view->submit());
    settle();
    EXPECT_TRUE(h.lines->errorLabel()->isVisibleTo(&h.window));

    h.lines->addButton()->activate();
    settle();
    ASSERT_TRUE(pages::testing::choose(h.select(0, lineKeys::item), QStringLiteral("milk")));
    type(h.text(0, lineKeys::qty), QStringLiteral("-2"));
    EXPECT_EQ(h.text(0, lineKeys::qty)->input()->text(), QStringLiteral("-2"));
    type(h.text(0, lineKeys::total), QStringLiteral("4x"));
    EXPECT_EQ(h.text(0, lineKeys::total)->input()->text(), QStringLiteral("4x"));
    EXPECT_FALSE(h.view->submit());
    settle();
    EXPECT_TRUE(h.lines->field(0, lineKeys::qty)->message().has_value());
    EXPECT_TRUE(h.lines->field(0, lineKeys::total)->message().has_value());
    EXPECT_FALSE(h.lines->field(0, lineKeys::item)->message().has_value());
    // The line says what is wrong: the list's own reason does not stand beside it.
    EXPECT_FALSE(h.lines->errorLabel()->isVisibleTo(&h.window));
    EXPECT_EQ(h.window.focusWidget(), h.text(0, lineKeys::qty)->input()->lineEdit());
    type(h.text(0, lineKeys::qty), QStringLiteral("2"));
    type(h.text(0, lineKeys::total), QStringLiteral("4"));
    EXPECT_TRUE(h.view->submit());
}

// What the hooks read changed (the catalogue came): every line derived anew, for the host to
// fill in.
TEST(FormLines, DerivedLinesFollowWhatTheHookReads)
{
    Harness h;
    h.catalog->items.erase(QStringLiteral("milk"));
    h.draft.assign(orderKeys::lines, QVariantList{orderLine("milk", "2", QString())});
    settle();
    EXPECT_EQ(h.line(0).value(lineKeys::total.name()), QString());
    h.catalog->items[QStringLiteral("milk")] = {100, {QStringLiteral("kg")}};
    const QVariantList derived = h.lines->derivedLines();
    EXPECT_EQ(derived.at(0).toMap().value(lineKeys::unit.name()), QStringLiteral("kg"));
    EXPECT_EQ(derived.at(0).toMap().value(lineKeys::total.name()), QStringLiteral("2.00"));
    // Asked, not written: the host decides whether it is the user's edit.
    EXPECT_EQ(h.line(0).value(lineKeys::total.name()), QString());
}

// Lines picked from a select: each shows its choice in words, the select offers only what no
// line holds, and the draft holds what the lines show.
TEST(FormLines, APickedLineShowsItsChoiceAndIsOfferedOnce)
{
    FormLinesSpec spec;
    spec.pick = lineKeys::item.name();
    spec.pickLabel = QStringLiteral("Add an item");
    spec.emptyText = QStringLiteral("Nothing yet");
    Harness h(std::move(spec));
    EXPECT_TRUE(h.lines->emptyNote()->isVisibleTo(&h.window));
    EXPECT_FALSE(h.lines->addButton()->isVisibleTo(&h.window));
    ASSERT_NE(h.lines->picker(), nullptr);
    // Chosen, the select is empty again for the next choice.
    EXPECT_FALSE(pages::testing::choose(h.lines->picker()->select(), QStringLiteral("lid")));
    ASSERT_EQ(h.lines->rowCount(), 1);
    EXPECT_FALSE(h.lines->emptyNote()->isVisibleTo(&h.window));
    EXPECT_EQ(h.line(0).value(lineKeys::item.name()), QStringLiteral("lid"));
    auto *words = h.lines->findChild<QLabel *>(QStringLiteral("po-lines-0-item"));
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->text(), QStringLiteral("Lid"));
    EXPECT_EQ(h.select(0, lineKeys::item), nullptr);
    // Held, an item is no longer offered; removed, it is again.
    ASSERT_EQ(h.lines->picker()->select()->options().size(), 1u);
    EXPECT_EQ(h.lines->picker()->select()->options().front().value, QVariant("milk"));
    EXPECT_FALSE(h.lines->picker()->select()->value().isValid());
    h.lines->removeButton(0)->activate();
    settle();
    EXPECT_EQ(h.lines->picker()->select()->options().size(), 2u);
    EXPECT_TRUE(h.lines->emptyNote()->isVisibleTo(&h.window));
}

// Two lines picked into a list whose lines are `line` ("week-lines-<n>-...").
struct TwoPickedLines
{
    explicit TwoPickedLines(std::shared_ptr<state::FormSpec> line)
        : form(formOf(std::move(line)))
        , draft(form, english())
    {
        auto *view = new FormView(draft, english(), QStringLiteral("week"));
        window.setCentralWidget(view);
        window.resize(900, 500);
        draft.loadNew();
        FormLinesSpec spec;
        spec.pick = lineKeys::item.name();
        lines = new FormLines(*view, orderKeys::lines, english(), std::move(spec));
        lines->setOptions(lineKeys::item,
                          {kit::dashOption(QStringLiteral("milk"), QStringLiteral("Milk")),
                           kit::dashOption(QStringLiteral("lid"), QStringLiteral("Lid"))});
        window.show();
        settle();
        pages::testing::choose(lines->picker()->select(), QStringLiteral("milk"));
        pages::testing::choose(lines->picker()->select(), QStringLiteral("lid"));
        settle();
    }

    static state::FormSpec formOf(std::shared_ptr<state::FormSpec> line)
    {
        state::FormSpec form;
        form.fields
            = {state::subFormsField(orderKeys::lines, QStringLiteral("common.details"), line)};
        return form;
    }

    state::FormSpec form;
    QMainWindow window;
    state::FormDraft draft;
    FormLines *lines = nullptr;
};

void expectCellsLevelWithInputs(const QString &pickHeading);

// The first line carries the headings over its fields: a day's name or a switch with none of its
// own stood level with the headings, above its inputs (the booking week's Sunday).
TEST(FormLines, CellsWithoutAHeadingStandLevelWithTheFirstLinesInputs)
{
    // A picked choice with a heading of its own stands level too (a reward's menu item).
    for (const QString &heading : {QString(), QStringLiteral("common.name")}) {
        SCOPED_TRACE(heading.toStdString());
        expectCellsLevelWithInputs(heading);
    }
}

void expectCellsLevelWithInputs(const QString &pickHeading)
{
    auto line = std::make_shared<state::FormSpec>();
    line->fields = {
        state::providerSelectField(lineKeys::item, pickHeading).required(),
        state::numberField(lineKeys::qty, QStringLiteral("common.qty")),
        state::switchField(lineKeys::edited, QStringLiteral("common.type")),
    };
    TwoPickedLines picked(line);
    QMainWindow &window = picked.window;
    FormLines *lines = picked.lines;
    ASSERT_EQ(lines->rowCount(), 2);
    const auto middle = [&window](const QWidget *widget) {
        return widget->mapTo(&window, widget->rect().center()).y();
    };
    for (int index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        auto *qty = dynamic_cast<kit::DashTextField *>(lines->field(index, lineKeys::qty));
        ASSERT_NE(qty, nullptr);
        const int input = middle(qty->input());
        auto *words = lines->findChild<QLabel *>(QStringLiteral("week-lines-%1-item").arg(index));
        ASSERT_NE(words, nullptr);
        EXPECT_NEAR(middle(words), input, 2);
        auto *toggle = dynamic_cast<kit::DashSwitchField *>(lines->field(index, lineKeys::edited));
        ASSERT_NE(toggle, nullptr);
        EXPECT_NEAR(middle(toggle->toggle()), input, 2);
    }
}

// A line of words alone (a list of picked days) has no heading over it: the first line starts
// where the others do, with no blank heading above it.
TEST(FormLines, LinesWithNoHeadingAtAllGetNoBlankOne)
{
    auto line = std::make_shared<state::FormSpec>();
    line->fields = {state::providerSelectField(lineKeys::item, QString()).required()};
    TwoPickedLines picked(line);
    FormLines *lines = picked.lines;
    ASSERT_EQ(lines->rowCount(), 2);
    const auto offset = [lines](int index) {
        auto *row = lines->findChild<QWidget *>(QStringLiteral("week-lines-row-%1").arg(index));
        auto *words = lines->findChild<QLabel *>(QStringLiteral("week-lines-%1-item").arg(index));
        return row && words ? words->mapTo(row, QPoint()).y() : -1;
    };
    ASSERT_GE(offset(0), 0);
    EXPECT_EQ(offset(0), offset(1));
}

namespace slotKeys {
inline constexpr state::FormKey<QVariantList> entries{"entries"};
inline constexpr state::FormKey<QString> target{"target"};
inline constexpr state::FormKey<QString> item{"item"};
inline constexpr state::FormKey<QString> category{"category"};
inline constexpr state::FormKey<QStringList> hours{"hours"};
inline constexpr state::FormKey<bool> on{"on"};
} // namespace slotKeys

state::FormSpec slotsForm()
{
    auto slot = std::make_shared<state::FormSpec>();
    slot->fields = {
        state::selectField(
            slotKeys::target, QStringLiteral("common.type"),
            {state::fieldOption(QStringLiteral("item"), QStringLiteral("common.name")),
             state::fieldOption(QStringLiteral("category"), QStringLiteral("common.category"))})
            .segmented(),
        state::providerSelectField(slotKeys::item, QStringLiteral("common.name")),
        state::providerSelectField(slotKeys::category, QStringLiteral("common.category")),
        state::timeRangeField(slotKeys::hours, QStringLiteral("common.time")),
        state::switchField(slotKeys::on, QString()),
    };
    state::FormSpec spec;
    spec.fields = {state::subFormsField(slotKeys::entries, QStringLiteral("common.details"), slot)};
    return spec;
}

// Several kinds of line, cells and lines that show by the line's values, two times in one cell,
// and a list that only reads: each from the draft.
TEST(FormLines, KindsCellsAndLinesShowByTheLine)
{
    QMainWindow window;
    state::FormDraft draft(slotsForm(), english());
    auto *view = new FormView(draft, english(), QStringLiteral("deal"));
    window.setCentralWidget(view);
    window.resize(900, 700);
    draft.loadNew();
    FormLinesSpec spec;
    const auto kind = [](const char *target) {
        return [target](const QVariantList &lines) {
            return QVariantMap{{slotKeys::target.name(), QString::fromLatin1(target)},
                               {slotKeys::hours.name(), QStringList{"09:00", "17:00"}},
                               {slotKeys::on.name(), lines.size() % 2 == 0}};
        };
    };
    spec.adds = {{QStringLiteral("Item"), {}, QStringLiteral("item"), kind("item")},
                 {QStringLiteral("Category"), {}, QStringLiteral("category"), kind("category")}};
    spec.visible = [](const FormLine &line, const QString &key) {
        if (key == slotKeys::item || key == slotKeys::category)
            return line.value(slotKeys::target) == key;
        return true;
    };
    spec.shown = [](const FormLine &line) { return line.value(slotKeys::on); };
    auto *lines = new FormLines(*view, slotKeys::entries, english(), std::move(spec));
    window.show();
    settle();
    EXPECT_FALSE(lines->addButton()->isVisibleTo(&window));
    lines->addButton(QStringLiteral("category"))->activate();
    settle();
    lines->addButton(QStringLiteral("item"))->activate();
    settle();
    ASSERT_EQ(lines->rowCount(), 2);
    const auto row = [&](int index) { return draft.value(slotKeys::entries).at(index).toMap(); };
    EXPECT_EQ(row(0).value(slotKeys::target.name()), QStringLiteral("category"));
    EXPECT_TRUE(lines->cell(0, slotKeys::category.name())->isVisibleTo(&window));
    EXPECT_FALSE(lines->cell(0, slotKeys::item.name())->isVisibleTo(&window));
    // The second line is not on: it is kept, unseen.
    EXPECT_FALSE(
        lines->findChild<QWidget *>(QStringLiteral("deal-entries-row-1"))->isVisibleTo(&window));

    // A segment turns the line into an item's: its item select shows, the category's goes.
    auto *segments = lines->findChild<kit::DashSegmentedControl *>(
        QStringLiteral("deal-entries-0-target-segments"));
    ASSERT_NE(segments, nullptr);
    segments->segments().front()->activate();
    settle();
    EXPECT_EQ(row(0).value(slotKeys::target.name()), QStringLiteral("item"));
    EXPECT_TRUE(lines->cell(0, slotKeys::item.name())->isVisibleTo(&window));
    EXPECT_FALSE(lines->cell(0, slotKeys::category.name())->isVisibleTo(&window));

    // The range's end is its own time in the same value.
    auto *end
        = lines->findChild<kit::DashTimeFormField *>(QStringLiteral("deal-entries-0-hours-end"));
    ASSERT_NE(end, nullptr);
    end->field()->pick(QStringLiteral("18:00"));
    settle();
    EXPECT_EQ(row(0).value(slotKeys::hours.name()).toStringList(),
              (QStringList{QStringLiteral("09:00"), QStringLiteral("18:00")}));

    // Read only: nothing is added, removed or typed.
    lines->setEditable(false);
    settle();
    EXPECT_FALSE(lines->addButton(QStringLiteral("item"))->isVisibleTo(&window));
    EXPECT_FALSE(lines->removeButton(0)->isVisibleTo(&window));
    lines->addLine(QStringLiteral("item"));
    lines->removeLine(0);
    EXPECT_EQ(lines->rowCount(), 2);
}

// A box layout that counts the passes that place what it holds.
class CountingColumn : public QVBoxLayout
{
public:
    using QVBoxLayout::QVBoxLayout;
    void setGeometry(const QRect &rect) override
    {
        ++passes;
        QVBoxLayout::setGeometry(rect);
    }
    int passes = 0;
};

// Lines that arrive in a list on screen are laid out with the window once, not the window once
// for each line as it shows; a list filled before it shows lays them out with it; an emptied list
// takes the room it took before it had lines.
TEST(FormLines, LinesArrivingOnScreenLayTheWindowOutOnce)
{
    const QVariantList six{orderLine(QStringLiteral("milk"), QStringLiteral("1"), "2.50"),
                           orderLine(QStringLiteral("lid"), QStringLiteral("2"), "0.20"),
                           orderLine(QStringLiteral("milk"), QStringLiteral("3"), "7.50"),
                           orderLine(QStringLiteral("lid"), QStringLiteral("4"), "0.40"),
                           orderLine(QStringLiteral("milk"), QStringLiteral("5"), "12.50"),
                           orderLine(QStringLiteral("lid"), QStringLiteral("6"), "0.60")};
    for (const bool filledFirst : {false, true}) {
        SCOPED_TRACE(filledFirst ? "filled before it shows" : "filled on screen");
        QMainWindow window;
        auto *central = new QWidget;
        auto *column = new CountingColumn(central);
        state::FormDraft draft(orderForm(), english());
        auto *view = new FormView(draft, english(), QStringLiteral("po"));
        column->addWidget(view);
        window.setCentralWidget(central);
        window.resize(700, 900);
        draft.loadNew();
        auto *lines = new FormLines(*view, orderKeys::lines, english(),
                                    orderLines(std::make_shared<Catalog>()));
        if (filledFirst)
            draft.setValue(orderKeys::lines, six);
        window.show();
        settle();
        const int shown = column->passes;
        const int empty = lines->sizeHint().height();
        if (!filledFirst)
            draft.setValue(orderKeys::lines, six);
        // As the lines arrive: one pass over the window, not one for each line.
        EXPECT_LE(column->passes - shown, 1);
        settle();
        ASSERT_EQ(lines->rowCount(), 6);
        // Every line shows, in the draft's order, below the one before.
        for (int index = 0; index < 6; ++index) {
            QWidget *row
                = lines->findChild<QWidget *>(QStringLiteral("po-lines-row-%1").arg(index));
            ASSERT_NE(row, nullptr);
            EXPECT_TRUE(row->isVisibleTo(&window));
            EXPECT_GT(row->height(), 0);
            if (index > 0) {
                EXPECT_GT(
                    row->y(),
                    lines->findChild<QWidget *>(QStringLiteral("po-lines-row-%1").arg(index - 1))
                        ->y());
            }
        }
        // Emptied, the lines leave no room behind them.
        draft.setValue(orderKeys::lines, QVariantList{});
        settle();
        EXPECT_EQ(lines->rowCount(), 0);
        if (!filledFirst) {
            EXPECT_EQ(lines->sizeHint().height(), empty);
        }
    }
}

// Lines made into a form already on screen, told the width they will stand at, make their rows
// for it once: laid out at that width they are not made again.
TEST(FormLines, LinesToldTheirWidthMakeTheirRowsForItOnce)
{
    QMainWindow window;
    state::FormDraft draft(orderForm(), english());
    auto *view = new FormView(draft, english(), QStringLiteral("po"));
    window.setCentralWidget(view);
    window.resize(600, 900);
    draft.loadNew();
    draft.setValue(orderKeys::lines,
                   QVariantList{orderLine(QStringLiteral("milk"), QStringLiteral("1"), "2.50")});
    window.show();
    settle();
    FormLinesSpec spec = orderLines(std::make_shared<Catalog>());
    spec.narrowBelow = 800;
    spec.startWidth = view->width();
    auto *lines = new FormLines(*view, orderKeys::lines, english(), std::move(spec));
    EXPECT_TRUE(lines->narrow());
    const QPointer<QWidget> made = lines->findChild<QWidget *>(QStringLiteral("po-lines-row-0"));
    ASSERT_TRUE(made);
    settle();
    EXPECT_TRUE(lines->narrow());
    EXPECT_EQ(lines->findChild<QWidget *>(QStringLiteral("po-lines-row-0")), made.data());
    EXPECT_TRUE(made->isVisibleTo(&window));
}

// An entry of a set width keeps it in every line, takes its narrow width while the window is
// narrower than the mark and follows the window across it, in a line added later too; the other
// cells share the rest of the row.
TEST(FormLines, AnEntryOfASetWidthFollowsTheWindow)
{
    FormLinesSpec spec = orderLines(std::make_shared<Catalog>());
    spec.widths.insert(lineKeys::qty.name(),
                       FormLineWidth{.wide = 128, .narrow = 96, .windowBelow = 640});
    Harness h(std::move(spec));
    (void)h.draft.setValue(
        orderKeys::lines,
        QVariantList{orderLine(QStringLiteral("milk"), QStringLiteral("1"), "2.50"),
                     orderLine(QStringLiteral("lid"), QStringLiteral("4"), "0.40")});
    settle();
    const auto widthOf = [&h](int index, const state::FormKey<QString> &key) {
        kit::DashTextField *field = h.text(index, key);
        return field ? field->input()->width() : -1;
    };
    const struct
    {
        int window;
        int qty;
    } cases[] = {{700, 128}, {639, 96}, {640, 128}, {500, 96}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        h.window.resize(c.window, 700);
        settle();
        EXPECT_EQ(widthOf(0, lineKeys::qty), c.qty);
        EXPECT_EQ(widthOf(1, lineKeys::qty), c.qty);
        // The total has no set width: it takes a share of what is left.
        EXPECT_NE(widthOf(0, lineKeys::total), c.qty);
    }
    h.lines->addLine();
    settle();
    EXPECT_EQ(widthOf(2, lineKeys::qty), 96);
}

// A refusal stands under a range's start: its end stays level with the start, not centred
// beside the start and its refusal (a sale window's hours).
TEST(FormLines, ARangesEndStaysLevelWithItsRefusedStart)
{
    auto slot = std::make_shared<state::FormSpec>();
    slot->fields = {
        state::timeRangeField(slotKeys::hours, QStringLiteral("common.time"))
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                if (value.toStringList().value(1).isEmpty())
                    return QStringLiteral("common.required");
                return std::nullopt;
            })};
    state::FormSpec form;
    form.fields = {state::subFormsField(slotKeys::entries, QStringLiteral("common.details"), slot)};
    QMainWindow window;
    state::FormDraft draft(form, english());
    auto *view = new FormView(draft, english(), QStringLiteral("deal"));
    window.setCentralWidget(view);
    window.resize(900, 500);
    draft.loadNew();
    FormLinesSpec spec;
    spec.newLine = [](const QVariantList &) {
        return QVariantMap{
            {slotKeys::hours.name(), QStringList{QStringLiteral("09:00"), QString()}}};
    };
    auto *lines = new FormLines(*view, slotKeys::entries, english(), std::move(spec));
    window.show();
    settle();
    lines->addButton()->activate();
    settle();
    EXPECT_FALSE(draft.tryFields({slotKeys::entries.name()}));
    settle();
    ASSERT_TRUE(draft.entryError(slotKeys::entries, 0, slotKeys::hours));
    auto *start
        = lines->findChild<kit::DashTimeFormField *>(QStringLiteral("deal-entries-0-hours"));
    auto *end
        = lines->findChild<kit::DashTimeFormField *>(QStringLiteral("deal-entries-0-hours-end"));
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    const auto top
        = [&window](const QWidget *widget) { return widget->mapTo(&window, QPoint()).y(); };
    EXPECT_EQ(top(end->field()), top(start->field()));
}

// A figure a line only shows stands at the line's start edge whatever its own text's script (a
// Latin name on an Arabic screen stood at the far end), and level with the input beside it, on
// the line under the headings and on the next. A figure is drawn as every stock figure is: the
// figure in the figures' face, its unit a word beside it after it in the line's direction.
TEST(FormLines, ShownTextsHoldTheScreensStartEdgeAndStandLevelWithTheInputs)
{
    FormLinesSpec spec;
    spec.fixed = true;
    spec.rows = {{QStringLiteral("name"), lineKeys::qty.name(), QStringLiteral("each")}};
    FormLineFigure each{QStringLiteral("each"), QStringLiteral("common.price"),
                        [](const FormLine &line) { return line.value(lineKeys::total); }};
    each.unit
        = [](const FormLine &line) { return line.index() == 0 ? QStringLiteral("kg") : QString(); };
    spec.figures = {{QStringLiteral("name"), QStringLiteral("common.name"),
                     [](const FormLine &line) { return line.value(lineKeys::item); }, true},
                    std::move(each)};
    Harness h(std::move(spec));
    h.draft.setValue(orderKeys::lines,
                     QVariantList{orderLine(QStringLiteral("Oak Run"), QStringLiteral("1"), "250"),
                                  orderLine(QStringLiteral("حليب بقري"), QStringLiteral("2"),
                                            QStringLiteral("\u2066١٢٥\u2069"))});
    settle();
    ASSERT_EQ(h.lines->rowCount(), 2);
    EXPECT_EQ(h.lines->figureText(0, QStringLiteral("each")), QStringLiteral("250 kg"));
    EXPECT_EQ(h.lines->figureText(1, QStringLiteral("each")), QStringLiteral("\u2066١٢٥\u2069"));
    const auto middle = [&h](const QWidget *widget) {
        return widget->mapTo(&h.window, widget->rect().center()).y();
    };
    const auto left
        = [&h](const QWidget *widget) { return widget->mapTo(&h.window, QPoint()).x(); };
    const auto right = [&left](const QWidget *widget) { return left(widget) + widget->width(); };
    // Where QLabel sets a plain text: a relative edge is turned by the text's own direction.
    const auto paintedEdge = [](const QLabel *label) {
        const Qt::LayoutDirection own
            = label->text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        return QStyle::visualAlignment(own, label->alignment()) & Qt::AlignHorizontal_Mask
               & ~Qt::AlignAbsolute;
    };
    for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        h.window.setLayoutDirection(direction);
        settle();
        const bool rtl = direction == Qt::RightToLeft;
        const Qt::Alignment start = rtl ? Qt::AlignRight : Qt::AlignLeft;
        for (int index = 0; index < 2; ++index) {
            SCOPED_TRACE(::testing::Message() << int(direction) << ' ' << index);
            const QWidget *input = h.text(index, lineKeys::qty)->input();
            auto *label
                = h.lines->findChild<QLabel *>(QStringLiteral("po-lines-%1-name").arg(index));
            ASSERT_NE(label, nullptr);
            ASSERT_FALSE(label->text().isEmpty());
            EXPECT_EQ(paintedEdge(label), start) << label->text().toStdString();
            EXPECT_GT(label->width(), label->sizeHint().width())
                << "a label as wide as its text would hide where its text stands";
            EXPECT_NEAR(middle(label), middle(input), 2);

            auto *figure = h.lines->findChild<kit::OnHandFigure *>(
                QStringLiteral("po-lines-%1-each").arg(index));
            ASSERT_NE(figure, nullptr);
            const QWidget *number = figure->text();
            EXPECT_GT(figure->width(), figure->sizeHint().width());
            EXPECT_NEAR(rtl ? right(number) : left(number), rtl ? right(figure) : left(figure), 1);
            EXPECT_NEAR(middle(number), middle(input), 2);
            EXPECT_FALSE(figure->text()->isCut());
            if (index == 1) {
                EXPECT_TRUE(figure->unitText()->isHidden());
                continue;
            }
            const QWidget *unit = figure->unitText();
            ASSERT_TRUE(unit->isVisible());
            if (rtl)
                EXPECT_LE(right(unit), left(number));
            else
                EXPECT_GE(left(unit), right(number));
        }
    }
}

namespace linkKeys {
inline constexpr state::FormKey<QVariantList> links{"links"};
inline constexpr state::FormKey<QString> url{"url"};
inline constexpr state::FormKey<QString> title{"title"};
} // namespace linkKeys

// A text entry declared left to right (an address) reads so on an Arabic screen, with the
// placeholder it declares as it is.
TEST(FormLines, ATextEntryKeepsItsDeclaredDirectionAndPlaceholder)
{
    auto link = std::make_shared<state::FormSpec>();
    link->fields = {
        state::textField(linkKeys::url, QStringLiteral("common.name"))
            .leftToRight()
            .placeholderAsIs(QStringLiteral("https://")),
        state::textField(linkKeys::title, QStringLiteral("common.type")),
    };
    state::FormSpec form;
    form.fields = {state::subFormsField(linkKeys::links, QStringLiteral("common.details"), link)};
    QMainWindow window;
    window.setLayoutDirection(Qt::RightToLeft);
    state::FormDraft draft(form, english());
    auto *view = new FormView(draft, english(), QStringLiteral("links"));
    window.setCentralWidget(view);
    draft.loadNew();
    auto *lines = new FormLines(*view, linkKeys::links, english());
    window.show();
    lines->addLine();
    settle();
    const auto input = [lines](const state::FormKey<QString> &key) {
        auto *field = dynamic_cast<kit::DashTextField *>(lines->field(0, key));
        return field ? field->input()->lineEdit() : nullptr;
    };
    ASSERT_TRUE(input(linkKeys::url) && input(linkKeys::title));
    EXPECT_EQ(input(linkKeys::url)->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(input(linkKeys::url)->placeholderText(), QStringLiteral("https://"));
    EXPECT_EQ(input(linkKeys::title)->layoutDirection(), Qt::RightToLeft);
}

// An entry's unit follows its line: set by another value of the line, gone with it.
TEST(FormLines, AnEntrysUnitFollowsItsLine)
{
    auto link = std::make_shared<state::FormSpec>();
    link->fields = {
        state::textField(linkKeys::url, QStringLiteral("common.name")),
        state::textField(linkKeys::title, QStringLiteral("common.type")),
    };
    state::FormSpec form;
    form.fields = {state::subFormsField(linkKeys::links, QStringLiteral("common.details"), link)};
    QMainWindow window;
    state::FormDraft draft(form, english());
    auto *view = new FormView(draft, english(), QStringLiteral("links"));
    window.setCentralWidget(view);
    draft.loadNew();
    FormLinesSpec spec;
    spec.suffix = [](const FormLine &line, const QString &key) {
        return key == linkKeys::url.name() ? line.value(linkKeys::title) : QString();
    };
    auto *lines = new FormLines(*view, linkKeys::links, english(), std::move(spec));
    window.show();
    lines->addLine();
    settle();
    const auto unit = [lines](const state::FormKey<QString> &key) -> QString {
        auto *field = dynamic_cast<kit::DashTextField *>(lines->field(0, key));
        const QLabel *label = field ? field->input()->suffixLabel() : nullptr;
        return label && !label->isHidden() ? label->text() : QString();
    };
    EXPECT_EQ(unit(linkKeys::url), QString());
    const auto setTitle = [&draft](const QString &title) {
        QVariantList all = draft.value(linkKeys::links);
        QVariantMap line = all.at(0).toMap();
        line.insert(linkKeys::title.name(), title);
        all[0] = line;
        (void)draft.setValue(linkKeys::links, all);
        settle();
    };
    setTitle(QStringLiteral("kg"));
    EXPECT_EQ(unit(linkKeys::url), QStringLiteral("kg"));
    EXPECT_EQ(unit(linkKeys::title), QString());
    setTitle(QString());
    EXPECT_EQ(unit(linkKeys::url), QString());
}

} // namespace form_lines_tests
} // namespace velto::pages
