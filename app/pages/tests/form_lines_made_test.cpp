// A long list's rows come a few a turn: until they are all made the lines are the draft's, so a
// save sends them whole, an add, a remove and a move land on the right lines, and the focus goes
// where it is asked (the new line, the refused field far down) with its row made at once; typing
// in a row already made is kept while the others arrive.
#include "pages/form_lines.h"
#include "pages/form_page.h"
#include "pages/form_view.h"

#include "pages/testing/area_fixture.h"
#include "platform/testing/run_task.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/save_bar.h"
#include "state/forms/form_draft.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace velto::pages {
namespace form_lines_made_tests {

namespace json = boost::json;
using pages::testing::settle;

inline constexpr state::FormKey<QVariantList> kLines{"lines"};
inline constexpr state::FormKey<QString> kName{"name"};
inline constexpr state::FormKey<QString> kQty{"qty"};

// Long enough that its rows take several stretches' budgets to make on any machine: a cheap row
// takes tens of microseconds.
constexpr int kMany = 400;

state::FormSpec countForm()
{
    auto line = std::make_shared<state::FormSpec>();
    line->fields = {state::textField(kName, QStringLiteral("common.name")).required(),
                    state::numberField(kQty, QStringLiteral("common.qty"))};
    state::FormSpec form;
    form.fields = {state::subFormsField(kLines, QStringLiteral("common.details"), line)};
    return form;
}

json::object countRecord()
{
    json::array lines;
    for (int i = 0; i < kMany; ++i)
        lines.push_back(json::object{{"name", "Item " + std::to_string(i)}, {"qty", i}});
    return json::object{{"lines", std::move(lines)}};
}

// A page of one long list, whose save keeps the body it was sent.
class CountPage final : public FormPage
{
public:
    CountPage(platform::ProviderContainer &container, std::shared_ptr<json::object> sent)
        : FormPage(container, countForm(), host(std::move(sent)))
    {
        FormLinesSpec spec;
        spec.reorderable = true;
        lines = new FormLines(*form(), kLines, container.read(state::tProvider), std::move(spec));
        load(countRecord());
    }

    FormLines *lines = nullptr;

private:
    static FormHostSpec host(std::shared_ptr<json::object> sent)
    {
        FormHostSpec spec;
        spec.name = QStringLiteral("count");
        spec.save = [sent](std::shared_ptr<api::DashboardApi>,
                           json::object body) -> QCoro::Task<FormSaved> {
            *sent = std::move(body);
            co_return FormSaved{};
        };
        return spec;
    }
};

struct Opened : pages::testing::AreaFixture
{
    QMainWindow window;
    std::shared_ptr<json::object> sent = std::make_shared<json::object>();
    CountPage *page = nullptr;

    Opened()
        : AreaFixture(pages::testing::bundledAreaStrings())
    {
        start();
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(900, 700);
        window.show();
        settle();
        // Made into a window on screen: the first rows stand at once, the rest are to come.
        page = new CountPage(*container, sent);
        window.setCentralWidget(page);
    }

    [[nodiscard]] FormLines *lines() const { return page->lines; }
    [[nodiscard]] kit::DashTextField *name(int index) const
    {
        return dynamic_cast<kit::DashTextField *>(lines()->field(index, kName));
    }
    [[nodiscard]] QVariantList held() const { return page->draft().value(kLines).toList(); }
    [[nodiscard]] QString nameAt(int index) const
    {
        return held().at(index).toMap().value(kName.name()).toString();
    }
    // The lines' rows all made, each showing its own line. Waits for the last row to stand: a slow
    // build paints between the runs long enough to look quiet to a settle.
    void expectRowsShowTheDraft() const
    {
        platform::testing::settleUntil([this] { return !lines()->rowsComing(); });
        ASSERT_FALSE(lines()->rowsComing());
        const QVariantList values = held();
        ASSERT_EQ(lines()->rowCount(), int(values.size()));
        for (int index = 0; index < int(values.size()); ++index) {
            kit::DashTextField *field = name(index);
            ASSERT_NE(field, nullptr) << index;
            EXPECT_EQ(field->input()->text(),
                      values.at(index).toMap().value(kName.name()).toString())
                << index;
        }
    }
};

TEST(FormLinesMade, ALongListsRowsComeAFewATurnInOrder)
{
    Opened opened;
    FormLines *lines = opened.lines();
    EXPECT_EQ(lines->rowCount(), kMany);
    ASSERT_TRUE(lines->rowsComing());
    ASSERT_NE(opened.name(0), nullptr);
    EXPECT_EQ(opened.name(0)->input()->text(), QStringLiteral("Item 0"));
    EXPECT_EQ(opened.name(kMany - 1), nullptr);
    settle();
    opened.expectRowsShowTheDraft();
    // One under the other, in the lines' order.
    for (int index = 1; index < kMany; ++index) {
        ASSERT_NE(opened.name(index), nullptr) << index;
        EXPECT_GT(opened.name(index)->mapTo(&opened.window, QPoint()).y(),
                  opened.name(index - 1)->mapTo(&opened.window, QPoint()).y())
            << index;
    }
}

// A save pressed while rows are still to come sends every line as the draft holds it, the edits
// made meanwhile too: a name typed in a row already made, a line removed, one moved.
TEST(FormLinesMade, ASaveWhileRowsAreComingSendsWhatTheLinesHold)
{
    Opened opened;
    FormLines *lines = opened.lines();
    ASSERT_TRUE(lines->rowsComing());
    QLineEdit *first = opened.name(0)->input()->lineEdit();
    first->setFocus();
    QTest::keyClicks(first, QStringLiteral("!"));
    lines->removeLine(1);
    lines->moveLine(2, 0);
    ASSERT_TRUE(lines->rowsComing());
    opened.page->saveBar()->saveButton()->activate();
    settle();
    const json::array &sent = opened.sent->at("lines").as_array();
    ASSERT_EQ(sent.size(), std::size_t(kMany - 1));
    // Item 3 moved to the top, Item 1 gone, the rest in their order with Item 0 as typed.
    EXPECT_EQ(sent.at(0).at("name").as_string(), "Item 3");
    EXPECT_EQ(sent.at(1).at("name").as_string(), "Item 0!");
    EXPECT_EQ(sent.at(2).at("name").as_string(), "Item 2");
    for (std::size_t index = 3; index < sent.size(); ++index)
        EXPECT_EQ(sent.at(index).at("name").as_string(), "Item " + std::to_string(index + 1));
    opened.expectRowsShowTheDraft();
}

// Rows arriving leave the focus and the text of the field being typed in alone; a removed line's
// row goes while the rest keep coming.
TEST(FormLinesMade, TypingInAMadeRowIsKeptWhileTheOthersArrive)
{
    Opened opened;
    FormLines *lines = opened.lines();
    QLineEdit *first = opened.name(0)->input()->lineEdit();
    first->setFocus();
    first->selectAll();
    QTest::keyClicks(first, QStringLiteral("Flour"));
    ASSERT_TRUE(lines->rowsComing());
    settle();
    EXPECT_EQ(opened.window.focusWidget(), first);
    QTest::keyClicks(first, QStringLiteral(" bag"));
    EXPECT_EQ(opened.nameAt(0), QStringLiteral("Flour bag"));
    EXPECT_EQ(first->text(), QStringLiteral("Flour bag"));
    lines->removeLine(kMany - 1);
    settle();
    EXPECT_EQ(lines->rowCount(), kMany - 1);
    opened.expectRowsShowTheDraft();
}

// A line added while rows are to come gets its row and the focus at once: what is typed next is
// that line's. A refused field far down, its row still to come, takes the focus on a save.
TEST(FormLinesMade, TheFocusGoesToARowStillToComeWithItMadeAtOnce)
{
    {
        Opened opened;
        FormLines *lines = opened.lines();
        ASSERT_TRUE(lines->rowsComing());
        lines->addLine();
        ASSERT_EQ(lines->rowCount(), kMany + 1);
        kit::DashTextField *added = opened.name(kMany);
        ASSERT_NE(added, nullptr);
        QWidget *focused = opened.window.focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(added->isAncestorOf(focused));
        QTest::keyClicks(focused, QStringLiteral("Sugar"));
        EXPECT_EQ(opened.nameAt(kMany), QStringLiteral("Sugar"));
        settle();
        opened.expectRowsShowTheDraft();
    }
    {
        Opened opened;
        FormLines *lines = opened.lines();
        QVariantList values = opened.held();
        QVariantMap last = values.back().toMap();
        last.insert(kName.name(), QString());
        values.back() = last;
        (void)opened.page->draft().setValue(kLines, values);
        ASSERT_TRUE(lines->rowsComing());
        ASSERT_EQ(opened.name(kMany - 1), nullptr);
        EXPECT_FALSE(opened.page->form()->submit());
        kit::DashTextField *refused = opened.name(kMany - 1);
        ASSERT_NE(refused, nullptr);
        QWidget *focused = opened.window.focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(refused->isAncestorOf(focused));
        settle();
        EXPECT_EQ(opened.window.focusWidget(), focused);
        opened.expectRowsShowTheDraft();
    }
}

// Lines made into a page already on screen (a form's later part) with their rows held: the run that
// makes them shows their frame alone, every row comes in the runs after, all of them.
TEST(FormLinesMade, LinesWhoseRowsComeAfterTheirFrameShowTheFrameFirst)
{
    for (const bool rowsAfterFrame : {false, true}) {
        SCOPED_TRACE(rowsAfterFrame ? "rows after the frame" : "rows with the frame");
        pages::testing::AreaFixture fixture(pages::testing::bundledAreaStrings());
        fixture.start();
        QMainWindow window;
        platform::widgets::setProviderContainer(&window, fixture.container.get());
        window.resize(900, 700);
        auto *page = new FormPage(*fixture.container, countForm(), FormHostSpec{});
        page->load(countRecord());
        window.setCentralWidget(page);
        window.show();
        settle();
        FormLinesSpec spec;
        spec.rowsAfterFrame = rowsAfterFrame;
        auto *lines = new FormLines(*page->form(), kLines,
                                    fixture.container->read(state::tProvider), std::move(spec));
        EXPECT_EQ(lines->rowCount(), kMany);
        ASSERT_TRUE(lines->rowsComing());
        EXPECT_EQ(lines->field(0, kName) == nullptr, rowsAfterFrame);
        ASSERT_NE(lines->addButton(), nullptr);
        // Until the last row stands, however quickly the runs between them paint: a loop that
        // paints fast looks quiet to a settle while the rows still come.
        platform::testing::settleUntil([&] { return !lines->rowsComing(); });
        ASSERT_NE(lines->field(kMany - 1, kName), nullptr);
        EXPECT_TRUE(lines->field(kMany - 1, kName)->isVisible());
    }
}

} // namespace form_lines_made_tests
} // namespace velto::pages
